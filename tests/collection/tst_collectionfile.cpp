// Collection files written and opened when the disk, another program or a crash gets in the way:
// new files and copies over a file whose journal a killed writer left, attempts killed half way,
// a full disk, a copy onto the open file's own side files, read-only files, and the folder synced
// after a new file takes its name.
//
// The killed writers are this program run again as a child ("--child <what> <files>") that stops at
// a given point and is killed there.

#include "TSyncRecorder.h"
#include "TTestVfs.h"
#include "dmInternalData.h"
#include "uBlankDatabase.h"
#include "uDatabaseError.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uResources.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString AsidePattern = QStringLiteral("\\.lwcopy-[A-Za-z0-9]{6}$");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

QVariant FileValue(const QString& path, const QString& sql) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement s(db, sql);
    return s.Step() ? s.ColumnValue(0) : QVariant();
}

// A blank collection with count items named "<prefix> <n>", each with a photo of some KB.
QString Collection(const QString& path, int count, const QString& prefix) {
    CreateBlankDatabase(path);
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READWRITE);
    db.Execute(QStringLiteral("BEGIN"));
    TSQLiteStatement insert(
        db, QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, CoinType, PhotoFront) "
                           "VALUES (?, 1, 31.1035, 0, ?)"));
    for (int i = 0; i < count; ++i) {
        insert.Reset();
        insert.BindText(1, QStringLiteral("%1 %2").arg(prefix).arg(i));
        insert.BindBlob(2, QByteArray(6000, char('a' + i % 26)));
        insert.Execute();
    }
    db.Execute(QStringLiteral("COMMIT"));
    return path;
}

// The child's work stops here: it says so and waits to be killed.
[[noreturn]] void StopHere() {
    std::fputs("stopped\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The child's side. "hold <db>": changes much of db in a transaction whose pages spill into the
// file, then stops: killed, it leaves a hot journal. "copy <source> <target>": copies source onto
// target and stops at the first write to the copy. "blank <target>": writes a blank collection to
// target and stops before it takes the name.
int ChildMain(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QByteArray what = argv[2];
    if (what == "hold" && argc == 4) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(argv[3], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 2;
        const char* sql = "PRAGMA cache_size = 10; BEGIN; "
                          "UPDATE tblCoins SET Name = 'Changed ' || Name, PhotoFront = zeroblob(9000); "
                          "DELETE FROM tblMints WHERE ID > 10;";
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return 3;
        StopHere();
    }
    if (what == "copy" && argc == 5) {
        TTestVfs::Instance().SetWriteHook(AsidePattern, [] { StopHere(); });
        TSQLiteConnection db;
        db.Open(QFile::decodeName(argv[3]), SQLITE_OPEN_READONLY);
        db.Backup(QFile::decodeName(argv[4]));
        return 4;
    }
    if (what == "blank" && argc == 4) {
        TSyncRecorder::SetFileSyncHook(AsidePattern, [] { StopHere(); });
        CreateBlankDatabase(QFile::decodeName(argv[3]));
        return 5;
    }
    return 1;
}

// Runs the child with args until it stops, and kills it there. False when it never stopped.
bool KilledAtItsStop(const QStringList& args) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(QStringList{QStringLiteral("--child")} + args);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted())
        return false;
    QByteArray out;
    while (!out.contains("stopped\n") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    child.kill();
    child.waitForFinished();
    return out.contains("stopped\n");
}

} // namespace

class TestCollectionFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void newFileOverAHotJournal_data();
    void newFileOverAHotJournal();
    void killedAttemptsAreCleanedUp_data();
    void killedAttemptsAreCleanedUp();
    void copyOntoAFullDisk();
    void copyOntoASideFileIsRefused_data();
    void copyOntoASideFileIsRefused();
    void readOnlyFileOpensAndWritesNameIt();
    void folderIsSyncedAfterTheRename_data();
    void folderIsSyncedAfterTheRename();

private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }
    // The column "operation": a new blank file or a copy.
    static void AddOperations();
    // Writes a blank file over target, or copies source onto it.
    static void Replace(const QString& operation, const QString& source, const QString& target);
    // The file at path opens as a whole collection holding exactly the items named "<prefix> <n>".
    static void VerifyItems(const QString& path, int count, const QString& prefix);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCollectionFile::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    TTestVfs::Instance();
}

void TestCollectionFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCollectionFile::cleanup() {
    TTestVfs::Instance().Reset();
    m_dir.reset();
}

void TestCollectionFile::Replace(const QString& operation, const QString& source, const QString& target) {
    TDM_InternalData dm;
    if (operation == QLatin1String("blank")) {
        dm.CreateBlankDatabase(target);
        return;
    }
    QVERIFY(dm.OpenDatabase(source));
    dm.SaveDatabaseAs(target);
}

void TestCollectionFile::VerifyItems(const QString& path, int count, const QString& prefix) {
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    QCOMPARE(dm.tblMints.RecordCount(),
             FileValue(path, QStringLiteral("SELECT COUNT(*) FROM tblMints")).toInt());
    QVERIFY(dm.tblMints.RecordCount() >= 67);
    QCOMPARE(dm.qDS_Items.RecordCount(), count);
    for (int row = 0; row < count; ++row)
        QVERIFY(dm.qDS_Items.Value(row, dm.qDS_Items.FieldByName(QStringLiteral("Name"))->Index())
                    .toString()
                    .startsWith(prefix + QLatin1Char(' ')));
    QCOMPARE(FileValue(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestCollectionFile::AddOperations() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("new blank file") << QStringLiteral("blank");
    QTest::newRow("copy") << QStringLiteral("copy");
}

void TestCollectionFile::newFileOverAHotJournal_data() {
    AddOperations();
}

// A writer killed in the middle of a transaction leaves its journal hot beside the file. The new
// content must never meet that journal: it opens as exactly what was written.
void TestCollectionFile::newFileOverAHotJournal() {
    QFETCH(QString, operation);
    const QString source = Collection(Path(QStringLiteral("source.db")), 3, QStringLiteral("New"));
    const QString target = Collection(Path(QStringLiteral("target.db")), 40, QStringLiteral("Old"));
    QVERIFY(KilledAtItsStop({QStringLiteral("hold"), target}));
    QVERIFY(QFileInfo(target + QStringLiteral("-journal")).size() > 0);

    Replace(operation, source, target);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-journal")));
    if (operation == QLatin1String("blank")) {
        QCOMPARE(ReadAll(target), LoadResourceBytes(QStringLiteral("NEW_BLANK_DB")));
        VerifyItems(target, 0, QString());
        QCOMPARE(ReadAll(target), LoadResourceBytes(QStringLiteral("NEW_BLANK_DB")));
    } else {
        VerifyItems(target, 3, QStringLiteral("New"));
    }
    QCOMPARE(Entries(m_dir->path()), (QStringList{QStringLiteral("source.db"), QStringLiteral("target.db")}));
}

void TestCollectionFile::killedAttemptsAreCleanedUp_data() {
    AddOperations();
}

// Attempts killed half way leave their file aside (and its journal); the next attempt at the same
// target removes them, and nothing else, so that killed attempts never pile up.
void TestCollectionFile::killedAttemptsAreCleanedUp() {
    QFETCH(QString, operation);
    const QString source = Collection(Path(QStringLiteral("source.db")), 3, QStringLiteral("New"));
    const QString target = Collection(Path(QStringLiteral("target.db")), 5, QStringLiteral("Old"));
    const QStringList own = {QStringLiteral("target.db.backup"), QStringLiteral("target.db.lwcopy-12345"),
                             QStringLiteral("target.db.lwcopy-abcdef.txt"),
                             QStringLiteral("other.db.lwcopy-abcdef")};
    for (const QString& name : own)
        QVERIFY(WriteAll(Path(name), "the user's own"));
    const QStringList before = Entries(m_dir->path());

    const QStringList args = operation == QLatin1String("blank")
                                 ? QStringList{QStringLiteral("blank"), target}
                                 : QStringList{QStringLiteral("copy"), source, target};
    QVERIFY(KilledAtItsStop(args));
    QVERIFY(KilledAtItsStop(args));
    QStringList left = Entries(m_dir->path());
    for (const QString& name : before)
        left.removeOne(name);
    // What the first attempt left went with the second: only the last one's file aside is there,
    // with its side files.
    QVERIFY2(!left.isEmpty(), "nothing left");
    for (const QString& name : left)
        QVERIFY2(name.startsWith(left.first().left(int(std::strlen("target.db.lwcopy-XXXXXX")))),
                 qPrintable(left.join(QLatin1Char(' '))));
    VerifyItems(target, 5, QStringLiteral("Old"));

    Replace(operation, source, target);
    QCOMPARE(Entries(m_dir->path()), before);
    for (const QString& name : own)
        QCOMPARE(ReadAll(Path(name)), QByteArray("the user's own"));
    if (operation == QLatin1String("blank"))
        VerifyItems(target, 0, QString());
    else
        VerifyItems(target, 3, QStringLiteral("New"));
}

// A disk that fills up during the copy: the error names the target, and nothing is left in its
// folder, however often it is tried.
void TestCollectionFile::copyOntoAFullDisk() {
    const QString source = Collection(Path(QStringLiteral("source.db")), 30, QStringLiteral("New"));
    QVERIFY(QFileInfo(source).size() > 200 * 1024);
    const QString full = Path(QStringLiteral("full"));
    QVERIFY(QDir().mkdir(full));
    const QString older = full + QStringLiteral("/older.db");
    QVERIFY(WriteAll(older, "an older file"));
    TTestVfs::Instance().SetFullFolder(full, 64 * 1024);

    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(source));
    for (const QString& target :
         {full + QStringLiteral("/copy.db"), older, full + QStringLiteral("/copy.db")}) {
        try {
            dm.SaveDatabaseAs(target);
            QFAIL("copied onto a full disk");
        } catch (const EDatabaseError& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("database or disk is full")),
                     qPrintable(e.message()));
            QCOMPARE(e.ResultCode(), SQLITE_FULL);
        }
        QCOMPARE(Entries(full), QStringList{QStringLiteral("older.db")});
        QCOMPARE(ReadAll(older), QByteArray("an older file"));
    }
    // The open file is as it was and still takes writes.
    dm.ADConnection.Execute(QStringLiteral("INSERT INTO tblMints (Name) VALUES ('After')"));
    QCOMPARE(FileValue(source, QStringLiteral("SELECT COUNT(*) FROM tblCoins")).toInt(), 30);
}

void TestCollectionFile::copyOntoASideFileIsRefused_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("journal") << QStringLiteral("source.db-journal");
    QTest::newRow("write-ahead log") << QStringLiteral("source.db-wal");
    QTest::newRow("shared memory") << QStringLiteral("source.db-shm");
    QTest::newRow("journal through a linked folder") << QStringLiteral("linked/source.db-journal");
}

// SQLite would take such a copy for the open file's journal, or delete it at the next write.
void TestCollectionFile::copyOntoASideFileIsRefused() {
    QFETCH(QString, target);
    const QString source = Collection(Path(QStringLiteral("source.db")), 3, QStringLiteral("New"));
    QVERIFY(QFile::link(m_dir->path(), Path(QStringLiteral("linked"))));
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(source));
    const QStringList before = Entries(m_dir->path());

    try {
        dm.SaveDatabaseAs(Path(target));
        QFAIL("copied onto a side file of the open collection");
    } catch (const EFCreateError& e) {
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(Path(target))), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QDir::toNativeSeparators(source)), qPrintable(e.message()));
    }
    QCOMPARE(Entries(m_dir->path()), before);
    dm.ADConnection.Execute(QStringLiteral("INSERT INTO tblMints (Name) VALUES ('After')"));
    QCOMPARE(FileValue(source, QStringLiteral("SELECT COUNT(*) FROM tblMints")).toInt(), 68);

    // A name that only begins like one is a file of its own.
    dm.SaveDatabaseAs(Path(QStringLiteral("source.db-journal.db")));
    VerifyItems(Path(QStringLiteral("source.db-journal.db")), 3, QStringLiteral("New"));
}

// Looking into a file one may not write is useful: it opens. A write then names the file and says
// why it fails.
void TestCollectionFile::readOnlyFileOpensAndWritesNameIt() {
    TTestVfs::Instance().SetHonourFileModes(true);
    const QString path = Collection(Path(QStringLiteral("read-only.db")), 3, QStringLiteral("Old"));
    QVERIFY(QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray before = ReadAll(path);

    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    QCOMPARE(dm.qDS_Items.RecordCount(), 3);
    const auto verifyRefused = [&](const char* what, const std::function<void()>& write) {
        try {
            write();
            QFAIL(qPrintable(QStringLiteral("%1 wrote to a read-only file").arg(QLatin1String(what))));
        } catch (const ELWException& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("read-only")), qPrintable(e.message()));
        }
    };
    verifyRefused("a statement", [&] {
        dm.ADConnection.Execute(QStringLiteral("INSERT INTO tblMints (Name) VALUES ('x')"));
    });
    verifyRefused("a post", [&] {
        dm.tblMints.Append();
        dm.tblMints.SetValue(QStringLiteral("Name"), QStringLiteral("New Mint"));
        dm.tblMints.Post();
    });
    dm.tblMints.Cancel();
    verifyRefused("compacting", [&] { dm.Vacuum(); });
    QCOMPARE(ReadAll(path), before);
}

void TestCollectionFile::folderIsSyncedAfterTheRename_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("replaces");
    QTest::newRow("new blank file") << QStringLiteral("blank") << false;
    QTest::newRow("blank file over another") << QStringLiteral("blank") << true;
    QTest::newRow("copy") << QStringLiteral("copy") << false;
    QTest::newRow("copy over another file") << QStringLiteral("copy") << true;
}

// A power cut after a reported success keeps the new file: its name is on the disk too.
void TestCollectionFile::folderIsSyncedAfterTheRename() {
    QFETCH(QString, operation);
    QFETCH(bool, replaces);
    const QString source = Collection(Path(QStringLiteral("source.db")), 3, QStringLiteral("New"));
    const QString target = Path(QStringLiteral("target.db"));
    if (replaces)
        QVERIFY(WriteAll(target, "older"));
    const TSyncRecorder recorder(target);
    Replace(operation, source, target);
    QVERIFY(recorder.FolderSyncedAfterRename());
}

int main(int argc, char* argv[]) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return ChildMain(argc, argv);
    QApplication app(argc, argv);
    TestCollectionFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_collectionfile.moc"
