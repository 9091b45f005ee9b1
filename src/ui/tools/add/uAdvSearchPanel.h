#pragma once

#include "uCatalogueSearch.h"

#include <QFrame>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TCustomEdit;

// The filter panel of the add-items window (lcAdvSearch): metals, item types and a mint of the open
// collection; a weight range in troy ounces or grams; a year range; Clear on the left and Search
// on the right. It drops down under the search box, right-aligned to it, and keeps its values
// between searches and tabs; only Clear empties them. Its editors are those of the image module.
class TAdvSearchPanel : public QFrame {
    Q_OBJECT

public:
    explicit TAdvSearchPanel(QWidget* parent = nullptr);

    // The values as a search reads them (an empty bound counts as 0).
    TSearchFilter Filter() const;
    // btnAdvClearClick: metals, item types, mint and the four bounds emptied; the unit stays.
    void Clear();
    // cbWeightUnitPropertiesChange: both weight bounds take the editor of the unit (0 troy ounces,
    // 1 grams), keeping their numbers; any other index changes nothing.
    void SetWeightUnit(int index);
    void Localize();
    // Shows the panel under anchor, its right edge on the anchor's.
    void DropDown(QWidget* anchor);

    TCustomEdit* cbMetals = nullptr;
    TCustomEdit* cbTypes = nullptr;
    TCustomEdit* cbMint = nullptr;
    TCustomEdit* seWeightFrom = nullptr;
    TCustomEdit* seWeightTo = nullptr;
    QComboBox* cbWeightUnit = nullptr;
    TCustomEdit* seYearFrom = nullptr;
    TCustomEdit* seYearTo = nullptr;
    QPushButton* btnAdvClear = nullptr;
    QPushButton* btnAdvSearch = nullptr;

Q_SIGNALS:
    // btnAdvSearch: the window runs its search command.
    void SearchClicked();

private:
    QGroupBox* m_filter = nullptr;
    QGroupBox* m_weight = nullptr;
    QGroupBox* m_year = nullptr;
    QLabel* m_metal = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_mint = nullptr;
    QLabel* m_weightFrom = nullptr;
    QLabel* m_weightTo = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_yearFrom = nullptr;
    QLabel* m_yearTo = nullptr;
};
