/*
 * Makes the line editor that works on this item.
 */
#include "TTextItem.h"

#include "TTextEdit.h"

TCustomEdit* TTextItem::CreateEditor(QWidget* parent) const {
    return new TTextEdit(*this, parent);
}
