// TLWDataSet filter: which rows the view shows, changed as a merge of the old and new views.
#include "uLWDataSet.h"

#include "uLWDataSetPrivate.h"

#include <algorithm>

using namespace LWDataSetPrivate;

bool TLWDataSet::PassesFilter(QVariant* row) {
    TReadScope scope(m_readRow, m_readMode, row, TReadMode::Filter);
    return m_filter(*this);
}

void TLWDataSet::RebuildView() {
    m_view.clear();
    m_view.reserve(m_rows.size());
    const bool filtering = m_filtered && m_filter;
    for (QVariant* row : m_rows)
        if (!filtering || PassesFilter(row))
            m_view.push_back(row);
}

void TLWDataSet::ApplyFilter() {
    if (!Active())
        return;
    CheckBrowseMode();
    const QVariant* current = m_cur >= 0 ? m_view[size_t(m_cur)] : nullptr;
    if (!Notify()) {
        // Paused controls take everything in one reset when they resume.
        RebuildView();
        const auto it = std::find(m_view.begin(), m_view.end(), current);
        const bool empty = m_view.empty();
        SetCursor(it != m_view.end() ? int(it - m_view.begin()) : (empty ? -1 : 0), empty, empty);
        return;
    }
    MergeFilteredView();
    const bool empty = m_view.empty();
    const bool kept = m_cur >= 0 && m_view[size_t(m_cur)] == current;
    if (!kept)
        SetCursor(empty ? -1 : 0, empty, empty);
    else
        SetCursor(m_cur, false, false);
    if (!kept && Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::MergeFilteredView() {
    // Which rows the filter lets through now, decided before anything changes: a filter that
    // raises leaves the view as it was.
    const bool filtering = m_filtered && m_filter;
    std::vector<char> shownNow(m_rows.size(), 1);
    if (filtering)
        for (size_t i = 0; i < m_rows.size(); ++i)
            shownNow[i] = PassesFilter(m_rows[i]) ? 1 : 0;
    // The old and the new view are both in the order of the rows: one pass tells for every row
    // whether it was shown and whether it is shown now.
    std::vector<char> shownBefore(m_rows.size(), 0);
    for (size_t i = 0, v = 0; i < m_rows.size() && v < m_view.size(); ++i)
        if (m_rows[i] == m_view[v]) {
            shownBefore[i] = 1;
            ++v;
        }
    // Runs of rows that leave, in old view numbers, told from the last so that the numbers of
    // the runs before stay right; the cursor follows its row.
    struct TRun {
        int First;
        int Count;
    };
    std::vector<TRun> removed;
    for (size_t i = 0, v = 0; i < m_rows.size(); ++i) {
        if (!shownBefore[i])
            continue;
        if (!shownNow[i]) {
            if (!removed.empty() && removed.back().First + removed.back().Count == int(v))
                ++removed.back().Count;
            else
                removed.push_back({int(v), 1});
        }
        ++v;
    }
    for (auto run = removed.rbegin(); run != removed.rend(); ++run) {
        const int last = run->First + run->Count - 1;
        Q_EMIT RowsAboutToBeRemoved(run->First, last);
        m_view.erase(m_view.begin() + run->First, m_view.begin() + last + 1);
        if (m_cur > last)
            m_cur -= run->Count;
        else if (m_cur >= run->First)
            m_cur = m_view.empty() ? -1 : std::min(run->First, int(m_view.size()) - 1);
        Q_EMIT RowsRemoved(run->First, last);
    }
    // Runs of rows that come, in new view numbers, told from the first: everything before a run
    // is already as the new view has it.
    for (size_t i = 0, v = 0; i < m_rows.size();) {
        if (!shownNow[i]) {
            ++i;
            continue;
        }
        if (shownBefore[i]) {
            ++i;
            ++v;
            continue;
        }
        size_t end = i;
        std::vector<QVariant*> run;
        while (end < m_rows.size() && (!shownNow[end] || !shownBefore[end])) {
            if (shownNow[end])
                run.push_back(m_rows[end]);
            ++end;
        }
        const int first = int(v);
        const int last = first + int(run.size()) - 1;
        Q_EMIT RowsAboutToBeInserted(first, last);
        m_view.insert(m_view.begin() + first, run.begin(), run.end());
        if (m_cur >= first)
            m_cur += int(run.size());
        else if (m_cur < 0)
            m_cur = 0;
        Q_EMIT RowsInserted(first, last);
        v += run.size();
        i = end;
    }
}

void TLWDataSet::SetFilter(TRowFilter filter) {
    m_filter = std::move(filter);
    if (m_filtered)
        ApplyFilter();
}

void TLWDataSet::SetFiltered(bool filtered) {
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    ApplyFilter();
}
