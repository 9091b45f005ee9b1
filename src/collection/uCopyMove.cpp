#include "uCopyMove.h"

#include "uCollectionFile.h"
#include "uDatabaseError.h"
#include "uFormat.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uSQLiteTransaction.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QModelIndex>
#include <QSet>
#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

// Keeps each statement's text far below SQLite's limit on its length, whatever the selection.
constexpr size_t KeysPerStatement = 10000;

struct TCancelled {};

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString Text(const char* id) {
    return LangText(QLatin1String(id));
}

QString Format(const char* id, const QVariantList& args) {
    return FormatText(Text(id), args);
}

// A column name read from a file goes into a statement only as a quoted identifier.
QString Quoted(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void AddProbes(const TSMCVTable& table, std::vector<TCollectionProbe>& probes) {
    probes.push_back(
        {QStringLiteral("SELECT * FROM %1").arg(table.TableName), {table.KeyField, table.LinkField}});
    for (const auto& child : table.Children)
        AddProbes(*child, probes);
}

QStringList ColumnsOf(const TSQLiteConnection& db, const QString& tableName) {
    const TSQLiteStatement statement(db, QStringLiteral("SELECT * FROM %1").arg(tableName));
    QStringList columns;
    for (int c = 0; c < statement.ColumnCount(); ++c)
        columns << statement.ColumnName(c);
    return columns;
}

std::vector<std::vector<qint64>> Chunks(const std::vector<qint64>& keys) {
    std::vector<std::vector<qint64>> chunks;
    for (size_t i = 0; i < keys.size(); i += KeysPerStatement)
        chunks.emplace_back(keys.begin() + qsizetype(i),
                            keys.begin() + qsizetype(std::min(keys.size(), i + KeysPerStatement)));
    return chunks;
}

// Binds the value of column of statement from's current row to parameter of to, as stored: texts
// and blobs are not copied, so from must stay on the row while to runs.
void BindStored(TSQLiteStatement& to, int parameter, const TSQLiteStatement& from, int column) {
    sqlite3_stmt* const target = to.Handle();
    sqlite3_stmt* const source = from.Handle();
    switch (sqlite3_column_type(source, column)) {
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(source, column);
        const int size = sqlite3_column_bytes(source, column);
        // An empty blob comes as a null pointer, which would bind NULL.
        if (size == 0)
            sqlite3_bind_zeroblob(target, parameter, 0);
        else
            sqlite3_bind_blob(target, parameter, bytes, size, SQLITE_STATIC);
        break;
    }
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(source, column);
        sqlite3_bind_text(target, parameter, reinterpret_cast<const char*>(text),
                          sqlite3_column_bytes(source, column), SQLITE_STATIC);
        break;
    }
    default:
        sqlite3_bind_value(target, parameter, sqlite3_column_value(source, column));
    }
}

// The keys a table's copy read, in the order read, and the key each copy received.
struct TKeyMap {
    std::vector<qint64> OldKeys;
    std::unordered_map<qint64, qint64> NewKeyOf;
};

class TCopier {
public:
    TCopier(const TSMCMSide& source, const TSMCMSide& target, qint64 total, const TSMCMCallbacks& callbacks)
        : m_source(source), m_target(target), m_total(total), m_callbacks(callbacks) {}

    // Refuses, before anything is written, a source table column that the target lacks.
    void CheckColumns(const TSMCVTable& table) const {
        const QStringList sourceColumns =
            OnSource([&] { return ColumnsOf(m_source.Connection(), table.TableName); });
        const QStringList targetColumns =
            OnTarget([&] { return ColumnsOf(m_target.Connection(), table.TableName); });
        QSet<QString> present;
        for (const QString& column : targetColumns)
            present.insert(column.toUpper());
        for (const QString& column : sourceColumns)
            if (column.compare(table.KeyField, Qt::CaseInsensitive) != 0 &&
                !present.contains(column.toUpper()))
                throw ECopyMoveError(TargetText(Format("cSSMCMNoColumnFmt", {table.TableName, column})));
        for (const auto& child : table.Children)
            CheckColumns(*child);
    }

    TKeyMap CopyRows(const std::vector<qint64>& keys, const TSMCVTable& desc, const TKeyMap* parentMap) {
        TKeyMap map;
        for (const std::vector<qint64>& chunk : Chunks(keys))
            CopyChunk(chunk, desc, parentMap, map);
        for (const auto& child : desc.Children)
            CopyRows(map.OldKeys, *child, &map);
        CheckCopiesKept(desc, map);
        return map;
    }

    template <class F> std::invoke_result_t<F> OnSource(F f) const {
        try {
            return f();
        } catch (const EDatabaseError& e) {
            throw ECopyMoveError(Format("cSSMCMCannotReadFmt", {Native(m_source.FileName()), e.Reason()}));
        }
    }
    template <class F> std::invoke_result_t<F> OnTarget(F f) const {
        try {
            return f();
        } catch (const EDatabaseError& e) {
            throw ECopyMoveError(TargetText(e.Reason()));
        }
    }
    QString TargetText(const QString& reason) const {
        return Format("cSSMCMCannotCopyFmt", {Native(m_target.FileName()), reason});
    }

private:
    EDatabaseError NotStored(const TSMCVTable& desc) const {
        return EDatabaseError(Format("cSSMCMNotStoredFmt", {desc.TableName}), SQLITE_ERROR, SQLITE_ERROR);
    }

    // Each copy was read back right after its insert; a trigger of a later insert (of this table or
    // of its children) may still have deleted it. Before a move deletes anything, every copy of the
    // table must still be in the target.
    void CheckCopiesKept(const TSMCVTable& desc, const TKeyMap& map) const {
        std::vector<qint64> newKeys;
        newKeys.reserve(map.NewKeyOf.size());
        for (const auto& [oldKey, newKey] : map.NewKeyOf)
            newKeys.push_back(newKey);
        for (const std::vector<qint64>& chunk : Chunks(newKeys))
            OnTarget([&] {
                TSQLiteStatement kept(m_target.Connection(),
                                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)")
                                          .arg(desc.TableName, Quoted(desc.KeyField), JoinKeys(chunk)));
                if (!kept.Step() || kept.ColumnInt64(0) != qint64(chunk.size()))
                    throw NotStored(desc);
            });
    }

    void CopyChunk(const std::vector<qint64>& keys, const TSMCVTable& desc, const TKeyMap* parentMap,
                   TKeyMap& map) {
        TSQLiteStatement select = OnSource([&] {
            return TSQLiteStatement(m_source.Connection(),
                                    QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)")
                                        .arg(desc.TableName, desc.LinkField, JoinKeys(keys)));
        });
        // Every column but the key goes by its name; the database gives the copy its key.
        QStringList names;
        std::vector<int> sourceColumns;
        int keyColumn = -1, linkParameter = 0;
        for (int c = 0; c < select.ColumnCount(); ++c) {
            const QString name = select.ColumnName(c);
            if (name.compare(desc.KeyField, Qt::CaseInsensitive) == 0) {
                keyColumn = c;
                continue;
            }
            names << Quoted(name);
            sourceColumns.push_back(c);
            if (name.compare(desc.LinkField, Qt::CaseInsensitive) == 0)
                linkParameter = int(sourceColumns.size());
        }
        QStringList parameters;
        for (size_t i = 0; i < sourceColumns.size(); ++i)
            parameters << QStringLiteral("?");
        // OR ABORT: a conflict rule that the target declares (a column UNIQUE ON CONFLICT REPLACE)
        // never deletes one of its rows to make room for a copy; the conflict fails the copy.
        const QString insertSql =
            names.isEmpty() ? QStringLiteral("INSERT OR ABORT INTO %1 DEFAULT VALUES RETURNING %2")
                                  .arg(desc.TableName, Quoted(desc.KeyField))
                            : QStringLiteral("INSERT OR ABORT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                  .arg(desc.TableName, names.join(QStringLiteral(", ")),
                                       parameters.join(QStringLiteral(", ")), Quoted(desc.KeyField));
        TSQLiteStatement insert =
            OnTarget([&] { return TSQLiteStatement(m_target.Connection(), insertSql); });
        // Reads a copy back as the target stored it: a row of its key whose every written column
        // holds, byte for byte, the value the insert was given. A trigger may have deleted or
        // changed the row once it was inserted.
        const int keyParameter = int(sourceColumns.size()) + 1;
        QStringList checks{QStringLiteral("%1 = ?%2").arg(Quoted(desc.KeyField)).arg(keyParameter)};
        for (qsizetype i = 0; i < names.size(); ++i)
            checks << QStringLiteral("%1 IS ?%2 COLLATE BINARY").arg(names[i]).arg(i + 1);
        const QString readBackSql = QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                                        .arg(desc.TableName, checks.join(QStringLiteral(" AND ")));
        TSQLiteStatement readBack =
            OnTarget([&] { return TSQLiteStatement(m_target.Connection(), readBackSql); });
        const int linkColumn = linkParameter > 0 ? sourceColumns[size_t(linkParameter - 1)] : -1;

        while (OnSource([&] { return select.Step(); })) {
            for (size_t i = 0; i < sourceColumns.size(); ++i)
                // The value as stored: NULL stays NULL, blobs byte for byte, numbers and texts in their
                // class.
                sqlite3_bind_value(insert.Handle(), int(i + 1),
                                   sqlite3_column_value(select.Handle(), sourceColumns[i]));
            // The read-back is given the source's texts and pictures where the source row holds
            // them: no copy of a picture is made for it.
            for (size_t i = 0; i < sourceColumns.size(); ++i)
                BindStored(readBack, int(i + 1), select, sourceColumns[i]);
            if (parentMap && linkColumn >= 0 && !select.IsNull(linkColumn)) {
                const auto parent = parentMap->NewKeyOf.find(select.ColumnInt64(linkColumn));
                if (parent != parentMap->NewKeyOf.end()) {
                    insert.BindInt64(linkParameter, parent->second);
                    readBack.BindInt64(linkParameter, parent->second);
                }
            }
            const qint64 newKey = OnTarget([&] {
                // A view, or a trigger in the way, can take an insert without storing the row and
                // without failing; a key column that is no row id can come back empty. Either would
                // lose the item once a move deletes it, so the copy stops and is rolled back.
                const auto notStored = [&] { return NotStored(desc); };
                if (!insert.Step() || insert.ColumnType(0) != SQLITE_INTEGER)
                    throw notStored();
                const qint64 key = insert.ColumnInt64(0);
                // Run to its end: only then does the count of changed rows hold this insert.
                if (insert.Step() || sqlite3_changes(m_target.Connection().Handle()) != 1)
                    throw notStored();
                insert.Reset();
                // The row as the target keeps it, after its triggers: in the same transaction,
                // before a move deletes anything.
                readBack.BindInt64(keyParameter, key);
                const bool same = readBack.Step();
                readBack.Reset();
                if (!same)
                    throw notStored();
                return key;
            });
            const qint64 oldKey = select.ColumnInt64(keyColumn);
            map.OldKeys.push_back(oldKey);
            map.NewKeyOf.emplace(oldKey, newKey);
            if (!parentMap)
                ++m_done;
            if (m_callbacks.Progress && !m_callbacks.Progress(m_done, m_total))
                throw TCancelled();
        }
    }

    const TSMCMSide& m_source;
    const TSMCMSide& m_target;
    qint64 m_total;
    qint64 m_done = 0;
    const TSMCMCallbacks& m_callbacks;
};

qint64 DeleteRows(TSQLiteConnection& db, const TSMCVTable& table, const std::vector<qint64>& keys) {
    qint64 deleted = 0;
    for (const std::vector<qint64>& chunk : Chunks(keys)) {
        db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                       .arg(table.TableName, table.KeyField, JoinKeys(chunk)));
        deleted += db.Changes();
    }
    return deleted;
}

bool IsReadOnly(const TSMCMSide& side) {
    return sqlite3_db_readonly(side.Connection().Handle(), "main") == 1;
}

// Asked of the file system that the side's connection uses, as SQLite asks it.
bool CanWrite(const TSMCMSide& side, const QString& path) {
    sqlite3_vfs* vfs = nullptr;
    if (sqlite3_file_control(side.Connection().Handle(), "main", SQLITE_FCNTL_VFS_POINTER, &vfs) !=
            SQLITE_OK ||
        !vfs)
        return true;
    int writable = 0;
    return vfs->xAccess(vfs, TSQLiteConnection::PathForSQLite(path).constData(), SQLITE_ACCESS_READWRITE,
                        &writable) != SQLITE_OK ||
           writable != 0;
}

// The items' tables and the mints their MintID refers to. Writing into a view in place of one
// neither fails nor stores anything, so a side whose tables are not all real ones is refused.
void AddTableNames(const TSMCVTable& table, QStringList& names) {
    names << table.TableName;
    for (const auto& child : table.Children)
        AddTableNames(*child, names);
}

void CheckTables(const TSQLiteConnection& db, const TSMCVTable& table) {
    QStringList names;
    AddTableNames(table, names);
    names << QStringLiteral("tblMints");
    for (const QString& name : names) {
        TSQLiteStatement type(db, QStringLiteral("SELECT type FROM main.sqlite_schema WHERE name = ?1 "
                                                 "COLLATE NOCASE AND type IN ('table', 'view')"));
        type.BindText(1, name);
        if (!type.Step() || type.ColumnText(0) != QLatin1String("table"))
            throw EDatabaseError(Format("cSSMCMNotATableFmt", {name}), SQLITE_ERROR, SQLITE_ERROR);
    }
}

} // namespace

QString SMCMListSQL(const TSMCVTable& table, const std::vector<TSMCVField>& fields) {
    QStringList columns{table.KeyField};
    std::vector<const TSMCVField*> sorted;
    for (const TSMCVField& field : fields) {
        if (field.FieldName.compare(table.KeyField, Qt::CaseInsensitive) != 0)
            columns << field.FieldName;
        if (field.SortIndex >= 0)
            sorted.push_back(&field);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TSMCVField* a, const TSMCVField* b) { return a->SortIndex < b->SortIndex; });
    QStringList order;
    for (const TSMCVField* field : sorted)
        order << field->FieldName;
    order << table.KeyField;
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(columns.join(QStringLiteral(", ")), table.TableName, order.join(QStringLiteral(", ")));
}

QString JoinKeys(const std::vector<qint64>& keys) {
    QStringList texts;
    texts.reserve(qsizetype(keys.size()));
    for (const qint64 key : keys)
        texts << QString::number(key);
    return texts.join(QStringLiteral(", "));
}

std::vector<qint64> GetSelectedKeys(const QModelIndexList& selectedRows, int role) {
    std::vector<qint64> keys;
    std::unordered_set<qint64> seen;
    for (const QModelIndex& index : selectedRows) {
        const qint64 key = index.data(role).toLongLong();
        if (seen.insert(key).second)
            keys.push_back(key);
    }
    return keys;
}

void TSMCMSide::SetConnectionParameters(TSQLiteConnection& db) {
    SetCollectionConnectionParameters(db);
    db.Execute(QStringLiteral("PRAGMA synchronous = EXTRA"));
}

void TSMCMSide::Connect(const QString& fileName, const TSMCVTable& table, const TSMCMSide* other) {
    Disconnect();
    const QString fullPath = FullPathOf(fileName);
    if (!QFileInfo::exists(fullPath))
        throw EDatabaseError(CannotOpenCollectionText(fullPath, Text("cSSMCMDoesNotExist")), SQLITE_CANTOPEN,
                             SQLITE_CANTOPEN);
    if (other && other->Connected() && IsSameFile(other->FileName(), fullPath)) {
        m_db = other->m_db;
        m_fileName = fullPath;
        return;
    }
    std::vector<TCollectionProbe> probes;
    AddProbes(table, probes);
    CheckCollectionFile(fullPath, probes);
    auto db = std::make_shared<TSQLiteConnection>();
    try {
        // The file was found: it is never created here, should it vanish meanwhile.
        db->Open(fullPath, SQLITE_OPEN_READWRITE);
        SetConnectionParameters(*db);
        CheckTables(*db, table);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(CannotOpenCollectionText(fullPath, e.Reason()), e.ResultCode(),
                             e.ExtendedCode());
    }

    m_db = std::move(db);
    m_fileName = fullPath;
}

void TSMCMSide::Disconnect() noexcept {
    m_db.reset();
    m_fileName.clear();
}

TSMCMResult CopyItems(const TSMCMSide& source, const TSMCMSide& target, const std::vector<qint64>& keys,
                      const TSMCVTable& table, bool move, const TSMCMCallbacks& callbacks) {
    TSMCMResult result;
    if (!source.Connected() || !target.Connected())
        throw ECopyMoveError(Text("cSSMCMNotConnected"));
    if (keys.empty())
        return result;
    // A key given twice is copied once.
    std::vector<qint64> unique;
    std::unordered_set<qint64> seen;
    for (const qint64 key : keys)
        if (seen.insert(key).second)
            unique.push_back(key);
    TCopier copier(source, target, qint64(unique.size()), callbacks);
    if (IsReadOnly(target))
        throw ECopyMoveError(copier.TargetText(Text("cSSMCMReadOnly")));
    const auto sourceText = [&](const QString& reason) {
        return Format("cSSMCMCannotMoveFmt", {Native(source.FileName()), reason});
    };
    if (move && (IsReadOnly(source) || !CanWrite(source, source.FileName())))
        throw ECopyMoveError(sourceText(Text("cSSMCMReadOnly")));
    // The delete needs its journal beside the file: found out only after the copy was committed,
    // a folder that cannot be written would leave the items in both files.
    if (move && !CanWrite(source, QFileInfo(source.FileName()).absolutePath()))
        throw ECopyMoveError(sourceText(Text("cSSMCMFolderReadOnly")));
    copier.CheckColumns(table);

    const bool shared = source.SharesConnectionWith(target);
    // A move holds the source's write lock from the start: a source that another program keeps
    // locked fails the move before anything is copied.
    std::unique_ptr<TSQLiteTransaction> sourceTransaction;
    if (move && !shared) {
        try {
            sourceTransaction = std::make_unique<TSQLiteTransaction>(source.Connection(), true);
        } catch (const EDatabaseError& e) {
            throw ECopyMoveError(sourceText(e.Reason()));
        }
    }
    TKeyMap copied;
    {
        std::unique_ptr<TSQLiteTransaction> targetTransaction =
            copier.OnTarget([&] { return std::make_unique<TSQLiteTransaction>(target.Connection(), true); });
        try {
            copied = copier.CopyRows(unique, table, nullptr);
        } catch (const TCancelled&) {
            result.Cancelled = true;
            return result; // both transactions roll back
        }
        // Within one file the copy and the delete are one transaction: each item is in one place.
        if (move && shared)
            copier.OnTarget([&] { result.Deleted = DeleteRows(target.Connection(), table, copied.OldKeys); });
        // synchronous = EXTRA: once this returns, the copy survives a crash or a power cut.
        copier.OnTarget([&] { targetTransaction->Commit(); });
    }
    result.Copied = qint64(copied.OldKeys.size());
    if (callbacks.Committed)
        callbacks.Committed(result.Copied);
    if (!move || shared)
        return result;

    // Exactly the rows the committed copy read, never the selection again.
    try {
        result.Deleted = DeleteRows(source.Connection(), table, copied.OldKeys);
        sourceTransaction->Commit();
    } catch (const EDatabaseError& e) {
        sourceTransaction->Rollback();
        throw ECopyMoveError(Format("cSSMCMInBothFilesFmt",
                                    {Native(target.FileName()), Native(source.FileName()), e.Reason()}));
    }
    return result;
}
