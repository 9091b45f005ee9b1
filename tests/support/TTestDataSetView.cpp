/*
 * Presents a live data set through the grid view interface, keeping no copy of records or focus.
 * Rows are worked out again at each request from the data set and the optional key order, so they
 * follow its changes without a refresh. Row numbers are positions in that list, while record
 * numbers are data set rows, and the focus methods translate between them.
 */
#include "TTestDataSetView.h"

#include "uLWDataSet.h"

// The base gets no record count, so its own row list stays empty; the overrides answer from the
// data set.
TTestDataSetView::TTestDataSetView(TLWDataSet& dataSet, const QStringList& fieldNames)
    : TTestGridView(QStringLiteral("DataSetView"), TGridViewKind::Table, fieldNames), m_dataSet(dataSet) {}

void TTestDataSetView::SetKeyOrder(const QList<qint64>& keys) {
    m_keys = keys;
}

QList<TGridRow> TTestDataSetView::Rows() const {
    QList<TGridRow> rows;
    if (!m_dataSet.Active())
        return rows;
    if (m_keys.isEmpty()) {
        for (int r = 0; r < m_dataSet.RecordCount(); ++r)
            rows.append({TGridRow::Data, 0, r, -1, {}, false});
        return rows;
    }
    for (qint64 key : m_keys) {
        // Keys the data set does not show are left out. If keys 7 and 3 are at rows 2 and 0, the
        // records come as 2, 0.
        const int r = m_dataSet.RowOfKey(key);
        if (r >= 0)
            rows.append({TGridRow::Data, 0, r, -1, {}, false});
    }
    if (m_dataSet.State() == TLWDataSetState::Insert)
        rows.append({TGridRow::Data, 0, m_dataSet.CurrentRow(), -1, {}, false});
    return rows;
}

int TTestDataSetView::RecordCount() const {
    return m_dataSet.Active() ? m_dataSet.RecordCount() : 0;
}

int TTestDataSetView::FocusedRecordIndex() const {
    return m_dataSet.Active() ? m_dataSet.CurrentRow() : -1;
}

void TTestDataSetView::SetFocusedRecordIndex(int record) {
    if (record >= 0 && record < RecordCount())
        m_dataSet.MoveTo(record);
}

qint64 TTestDataSetView::RecordKey(int record) const {
    return m_dataSet.KeyOf(record);
}

QString TTestDataSetView::DisplayText(int record, int item) const {
    return Value(record, item).toString();
}

QVariant TTestDataSetView::Value(int record, int item) const {
    const TLWField* field = m_dataSet.FindField(ItemFieldName(item));
    return field ? m_dataSet.Value(record, field->Index()) : QVariant();
}

// Gives -1 also when the focused record is not among the shown rows.
int TTestDataSetView::FocusedRowIndex() const {
    const QList<TGridRow> rows = Rows();
    const int focused = FocusedRecordIndex();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].RecordIndex == focused && focused >= 0)
            return i;
    }
    return -1;
}

void TTestDataSetView::SetFocusedRowIndex(int row) {
    const QList<TGridRow> rows = Rows();
    if (row >= 0 && row < rows.size())
        SetFocusedRecordIndex(rows[row].RecordIndex);
}

bool TTestDataSetView::IsEditing() const {
    return m_dataSet.State() == TLWDataSetState::Edit || m_dataSet.State() == TLWDataSetState::Insert;
}

void TTestDataSetView::PostEditing() {
    // Counted before the call, so an attempt that throws is counted too.
    ++PostCalls;
    m_dataSet.Post();
}

void TTestDataSetView::CancelEditing() {
    ++CancelCalls;
    m_dataSet.Cancel();
}

void TTestDataSetView::AppendRecord() {
    ++AppendCalls;
    m_dataSet.Append();
}

void TTestDataSetView::DeleteFocusedRecord() {
    ++DeleteFocusedCalls;
    if (FocusedRecordIndex() >= 0)
        m_dataSet.Delete();
}
