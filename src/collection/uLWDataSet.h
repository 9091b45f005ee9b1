#pragma once

#include "uLWField.h"
#include "uLWPictureCache.h"
#include "uLWRowStore.h"
#include "uLWTextPool.h"
#include "uSQLiteStatement.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TSQLiteConnection;
class TLWBatchLoader;

// The rows a view shows first, read before any other when a data set loading in batches opens:
// the first Rows rows in the view's order (Order: field names, each descending or not; ties in
// key order) among those the data set's filter lets through. FilterFields names the fields the
// filter reads; a filter that names none is taken to read every field. Compare orders two raw
// values as the view does (negative, 0, positive).
struct TLWFirstScreen {
    struct TOrder {
        QString Field;
        bool Descending = false;
    };
    int Rows = 0;
    QList<TOrder> Order;
    QStringList FilterFields;
    std::function<int(const QVariant& a, const QVariant& b)> Compare;
};

enum class TLWDataSetState { Inactive, Browse, Edit, Insert };

// Rows of one SELECT over an SQLite connection, held in memory, with a cursor and editing
// written back to one table keyed on one integer key field.
//
// The program gives the statement and the table; both come from its own text, never from the
// user. Fields are either declared before opening (AddField; then only those columns are used)
// or made from the statement's columns when no stored or computed field was declared. A column
// alias may carry a type hint: "TotalPrice::REAL" gives the field TotalPrice of kind Float.
// Internal and calculated fields are always declared.
//
// Every value reaches SQL as a bound parameter. Picture columns marked Cached or OnDemand are
// not read with the rows; their value is read by key when asked for.
class TLWDataSet : public QObject {
    Q_OBJECT

public:
    using THook = std::function<void(TLWDataSet& dataSet)>;
    // Decides whether the active row is shown; read it through the fields.
    using TRowFilter = std::function<bool(TLWDataSet& dataSet)>;

    explicit TLWDataSet(TSQLiteConnection* connection = nullptr, QObject* parent = nullptr);
    ~TLWDataSet() override;

    // Set up while closed.
    void SetConnection(TSQLiteConnection* connection);
    TSQLiteConnection* Connection() const noexcept { return m_connection; }
    // The SELECT statement; without one, every column of the update table.
    void SetSQL(const QString& select);
    const QString& SQL() const noexcept { return m_sql; }
    // The table edits are written to; a data set without one is read-only.
    void SetUpdateTable(const QString& table);
    const QString& UpdateTable() const noexcept { return m_updateTable; }
    void SetKeyField(const QString& fieldName);
    const QString& KeyFieldName() const noexcept { return m_keyFieldName; }
    // Keeps the rows ordered by the key, also a row just inserted.
    void SetOrderedByKey(bool ordered);
    bool OrderedByKey() const noexcept { return m_orderedByKey; }
    // How a picture column is read (applies when the data set opens; also to fields made from
    // the statement).
    void SetPictureLoad(const QString& fieldName, TLWPictureLoad load);
    // Reads the rows on up to count read-only connections of their own at once, each on its own
    // thread and range of keys, joined in key order: for a data set ordered by key whose key is
    // its table's row id, on a file. A file of fewer than minRowsPerConnection rows per
    // connection is read on fewer, down to the data set's own connection alone; so is any file
    // while that connection holds changes not committed. The rows, their order and values are
    // those one connection gives.
    void SetReadConnections(int count, int minRowsPerConnection = DefaultMinRowsPerConnection);
    int ReadConnections() const noexcept { return m_readConnections; }
    // How many connections the last Open or Refresh read on.
    int ReadConnectionsUsed() const noexcept { return m_readConnectionsUsed; }
    // Opening reads the rows in batches: the first screen (SetFirstScreen) on the data set's own
    // connection, then the rest in ranges of batchKeys keys on the read connections, each range a
    // read transaction of its own, arriving while the user works (Loading). Applies where reading
    // on several connections does (SetReadConnections); elsewhere Open reads every row at once.
    // With inBackground false, Open returns with every row in (WaitForAll).
    void SetLoadInBatches(bool on, bool inBackground = true, int batchKeys = DefaultBatchKeys);
    bool LoadInBatches() const noexcept { return m_loadInBatches; }
    static constexpr int DefaultBatchKeys = 512;
    // What is read first at the next opening in batches.
    void SetFirstScreen(TLWFirstScreen firstScreen) { m_firstScreen = std::move(firstScreen); }
    // Rows are still arriving.
    bool Loading() const noexcept { return m_loader != nullptr; }
    // Batches taken in and in all, while Loading.
    int LoadedBatches() const noexcept { return m_loadedBatches; }
    int LoadBatches() const noexcept { return m_loadBatches; }
    // Returns once every row is in: the batches are taken in as they come, each as it would be
    // otherwise. A row being inserted is posted first. Raises what reading a batch raised.
    void WaitForAll();
    // Ends a load: the rows not in yet are not read, so the data set holds part of the file (for
    // a program that is ending). Nothing arrives afterwards.
    void StopLoading() noexcept { StopLoad(); }
    // For tests: the workers read only this many more batches (< 0: no limit) until told again.
    void HoldLoad(int batches);
    static constexpr int DefaultMinRowsPerConnection = 1024;
    // Bounds of the cache of pictures marked Cached.
    void SetPictureCacheLimits(qint64 byteLimit, int countLimit = 0);
    // The one cache of the data set's pictures, shared by every view (see TLWPictureLoader).
    TLWPictureCache& PictureCache() const noexcept { return m_cache; }

    // Declares a field (while closed). Fields keep their address while the data set lives; fields
    // made from the statement live until the next Open.
    TLWField& AddField(const QString& name, TLWFieldKind kind, int size = 0,
                       TLWFieldRole role = TLWFieldRole::Stored);
    int FieldCount() const noexcept { return int(m_fields.size()); }
    TLWField* Field(int index) const { return m_fields[size_t(index)].get(); }
    TLWField* FindField(const QString& name) const;
    // Raises "Field 'Name' not found" when there is none.
    TLWField* FieldByName(const QString& name) const;
    TLWField* KeyField() const;

    // Hooks.
    void SetAfterInsert(THook hook) { m_afterInsert = std::move(hook); }
    void SetBeforePost(THook hook) { m_beforePost = std::move(hook); }
    void SetOnCalcFields(THook hook) { m_onCalcFields = std::move(hook); }

    void Open();
    // Discards a pending edit or insert.
    void Close() noexcept;
    bool Active() const noexcept { return m_state != TLWDataSetState::Inactive; }
    TLWDataSetState State() const noexcept { return m_state; }

    // Cursor over the rows the filter lets through; row numbers are 0-based.
    int RecordCount() const noexcept { return int(m_view.size()); }
    bool IsEmpty() const noexcept { return m_view.empty(); }
    int CurrentRow() const noexcept { return m_cur; }
    bool Bof() const noexcept { return m_bof; }
    bool Eof() const noexcept { return m_eof; }
    // Moving posts a modified row first, or cancels an unmodified one.
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    // Moves to the row with the key; false (and no move) when no shown row has it.
    bool Locate(qint64 key);
    // Row number of the shown row with the key, or -1.
    int RowOfKey(qint64 key) const;

    // Editing the current row.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts when modified, cancels otherwise; nothing in browse state.
    void CheckBrowseMode();
    bool Modified() const noexcept { return m_modified; }
    // Whether rows can be edited: an update table and a key field.
    bool CanModify() const noexcept { return !m_updateTable.isEmpty() && m_keyIndex >= 0; }
    // Reads the rows again, keeping the cursor on the row with the same key.
    void Refresh();
    // Runs the calculation hook over every row in memory (after a change that only the hook
    // sees, such as prices).
    void RecalculateAll();
    // Runs pass over every row in memory, hidden ones included, instead of the calculation hook
    // and without clearing the calculated fields first: a pass that computes only some of them.
    // A row being edited is passed with the values it will return to on Cancel as well.
    void RecalculateAll(const THook& pass);
    // The row the calculation hook or a recalculation pass works on, by field index, for hooks
    // that read many fields of every row; nullptr outside them. Calculated cells are assigned
    // values of their fields' kinds.
    QVariant* CalculationRow() const noexcept {
        return m_readMode == TReadMode::ReadRow ? m_readRow : nullptr;
    }
    // Visits every row held, hidden ones included, as the file holds it: a row being edited with
    // its values from before the edit, a row being inserted not at all. Values by field index;
    // pictures not read yet hold their size.
    void ForEachStoredRow(const std::function<void(const QVariant* row)>& visit) const;
    // Whether a row read since the data set opened held, in the field's column, a value its kind
    // does not keep as the file holds it: text or a fraction in an integer field, text in a number
    // field, a date that is no date (such as "2021-02-30"), a number in a text field. The rows in
    // memory then differ from the file in that field. False for fields not read from the statement.
    bool ReadOddValue(int field) const;

    // Field values of the active row by name.
    QVariant GetValue(const QString& fieldName) const { return FieldByName(fieldName)->Value(); }
    void SetValue(const QString& fieldName, const QVariant& value) {
        FieldByName(fieldName)->SetValue(value);
    }

    // Values of shown rows by field index, for views; a picture is read when asked for.
    QVariant Value(int row, int field) const;
    bool IsNull(int row, int field) const;
    qint64 KeyOf(int row) const;

    // Row filter; rows are hidden and shown again without reading them anew.
    void SetFilter(TRowFilter filter);
    void SetFiltered(bool filtered);
    bool Filtered() const noexcept { return m_filtered; }

    // While disabled, bound views are not told of changes; enabling tells them once: with a reset
    // when rows came, went or moved, else with the values, labels, state and cursor that changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const noexcept { return m_disableCount > 0; }

Q_SIGNALS:
    void StateChanged();
    // The cursor moved to another row, or the rows were read anew.
    void CurrentChanged();
    // A field of the current row was assigned (not sent while controls are disabled).
    void FieldChanged(TLWField* field);
    // Row changes, by shown row number; not sent while controls are disabled.
    void RowsAboutToBeInserted(int first, int last);
    void RowsInserted(int first, int last);
    void RowsAboutToBeRemoved(int first, int last);
    void RowsRemoved(int first, int last);
    // The row numbered from before the move is numbered to after it.
    void RowAboutToBeMoved(int from, int to);
    void RowMoved(int from, int to);
    void RowChanged(int row);
    // Values of the shown rows first .. last changed together (a write of many rows at once): the
    // fields named, in ascending order, or any field where none is named.
    void RowsChanged(int first, int last, const QList<int>& fields);
    void CellChanged(int row, int field);
    // Every row's calculated fields were computed again.
    void CalculatedChanged();
    // Everything may have changed: rows, fields, labels.
    void AboutToReset();
    void ResetDone();
    // Display labels or visibility of fields changed.
    void FieldsChanged();
    // Rows arrived while loading; done of total batches are in. Finished with done == total.
    void LoadProgress(int done, int total);

protected:
    void customEvent(QEvent* event) override;

private:
    friend class TLWField;
    friend class TLWRowsUpdate;
    enum class TReadMode { None, ReadRow, Filter };
    struct TReadStep {
        int Field;
        int Column;
        TLWFieldKind Kind;
        bool Lazy;
        bool KeepsStored;
    };

    struct TReadParts;

    // Loading in batches.
    bool CanReadByKeyRange(qint64& firstKey, qint64& lastKey) const;
    QString KeyRangeSQL() const;
    bool CanLoadInBatches(qint64& firstKey, qint64& lastKey) const;
    std::vector<QVariant*> ReadFirstScreen(TLWRowStore& store);
    std::vector<qint64> FirstScreenKeys();
    void StartLoad(qint64 firstKey, qint64 lastKey);
    std::vector<QVariant*> ReadByKeys(const std::vector<qint64>& keys, TLWRowStore& store);
    void StopLoad() noexcept;
    // Lets go of every row: the data set is inactive, the views told in one reset.
    void DropRows();
    void DeliverBatches();
    void MergeRows(std::vector<QVariant*>& rows, TLWRowStore&& store);

    void CheckInactive() const;
    void CheckActive() const;
    void CheckUpdatable() const;
    QVariant* ActiveRow() const;
    QVariant ActiveValue(int field) const;
    bool ActiveIsNull(int field) const;
    QVariant CellValue(const QVariant* row, int field) const;
    QVariant ReadPicture(const TLWField& field, qint64 key) const;
    void AssignField(TLWField& field, const QVariant& value);
    void FieldPropertiesChanged();
    [[noreturn]] void RaiseCannotModify(const TLWField& field) const;

    QString StatementText() const;
    // The statement wrapped as the table "lw_q" ("FROM (...) AS lw_q"), and a result column of it.
    QString FromStatement() const;
    static QString ResultColumn(const QString& name);
    // Every field of the row with the key ?1.
    QString RowByKeySQL() const;
    void PrepareFields(const TSQLiteStatement& probe);
    void BindDeclaredFields(const TSQLiteStatement& probe);
    void CreateFieldsFromStatement(const TSQLiteStatement& probe);
    void IndexFields();
    // The statement that reads the rows, from the statement's result columns.
    QString ComposeSelect() const;
    // Reads every row into store. With reuse (the rows held now, in key order), a row read that
    // equals one of them in every column is replaced by it and its flag in reused set.
    std::vector<QVariant*> ReadAll(TLWRowStore& store, const std::vector<QVariant*>* reuse = nullptr,
                                   std::vector<char>* reused = nullptr);
    void ReadRows(TSQLiteStatement& select, TLWRowStore& store, std::vector<QVariant*>& rows,
                  const std::vector<QVariant*>* reuse, std::vector<char>* reused) const;
    // Reads the rows of the keys from .. to on db with sql (KeyRangeSQL, taken beforehand by a
    // worker thread).
    void ReadKeyRange(TSQLiteConnection& db, const QString& sql, qint64 from, qint64 to, TLWRowStore& store,
                      std::vector<QVariant*>& rows, const std::vector<QVariant*>* reuse = nullptr,
                      std::vector<char>* reused = nullptr) const;
    // Reads on several connections when the data set and the file allow it: true with the rows
    // in range order, their defaults and calculations done; false (nothing read) otherwise.
    bool ReadOnConnections(TLWRowStore& store, std::vector<QVariant*>& rows,
                           const std::vector<QVariant*>* reuse, std::vector<char>* reused);
    int PlanConnections(qint64& firstKey, qint64& lastKey) const;
    QVariant* Reusable(const QVariant* row, const std::vector<QVariant*>& reuse,
                       std::vector<char>* reused) const;
    void ReadColumns(const TSQLiteStatement& statement, QVariant* row,
                     std::vector<TLWTextPool>* pools = nullptr) const;
    // One step's value from a column of statement, as ReadColumns reads it.
    static QVariant ReadStepValue(const TSQLiteStatement& statement, int column, const TReadStep& step);
    void FillInternal(QVariant* row);
    void Calculate(QVariant* row);
    // Defaults and calculations of rows just read.
    void PrepareRows(const std::vector<QVariant*>& rows);
    bool PassesFilter(QVariant* row);
    void RebuildView();
    size_t RowIndex(const QVariant* row) const;
    qint64 RowKey(const QVariant* row) const;
    void StartInsert(bool append);
    void WriteRow(QVariant* row);
    void PlaceAfterPost(QVariant* row);
    void RemoveShownRow(int viewRow, bool discard);
    void SetState(TLWDataSetState state);
    void SetCursor(int row, bool bof, bool eof);
    void MoveCursor(int row);
    void ApplyFilter();
    // Brings the view to what the filter lets through now, telling the rows that leave and come
    // (in runs, by one pass over the rows).
    void MergeFilteredView();
    void SortByKey(std::vector<QVariant*>& rows) const;

    // What bound controls have to hear of once they are enabled again.
    enum TPending : int {
        PendingReset = 1,      // rows came, went or moved: everything is told anew
        PendingFields = 2,     // labels or field properties
        PendingCalculated = 4, // every row's calculated fields
        PendingRow = 8,        // values of the rows listed
        PendingState = 16,
        PendingCurrent = 32
    };
    // False while controls are disabled: a change of rows then ends in one reset at enabling, other
    // changes in their own notices.
    bool Notify() noexcept;
    bool Notify(int what, const QVariant* row = nullptr) noexcept;
    template <typename F> void ChangeAll(F&& change);

    TSQLiteConnection* m_connection = nullptr;
    int m_closeListener = 0;
    QString m_sql;
    QString m_updateTable;
    QString m_keyFieldName = QStringLiteral("ID");
    bool m_orderedByKey = false;
    std::map<QString, TLWPictureLoad> m_pictureLoads; // by upper-case field name

    std::vector<std::unique_ptr<TLWField>> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name to index
    QHash<QString, int> m_exactIndex; // name as spelt to index (spares the upper-casing)
    int m_keyIndex = -1;
    std::vector<TReadStep> m_readPlan;
    // By field index; set by the threads that read rows.
    std::unique_ptr<std::atomic<bool>[]> m_oddValues;
    size_t m_oddValueCount = 0;
    std::vector<char> m_lazy; // by field index
    std::vector<int> m_internalFields;
    std::vector<int> m_calculatedFields;
    QString m_selectText;      // what Open and Refresh run
    QStringList m_columnNames; // the statement's result columns
    QString m_keyColumn;       // result column of the key, for reading one row again
    int m_readConnections = 1;
    int m_minRowsPerConnection = DefaultMinRowsPerConnection;
    int m_readConnectionsUsed = 0;

    THook m_afterInsert;
    THook m_beforePost;
    THook m_onCalcFields;
    TRowFilter m_filter;
    bool m_filtered = false;

    TLWDataSetState m_state = TLWDataSetState::Inactive;
    TLWRowStore m_store;
    std::vector<QVariant*> m_rows; // every row, in order
    std::vector<QVariant*> m_view; // the rows the filter lets through, in the same order
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;

    // Editing happens in the row itself; Cancel puts the backup back.
    std::vector<QVariant> m_backup;
    std::vector<char> m_changed; // stored fields assigned since Edit or Insert
    bool m_modified = false;
    const QVariant* m_insertReturn = nullptr; // the row that was current before Insert/Append

    // The row the fields read while a row is read in or filtered.
    QVariant* m_readRow = nullptr;
    TReadMode m_readMode = TReadMode::None;

    int m_disableCount = 0;
    int m_pending = 0;
    std::vector<const QVariant*> m_pendingRows;
    bool m_destroying = false;

    mutable TLWPictureCache m_cache;
    mutable std::map<int, TSQLiteStatement> m_pictureStatements; // by field index
    TSQLiteStatement m_rereadStatement;

    bool m_loadInBatches = false;
    bool m_loadInBackground = true;
    int m_batchKeys = DefaultBatchKeys;
    TLWFirstScreen m_firstScreen;
    std::unique_ptr<TLWBatchLoader> m_loader;
    // Bumped by every start and stop of a load: a wake-up of an older load is passed over.
    int m_loadGeneration = 0;
    // Bumped whenever every row's calculated values are computed again (a new spot price).
    int m_calcGeneration = 0;
    int m_loadedBatches = 0;
    int m_loadBatches = 0;
    int m_holdLoad = -1;
    // Keys deleted while loading: a batch read before the deletion must not bring them back.
    std::vector<qint64> m_deletedWhileLoading;
};
