#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <unordered_set>
#include <vector>

class TEditRepositoryItem;
class TSQLiteConnection;

// One column of the duplicate finder's grid, or one member of a field set it compares.
struct TDuplicateField {
    QString FieldName;
    QString Caption;
    // Display editor of the column; not owned, may be null.
    TEditRepositoryItem* RepositoryItem = nullptr;

    static TDuplicateField Init(const QString& fieldName, const QString& caption,
                                TEditRepositoryItem* repositoryItem) {
        return TDuplicateField{fieldName, caption, repositoryItem};
    }
};

using TDuplicateFieldSet = std::vector<TDuplicateField>;

// The text of a field set in the finder's list of sets: its captions joined by ", ".
QString DuplicateSetText(const TDuplicateFieldSet& fieldSet);

// Every column of every row of tableName whose values in the set's fields all occur in more than one
// row, ordered by those fields. A NULL in a compared field never matches.
QString BuildDuplicatesSQL(const QString& tableName, const TDuplicateFieldSet& fieldSet);

// The same rows as BuildDuplicatesSQL, in the same order of the set's fields (rows that agree in all
// of them by their key), but only the key and the given columns: the grid never reads the pictures.
// The repeated values are found once by the same grouping; each row is then tested against them
// instead of being joined and sorted with every column it holds.
QString BuildDuplicateRowsSQL(const QString& tableName, const QString& keyField, const QStringList& columns,
                              const TDuplicateFieldSet& fieldSet);

// Of columns, those that stand after the first picture (BLOB) column of tableName on db, in the order
// given. Reading one of them walks every picture of the row (about a scan of the file for 20,000 items
// with photos); a grid reads them by key for the rows it shows, not with the search.
QStringList ColumnsAfterPictures(const TSQLiteConnection& db, const QString& tableName,
                                 const QStringList& columns);

// The key and the given columns of the rows with the given keys.
QString BuildRowsByKeySQL(const QString& tableName, const QString& keyField, const QStringList& columns,
                          const std::vector<qint64>& keys);

// "DELETE FROM tblCoins WHERE ID IN (k1, k2, …);" with the keys in the order given; empty when there
// are none.
QString DuplicatesDeleteSQL(const std::vector<qint64>& markedIDs);

// The page cache of the connection while the marked items are deleted, in KiB. Deleting many
// items with pictures changes a page of the table for about every other item; with a larger cache
// the statement syncs the journal a few times rather than every few hundred pages, which on a
// busy disk is what makes it slow.
constexpr qint64 DuplicatesDeleteCacheKiB = 8192;

// The keys marked for deletion, in the order of marking, each at most once.
class TDuplicateMarks {
public:
    // Marks an unmarked key, unmarks a marked one. Returns whether the key is marked now.
    bool Toggle(qint64 id);
    bool IsMarked(qint64 id) const;
    bool IsEmpty() const noexcept { return m_ids.empty(); }
    const std::vector<qint64>& IDs() const noexcept { return m_ids; }
    void Clear() noexcept {
        m_ids.clear();
        m_set.clear();
    }

private:
    std::vector<qint64> m_ids;
    // The same keys, looked up for every painted cell.
    std::unordered_set<qint64> m_set;
};
