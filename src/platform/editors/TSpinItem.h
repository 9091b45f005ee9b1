#pragma once

#include "TNumberItem.h"

// A number editor with up and down buttons (Up/Down step by the increment, Page Up/Down by the
// large increment).
class TSpinItem : public TNumberItem {
public:
    explicit TSpinItem(QString name, TValueKind kind = TValueKind::Integer)
        : TNumberItem(std::move(name), kind) {}
    bool SpinButtons() const override { return true; }
};
