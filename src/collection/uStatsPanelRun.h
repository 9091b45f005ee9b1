#pragma once

#include "uStatsQueries.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class TSQLiteConnection;
class TSQLiteStatement;

// The rows a statement of the panel gave, each with its first two columns (one for a summary).
using TStatsRows = QList<QVariantList>;

// Binds what statement needs to query and reads every row it gives.
TStatsRows StatsPanelRows(TSQLiteStatement& query, const TStatsPanelStatement& statement);

// Runs the panel's statements over the statistics shadow of db (uStatsShadow.h) on several threads
// at once: this thread runs its share on db, each of the other threads on a private read-only copy
// of db's temp schema, taken once the shadow is built. The shadow is held in memory, so the copies
// read exactly what db reads, and each statement gives the rows it gives alone on db. The results
// are in the order of statements.
//
// threads counts this thread. noteStatement is told of each statement this thread runs on db,
// before it runs. While this thread waits for the others, poll is called about every 20 ms:
// false stops every statement and raises SQLite's "interrupted" error, as does an interruption of
// a statement on db. Any other failure of a statement, or of making the copies, returns nothing:
// the caller runs the statements again on db, one by one, and so reports the error as it would
// have without threads.
std::optional<std::vector<TStatsRows>>
RunStatsPanelInParallel(TSQLiteConnection& db, const QList<TStatsPanelStatement>& statements, int threads,
                        const std::function<bool()>& poll,
                        const std::function<void(const QString&)>& noteStatement);

// For tests: told of the text of each statement that another thread ran on its copy, after it ran,
// one call at a time.
extern std::function<void(const QString& sql)> StatsPanelCopyStatementHook;
