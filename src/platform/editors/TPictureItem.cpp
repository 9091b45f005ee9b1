/*
 * Gives picture values an empty text and opens a TPictureEdit for them.
 */
#include "TPictureItem.h"

#include "TPictureEdit.h"

QString TPictureItem::DisplayText(const QVariant&) const {
    return QString();
}

TCustomEdit* TPictureItem::CreateEditor(QWidget* parent) const {
    return new TPictureEdit(*this, parent);
}
