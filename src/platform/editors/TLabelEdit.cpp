#include "TLabelEdit.h"

#include "TEditRepositoryItem.h"

#include <QLabel>

TLabelEdit::TLabelEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_label(new QLabel(this)) {
    // Plain text: an ampersand is a character, never an accelerator or markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMinimumWidth(1);
    SetControl(m_label);
    ApplyItem();
}

void TLabelEdit::ApplyItem() {
    m_label->setAlignment(Item()->Alignment());
    Elide();
}

void TLabelEdit::SetEditValue(const QVariant& value) {
    m_value = IsNullValue(value) ? QVariant() : value;
    Elide();
}

QString TLabelEdit::ShownText() const {
    return m_label->text();
}

void TLabelEdit::resizeEvent(QResizeEvent* event) {
    TCustomEdit::resizeEvent(event);
    Elide();
}

void TLabelEdit::Elide() {
    const QString text = Item()->DisplayText(m_value);
    m_label->setToolTip(text);
    // The label fills the editor (a label has no buttons); its own width follows only later.
    const int width = qMax(this->width(), 1);
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, width));
}
