// TLWDataSet bound controls: pausing and resuming the signals the views hear.
#include "uLWDataSet.h"

#include <algorithm>

void TLWDataSet::DisableControls() {
    ++m_disableCount;
}

void TLWDataSet::EnableControls() {
    if (m_disableCount == 0 || --m_disableCount > 0 || m_destroying)
        return;
    const int pending = m_pending;
    std::vector<const QVariant*> rows = std::move(m_pendingRows);
    m_pending = 0;
    m_pendingRows.clear();
    if (pending & PendingReset) {
        Q_EMIT AboutToReset();
        Q_EMIT ResetDone();
        Q_EMIT StateChanged();
        Q_EMIT CurrentChanged();
        return;
    }
    // Only values, labels, the state or the cursor changed: the views hear of those alone, and keep
    // their groups, selection and scroll position.
    if (pending & PendingFields)
        Q_EMIT FieldsChanged();
    if (pending & PendingCalculated)
        Q_EMIT CalculatedChanged();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const QVariant* row : rows) {
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        if (it != m_view.end())
            Q_EMIT RowChanged(int(it - m_view.begin()));
    }
    if (pending & PendingState)
        Q_EMIT StateChanged();
    if (pending & PendingCurrent)
        Q_EMIT CurrentChanged();
}

bool TLWDataSet::Notify() noexcept {
    return Notify(PendingReset);
}

bool TLWDataSet::Notify(int what, const QVariant* row) noexcept {
    if (m_destroying)
        return false;
    if (m_disableCount > 0) {
        m_pending |= what;
        if (row && (what & PendingRow)) {
            try {
                m_pendingRows.push_back(row);
            } catch (...) {
                m_pending |= PendingReset;
            }
        }
        return false;
    }
    return true;
}
