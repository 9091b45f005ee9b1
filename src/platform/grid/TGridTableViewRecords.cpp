// The table view's records and rows: focus, selection, editing and copying a cell.
#include "TGridTableView.h"

#include "TGridEditorCell.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "TGridTableViewParts.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Rows as (parent, row), each parent's rows together and in ascending order: one range across
// every column per run of neighbouring rows.
QItemSelection RowRanges(const QAbstractItemModel& model,
                         const std::vector<std::pair<QModelIndex, int>>& rows, int lastColumn) {
    QItemSelection selection;
    for (size_t i = 0; i < rows.size();) {
        size_t end = i + 1;
        while (end < rows.size() && rows[end].first == rows[i].first &&
               rows[end].second <= rows[end - 1].second + 1)
            ++end;
        const QModelIndex& parent = rows[i].first;
        selection.append(QItemSelectionRange(model.index(rows[i].second, 0, parent),
                                             model.index(rows[end - 1].second, lastColumn, parent)));
        i = end;
    }
    return selection;
}

} // namespace

// ---- records and rows ----

QModelIndex TGridTableView::RecordIndex(int record, int column) const {
    if (!m_source || record < 0 || record >= m_source->rowCount())
        return {};
    return m_group->mapFromSource(m_sort->mapFromSource(m_source->index(record, column)));
}

int TGridTableView::RecordOf(const QModelIndex& index) const {
    if (!index.isValid() || m_group->RowKind(index) != TGridGroupProxy::DataRow)
        return -1;
    return m_sort->mapToSource(m_group->mapToSource(index)).row();
}

int TGridTableView::RecordCount() const {
    return m_source ? m_source->rowCount() : 0;
}

int TGridTableView::FocusedRecordIndex() const {
    return RecordOf(m_tree->currentIndex());
}

void TGridTableView::SetFocusedRecordIndex(int record) {
    const int column = m_tree->currentIndex().isValid() ? m_tree->currentIndex().column() : 0;
    const QModelIndex index = RecordIndex(record, column);
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
}

qint64 TGridTableView::RecordKey(int record) const {
    if (!m_source || record < 0 || record >= m_source->rowCount())
        return -1;
    return m_source->index(record, 0).data(TGridRole::Key).toLongLong();
}

QString TGridTableView::DisplayText(int record, int item) const {
    const int column = ColumnOfItem(item);
    if (!m_source || column < 0 || record < 0 || record >= m_source->rowCount())
        return {};
    return TGridEditorCell::Text(m_items[item].Editor, m_source->index(record, column));
}

const TEditRepositoryItem* TGridTableView::ItemEditor(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].Editor : nullptr;
}

void TGridTableView::SetItemEditor(int item, const TEditRepositoryItem* editor) {
    if (item < 0 || item >= m_items.size() || m_items[item].Editor == editor)
        return;
    m_items[item].Editor = editor;
    m_tree->viewport()->update();
}

QVariant TGridTableView::Value(int record, int item) const {
    const int column = ColumnOfItem(item);
    if (!m_source || column < 0 || record < 0 || record >= m_source->rowCount())
        return {};
    return m_source->index(record, column).data(TGridRole::SortValue);
}

QModelIndexList TGridTableView::VisibleRows() const {
    QModelIndexList rows;
    for (QModelIndex index = m_group->index(0, 0); index.isValid(); index = m_tree->indexBelow(index))
        if (m_group->RowKind(index) != TGridGroupProxy::FooterRow)
            rows.append(index);
    return rows;
}

TGridRow TGridTableView::RowOf(const QModelIndex& index) const {
    TGridRow row;
    if (m_group->RowKind(index) == TGridGroupProxy::GroupRow) {
        row.Kind = TGridRow::Group;
        row.Level = m_group->Level(index);
        row.GroupIndex = m_group->GroupNumber(index);
        // What the group row shows: its caption and value, and the summaries it holds.
        row.Text = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
        row.Expanded = m_tree->isExpanded(index);
    } else {
        row.Level = m_group->GroupDepth();
        row.RecordIndex = RecordOf(index);
    }
    return row;
}

int TGridTableView::RowCount() const {
    return int(VisibleRows().size());
}

TGridRow TGridTableView::Row(int row) const {
    const QModelIndexList rows = VisibleRows();
    return row >= 0 && row < rows.size() ? RowOf(rows[row]) : TGridRow{};
}

int TGridTableView::FocusedRowIndex() const {
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return -1;
    return int(VisibleRows().indexOf(current.siblingAtColumn(0)));
}

void TGridTableView::SetFocusedRowIndex(int row) {
    const QModelIndexList rows = VisibleRows();
    if (row < 0 || row >= rows.size())
        return;
    m_tree->setCurrentIndex(rows[row]);
}

QList<TGridRow> TGridTableView::AllRows() const {
    QList<TGridRow> rows;
    for (const QModelIndex& index : m_group->AllRows())
        rows.append(RowOf(index));
    return rows;
}

int TGridTableView::SelectedRecordCount() const {
    int count = 0;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
        if (m_group->RowKind(index) == TGridGroupProxy::DataRow)
            ++count;
    return count;
}

QList<int> TGridTableView::SelectedRecordIndexes() const {
    QList<int> records;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
        if (const int record = RecordOf(index); record >= 0)
            records.append(record);
    std::sort(records.begin(), records.end());
    return records;
}

void TGridTableView::SelectAll() {
    // Every record, those of collapsed groups too: one range per run of rows under one group.
    std::vector<std::pair<QModelIndex, int>> rows;
    for (const QModelIndex& index : m_group->AllRows())
        if (m_group->RowKind(index) == TGridGroupProxy::DataRow)
            rows.emplace_back(index.parent(), index.row());
    m_tree->selectionModel()->select(RowRanges(*m_group, rows, std::max(0, m_group->columnCount() - 1)),
                                     QItemSelectionModel::ClearAndSelect);
}

// Told a change of layout, a selection model keeps a persistent index per selected row (per cell
// for a move) and selects again row by row: 20,000 selected rows become 20,000 ranges, and painting
// a row or listing the selected rows walks them all. Taken out before the change and put back after
// as one range per run of rows under a parent, the same rows stay selected at a fraction of the
// cost. The selection does not change, so nobody is told. A selection of parts of rows is left to
// the selection model.
void TGridTableView::HoldSelection() {
    if (m_rearranging++ > 0)
        return;
    QItemSelectionModel* model = m_tree->selectionModel();
    const QItemSelection selection = model->selection();
    if (selection.isEmpty())
        return;
    const int lastColumn = m_group->columnCount() - 1;
    for (const QItemSelectionRange& range : selection)
        if (!range.isValid() || range.left() != 0 || range.right() != lastColumn)
            return;
    for (const QItemSelectionRange& range : selection) {
        const QModelIndex parent = range.parent();
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex index = m_group->index(row, 0, parent);
            if (m_group->RowKind(index) == TGridGroupProxy::DataRow)
                m_heldRecordRows.push_back(m_sort->SourceRow(m_group->mapToSource(index).row()));
            else
                m_heldOtherRows.emplace_back(index);
        }
    }
    m_selectionHeld = true;
    const QSignalBlocker blocker(model);
    model->select(QItemSelection(), QItemSelectionModel::Clear);
}

void TGridTableView::RestoreSelection() {
    if (m_rearranging == 0 || --m_rearranging > 0 || !m_selectionHeld)
        return;
    m_selectionHeld = false;
    std::vector<std::pair<QModelIndex, int>> rows;
    rows.reserve(m_heldRecordRows.size() + m_heldRecords.size() + m_heldOtherRows.size());
    const auto hold = [&](int sourceRow) {
        const int row = m_sort->RowOfSource(sourceRow);
        if (const QModelIndex index =
                row >= 0 ? m_group->mapFromSource(m_sort->index(row, 0)) : QModelIndex();
            index.isValid())
            rows.emplace_back(index.parent(), index.row());
    };
    for (const int record : m_heldRecordRows)
        hold(record);
    for (const QPersistentModelIndex& record : m_heldRecords)
        if (record.isValid())
            hold(record.row());
    for (const QPersistentModelIndex& other : m_heldOtherRows)
        if (other.isValid())
            rows.emplace_back(other.parent(), other.row());
    m_heldRecordRows.clear();
    m_heldRecords.clear();
    m_heldOtherRows.clear();
    std::sort(rows.begin(), rows.end());
    {
        const QSignalBlocker blocker(m_tree->selectionModel());
        m_tree->selectionModel()->select(RowRanges(*m_group, rows, m_group->columnCount() - 1),
                                         QItemSelectionModel::Select);
    }
    m_tree->viewport()->update();
}

// The source's rows are about to change while the selection is held: its records follow them as
// persistent indexes from now on.
void TGridTableView::PersistHeldRecords() {
    if (!m_selectionHeld || m_heldRecordRows.empty() || !m_source)
        return;
    m_heldRecords.reserve(m_heldRecords.size() + m_heldRecordRows.size());
    for (const int row : m_heldRecordRows)
        m_heldRecords.emplace_back(m_source->index(row, 0));
    m_heldRecordRows.clear();
}

void TGridTableView::ClearSelection() {
    m_tree->selectionModel()->clearSelection();
}

bool TGridTableView::IsEditing() const {
    return m_controller && m_controller->IsEditing();
}

void TGridTableView::PostEditing() {
    if (m_controller)
        m_controller->PostEditing();
}

void TGridTableView::CancelEditing() {
    if (m_controller)
        m_controller->CancelEditing();
}

void TGridTableView::DeleteSelection() {
    if (m_controller)
        m_controller->DeleteRecords(SelectedRecordIndexes());
}

void TGridTableView::AppendRecord() {
    // The new record becomes the data's current one, and the focus follows it there.
    if (m_controller)
        m_controller->AppendRecord();
}

void TGridTableView::DeleteFocusedRecord() {
    const int record = FocusedRecordIndex();
    if (m_controller && record >= 0)
        m_controller->DeleteRecords({record});
}

void TGridTableView::CopyToClipboard() {
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid() || m_group->RowKind(current) != TGridGroupProxy::DataRow ||
        m_header->isSectionHidden(current.column()))
        return;
    QApplication::clipboard()->setText(
        TGridEditorCell::Text(ItemEditor(ItemOfColumn(current.column())), current));
}
