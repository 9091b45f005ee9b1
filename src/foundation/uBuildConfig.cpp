/*
 * Answers each request for a configuration value with the replacement a setter stored, or with the
 * build's constant when there is none. Version has no replacement.
 */
#include "uBuildConfig.h"

#include "lwconfig.h"

#include <optional>

namespace {
// An unset optional differs from an empty value: after SetBrandingKey with an empty array,
// BrandingKey returns that empty array and not the build's key.
struct Overrides {
    std::optional<QString> serverHost;
    std::optional<QByteArray> key1, key2, brandingKey;
    std::optional<QString> connectionTestUrl;
};
Overrides& overrides() {
    // Created on first use, so the getters also work during static initialisation of other
    // sources.
    static Overrides o;
    return o;
}
} // namespace

namespace BuildConfig {

QString ServerHost() {
    return overrides().serverHost.value_or(QStringLiteral(LW_CFG_SERVER_HOST));
}
QByteArray ExchangeKey1() {
    return overrides().key1.value_or(QByteArray(LW_CFG_EXCHANGE_KEY1));
}
QByteArray ExchangeKey2() {
    return overrides().key2.value_or(QByteArray(LW_CFG_EXCHANGE_KEY2));
}
QByteArray BrandingKey() {
    return overrides().brandingKey.value_or(QByteArray(LW_CFG_BRANDING_KEY));
}
QString ConnectionTestUrl() {
    return overrides().connectionTestUrl.value_or(QStringLiteral(LW_CFG_CONNECTION_TEST_URL));
}
QString Version() {
    return QStringLiteral(LW_CFG_VERSION);
}

void SetServerHost(const QString& value) {
    overrides().serverHost = value;
}
void SetExchangeKeys(const QByteArray& key1, const QByteArray& key2) {
    overrides().key1 = key1;
    overrides().key2 = key2;
}
void SetBrandingKey(const QByteArray& value) {
    overrides().brandingKey = value;
}
void SetConnectionTestUrl(const QString& value) {
    overrides().connectionTestUrl = value;
}
void Reset() {
    overrides() = Overrides{};
}

} // namespace BuildConfig
