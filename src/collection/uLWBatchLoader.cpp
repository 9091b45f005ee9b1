#include "uLWBatchLoader.h"

#include "uSQLiteConnection.h"

#include <algorithm>
#include <stdexcept>

void OpenRangeReader(TSQLiteConnection& db, const QString& fileName, int busyTimeoutMs) {
    db.Open(fileName, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    db.SetBusyTimeout(busyTimeoutMs);
    // One pass over each range: pages are not read twice, a large cache would only hold memory.
    db.Execute(QStringLiteral("PRAGMA cache_size = -512"));
}

std::vector<TLWBatchLoader::TRange> TLWBatchLoader::Ranges(qint64 firstKey, qint64 lastKey,
                                                           qint64 rangeKeys) {
    std::vector<TRange> ranges;
    if (lastKey < firstKey)
        return ranges;
    // Unsigned, the distance of any two keys is exact and the last step never overflows.
    const quint64 step = quint64(std::max<qint64>(1, rangeKeys));
    const quint64 width = quint64(lastKey) - quint64(firstKey);
    for (quint64 offset = 0;; offset += step) {
        const qint64 from = qint64(quint64(firstKey) + offset);
        if (width - offset < step) {
            ranges.push_back({from, lastKey});
            break;
        }
        ranges.push_back({from, qint64(quint64(from) + step - 1)});
    }
    return ranges;
}

TLWBatchLoader::TLWBatchLoader(const QString& fileName, int busyTimeout, std::vector<TRange> ranges,
                               int threads, size_t rowWidth, int allowance, TRead read, TWake wake)
    : m_fileName(fileName), m_busyTimeout(busyTimeout), m_ranges(std::move(ranges)), m_rowWidth(rowWidth),
      m_read(std::move(read)), m_wake(std::move(wake)), m_allowance(allowance < 0 ? -1 : allowance) {
    const int count = std::clamp(threads, 1, std::max(1, int(m_ranges.size())));
    m_threads.reserve(size_t(count));
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < count; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
            ++m_running;
        } catch (const std::system_error&) {
            break;
        }
    }
    // Without a thread at all nothing would ever be read: the owner reads every range itself.
    if (m_threads.empty()) {
        for (const TRange& range : m_ranges) {
            TBatch batch;
            batch.From = range.From;
            batch.To = range.To;
            batch.Store = TLWRowStore(m_rowWidth);
            batch.Error = std::make_exception_ptr(std::runtime_error("no thread"));
            m_done.push_back(std::move(batch));
        }
        m_next = m_ranges.size();
    }
}

TLWBatchLoader::~TLWBatchLoader() {
    Stop();
}

void TLWBatchLoader::SetAllowance(int ranges) {
    {
        std::lock_guard lock(m_mutex);
        m_allowance = ranges < 0 ? -1 : ranges;
    }
    m_gate.notify_all();
}

void TLWBatchLoader::Stop() noexcept {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_gate.notify_all();
    for (std::thread& thread : m_threads)
        if (thread.joinable())
            thread.join();
    std::lock_guard lock(m_mutex);
    m_running = 0;
    m_ready.notify_all();
}

std::vector<TLWBatchLoader::TBatch> TLWBatchLoader::Take() {
    std::lock_guard lock(m_mutex);
    std::vector<TBatch> taken = std::move(m_done);
    m_done.clear();
    m_wakePending = false;
    m_taken += int(taken.size());
    return taken;
}

void TLWBatchLoader::WaitForBatch() {
    std::unique_lock lock(m_mutex);
    m_ready.wait(lock, [this] { return !m_done.empty() || m_running == 0; });
}

int TLWBatchLoader::TakenCount() const {
    std::lock_guard lock(m_mutex);
    return m_taken;
}

bool TLWBatchLoader::Done() const {
    std::lock_guard lock(m_mutex);
    return size_t(m_taken) == m_ranges.size();
}

void TLWBatchLoader::Work() noexcept {
    // Used by this thread alone; opened with the first range so that a loader stopped at once
    // opens nothing.
    TSQLiteConnection db;
    for (;;) {
        size_t index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_gate.wait(lock, [this] { return m_stop || m_next >= m_ranges.size() || m_allowance != 0; });
            if (m_stop || m_next >= m_ranges.size())
                break;
            if (m_allowance > 0)
                --m_allowance;
            index = m_next++;
        }
        TBatch batch;
        batch.From = m_ranges[index].From;
        batch.To = m_ranges[index].To;
        // A range holds no more rows than keys.
        batch.Store = TLWRowStore(
            m_rowWidth,
            size_t(std::min<quint64>(quint64(batch.To) - quint64(batch.From) + 1, quint64(1) << 20)));
        try {
            // A worker waiting for a writer keeps nobody waiting: it waits at least a while
            // before its range is read on the owner's connection instead.
            if (!db.IsOpen())
                OpenRangeReader(db, m_fileName, std::max(m_busyTimeout, MinBusyTimeoutMs));
            m_read(db, batch);
        } catch (...) {
            batch.Store.Clear();
            batch.Rows.clear();
            batch.Error = std::current_exception();
        }
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                break;
            m_done.push_back(std::move(batch));
            wake = !m_wakePending;
            m_wakePending = true;
        }
        m_ready.notify_all();
        if (wake && m_wake)
            m_wake();
    }
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_ready.notify_all();
}
