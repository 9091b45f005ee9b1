#pragma once

#include "TCustomEdit.h"

class QLabel;

// Shows a text, cut with an ellipsis where it does not fit; the full text is its tool tip.
class TLabelEdit : public TCustomEdit {
    Q_OBJECT

public:
    TLabelEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override { return m_value; }
    void SetEditValue(const QVariant& value) override;
    // The text shown now (with its ellipsis).
    QString ShownText() const;

protected:
    void ApplyItem() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QLabel* m_label;
    QVariant m_value;
};
