#pragma once

#include "uStatsQueries.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class TSQLiteConnection;
class TSQLiteStatement;

// The rows a statement of the panel gave, each with its first two columns (one for a summary).
using TStatsRows = QList<QVariantList>;

// Reads every row a statement of the panel gives.
TStatsRows StatsPanelRows(TSQLiteStatement& query);

// Runs the panel's statements over the statistics shadow of a connection (uStatsShadow.h) on other
// threads, while the caller's thread goes on with its own work on the connection. Each thread reads
// a private read-only copy of the connection's temp schema, taken when the run starts: the shadow
// is held in memory, so a copy reads exactly what the connection reads, and each statement gives
// the rows it gives on the connection.
//
// Made and ended on one thread, the one that uses the connection.
class TStatsPanelRun {
public:
    // Starts statements on up to threads threads, over a copy of db's temp schema as it is now. Nothing
    // starts with fewer than two threads or when the copy cannot be made.
    TStatsPanelRun(TSQLiteConnection& db, QList<TStatsPanelStatement> statements, int threads);
    // Stops the statements still running and waits for their threads.
    ~TStatsPanelRun();
    TStatsPanelRun(const TStatsPanelRun&) = delete;
    TStatsPanelRun& operator=(const TStatsPanelRun&) = delete;

    bool Started() const { return !m_running.empty(); }

    // Waits for every statement and gives their rows in the order of the statements. While it
    // waits, poll is called about every 20 ms: false stops every statement and raises SQLite's
    // "interrupted" error. Nothing when the run did not start or a statement failed: the caller
    // runs the statements on the connection, one by one, and so reports the error as it would have
    // without threads. Called once.
    std::optional<std::vector<TStatsRows>> Results(const std::function<bool()>& poll);

    // For tests: told of the text of each statement run on a copy, after it ran, one call at a time.
    static std::function<void(const QString& sql)> TestHookStatement;

private:
    void Work();
    int Take();

    // Read by every thread: never changed, so never detached.
    const QList<TStatsPanelStatement> m_statements;
    std::vector<TStatsRows> m_results;
    std::unique_ptr<unsigned char, void (*)(void*)> m_image;
    qint64 m_imageSize = 0;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_stop{false};
    std::vector<std::future<void>> m_running;
};
