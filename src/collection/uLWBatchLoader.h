#pragma once

#include "uLWRowStore.h"

#include <QString>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TSQLiteConnection;

// Opens db on the file for a worker that reads ranges of rows once each: read-only, without a
// mutex (the worker's thread alone uses it), with a small page cache.
void OpenRangeReader(TSQLiteConnection& db, const QString& fileName, int busyTimeoutMs);

// Reads ranges of keys on worker threads, each on a read-only connection of its own, one range
// per statement: every range is a short read transaction of its own, so a writer on another
// connection waits for one range at most. The ranges are handed out lowest first.
//
// Workers never touch the caller's objects: each range is read into a row store of its own and
// put in a queue; the owner takes the queue on its own thread, woken by the wake function (called
// on a worker thread when the queue stops being empty). Stopping (also by the destructor) ends and
// joins every worker; nothing is called afterwards.
class TLWBatchLoader {
public:
    struct TBatch {
        qint64 From = 0;
        qint64 To = 0; // the last key, included
        TLWRowStore Store;
        std::vector<QVariant*> Rows;
        // Why the range could not be read (the owner then reads it another way).
        std::exception_ptr Error;
    };
    struct TRange {
        qint64 From;
        qint64 To;
    };
    // Reads batch.From .. batch.To into batch.Store and batch.Rows (on a worker thread).
    using TRead = std::function<void(TSQLiteConnection& db, TBatch& batch)>;
    using TWake = std::function<void()>;

    // How long a worker waits at least for another connection's lock.
    static constexpr int MinBusyTimeoutMs = 5000;

    // Cuts firstKey .. lastKey into ranges of rangeKeys keys.
    static std::vector<TRange> Ranges(qint64 firstKey, qint64 lastKey, qint64 rangeKeys);

    // allowance: as SetAllowance, from the start.
    TLWBatchLoader(const QString& fileName, int busyTimeout, std::vector<TRange> ranges, int threads,
                   size_t rowWidth, int allowance, TRead read, TWake wake);
    ~TLWBatchLoader();
    TLWBatchLoader(const TLWBatchLoader&) = delete;
    TLWBatchLoader& operator=(const TLWBatchLoader&) = delete;

    // Lets the workers read only this many more ranges (< 0: no limit) until it is changed.
    void SetAllowance(int ranges);
    // Ends and joins every worker; ranges not read are dropped.
    void Stop() noexcept;
    // The ranges read since the last call, in no particular order.
    std::vector<TBatch> Take();
    // Blocks until a range is ready to take or none will come any more.
    void WaitForBatch();
    int RangeCount() const noexcept { return int(m_ranges.size()); }
    int TakenCount() const;
    // Every range read and taken.
    bool Done() const;
    int ThreadCount() const noexcept { return int(m_threads.size()); }

private:
    void Work() noexcept;

    QString m_fileName;
    int m_busyTimeout;
    std::vector<TRange> m_ranges;
    size_t m_rowWidth;
    TRead m_read;
    TWake m_wake;

    mutable std::mutex m_mutex;
    std::condition_variable m_gate;  // workers wait here for an allowance
    std::condition_variable m_ready; // the owner waits here for a range
    size_t m_next = 0;
    int m_allowance = -1;
    bool m_stop = false;
    bool m_wakePending = false;
    int m_running = 0;
    int m_taken = 0;
    std::vector<TBatch> m_done;
    std::vector<std::thread> m_threads;
};
