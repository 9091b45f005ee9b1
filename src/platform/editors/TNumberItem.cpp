/*
 * Turns the values of a number item into text and the text typed back into values. DisplayText and
 * EditText use a format picture or fall back on FormatNumber; ValueFromText goes the other way,
 * through the item's own handler or NumberFromText, and passes numbers through Bounded. Formatting
 * does not apply the bounds, so a value set from outside them still shows. Reading depends on the
 * separators that UserFormatSettings gives.
 */
#include "TNumberItem.h"

#include "TNumberEdit.h"
#include "uFormat.h"

#include <QLocale>
#include <cmath>

TNumberItem::TNumberItem(QString name, TValueKind kind)
    : TEditRepositoryItem(std::move(name)), m_kind(kind) {}

QString TNumberItem::DisplayText(const QVariant& value) const {
    bool ok = false;
    const double number = IsNullValue(value) ? 0.0 : value.toDouble(&ok);
    if (!ok)
        return IsNullValue(value) ? NullText() : value.toString();
    if (!m_displayFormat.isEmpty())
        return FormatFloat(m_displayFormat, number);
    return FormatNumber(number, false);
}

QString TNumberItem::EditText(const QVariant& value) const {
    bool ok = false;
    const double number = IsNullValue(value) ? 0.0 : value.toDouble(&ok);
    if (!ok)
        return QString();
    // With m_displayWhenEditing set, an empty display format leads to FormatNumber, not to the
    // edit format.
    const QString& format = m_displayWhenEditing ? m_displayFormat : m_editFormat;
    if (!format.isEmpty())
        return FormatFloat(format, number);
    return FormatNumber(number, true);
}

QString TNumberItem::FormatNumber(double number, bool) const {
    if (m_kind == TValueKind::Integer)
        return QString::number(qlonglong(std::llround(number)));
    return GeneralFloatText(number);
}

bool TNumberItem::ValueFromText(const QString& text, QVariant& value) const {
    if (m_getValue) {
        bool error = false;
        // A handler that sets nothing yields Null. After a refusal value no longer holds what the
        // caller passed in, whereas the built-in rule below leaves it alone.
        value = QVariant();
        m_getValue(text, value, error);
        if (!error && !IsNullValue(value))
            value = Bounded(value.toDouble());
        return !error;
    }
    if (text.trimmed().isEmpty()) {
        value = QVariant();
        return true;
    }
    const std::optional<double> number = NumberFromText(text);
    if (!number)
        return false;
    value = Bounded(*number);
    return true;
}

// The minimum is applied first, so the maximum wins if the two cross. Integer items then round
// halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
QVariant TNumberItem::Bounded(double number) const {
    if (m_min && number < *m_min)
        number = *m_min;
    if (m_max && number > *m_max)
        number = *m_max;
    if (m_kind == TValueKind::Integer)
        return QVariant(qlonglong(std::llround(number)));
    return QVariant(number);
}

TCustomEdit* TNumberItem::CreateEditor(QWidget* parent) const {
    return new TNumberEdit(*this, parent);
}

QString GeneralFloatText(double value) {
    return FormatFloat(QStringLiteral("0.###############"), value);
}

namespace {

bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

std::optional<double> NumberFromText(const QString& text) {
    const TFormatSettings fs = UserFormatSettings();
    // Where the locale groups with a blank, any blank between two digits is its group separator.
    const bool blankGroups = isBlank(fs.ThousandSeparator);
    QString digits;
    bool negative = false;
    bool parenthesis = false;
    // A group separator stands only in the integer part, between digits, after a first group of
    // one to three digits and before groups of exactly three: "1.234,5" under a German locale, but
    // never "12.5" (a decimal point where the locale has a comma), "1.23,4", "1..234" or ".5".
    bool fraction = false;
    bool grouped = false;
    int groupDigits = 0;
    // True while no group is left unfinished; once the fraction has begun, the integer part has
    // already been checked.
    const auto groupsWhole = [&] { return fraction || !grouped || groupDigits == 3; };
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            digits += QChar(QLatin1Char(char('0' + c.digitValue())));
            if (!fraction)
                ++groupDigits;
            continue;
        }
        const bool betweenDigits =
            i > 0 && text.at(i - 1).isDigit() && i + 1 < length && text.at(i + 1).isDigit();
        if (c != fs.DecimalSeparator &&
            (c == fs.ThousandSeparator || (blankGroups && isBlank(c) && betweenDigits))) {
            if (!betweenDigits) {
                // A blank separator also pads the number from a sign or unit.
                if (blankGroups && isBlank(c) && groupsWhole())
                    continue;
                return std::nullopt;
            }
            // With a point as group separator, 1.234,5 passes here with one leading digit and the
            // count restarts for 234; 1234.567 is refused for its four leading digits.
            if (fraction || (grouped ? groupDigits != 3 : groupDigits > 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        // Anything else ends the integer part: its last group must be whole.
        if (!groupsWhole())
            return std::nullopt;
        if (c == fs.DecimalSeparator) {
            digits += QLatin1Char('.');
            fraction = true;
        } else if (c == QLatin1Char('-') && digits.isEmpty())
            negative = true;
        else if (c == QLatin1Char('('))
            parenthesis = true;
        else if (c == QLatin1Char(')') && parenthesis)
            negative = true;
        else if (isBlank(c) || c.category() == QChar::Symbol_Currency)
            continue;
        else
            return std::nullopt;
    }
    // The text may end inside a group: 12.5 with a point as group separator has one digit after
    // it, so it is refused and not read as 125.
    if (!groupsWhole())
        return std::nullopt;
    bool ok = false;
    const double number = digits.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return negative ? -number : number;
}
