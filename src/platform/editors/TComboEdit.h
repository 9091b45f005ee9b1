#pragma once

#include "TCustomEdit.h"

class QComboBox;

// Types a text or picks one of a TComboItem's suggestions; an empty text is Null.
class TComboEdit : public TCustomEdit {
    Q_OBJECT

public:
    TComboEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override;
    void SetEditValue(const QVariant& value) override;
    QComboBox* ComboBox() const noexcept { return m_combo; }
    // The suggestions the list holds now.
    QStringList Entries() const;

protected:
    void ApplyItem() override;

private:
    QComboBox* m_combo;
};
