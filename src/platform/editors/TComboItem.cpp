/*
 * Adds the drop-down button, which the editor's combo box draws itself, and creates that editor.
 */
#include "TComboItem.h"

#include "TComboEdit.h"

TComboItem::TComboItem(QString name) : TEditRepositoryItem(std::move(name)) {
    Buttons().append(TEditButton{TEditButtonKind::DropDown});
}

TCustomEdit* TComboItem::CreateEditor(QWidget* parent) const {
    return new TComboEdit(*this, parent);
}
