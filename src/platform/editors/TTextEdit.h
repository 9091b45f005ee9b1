#pragma once

#include "TCustomEdit.h"

class QLineEdit;

// A line of text; an empty line is Null.
class TTextEdit : public TCustomEdit {
    Q_OBJECT

public:
    TTextEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override;
    void SetEditValue(const QVariant& value) override;
    QLineEdit* LineEdit() const noexcept { return m_edit; }

protected:
    void ApplyItem() override;

private:
    QLineEdit* m_edit;
};
