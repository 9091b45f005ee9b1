// The collection database module: opening, creating, copying and compacting collection files,
// the mints lookups, field labels and the posting helpers.

#include "CollectionFixture.h"
#include "dmInternalData.h"
#include "uBlankDatabase.h"
#include "uDatabaseError.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uLWDataSetUtils.h"
#include "uResources.h"
#include "uSQLiteStatement.h"
#include "uSplashStatus.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// A path that no test opens. init() puts it into the global DBPath, so a test can tell an
// untouched DBPath from one that an open has set.
const QString Remembered = QStringLiteral("/remembered/coins.db");

// The bytes of the blank collection as embedded in the program. Comparing a file with them proves
// it byte for byte equal, which a look at its tables could not.
QByteArray BlankBytes() {
    return LoadResourceBytes(QStringLiteral("NEW_BLANK_DB"));
}

// A path that cannot be opened gives the same empty array as an empty file. A folder therefore
// compares equal before and after a test, as both reads yield nothing.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. A failing QVERIFY or QCOMPARE in a helper is recorded as a
// failure but leaves only the helper; the calling test runs on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A value read straight from a file on a connection of the test's own.
QVariant FileValue(const QString& path, const QString& sql) {
    // Read only, so looking at a file can neither create nor change it. Being a second connection
    // it sees only what is committed: an edit pending in a data set or a transaction still open
    // elsewhere does not show.
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement s(db, sql);
    // Without a row the result is an invalid QVariant, which the callers' toInt() turns into 0 and
    // toString() into an empty text.
    return s.Step() ? s.ColumnValue(0) : QVariant();
}

// Asks over the connection handed in. Settings such as foreign_keys and busy_timeout belong to one
// connection, so FileValue() would report those of its own connection instead of the module's.
QVariant Value(TSQLiteConnection& db, const QString& sql) {
    TSQLiteStatement s(db, sql);
    return s.Step() ? s.ColumnValue(0) : QVariant();
}

// Appends an item with the required fields and posts it; returns its key.
qint64 AddItem(TLWDataSet& items, const QString& name, int metal = 0) {
    // Posting inserts the row, and only then is there a key to read back. The cursor stays on the
    // new row, which callers use when they delete or edit the item straight afterwards. The metal
    // defaults to 0; the weight is one troy ounce in grams.
    items.Append();
    items.SetValue(QStringLiteral("Name"), name);
    items.SetValue(QStringLiteral("Metal"), metal);
    items.SetValue(QStringLiteral("WeightG"), 31.1035);
    items.SetValue(QStringLiteral("CoinType"), 0);
    items.Post();
    return items.GetValue(QStringLiteral("ID")).toLongLong();
}

// The message of the error that opening path raises; empty when it raises none.
QString OpenError(TDM_InternalData& dm, const QString& path) {
    // Only EDatabaseError is caught; another exception type goes on to the caller and fails the
    // test. An open that merely returns false also ends in the empty text, so callers compare the
    // message itself.
    try {
        dm.OpenDatabase(path);
    } catch (const EDatabaseError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Runs the module against real files in a temporary folder and checks the outcome twice: through
// the module's own data sets and through a separate connection or the raw bytes. Slots ending in
// _data supply the rows for the slot of the same name. DBPath, the splash handler and the loaded
// language are shared by the whole process, so init(), cleanup() or the test that changes them has
// to put them back.
class TestDMInternalData : public QObject {
    Q_OBJECT

private:
    // Made by init() and deleted by cleanup(), so it is valid only while a test function runs.
    // Deleting it removes the folder with all files in it.
    QTemporaryDir* m_dir = nullptr;
    // Only builds the full name; nothing is created. The name has to be relative to the folder.
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // A new blank collection file in the test's folder.
    QString Blank(const QString& name = QStringLiteral("collection.db")) {
        // Calls the free function CreateBlankDatabase, not the module's method of that name, so no
        // module is involved and nothing is opened. An existing file of the same name would be
        // replaced.
        const QString path = Path(name);
        CreateBlankDatabase(path);
        return path;
    }
    // A file that is not a collection, made as the data row names it.
    QString Damaged(const QString& kind);
    // The module has path open and works on it: reads, edits and posts.
    void VerifyOpenAndUsable(TDM_InternalData& dm, const QString& path);

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls init() and cleanup() around every data row, not just around every test
    // function, so each row starts with an empty folder and a fresh DBPath.
    void init();
    void cleanup();

    void creationReportsLoadingAndOpensNothing();
    void openSetsPathsAndConnectionParameters();
    void openRelativeNameTakesFullPathAndNoUri();
    void openMissingChangesNothing_data();
    void openMissingChangesNothing();
    void openNonCollectionFails_data();
    void openNonCollectionFails();
    void damageFoundAfterTheSwitchClosesCleanly();
    void keysContinueFromTheBlankCounters();
    void mintIDByName_data();
    void mintIDByName();
    void mintIDByNameTakesTheLowestIdOfPostedRows();
    void mintLogo_data();
    void mintLogo();
    void saveAsOntoTheOpenFileDoesNothing_data();
    void saveAsOntoTheOpenFileDoesNothing();
    void saveAsWritesAConsistentCopy();
    void saveAsUnwritableTargetRaises_data();
    void saveAsUnwritableTargetRaises();
    void saveAsWithNothingOpenDoesNothing();
    void vacuumShrinksTheFileAfterDeletions();
    void createBlankOverTheOpenFileClosesItFirst();
    void localizeFieldLabels();
    void englishHasEveryFieldLabel_data();
    void englishHasEveryFieldLabel();
    void postAndRefresh();
    void postAndRefreshEnablesControlsAfterAnError();
    void postPendingEdits();
    void basicStatsTotalsPerMetal();
    void destructionClosesTheConnection();
    void openingAnotherFileEndsABackgroundLoad();
};

void TestDMInternalData::initTestCase() {
    // English is the language every test starts from, as expected labels and messages are compared
    // with its texts. The one test that loads another language loads this one again at its end.
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

void TestDMInternalData::init() {
    // A folder of its own for each run lets tests compare complete directory listings and so
    // notice any stray file, such as a journal or a half-written copy.
    m_dir = new QTemporaryDir();
    QVERIFY(m_dir->isValid());
    // A successful open stores its path in this global. Without the reset a test would begin with
    // the path of the one before it.
    DBPath = Remembered;
}

void TestDMInternalData::cleanup() {
    delete m_dir;
    m_dir = nullptr;
    // The handlers set by tests capture a local list by reference. That list is gone once the test
    // returns, so the handler has to go before another module is created and reports its status.
    SetSplashStatusHandler({});
}

// Each kind is written under the same name, so a test folder holds one damaged file at a time. The
// first six kinds are wrong as files; the others are valid SQLite files whose schema lacks
// something.
QString TestDMInternalData::Damaged(const QString& kind) {
    const QString path = Path(QStringLiteral("damaged.db"));
    const QByteArray blank = BlankBytes();
    if (kind == QLatin1String("text file")) {
        WriteAll(path, "Name;Metal;Weight\nMaple Leaf;0;31.1035\n");
    } else if (kind == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (kind == QLatin1String("empty file")) {
        WriteAll(path, QByteArray());
    } else if (kind == QLatin1String("header only")) {
        // Sixty bytes end inside the 100-byte header of an SQLite file but keep the 16-byte
        // signature at its start. The expected error is therefore another than for the text file,
        // which has no signature.
        WriteAll(path, blank.left(60));
    } else if (kind == QLatin1String("truncated at a page")) {
        // The integer divisions round half the size down to whole pages of 4096 bytes. For a blank
        // of 500000 bytes, 250000 / 4096 gives 61 pages, so 249856 bytes are kept and the cut
        // falls exactly between two pages.
        WriteAll(path, blank.left(blank.size() / 2 / 4096 * 4096));
    } else if (kind == QLatin1String("truncated inside a page")) {
        // 73 pages make 299008 bytes, so this cut leaves 993 bytes of a further page. The blank
        // has to be longer than that, as left() returns the whole array when asked for more than
        // there is.
        WriteAll(path, blank.left(300001));
    } else {
        // The remaining kinds start from a complete blank and are altered by SQL. The file format
        // stays valid, so only a check of tables, views and columns can turn them down.
        WriteAll(path, blank);
        TSQLiteConnection db;
        db.Open(path);
        // A kind that matches no branch aborts the run, so a misspelt data row cannot pass with an
        // undamaged file.
        if (kind == QLatin1String("no tblCoins"))
            db.Execute(QStringLiteral("DROP VIEW vCoinsStats; DROP TABLE tblCoins"));
        else if (kind == QLatin1String("no tblMints"))
            db.Execute(QStringLiteral("DROP TABLE tblMints"));
        else if (kind == QLatin1String("no vCoinsStats"))
            db.Execute(QStringLiteral("DROP VIEW vCoinsStats"));
        else if (kind == QLatin1String("column missing"))
            db.Execute(QStringLiteral("ALTER TABLE tblCoins DROP COLUMN Store"));
        else
            qFatal("unknown kind");
    }
    return path;
}

// Adds an item to the file, so a caller that compares the file's bytes has to do it before this
// call. The path must be the full one, spelt as the module reports it.
void TestDMInternalData::VerifyOpenAndUsable(TDM_InternalData& dm, const QString& path) {
    QVERIFY(dm.Connected());
    QCOMPARE(dm.DBFileName(), path);
    QVERIFY(dm.tblMints.Active());
    QVERIFY(dm.qDS_Items.Active());
    // The rows held by the data set are compared with those in the file. A caller that has
    // inserted mints past the data set must refresh tblMints first, or the counts differ.
    QCOMPARE(dm.tblMints.RecordCount(),
             int(FileValue(path, QStringLiteral("SELECT COUNT(*) FROM tblMints")).toInt()));
    // Counted beforehand because some callers come with items already in the file; only the growth
    // by one matters.
    const qint64 before = FileValue(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")).toLongLong();
    const qint64 id = AddItem(dm.qDS_Items, QStringLiteral("Still usable"));
    // Read over the second connection, so the count grows only if the post was really committed to
    // the file and not just shown in the data set.
    QCOMPARE(FileValue(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")).toLongLong(), before + 1);
    QCOMPARE(FileValue(path, QStringLiteral("SELECT Name FROM tblCoins WHERE ID = %1").arg(id)).toString(),
             QStringLiteral("Still usable"));
}

void TestDMInternalData::creationReportsLoadingAndOpensNothing() {
    // Set before the module is made, as the message comes from its constructor. The list is
    // declared before the module too, so it outlives it.
    QStringList status;
    SetSplashStatusHandler([&status](const QString& text) { status << text; });
    TDM_InternalData dm;
    QCOMPARE(status, QStringList{QStringLiteral("Loading data...")});
    QVERIFY(!dm.Connected());
    QVERIFY(dm.DBFileName().isEmpty());
    QVERIFY(!dm.tblMints.Active());
    QVERIFY(!dm.qDS_Items.Active());
    QVERIFY(!dm.qBasicStats.Active());
    QVERIFY(dm.qRunQuery.SQL().isEmpty());
    // Pointers are compared here: the query and both data sources must be tied to the members of
    // this very module from the start, before any file is open.
    QCOMPARE(dm.qRunQuery.Connection(), &dm.ADConnection);
    QCOMPARE(dm.dsMain.DataSet(), &dm.qDS_Items);
    QCOMPARE(dm.dsMints.DataSet(), &dm.tblMints);
    // Creating the module must leave the remembered path alone, for it tells which file was used
    // last.
    QCOMPARE(DBPath, Remembered);
}

void TestDMInternalData::openSetsPathsAndConnectionParameters() {
    const QString path = Blank();
    QStringList status;
    SetSplashStatusHandler([&status](const QString& text) { status << text; });
    TDM_InternalData dm;
    // Drops the constructor's message, so that the list compared below holds only what the opening
    // reports.
    status.clear();
    QVERIFY(dm.OpenDatabase(path));
    QCOMPARE(status, QStringList{QStringLiteral("Connecting to database...")});
    QCOMPARE(dm.DBFileName(), path);
    QCOMPARE(DBPath, path);
    QVERIFY(dm.Connected());
    // The blank brings 67 mints along but no items. Other tests build on both numbers, for
    // instance when they expect 68 as the next mint's key.
    QCOMPARE(dm.tblMints.RecordCount(), 67);
    QCOMPARE(dm.qDS_Items.RecordCount(), 0);
    // Every stored column of the items, the key hidden from the views; the pictures are not
    // read with the rows.
    int stored = 0;
    // A data set can hold fields that are not columns of the table, so only those with the Stored
    // role are counted; the comparison adds 1 or 0 for each field.
    for (int i = 0; i < dm.qDS_Items.FieldCount(); ++i)
        stored += dm.qDS_Items.Field(i)->Role() == TLWFieldRole::Stored;
    // The expected number comes from the file's own schema. A column added to tblCoins without a
    // field for it shows up here, with no number to adjust.
    QCOMPARE(stored,
             FileValue(path, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('tblCoins')")).toInt());
    QVERIFY(!dm.qDS_Items.FieldByName(QStringLiteral("ID"))->Visible());
    // Small pictures are kept once read, whereas the full photo is fetched only when asked for.
    // Changing a photo field to Cached would keep large images in memory.
    QCOMPARE(dm.qDS_Items.FieldByName(QStringLiteral("ThumbFront"))->PictureLoad(), TLWPictureLoad::Cached);
    QCOMPARE(dm.qDS_Items.FieldByName(QStringLiteral("PhotoInBox"))->PictureLoad(), TLWPictureLoad::OnDemand);
    QCOMPARE(dm.tblMints.FieldByName(QStringLiteral("Logo"))->PictureLoad(), TLWPictureLoad::Cached);
    QVERIFY(dm.qDS_Items.FieldByName(QStringLiteral("WeightG"))->Required());
    QCOMPARE(dm.qDS_Items.FieldByName(QStringLiteral("PurchaseDate"))->Kind(), TLWFieldKind::Date);
    QCOMPARE(dm.tblMints.FieldByName(QStringLiteral("URL"))->Size(), 5000);

    QCOMPARE(Value(dm.ADConnection, QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    // In normal mode SQLite gives its file lock back after each transaction. That lets FileValue()
    // read the file while the module has it open; exclusive mode would keep it out.
    QCOMPARE(Value(dm.ADConnection, QStringLiteral("PRAGMA locking_mode")).toString(),
             QStringLiteral("normal"));
    QCOMPARE(Value(dm.ADConnection, QStringLiteral("PRAGMA journal_mode")).toString(),
             QStringLiteral("delete"));
    QVERIFY(Value(dm.ADConnection, QStringLiteral("PRAGMA busy_timeout")).toInt() > 0);
    QCOMPARE(Value(dm.ADConnection, QStringLiteral("PRAGMA encoding")).toString(), QStringLiteral("UTF-8"));
    // Opening changes nothing in the file.
    QCOMPARE(ReadAll(path), BlankBytes());
}

void TestDMInternalData::openRelativeNameTakesFullPathAndNoUri() {
    // A name SQLite would read as an in-memory database were it taken as a URI.
    const QString name = QStringLiteral("file:coins.db?mode=memory");
    const QString path = Blank(name);
    // The working directory belongs to the whole process. The result of the open is kept in a
    // variable and checked only after the directory is restored, because a failing QVERIFY would
    // return at once and leave later tests in a folder that is deleted.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    TDM_InternalData dm;
    const bool opened = dm.OpenDatabase(name);
    QDir::setCurrent(previous);
    QVERIFY(opened);
    QCOMPARE(dm.DBFileName(), path);
    QCOMPARE(DBPath, path);
    QCOMPARE(dm.tblMints.RecordCount(), 67);
    // Just the one file may exist. A name cut at the question mark or stripped of its prefix would
    // have left a second file here.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
}

void TestDMInternalData::openMissingChangesNothing_data() {
    QTest::addColumn<bool>("previousOpen");
    QTest::addColumn<QString>("name");
    // Three names with and without a file open beforehand make six rows.
    for (const bool open : {false, true}) {
        const char* state = open ? "file open" : "none open";
        QTest::addRow("missing file, %s", state) << open << QStringLiteral("missing.db");
        QTest::addRow("link to nothing, %s", state) << open << QStringLiteral("dangling.db");
        QTest::addRow("empty name, %s", state) << open << QString();
    }
}

void TestDMInternalData::openMissingChangesNothing() {
    QFETCH(bool, previousOpen);
    QFETCH(QString, name);
    const QString path = Blank();
    // The link is made while its target does not exist, and the target is not created later. A
    // link like this has an entry in the folder but leads to no file, so it has to count as
    // missing.
    QVERIFY(QFile::link(Path(QStringLiteral("missing.db")), Path(QStringLiteral("dangling.db"))));
    TDM_InternalData dm;
    if (previousOpen)
        QVERIFY(dm.OpenDatabase(path));
    // Either the path from init() or that of the file just opened, depending on the row; the
    // failed open must leave it as it is.
    const QString remembered = DBPath;
    const QStringList files = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // An empty name is passed on as it is, since Path() would turn it into the path of the folder
    // itself. A missing file makes OpenDatabase return false; a file that exists but is no
    // collection raises an error, which openNonCollectionFails covers.
    QVERIFY(!dm.OpenDatabase(name.isEmpty() ? name : Path(name)));
    QCOMPARE(DBPath, remembered);
    // An unchanged listing shows that the attempt did not create the file it could not find, as
    // SQLite does when told to open or create.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    if (previousOpen) {
        VerifyOpenAndUsable(dm, path);
    } else {
        QVERIFY(!dm.Connected());
        QVERIFY(dm.DBFileName().isEmpty());
    }
}

void TestDMInternalData::openNonCollectionFails_data() {
    QTest::addColumn<bool>("previousOpen");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each kind goes with a part of the error text it must lead to, so that a file is turned down
    // for the right cause. SQLite says "no such table" for a missing view as well, hence the text
    // for vCoinsStats.
    const QList<QPair<QString, QString>> kinds = {
        {QStringLiteral("text file"), QStringLiteral("file is not a database")},
        {QStringLiteral("folder"), QStringLiteral("it is a folder")},
        {QStringLiteral("empty file"), QStringLiteral("it is empty, not a collection file")},
        {QStringLiteral("header only"), QStringLiteral("database disk image is malformed")},
        {QStringLiteral("truncated at a page"), QStringLiteral("truncated")},
        {QStringLiteral("truncated inside a page"), QStringLiteral("truncated")},
        {QStringLiteral("no tblCoins"), QStringLiteral("no such table: tblCoins")},
        {QStringLiteral("no tblMints"), QStringLiteral("no such table: tblMints")},
        {QStringLiteral("no vCoinsStats"), QStringLiteral("no such table: vCoinsStats")},
        {QStringLiteral("column missing"), QStringLiteral("no such column: Store")},
    };
    // Ten kinds in two states give twenty rows, each named after both.
    for (const bool open : {false, true})
        for (const auto& [kind, reason] : kinds)
            QTest::addRow("%s, %s", qPrintable(kind), open ? "file open" : "none open")
                << open << kind << reason;
}

void TestDMInternalData::openNonCollectionFails() {
    QFETCH(bool, previousOpen);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = Blank();
    const QString damaged = Damaged(kind);
    // Read before the module touches the file, to prove afterwards that opening did not repair,
    // fill or truncate it.
    const QByteArray damagedBytes = ReadAll(damaged);
    TDM_InternalData dm;
    if (previousOpen)
        QVERIFY(dm.OpenDatabase(path));
    const QString remembered = DBPath;

    const QString message = OpenError(dm, damaged);
    // The message has to name the file in front of the cause. The row's reason is searched for
    // separately, as more text may surround it.
    QVERIFY2(message.startsWith(QStringLiteral("Cannot open the collection file \"%1\": ").arg(damaged)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(DBPath, remembered);
    // The failed file is left as it was, with nothing beside it.
    QCOMPARE(ReadAll(damaged), damagedBytes);
    // A journal left behind would matter later: SQLite may take it for an unfinished transaction
    // and roll it back at the next opening.
    QVERIFY(!QFileInfo::exists(damaged + QStringLiteral("-journal")));
    // With these kinds the failure costs nothing: the file opened before stays open and can be
    // edited. Damage that shows only when the rows are read has another outcome, seen in
    // damageFoundAfterTheSwitchClosesCleanly.
    if (previousOpen) {
        VerifyOpenAndUsable(dm, path);
    } else {
        QVERIFY(!dm.Connected());
        QVERIFY(dm.DBFileName().isEmpty());
        QVERIFY(!dm.tblMints.Active());
        QVERIFY(!dm.qDS_Items.Active());
    }
}

// Covers the failure that comes too late to keep the old file: the schema passes, the previous
// file is given up, and then the items cannot be read. The module must end up closed and not half
// open.
void TestDMInternalData::damageFoundAfterTheSwitchClosesCleanly() {
    const QString previous = Blank();
    const QString damaged = Blank(QStringLiteral("damaged.db"));
    qint64 page = 0;
    {
        // This connection lives only in the inner block. It has to be gone before the file is
        // overwritten by hand, so that nothing it holds meets the changed bytes.
        TSQLiteConnection db;
        db.Open(damaged);
        db.Execute(
            QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('Krugerrand', 0, 33.93)"));
        // SQLite stores the number of a table's first page in rootpage. Overwriting that page
        // ruins the items alone, while the schema, which starts on page 1, stays readable.
        page = Value(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'tblCoins'"))
                   .toLongLong();
    }
    // The schema reads well; the items' page does not.
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so page 5, for example, starts at byte 4 * 4096 = 16384. The sum
    // relies on the blank's page size of 4096.
    QVERIFY(f.seek((page - 1) * 4096));
    // The first byte of a table page tells its type, and 0xff is no valid type, so SQLite reports
    // corruption as soon as it reads the page.
    f.write(QByteArray(4096, char(0xff)));
    f.close();

    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(previous));
    const QString message = OpenError(dm, damaged);
    QVERIFY2(message.startsWith(QStringLiteral("Cannot open the collection file \"%1\": ").arg(damaged)),
             qPrintable(message));
    // Closed completely, "DBPath" still on the file that was open.
    QVERIFY(!dm.Connected());
    QVERIFY(dm.DBFileName().isEmpty());
    QVERIFY(!dm.tblMints.Active());
    QVERIFY(!dm.qDS_Items.Active());
    // DBPath changes only with an opening that succeeds, so the user's last good file is still
    // known although nothing is open.
    QCOMPARE(DBPath, previous);
    // And the module opens files again.
    QVERIFY(dm.OpenDatabase(previous));
    VerifyOpenAndUsable(dm, previous);
}

void TestDMInternalData::keysContinueFromTheBlankCounters() {
    const QString path = Blank();
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    // The blank has no items, yet its key counter already stands at 264, so the first item gets
    // 265. Several tests below use this number to find their first item.
    QCOMPARE(AddItem(dm.qDS_Items, QStringLiteral("Maple Leaf")), 265);
    // Deletes the item just added, as the cursor is still on it. The next key is nevertheless 266:
    // the counter does not go back, so a key once given is not used for another item.
    dm.qDS_Items.Delete();
    QCOMPARE(FileValue(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")).toInt(), 0);
    QCOMPARE(AddItem(dm.qDS_Items, QStringLiteral("Britannia")), 266);

    dm.tblMints.Append();
    dm.tblMints.SetValue(QStringLiteral("Name"), QStringLiteral("Lunar Mint"));
    dm.tblMints.Post();
    // Follows the 67 mints of the blank.
    QCOMPARE(dm.tblMints.GetValue(QStringLiteral("ID")).toLongLong(), 68);
    QCOMPARE(FileValue(path, QStringLiteral("SELECT Name FROM tblMints WHERE ID = 68")).toString(),
             QStringLiteral("Lunar Mint"));
}

void TestDMInternalData::mintIDByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("id");
    // The lookup compares whole names exactly, so a different letter case, a trailing blank or a
    // mere part of the name finds nothing, and -1 is the answer for all of these.
    QTest::newRow("exact") << QStringLiteral("Perth Mint") << qint64(2);
    QTest::newRow("with a quote") << QStringLiteral("Prospector's Gold & Gems") << qint64(24);
    QTest::newRow("other letter case") << QStringLiteral("perth mint") << qint64(-1);
    QTest::newRow("trailing blank") << QStringLiteral("Perth Mint ") << qint64(-1);
    QTest::newRow("part of a name") << QStringLiteral("Perth") << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
    // This row and the next contain quotes and SQL. They must be taken as plain text to compare
    // with, and as no mint has such a name the answer is -1.
    QTest::newRow("always true") << QStringLiteral("' OR '1'='1") << qint64(-1);
    QTest::newRow("statement") << QStringLiteral("Perth Mint'; DROP TABLE tblMints; --") << qint64(-1);
    QTest::newRow("double quotes") << QStringLiteral("\"Perth Mint\"") << qint64(-1);
    // A wildcard for LIKE, which would match every mint if the lookup used patterns.
    QTest::newRow("like pattern") << QStringLiteral("%") << qint64(-1);
}

void TestDMInternalData::mintIDByName() {
    QFETCH(QString, name);
    QFETCH(qint64, id);
    const QString path = Blank();
    TDM_InternalData dm;
    // Without an open file the lookup answers -1 as for an unknown name, and raises no error.
    QCOMPARE(dm.MintIDByName(name), -1); // nothing open
    QVERIFY(dm.OpenDatabase(path));
    QCOMPARE(dm.MintIDByName(name), id);
    // The table still has its 67 rows after each name, and the bytes below show that a lookup
    // writes nothing to the file.
    QCOMPARE(dm.tblMints.RecordCount(), 67);
    QCOMPARE(ReadAll(path), BlankBytes());
}

void TestDMInternalData::mintIDByNameTakesTheLowestIdOfPostedRows() {
    const QString path = Blank();
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    dm.tblMints.Append();
    dm.tblMints.SetValue(QStringLiteral("Name"), QStringLiteral("Perth Mint"));
    // Two mints now share a name, which the table allows; the lookup has to choose between them.
    dm.tblMints.Post(); // ID 68, same name as ID 2
    dm.tblMints.Append();
    dm.tblMints.SetValue(QStringLiteral("Name"), QStringLiteral("Kookaburra Works"));
    // A mint not posted yet has no ID to give.
    QCOMPARE(dm.MintIDByName(QStringLiteral("Kookaburra Works")), -1);
    dm.tblMints.Post();
    // Posting has given the mint its key, and from then on the lookup finds it.
    QCOMPARE(dm.MintIDByName(QStringLiteral("Kookaburra Works")), 69);
    QCOMPARE(dm.MintIDByName(QStringLiteral("Perth Mint")), 2);
    // Locate takes the key. Once the mint with ID 2 is gone the name is still held by ID 68, so
    // the lookup must read the present rows and not a remembered answer. No item refers to the
    // mint, so the foreign keys do not stand in the way.
    dm.tblMints.Locate(2);
    dm.tblMints.Delete();
    QCOMPARE(dm.MintIDByName(QStringLiteral("Perth Mint")), 68);
}

void TestDMInternalData::mintLogo_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("hasLogo");
    QTest::newRow("with a logo") << qint64(1) << true;
    QTest::newRow("last with a logo") << qint64(67) << true;
    // A mint without a logo, the ID -1 and an unknown ID give the same invalid QVariant, so a
    // caller cannot tell them apart by the result. The -1 is what MintIDByName returns for no
    // match and may be passed straight on.
    QTest::newRow("without a logo") << qint64(35) << false;
    QTest::newRow("no mint") << qint64(-1) << false;
    QTest::newRow("unknown ID") << qint64(9999) << false;
}

void TestDMInternalData::mintLogo() {
    QFETCH(qint64, id);
    QFETCH(bool, hasLogo);
    TDM_InternalData dm;
    QVERIFY(!dm.MintLogo(id).isValid()); // nothing open
    QVERIFY(dm.OpenDatabase(Blank()));
    const QVariant logo = dm.MintLogo(id);
    QCOMPARE(logo.isValid(), hasLogo);
    // Decoding the bytes proves that a complete picture came back, not just some data.
    if (hasLogo)
        QVERIFY(!QImage::fromData(logo.toByteArray()).isNull());
}

void TestDMInternalData::saveAsOntoTheOpenFileDoesNothing_data() {
    QTest::addColumn<QString>("target");
    // Four names for one file. The first three can be brought to the same path, but a hard link is
    // an equal second name, so only the identity of the file itself reveals it.
    QTest::newRow("same path") << QStringLiteral("collection.db");
    QTest::newRow("other spelling") << QStringLiteral("sub/./../collection.db");
    QTest::newRow("symbolic link") << QStringLiteral("link.db");
    QTest::newRow("hard link") << QStringLiteral("hard.db");
}

void TestDMInternalData::saveAsOntoTheOpenFileDoesNothing() {
    QFETCH(QString, target);
    const QString path = Blank();
    // The folder has to exist, since the system resolves "sub/./.." only by way of a real folder.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(path, Path(QStringLiteral("link.db"))));
    // The system call is used because QFile::link makes a symbolic link on Unix. It returns 0 on
    // success.
    QCOMPARE(::link(QFile::encodeName(path).constData(),
                    QFile::encodeName(Path(QStringLiteral("hard.db"))).constData()),
             0);
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    // With an item in it the file differs from a blank, so replacing it by a new one would be
    // noticed.
    AddItem(dm.qDS_Items, QStringLiteral("Philharmoniker"));
    const QByteArray before = ReadAll(path);
    // Taken after the post, which writes the file. The bytes alone would not show a rewrite with
    // equal content; the time does.
    const QDateTime modified = QFileInfo(path).lastModified();
    const QStringList files = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    dm.SaveDatabaseAs(Path(target));
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    // Saving by way of a temporary file and a rename would have put a plain file in place of the
    // link.
    QVERIFY(QFileInfo(Path(QStringLiteral("link.db"))).isSymLink());
    VerifyOpenAndUsable(dm, path);
}

void TestDMInternalData::saveAsWritesAConsistentCopy() {
    const QString path = Blank();
    const QString existing = Path(QStringLiteral("existing.db"));
    // Not even a database, so saving must replace it whole and not write into it.
    WriteAll(existing, "an older file of another kind");
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    AddItem(dm.qDS_Items, QStringLiteral("Gold Eagle"));
    // An edit still pending in a data set is not part of the file, so not of the copy.
    dm.qDS_Items.Edit();
    // Left in Edit state on purpose: the copies must show "Gold Eagle", and the edit must still be
    // there after all of them.
    dm.qDS_Items.SetValue(QStringLiteral("Name"), QStringLiteral("not posted"));
    // A transaction of the connection is committed first and is part of the copy.
    dm.ADConnection.Execute(QStringLiteral("BEGIN; INSERT INTO tblMints (Name) VALUES ('Pending Mint')"));

    // Letter case makes another file here.
    const QStringList targets = {Path(QStringLiteral("copy.db")), existing,
                                 Path(QStringLiteral("COLLECTION.DB"))};
    // The first round ends the open transaction; the later ones copy from a connection without
    // one. All three must come out alike.
    for (const QString& target : targets) {
        dm.SaveDatabaseAs(target);
        QVERIFY(!dm.ADConnection.InTransaction());
        QCOMPARE(FileValue(target, QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        // The 67 mints of the blank and the one inserted in the transaction.
        QCOMPARE(FileValue(target, QStringLiteral("SELECT COUNT(*) FROM tblMints")).toInt(), 68);
        QCOMPARE(FileValue(target, QStringLiteral("SELECT Name FROM tblCoins WHERE ID = 265")).toString(),
                 QStringLiteral("Gold Eagle"));
        // The key counter has to travel with the rows. Its value 265 means that the next item
        // added to the copy gets 266, as it would in the original.
        QCOMPARE(FileValue(target, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'tblCoins'"))
                     .toInt(),
                 265);
    }
    // The module stays on its file, with the edit still pending; nothing else is left behind.
    QCOMPARE(dm.DBFileName(), path);
    QCOMPARE(DBPath, path);
    QCOMPARE(dm.qDS_Items.State(), TLWDataSetState::Edit);
    // Gives up the pending edit, so that the check at the end adds its item from a clean state.
    dm.qDS_Items.Cancel();
    // The open file, existing.db, copy.db and COLLECTION.DB. A fifth would be a journal or
    // temporary file left over from saving.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 4);
    // The extra mint was inserted by SQL past the data set, which still holds 67 rows until it is
    // read again; the check below expects 68.
    dm.tblMints.Refresh();
    VerifyOpenAndUsable(dm, path);
}

void TestDMInternalData::saveAsUnwritableTargetRaises_data() {
    QTest::addColumn<QString>("target");
    // Fails for every user, the super-user included.
    QTest::newRow("folder is a plain file") << QStringLiteral("plain.txt/copy.db");
    QTest::newRow("target is a folder") << QStringLiteral("sub");
    // Here the empty name is no path at all, and saving raises an error, unlike opening, which
    // returns false for an empty name.
    QTest::newRow("no name") << QString();
}

void TestDMInternalData::saveAsUnwritableTargetRaises() {
    QFETCH(QString, target);
    const QString path = Blank();
    WriteAll(Path(QStringLiteral("plain.txt")), "plain");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    const QStringList files = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The empty name goes in unchanged, because Path() would make the folder out of it and so
    // repeat the row before.
    QVERIFY_THROWS_EXCEPTION(ELWException, dm.SaveDatabaseAs(target.isEmpty() ? target : Path(target)));
    // A failed save leaves no partial file, and the things that stood in its way, a folder and a
    // plain file, are as they were.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    QVERIFY(QFileInfo(Path(QStringLiteral("sub"))).isDir());
    QCOMPARE(ReadAll(Path(QStringLiteral("plain.txt"))), QByteArray("plain"));
    VerifyOpenAndUsable(dm, path);
}

void TestDMInternalData::saveAsWithNothingOpenDoesNothing() {
    TDM_InternalData dm;
    dm.SaveDatabaseAs(Path(QStringLiteral("copy.db")));
    // Neither a file nor an error: with nothing open there is nothing to copy, and the call simply
    // returns.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestDMInternalData::vacuumShrinksTheFileAfterDeletions() {
    const QString path = Blank();
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    {
        // The statement lives in a block of its own so that it is finished before Vacuum(). SQLite
        // refuses to vacuum while another statement on the connection is still running.
        TSQLiteStatement insert(dm.ADConnection,
                                QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, PhotoFront) "
                                               "VALUES (?, 1, 31.1035, ?)"));
        for (int i = 0; i < 40; ++i) {
            // SQLite accepts new parameter values only after a statement that has run is reset.
            // The first reset has no effect.
            insert.Reset();
            insert.BindText(1, QStringLiteral("Kookaburra %1").arg(i));
            // A letter per row makes the pictures tell which row they belong to: row 0 is filled
            // with 'a', row 5 with 'f'.
            insert.BindBlob(2, QByteArray(64 * 1024, char('a' + i % 26)));
            insert.Execute();
        }
    }
    // The rows went in past the data set, which learns of them only by being read again.
    PostAndRefresh(dm.qDS_Items);
    QCOMPARE(dm.qDS_Items.RecordCount(), 40);
    // The 40 items have the keys 265 to 304, so six remain, 265 to 270.
    dm.ADConnection.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID > 270"));
    const qint64 before = QFileInfo(path).size();
    // SQLite keeps the pages of deleted rows in the file for later use. The size therefore still
    // exceeds the 2621440 bytes of all 40 pictures, and the shrinking measured below is due to
    // Vacuum() alone.
    QVERIFY(before > 40 * 64 * 1024);

    dm.Vacuum();
    const qint64 after = QFileInfo(path).size();
    QVERIFY2(after < before / 3, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    QCOMPARE(FileValue(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The data sets go on reading the file, pictures included.
    PostAndRefresh(dm.qDS_Items);
    QCOMPARE(dm.qDS_Items.RecordCount(), 6);
    // Key 270 belongs to the row with i = 5, hence the 'f'. Vacuuming moves the pages about, so
    // this also shows that the picture is still found under its key.
    dm.qDS_Items.Locate(270);
    QCOMPARE(dm.qDS_Items.FieldByName(QStringLiteral("PhotoFront"))->AsBytes(), QByteArray(64 * 1024, 'f'));

    TDM_InternalData closed;
    // Unlike SaveDatabaseAs(), which does nothing without an open file, Vacuum() raises an error.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, closed.Vacuum());
}

void TestDMInternalData::createBlankOverTheOpenFileClosesItFirst() {
    const QString path = Blank();
    const QString other = Path(QStringLiteral("other.db"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub")));
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    // Makes the open file differ from a blank, so that the later comparison proves it was really
    // replaced.
    AddItem(dm.qDS_Items, QStringLiteral("Panda"));

    // Another file: the open one stays open.
    dm.CreateBlankDatabase(other);
    QCOMPARE(ReadAll(other), BlankBytes());
    VerifyOpenAndUsable(dm, path);

    // The open file: closed first, then replaced whole.
    dm.CreateBlankDatabase(Path(QStringLiteral("sub/../collection.db")));
    QVERIFY(!dm.Connected());
    QVERIFY(dm.DBFileName().isEmpty());
    QVERIFY(!dm.qDS_Items.Active());
    // The remembered path stays although the module is closed, and the file is there to be opened
    // again.
    QCOMPARE(DBPath, path);
    QCOMPARE(ReadAll(path), BlankBytes());
    QVERIFY(dm.OpenDatabase(path));
    QCOMPARE(dm.qDS_Items.RecordCount(), 0);

    // The folder does not exist, so the file cannot be created. As the target is not the open
    // file, the module keeps that one open.
    QVERIFY_THROWS_EXCEPTION(EFCreateError, dm.CreateBlankDatabase(Path(QStringLiteral("missing/new.db"))));
    VerifyOpenAndUsable(dm, path);
}

void TestDMInternalData::localizeFieldLabels() {
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(Blank()));
    dm.LocalizeFieldLabels();
    const auto label = [](TLWDataSet& ds, const char* field) {
        return ds.FieldByName(QString::fromLatin1(field))->DisplayLabel();
    };
    QCOMPARE(label(dm.tblMints, "URL"), QStringLiteral("Homepage"));
    // The field and the id of its text need not have the same name: this label comes from
    // cSF_IsPrivateMint, so the assignment cannot be derived from field names alone.
    QCOMPARE(label(dm.tblMints, "IsPrivate"), QStringLiteral("Private mint"));
    QCOMPARE(label(dm.qDS_Items, "ExpectedPremium"), QStringLiteral("Expected premium (per item)"));
    QCOMPARE(label(dm.qDS_Items, "SerialNumbers"), QStringLiteral("Serial number(s)"));
    QCOMPARE(label(dm.qDS_Items, "ThumbFront"), QStringLiteral("Photo (obverse)"));
    QCOMPARE(label(dm.qDS_Items, "MintID"), QStringLiteral("Mint"));
    // The key and the custom columns keep their names.
    QCOMPARE(label(dm.qDS_Items, "ID"), QStringLiteral("ID"));
    QCOMPARE(label(dm.tblMints, "ID"), QStringLiteral("ID"));
    QCOMPARE(label(dm.qDS_Items, "Custom1"), QStringLiteral("Custom1"));

    // Another language: its texts; a field whose id it lacks shows its name.
    QTemporaryDir langDir;
    // A language file with just three texts, so that most fields have none. It starts with the
    // UTF-8 byte order mark, and the bytes c3 a9 are the accented e that the check of "Metal"
    // expects.
    WriteAll(langDir.filePath(QStringLiteral("Test.xml")),
             "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Test\" "
             "LocaleID=\"1036\">\n"
             "<String name=\"cSF_Name\">Nom</String>\n<String name=\"cSF_URL\">Site web</String>\n"
             "<String name=\"cSF_Metal\">M\xc3\xa9tal</String>\n</Language>\n");
    SetLangFolderOverride(langDir.path());
    QVERIFY(LoadLanguage(QStringLiteral("Test")));
    // Set up after the first call of LocalizeFieldLabels(), so the spies count only what the
    // second one sends.
    QSignalSpy resets(&dm.qDS_Items, &TLWDataSet::ResetDone);
    QSignalSpy fieldChanges(&dm.qDS_Items, &TLWDataSet::FieldsChanged);
    dm.LocalizeFieldLabels();
    QCOMPARE(label(dm.tblMints, "Name"), QStringLiteral("Nom"));
    QCOMPARE(label(dm.tblMints, "URL"), QStringLiteral("Site web"));
    // The field name stands in for the missing text. The English label from the first call must
    // not stay, or two languages would mix.
    QCOMPARE(label(dm.tblMints, "Country"), QStringLiteral("Country"));
    QCOMPARE(label(dm.qDS_Items, "Metal"), QStringLiteral("M\u00e9tal"));
    QCOMPARE(label(dm.qDS_Items, "ExpectedPremium"), QStringLiteral("ExpectedPremium"));
    // The views learnt of it once, with controls disabled throughout, without a reset: only
    // labels changed, so groups, selection and scroll position stay.
    QCOMPARE(resets.size(), 0);
    QCOMPARE(fieldChanges.size(), 1);
    // Looked up by field, since a column's position in the view need not be that of the field in
    // the data set.
    const int nameColumn = dm.dsMain.ColumnOfField(QStringLiteral("Name"));
    QCOMPARE(dm.dsMain.headerData(nameColumn, Qt::Horizontal).toString(), QStringLiteral("Nom"));

    // Labels belong to the fields and stay when another file is opened.
    QVERIFY(dm.OpenDatabase(Blank(QStringLiteral("second.db"))));
    QCOMPARE(label(dm.tblMints, "Name"), QStringLiteral("Nom"));

    // The folder override and the language are shared by the whole process, and the following
    // tests compare with English texts, so both are put back.
    SetLangFolderOverride({});
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

void TestDMInternalData::englishHasEveryFieldLabel_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    // The texts that the English resource must contain, kept here word for word. Several ids share
    // one text, such as the thumbnail and the photo of the same side, so each row is named after
    // its id.
    const char* const labels[][2] = {
        {"cSF_Name", "Name"},
        {"cSF_Logo", "Logo"},
        {"cSF_Country", "Country"},
        {"cSF_URL", "Homepage"},
        {"cSF_IsPrivateMint", "Private mint"},
        {"cSF_Description", "Description"},
        {"cSF_Metal", "Metal"},
        {"cSF_Obverse", "Obverse"},
        {"cSF_Reverse", "Reverse"},
        {"cSF_Series", "Series"},
        {"cSF_Year", "Year"},
        {"cSF_Weight", "Weight"},
        {"cSF_Mint", "Mint"},
        {"cSF_Type", "Type"},
        {"cSF_Denomination", "Denomination"},
        {"cSF_DenominationCurrency", "Denomination currency"},
        {"cSF_Purity", "Purity"},
        {"cSF_Thickness", "Thickness"},
        {"cSF_Diameter", "Diameter"},
        {"cSF_Width", "Width"},
        {"cSF_Height", "Height"},
        {"cSF_Edge", "Edge"},
        {"cSF_MintMark", "Mint mark"},
        {"cSF_Mintage", "Mintage"},
        {"cSF_Artist", "Artist"},
        {"cSF_ExpectedPremium", "Expected premium (per item)"},
        {"cSF_Rating", "Rating"},
        {"cSF_Rare", "Rare"},
        {"cSF_Condition", "Condition"},
        {"cSF_Status", "Status"},
        {"cSF_Owner", "Owner"},
        {"cSF_Packaging", "Packaging"},
        {"cSF_Location", "Location"},
        {"cSF_Grade", "Grade"},
        {"cSF_GradeService", "Grade service"},
        {"cSF_SerialNumbers", "Serial number(s)"},
        {"cSF_Qty", "Qty"},
        {"cSF_Price", "Price (per item)"},
        {"cSF_PurchaseDate", "Purchase date"},
        {"cSF_Store", "Store"},
        {"cSF_AvgPricePerOz", "Avg price per oz"},
        {"cSF_WeightGxQty", "Total weight (g)"},
        {"cSF_WeightOZxQty", "Total weight (oz)"},
        {"cSF_TotalPrice", "Total price paid"},
        {"cSF_PurchaseYear", "Purchase year"},
        {"cSF_PurchaseYearMonth", "Purchase year-month"},
        {"cSF_Caption", "Title"},
        {"cSF_WeightOz", "Weight (oz)"},
        {"cSF_WeightGram", "Weight (g)"},
        {"cSF_SpotValue", "Spot value (per item)"},
        {"cSF_LiquidationValue", "Liquidation value (per item)"},
        {"cSF_ROI", "ROI (per item)"},
        {"cSF_SpotValuexQty", "Total spot value"},
        {"cSF_LiquidationValuexQty", "Total liquidation value"},
        {"cSF_ROIxQty", "Total ROI"},
        {"cSF_ROIPercent", "Total ROI (%)"},
        {"cSF_ThumbFront", "Photo (obverse)"},
        {"cSF_ThumbBack", "Photo (reverse)"},
        {"cSF_PhotoFront", "Photo (obverse)"},
        {"cSF_PhotoBack", "Photo (reverse)"},
        {"cSF_PhotoSide", "Photo (side)"},
        {"cSF_PhotoInBox", "Photo (in a box)"},
    };
    for (const auto& [id, text] : labels)
        QTest::newRow(id) << QString::fromLatin1(id) << QString::fromLatin1(text);
}

void TestDMInternalData::englishHasEveryFieldLabel() {
    QFETCH(QString, id);
    QFETCH(QString, text);
    // Goes straight to the loaded language without a module or a file, so a wrong text is told
    // apart from a wrong assignment to a field.
    QCOMPARE(LangText(id), text);
}

void TestDMInternalData::postAndRefresh() {
    const QString path = Blank();
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    // Browse state: only read again.
    dm.ADConnection.Execute(
        QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('Libertad', 1, 31.1035)"));
    // An insert on the connection goes past the data set, which keeps showing its old rows until
    // it is read again.
    QCOMPARE(dm.qDS_Items.RecordCount(), 0);
    PostAndRefresh(dm.qDS_Items);
    QCOMPARE(dm.qDS_Items.RecordCount(), 1);

    // Edit state: posted, then read again with the cursor on the same row.
    const qint64 id = AddItem(dm.qDS_Items, QStringLiteral("Somalia Elephant"));
    dm.qDS_Items.Edit();
    // This value is still pending while the next statement inserts another row. PostAndRefresh()
    // has to write the edit before reading again, or it would be lost.
    dm.qDS_Items.SetValue(QStringLiteral("Qty"), 3);
    dm.ADConnection.Execute(
        QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('Lunar', 1, 31.1035)"));
    PostAndRefresh(dm.qDS_Items);
    QCOMPARE(dm.qDS_Items.State(), TLWDataSetState::Browse);
    // Libertad, Somalia Elephant and Lunar, which was inserted by SQL.
    QCOMPARE(dm.qDS_Items.RecordCount(), 3);
    // The cursor is found again by key and not by position, since new rows may shift the
    // positions.
    QCOMPARE(dm.qDS_Items.GetValue(QStringLiteral("ID")).toLongLong(), id);
    QCOMPARE(FileValue(path, QStringLiteral("SELECT Qty FROM tblCoins WHERE ID = %1").arg(id)).toInt(), 3);
    // Disabling is paired with enabling; a call left out would keep the views from being updated.
    QVERIFY(!dm.qDS_Items.ControlsDisabled());
}

void TestDMInternalData::postAndRefreshEnablesControlsAfterAnError() {
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(Blank()));
    QSignalSpy resets(&dm.qDS_Items, &TLWDataSet::ResetDone);
    dm.qDS_Items.Append();
    dm.qDS_Items.SetValue(QStringLiteral("Metal"), 2);
    // No name: the row cannot be posted.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, PostAndRefresh(dm.qDS_Items));
    // The controls have to be enabled on the way out by an exception too, or the views would stay
    // frozen after a rejected row.
    QVERIFY(!dm.qDS_Items.ControlsDisabled());
    // The rejected row is not thrown away, so the user can add the missing name or cancel.
    QCOMPARE(dm.qDS_Items.State(), TLWDataSetState::Insert);
    dm.qDS_Items.Cancel();
    QCOMPARE(dm.qDS_Items.RecordCount(), 0);
}

void TestDMInternalData::postPendingEdits() {
    const QString path = Blank();
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    dm.tblMints.Locate(1);
    dm.tblMints.Edit();
    dm.tblMints.SetValue(QStringLiteral("URL"), QStringLiteral("https://mint.example/"));
    dm.qDS_Items.Append();
    dm.qDS_Items.SetValue(QStringLiteral("Name"), QStringLiteral("Vienna Philharmonic"));
    dm.qDS_Items.SetValue(QStringLiteral("Metal"), 2);
    dm.qDS_Items.SetValue(QStringLiteral("WeightG"), 31.1035);
    dm.qDS_Items.SetValue(QStringLiteral("CoinType"), 0);

    // The list may contain a null pointer and a data set that is not open. Both are passed over,
    // and the closed one is not opened by it, as the last check of this group shows.
    PostPendingEdits({&dm.tblMints, nullptr, &dm.qDS_Items, &dm.qBasicStats});
    QCOMPARE(dm.tblMints.State(), TLWDataSetState::Browse);
    QCOMPARE(dm.qDS_Items.State(), TLWDataSetState::Browse);
    QCOMPARE(FileValue(path, QStringLiteral("SELECT URL FROM tblMints WHERE ID = 1")).toString(),
             QStringLiteral("https://mint.example/"));
    QCOMPARE(FileValue(path, QStringLiteral("SELECT Metal FROM tblCoins WHERE ID = 265")).toInt(), 2);
    QVERIFY(!dm.qBasicStats.Active());

    // The first that fails ends the run; the others stay as they were.
    dm.tblMints.Edit();
    // An empty value in a required field, so posting this row must fail.
    dm.tblMints.SetValue(QStringLiteral("Name"), QVariant());
    dm.qDS_Items.Edit();
    dm.qDS_Items.SetValue(QStringLiteral("Qty"), 5);
    // The data sets are posted in the order of the list. The mints fail first, so the items are
    // not reached and keep their pending edit.
    QVERIFY_THROWS_EXCEPTION(EDataSetError, PostPendingEdits({&dm.tblMints, &dm.qDS_Items}));
    QCOMPARE(dm.qDS_Items.State(), TLWDataSetState::Edit);
}

void TestDMInternalData::basicStatsTotalsPerMetal() {
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(Blank()));
    // For metal 1, items a and c weigh 10 * 31.1035 + 311.035 = 622.07 g and cost 10 * 25 + 250 =
    // 500. Item d has no quantity and adds nothing to either sum. For metal 0, 62.207 g are 2 troy
    // ounces, so a price of 3000 comes to 1500 per ounce.
    dm.ADConnection.Execute(QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price) VALUES "
                                           "('a', 1, 31.1035, 10, 25), ('b', 0, 62.207, 1, 3000), ('c', 1, "
                                           "311.035, 1, 250), ('d', 1, 1, NULL, NULL)"));
    // OpenDatabase() leaves this query closed. Opening it here, after the insert, lets it read all
    // four rows.
    dm.qBasicStats.Open();
    // One row per metal, in the order of the metal numbers: first 0, then 1.
    QCOMPARE(dm.qBasicStats.RecordCount(), 2);
    QCOMPARE(dm.qBasicStats.GetValue(QStringLiteral("Metal")).toInt(), 0);
    QCOMPARE(dm.qBasicStats.FieldByName(QStringLiteral("TotalWeightOZ"))->Kind(), TLWFieldKind::Float);
    QCOMPARE(dm.qBasicStats.FieldByName(QStringLiteral("TotalWeightOZ"))->AsFloat(), 2.0);
    QCOMPARE(dm.qBasicStats.FieldByName(QStringLiteral("AvgPricePerOz"))->AsFloat(), 1500.0);
    dm.qBasicStats.Next();
    QCOMPARE(dm.qBasicStats.GetValue(QStringLiteral("Metal")).toInt(), 1);
    QCOMPARE(dm.qBasicStats.FieldByName(QStringLiteral("TotalWeightG"))->AsFloat(), 622.07);
    QCOMPARE(dm.qBasicStats.FieldByName(QStringLiteral("TotalPaid"))->AsFloat(), 500.0);
    QVERIFY(!dm.qBasicStats.CanModify());
}

void TestDMInternalData::destructionClosesTheConnection() {
    const QString path = Blank();
    // Declared outside the block because the listener writes to it while the module is being
    // destroyed.
    bool closed = false;
    {
        TDM_InternalData dm;
        QVERIFY(dm.OpenDatabase(path));
        dm.ADConnection.AddCloseListener([&closed] { closed = true; });
    }
    QVERIFY(closed);
    // Nobody holds the file any more.
    TSQLiteConnection db;
    db.Open(path);
    // An exclusive transaction needs the file for itself and fails if another connection still
    // holds a lock, even one for reading.
    db.Execute(QStringLiteral("BEGIN EXCLUSIVE; COMMIT"));
}

// In the background the items arrive after OpenDatabase returns; opening another file meanwhile
// ends that load, and nothing of the first file arrives afterwards.
void TestDMInternalData::openingAnotherFileEndsABackgroundLoad() {
    QTemporaryDir first, second;
    const QString a = CollectionFixture::Create(first, 30);
    const QString b = CollectionFixture::Create(second, 12);
    TDM_InternalData dm;
    // Has to be chosen before the file is opened, as the opening starts the load.
    dm.SetLoadInBackground(true);
    dm.qDS_Items.SetReadConnections(2, 1);
    dm.qDS_Items.SetFirstScreen({4, {}, {}, {}});
    // Stops the load after its first batch. Without the hold it could be finished before the
    // second file is opened, and there would be nothing to end.
    dm.qDS_Items.HoldLoad(1);
    QVERIFY(dm.OpenDatabase(a));
    QVERIFY(dm.qDS_Items.Loading());
    // Just the four rows asked for as the first screen are there when OpenDatabase() returns; the
    // other 26 are still to come.
    QCOMPARE(dm.qDS_Items.RecordCount(), 4);
    // QTRY_VERIFY keeps the event loop running while it waits, which lets the batch arrive.
    QTRY_VERIFY(dm.qDS_Items.LoadedBatches() == 1);
    // Lifts the hold, so that the load of the second file can run to its end.
    dm.qDS_Items.HoldLoad(-1);
    QVERIFY(dm.OpenDatabase(b));
    QTRY_VERIFY(!dm.qDS_Items.Loading());
    // Gives late deliveries from the first file time to arrive. If any did, the counts below would
    // not be 12.
    QTest::qWait(20);
    QCOMPARE(dm.qDS_Items.RecordCount(), 12);
    // The views take their rows from the data source, so it must agree with the data set after the
    // change of file.
    QCOMPARE(dm.dsMain.rowCount(), 12);
    QCOMPARE(dm.DBFileName(), b);
    // At once (the module's default), OpenDatabase returns with every item in.
    dm.SetLoadInBackground(false);
    QVERIFY(dm.OpenDatabase(a));
    QVERIFY(!dm.qDS_Items.Loading());
    QCOMPARE(dm.qDS_Items.RecordCount(), 30);
}

QTEST_MAIN(TestDMInternalData)
#include "tst_dminternaldata.moc"
