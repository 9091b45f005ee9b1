#pragma once

#include "TCustomEdit.h"

class QComboBox;
class TImageComboItem;

// Chooses one entry of a TImageComboItem from a drop-down list of descriptions and pictures.
class TImageComboEdit : public TCustomEdit {
    Q_OBJECT

public:
    TImageComboEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override { return m_value; }
    void SetEditValue(const QVariant& value) override;
    QComboBox* ComboBox() const noexcept { return m_combo; }

protected:
    void ApplyItem() override;

private:
    const TImageComboItem& ComboItem() const;

    QComboBox* m_combo;
    QVariant m_value;
};
