/*
 * Holds its value in the text line of an editable combo box, with no copy beside it. Typing and
 * picking from the list both report a change, while a text set by code does not.
 */
#include "TComboEdit.h"

#include "TComboItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

TComboEdit::TComboEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_combo(new QComboBox(this)) {
    // Has to come first: only an editable combo box has the line that ApplyItem and the
    // connections use.
    m_combo->setEditable(true);
    // A typed text is the value; it never becomes a suggestion by itself.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    SetControl(m_combo);
    ApplyItem();
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(m_combo, &QComboBox::activated, this, [this] { Changed(); });
}

void TComboEdit::ApplyItem() {
    const QSignalBlocker blocker(m_combo);
    const auto& item = static_cast<const TComboItem&>(*Item());
    // Refilling the list can change the text line, so the text is kept and put back.
    const QString text = m_combo->currentText();
    m_combo->clear();
    m_combo->addItems(item.Items());
    m_combo->setEditText(text);
    // 0 or less means no limit set by the item; 32767 is QLineEdit's default.
    m_combo->lineEdit()->setMaxLength(item.MaxLength() > 0 ? item.MaxLength() : 32767);
    m_combo->lineEdit()->setReadOnly(item.ReadOnly());
    m_combo->lineEdit()->setPlaceholderText(item.NullText());
}

QStringList TComboEdit::Entries() const {
    QStringList entries;
    for (int i = 0; i < m_combo->count(); ++i)
        entries << m_combo->itemText(i);
    return entries;
}

QVariant TComboEdit::EditValue() const {
    const QString text = m_combo->currentText();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void TComboEdit::SetEditValue(const QVariant& value) {
    const QSignalBlocker blocker(m_combo);
    m_combo->setEditText(IsNullValue(value) ? QString() : value.toString());
}
