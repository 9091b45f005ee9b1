#pragma once

#include "TCustomEdit.h"

class QCheckBox;

// Ticks a yes/no value; the value is true or false once the user has clicked, Null until then
// when it was Null.
class TCheckBoxEdit : public TCustomEdit {
    Q_OBJECT

public:
    TCheckBoxEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override { return m_value; }
    void SetEditValue(const QVariant& value) override;
    QCheckBox* CheckBox() const noexcept { return m_check; }

protected:
    void ApplyItem() override;

private:
    QCheckBox* m_check;
    QVariant m_value;
};
