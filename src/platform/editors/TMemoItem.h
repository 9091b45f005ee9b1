#pragma once

#include "TEditRepositoryItem.h"

// A multi-line text editor with a vertical scroll bar.
class TMemoItem : public TEditRepositoryItem {
public:
    using TEditRepositoryItem::TEditRepositoryItem;
    TCustomEdit* CreateEditor(QWidget* parent) const override;
};
