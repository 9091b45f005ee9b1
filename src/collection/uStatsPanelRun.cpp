#include "uStatsPanelRun.h"

#include "uDatabaseError.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <sqlite3.h>

std::function<void(const QString& sql)> StatsPanelCopyStatementHook;

namespace {

// Virtual machine steps between two looks at the stop flag.
constexpr int StepsPerLook = 1000;
// How long this thread waits for the others between two calls of poll.
constexpr std::chrono::milliseconds PollEvery{20};

int StopRequested(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

EDatabaseError Interrupted() {
    return EDatabaseError(QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)), SQLITE_INTERRUPT,
                          SQLITE_INTERRUPT);
}

} // namespace

TStatsRows StatsPanelRows(TSQLiteStatement& query, const TStatsPanelStatement& statement) {
    if (statement.BindsMetal)
        query.BindValue(1, statement.Metal);
    const int columns = std::min(2, query.ColumnCount());
    TStatsRows rows;
    while (query.Step()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row << query.ColumnValue(column);
        rows << row;
    }
    return rows;
}

std::optional<std::vector<TStatsRows>>
RunStatsPanelInParallel(TSQLiteConnection& db, const QList<TStatsPanelStatement>& statements, int threads,
                        const std::function<bool()>& poll,
                        const std::function<void(const QString&)>& noteStatement) {
    const int count = int(statements.size());
    std::vector<TStatsRows> results(static_cast<size_t>(count));
    const int others = std::min(threads, count) - 1;
    if (others < 1 || !db.IsOpen())
        return std::nullopt;
    sqlite3_int64 size = 0;
    const std::unique_ptr<unsigned char, decltype(&sqlite3_free)> image(
        sqlite3_serialize(db.Handle(), "temp", &size, 0), &sqlite3_free);
    if (!image || size <= 0)
        return std::nullopt;

    // Each thread takes the next statement nobody has taken.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> stop{false};
    const auto take = [&]() { return failed.load() || stop.load() ? count : next.fetch_add(1); };
    std::mutex hookLock;
    const auto worker = [&]() {
        try {
            TSQLiteConnection copy;
            copy.OpenImage(image.get(), size);
            // Sorting and grouping stay in memory, as they do on db while the shadow lives.
            copy.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
            sqlite3_progress_handler(copy.Handle(), StepsPerLook, &StopRequested, &stop);
            for (int i = take(); i < count; i = take()) {
                TSQLiteStatement query(copy, statements[i].SQL);
                results[size_t(i)] = StatsPanelRows(query, statements[i]);
                if (StatsPanelCopyStatementHook) {
                    const std::lock_guard<std::mutex> lock(hookLock);
                    StatsPanelCopyStatementHook(statements[i].SQL);
                }
            }
        } catch (...) {
            failed = true;
        }
    };

    std::vector<std::future<void>> running;
    // Whatever ends this call, the other threads stop before the results and the image go.
    struct TStopAll {
        std::atomic<bool>& Stop;
        std::vector<std::future<void>>& Running;
        ~TStopAll() {
            Stop = true;
            for (std::future<void>& thread : Running)
                thread.wait();
        }
    } stopAll{stop, running};
    running.reserve(size_t(others));
    for (int i = 0; i < others; ++i)
        running.push_back(std::async(std::launch::async, worker));

    for (int i = take(); i < count; i = take()) {
        const TStatsPanelStatement& statement = statements[i];
        if (noteStatement)
            noteStatement(statement.SQL);
        try {
            TSQLiteStatement query(db, statement.SQL);
            results[size_t(i)] = StatsPanelRows(query, statement);
        } catch (const EDatabaseError& e) {
            if (e.ResultCode() == SQLITE_INTERRUPT)
                throw;
            failed = true;
        }
    }
    for (std::future<void>& thread : running)
        while (thread.wait_for(PollEvery) != std::future_status::ready)
            if (!stop && poll && !poll())
                stop = true;
    if (stop)
        throw Interrupted();
    if (failed)
        return std::nullopt;
    return results;
}
