/*
 * Turns numbers into text by a picture such as "#,##0.00", and argument lists into text by
 * directives such as "%.2f". FormatFloat splits the picture into sections, counts the
 * placeholders, rounds the value to that many places, picks a section and lays the digits into it.
 * FormatText walks its format once, takes arguments as directives ask for them and throws
 * std::invalid_argument on a mismatch. Pictures with placeholders and the f, n and m directives
 * share roundDecimal and so round alike; the empty picture and the e and g directives use Qt's
 * number conversion.
 */
#include "uFormat.h"

#include "uVariantTypes.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale) {
    TFormatSettings fs;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Qt gives separators as strings, while the settings hold one character each: the first is
    // taken, with a point or comma standing in for an empty string.
    fs.DecimalSeparator = dec.isEmpty() ? QLatin1Char('.') : dec.at(0);
    fs.ThousandSeparator = group.isEmpty() ? QLatin1Char(',') : group.at(0);
    return fs;
}

TFormatSettings UserFormatSettings() {
    // A default-constructed QLocale is the application's default locale, read anew at each call.
    return TFormatSettings::FromLocale(QLocale());
}

TFormatSettings EnglishUSFormatSettings() {
    return TFormatSettings{QLatin1Char('.'), QLatin1Char(',')};
}

namespace {

// The digits of |value| rounded half away from zero to `decimals` places, from the shortest
// decimal form that reads back as the same double (so binary noise never decides a rounding).
struct Decimal {
    QString intDigits;  // without leading zeros; empty for a value below 1
    QString fracDigits; // exactly `decimals` digits
    bool isZero() const {
        for (QChar c : intDigits + fracDigits)
            if (c != QLatin1Char('0'))
                return false;
        return true;
    }
};

// Works on a string of digits and the position of the decimal point in it. 9.99 to one place:
// digits "999" with point 1, keep 2, and the third digit rounds up; the carry turns "99" into
// "00", a leading 1 makes "100" and point 2, which reads as 10.0. The sign is dropped here;
// callers put it back.
Decimal roundDecimal(double value, int decimals) {
    Decimal d;
    value = std::fabs(value);
    // NAN or INF goes into the integer part, with no fraction digits. As these letters are not
    // '0', isZero is false and an infinite negative value keeps its minus sign.
    if (!std::isfinite(value)) {
        d.intDigits = std::isnan(value) ? QStringLiteral("NAN") : QStringLiteral("INF");
        return d;
    }
    char buf[64];
    // The shortest scientific form has at most 17 significant digits plus point and exponent, so
    // the buffer cannot run out.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    // The decimal point stands after `point` digits of `digits`.
    int point = exponent + 1;
    // A value below 0.1 needs the zeros that follow its decimal point: 0.05 gives digits "5" and
    // point -1, which become "05" and point 0.
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    // Padding on the right ensures that keep digits exist before the string is cut to that length:
    // 5 to two places becomes "500".
    if (static_cast<int>(digits.size()) < point + decimals)
        digits.append(static_cast<size_t>(point + decimals) - digits.size(), '0');
    const int keep = point + decimals;
    // The deciding digit must be read before resize cuts it off. Digits after it play no part: '5'
    // or more rounds up.
    const bool roundUp = static_cast<int>(digits.size()) > keep && digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran through every kept digit, or none was kept: 0.5 to zero places keeps
        // nothing, gets the '1' here and becomes 1.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    std::string intPart = digits.substr(0, static_cast<size_t>(point));
    // A zero integer part becomes an empty string, which lets "#.##" show 0.5 as ".5";
    // applySection and fixed add the zeros they need.
    const size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    d.intDigits = QString::fromLatin1(intPart.c_str());
    d.fracDigits = QString::fromLatin1(digits.substr(static_cast<size_t>(point)).c_str());
    return d;
}

QString groupThousands(const QString& digits, QChar sep) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes in wherever the number of digits left is a multiple of three, but not
        // at the front: 1234567 becomes 1,234,567.
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}

// How a character of a picture counts: a quote mark opening or closing a literal, a character
// inside a literal, or a character that means something to the picture.
enum class TPictureChar { QuoteMark, Literal, Plain };

// Calls f(character, kind) for each character of a picture, in order.
template <class F> void forEachPictureChar(const QString& picture, F f) {
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
                f(c, TPictureChar::QuoteMark);
            } else {
                f(c, TPictureChar::Literal);
            }
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            f(c, TPictureChar::QuoteMark);
        } else {
            f(c, TPictureChar::Plain);
        }
    }
}

// Quote marks stay in the sections because analyse and applySection parse them again. A semicolon
// inside a literal does not split. The result has at least one section, even for an empty picture.
QStringList splitSections(const QString& picture) {
    QStringList sections;
    QString cur;
    forEachPictureChar(picture, [&](QChar c, TPictureChar kind) {
        if (kind == TPictureChar::Plain && c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    });
    sections << cur;
    return sections;
}

// What the placeholders of a section ask for: the least integer digits, and the least and greatest
// number of decimals.
struct SectionLayout {
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
    bool hasDigits = false;
};

SectionLayout analyse(const QString& section) {
    SectionLayout l;
    bool afterPoint = false;
    forEachPictureChar(section, [&](QChar c, TPictureChar kind) {
        if (kind != TPictureChar::Plain)
            return;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            l.hasDigits = true;
            if (afterPoint) {
                ++l.maxFrac;
                if (c == QLatin1Char('0'))
                    l.minFrac = l.maxFrac;
            } else if (c == QLatin1Char('0')) {
                ++l.minInt;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            l.grouping = true;
        }
    });
    return l;
}

// Expects d to be rounded to l.maxFrac places. The first integer placeholder receives the whole
// integer part and later ones add nothing, so no digits are lost when the number is longer than
// the picture.
QString applySection(const QString& section, const Decimal& d, const SectionLayout& l,
                     const TFormatSettings& fs) {
    QString intText = d.intDigits;
    while (intText.size() < l.minInt)
        intText.prepend(QLatin1Char('0'));
    // Grouping comes after the zero padding so that the padding is grouped too: 12 in "0,000"
    // becomes "0012", then "0,012".
    if (l.grouping)
        intText = groupThousands(intText, fs.ThousandSeparator);
    QString frac = d.fracDigits;
    // Optional decimals lose their trailing zeros: with "0.0##", 1.25 is rounded to "250" and
    // shown as 1.25.
    while (frac.size() > l.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);

    QString out;
    bool intDone = false;
    bool afterPoint = false;
    forEachPictureChar(section, [&](QChar c, TPictureChar kind) {
        if (kind == TPictureChar::QuoteMark)
            return;
        if (kind == TPictureChar::Literal) {
            out += c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',')) {
            if (!afterPoint && !intDone && c != QLatin1Char(',')) {
                out += intText;
                intDone = true;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            // A picture such as ".00" has no placeholder before the point, so the integer part is
            // written here, ahead of the separator.
            if (!intDone) {
                out += intText;
                intDone = true;
            }
            // With no decimals left the separator is omitted too: 5 in "#.##" gives "5".
            if (!frac.isEmpty())
                out += fs.DecimalSeparator + frac;
        } else {
            out += c;
        }
    });
    return out;
}

} // namespace

QString FormatFloat(const QString& picture, double value, const TFormatSettings& fs) {
    const QStringList sections = splitSections(picture);
    int index = 0;
    bool addMinus = false;

    const SectionLayout first = analyse(sections.at(0));
    // An empty picture means general notation with up to 15 significant digits.
    if (!first.hasDigits && sections.size() == 1 && picture.isEmpty())
        return QString::number(value, 'g', 15).replace(QLatin1Char('.'), fs.DecimalSeparator);

    const Decimal firstRounded = roundDecimal(value, first.maxFrac);
    // Zero is judged after rounding by the first section: 0.04 with "0.0;-0.0;none" rounds to 0.0
    // and gives "none". A negative value that uses the second section gets no automatic minus, as
    // that section carries its own marking: -5 with "0;(0)" gives "(5)". An empty second or third
    // section is passed over.
    if (sections.size() >= 3 && firstRounded.isZero() && !sections.at(2).isEmpty())
        index = 2;
    else if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        index = 1;
    else
        addMinus = value < 0;

    const QString& section = sections.at(index);
    const SectionLayout layout = index == 0 ? first : analyse(section);
    // The chosen section may have another number of decimals, so the original value is rounded
    // again rather than the rounded one.
    const Decimal d = index == 0 ? firstRounded : roundDecimal(value, layout.maxFrac);
    QString out = applySection(section, d, layout, fs);
    // A value that rounds to zero shows no minus: -0.04 with "0.0" gives "0.0".
    if (addMinus && !d.isZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

namespace {

[[noreturn]] void invalidFormat(const QString& format) {
    throw std::invalid_argument(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format).toStdString());
}

bool isIntegral(const QVariant& v) {
    return IsWholeNumberType(v.typeId());
}

// Whole numbers are accepted too, so an integer argument suits %f, %n, %m, %e and %g.
bool isFloating(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || isIntegral(v);
}

QString fixed(double value, int decimals, bool grouping, const TFormatSettings& fs) {
    const Decimal d = roundDecimal(value, decimals);
    QString intText = d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits;
    if (grouping)
        intText = groupThousands(intText, fs.ThousandSeparator);
    QString out = intText;
    if (decimals > 0)
        out += fs.DecimalSeparator + d.fracDigits;
    if (value < 0 && !d.isZero())
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString FormatText(const QString& format, const QVariantList& args, const TFormatSettings& fs) {
    QString out;
    int argIndex = 0;
    const int n = int(format.size());
    // Hands out arguments in order and throws when they run out. Star widths and precisions draw
    // from the same sequence as values.
    auto nextArg = [&]() -> const QVariant& {
        if (argIndex >= args.size())
            invalidFormat(format);
        return args.at(argIndex++);
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n)
            invalidFormat(format);
        if (format.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        bool left = false;
        int width = -1;
        int precision = -1;
        // Reads digits or a star at i and moves past them; otherwise target keeps its value. A
        // star takes its argument before the directive's value does: "%*d" with 5 and 42 pads 42
        // to five characters.
        auto readNumber = [&](int& target) {
            if (i < n && format.at(i) == QLatin1Char('*')) {
                const QVariant& v = nextArg();
                if (!isIntegral(v))
                    invalidFormat(format);
                target = int(qBound(qlonglong(-MaxFormatWidth), v.toLongLong(), qlonglong(MaxFormatWidth)));
                ++i;
                return;
            }
            if (i >= n || !format.at(i).isDigit())
                return;
            // Counted without overflow however many digits follow.
            int value = 0;
            for (; i < n && format.at(i).isDigit(); ++i)
                value = qMin(value * 10 + format.at(i).digitValue(), MaxFormatWidth);
            target = value;
        };
        // An explicit argument index ("%1:s") selects the argument for this and what follows.
        {
            // Leading digits may be an index or a width, so j looks ahead and i moves on only if a
            // colon follows. In "%5d" the 5 is left for readNumber.
            int j = i;
            while (j < n && format.at(j).isDigit())
                ++j;
            if (j > i && j < n && format.at(j) == QLatin1Char(':')) {
                bool ok = false;
                argIndex = format.mid(i, j - i).toInt(&ok);
                // An index past any argument list: the directive finds no argument.
                if (!ok)
                    argIndex = int(args.size());
                i = j + 1;
            }
        }
        if (i < n && format.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        readNumber(width);
        if (i < n && format.at(i) == QLatin1Char('.')) {
            ++i;
            // A point with no number after it means precision 0, as opposed to -1 for no
            // precision: "%.s" gives an empty text, "%s" the whole one.
            precision = 0;
            readNumber(precision);
        }
        if (i >= n)
            invalidFormat(format);
        const QChar type = format.at(i).toLower();
        QString piece;
        switch (type.toLatin1()) {
        case 'd':
        case 'u': {
            const QVariant& v = nextArg();
            if (!isIntegral(v))
                invalidFormat(format);
            const qlonglong x = v.toLongLong();
            QString digits = QString::number(x < 0 ? -x : x);
            // For whole numbers the precision is the least number of digits, and the sign is added
            // after the padding: "%.3d" with -7 gives "-007".
            while (precision > 0 && digits.size() < precision)
                digits.prepend(QLatin1Char('0'));
            piece = (x < 0 ? QStringLiteral("-") : QString()) + digits;
            break;
        }
        case 'x': {
            const QVariant& v = nextArg();
            if (!isIntegral(v))
                invalidFormat(format);
            piece = QString::number(v.toULongLong(), 16).toUpper();
            while (precision > 0 && piece.size() < precision)
                piece.prepend(QLatin1Char('0'));
            break;
        }
        case 'f':
        case 'n':
        case 'm': {
            const QVariant& v = nextArg();
            if (!isFloating(v))
                invalidFormat(format);
            piece = fixed(v.toDouble(), precision < 0 ? 2 : precision, type != QLatin1Char('f'), fs);
            break;
        }
        case 'e': {
            const QVariant& v = nextArg();
            if (!isFloating(v))
                invalidFormat(format);
            // Precision counts significant digits here, whereas Qt's 'E' format counts decimals,
            // hence the 1 taken off below.
            const int digits = precision < 1 ? 15 : precision;
            piece = QString::number(v.toDouble(), 'E', digits - 1);
            // Always three exponent digits.
            const int ePos = int(piece.indexOf(QLatin1Char('E')));
            if (ePos >= 0) {
                // Two characters are skipped, the E and the sign: "1.5E+05" becomes "1.5E+005".
                // Infinity and NaN have no E and stay as they are.
                QString exp = piece.mid(ePos + 2);
                while (exp.size() < 3)
                    exp.prepend(QLatin1Char('0'));
                piece = piece.left(ePos + 2) + exp;
            }
            piece.replace(QLatin1Char('.'), fs.DecimalSeparator);
            break;
        }
        case 'g': {
            const QVariant& v = nextArg();
            if (!isFloating(v))
                invalidFormat(format);
            piece = QString::number(v.toDouble(), 'g', precision < 1 ? 15 : precision);
            piece.replace(QLatin1Char('.'), fs.DecimalSeparator);
            break;
        }
        case 's': {
            const QVariant& v = nextArg();
            if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray &&
                v.typeId() != QMetaType::QChar)
                invalidFormat(format);
            piece = v.toString();
            if (precision >= 0 && piece.size() > precision)
                piece.truncate(precision);
            break;
        }
        default:
            invalidFormat(format);
        }
        // Width pads with spaces, on the left unless '-' was given, and does not shorten a longer
        // piece.
        if (width > piece.size())
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    return out;
}
