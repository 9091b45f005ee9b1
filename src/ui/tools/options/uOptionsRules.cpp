/*
 * Holds the fixed choice lists of the options window and the checks its values must pass, with no
 * widget or settings access. Each list is built once, on first use, and handed out by reference,
 * so an index into it stays good for the whole run. The checks do not show or change anything:
 * they return the language id of a refusal, and a null text means the value passed.
 */
#include "uOptionsRules.h"

#include <cmath>

namespace {

// Format characters count as well as control characters, so an invisible zero-width or direction
// mark inside a pasted text is found too.
bool hasControl(const QString& text) {
    for (QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

// Text that reads as a number is accepted, but infinity and NaN are not, which keeps the range
// tests of the callers meaningful. The number may be overwritten even when the result is false, so
// callers test the result first.
bool isNumber(const QVariant& value, double& number) {
    if (!value.isValid() || value.isNull())
        return false;
    bool ok = false;
    number = value.toDouble(&ok);
    return ok && std::isfinite(number);
}

} // namespace

const QStringList& OptionsCurrencies() {
    static const QStringList list = [] {
        QStringList l = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP"),
                         QStringLiteral("CAD"), QStringLiteral("AUD"), QStringLiteral("JPY"),
                         QStringLiteral("DKK"), QStringLiteral("SEK"), QStringLiteral("NZD"),
                         QStringLiteral("PLN"), QStringLiteral("RUB"), QString()};
        const char* const rest =
            "AED AFN ALL AMD ANG AOA ARS AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BRL BSD BTN BWP BYN BZD "
            "CDF CHF CLF CLP CNH CNY COP CRC CUC CUP CVE CZK DJF DOP DZD EGP ERN ETB FJD FKP GEL GGP GHS GIP "
            "GMD GNF GTQ GYD HKD HNL HRK HTG HUF IDR ILS IMP INR IQD IRR ISK JEP JMD JOD KES KGS KHR KMF KPW "
            "KRW KWD KYD KZT LAK LBP LKR LRD LSL LYD MAD MDL MGA MKD MMK MNT MOP MRO MRU MUR MVR MWK MXN MYR "
            "MZN NAD NGN NIO NOK NPR OMR PAB PEN PGK PHP PKR PYG QAR RON RSD RWF SAR SBD SCR SDG SGD SHP SLL "
            "SOS SRD SSP STD STN SVC SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX UYU UZS VEF VES VND "
            "VUV WST YER ZAR ZMW ZWL";
        l += QString::fromLatin1(rest).split(QLatin1Char(' '));
        return l;
    }();
    return list;
}

// "usd" gives "USD". An empty input matches the empty entry, which is returned as empty but not
// null text, so the caller can tell it from the null that means no match.
QString OptionsCurrencyEntry(const QString& typed) {
    for (const QString& entry : OptionsCurrencies())
        if (entry.compare(typed, Qt::CaseInsensitive) == 0)
            return entry.isEmpty() ? QStringLiteral("") : entry;
    return QString();
}

const QStringList& OptionsThemeNames() {
    static const QStringList list = {
        QStringLiteral("Office 2019 - Black"),      QStringLiteral("Office 2019 - Colorful"),
        QStringLiteral("Office 2019 - Dark gray"),  QStringLiteral("Office 2019 - White"),
        QStringLiteral("Office 2016 - Colorful"),   QStringLiteral("Office 2016 - Dark gray"),
        QStringLiteral("Office 2016 - Light gray"), QStringLiteral("Office 2016 - Medium gray"),
        QStringLiteral("Office 2016 - White"),      QStringLiteral("Office 2013 - Dark gray"),
        QStringLiteral("Office 2013 - Light gray"), QStringLiteral("Office 2013 - White"),
        QStringLiteral("Office 2010 - Blue"),       QStringLiteral("Office 2010 - Black"),
        QStringLiteral("Office 2010 - Silver"),     QStringLiteral("Office 2007 - Blue"),
        QStringLiteral("Office 2007 - Silver"),     QStringLiteral("Office 2007 - Black")};
    return list;
}

const QStringList& OptionsAccentNames() {
    static const QStringList list = {QStringLiteral("Yellow"), QStringLiteral("Blue"),
                                     QStringLiteral("Green"), QStringLiteral("Orange"),
                                     QStringLiteral("Purple")};
    return list;
}

QString CheckDefaultQty(const QVariant& value) {
    double n = 0;
    // 3 passes, 2.5 fails against its floor, and the upper bound is the largest 32-bit signed
    // integer.
    if (!isNumber(value, n) || n < 0 || n != std::floor(n) || n > 2147483647.0)
        return QStringLiteral("cSOptionsErrQty");
    return QString();
}

QString CheckDefaultRating(const QVariant& value) {
    double n = 0;
    // Doubling turns half steps into whole numbers: 3.5 becomes 7 and passes, 3.3 becomes 6.6 and
    // is refused.
    if (!isNumber(value, n) || n < 0 || n > 5 || n * 2 != std::floor(n * 2))
        return QStringLiteral("cSOptionsErrRating");
    return QString();
}

QString CheckProxyHost(const QString& host) {
    if (host.isEmpty() || hasControl(host))
        return QStringLiteral("cSOptionsErrProxyHost");
    for (QChar c : host)
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@'))
            return QStringLiteral("cSOptionsErrProxyHost");
    return QString();
}

// The 64-bit parameter lets an oversized number reach the range test without being cut down to a
// valid port first.
QString CheckProxyPort(qint64 port) {
    return port >= 1 && port <= 65535 ? QString() : QStringLiteral("cSOptionsErrProxyPort");
}

QString CheckProxyUsername(const QString& name) {
    // In HTTP Basic authentication the first colon ends the user name, so a name holding one would
    // be split in the wrong place.
    if (hasControl(name) || name.contains(QLatin1Char(':')))
        return QStringLiteral("cSOptionsErrProxyUsername");
    return QString();
}
