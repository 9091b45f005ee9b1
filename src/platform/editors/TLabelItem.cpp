/*
 * Ties the item to its label, which takes alignment and text from it.
 */
#include "TLabelItem.h"

#include "TLabelEdit.h"

TCustomEdit* TLabelItem::CreateEditor(QWidget* parent) const {
    return new TLabelEdit(*this, parent);
}
