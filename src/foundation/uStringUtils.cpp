/*
 * Text helpers that keep no state between calls: Base64 decoding, line splitting, form encoding, a
 * check of web addresses and case rules limited to ASCII. The upper-casing and both comparisons
 * share asciiUpper, so texts that are equal under SameTextAscii also have the same AsciiUpperCase
 * form.
 */
#include "uStringUtils.h"

#include <QUrl>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Index(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool keptInUrl(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '-':
    case '.':
    case '@':
    case '_':
        return true;
    default:
        return false;
    }
}

char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

} // namespace

QVariant IfThenVariant(bool flag, const QVariant& a, const QVariant& b) {
    return flag ? a : b;
}

QByteArray Base64Decode(const QByteArray& s) {
    // 64 characters and the terminating NUL.
    static_assert(sizeof(kBase64Alphabet) == 65);
    QByteArray result;
    if (s.size() % 4 != 0)
        return result;
    result.reserve(s.size() / 4 * 3);
    for (qsizetype group = 0; group < s.size(); group += 4) {
        quint32 bits = 0;
        // For example "TWE=" has the indexes 19, 22 and 4, which make the bits 0x4D6100; the "="
        // lowers count to 2, so the bytes 4D 61 ("Ma") are added. With four foreign characters
        // count ends at -1 and the group adds nothing.
        int count = 3;
        for (int pos = 0; pos < 4; ++pos) {
            const int index = base64Index(s[group + pos]);
            if (index < 0)
                --count;
            else
                bits |= quint32(index) << (18 - 6 * pos);
        }
        for (int i = 0; i < count; ++i)
            result.append(char((bits >> (16 - 8 * i)) & 0xFF));
    }
    return result;
}

QStringList SplitTextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        // Skipping the LF keeps CR LF a single break: "a", CR LF, LF, "b" gives "a", an empty line
        // and "b".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break is still to be added, so an empty text gives no lines at all.
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

QString URLEncode(const QString& s) {
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = s.toUtf8();
    QString result;
    result.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // Unsigned, so that a byte above 0x7F gives table indexes from 0 to 15 below: "é" is the
        // bytes C3 A9 and becomes %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0)
            break;
        if (keptInUrl(c)) {
            result.append(QLatin1Char(char(c)));
        } else if (c == ' ') {
            result.append(u'+');
        } else {
            result.append(u'%');
            result.append(QLatin1Char(hex[c >> 4]));
            result.append(QLatin1Char(hex[c & 0x0F]));
        }
    }
    return result;
}

bool IsWebAddress(const QString& url) {
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // A host name written without a scheme is parsed as a path and is therefore refused.
    return address.isValid() && !address.host().isEmpty() && (scheme == u"https" || scheme == u"http");
}

QString AsciiUpperCase(const QString& s) {
    QString result(s);
    for (QChar& c : result)
        c = QChar(asciiUpper(c.unicode()));
    return result;
}

int CompareTextAscii(const QString& a, const QString& b) {
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Folding to upper case also settles the order against other characters: "a" counts as "A"
        // and so comes before "_".
        const char16_t ca = asciiUpper(a[i].unicode());
        const char16_t cb = asciiUpper(b[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameTextAscii(const QString& a, const QString& b) {
    return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}
