#include "uLWFieldBinding.h"

#include "TCustomEdit.h"
#include "TEditRepositoryItem.h"
#include "TNumberEdit.h"
#include "TTextEdit.h"
#include "uLWDataSet.h"
#include "uLWField.h"
#include "uLWFieldTypes.h"

#include <QLineEdit>
#include <algorithm>
#include <exception>

namespace {

// Whether the field holds the value already, as it would hold it once assigned.
bool HoldsValue(const TLWField& field, const QVariant& value) {
    bool ok = false;
    const QVariant converted = ConvertToKind(field.Kind(), field.Size(), value, ok);
    if (!ok)
        return false;
    const QVariant current = field.Value();
    if (IsNullValue(converted) || IsNullValue(current))
        return IsNullValue(converted) && IsNullValue(current);
    return converted == current;
}

} // namespace

TLWFieldBinding::TLWFieldBinding(TCustomEdit* editor, TLWDataSet* dataSet, const QString& fieldName)
    : TDataBinding(editor), m_dataSet(dataSet), m_fieldName(fieldName) {
    connect(editor, &TCustomEdit::EditValueChanged, this, &TLWFieldBinding::Write);
    // A number is taken when the user leaves the editor; the row is in edit state from the first
    // key on, as with every other editor.
    if (auto* number = qobject_cast<TNumberEdit*>(editor))
        connect(number->LineEdit(), &QLineEdit::textEdited, this, &TLWFieldBinding::BeginEdit);
    // A text box stops at what its column holds, so that nothing typed is cut off on the way into
    // the field.
    if (auto* text = qobject_cast<TTextEdit*>(editor)) {
        const TLWField* field = Field();
        if (field && field->Kind() == TLWFieldKind::Text && field->Size() > 0)
            text->LineEdit()->setMaxLength(std::min(text->LineEdit()->maxLength(), field->Size()));
    }
    if (dataSet) {
        connect(dataSet, &TLWDataSet::CurrentChanged, this, &TLWFieldBinding::Refresh);
        connect(dataSet, &TLWDataSet::ResetDone, this, &TLWFieldBinding::Refresh);
        connect(dataSet, &TLWDataSet::StateChanged, this, [this] {
            // Opening and closing change what there is to show; entering and leaving an edit
            // change nothing shown (Cancel reports the row it restores).
            if (!m_dataSet->Active() || m_dataSet->State() == TLWDataSetState::Browse)
                Refresh();
        });
        connect(dataSet, &TLWDataSet::RowChanged, this, &TLWFieldBinding::OnRowChanged);
        connect(dataSet, &TLWDataSet::RowsChanged, this, [this](int first, int last) {
            if (m_dataSet && m_dataSet->CurrentRow() >= first && m_dataSet->CurrentRow() <= last)
                Refresh();
        });
        connect(dataSet, &TLWDataSet::CellChanged, this, &TLWFieldBinding::OnCellChanged);
        connect(dataSet, &TLWDataSet::FieldsChanged, this, &TLWFieldBinding::Refresh);
    }
    Refresh();
}

TCustomEdit* TLWFieldBinding::Editor() const {
    return static_cast<TCustomEdit*>(parent());
}

TLWField* TLWFieldBinding::Field() const {
    return m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
}

bool TLWFieldBinding::HasField() const {
    return Field() != nullptr;
}

QString TLWFieldBinding::FieldDisplayLabel() const {
    const TLWField* field = Field();
    return field ? field->DisplayLabel() : QString();
}

void TLWFieldBinding::Refresh() {
    if (m_writing)
        return;
    TCustomEdit* editor = Editor();
    const TLWField* field = Field();
    const bool hasRow = field && m_dataSet->Active() && !m_dataSet->IsEmpty() && m_dataSet->CurrentRow() >= 0;
    m_refreshing = true;
    struct TEnd {
        bool& flag;
        ~TEnd() { flag = false; }
    } end{m_refreshing};
    editor->SetEditValue(hasRow ? field->Value() : QVariant());
    // A closed data set offers nothing to edit; an empty one is edited by inserting.
    editor->setEnabled(field && m_dataSet->Active());
}

void TLWFieldBinding::OnRowChanged(int row) {
    if (m_dataSet && row == m_dataSet->CurrentRow())
        Refresh();
}

void TLWFieldBinding::OnCellChanged(int row, int fieldIndex) {
    const TLWField* field = Field();
    if (field && row == m_dataSet->CurrentRow() && fieldIndex == field->Index())
        Refresh();
}

void TLWFieldBinding::BeginEdit() {
    if (m_refreshing || !m_dataSet || !m_dataSet->Active() || m_dataSet->State() != TLWDataSetState::Browse)
        return;
    try {
        m_dataSet->Edit();
    } catch (const std::exception& e) {
        if (m_onError)
            m_onError(QString::fromUtf8(e.what()));
    }
}

void TLWFieldBinding::Write() {
    TLWField* field = Field();
    if (m_refreshing || !field || !m_dataSet->Active())
        return;
    bool failed = false;
    bool unread = false;
    QString failure;
    {
        m_writing = true;
        struct TEnd {
            bool& flag;
            ~TEnd() { flag = false; }
        } end{m_writing};
        try {
            if (m_dataSet->State() == TLWDataSetState::Browse) {
                // An editor also reports a value it only showed again (a drop-down closed on the
                // value it had, a text left as it was); a browsed item is not put into edit for
                // that. Telling so reads the stored value (a picture from the file): when that
                // read fails the value is taken as changed, so that the user's edit is kept, and
                // the failure is reported.
                bool holds = false;
                try {
                    holds = HoldsValue(*field, Editor()->EditValue());
                } catch (const std::exception& e) {
                    unread = true;
                    failure = QString::fromUtf8(e.what());
                }
                if (holds)
                    return;
                m_dataSet->Edit();
            }
            field->SetValue(Editor()->EditValue());
        } catch (const std::exception& e) {
            failed = true;
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failed)
        Refresh();
    if ((failed || unread) && m_onError)
        m_onError(failure);
}

TLWFieldBinding* FieldBindingOf(const TCustomEdit* editor) {
    return qobject_cast<TLWFieldBinding*>(TDataBinding::Of(editor));
}
