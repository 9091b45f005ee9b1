#pragma once

#include "TEditRepositoryItem.h"

// A single-line text editor.
class TTextItem : public TEditRepositoryItem {
public:
    using TEditRepositoryItem::TEditRepositoryItem;
    // Longest text the editor takes; 0 for no bound of its own.
    int MaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }

    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    int m_maxLength = 0;
};
