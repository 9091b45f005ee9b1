#include "THyperLinkItem.h"

#include "THyperLinkEdit.h"

TCustomEdit* THyperLinkItem::CreateEditor(QWidget* parent) const {
    return new THyperLinkEdit(*this, parent);
}
