#pragma once

#include "TCustomEdit.h"

class QAbstractSpinBox;
class QLineEdit;
class TNumberItem;

// Edits a number of a TNumberItem: shows the display text while it has no focus and the edit
// text while it has; the text typed becomes the value when the editor is left or Enter is
// pressed, through the item's value-from-text rule. A text the rule refuses leaves the value as
// it was and the editor in error until the next valid text.
class TNumberEdit : public TCustomEdit {
    Q_OBJECT

public:
    TNumberEdit(const TEditRepositoryItem& item, QWidget* parent);
    ~TNumberEdit() override;

    QVariant EditValue() const override { return m_value; }
    void SetEditValue(const QVariant& value) override;
    // Takes the text typed; false (value unchanged) when the item's rule refuses it.
    bool ValidateEdit() override;
    // The last text typed was refused.
    bool HasError() const noexcept { return m_error; }
    QString RefusedText() const override { return m_error ? m_refused : QString(); }
    // Steps the value by steps increments (large ones when large is set), within the bounds.
    void Step(int steps, bool large = false);
    QLineEdit* LineEdit() const;
    // Shows the value's text again (unless the user is typing).
    void RefreshText();

protected:
    void ApplyItem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TNumberItem& NumberItem() const;
    void ShowValue();

    QAbstractSpinBox* m_spin;
    QVariant m_value;
    bool m_error = false;
    QString m_refused;
    bool m_editing = false;
};
