#pragma once

#include "TEditRepositoryItem.h"

#include <QStringList>

// A text editor with a drop-down list of suggestions; any text may be typed.
class TComboItem : public TEditRepositoryItem {
public:
    // Starts with its drop-down button.
    explicit TComboItem(QString name);

    QStringList& Items() noexcept { return m_items; }
    const QStringList& Items() const noexcept { return m_items; }
    int MaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int length) { m_maxLength = length; }

    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    QStringList m_items;
    int m_maxLength = 0;
};
