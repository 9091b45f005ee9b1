/*
 * Ties the item to its editor, which takes its read-only state and Null text.
 */
#include "TMemoItem.h"

#include "TMemoEdit.h"

TCustomEdit* TMemoItem::CreateEditor(QWidget* parent) const {
    return new TMemoEdit(*this, parent);
}
