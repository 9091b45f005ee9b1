/*
 * Lists the rows of an item's source model through a sorting proxy and keeps the key of the chosen
 * row as the value. Rows of the combo box are proxy rows, while the item's KeyOfRow expects source
 * rows, so each lookup has to pass through mapToSource. ShowValue goes the other way, from the
 * kept key to a row, and runs again whenever the value, the item's settings or the set of rows
 * changes.
 */
#include "TLookupComboEdit.h"

#include "TLookupComboItem.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

TLookupComboEdit::TLookupComboEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_combo(new QComboBox(this)), m_sorted(new QSortFilterProxyModel(this)) {
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sorted->setSortLocaleAware(true);
    m_sorted->setDynamicSortFilter(true);
    SetControl(m_combo);
    ApplyItem();
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (LookupItem().ReadOnly() || index < 0)
            return;
        // The sorted position differs from the source position: with source texts "C", "A", "B",
        // choosing row 0 must read the key of source row 1. Column 0 will do for the mapping
        // because only the row is used.
        m_value = LookupItem().KeyOfRow(m_sorted->mapToSource(m_sorted->index(index, 0)).row());
        Changed();
    });
    // The source's rows change under the editor (a mint added from its button).
    connect(m_sorted, &QAbstractItemModel::modelReset, this, &TLookupComboEdit::ShowValue);
    connect(m_sorted, &QAbstractItemModel::rowsInserted, this, &TLookupComboEdit::ShowValue);
    connect(m_sorted, &QAbstractItemModel::rowsRemoved, this, &TLookupComboEdit::ShowValue);
}

const TLookupComboItem& TLookupComboEdit::LookupItem() const {
    return static_cast<const TLookupComboItem&>(*Item());
}

// The source is asked for anew each time, so a model that came into being after the editor is
// picked up here. Without a source or a list column the sort is skipped, and ShowValue still runs
// to leave a matching selection.
void TLookupComboEdit::ApplyItem() {
    const QSignalBlocker blocker(m_combo);
    const TLookupComboItem& item = LookupItem();
    QAbstractItemModel* source = item.ListSource();
    m_sorted->setSourceModel(source);
    m_combo->setModel(m_sorted);
    const int column = item.ListColumn();
    if (source && column >= 0) {
        m_combo->setModelColumn(column);
        m_sorted->sort(column, Qt::AscendingOrder);
    }
    m_combo->view()->setMinimumWidth(item.ListColumnWidth());
    m_combo->setEnabled(!item.ReadOnly());
    ShowValue();
}

void TLookupComboEdit::SetEditValue(const QVariant& value) {
    m_value = IsNullValue(value) ? QVariant() : value;
    ShowValue();
}

// Keys are compared as 64-bit integers, so the text "12" finds the row with key 12. A Null or a
// value that is no integer leaves ok false and selects nothing. A key without a row also selects
// nothing, but m_value stays, so the row is selected once it is inserted.
void TLookupComboEdit::ShowValue() {
    const QSignalBlocker blocker(m_combo);
    int shown = -1;
    bool ok = false;
    const qint64 key = m_value.toLongLong(&ok);
    if (ok) {
        for (int r = 0; r < m_sorted->rowCount(); ++r) {
            const QVariant rowKey = LookupItem().KeyOfRow(m_sorted->mapToSource(m_sorted->index(r, 0)).row());
            // A row without a key must be passed over explicitly, since its invalid variant would
            // convert to 0 and match a real key of 0.
            if (rowKey.isValid() && rowKey.toLongLong() == key) {
                shown = r;
                break;
            }
        }
    }
    m_combo->setCurrentIndex(shown);
}
