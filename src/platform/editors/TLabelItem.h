#pragma once

#include "TEditRepositoryItem.h"

// A read-only text: no accelerator characters, an ellipsis at the end of a text that does not fit.
class TLabelItem : public TEditRepositoryItem {
public:
    explicit TLabelItem(QString name) : TEditRepositoryItem(std::move(name)) { SetReadOnly(true); }

    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool on) { m_wordWrap = on; }

    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    bool m_wordWrap = false;
};
