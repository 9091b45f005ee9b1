#pragma once

#include "TCustomEdit.h"

class QComboBox;
class QSortFilterProxyModel;
class TLookupComboItem;

// Chooses a row of a TLookupComboItem's list source, listed by its text in ascending order; the
// value is the row's key.
class TLookupComboEdit : public TCustomEdit {
    Q_OBJECT

public:
    TLookupComboEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override { return m_value; }
    void SetEditValue(const QVariant& value) override;
    QComboBox* ComboBox() const noexcept { return m_combo; }

protected:
    void ApplyItem() override;

private:
    const TLookupComboItem& LookupItem() const;
    void ShowValue();

    QComboBox* m_combo;
    QSortFilterProxyModel* m_sorted;
    QVariant m_value;
};
