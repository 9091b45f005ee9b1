/*
 * Keeps the value beside the check box, because the box alone cannot tell Null from unticked; a
 * click replaces Null with true or false.
 */
#include "TCheckBoxEdit.h"

#include "TCheckBoxItem.h"

#include <QCheckBox>
#include <QSignalBlocker>

TCheckBoxEdit::TCheckBoxEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_check(new QCheckBox(this)) {
    SetControl(m_check);
    ApplyItem();
    // clicked comes from the user's click, not from setChecked, so setting a value reports no
    // change.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        m_value = checked;
        Changed();
    });
}

void TCheckBoxEdit::ApplyItem() {
    m_check->setEnabled(!Item()->ReadOnly());
}

void TCheckBoxEdit::SetEditValue(const QVariant& value) {
    const QSignalBlocker blocker(m_check);
    m_value = IsNullValue(value) ? QVariant() : QVariant(TCheckBoxItem::IsChecked(value));
    m_check->setChecked(TCheckBoxItem::IsChecked(value));
}
