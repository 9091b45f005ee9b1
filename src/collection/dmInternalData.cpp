#include "dmInternalData.h"

#include "uBlankDatabase.h"
#include "uCollectionFields.h"
#include "uCollectionFile.h"
#include "uDatabaseError.h"
#include "uDatabaseFiles.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uPictureRules.h"
#include "uSQLiteTransaction.h"
#include "uSplashStatus.h"
#include "uWaitCursor.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

TDM_InternalData* DM_InternalData = nullptr;

namespace {

const QString MintsTable = QStringLiteral("tblMints");

// The columns a data set's declared fields read from its statement.
TCollectionProbe ProbeOf(const TLWDataSet& dataSet) {
    TCollectionProbe probe{dataSet.SQL(), {}};
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const TLWField* field = dataSet.Field(i);
        if (field->Role() == TLWFieldRole::Stored || field->Role() == TLWFieldRole::Computed)
            probe.Columns << field->FieldName();
    }
    return probe;
}

} // namespace

TDM_InternalData::TDM_InternalData(QObject* parent)
    : QObject(parent), tblMints(&ADConnection), qDS_Items(&ADConnection), qBasicStats(&ADConnection),
      qRunQuery(&ADConnection), dsMints(&tblMints), dsMain(&qDS_Items) {
    SplashStatus(LangText(QStringLiteral("cSSplashLoadingData")));

    tblMints.SetSQL(QStringLiteral("SELECT * FROM tblMints"));
    tblMints.SetUpdateTable(MintsTable);
    tblMints.SetOrderedByKey(true);
    DeclareMintFields(tblMints);

    // The items (their statement, fields and rules come with m_itemsQuery) are read on as many
    // connections as the machine has cores, up to 8.
    qDS_Items.SetReadConnections(std::clamp(QThread::idealThreadCount(), 1, 8));
    // In batches, the first screen first; OpenDatabase returns with every row in unless the
    // program asks for the rest to arrive in the background.
    qDS_Items.SetLoadInBatches(true, false);

    qBasicStats.SetSQL(QStringLiteral(
        "SELECT Metal, SUM(WeightG * Qty) AS \"TotalWeightG::REAL\", "
        "SUM(WeightOZ * Qty) AS \"TotalWeightOZ::REAL\", SUM(Price * Qty) AS \"TotalPaid::REAL\", "
        "SUM(Price * Qty) / SUM(WeightOZ * Qty) AS \"AvgPricePerOz::REAL\", "
        "SUM(Price * Qty) / SUM(WeightG * Qty) AS \"AvgPricePerGram::REAL\" "
        "FROM vCoinsStats GROUP BY Metal ORDER BY Metal"));
}

TDM_InternalData::~TDM_InternalData() {
    ADConnection.Close();
}

void TDM_InternalData::SetConnectionParameters() {
    SetCollectionConnectionParameters(ADConnection);
}

void TDM_InternalData::CloseDatabase() noexcept {
    // The data sets on the connection close with it.
    ADConnection.Close();
    m_dbFileName.clear();
}

bool TDM_InternalData::OpenDatabase(const QString& fileName) {
    SplashStatus(LangText(QStringLiteral("cSSplashConnecting")));
    // Only a name that leads nowhere is quietly refused; a folder or an empty file is no
    // collection and says so.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    const QString fullPath = FullPathOf(fileName);
    TWaitCursor wait;
    // Checked on a connection of its own first: a file that is no collection leaves the open one
    // open and usable.
    CheckCollectionFile(fullPath, {ProbeOf(qDS_Items), ProbeOf(tblMints), ProbeOf(qBasicStats)});

    CloseDatabase();
    try {
        // The file exists: it is never created here, should it vanish meanwhile.
        ADConnection.Open(fullPath, SQLITE_OPEN_READWRITE);
        SetConnectionParameters();
        tblMints.Open();
        qDS_Items.Open();
    } catch (const EDatabaseError& e) {
        CloseDatabase();
        throw EDatabaseError(CannotOpenCollectionText(fullPath, e.Reason()), e.ResultCode(),
                             e.ExtendedCode());
    } catch (const ELWException& e) {
        CloseDatabase();
        throw EDataSetError(CannotOpenCollectionText(fullPath, e.message()));
    } catch (...) {
        CloseDatabase();
        throw;
    }
    if (!qDS_Items.Active()) {
        CloseDatabase();
        return false;
    }
    m_dbFileName = fullPath;
    DBPath = m_dbFileName;
    return true;
}

void TDM_InternalData::SetLoadInBackground(bool on) {
    qDS_Items.SetLoadInBatches(true, on);
}

void TDM_InternalData::CreateBlankDatabase(const QString& fileName) {
    // Replacing the file under a live connection would leave the session on a deleted file,
    // its locks no longer guarding the new one.
    if (Connected() && IsSameFile(m_dbFileName, fileName))
        CloseDatabase();
    ::CreateBlankDatabase(fileName);
}

void TDM_InternalData::SaveDatabaseAs(const QString& fileName) {
    if (!Connected())
        return;
    if (fileName.isEmpty())
        throw EFCreateError::ForFile(QString(), QStringLiteral("No file name given."));
    const QString target = FullPathOf(fileName);
    if (IsSameFile(m_dbFileName, target))
        return;
    // SQLite would take such a copy for the open file's journal, or delete it at the next write.
    if (IsSideFileOf(target, m_dbFileName)) {
        throw EFCreateError::ForFile(
            target,
            QStringLiteral("It is a working file that SQLite keeps beside the open collection \"%1\".")
                .arg(QDir::toNativeSeparators(m_dbFileName)));
    }
    TWaitCursor wait;
    if (ADConnection.InTransaction())
        ADConnection.Execute(QStringLiteral("COMMIT"));
    ADConnection.Backup(target);
}

void TDM_InternalData::Vacuum() {
    TWaitCursor wait;
    ADConnection.Execute(QStringLiteral("VACUUM;"));
}

void TDM_InternalData::DeleteItems(const QList<qint64>& keys) {
    if (!qDS_Items.Active() || keys.isEmpty())
        return;
    qDS_Items.CheckBrowseMode();
    TWaitCursor wait;
    TSQLiteTransaction transaction(ADConnection);
    try {
        for (qint64 key : keys) {
            if (qDS_Items.Locate(key))
                qDS_Items.Delete();
        }
        transaction.Commit();
    } catch (...) {
        transaction.Rollback();
        // The rows deleted in memory are in the file again.
        try {
            qDS_Items.Refresh();
        } catch (...) {
        }
        throw;
    }
}

TMultiEditOutcome TDM_InternalData::MultiEditItems(const QList<qint64>& keys,
                                                   const QList<TMultiEditChange>& changes,
                                                   const TProgressReport& progress) {
    if (!qDS_Items.Active())
        return TMultiEditOutcome{};
    TMultiEdit edit(qDS_Items, changes);
    return edit.Run(keys, progress);
}

bool TDM_InternalData::RegenerateThumbnails(const TProgressReport& progress) {
    TLWDataSet& items = qDS_Items;
    if (!items.Active())
        return true;
    items.WaitForAll();
    items.DisableControls();
    // The walk moves the cursor over every item; the views see none of it and get the item the
    // user had back, so their focus, selection and scroll position stay where the user left them.
    const bool hadRow = items.CurrentRow() >= 0;
    const qint64 key = hadRow ? items.KeyOf(items.CurrentRow()) : 0;
    struct TResume {
        TLWDataSet& Items;
        bool HadRow;
        qint64 Key;
        ~TResume() {
            try {
                if (HadRow && Items.Active() && Items.State() == TLWDataSetState::Browse)
                    Items.Locate(Key);
            } catch (...) {
            }
            Items.EnableControls();
        }
    } resume{items, hadRow, key};
    if (items.State() == TLWDataSetState::Edit || items.State() == TLWDataSetState::Insert)
        items.Post();
    TLWField* photoFront = items.FieldByName(QStringLiteral("PhotoFront"));
    TLWField* photoBack = items.FieldByName(QStringLiteral("PhotoBack"));
    TLWField* thumbFront = items.FieldByName(QStringLiteral("ThumbFront"));
    TLWField* thumbBack = items.FieldByName(QStringLiteral("ThumbBack"));
    const int total = items.RecordCount();
    bool stopped = false;
    {
        TSQLiteTransaction transaction(ADConnection);
        try {
            int done = 0;
            items.First();
            while (!items.Eof()) {
                items.Edit();
                thumbFront->SetValue(MakeThumbnail(photoFront->Value()));
                thumbBack->SetValue(MakeThumbnail(photoBack->Value()));
                items.Post();
                items.Next();
                ++done;
                if (progress && !progress(done, total)) {
                    stopped = true;
                    break;
                }
            }
            transaction.Commit();
        } catch (...) {
            // The items done before the error keep their thumbnails.
            try {
                if (items.State() == TLWDataSetState::Edit)
                    items.Cancel();
                transaction.Commit();
                items.Refresh();
            } catch (...) {
            }
            throw;
        }
    }
    items.Refresh();
    return !stopped;
}

qint64 TDM_InternalData::MintIDByName(const QString& name) const {
    if (!tblMints.Active())
        return -1;
    const TLWField* nameField = tblMints.FieldByName(QStringLiteral("Name"));
    const int keyField = tblMints.KeyField()->Index();
    qint64 found = -1;
    for (int row = 0; row < tblMints.RecordCount(); ++row) {
        // A mint being added has no ID yet.
        if (tblMints.IsNull(row, keyField) || tblMints.IsNull(row, nameField->Index()) ||
            tblMints.Value(row, nameField->Index()).toString() != name)
            continue;
        const qint64 id = tblMints.KeyOf(row);
        if (found < 0 || id < found)
            found = id;
    }
    return found;
}

QVariant TDM_InternalData::MintLogo(qint64 mintID) const {
    if (!tblMints.Active())
        return QVariant();
    const int row = tblMints.RowOfKey(mintID);
    if (row < 0)
        return QVariant();
    return tblMints.Value(row, tblMints.FieldByName(QStringLiteral("Logo"))->Index());
}

void TDM_InternalData::NotifyMintsChanged() {
    // The items show their mint through its name in tblMints: nothing in them changed, only what
    // their MintID stands for.
    dsMain.FieldDisplayChanged(QStringLiteral("MintID"));
    Q_EMIT MintsChanged();
}

void TDM_InternalData::LocalizeFieldLabels() {
    LocalizeMintFieldLabels(tblMints);
    LocalizeItemFieldLabels(qDS_Items);
}

void TDM_InternalData::LocalizeItemCaptions() {
    if (qDS_Items.Active())
        m_itemsQuery.Recaption();
}

void TDM_InternalData::AddAsset(const TMetalAsset& asset) {
    m_itemsQuery.AddAsset(asset, [this](const QString& name) { return MintIDByName(name); });
}

void TDM_InternalData::Revalue() {
    if (qDS_Items.Active())
        m_itemsQuery.Revalue();
}

std::vector<TMetalTotals> TDM_InternalData::BasicStats() const {
    if (!qDS_Items.Active())
        return {};
    return m_itemsQuery.BasicStats();
}
