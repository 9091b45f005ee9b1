#include "uCollectionFile.h"

#include "uDatabaseError.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <sys/stat.h>

namespace {

[[noreturn]] void RaiseCannotOpen(const QString& fullPath, const QString& reason, int code) {
    throw EDatabaseError(CannotOpenCollectionText(fullPath, reason), code, code);
}

// A file shorter than its header's page count was cut off (an interrupted copy or download).
// SQLite would read the missing pages as zeros and fail only when a query reaches them.
bool IsTruncated(const QString& fullPath) {
    // A hot journal may hold the pages that make up the difference; SQLite restores them.
    if (QFileInfo::exists(fullPath + QStringLiteral("-journal")))
        return false;
    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        return false; // SQLite reports what keeps the file from being read
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false; // SQLite tells "not a database"
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    quint32 pageSize = qFromBigEndian<quint16>(h + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = qFromBigEndian<quint32>(h + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(h + 28);
    const quint32 validFor = qFromBigEndian<quint32>(h + 92);
    // The page count is only kept by writers that also set the version-valid-for number.
    if (pageCount == 0 || changeCounter != validFor)
        return false;
    return qint64(pageCount) * pageSize > file.size();
}

} // namespace

void SetCollectionConnectionParameters(TSQLiteConnection& db) {
    db.SetBusyTimeout(CollectionBusyTimeoutMs);
    db.Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.Execute(QStringLiteral("PRAGMA locking_mode = NORMAL"));
    db.Execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
    db.Execute(QStringLiteral("PRAGMA secure_delete = FAST"));
}

QString FullPathOf(const QString& fileName) {
    return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

bool IsSameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        if (fa.canonicalFilePath() == fb.canonicalFilePath())
            return true;
        struct stat sa {
        }, sb{};
        return ::stat(QFile::encodeName(fa.absoluteFilePath()).constData(), &sa) == 0 &&
               ::stat(QFile::encodeName(fb.absoluteFilePath()).constData(), &sb) == 0 &&
               sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    // A name that leads nowhere is not the name of a file that exists.
    if (fa.exists() != fb.exists())
        return false;
    return FullPathOf(a) == FullPathOf(b);
}

QString CannotOpenCollectionText(const QString& fullPath, const QString& reason) {
    return QStringLiteral("Cannot open the collection file \"%1\": %2")
        .arg(QDir::toNativeSeparators(fullPath), reason);
}

void CheckCollectionFile(const QString& fullPath, const std::vector<TCollectionProbe>& probes) {
    // Told apart before SQLite sees them: it would give no reason or a misleading one, and a
    // special file might block the open.
    const QFileInfo info(fullPath);
    if (info.isDir())
        RaiseCannotOpen(fullPath, QStringLiteral("it is a folder"), SQLITE_CANTOPEN);
    if (!info.isFile())
        RaiseCannotOpen(fullPath, QStringLiteral("it is not a file"), SQLITE_CANTOPEN);
    if (info.size() == 0 && !QFileInfo::exists(fullPath + QStringLiteral("-journal")) &&
        !QFileInfo::exists(fullPath + QStringLiteral("-wal")))
        RaiseCannotOpen(fullPath, QStringLiteral("it is empty, not a collection file"), SQLITE_NOTADB);
    if (IsTruncated(fullPath))
        RaiseCannotOpen(fullPath, QStringLiteral("the database file is truncated"), SQLITE_CORRUPT);
    QString missingColumn;
    try {
        TSQLiteConnection probe;
        probe.Open(fullPath, SQLITE_OPEN_READWRITE);
        probe.SetBusyTimeout(CollectionBusyTimeoutMs);
        for (const TCollectionProbe& p : probes) {
            // Preparing reads the schema: a file that is no database, or lacks the table, fails here.
            const TSQLiteStatement statement(probe, p.Sql);
            QSet<QString> columns;
            for (int c = 0; c < statement.ColumnCount(); ++c) {
                QString name, hint;
                SplitColumnAlias(statement.ColumnName(c), name, hint);
                columns.insert(name.toUpper());
            }
            for (const QString& column : p.Columns)
                if (missingColumn.isEmpty() && !columns.contains(column.toUpper()))
                    missingColumn = column;
            if (!missingColumn.isEmpty())
                break;
        }
    } catch (const EDatabaseError& e) {
        RaiseCannotOpen(fullPath, e.Reason(), e.ResultCode());
    }
    if (!missingColumn.isEmpty())
        RaiseCannotOpen(fullPath, QStringLiteral("no such column: %1").arg(missingColumn), SQLITE_ERROR);
}
