/*
 * Runs the statements of the statistics panel on several threads, each with its own connection
 * over one shared image of the temp schema. Workers draw statement numbers from an atomic counter
 * and store the rows under the same number, which keeps the results in order. m_stop and m_failed
 * end the work early, and Results turns them into an error or into no result.
 */
#include "uStatsPanelRun.h"

#include "uDatabaseError.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <sqlite3.h>

std::function<void(const QString& sql)> TStatsPanelRun::TestHookStatement;

namespace {

// Virtual machine steps between two looks at the stop flag.
constexpr int StepsPerLook = 1000;
// How long the caller waits for the threads between two calls of poll.
constexpr std::chrono::milliseconds PollEvery{20};

// A result other than 0 makes SQLite break off the running statement with SQLITE_INTERRUPT.
int StopRequested(void* stop) {
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

std::mutex& HookLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

TStatsRows StatsPanelRows(TSQLiteStatement& query) {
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

TStatsPanelRun::TStatsPanelRun(TSQLiteConnection& db, QList<TStatsPanelStatement> statements, int threads)
    : m_statements(std::move(statements)), m_results(size_t(m_statements.size())),
      m_image(nullptr, &sqlite3_free) {
    // More threads than statements would be idle; a single statement therefore starts nothing.
    const int count = std::min(threads, int(m_statements.size()));
    if (count < 2 || !db.IsOpen())
        return;
    sqlite3_int64 size = 0;
    // Flags of 0 ask for a copy in SQLite's own memory, hence sqlite3_free as the deleter.
    m_image.reset(sqlite3_serialize(db.Handle(), "temp", &size, 0));
    if (!m_image || size <= 0)
        return;
    m_imageSize = size;
    // With the room reserved, push_back cannot fail after a thread has started.
    m_running.reserve(size_t(count));
    try {
        for (int i = 0; i < count; ++i)
            m_running.push_back(std::async(std::launch::async, [this] { Work(); }));
    } catch (...) {
        // Without a thread the statements run on the connection.
        m_failed = true;
    }
}

TStatsPanelRun::~TStatsPanelRun() {
    // The threads use this object's members, so they must have ended before those are destroyed.
    m_stop = true;
    for (std::future<void>& thread : m_running)
        if (thread.valid())
            thread.wait();
}

int TStatsPanelRun::Take() {
    // The number of statements means that nothing is left. The counter may run past it, once per
    // thread, and those values end the loop too.
    return m_failed || m_stop ? int(m_statements.size()) : m_next.fetch_add(1);
}

void TStatsPanelRun::Work() {
    try {
        TSQLiteConnection copy;
        copy.OpenImage(m_image.get(), m_imageSize);
        // Sorting and grouping stay in memory, as they do on the connection while the shadow lives.
        copy.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        sqlite3_progress_handler(copy.Handle(), StepsPerLook, &StopRequested, &m_stop);
        const int count = int(m_statements.size());
        for (int i = Take(); i < count; i = Take()) {
            const TStatsPanelStatement& statement = m_statements[i];
            TSQLiteStatement query(copy, statement.SQL);
            // Each number is drawn once and the vector is not resized, so the slots need no lock.
            m_results[size_t(i)] = StatsPanelRows(query);
            if (TestHookStatement) {
                const std::lock_guard<std::mutex> lock(HookLock());
                TestHookStatement(statement.SQL);
            }
        }
    } catch (...) {
        // An interrupted statement lands here too, which is why Results looks at m_stop before
        // m_failed.
        m_failed = true;
    }
}

std::optional<std::vector<TStatsRows>> TStatsPanelRun::Results(const std::function<bool()>& poll) {
    if (m_running.empty())
        return std::nullopt;
    for (std::future<void>& thread : m_running)
        while (thread.wait_for(PollEvery) != std::future_status::ready)
            if (!m_stop && poll && !poll())
                m_stop = true;
    for (std::future<void>& thread : m_running)
        thread.get();
    m_running.clear();
    if (m_stop)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)), SQLITE_INTERRUPT,
                             SQLITE_INTERRUPT);
    if (m_failed)
        return std::nullopt;
    return std::move(m_results);
}
