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

std::optional<double> NumberFromText(const QString& text) {
    const TFormatSettings fs = UserFormatSettings();
    QString digits;
    bool negative = false;
    bool parenthesis = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += QChar(QLatin1Char(char('0' + c.digitValue())));
        else if (c == fs.DecimalSeparator)
            digits += QLatin1Char('.');
        else if (c == QLatin1Char('-') && digits.isEmpty())
            negative = true;
        else if (c == QLatin1Char('('))
            parenthesis = true;
        else if (c == QLatin1Char(')') && parenthesis)
            negative = true;
        else if (c == fs.ThousandSeparator || c.isSpace() || c.category() == QChar::Symbol_Currency ||
                 c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        else
            return std::nullopt;
    }
    bool ok = false;
    const double number = digits.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return negative ? -number : number;
}
