// The duplicate finder's statements and marks: the search's text, the rows it finds over small
// collections that show each rule (no repeats, differing weights or years, a NULL shared by several
// items, names that differ only in case), the grid's own read of those rows, and the delete.

#include "CollectionFixture.h"
#include "dmInternalData.h"
#include "uDuplicates.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds small coin collections in temporary files, runs the duplicate finder's generated SQL on
// them and compares keys, values and statement text with worked results. Collection writes TRow
// values into a new database, SetOf chooses which fields must agree, and Rows runs a statement and
// hands back the wanted columns. The search exists in two forms, the full statement and the grid's
// narrower read, and both must find the same items. Marks are then gathered by key and turned into
// one DELETE. Each test that needs a database makes its own, so the tests share only the constants
// here and the language loaded at the start.
struct TRow {
    QString Name;
    double WeightG;
    QVariant Year; // invalid: NULL
};

const TDuplicateField NameField =
    TDuplicateField::Init(QStringLiteral("Name"), QStringLiteral("Name"), nullptr);
// The only field here whose column name and title differ. It shows which one a function uses: the
// SQL must say WeightG, while the set's text must say Weight.
const TDuplicateField WeightField =
    TDuplicateField::Init(QStringLiteral("WeightG"), QStringLiteral("Weight"), nullptr);
const TDuplicateField YearField =
    TDuplicateField::Init(QStringLiteral("Year"), QStringLiteral("Year"), nullptr);

// Keeps the first size fields, so 1 is the name, 2 adds the weight and 3 adds the year. Sizes
// outside 1 to 3 are not meant: a larger one would append default-made fields.
TDuplicateFieldSet SetOf(int size) {
    TDuplicateFieldSet set{NameField, WeightField, YearField};
    set.resize(size_t(size));
    return set;
}

// Must hold the columns of all three set fields, because foundRows looks its sort values up in
// this list. ID is left out since the statement builders take the key column separately.
const QStringList ShownColumns{QStringLiteral("Metal"),   QStringLiteral("Name"),
                               QStringLiteral("Year"),    QStringLiteral("WeightG"),
                               QStringLiteral("MintID"),  QStringLiteral("CoinType"),
                               QStringLiteral("Country"), QStringLiteral("Price")};

// The fixture's items get the keys 265 on, in the order given.
QString Collection(const QTemporaryDir& dir, const QList<TRow>& rows) {
    const QString path = CollectionFixture::Create(dir, 0);
    TSQLiteConnection db;
    db.Open(path);
    TSQLiteStatement insert(
        db, QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, Year, PhotoFront, Price) "
                           "VALUES (?, 0, ?, ?, ?, 10)"));
    // Counts the items so that each one is given a picture made with its own number.
    int n = 0;
    for (const TRow& row : rows) {
        // SQLite refuses new bindings on a statement that has been run and not reset, so the reset
        // comes before the binds.
        insert.Reset();
        insert.BindText(1, row.Name);
        insert.BindDouble(2, row.WeightG);
        insert.BindValue(3, row.Year);
        insert.BindBlob(4, CollectionFixture::Picture("photo", n++));
        insert.Execute();
    }
    return path;
}

// Every row of a statement: its key (column keyColumn) and the values of the named columns.
QList<QVariantList> Rows(TSQLiteConnection& db, const QString& sql, const QStringList& columns) {
    TSQLiteStatement s(db, sql);
    // Values are looked up by column name, so a returned row follows the order of the columns
    // argument whatever order the statement selects them in. This lets SELECT R.* and a short
    // column list be compared directly.
    QHash<QString, int> index;
    for (int c = 0; c < s.ColumnCount(); ++c)
        index.insert(s.ColumnName(c), c);
    QList<QVariantList> rows;
    while (s.Step()) {
        QVariantList row;
        for (const QString& column : columns)
            row << s.ColumnValue(index.value(column, -1));
        rows << row;
    }
    return rows;
}

} // namespace

class TestDuplicates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void statementText();
    void setTexts();
    void foundRows_data();
    void foundRows();
    void deleteStatement_data();
    void deleteStatement();
    void marksToggle();
    void lateColumnsReadByKey();
    void deleteOnTheModuleRemovesMarkedItemsNotShown();
};

// Runs once before the other slots; if it fails, Qt Test runs none of them.
void TestDuplicates::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

// Compares the text exactly, line breaks (CR LF) and indentation included, so a change of layout
// alone fails here. The set's fields appear four times, in the inner SELECT, GROUP BY, the join
// condition and ORDER BY, always in the set's order.
void TestDuplicates::statementText() {
    QCOMPARE(
        BuildDuplicatesSQL(QStringLiteral("tblCoins"), SetOf(2)),
        QStringLiteral(
            "SELECT\r\n    R.*\r\nFROM\r\n  tblCoins R JOIN\r\n    (SELECT Name, WeightG\r\n     FROM "
            "tblCoins\r\n"
            "     GROUP BY Name, WeightG\r\n     HAVING COUNT(*) > 1\r\n    ) R2 ON R.Name = R2.Name AND "
            "R.WeightG = R2.WeightG\r\nORDER BY\r\n  R.Name, R.WeightG"));
    QCOMPARE(
        BuildDuplicatesSQL(QStringLiteral("tblCoins"), SetOf(1)),
        QStringLiteral(
            "SELECT\r\n    R.*\r\nFROM\r\n  tblCoins R JOIN\r\n    (SELECT Name\r\n     FROM tblCoins\r\n"
            "     GROUP BY Name\r\n     HAVING COUNT(*) > 1\r\n    ) R2 ON R.Name = R2.Name\r\nORDER BY\r\n"
            "  R.Name"));
}

void TestDuplicates::setTexts() {
    QCOMPARE(DuplicateSetText(SetOf(1)), QStringLiteral("Name"));
    QCOMPARE(DuplicateSetText(SetOf(2)), QStringLiteral("Name, Weight"));
    QCOMPARE(DuplicateSetText(SetOf(3)), QStringLiteral("Name, Weight, Year"));
}

void TestDuplicates::foundRows_data() {
    QTest::addColumn<QList<TRow>>("rows");
    QTest::addColumn<int>("setSize");
    QTest::addColumn<QList<qint64>>("expected"); // keys, in the order of the set's fields

    // Maple and Eagle share weight and year, yet each set contains the name, so no group reaches
    // two items.
    const QList<TRow> unique{{"Maple", 31.1, 2000}, {"Eagle", 31.1, 2000}, {"Krugerrand", 15.5, 2001}};
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("no repeats, %d fields", n) << unique << n << QList<qint64>{};

    // 265 and 267 share name and weight; 266 only the name; 268 has another name.
    const QList<TRow> weights{
        {"Maple", 31.1, 2000}, {"Maple", 15.5, 2000}, {"Maple", 31.1, 2001}, {"Eagle", 31.1, 2000}};
    QTest::newRow("weights differ, name") << weights << 1 << QList<qint64>{265, 266, 267};
    QTest::newRow("weights differ, name and weight") << weights << 2 << QList<qint64>{265, 267};
    QTest::newRow("weights and years differ, all three") << weights << 3 << QList<qint64>{};

    // Without the year all three Eagles form one group. With it, 2000 groups 265 and 267, and 266
    // stands alone with 2001.
    const QList<TRow> years{{"Eagle", 31.1, 2000}, {"Eagle", 31.1, 2001}, {"Eagle", 31.1, 2000}};
    QTest::newRow("years differ, name and weight") << years << 2 << QList<qint64>{265, 266, 267};
    QTest::newRow("years differ, all three") << years << 3 << QList<qint64>{265, 267};

    // GROUP BY puts the two NULL years into one group of two, but the join compares with =, which
    // is never true for NULL, so 265 and 266 drop out again. With only name and weight the year is
    // not compared: all four are found, and Eagle (267, 268) sorts before Maple (265, 266).
    const QList<TRow> nulls{{"Maple", 31.1, QVariant()},
                            {"Maple", 31.1, QVariant()},
                            {"Eagle", 31.1, 1999},
                            {"Eagle", 31.1, 1999}};
    QTest::newRow("shared NULL year, all three") << nulls << 3 << QList<qint64>{267, 268};
    QTest::newRow("shared NULL year, name and weight") << nulls << 2 << QList<qint64>{267, 268, 265, 266};

    // Names are compared case-sensitively: "Maple" occurs twice, as 265 and 268, while "maple" and
    // "MAPLE" each stay alone.
    const QList<TRow> cases{
        {"Maple", 31.1, 2000}, {"maple", 31.1, 2000}, {"MAPLE", 31.1, 2000}, {"Maple", 31.1, 2000}};
    for (int n = 1; n <= 3; ++n)
        QTest::addRow("names differ in case, %d fields", n) << cases << n << QList<qint64>{265, 268};
}

// The grid's read finds the rows of the search as it stands, no more and no fewer, with the same
// values, in the order of the set's fields (items that agree in all of them by key).
void TestDuplicates::foundRows() {
    QFETCH(QList<TRow>, rows);
    QFETCH(int, setSize);
    QFETCH(QList<qint64>, expected);
    // Declared before the connection so that it is destroyed after it: the database is closed
    // before its directory is removed.
    QTemporaryDir dir;
    TSQLiteConnection db;
    db.Open(Collection(dir, rows), SQLITE_OPEN_READONLY);
    const TDuplicateFieldSet set = SetOf(setSize);

    // The key goes first, so at(0) is the ID in all the comparisons below.
    const QStringList columns = QStringList{QStringLiteral("ID")} + ShownColumns;
    QList<QVariantList> asStands = Rows(db, BuildDuplicatesSQL(QStringLiteral("tblCoins"), set), columns);
    const QList<QVariantList> fast =
        Rows(db, BuildDuplicateRowsSQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), ShownColumns, set),
             columns);

    QList<qint64> keys;
    for (const QVariantList& row : fast)
        keys << row.at(0).toLongLong();
    QCOMPARE(keys, expected);
    // The statement as it stands orders only by the set's fields.
    const auto sortKey = [&](const QVariantList& row) {
        QVariantList key;
        for (const TDuplicateField& field : set)
            key << row.at(columns.indexOf(field.FieldName));
        return key;
    };
    // Items that agree in the whole set may come in either order from the full statement. Position
    // by position only the sort values are therefore compared; whole rows are compared after both
    // lists are sorted by key.
    QCOMPARE(asStands.size(), fast.size());
    for (int i = 0; i < fast.size(); ++i)
        QCOMPARE(sortKey(asStands.at(i)), sortKey(fast.at(i)));
    std::sort(asStands.begin(), asStands.end(), [](const QVariantList& a, const QVariantList& b) {
        return a.at(0).toLongLong() < b.at(0).toLongLong();
    });
    QList<QVariantList> fastByKey = fast;
    std::sort(fastByKey.begin(), fastByKey.end(), [](const QVariantList& a, const QVariantList& b) {
        return a.at(0).toLongLong() < b.at(0).toLongLong();
    });
    QCOMPARE(fastByKey, asStands);

    // No picture is read with the rows.
    const TSQLiteStatement s(
        db, BuildDuplicateRowsSQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), ShownColumns, set));
    QStringList read;
    for (int c = 0; c < s.ColumnCount(); ++c)
        read << s.ColumnName(c);
    QCOMPARE(read, columns);
}

void TestDuplicates::deleteStatement_data() {
    QTest::addColumn<QList<qint64>>("marked");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QList<qint64>{} << QString();
    QTest::newRow("one") << QList<qint64>{265} << QStringLiteral("DELETE FROM tblCoins WHERE ID IN (265);");
    QTest::newRow("order of marking") << QList<qint64>{300, 265, 281}
                                      << QStringLiteral("DELETE FROM tblCoins WHERE ID IN (300, 265, 281);");
    // The largest qint64 and 2^32. Cut to 32 bits, the second would become 0, so a narrowing
    // anywhere on the way to the text shows up.
    QTest::newRow("64-bit keys")
        << QList<qint64>{Q_INT64_C(9223372036854775807), Q_INT64_C(4294967296)}
        << QStringLiteral("DELETE FROM tblCoins WHERE ID IN (9223372036854775807, 4294967296);");
}

void TestDuplicates::deleteStatement() {
    QFETCH(QList<qint64>, marked);
    QFETCH(QString, expected);
    TDuplicateMarks marks;
    // Toggle returns true only when it marks, so a key listed twice in a data row would fail here.
    for (const qint64 id : marked)
        QVERIFY(marks.Toggle(id));
    QCOMPARE(DuplicatesDeleteSQL(marks.IDs()), expected);
}

void TestDuplicates::marksToggle() {
    TDuplicateMarks marks;
    QVERIFY(marks.IsEmpty());
    QVERIFY(marks.Toggle(270));
    QVERIFY(marks.IsMarked(270));
    QVERIFY(!marks.Toggle(270)); // its button again: unmarked
    QVERIFY(!marks.IsMarked(270));
    QVERIFY(marks.IsEmpty());
    QVERIFY(marks.Toggle(280));
    QVERIFY(marks.Toggle(270));
    QVERIFY(marks.Toggle(290));
    QVERIFY(!marks.Toggle(280));
    // Unmarking 280 leaves 270, 290. Marking it again appends it instead of restoring its first
    // place, giving 270, 290, 280.
    QVERIFY(marks.Toggle(280)); // marked again: now the last
    QCOMPARE(marks.IDs(), (std::vector<qint64>{270, 290, 280}));
    QVERIFY(!marks.IsMarked(265));
}

// Price stands after the pictures: the grid reads it by key, and gets the search's values.
void TestDuplicates::lateColumnsReadByKey() {
    QTemporaryDir dir;
    TSQLiteConnection db;
    db.Open(Collection(dir, {{"Maple", 31.1, 2000}, {"Maple", 31.1, 2000}, {"Eagle", 1, 1}}),
            SQLITE_OPEN_READONLY);
    const QStringList late = ColumnsAfterPictures(db, QStringLiteral("tblCoins"), ShownColumns);
    QCOMPARE(late, QStringList{QStringLiteral("Price")});
    // The search reads only the early columns; the late ones are fetched afterwards for the keys
    // it found.
    QStringList early = ShownColumns;
    early.removeAll(QStringLiteral("Price"));
    const QList<QVariantList> found =
        Rows(db, BuildDuplicateRowsSQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), early, SetOf(3)),
             QStringList{QStringLiteral("ID")} + early);
    QCOMPARE(found.size(), 2);
    QCOMPARE(BuildRowsByKeySQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), late, {266, 265}),
             QStringLiteral("SELECT ID, Price FROM tblCoins WHERE ID IN (266, 265)"));
    const QList<QVariantList> prices =
        Rows(db, BuildRowsByKeySQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), late, {266, 265}),
             {QStringLiteral("ID"), QStringLiteral("Price")});
    QCOMPARE(prices.size(), 2);
    // IN does not fix the order of the rows, so the check relies on both items having the price 10
    // that Collection gives every item.
    for (const QVariantList& row : prices)
        QCOMPARE(row.at(1).toDouble(), 10.0);
}

// Marks made under one set stay when another set shows other rows; the delete, run on the
// collection module's connection, removes them all.
void TestDuplicates::deleteOnTheModuleRemovesMarkedItemsNotShown() {
    QTemporaryDir dir;
    const QString path = Collection(
        dir, {{"Maple", 31.1, 2000}, {"Maple", 15.5, 2000}, {"Maple", 31.1, 2000}, {"Eagle", 1, 1}});
    TDM_InternalData dm;
    QVERIFY(dm.OpenDatabase(path));
    // Read on the module's own connection, the one that runs the delete below.
    TSQLiteStatement secure(dm.ADConnection, QStringLiteral("PRAGMA secure_delete"));
    QVERIFY(secure.Step());
    QCOMPARE(secure.ColumnInt64(0), qint64(2)); // FAST
    secure = TSQLiteStatement();

    TDuplicateMarks marks;
    // 266 is the Maple of 15.5, which shares only its name with 265 and 267.
    marks.Toggle(266); // found by name only
    const QList<QVariantList> byWeight =
        Rows(dm.ADConnection,
             BuildDuplicateRowsSQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), ShownColumns, SetOf(2)),
             {QStringLiteral("ID")});
    // The set of name and weight shows 265 and 267, so the marked 266 is not among the rows when
    // the delete is built.
    QCOMPARE(byWeight, (QList<QVariantList>{{qint64(265)}, {qint64(267)}}));
    marks.Toggle(267);
    dm.ADConnection.Execute(DuplicatesDeleteSQL(marks.IDs()));
    // 266 and 267 are gone. 265 stays although it was found as a duplicate, because it was never
    // marked, and so does 268.
    QCOMPARE(
        Rows(dm.ADConnection, QStringLiteral("SELECT ID FROM tblCoins ORDER BY ID"), {QStringLiteral("ID")}),
        (QList<QVariantList>{{qint64(265)}, {qint64(268)}}));
}

QTEST_MAIN(TestDuplicates)
#include "tst_Duplicates.moc"
