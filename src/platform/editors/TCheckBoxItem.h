#pragma once

#include "TEditRepositoryItem.h"

// A check box for a yes/no value; Null shows unchecked. Its text without an editor is
// DisplayChecked or DisplayUnchecked.
class TCheckBoxItem : public TEditRepositoryItem {
public:
    using TEditRepositoryItem::TEditRepositoryItem;

    const QString& DisplayChecked() const noexcept { return m_checked; }
    void SetDisplayChecked(const QString& text) { m_checked = text; }
    const QString& DisplayUnchecked() const noexcept { return m_unchecked; }
    void SetDisplayUnchecked(const QString& text) { m_unchecked = text; }
    // The focus rectangle covers the whole editor.
    bool FullFocusRect() const noexcept { return m_fullFocusRect; }
    void SetFullFocusRect(bool on) { m_fullFocusRect = on; }

    // A value is checked when it is true or a non-zero number ("1" included).
    static bool IsChecked(const QVariant& value);
    QString DisplayText(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
    bool m_fullFocusRect = false;
};
