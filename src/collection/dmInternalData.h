#pragma once

#include "uItemsQuery.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"
#include "uMultiEdit.h"
#include "uSQLiteConnection.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// The data module through which the whole program works on the open collection file: the one
// connection, the mints table, the items query with its source for the views, the per-metal
// totals and a spare query for statements the tools compose. User-interface thread only.
//
// States: closed (after creation, and after a file failed to open or was replaced by a new
// blank one) and open (the connection, tblMints and qDS_Items open, DBFileName names the file).
class TDM_InternalData : public QObject {
    Q_OBJECT

public:
    // Shows "Loading data..." on the splash window; opens nothing.
    explicit TDM_InternalData(QObject* parent = nullptr);
    // Closes the connection, and with it every data set on it.
    ~TDM_InternalData() override;

    // Closes the open file, if any, and opens fileName. False, with nothing changed, when no such
    // file exists. A file that is no collection database (a folder, empty, not SQLite, truncated,
    // a table, view or column missing) raises EDatabaseError naming the file before anything is
    // closed: the open file stays open. A file that cannot be written opens; a write then raises
    // EDatabaseError naming it as read-only. An error after the switch (a damaged page, a lock) closes the
    // connection completely; the module is then closed, "DBPath" keeps its value. On success DBFileName and
    // "DBPath" take the full path of fileName.
    bool OpenDatabase(const QString& fileName);
    // With on, OpenDatabase returns once the first screen of qDS_Items is in (see
    // TLWDataSet::SetFirstScreen); the other items arrive in batches while the program runs
    // (qDS_Items.Loading). Off (at first), it returns with every item in.
    void SetLoadInBackground(bool on);
    // Writes the built-in blank database to fileName (replacing a file of that name). When
    // fileName is the file open now, it is closed first. Raises EFCreateError naming the file.
    void CreateBlankDatabase(const QString& fileName);
    // Copies the open file to fileName through SQLite's backup API, so that the copy is a
    // consistent database although the file stays open; the copy is not opened. Does nothing
    // while no file is open or when fileName is the open file. Raises EFCreateError for a side
    // file of the open one ("-journal", "-wal", "-shm"). A transaction of the connection is
    // committed first. Raises, naming fileName, when the copy cannot be written; a file already
    // at fileName is then left as it was, with nothing beside it.
    void SaveDatabaseAs(const QString& fileName);
    // Compacts the open file ("VACUUM;").
    void Vacuum();

    // Reports how far a long operation has come; false asks it to stop.
    using TProgressReport = std::function<bool(int done, int total)>;
    // Deletes the items with these keys (those qDS_Items shows) from the file in one transaction;
    // a pending edit of qDS_Items is posted first. When a deletion fails, none is kept: the
    // transaction is rolled back, qDS_Items read again from the file, and the error raised.
    void DeleteItems(const QList<qint64>& keys);
    // Sets the fields of the changes to their values in the items with these keys (those qDS_Items
    // shows; others are passed over), as TMultiEdit says: one prepared UPDATE per item, the rows in
    // memory changed in place after the commit and the views told once; the cursor, and with it
    // the views' focus and selection, stays. A pending edit is posted first. Raises
    // EMultiEditRefused, with nothing written, for a change set that cannot be written; a failure
    // while writing (or progress answering false) stops it, and the outcome tells where and how
    // many items were changed: the items before keep their new values, the rest stay as they were.
    TMultiEditOutcome MultiEditItems(const QList<qint64>& keys, const QList<TMultiEditChange>& changes,
                                     const TProgressReport& progress = {});
    // Makes both thumbnails of every item qDS_Items shows again from its photos (a side without a
    // photo gets the blank of the item's metal and type, by the items' rule before posting), in
    // one transaction inside a pause of the bound views, then reads the items again. A pending
    // edit is posted first. False when progress stopped it: the items done so far keep their new
    // thumbnails. An error (a photo that is no picture) stops it there and is raised; the items
    // done before it keep theirs.
    bool RegenerateThumbnails(const TProgressReport& progress = {});

    // ID of the first mint (lowest ID) among the rows of tblMints whose Name is exactly name,
    // letter case included; -1 when there is none or no file is open.
    qint64 MintIDByName(const QString& name) const;
    // Logo of the mint with that ID; Null (an invalid variant) when there is no such mint, it has
    // no logo, or no file is open.
    QVariant MintLogo(qint64 mintID) const;

    // After the mints were edited (the mints list closed): every view of the items shows the mints
    // as they are now, in cells, group rows, order and the details pane, and MintsChanged tells
    // the windows that show a mint's name or logo of their own.
    void NotifyMintsChanged();

    // Display labels of the fields of tblMints and qDS_Items from the loaded language.
    void LocalizeFieldLabels();
    // After a change of language: the items' captions, which name metals and item types, built
    // again from memory in the loaded language. Does nothing while no file is open.
    void LocalizeItemCaptions();

    // Appends one catalogue item to qDS_Items and posts it: the new-item defaults, the item's
    // fields, its mint by exact name (-1 when none has it), its obverse, reverse, side and
    // in-a-box pictures with the thumbnails made from them. Raises on the first failing
    // assignment or on posting; the row then stays in insert state.
    void AddAsset(const TMetalAsset& asset);
    // Where the items' calculated values take the spot prices from (the program's price list,
    // registered at start-up); without one every price is 0.
    void SetPriceSource(TPriceOfMetal source) { m_itemsQuery.SetPriceSource(std::move(source)); }
    // After the prices changed: every item's price-dependent values computed again from memory,
    // in any state of qDS_Items (no statement, no picture read). Does nothing while no file is
    // open.
    void Revalue();
    // Totals per metal over every item of the file (the filter does not count), summed from the
    // rows in memory by the same rules as qBasicStats; empty while no file is open.
    std::vector<TMetalTotals> BasicStats() const;
    // The rules of qDS_Items.
    TItemsQuery& ItemsQuery() noexcept { return m_itemsQuery; }

    // Full path of the open collection file; empty while none is open.
    const QString& DBFileName() const noexcept { return m_dbFileName; }
    // A file is open: the commands that need one are enabled.
    bool Connected() const noexcept { return ADConnection.IsOpen(); }

    // Components, by the names the rest of the program knows them.
    TSQLiteConnection ADConnection;
    // The mints, ordered by ID, edited in place.
    TLWDataSet tblMints;
    // Every item of the collection, ordered by ID.
    TLWDataSet qDS_Items;
    // Totals per metal from the view vCoinsStats, one row per metal present, ascending; opened
    // and closed by its users.
    TLWDataSet qBasicStats;
    // No statement of its own: the tools set theirs.
    TLWDataSet qRunQuery;
    // Sources of the mints lists and of the views, editors and pivot grid.
    TLWDataSetModel dsMints;
    TLWDataSetModel dsMain;

Q_SIGNALS:
    void MintsChanged();

private:
    void SetConnectionParameters();
    void CloseDatabase() noexcept;

    QString m_dbFileName;
    TItemsQuery m_itemsQuery{qDS_Items};
};

// The program-wide instance: created by the program entry before the main window, freed after
// the units have ended.
extern TDM_InternalData* DM_InternalData;
