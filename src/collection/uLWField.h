#pragma once

#include "uLWFieldTypes.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class TLWDataSet;

// One field of a data set. Its value is that of the data set's active row: the current row, or
// the row being read while defaults, the calculation hook or the row filter run.
class TLWField {
public:
    using TChangeEvent = std::function<void(TLWField& field)>;
    // Checks a value about to be assigned (already of the field's kind); raising refuses it and
    // leaves the field and the row as they were.
    using TValidateEvent = std::function<void(TLWField& field, const QVariant& value)>;
    // Computes an internal field's value from the row being read.
    using TDefaultExpression = std::function<QVariant(TLWDataSet& dataSet)>;

    TLWField(TLWDataSet& dataSet, QString name, TLWFieldKind kind, int size, TLWFieldRole role);
    TLWField(const TLWField&) = delete;
    TLWField& operator=(const TLWField&) = delete;

    TLWDataSet& DataSet() const noexcept { return m_dataSet; }
    const QString& FieldName() const noexcept { return m_name; }
    TLWFieldKind Kind() const noexcept { return m_kind; }
    TLWFieldRole Role() const noexcept { return m_role; }
    int Size() const noexcept { return m_size; }
    // Position in the data set's fields and in each row while the data set is open.
    int Index() const noexcept { return m_index; }

    bool Required() const noexcept { return m_required; }
    TLWField& SetRequired(bool required);
    // Computed fields are always read-only.
    bool ReadOnly() const noexcept {
        return m_readOnly || m_role == TLWFieldRole::Computed || m_autoIncrement;
    }
    TLWField& SetReadOnly(bool readOnly);
    bool Visible() const noexcept { return m_visible; }
    TLWField& SetVisible(bool visible);
    // The label views show; the field name until one is set.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    TLWField& SetDisplayLabel(const QString& label);
    // The database assigns the value (the key of an INSERT); never written, read-only.
    bool AutoIncrement() const noexcept { return m_autoIncrement; }
    TLWField& SetAutoIncrement(bool autoIncrement);
    // The column of the update table a stored field is written to; its name unless set.
    QString Origin() const { return m_origin.isEmpty() ? m_name : m_origin; }
    TLWField& SetOrigin(const QString& column);
    TLWPictureLoad PictureLoad() const noexcept { return m_pictureLoad; }
    // Only for stored blob fields; takes effect when the data set opens.
    TLWField& SetPictureLoad(TLWPictureLoad load);
    const TDefaultExpression& DefaultExpression() const noexcept { return m_defaultExpression; }
    TLWField& SetDefaultExpression(TDefaultExpression expression);
    // A value read from the file that the kind does not hold as the file does (a fraction or a
    // text in an integer field) is kept as the file holds it, so that it is never taken for
    // another value of the kind. Takes effect when the data set opens.
    bool KeepsStoredValue() const noexcept { return m_keepsStoredValue; }
    TLWField& SetKeepsStoredValue(bool keeps);

    // Runs after every assignment of the field while a row is edited or inserted (also of an
    // equal value). Detach by setting an empty handler; TDetach does it for a scope.
    const TChangeEvent& OnChange() const noexcept { return m_onChange; }
    TLWField& SetOnChange(TChangeEvent handler);
    // Runs before every assignment of the field while a row is edited or inserted.
    const TValidateEvent& OnValidate() const noexcept { return m_onValidate; }
    TLWField& SetOnValidate(TValidateEvent handler);
    // Significant digits a float shows where no editor format applies; 0 for the default.
    int Precision() const noexcept { return m_precision; }
    TLWField& SetPrecision(int digits);

    class TDetach {
    public:
        explicit TDetach(TLWField& field) : m_field(field), m_saved(field.m_onChange) {
            field.m_onChange = nullptr;
        }
        ~TDetach() { m_field.m_onChange = std::move(m_saved); }
        TDetach(const TDetach&) = delete;
        TDetach& operator=(const TDetach&) = delete;

    private:
        TLWField& m_field;
        TChangeEvent m_saved;
    };

    // The value of the active row; a picture is read when asked for.
    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }
    QString AsString() const;
    qint64 AsLargeInt() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QByteArray AsBytes() const;

private:
    friend class TLWDataSet;
    TLWDataSet& m_dataSet;
    QString m_name;
    TLWFieldKind m_kind;
    int m_size;
    TLWFieldRole m_role;
    int m_index = -1;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_autoIncrement = false;
    bool m_keepsStoredValue = false;
    QString m_displayLabel;
    QString m_origin;
    TLWPictureLoad m_pictureLoad = TLWPictureLoad::WithRows;
    TDefaultExpression m_defaultExpression;
    TChangeEvent m_onChange;
    TValidateEvent m_onValidate;
    int m_precision = 0;
    // Set while the data set is open.
    int m_column = -1;           // result column of the statement
    bool m_autoCreated = false;  // made from the statement, not declared
    bool m_kindFromData = false; // untyped column: the first value decides the kind
};
