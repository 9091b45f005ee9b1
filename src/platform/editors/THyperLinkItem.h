#pragma once

#include "TEditRepositoryItem.h"

// A web address: shown as a link, edited as text; Ctrl+click opens it. No prefix is added to the
// text typed.
class THyperLinkItem : public TEditRepositoryItem {
public:
    using TEditRepositoryItem::TEditRepositoryItem;

    const QString& Prefix() const noexcept { return m_prefix; }
    void SetPrefix(const QString& prefix) { m_prefix = prefix; }

    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    QString m_prefix;
};
