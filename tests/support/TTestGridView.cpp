/*
 * Simulates a grid in memory: a record count, an optional record order and optional group keys are
 * turned into a flat list of rows by BuildRows(). Whatever changes one of those three must rebuild
 * the rows before setting the focus, because focus is looked up in the row list. Focus is kept
 * both as a row and as a record, and the two can differ while a group row has it.
 */
#include "TTestGridView.h"

#include <algorithm>
#include <stdexcept>

TTestGridView::TTestGridView(const QString& name, TGridViewKind kind, const QStringList& fieldNames,
                             int recordCount)
    : m_name(name), m_kind(kind), m_widget(std::make_unique<QWidget>()), m_recordCount(recordCount) {
    m_widget->setObjectName(name);
    for (const QString& field : fieldNames) {
        TItem item;
        item.FieldName = field;
        item.Caption = field;
        m_items.append(item);
        // The size before appending is the item's own number, so the order starts as 0, 1, 2 and
        // so on.
        m_order.append(int(m_order.size()));
    }
    // During construction the virtual calls inside reach this class's versions, not those of a
    // derived view.
    BuildRows();
}

TTestGridView::~TTestGridView() = default;

void TTestGridView::SetItemPosition(int item, int position) {
    // The item is taken out first, so the position counts the remaining ones. With order 0, 1, 2,
    // moving item 0 to position 2 gives 1, 2, 0, and position 9 is clamped to the same result.
    m_order.removeAll(item);
    m_order.insert(std::clamp(position, 0, int(m_order.size())), item);
}

void TTestGridView::SetItemSorting(int item, int sortIndex, TGridSortOrder order) {
    m_items[item].SortIndex = sortIndex;
    m_items[item].SortOrder = order;
}

// Other kinds of view ignore the request and keep their group index.
void TTestGridView::SetItemGroupIndex(int item, int groupIndex) {
    if (m_kind == TGridViewKind::Table)
        m_items[item].GroupIndex = groupIndex;
}

void TTestGridView::BeginUpdate() {
    ++BeginUpdateCalls;
    ++m_updateDepth;
}

void TTestGridView::EndUpdate() {
    ++EndUpdateCalls;
    --m_updateDepth;
}

void TTestGridView::SetGroups(const QList<int>& groupKeyOfRecord) {
    m_groupKeys = groupKeyOfRecord;
    BuildRows();
}

void TTestGridView::SetRecordOrder(const QList<int>& records) {
    m_recordOrder = records;
    BuildRows();
}

void TTestGridView::BuildRows() {
    // Remembered before the rows go, to be found again in the new list at the end.
    const int focused = FocusedRecordIndex();
    m_rows.clear();
    QList<int> shown = m_recordOrder;
    if (shown.isEmpty()) {
        for (int r = 0; r < m_recordCount; ++r)
            shown.append(r);
    }
    if (m_groupKeys.isEmpty()) {
        for (int r : shown)
            m_rows.append({TGridRow::Data, 0, r, -1, {}, false});
    } else {
        // Distinct keys in order of first appearance. Keys 5, 2, 5 give "Group 5" with records 0
        // and 2, then "Group 2" with record 1.
        QList<int> keys;
        for (int key : m_groupKeys) {
            if (!keys.contains(key))
                keys.append(key);
        }
        for (int g = 0; g < keys.size(); ++g) {
            m_rows.append({TGridRow::Group, 0, -1, g, QStringLiteral("Group %1").arg(keys[g]), true});
            for (int r : shown) {
                if (m_groupKeys.value(r) == keys[g])
                    m_rows.append({TGridRow::Data, 1, r, -1, {}, false});
            }
        }
    }
    // Cleared first because SetFocusedRecordIndex() changes nothing when the record has no row; a
    // hidden record thus ends without focus.
    m_focusedRow = -1;
    m_focusedRecord = -1;
    SetFocusedRecordIndex(focused);
}

int TTestGridView::FocusedRecordIndex() const {
    return m_focusedRecord;
}

void TTestGridView::SetFocusedRecordIndex(int record) {
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].RecordIndex == record && record >= 0) {
            m_focusedRow = row;
            m_focusedRecord = record;
            return;
        }
    }
}

void TTestGridView::SetFocusedRowIndex(int row) {
    if (row < 0 || row >= m_rows.size())
        return;
    m_focusedRow = row;
    // A group row leaves the focused record as it was.
    if (!m_rows[row].IsGroup())
        m_focusedRecord = m_rows[row].RecordIndex;
}

QString TTestGridView::DisplayText(int record, int item) const {
    return QStringLiteral("%1 %2").arg(m_items[item].FieldName).arg(record);
}

QVariant TTestGridView::Value(int record, int item) const {
    // Record 3, item 2 gives 302, so values stay distinct while there are fewer than 100 items.
    return record * 100 + item;
}

int TTestGridView::GroupCount() const {
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const TGridRow& r) { return r.IsGroup(); }));
}

void TTestGridView::ExpandAll() {
    ++ExpandAllCalls;
    if (m_updateDepth > 0)
        ExpandedInsideUpdate = true;
}

QList<int> TTestGridView::SelectedRecordIndexes() const {
    QList<int> records(m_selected.cbegin(), m_selected.cend());
    // QSet has no defined order, so sorting makes the result predictable.
    std::sort(records.begin(), records.end());
    return records;
}

void TTestGridView::SetSelected(const QList<int>& records) {
    m_selected = QSet<int>(records.cbegin(), records.cend());
}

void TTestGridView::SelectAll() {
    for (int r = 0; r < m_recordCount; ++r)
        m_selected.insert(r);
}

void TTestGridView::PostEditing() {
    ++PostCalls;
    // Thrown before the editing flag is cleared, and only with an edit open; the call is already
    // counted.
    if (!PostError.isEmpty() && m_editing)
        throw std::runtime_error(PostError.toStdString());
    m_editing = false;
}

void TTestGridView::CancelEditing() {
    ++CancelCalls;
    m_editing = false;
}

void TTestGridView::AppendRecord() {
    ++AppendCalls;
    // An empty order means every record is shown, so adding to it would hide all but the new one.
    if (!m_recordOrder.isEmpty())
        m_recordOrder.append(m_recordCount);
    ++m_recordCount;
    BuildRows();
    SetFocusedRecordIndex(m_recordCount - 1);
    m_editing = true;
}

void TTestGridView::DeleteFocusedRecord() {
    ++DeleteFocusedCalls;
    const int gone = m_focusedRecord;
    if (gone < 0)
        return;
    const int row = m_focusedRow;
    m_editing = false;
    --m_recordCount;
    QList<int> order;
    // The order is renumbered to close the gap: deleting record 1 from 3, 1, 0 leaves 2, 0.
    for (int r : std::as_const(m_recordOrder)) {
        if (r != gone)
            order.append(r > gone ? r - 1 : r);
    }
    m_recordOrder = order;
    if (!m_groupKeys.isEmpty() && gone < m_groupKeys.size())
        m_groupKeys.removeAt(gone);
    // Without this the rebuild would focus the old number, which now belongs to the following
    // record.
    m_focusedRecord = -1;
    BuildRows();
    // Deleting the last of three rows moves the focus from row 2 to row 1; with no rows left the
    // index is -1, which is ignored.
    SetFocusedRowIndex(std::min(row, int(m_rows.size()) - 1));
}
