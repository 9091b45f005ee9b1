// Copy and move between collection files: columns matched by name, values and pictures carried
// unchanged with new keys, child rows attached to their parent's copy, a move that deletes exactly
// what its committed copy read, Cancel, and files that cannot be written, are locked, are the same
// file on both sides or the one the program has open.

#include "CollectionFixture.h"
#include "TTestVfs.h"
#include "dmInternalData.h"
#include "uCollectionFile.h"
#include "uCopyMove.h"
#include "uDatabaseError.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// TSides has a member of the same name but another type, so inside that struct Table means the
// description from Coins(), not this string.
const QString Table = QStringLiteral("tblCoins");

TSMCVTable Coins() {
    return TSMCVTable(Table, QStringLiteral("ID"), QStringLiteral("ID"));
}

// Source items: the fixture's (keys 265 on, every fourth without pictures).
QString Source(const QTemporaryDir& dir, int rows = 6) {
    // Source and target lie in separate folders, s and t, so the read-only test can write-protect
    // the source's folder without touching the target's.
    QDir().mkpath(dir.filePath(QStringLiteral("s")));
    // 3000 goes to the fixture as well as to Picture("photo", 0, 3000) in the values test; the two
    // numbers must stay equal for the byte comparison there to hold.
    const QString made = CollectionFixture::Create(dir, rows, 3000);
    const QString path = dir.filePath(QStringLiteral("s/source.db"));
    // Moving the file away frees the fixture's own file name for the next Create() in the same
    // directory. QFile::rename does not overwrite, so a helper is meant to be called once per
    // directory.
    QFile::rename(made, path);
    return path;
}

// A target that already holds three items of its own, so that copies get keys the source never had.
QString Target(const QTemporaryDir& dir, int rows = 3) {
    QDir().mkpath(dir.filePath(QStringLiteral("t")));
    const QString made = CollectionFixture::Create(dir, rows);
    const QString path = dir.filePath(QStringLiteral("t/target.db"));
    QFile::rename(made, path);
    TSQLiteConnection db;
    db.Open(path);
    // Names such as 'Own 265' differ from the source's 'Coin 0', so a query joined by name shows
    // whose item it found, even where both files use key 265.
    db.Execute(QStringLiteral("UPDATE tblCoins SET Name = 'Own ' || ID"));
    return path;
}

// The where argument is the whole clause, including the word WHERE, as it is pasted after the
// table name. The helper opens a connection of its own, so it sees what is committed and not what
// a side still has pending.
qint64 Count(const QString& path, const QString& where = QString(), const QString& table = Table) {
    TSQLiteConnection db;
    // These flags leave out SQLITE_OPEN_CREATE, so a wrong path is an error instead of a new,
    // empty database.
    db.Open(path, SQLITE_OPEN_READWRITE);
    TSQLiteStatement s(db, QStringLiteral("SELECT COUNT(*) FROM %1 %2").arg(table, where));
    // A COUNT without GROUP BY yields exactly one row, even for an empty table, so there is always
    // a value to read.
    s.Step();
    return s.ColumnInt64(0);
}

// Each row of a table by key: every other column by name (upper case), with its storage class.
using TItem = QMap<QString, QPair<int, QByteArray>>;
// Reads through a separate connection, as Count() does. The table needs a column spelled ID:
// without it the rows would share key 0 and replace one another in the map.
QMap<qint64, TItem> Items(const QString& path, const QString& table = Table,
                          const QString& where = QString()) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READWRITE);
    TSQLiteStatement s(db, QStringLiteral("SELECT * FROM %1 %2").arg(table, where));
    QMap<qint64, TItem> items;
    while (s.Step()) {
        TItem item;
        qint64 key = 0;
        for (int c = 0; c < s.ColumnCount(); ++c) {
            // The key goes into the map's key and not into the item, because a copy gets a new key
            // and must still compare equal to its original.
            if (s.ColumnName(c) == QLatin1String("ID")) {
                key = s.ColumnInt64(c);
                continue;
            }
            // The type is read before the value: sqlite3_column_text may convert the value in
            // place, after which SQLite no longer defines the column's type.
            const int type = s.ColumnType(c);
            // NULL and an empty blob both become an empty byte array here; the storage class kept
            // beside the bytes tells them apart. Numbers are compared by their text form together
            // with their class.
            const QByteArray bytes =
                type == SQLITE_NULL ? QByteArray()
                : type == SQLITE_BLOB
                    ? s.ColumnBlob(c)
                    : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s.Handle(), c)));
            // Upper-case names let files that spell or order their columns differently compare
            // equal, and are why the tests look up PHOTOFRONT and NAME.
            item.insert(s.ColumnName(c).toUpper(), {type, bytes});
        }
        items.insert(key, item);
    }
    return items;
}

// The items of `after` that `before` lacks.
QMap<qint64, TItem> Added(const QMap<qint64, TItem>& before, const QMap<qint64, TItem>& after) {
    // Looks at keys alone: with keys 265 to 267 before and 265 to 272 after, it returns 268 to
    // 272. A changed value under an old key is not noticed, so tests that need this compare the
    // full maps.
    QMap<qint64, TItem> added;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            added.insert(it.key(), it.value());
    return added;
}

// Compares names as bytes, so 'Coin 10' would come before 'Coin 2'. That does not matter as long
// as both lists being compared are sorted by this same function.
bool ByName(const TItem& a, const TItem& b) {
    return a.value(QStringLiteral("NAME")).second < b.value(QStringLiteral("NAME")).second;
}

// The values of the items, without their keys, as a sorted list to compare collections.
QList<TItem> Values(const QMap<qint64, TItem>& items, const QStringList& drop = {}) {
    QList<TItem> values;
    for (TItem item : items) {
        for (const QString& column : drop)
            item.remove(column.toUpper());
        values << item;
    }
    // Items of equal name keep the order of their keys, in which the map is walked, so two copies
    // of one item always come out in a predictable order.
    std::stable_sort(values.begin(), values.end(), ByName);
    return values;
}

// A new file whose tblCoins has the blank database's columns in the order given, plus `extra`.
QString Reshaped(const QTemporaryDir& dir, const QString& name, bool reversed, const QString& drop,
                 const QString& extra) {
    // The blank file is made once per directory and then serves as the pattern for later calls,
    // which open it read-only.
    const QString blank = dir.filePath(QStringLiteral("shape.db"));
    if (!QFile::exists(blank))
        QFile::rename(CollectionFixture::Create(dir, 0), blank);
    QStringList columns;
    {
        TSQLiteConnection db;
        db.Open(blank, SQLITE_OPEN_READONLY);
        // table_info gives a column's name in field 1 and its declared type in field 2. Nothing
        // else is carried over, so defaults and constraints of the blank database are absent from
        // the new table.
        TSQLiteStatement info(db, QStringLiteral("PRAGMA table_info(tblCoins)"));
        while (info.Step()) {
            const QString column = info.ColumnText(1);
            // An empty drop matches no column, so the table then keeps the full set.
            if (column == drop)
                continue;
            // Declared this way ID is an alias of the row id and is filled in by an insert that
            // leaves it out. A test that wants a key without this drops ID and passes a plain 'ID
            // INTEGER' as the extra column.
            columns << (column == QLatin1String("ID") ? QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT")
                                                      : column + QLatin1Char(' ') + info.ColumnText(2));
        }
    }
    // Reversing comes before the extra column is added, so that column is the last one in either
    // order.
    if (reversed)
        std::reverse(columns.begin(), columns.end());
    if (!extra.isEmpty())
        columns << extra;
    const QString path = dir.filePath(name);
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("CREATE TABLE tblCoins (%1)").arg(columns.join(QStringLiteral(", "))));
    db.Execute(QStringLiteral("CREATE TABLE tblMints (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)"));
    return path;
}

// Error messages show paths with the platform's separators, so expected texts must be built from
// this form; on Windows the slashes become backslashes.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Connects both ends as the tests need them. Being a local object, it lets a test end the
// connections by closing a block before it compares the files. Table can be changed after
// construction, which the child-row test uses to add its child.
struct TSides {
    TSMCVTable Table = Coins();
    TSMCMSide Source, Target;
    TSides(const QString& source, const QString& target) {
        Source.Connect(source, Table);
        // The source must be connected first, because the target is handed that side and shares
        // its connection when both paths lead to the same file.
        Target.Connect(target, Table, &Source);
    }
};

} // namespace

// Slots ending in _data fill the rows for the slot of the same name, which QtTest then runs once
// per row. Each test builds its files in its own temporary directory, so the tests do not depend
// on their order.
class TestCopyMove : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void joinAndSelectedKeys();
    void connectRefusesWhatIsNoCollection();
    void connectRefusesViewsForTables_data();
    void connectRefusesViewsForTables();
    void columnsByName_data();
    void columnsByName();
    void valuesMintsAndPicturesCarriedWithNewKeys();
    void childRowsFollowTheirParentsCopy();
    void moveDeletesExactlyWhatWasCopied();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void readOnlyFilesAreRefusedBeforeAnyWrite_data();
    void readOnlyFilesAreRefusedBeforeAnyWrite();
    void rowsNotStoredStopTheCopy_data();
    void rowsNotStoredStopTheCopy();
    void rowsTheTargetChangesStopTheCopy_data();
    void rowsTheTargetChangesStopTheCopy();
    void lockedFilesAreRefusedBeforeAnyWrite_data();
    void lockedFilesAreRefusedBeforeAnyWrite();
    void aFailedDeleteSaysTheItemsAreInBothFiles();
    void theSameFileSharesOneConnection();
    void theOpenCollection();
};

void TestCopyMove::initTestCase() {
    // The language must be loaded before the first test, since many checks compare English message
    // texts, some of them word for word.
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

void TestCopyMove::cleanup() {
    // The instance is shared by the whole process and one test switches on its handling of file
    // modes. QtTest calls cleanup() after a failed check too, so that setting cannot reach the
    // next test or data row.
    TTestVfs::Instance().Reset();
}

void TestCopyMove::joinAndSelectedKeys() {
    QCOMPARE(JoinKeys({}), QString());
    QCOMPARE(JoinKeys({265}), QStringLiteral("265"));
    // The largest 64-bit key must come through in full, and the keys stay in the order given, with
    // 7 last.
    QCOMPARE(JoinKeys({265, Q_INT64_C(9223372036854775807), 7}),
             QStringLiteral("265, 9223372036854775807, 7"));

    // The number in each field is its place in the sort order: Metal 0 and Name 1 lead the ORDER
    // BY, while the fields with -1 are selected but not sorted by. WeightG also shows that the SQL
    // uses the first of the two names.
    const std::vector<TSMCVField> fields{
        TSMCVField::Init(QStringLiteral("Metal"), QStringLiteral("Metal"), nullptr, 0, true),
        TSMCVField::Init(QStringLiteral("Name"), QStringLiteral("Name"), nullptr, 1, true),
        TSMCVField::Init(QStringLiteral("Year"), QStringLiteral("Year"), nullptr, -1, true),
        TSMCVField::Init(QStringLiteral("WeightG"), QStringLiteral("Weight"), nullptr, -1, true)};
    // The key closes the ORDER BY, so items equal in metal and name still have a fixed order.
    QCOMPARE(SMCMListSQL(Coins(), fields),
             QStringLiteral("SELECT ID, Metal, Name, Year, WeightG FROM tblCoins ORDER BY Metal, Name, ID"));

    QStandardItemModel model(4, 2);
    // 4294967301 is 2 to the power of 32 plus 5: a key cut to 32 bits on its way through the model
    // would come back as 5.
    const qint64 keys[] = {265, Q_INT64_C(4294967301), 270, 300};
    for (int r = 0; r < 4; ++r)
        model.setData(model.index(r, 0), keys[r], Qt::UserRole);
    // Row 3 is selected twice but must give its key once. Its key 300 comes before that of row 1,
    // so the result does not follow the order of the rows in the model.
    const QModelIndexList selected{model.index(3, 0), model.index(1, 0), model.index(3, 0)};
    QCOMPARE(GetSelectedKeys(selected, Qt::UserRole), (std::vector<qint64>{300, Q_INT64_C(4294967301)}));
}

void TestCopyMove::connectRefusesWhatIsNoCollection() {
    QTemporaryDir dir;
    const TSMCVTable table = Coins();
    TSMCMSide side;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    try {
        side.Connect(missing, table);
        QFAIL("a missing file was connected");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.message().contains(Native(missing)) &&
                     e.message().contains(QStringLiteral("does not exist")),
                 qPrintable(e.message()));
    }
    // Opening a missing file with SQLite's create flag would leave an empty database behind; a
    // refused connect must not do that.
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!side.Connected());

    const QString other = dir.filePath(QStringLiteral("other.db"));
    {
        TSQLiteConnection db;
        db.Open(other);
        db.Execute(QStringLiteral("CREATE TABLE tblOther (ID INTEGER PRIMARY KEY)"));
    }
    try {
        side.Connect(other, table);
        QFAIL("a file without the table was connected");
    } catch (const EDatabaseError& e) {
        QVERIFY2(e.message().contains(Native(other)) && e.message().contains(QStringLiteral("tblCoins")),
                 qPrintable(e.message()));
    }
    QVERIFY(!side.Connected());
    // The same object is used after two refusals on purpose: a failed Connect must leave the side
    // able to connect to a proper file.
    side.Connect(Source(dir), table);
    QVERIFY(side.Connected());
    // These settings belong to a connection and not to the file, so they have to be asked through
    // the side's own connection; a new one would report its own values.
    TSQLiteStatement pragma(side.Connection(), QStringLiteral("PRAGMA secure_delete"));
    QVERIFY(pragma.Step());
    QCOMPARE(pragma.ColumnInt64(0), qint64(2)); // FAST
    pragma = TSQLiteStatement(side.Connection(), QStringLiteral("PRAGMA synchronous"));
    QVERIFY(pragma.Step());
    QCOMPARE(pragma.ColumnInt64(0), qint64(3)); // EXTRA
    pragma = TSQLiteStatement();
    QCOMPARE(side.Connection().BusyTimeout(), CollectionBusyTimeoutMs);
}

// Writing into a view neither fails nor stores anything: a side whose items or mints are a view
// (with or without a trigger that takes the rows) is not connected.
void TestCopyMove::connectRefusesViewsForTables_data() {
    QTest::addColumn<QString>("table");
    // Holds the statements put between BEGIN and END of an INSTEAD OF trigger; when empty, the
    // view gets no trigger.
    QTest::addColumn<QString>("trigger");
    QTest::newRow("items a view") << "tblCoins" << QString();
    QTest::newRow("items a view whose trigger drops the rows") << "tblCoins"
                                                               << "SELECT 1;";
    QTest::newRow("mints a view") << "tblMints" << QString();
}

void TestCopyMove::connectRefusesViewsForTables() {
    QFETCH(QString, table);
    QFETCH(QString, trigger);
    QTemporaryDir dir;
    const QString path = Target(dir);
    {
        TSQLiteConnection db;
        db.Open(path);
        // arg() replaces each %1, so tblCoins becomes tblCoinsData and a view takes over the old
        // name. Reading through that name still works, so only a check of the object's kind can
        // tell the difference.
        db.Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Data; CREATE VIEW %1 AS SELECT * FROM %1Data")
                       .arg(table));
        if (!trigger.isEmpty())
            db.Execute(QStringLiteral("CREATE TRIGGER %1Insert INSTEAD OF INSERT ON %1 BEGIN %2 END")
                           .arg(table, trigger));
    }
    // Taken after the file has been reshaped and before Connect, so the comparison at the end
    // shows any byte that the refused connect would have written, in the schema and the header as
    // well as in the rows.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const TSMCVTable coins = Coins();
    TSMCMSide side;
    try {
        side.Connect(path, coins);
        QFAIL("a side with a view for a table was connected");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open the collection file \"%1\": %2 is not a table")
                                  .arg(Native(path), table));
    }
    QVERIFY(!side.Connected());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestCopyMove::columnsByName_data() {
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("refused"); // the column named in the refusal, or empty
    QTest::newRow("same") << false << QString() << QString() << QString();
    QTest::newRow("reordered") << true << QString() << QString() << QString();
    // Custom10 exists in the source but not here. Leaving its values out would lose data without a
    // word, so the copy must be refused and name the column.
    QTest::newRow("missing in the target")
        << true << QStringLiteral("Custom10") << QString() << QStringLiteral("Custom10");
    // The opposite case is allowed: the source has nothing for Extra, so its default fills it.
    QTest::newRow("extra in the target")
        << false << QString() << QStringLiteral("Extra TEXT DEFAULT ('x')") << QString();
}

void TestCopyMove::columnsByName() {
    QFETCH(bool, reversed);
    QFETCH(QString, drop);
    QFETCH(QString, extra);
    QFETCH(QString, refused);
    QTemporaryDir dir;
    const QString source = Source(dir);
    const QString target = Reshaped(dir, QStringLiteral("reshaped.db"), reversed, drop, extra);
    const QByteArray before = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    TSides sides(source, target);
    try {
        // Of these keys 268 belongs to an item without pictures, so NULL values are carried across
        // the reordered columns too.
        const TSMCMResult result = CopyItems(sides.Source, sides.Target, {266, 268, 270}, sides.Table, false);
        QVERIFY2(refused.isEmpty(), "a copy into a table without a column went ahead");
        QCOMPARE(result.Copied, qint64(3));
    } catch (const ECopyMoveError& e) {
        QVERIFY2(!refused.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(Native(target)) && e.message().contains(refused),
                 qPrintable(e.message()));
        // The target is disconnected before its bytes are read, so they are what the refused copy
        // leaves in the file once its connection has gone.
        sides.Target.Disconnect();
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        return;
    }
    // Every value in the column of its name.
    const QMap<qint64, TItem> copied = Items(target);
    QList<TItem> expected = Values(Items(source, Table, QStringLiteral("WHERE ID IN (266, 268, 270)")));
    // The source's items have no such column, so the expected value is the text the declared
    // default gives.
    if (!extra.isEmpty())
        for (TItem& item : expected)
            item.insert(QStringLiteral("EXTRA"), {SQLITE_TEXT, "x"});
    QCOMPARE(Values(copied), expected);
}

// MintID keeps any value (none, -1, a mint of the blank database, the user's own mint); pictures
// come byte for byte, NULL stays NULL and an empty picture stays empty; the target gives new keys,
// and a second copy is a second set of items.
void TestCopyMove::valuesMintsAndPicturesCarriedWithNewKeys() {
    QTemporaryDir dir;
    // Eight rows are keys 265 to 272, named Coin 0 to Coin 7, so 268 and 272 are the ones without
    // pictures.
    const QString source = Source(dir, 8);
    {
        TSQLiteConnection db;
        db.Open(source);
        db.Execute(QStringLiteral("INSERT INTO tblMints (Name, Country) VALUES ('My own mint', 'CA')"));
        const qint64 ownMint = db.LastInsertRowId();
        // Item 268 has no pictures, so giving it an empty blob in PhotoSide puts NULL and empty
        // side by side in one row. Both are checked further down.
        db.Execute(QStringLiteral(
                       "UPDATE tblCoins SET MintID = NULL WHERE ID = 265; UPDATE tblCoins SET MintID = -1 "
                       "WHERE ID = 266; UPDATE tblCoins SET MintID = 5 WHERE ID = 267; UPDATE tblCoins SET "
                       "MintID = %1, PhotoSide = zeroblob(0), Year = 2024, Rating = 4.5 WHERE ID = 268")
                       .arg(ownMint));
    }
    const QString target = Target(dir);
    const QMap<qint64, TItem> before = Items(target);
    // Read after the changes above, as it is the expected content of the copies.
    const QMap<qint64, TItem> chosen =
        Items(source, Table, QStringLiteral("WHERE ID IN (265, 266, 267, 268, 272)"));
    const QMap<qint64, TItem> sourceBefore = Items(source);
    TSides sides(source, target);
    TSMCMResult result = CopyItems(sides.Source, sides.Target, {265, 266, 267, 268, 272}, sides.Table, false);
    QCOMPARE(result.Copied, qint64(5));
    QCOMPARE(result.Deleted, qint64(0));
    const QMap<qint64, TItem> first = Added(before, Items(target));
    // The target's own items hold 265 to 267, so five copies get 268 to 272. Some of these numbers
    // are also keys in the source, but there they belong to other items.
    QCOMPARE(first.keys(), (QList<qint64>{268, 269, 270, 271, 272}));
    QCOMPARE(Values(first), Values(chosen));
    const QList<TItem> values = Values(first); // by name: Coin 0, 1, 2, 3, 7
    // Compared with the fixture's generator and not just with the source as read by Items(), so a
    // mistake in that helper cannot hide a damaged picture.
    QCOMPARE(values.at(0).value(QStringLiteral("PHOTOFRONT")),
             (QPair<int, QByteArray>{SQLITE_BLOB, CollectionFixture::Picture("photo", 0, 3000)}));
    QCOMPARE(values.at(0).value(QStringLiteral("PHOTOBACK")),
             (QPair<int, QByteArray>{SQLITE_BLOB, CollectionFixture::Picture("rphoto", 0)}));
    // Index 3 is Coin 3, source key 268; the two checks tell its NULL front photo from its empty
    // side photo by storage class, as the bytes are equal.
    QCOMPARE(values.at(3).value(QStringLiteral("PHOTOFRONT")),
             (QPair<int, QByteArray>{SQLITE_NULL, QByteArray()}));
    QCOMPARE(values.at(3).value(QStringLiteral("PHOTOSIDE")),
             (QPair<int, QByteArray>{SQLITE_BLOB, QByteArray()}));
    QCOMPARE(Items(source), sourceBefore); // the source is only read

    result = CopyItems(sides.Source, sides.Target, {265, 266, 267, 268, 272}, sides.Table, false);
    QCOMPARE(result.Copied, qint64(5));
    const QMap<qint64, TItem> all = Items(target);
    // Three own items and two sets of five copies: 3 + 5 + 5 = 13.
    QCOMPARE(all.size(), 13);
    QList<TItem> twice = Values(chosen) + Values(chosen);
    // The two lists joined run 0, 1, 2, 3, 7, 0, 1 and so on; sorting brings them to 0, 0, 1, 1,
    // the order Values() returns.
    std::stable_sort(twice.begin(), twice.end(), ByName);
    QCOMPARE(Values(Added(before, all)), twice);
}

void TestCopyMove::childRowsFollowTheirParentsCopy() {
    QTemporaryDir dir;
    const QString source = Source(dir, 4);
    const QString target = Target(dir);
    for (const QString& path : {source, target}) {
        TSQLiteConnection db;
        db.Open(path);
        db.Execute(
            QStringLiteral("CREATE TABLE tblNotes (NoteID INTEGER PRIMARY KEY AUTOINCREMENT, CoinID INTEGER, "
                           "Text TEXT)"));
    }
    {
        TSQLiteConnection db;
        db.Open(source);
        // Item 265 has two notes, a and c, 266 has b, which must stay behind as that item is not
        // chosen, and 267 has d.
        db.Execute(
            QStringLiteral("INSERT INTO tblNotes (NoteID, CoinID, Text) VALUES (1, 265, 'a'), (2, 266, 'b'), "
                           "(3, 265, 'c'), (4, 267, 'd')"));
    }
    TSides sides(source, target);
    // The child is named with its own key column and the column that holds the parent's key. The
    // copy has to give the first a new value and point the second at the parent's copy.
    sides.Table.AddChild(QStringLiteral("tblNotes"), QStringLiteral("NoteID"), QStringLiteral("CoinID"));
    const TSMCMResult result = CopyItems(sides.Source, sides.Target, {265, 267}, sides.Table, true);
    QCOMPARE(result.Copied, qint64(2));
    QCOMPARE(result.Deleted, qint64(2));
    TSQLiteConnection db;
    db.Open(target);
    // Joining by the new key shows wrong parents: a note copied with CoinID 265 unchanged would
    // land on the target's 'Own 265' instead of 'Coin 0'.
    TSQLiteStatement s(
        db, QStringLiteral("SELECT c.Name, n.Text FROM tblNotes n JOIN tblCoins c ON c.ID = n.CoinID "
                           "ORDER BY n.Text"));
    QStringList pairs;
    while (s.Step())
        pairs << s.ColumnText(0) + QLatin1Char('/') + s.ColumnText(1);
    QCOMPARE(pairs, (QStringList{"Coin 0/a", "Coin 0/c", "Coin 2/d"}));
    // Child rows stay in the source: a move deletes only the top table's rows.
    QCOMPARE(Count(source, QString(), QStringLiteral("tblNotes")), qint64(4));
    QCOMPARE(Count(target, QString(), QStringLiteral("tblNotes")), qint64(3));
}

void TestCopyMove::moveDeletesExactlyWhatWasCopied() {
    QTemporaryDir dir;
    const QString source = Source(dir, 8);
    const QString target = Target(dir);
    // Read before the move, since these rows are gone from the source afterwards.
    const QMap<qint64, TItem> chosen = Items(source, Table, QStringLiteral("WHERE ID IN (266, 269, 271)"));
    TSides sides(source, target);
    // Starting at -1 makes the later comparison with 3 fail if Committed is never called.
    qint64 inSourceAtCommit = -1, progressAfterCommit = 0;
    bool committed = false;
    TSMCMCallbacks callbacks;
    // Returning false would ask for a cancel. Calls after the commit are counted and must be none,
    // because from then on the copies exist and a cancel could no longer undo them.
    callbacks.Progress = [&](qint64 done, qint64 total) {
        if (committed)
            ++progressAfterCommit;
        return done <= total;
    };
    // Runs between the commit and the delete: the source must still hold its three items, while a
    // separate connection already sees 3 + 3 = 6 in the target. That order means a failure in
    // between leaves duplicates, not losses.
    callbacks.Committed = [&](qint64 n) {
        committed = true;
        QCOMPARE(n, qint64(3));
        inSourceAtCommit = Count(source, QStringLiteral("WHERE ID IN (266, 269, 271)"));
        QCOMPARE(Count(target), qint64(6));
    };
    // A key that is no item's, and one given twice, change nothing.
    const TSMCMResult result =
        CopyItems(sides.Source, sides.Target, {266, 269, 9999, 271, 269}, sides.Table, true, callbacks);
    QCOMPARE(result.Copied, qint64(3));
    QCOMPARE(result.Deleted, qint64(3));
    QVERIFY(!result.Cancelled);
    QCOMPARE(inSourceAtCommit, qint64(3));
    QCOMPARE(progressAfterCommit, qint64(0));
    QCOMPARE(Items(source).keys(), (QList<qint64>{265, 267, 268, 270, 272}));
    // The target's own keys end at 267, so the condition picks out the copies.
    QCOMPARE(Values(Items(target, Table, QStringLiteral("WHERE ID > 267"))), Values(chosen));
}

void TestCopyMove::cancelChangesNothing_data() {
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("sameFile");
    QTest::newRow("copy") << false << false;
    QTest::newRow("move") << true << false;
    QTest::newRow("move within a file") << true << true;
}

void TestCopyMove::cancelChangesNothing() {
    QFETCH(bool, move);
    QFETCH(bool, sameFile);
    QTemporaryDir dir;
    const QString source = Source(dir, 8);
    // With one path for both, the two sides share a connection, so undoing the copy has to work on
    // the very file being read.
    const QString target = sameFile ? source : Target(dir);
    const auto sourceBefore = Items(source);
    const auto targetBefore = Items(target);
    TSides sides(source, target);
    TSMCMCallbacks callbacks;
    qint64 lastTotal = 0;
    callbacks.Progress = [&](qint64 done, qint64 total) {
        lastTotal = total;
        // Reports of 1 and 2 go on; at 3 of 5 the answer is false, so the cancel comes while rows
        // have been handled but nothing is committed.
        return done < 3;
    };
    callbacks.Committed = [](qint64) { QFAIL("a cancelled copy was committed"); };
    const TSMCMResult result =
        CopyItems(sides.Source, sides.Target, {265, 266, 267, 268, 269}, sides.Table, move, callbacks);
    QVERIFY(result.Cancelled);
    QCOMPARE(result.Copied, qint64(0));
    QCOMPARE(lastTotal, qint64(5));
    // Both sides are disconnected first, so the comparison sees what is left in the files and not
    // a state still held by a connection.
    sides.Source.Disconnect();
    sides.Target.Disconnect();
    QCOMPARE(Items(source), sourceBefore);
    QCOMPARE(Items(target), targetBefore);
}

void TestCopyMove::readOnlyFilesAreRefusedBeforeAnyWrite_data() {
    QTest::addColumn<bool>("sourceReadOnly");
    QTest::addColumn<bool>("folder"); // the file's folder read-only, not the file
    QTest::addColumn<bool>("move");
    QTest::addColumn<bool>("refused");
    QTest::newRow("target read-only, copy") << false << false << false << true;
    QTest::newRow("target read-only, move") << false << false << true << true;
    QTest::newRow("source read-only, move") << true << false << true << true;
    QTest::newRow("source read-only, copy") << true << false << false << false;
    // The delete needs a journal in the source's folder.
    QTest::newRow("source's folder read-only, move") << true << true << true << true;
    QTest::newRow("source's folder read-only, copy") << true << true << false << false;
}

void TestCopyMove::readOnlyFilesAreRefusedBeforeAnyWrite() {
    QFETCH(bool, sourceReadOnly);
    QFETCH(bool, folder);
    QFETCH(bool, move);
    QFETCH(bool, refused);
    // Stays on until cleanup() resets the instance, and is set before this test opens its first
    // connection.
    TTestVfs::Instance().SetHonourFileModes(true);
    QTemporaryDir dir;
    const QString source = Source(dir);
    const QString target = Target(dir);
    const QString readOnly = sourceReadOnly ? source : target;
    // What loses its write permission is either the file or its folder, while the message must
    // name the file in both cases.
    const QString made = folder ? QFileInfo(readOnly).absolutePath() : readOnly;
    // Declared after dir, so it runs before the temporary directory is removed; files in a folder
    // without write permission could not be deleted.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(made, QFileInfo(dir.path()).permissions()); });
    // A folder keeps its execute bits, without which the files inside could not be opened even for
    // reading, and the test would fail for another reason.
    QVERIFY(QFile::setPermissions(
        made, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther |
                  (folder ? QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                          : QFileDevice::Permissions())));
    const auto sourceBefore = Items(source);
    const auto targetBefore = Items(target);
    {
        TSides sides(source, target);
        try {
            CopyItems(sides.Source, sides.Target, {265, 266}, sides.Table, move);
            QVERIFY2(!refused, "a read-only file was written");
        } catch (const ECopyMoveError& e) {
            QVERIFY2(refused, qPrintable(e.message()));
            QVERIFY2(e.message().contains(Native(readOnly)) &&
                         e.message().endsWith(folder ? QStringLiteral(": its folder cannot be written")
                                                     : QStringLiteral(": it is read-only")),
                     qPrintable(e.message()));
        }
    }
    // Holds for each data row: the ones that go through are copies, and the moves are refused.
    QCOMPARE(Items(source), sourceBefore);
    if (refused)
        QCOMPARE(Items(target), targetBefore);
    else
        QCOMPARE(Items(target).size(), targetBefore.size() + 2);
}

// The target takes a row without storing it (a view put in place of the table after the sides were
// connected, with or without a trigger that drops the rows) or without giving it a key (a key
// column that is no row id): the copy is rolled back, a move deletes nothing, and the message names
// the target.
void TestCopyMove::rowsNotStoredStopTheCopy_data() {
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<bool>("move");
    for (const bool move : {false, true}) {
        const char* what = move ? ", move" : ", copy";
        QTest::addRow("a view%s", what) << "view" << move;
        QTest::addRow("a view whose trigger drops the rows%s", what) << "trigger" << move;
        QTest::addRow("a key that is no row id%s", what) << "no row id" << move;
    }
}

void TestCopyMove::rowsNotStoredStopTheCopy() {
    QFETCH(QString, trouble);
    QFETCH(bool, move);
    QTemporaryDir dir;
    const QString source = Source(dir);
    // ID is dropped and added again as a plain integer column. An insert then succeeds under a
    // hidden row id but leaves ID as NULL, so the copy has no usable key.
    const QString target = trouble == QLatin1String("no row id")
                               ? Reshaped(dir, QStringLiteral("plain.db"), false, QStringLiteral("ID"),
                                          QStringLiteral("ID INTEGER"))
                               : Target(dir);
    const auto sourceBefore = Items(source);
    const auto targetBefore = Items(target);
    // Where the target's items are once a view stands in for their table.
    const QString stored = trouble == QLatin1String("no row id") ? Table : QStringLiteral("tblCoinsData");
    {
        TSides sides(source, target);
        // The change has to come after the sides are connected, as Connect refuses a file whose
        // tblCoins is already a view.
        if (trouble != QLatin1String("no row id")) {
            // Another program reshapes the target meanwhile.
            TSQLiteConnection other;
            other.Open(target);
            other.Execute(QStringLiteral("ALTER TABLE tblCoins RENAME TO tblCoinsData; CREATE VIEW tblCoins "
                                         "AS SELECT * FROM tblCoinsData"));
            if (trouble == QLatin1String("trigger"))
                other.Execute(
                    QStringLiteral("CREATE TRIGGER tblCoinsInsert INSTEAD OF INSERT ON tblCoins BEGIN "
                                   "SELECT 1; END"));
        }
        bool committed = false;
        TSMCMCallbacks callbacks;
        callbacks.Committed = [&](qint64) { committed = true; };
        try {
            CopyItems(sides.Source, sides.Target, {265, 266}, sides.Table, move, callbacks);
            QFAIL("a copy that stored nothing went through");
        } catch (const ECopyMoveError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral(
                         "Cannot copy the items into \"%1\": its table tblCoins did not store a copied item")
                         .arg(Native(target)));
        }
        QVERIFY(!committed);
    }
    QCOMPARE(Items(source), sourceBefore);
    QCOMPARE(Items(target, stored), targetBefore);
}

// The target takes each item in its own way: the insert succeeds and gives a key, and the row the
// target keeps is not the item (a trigger deletes it or empties its photo, or a serial declared
// UNIQUE ON CONFLICT REPLACE would delete the target's own item of that serial). The copy is
// rolled back, a move deletes nothing, and the message names the target.
void TestCopyMove::rowsTheTargetChangesStopTheCopy_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QString>("reason");
    const QString notStored = QStringLiteral("its table tblCoins did not store a copied item");
    for (const bool move : {false, true}) {
        const char* what = move ? "move" : "copy";
        QTest::addRow("a trigger deletes each new item, %s", what) << "deleted" << move << notStored;
        QTest::addRow("a later item's trigger deletes the earlier ones, %s", what)
            << "earlier deleted" << move << notStored;
        QTest::addRow("a trigger empties the front photo, %s", what) << "photo emptied" << move << notStored;
        // This reason is SQLite's own text: the conflict must be reported as an error and not
        // settled by replacing the target's item.
        QTest::addRow("a serial that replaces the target's own item, %s", what)
            << "serial replaces" << move << "UNIQUE constraint failed: tblCoins.SerialNumbers";
    }
}

void TestCopyMove::rowsTheTargetChangesStopTheCopy() {
    QFETCH(QString, how);
    QFETCH(bool, move);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString source = Source(dir);
    const QString target = Target(dir);
    {
        // The target's items 265 and 266 have the serials of the source's.
        TSQLiteConnection db;
        db.Open(source);
        // Gives serials such as 'SN-265', by which the copies clash with the target's own items
        // where the target declares the column unique.
        db.Execute(QStringLiteral("UPDATE tblCoins SET SerialNumbers = 'SN-' || ID"));
    }
    CollectionFixture::TakeItemsOwnWay(target, how);
    const auto sourceBefore = Items(source);
    const auto targetBefore = Items(target);
    // Makes sure the preparation left the target's own items in place; with an empty table the
    // last comparison would prove nothing about them.
    QCOMPARE(targetBefore.size(), 3);
    {
        TSides sides(source, target);
        bool committed = false;
        TSMCMCallbacks callbacks;
        callbacks.Committed = [&](qint64) { committed = true; };
        try {
            CopyItems(sides.Source, sides.Target, {265, 266}, sides.Table, move, callbacks);
            QFAIL("a copy that the target changed went through");
        } catch (const ECopyMoveError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Cannot copy the items into \"%1\": %2").arg(Native(target), reason));
        }
        QVERIFY(!committed);
    }
    QCOMPARE(Items(source), sourceBefore);
    QCOMPARE(Items(target), targetBefore);
}

void TestCopyMove::lockedFilesAreRefusedBeforeAnyWrite_data() {
    QTest::addColumn<bool>("lockSource");
    QTest::newRow("target locked") << false;
    QTest::newRow("source of a move locked") << true;
}

// Another program writing one of the files: after the module's busy timeout the move fails naming
// that file, and neither file has changed.
void TestCopyMove::lockedFilesAreRefusedBeforeAnyWrite() {
    QFETCH(bool, lockSource);
    QTemporaryDir dir;
    const QString source = Source(dir);
    const QString target = Target(dir);
    const QString locked = lockSource ? source : target;
    const auto sourceBefore = Items(source);
    const auto targetBefore = Items(target);
    {
        TSides sides(source, target);
        TSQLiteConnection other;
        other.Open(locked);
        // BEGIN IMMEDIATE takes the write lock at once, and setting Name to itself changes no
        // value. Others can still read the file, so the source of a move has to be tested for
        // writing before anything is copied.
        other.Execute(QStringLiteral("BEGIN IMMEDIATE; UPDATE tblCoins SET Name = Name"));
        try {
            CopyItems(sides.Source, sides.Target, {265, 266}, sides.Table, true);
            QFAIL("a locked file was written");
        } catch (const ECopyMoveError& e) {
            QVERIFY2(e.message().contains(Native(locked)) && e.message().contains(QStringLiteral("locked")),
                     qPrintable(e.message()));
        }
        // Ends the other program's transaction without a change, so the comparisons below are not
        // blocked by it.
        other.Execute(QStringLiteral("ROLLBACK"));
    }
    QCOMPARE(Items(source), sourceBefore);
    QCOMPARE(Items(target), targetBefore);
}

// A reader that keeps the source busy past the busy timeout: the copy is committed, the delete cannot
// be, and the message says where the items are.
void TestCopyMove::aFailedDeleteSaysTheItemsAreInBothFiles() {
    QTemporaryDir dir;
    const QString source = Source(dir);
    const QString target = Target(dir);
    const auto sourceBefore = Items(source);
    TSides sides(source, target);
    TSQLiteConnection reader;
    reader.Open(source, SQLITE_OPEN_READONLY);
    // A SELECT that has been stepped but not finished keeps a shared lock. This lets another
    // connection start writing but not commit, so the trouble appears at the delete's commit,
    // later than in the test with a locked file.
    TSQLiteStatement reading(reader, QStringLiteral("SELECT ID FROM tblCoins"));
    QVERIFY(reading.Step());
    bool committed = false;
    TSMCMCallbacks callbacks;
    callbacks.Committed = [&](qint64) { committed = true; };
    try {
        CopyItems(sides.Source, sides.Target, {265, 266}, sides.Table, true, callbacks);
        QFAIL("the delete went through a reader");
    } catch (const ECopyMoveError& e) {
        QVERIFY2(e.message().contains(Native(source)) && e.message().contains(Native(target)) &&
                     e.message().contains(QStringLiteral("both files")),
                 qPrintable(e.message()));
    }
    QVERIFY(committed);
    // Replacing the statement with an empty one ends the read and gives up its lock.
    reading = TSQLiteStatement();
    QCOMPARE(Items(source), sourceBefore);
    // The committed copies stay: three own items and two copies make 5, while the source still has
    // its originals.
    QCOMPARE(Items(target).size(), 5);
}

void TestCopyMove::theSameFileSharesOneConnection() {
    QTemporaryDir dir;
    const QString source = Source(dir, 6);
    const auto before = Items(source);
    const TSMCVTable table = Coins();
    TSMCMSide left, right, third;
    left.Connect(source, table);
    // Another spelling of the same file.
    right.Connect(dir.filePath(QStringLiteral("s/../s/./source.db")), table, &left);
    QVERIFY(right.SharesConnectionWith(left));
    // Being offered the left side is not enough to share: this path is another file, so it gets
    // its own connection.
    third.Connect(Target(dir), table, &left);
    QVERIFY(!third.SharesConnectionWith(left));

    TSMCMResult result = CopyItems(left, right, {265, 266}, table, false);
    QCOMPARE(result.Copied, qint64(2));
    auto after = Items(source);
    QCOMPARE(after.size(), 8);
    QCOMPARE(Values(Added(before, after)),
             Values(Items(source, Table, QStringLiteral("WHERE ID IN (265, 266)"))));

    // A move within the file gives the items new keys, once each.
    const auto moved = Items(source, Table, QStringLiteral("WHERE ID IN (267, 268)"));
    // The sides are swapped here, so the shared connection is used in the other direction. Six
    // items and two copies made 8; two more added and two deleted leave 8.
    result = CopyItems(right, left, {267, 268}, table, true);
    QCOMPARE(result.Copied, qint64(2));
    QCOMPARE(result.Deleted, qint64(2));
    const auto last = Items(source);
    QCOMPARE(last.size(), 8);
    QVERIFY(!last.contains(267) && !last.contains(268));
    QCOMPARE(Values(Added(after, last)), Values(moved));
    // The connection stays open while one side still uses it.
    left.Disconnect();
    QVERIFY(right.Connected());
    // Preparing a statement needs a working connection, so the column count shows that the left
    // side's disconnect did not close it.
    QCOMPARE(TSQLiteStatement(right.Connection(), QStringLiteral("SELECT 1")).ColumnCount(), 1);
}

// The file the program has open: the tool's own connections write it while the module's stays open,
// and the module's connection then reads the change.
void TestCopyMove::theOpenCollection() {
    QTemporaryDir dir;
    const QString source = Source(dir, 6);
    const QString target = Target(dir);
    TDM_InternalData dm;
    // Opened before the sides and kept open to the end, so the tool has to write beside a
    // connection that is already there.
    QVERIFY(dm.OpenDatabase(target));
    {
        TSides sides(source, target);
        QCOMPARE(CopyItems(sides.Source, sides.Target, {265, 266, 267}, sides.Table, false).Copied,
                 qint64(3));
        // No item has these keys. Such a move is no error and deletes nothing.
        QCOMPARE(CopyItems(sides.Target, sides.Source, {1, 2, 3}, sides.Table, true).Deleted, qint64(0));
        const TSMCMResult back = CopyItems(sides.Target, sides.Source, {265}, sides.Table, true);
        QCOMPARE(back.Deleted, qint64(1));
    }
    // Counted through the connection that was open all along: 3 own items, plus 3 copied in, less
    // the one moved back, make 5.
    TSQLiteStatement count(dm.ADConnection, QStringLiteral("SELECT COUNT(*) FROM tblCoins"));
    QVERIFY(count.Step());
    QCOMPARE(count.ColumnInt64(0), qint64(5));
}

// The test class is declared in this source file, so the moc output is included after it; without
// that its meta-object code would be missing at link time.
QTEST_MAIN(TestCopyMove)
#include "tst_CopyMove.moc"
