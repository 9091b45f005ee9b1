/*
 * Keeps the settings of a field and passes its value through to the data set. No value is held
 * here, so what the readers return depends on the row the data set has active at that moment. The
 * setters return the field so that calls can be chained; the label and the visibility also notify
 * the data set, but only when they really change.
 */
#include "uLWField.h"

#include "uLWDataSet.h"

TLWField::TLWField(TLWDataSet& dataSet, QString name, TLWFieldKind kind, int size, TLWFieldRole role)
    : m_dataSet(dataSet), m_name(std::move(name)), m_kind(kind), m_size(size), m_role(role) {}

TLWField& TLWField::SetRequired(bool required) {
    m_required = required;
    return *this;
}

TLWField& TLWField::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    return *this;
}

TLWField& TLWField::SetVisible(bool visible) {
    if (m_visible != visible) {
        m_visible = visible;
        m_dataSet.FieldPropertiesChanged();
    }
    return *this;
}

TLWField& TLWField::SetDisplayLabel(const QString& label) {
    if (m_displayLabel != label) {
        m_displayLabel = label;
        m_dataSet.FieldPropertiesChanged();
    }
    return *this;
}

TLWField& TLWField::SetAutoIncrement(bool autoIncrement) {
    m_autoIncrement = autoIncrement;
    return *this;
}

TLWField& TLWField::SetOrigin(const QString& column) {
    m_origin = column;
    return *this;
}

TLWField& TLWField::SetPictureLoad(TLWPictureLoad load) {
    m_pictureLoad = load;
    return *this;
}

TLWField& TLWField::SetDefaultExpression(TDefaultExpression expression) {
    m_defaultExpression = std::move(expression);
    return *this;
}

TLWField& TLWField::SetOnChange(TChangeEvent handler) {
    m_onChange = std::move(handler);
    return *this;
}

TLWField& TLWField::SetOnValidate(TValidateEvent handler) {
    m_onValidate = std::move(handler);
    return *this;
}

TLWField& TLWField::SetPrecision(int digits) {
    m_precision = digits;
    return *this;
}

TLWField& TLWField::SetKeepsStoredValue(bool keeps) {
    m_keepsStoredValue = keeps;
    return *this;
}

QVariant TLWField::Value() const {
    return m_dataSet.ActiveValue(m_index);
}

// Raises when the data set refuses the assignment, for example outside edit and insert state.
void TLWField::SetValue(const QVariant& value) {
    m_dataSet.AssignField(*this, value);
}

bool TLWField::IsNull() const {
    return m_dataSet.ActiveIsNull(m_index);
}

// Dates come out in ISO form, such as "2024-03-05", whatever the locale. Null gives an empty
// string.
QString TLWField::AsString() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Null and text that is no number both give 0; IsNull tells a Null apart.
qint64 TLWField::AsLargeInt() const {
    return Value().toLongLong();
}

int TLWField::AsInteger() const {
    return Value().toInt();
}

double TLWField::AsFloat() const {
    return Value().toDouble();
}

bool TLWField::AsBoolean() const {
    return Value().toBool();
}

QDate TLWField::AsDate() const {
    return Value().toDate();
}

QByteArray TLWField::AsBytes() const {
    return Value().toByteArray();
}
