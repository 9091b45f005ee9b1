#pragma once

#include "TCustomEdit.h"

class QComboBox;
class QStandardItemModel;
class TCheckComboItem;

// Ticks the entries of a TCheckComboItem in a drop-down list that stays open while the user
// ticks; the closed editor shows the item's joined text.
class TCheckComboEdit : public TCustomEdit {
    Q_OBJECT

public:
    TCheckComboEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override;
    void SetEditValue(const QVariant& value) override;
    // Ticks or unticks the entry as a click in the list does.
    void Toggle(int index);
    QComboBox* ComboBox() const noexcept { return m_combo; }

protected:
    void ApplyItem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TCheckComboItem& CheckItem() const;
    QVector<bool> States() const;
    void ShowText();

    QComboBox* m_combo;
    QStandardItemModel* m_model;
};
