#pragma once

#include "uSQLiteStatement.h"

#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TLWDataSet;
class TLWField;

// Writes many rows of a data set at once: one prepared UPDATE of the same stored fields for every
// row, the key bound, each row read back in the same transaction. The rows in memory keep their
// values until Apply, which gives the committed rows their new values in place (their pictures
// dropped from the cache) and tells the bound views once, as runs of rows; the cursor stays, and
// with it the views' focus and selection. Internal and calculated values of a row read back are
// computed as it is written, and only the values that differ from the row in memory are kept:
// Apply, which the user waits for, only moves those in.
//
// The caller owns the transactions: after each commit it calls Committed, after a rollback
// RolledBack. User-interface thread only; the data set must be in browse state throughout.
class TLWRowsUpdate {
public:
    // fields: stored, writable fields of dataSet, written in this order.
    TLWRowsUpdate(TLWDataSet& dataSet, std::vector<const TLWField*> fields);
    ~TLWRowsUpdate();
    TLWRowsUpdate(const TLWRowsUpdate&) = delete;
    TLWRowsUpdate& operator=(const TLWRowsUpdate&) = delete;

    // One value per field; none leaves that column of the row as it is.
    using TValues = std::vector<std::optional<QVariant>>;

    // Writes the values to the row with the key. Raises "Record not found" when the file has no
    // such row (nothing is written then), and what SQLite raises.
    void Write(qint64 key, const TValues& values);
    // The rows written since the last Committed or RolledBack are in the file.
    void Committed();
    // The rows written since the last Committed or RolledBack are not: they are forgotten.
    void RolledBack();
    // Rows committed so far.
    int CommittedCount() const noexcept { return int(m_committed); }

    // The committed rows take their new values in memory and the views hear of them; every
    // picture of a row whose pictures were written (committed or not: a repaint may have read
    // them meanwhile) leaves the cache. Rows the data set's filter no longer lets through leave its view.
    // Runs once; later calls do nothing.
    void Apply();

private:
    struct TWritten {
        qint64 Key;
        // The fields whose values differ from the row in memory, with the values it takes.
        std::vector<std::pair<int, QVariant>> Changes;
        // Internal and calculated values are computed when applied, not when written.
        bool Recalculate = false;
    };
    TWritten Staged(qint64 key, QVariant* read);
    QVariant* RowInMemory(qint64 key) const;

    TLWDataSet& m_dataSet;
    std::vector<const TLWField*> m_fields;
    TSQLiteStatement m_update;
    TSQLiteStatement m_reread;
    std::vector<TWritten> m_written;
    size_t m_committed = 0;
    std::vector<qint64> m_touched;
    // What a row read back is compared by: read, internal values with a default, calculated.
    std::vector<int> m_compared;
    int m_calcGeneration = 0;
    bool m_applied = false;
};
