// TLWDataSet cursor: moving the active row and finding a row by key.
#include "uLWDataSet.h"

#include <algorithm>

// Moves the active row and finds rows by key. First, Last, Next, Prior and Locate end an open edit
// through CheckBrowseMode before they work out a row number, as posting or cancelling can shift
// the rows. SetCursor then sets position and end flags together but tells nobody: the caller asks
// Notify and emits CurrentChanged, which stays pending while controls are paused.
void TLWDataSet::SetCursor(int row, bool bof, bool eof) {
    m_cur = row;
    m_bof = bof;
    m_eof = eof;
}

void TLWDataSet::MoveCursor(int row) {
    CheckActive();
    if (m_view.empty())
        return;
    // A row out of range goes to the nearest end: with 5 rows, 9 becomes 4 and -3 becomes 0.
    row = std::clamp(row, 0, int(m_view.size()) - 1);
    // The active row itself is no move, so an open edit on it stays open.
    if (row == m_cur)
        return;
    if (m_state != TLWDataSetState::Browse) {
        // Posting or cancelling may add, remove or move rows: follow the target row.
        const QVariant* target = m_view[size_t(row)];
        CheckBrowseMode();
        const auto it = std::find(m_view.begin(), m_view.end(), target);
        if (it == m_view.end())
            return;
        row = int(it - m_view.begin());
    }
    SetCursor(row, false, false);
    if (Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    const int old = m_cur;
    SetCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
    if (old != m_cur && Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    const int old = m_cur;
    SetCursor(int(m_view.size()) - 1, m_view.empty(), true);
    if (old != m_cur && Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    if (m_cur + 1 < int(m_view.size())) {
        SetCursor(m_cur + 1, false, false);
        if (Notify(PendingCurrent))
            Q_EMIT CurrentChanged();
    } else {
        // The cursor stays on the last row and only the flag rises.
        m_eof = true;
    }
}

void TLWDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        SetCursor(m_cur - 1, false, false);
        if (Notify(PendingCurrent))
            Q_EMIT CurrentChanged();
    } else {
        m_bof = true;
    }
}

void TLWDataSet::MoveTo(int row) {
    MoveCursor(row);
}

int TLWDataSet::RowOfKey(qint64 key) const {
    if (m_keyIndex < 0)
        return -1;
    // The binary search needs keys in order. During an edit the active row may hold a changed key,
    // or none yet if inserted, so the scan below is used then.
    if (m_orderedByKey && m_state == TLWDataSetState::Browse) {
        const auto it = std::lower_bound(m_view.begin(), m_view.end(), key,
                                         [this](const QVariant* row, qint64 k) { return RowKey(row) < k; });
        return it != m_view.end() && RowKey(*it) == key ? int(it - m_view.begin()) : -1;
    }
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i][m_keyIndex].isValid() && RowKey(m_view[i]) == key)
            return int(i);
    return -1;
}

bool TLWDataSet::Locate(qint64 key) {
    CheckActive();
    CheckBrowseMode();
    const int row = RowOfKey(key);
    if (row < 0)
        return false;
    MoveCursor(row);
    return true;
}
