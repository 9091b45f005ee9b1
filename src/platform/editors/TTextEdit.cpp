/*
 * Edits one line of text in a QLineEdit that takes its limit, alignment and hint from the item,
 * with Null shown as an empty line.
 */
#include "TTextEdit.h"

#include "TTextItem.h"

#include <QLineEdit>

TTextEdit::TTextEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_edit(new QLineEdit(this)) {
    SetControl(m_edit);
    ApplyItem();
    // textEdited is not emitted for setText, so SetEditValue does not report a change.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { Changed(); });
}

void TTextEdit::ApplyItem() {
    const auto* text = dynamic_cast<const TTextItem*>(Item());
    // 32767 is QLineEdit's own default length.
    m_edit->setMaxLength(text && text->MaxLength() > 0 ? text->MaxLength() : 32767);
    m_edit->setReadOnly(Item()->ReadOnly());
    m_edit->setAlignment(Item()->Alignment());
    m_edit->setPlaceholderText(Item()->NullText());
}

QVariant TTextEdit::EditValue() const {
    return m_edit->text().isEmpty() ? QVariant() : QVariant(m_edit->text());
}

void TTextEdit::SetEditValue(const QVariant& value) {
    m_edit->setText(IsNullValue(value) ? QString() : value.toString());
}
