#pragma once

#include <QByteArray>
#include <QString>

// Configuration values supplied with the build (see cmake/Config.cmake). Tests may replace
// them with their own values through the setters; the program never does.
namespace BuildConfig {

QString ServerHost();
QByteArray ExchangeKey1();
QByteArray ExchangeKey2();
// The default key of the "BINARYSTREAM" frame: hexadecimal digits (63 of them in a real build).
QByteArray BrandingKey();
QString ConnectionTestUrl();
// "major.minor.release.build"
QString Version();

void SetServerHost(const QString& value);
void SetExchangeKeys(const QByteArray& key1, const QByteArray& key2);
void SetBrandingKey(const QByteArray& value);
void SetConnectionTestUrl(const QString& value);
// Puts every value back to what the build supplied.
void Reset();

} // namespace BuildConfig
