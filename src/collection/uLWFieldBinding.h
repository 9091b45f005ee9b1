#pragma once

#include "TDataBinding.h"

#include <QPointer>
#include <QString>
#include <functional>

class TCustomEdit;
class TLWDataSet;
class TLWField;

// Makes an editor data-aware: it shows the value of one field in its data set's current row and
// follows the row as the cursor moves, the row is cancelled or another field's change touches it;
// what the user changes goes straight into the field, putting a browsed row in edit state first.
// A value the field refuses leaves the field as it was: the editor shows its value again and the
// error goes to the error handler. A stored value that cannot be read to compare with (a picture
// in a busy file) does not lose the edit: the editor's value is written and the read's error goes
// to the error handler. Attached to the editor, which owns it.
//
// User-interface thread only, like the data set.
class TLWFieldBinding : public TDataBinding {
    Q_OBJECT

public:
    using TErrorHandler = std::function<void(const QString& message)>;

    TLWFieldBinding(TCustomEdit* editor, TLWDataSet* dataSet, const QString& fieldName);

    bool HasField() const override;
    QString FieldDisplayLabel() const override;

    TCustomEdit* Editor() const;
    TLWDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_fieldName; }
    // The field while the data set has it; nullptr otherwise.
    TLWField* Field() const;

    // Where refused values are reported; without a handler they are only undone.
    void SetOnError(TErrorHandler handler) { m_onError = std::move(handler); }

    // Shows the current row's value (Null without a row) and whether it can be changed.
    void Refresh();
    // Hands what the editor holds to the field, as a change by the user would.
    void Write();

private:
    void BeginEdit();
    void OnCellChanged(int row, int field);
    void OnRowChanged(int row);

    QPointer<TLWDataSet> m_dataSet;
    QString m_fieldName;
    TErrorHandler m_onError;
    // While the editor's own change is written, the change it causes is not shown back to it.
    bool m_writing = false;
    bool m_refreshing = false;
};

// The binding of an editor made data-aware by TLWFieldBinding; nullptr for any other control.
TLWFieldBinding* FieldBindingOf(const TCustomEdit* editor);
