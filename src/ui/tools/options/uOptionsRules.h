#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the options window accepts, apart from its widgets.

// The currency list in its order: the eleven common ones, the empty entry, then the rest
// alphabetically (162 entries).
const QStringList& OptionsCurrencies();
// The entry a typed currency stands for, ignoring case; null when it is none of them.
QString OptionsCurrencyEntry(const QString& typed);

// The themes by index and the accents by index, as the window lists them.
const QStringList& OptionsThemeNames();
const QStringList& OptionsAccentNames();

// The checks of OK. Each gives the language id of the reason a value is refused, or empty text
// when the value is good.
// A default quantity: a whole number of 0 or more (Null refused).
QString CheckDefaultQty(const QVariant& value);
// A default rating: 0 to 5 in steps of 0.5 (Null refused).
QString CheckDefaultRating(const QVariant& value);
// A proxy host: not empty, without blanks, control characters, "/" or "@".
QString CheckProxyHost(const QString& host);
// A proxy port: 1 to 65535.
QString CheckProxyPort(qint64 port);
// A proxy user name: without ":" or control characters (empty is fine: no authentication).
QString CheckProxyUsername(const QString& name);
