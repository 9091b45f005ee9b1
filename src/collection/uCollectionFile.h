#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Checks on collection files made before the program's one connection is switched to them.

// How long a statement on a collection file waits for another program that holds the file for a
// moment.
constexpr int CollectionBusyTimeoutMs = 5000;

class TSQLiteConnection;

// The settings of every connection the program opens on a collection file for reading and writing:
// the busy timeout above, foreign keys, normal locking, a rollback journal, and deleted content
// dropped without overwriting it page by page (a delete of many pictures takes seconds, not a minute;
// compaction removes what is left).
void SetCollectionConnectionParameters(TSQLiteConnection& db);

// The absolute path of fileName with "." and ".." resolved; symbolic links stay as they are.
QString FullPathOf(const QString& fileName);

// Whether the two names lead to one file. Names that both exist: the same canonical path or the
// same file on disk (hard links, bind mounts). A name that exists and one that does not: never.
// Two names of missing files: the same full path. Letter case counts.
bool IsSameFile(const QString& a, const QString& b);

// A statement that a data set runs on the file, and the result columns its declared fields
// read.
struct TCollectionProbe {
    QString Sql;
    QStringList Columns;
};

// Opens fullPath on a connection of its own, without URI interpretation and without creating
// anything, and checks that it is a whole SQLite database on which every probe's statement
// prepares and gives its columns. Nothing is read beyond the schema, and nothing is written
// (a hot journal left by a crash is rolled back, as any reader would). Raises EDatabaseError
// with the file's name and the reason: a folder, not a file, empty, not a database, truncated,
// a table, view or column missing.
void CheckCollectionFile(const QString& fullPath, const std::vector<TCollectionProbe>& probes);

// "Cannot open the collection file "<file>": <reason>", the message of every failure to open one.
QString CannotOpenCollectionText(const QString& fullPath, const QString& reason);
