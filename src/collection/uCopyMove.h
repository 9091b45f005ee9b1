#pragma once

#include "uErrors.h"

#include <QModelIndexList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class TEditRepositoryItem;
class TSQLiteConnection;

// One table that copy and move carry between collection files, with the child tables whose rows
// follow their parent's rows.
class TSMCVTable {
public:
    TSMCVTable(QString tableName, QString keyField, QString linkField)
        : TableName(std::move(tableName)), KeyField(std::move(keyField)), LinkField(std::move(linkField)) {}

    QString TableName;
    // Filled by the database on insert, never copied; the lists and a move's delete go by it.
    QString KeyField;
    // Matched against the keys that select the rows: the key for the top table, the parent's key for a
    // child.
    QString LinkField;
    // Copied after this table, in order.
    std::vector<std::unique_ptr<TSMCVTable>> Children;

    TSMCVTable& AddChild(QString tableName, QString keyField, QString linkField) {
        Children.push_back(
            std::make_unique<TSMCVTable>(std::move(tableName), std::move(keyField), std::move(linkField)));
        return *Children.back();
    }
};

// One column of the two lists of the copy window.
struct TSMCVField {
    QString FieldName;
    QString Caption;
    // Display editor; not owned, may be null.
    TEditRepositoryItem* RepositoryItem = nullptr;
    // Place among the sort columns from 0, -1 for none.
    int SortIndex = -1;
    bool Visible = true;

    static TSMCVField Init(const QString& fieldName, const QString& caption,
                           TEditRepositoryItem* repositoryItem, int sortIndex, bool visible) {
        return TSMCVField{fieldName, caption, repositoryItem, sortIndex, visible};
    }
};

// What a side's list reads: the key and the fields' columns, sorted by the fields with a sort index
// (ascending, in the order of their indexes); never the pictures of the rows.
QString SMCMListSQL(const TSMCVTable& table, const std::vector<TSMCVField>& fields);

// The keys in decimal, separated by ", "; empty for none.
QString JoinKeys(const std::vector<qint64>& keys);

// The keys of the selected rows of a list (each row's value of `role` in its index), each once, in
// the order given.
std::vector<qint64> GetSelectedKeys(const QModelIndexList& selectedRows, int role);

// A copy or move that could not be done, or was done only in part; the message names the file and
// the reason, and says where the items are when they are not where the user asked.
class ECopyMoveError : public ELWException {
    using ELWException::ELWException;
};

// One side of the copy window: an existing collection file on a connection of the tool's own. Two
// sides on one file share one connection, so that a copy within a file never waits for itself.
class TSMCMSide {
public:
    TSMCMSide() = default;
    TSMCMSide(const TSMCMSide&) = delete;
    TSMCMSide& operator=(const TSMCMSide&) = delete;

    // Opens fileName for table (and its children), after CheckCollectionFile has found them there,
    // with the busy timeout of the collection module; shares other's connection when other is the
    // same file. Never creates a file. Raises EDatabaseError naming the file and the reason (missing,
    // no database, no such table or column); the side is then closed.
    void Connect(const QString& fileName, const TSMCVTable& table, const TSMCMSide* other = nullptr);
    // The connection closes once no side uses it any more.
    void Disconnect() noexcept;
    bool Connected() const noexcept { return m_db != nullptr; }
    // The full path connected.
    const QString& FileName() const noexcept { return m_fileName; }
    TSQLiteConnection& Connection() const { return *m_db; }
    bool SharesConnectionWith(const TSMCMSide& other) const noexcept {
        return m_db != nullptr && m_db == other.m_db;
    }

    // The settings of every connection of the tool: a committed copy lasts through a crash or a power
    // cut before its source is deleted, and deleted pictures are not overwritten page by page.
    static void SetConnectionParameters(TSQLiteConnection& db);

private:
    std::shared_ptr<TSQLiteConnection> m_db;
    QString m_fileName;
};

// What a copy or move did.
struct TSMCMResult {
    // Rows of the top table written to the target and committed.
    qint64 Copied = 0;
    // Rows deleted from the source by a move.
    qint64 Deleted = 0;
    // Stopped by the progress callback: nothing changed.
    bool Cancelled = false;
};

struct TSMCMCallbacks {
    // Called after every copied row with the rows of the top table done and their number asked for;
    // false stops the copy, which is then rolled back. Not called once the copy is committed: the
    // delete of a move runs to its end.
    std::function<bool(qint64 done, qint64 total)> Progress;
    // A move's copy is committed (and made durable) with that many items; the delete comes next.
    std::function<void(qint64 copied)> Committed;
};

// Copies the rows of table whose LinkField holds one of keys from source to target, with their child
// rows attached to the copies, in one transaction of the target; every column by name, the keys new.
// A move then deletes from the source exactly the rows that the committed copy read. The target is
// written only when every column of the source's tables is in the target's and the target (and the
// source of a move) can be written; each failure raises ECopyMoveError naming the file and the
// reason, and leaves both files as they were, except a move whose delete fails after the copy was
// committed, whose message says the items are now in both files. Each copy is read back in the
// target's transaction and compared with the values written, pictures byte for byte: a copy the
// target deleted or changed (its triggers) fails as one not stored, as does a copy that a later
// insert's trigger deleted, and no conflict rule of the target may replace one of its own rows with
// a copy.
TSMCMResult CopyItems(const TSMCMSide& source, const TSMCMSide& target, const std::vector<qint64>& keys,
                      const TSMCVTable& table, bool move, const TSMCMCallbacks& callbacks = {});
