/*
 * Drives TLWDataSet against a real SQLite file and checks both what the data set holds in memory
 * and what reached the file. Most tests take a new file from FreshFile, open it through
 * TItemsFixture, move the cursor, edit with SetValue and Post, and then compare the fields with
 * the results of FileValue or CountOf. A TStatementLog attached to the connection shows which
 * statements ran, so a test can also prove that nothing was queried or written. The fixture's keys
 * start at 265, so row n of an untouched file has key 265 + n; many expected numbers rest on that.
 * Other connections stand in for outside changes, and the tests of several read connections
 * compare two data sets on one file.
 */
#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "uDatabaseError.h"
#include "uLWDataSet.h"
#include "uPictureRules.h"
#include "uSQLiteStatement.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using CollectionFixture::TStatementLog;

// QtTest keeps the cells of a data table as meta-type values, so both enums must be registered
// before fieldsFromStatement_data can use them as columns.
Q_DECLARE_METATYPE(TLWFieldKind)
Q_DECLARE_METATYPE(TLWFieldRole)

class TestLWDataSet : public QObject {
    Q_OBJECT

private:
    // Owns the directory of the current test file. It is replaced whenever FreshFile runs, and the
    // file goes with it.
    QTemporaryDir m_dir;
    QString m_path;

    // A fresh copy of the fixture file for each test.
    QString FreshFile(int rows = 5, int photoSize = 64) {
        // The destructor deletes the previous directory with its file, then placement new builds a
        // new object in the same storage. Both steps belong together: m_dir must be a live object
        // again before anything uses it or the test object is destroyed. A path returned by an
        // earlier call is dead from here on.
        m_dir.~QTemporaryDir();
        new (&m_dir) QTemporaryDir();
        return CollectionFixture::Create(m_dir, rows, photoSize);
    }

    // Runs f and returns the message of the ELWException it throws, so that a refusal can be
    // compared in one line. An empty result means that nothing was thrown. Exceptions of other
    // types pass through and fail the test.
    template <typename F> static QString ErrorOf(F&& f) {
        try {
            f();
        } catch (const ELWException& e) {
            return e.message();
        }
        return QString();
    }

private Q_SLOTS:
    // Fields made from the items' statement take their kinds from the declared types and hints;
    // the items query declares each of them alike.
    void fieldsFromStatement_data() {
        // The columns are fetched by name: QTEST in fieldsFromStatement looks up "kind", "size"
        // and so on, so a column renamed here must be renamed there as well.
        QTest::addColumn<QString>("name");
        QTest::addColumn<TLWFieldKind>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<TLWFieldRole>("role");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("readOnly");
        using K = TLWFieldKind;
        using R = TLWFieldRole;
        // The key is not required although a row cannot do without one: the file assigns it during
        // Post, and the field is read-only for the program.
        QTest::newRow("key") << "ID" << K::Integer << 0 << R::Stored << false << true;
        QTest::newRow("sized text") << "Name" << K::Text << 500 << R::Stored << true << false;
        QTest::newRow("integer") << "Metal" << K::Integer << 0 << R::Stored << true << false;
        QTest::newRow("double") << "WeightG" << K::Float << 0 << R::Stored << true << false;
        // A default in the table does not lift the requirement. Plain SQL in these tests inserts
        // coins without a CoinType, but the data set still wants a value for it.
        QTest::newRow("not null default") << "CoinType" << K::Integer << 0 << R::Stored << true << false;
        QTest::newRow("nullable integer") << "MintID" << K::Integer << 0 << R::Stored << false << false;
        QTest::newRow("boolean") << "MintMark" << K::Boolean << 0 << R::Stored << false << false;
        QTest::newRow("memo") << "Description" << K::Memo << 0 << R::Stored << false << false;
        QTest::newRow("blob") << "ThumbFront" << K::Blob << 0 << R::Stored << false << false;
        QTest::newRow("date") << "PurchaseDate" << K::Date << 0 << R::Stored << false << false;
        // A column without a declared type becomes text with the size 32767, the same size a
        // varchar hint gives below.
        QTest::newRow("untyped") << "Custom1" << K::Text << 32767 << R::Stored << false << false;
        // Computed columns exist in the statement only, so they are read-only and never required;
        // their kind comes from the hint.
        QTest::newRow("hint real") << "TotalPrice" << K::Float << 0 << R::Computed << false << true;
        QTest::newRow("hint varchar") << "PurchaseYear" << K::Text << 32767 << R::Computed << false << true;
    }
    // Checks one field in two data sets: one builds its fields from the SQL alone, the other is
    // the fixture's items query with its own declarations. Running both through the same
    // expectations keeps the declarations from drifting away from the statement.
    void fieldsFromStatement() {
        QFETCH(QString, name);
        TItemsFixture f(FreshFile());
        TLWDataSet made(&f.Db);
        made.SetSQL(TItemsQuery::SQL());
        made.SetUpdateTable(QStringLiteral("tblCoins"));
        made.Open();
        for (const TLWDataSet* ds : {&made, &f.Items}) {
            const TLWField* field = ds->FindField(name);
            QVERIFY(field);
            QCOMPARE(field->FieldName(), name);
            QTEST(field->Kind(), "kind");
            QTEST(field->Size(), "size");
            QTEST(field->Role(), "role");
            QTEST(field->Required(), "required");
            QTEST(field->ReadOnly(), "readOnly");
            // The part from the double colon on is a hint for the kind and is cut off, so the
            // field must not be found under the full column name.
            QVERIFY(!ds->FindField(QStringLiteral("TotalPrice::REAL")));
            QCOMPARE(ds->Field(0)->FieldName(), QStringLiteral("ID"));
        }
        // Statement columns in their order: 54 stored and 6 computed.
        QCOMPARE(made.FieldCount(), 60);
        // Names are looked up without regard to case, while the field keeps the spelling of the
        // statement.
        QCOMPARE(made.FieldByName(QStringLiteral("avgpriceperoz"))->FieldName(),
                 QStringLiteral("AvgPricePerOz"));
    }

    // Reads the first two rows through the current-record access and one cell through Value(row,
    // field), which does not depend on the cursor.
    void valuesKeepTheirKinds() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        QCOMPARE(ds.RecordCount(), 5);
        QCOMPARE(ds.CurrentRow(), 0);
        QVERIFY(ds.Bof());
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(265)));
        QCOMPARE(ds.GetValue(QStringLiteral("Name")), QVariant(QStringLiteral("Coin 0")));
        QCOMPARE(ds.GetValue(QStringLiteral("WeightG")), QVariant(31.1035));
        QCOMPARE(ds.GetValue(QStringLiteral("MintMark")), QVariant(false));
        QCOMPARE(ds.GetValue(QStringLiteral("PurchaseDate")), QVariant(QDate(2021, 3, 1)));
        QCOMPARE(ds.GetValue(QStringLiteral("Custom1")), QVariant(QStringLiteral("c")));
        QCOMPARE(ds.GetValue(QStringLiteral("TotalPrice")), QVariant(100.0));
        QCOMPARE(ds.GetValue(QStringLiteral("PurchaseYear")), QVariant(QStringLiteral("2021")));
        // The first coin weighs 31.1035 g, which is one troy ounce, so at the fixture's price of
        // 1800 an ounce its value is 1800.
        QCOMPARE(ds.FieldByName(QStringLiteral("WeightOz"))->AsFloat(), 1.0);
        QCOMPARE(ds.FieldByName(QStringLiteral("WeightGram"))->AsFloat(), 31.1035);
        QCOMPARE(ds.FieldByName(QStringLiteral("SpotValue"))->AsFloat(), 1800.0);
        ds.Next();
        QCOMPARE(ds.GetValue(QStringLiteral("MintMark")), QVariant(true));
        QCOMPARE(ds.Value(1, ds.FieldByName(QStringLiteral("Name"))->Index()),
                 QVariant(QStringLiteral("Coin 1")));
        QCOMPARE(ds.KeyOf(4), 269);
        // One calculation a row.
        QCOMPARE(f.PriceLookups, 5);
    }

    // Covers a data set without SQL of its own, where the update table and the declared fields are
    // enough to read the rows, and then one whose declaration does not fit the table.
    void declaredFieldsBindByName() {
        const QString path = FreshFile();
        TSQLiteConnection db;
        db.Open(path);
        TLWDataSet mints(&db);
        mints.SetUpdateTable(QStringLiteral("tblMints"));
        // The check that the first row has key 1 needs the rows in key order.
        mints.SetOrderedByKey(true);
        mints.AddField(QStringLiteral("ID"), TLWFieldKind::Integer).SetAutoIncrement(true).SetVisible(false);
        mints.AddField(QStringLiteral("Name"), TLWFieldKind::Text, 300).SetRequired(true);
        mints.AddField(QStringLiteral("Logo"), TLWFieldKind::Blob).SetPictureLoad(TLWPictureLoad::Cached);
        mints.AddField(QStringLiteral("Country"), TLWFieldKind::Text, 2);
        mints.AddField(QStringLiteral("IsPrivate"), TLWFieldKind::Boolean);
        mints.Open();
        QCOMPARE(mints.FieldCount(), 5);
        QCOMPARE(mints.RecordCount(), 67);
        QCOMPARE(mints.GetValue(QStringLiteral("ID")), QVariant(qlonglong(1)));
        QVERIFY(mints.Locate(5));
        QCOMPARE(mints.GetValue(QStringLiteral("IsPrivate")), QVariant(true));
        // A text longer than the field keeps the field's size.
        mints.Edit();
        mints.SetValue(QStringLiteral("Country"), QStringLiteral("CHE"));
        mints.Post();
        QCOMPARE(mints.GetValue(QStringLiteral("Country")), QVariant(QStringLiteral("CH")));
        mints.Close();

        // A declared field that the statement lacks keeps the data set closed.
        TLWDataSet broken(&db);
        broken.SetUpdateTable(QStringLiteral("tblMints"));
        broken.AddField(QStringLiteral("Name"), TLWFieldKind::Text, 300);
        broken.AddField(QStringLiteral("Nope"), TLWFieldKind::Text, 3);
        // The mismatch is reported when the data set opens, not when the field is declared.
        QCOMPARE(ErrorOf([&] { broken.Open(); }), QStringLiteral("Field 'Nope' not found"));
        // A failed Open must leave a properly closed data set: no rows, and a field that does
        // exist in the table reads as an invalid value instead of failing.
        QVERIFY(!broken.Active());
        QCOMPARE(broken.RecordCount(), 0);
        QVERIFY(!broken.FieldByName(QStringLiteral("Name"))->Value().isValid());
    }

    // Follows new rows from Append or Insert to the file: the values set, the key the file
    // assigns, the columns read back, and the place the row takes after Post.
    void appendPostTakesTheNewKey() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        ds.Append();
        QCOMPARE(ds.State(), TLWDataSetState::Insert);
        QCOMPARE(ds.RecordCount(), 6);
        QCOMPARE(ds.CurrentRow(), 5);
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Maple Leaf"));
        ds.SetValue(QStringLiteral("Metal"), 1);
        ds.SetValue(QStringLiteral("CoinType"), 3);
        // WeightGram is not a column of the table. Assigning it sets WeightG, which is what the
        // file is checked for below.
        ds.SetValue(QStringLiteral("WeightGram"), 62.207);
        ds.SetValue(QStringLiteral("Qty"), 3);
        ds.SetValue(QStringLiteral("Price"), 25.5);
        ds.SetValue(QStringLiteral("PurchaseDate"), QDate(2024, 2, 29));
        // TotalPrice is worked out by the statement, so it has no value until Post has written the
        // row and read it again.
        QVERIFY(!ds.GetValue(QStringLiteral("TotalPrice")).isValid());
        ds.Post();
        QCOMPARE(ds.State(), TLWDataSetState::Browse);
        // The five fixture rows end at key 269, so the new one gets 270.
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(270)));
        // Computed columns come from the row read again; defaults and calculations are fresh.
        QCOMPARE(ds.GetValue(QStringLiteral("TotalPrice")), QVariant(76.5));
        // The total above is 3 pieces at 25.5, hence 76.5; the weight of 62.207 g gives 2 ounces,
        // and these at 1800 give 3600.
        QCOMPARE(ds.GetValue(QStringLiteral("PurchaseYear")), QVariant(QStringLiteral("2024")));
        QCOMPARE(ds.GetValue(QStringLiteral("MintMark")), QVariant(false)); // the column's default
        QCOMPARE(ds.FieldByName(QStringLiteral("WeightOz"))->AsFloat(), 2.0);
        QCOMPARE(ds.FieldByName(QStringLiteral("SpotValue"))->AsFloat(), 3600.0);
        // Dates go to the file as ISO text, which the statement's year column and other readers of
        // the file rely on.
        QCOMPARE(f.FileValue(QStringLiteral("SELECT PurchaseDate FROM tblCoins WHERE ID = 270")),
                 QVariant(QStringLiteral("2024-02-29")));
        QCOMPARE(f.FileValue(QStringLiteral("SELECT WeightG FROM tblCoins WHERE ID = 270")),
                 QVariant(62.207));

        // Keys are never reused; an item inserted in the middle moves to its key's place.
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 5);
        ds.MoveTo(1);
        // Until it is posted, the new row stands where the cursor was, at row 1, and pushes key
        // 266 down.
        ds.Insert();
        QCOMPARE(ds.CurrentRow(), 1);
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Krugerrand"));
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.SetValue(QStringLiteral("CoinType"), 0);
        ds.SetValue(QStringLiteral("WeightG"), 33.93);
        ds.Post();
        // Key 270 was deleted just before, yet the next row gets 271. Sorted by key it belongs
        // behind 269, so Post moves it from row 1 to row 5 and the cursor goes along; row 1 is key
        // 266 again.
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(271)));
        QCOMPARE(ds.CurrentRow(), 5);
        QCOMPARE(ds.KeyOf(1), 266);
    }

    // Shows that Post builds its UPDATE from the fields that were assigned, not from all fields
    // and not from a comparison of values.
    void editPostsOnlyChangedColumns() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        // A trigger shows that Name is not written and that the row is read again afterwards.
        f.Db.Execute(QStringLiteral("CREATE TABLE log (what TEXT);"
                                    "CREATE TRIGGER nameWritten AFTER UPDATE OF Name ON tblCoins BEGIN "
                                    "INSERT INTO log VALUES ('name'); END;"
                                    "CREATE TRIGGER stamp AFTER UPDATE OF Price ON tblCoins BEGIN "
                                    "UPDATE tblCoins SET Description = 'repriced' WHERE ID = NEW.ID; END;"));
        // Attached after the triggers are created, so the log starts with the statements of the
        // edit.
        TStatementLog log;
        log.Attach(f.Db);
        ds.MoveTo(2);
        ds.Edit();
        ds.SetValue(QStringLiteral("Price"), 150.0);
        ds.Post();
        // The pattern has the table name in quotes, as the data set writes it, so the unquoted
        // UPDATE inside the stamp trigger does not match.
        QCOMPARE(log.Matching(QStringLiteral("UPDATE \"tblCoins\"")),
                 QStringList{QStringLiteral("UPDATE \"tblCoins\" SET \"Price\" = ? WHERE \"ID\" = ?")});
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM log")), 0);
        // Row 2 holds three pieces, so the new price of 150 gives 450. The total and the
        // description set by the trigger can only come from reading the row again after the
        // update.
        QCOMPARE(ds.GetValue(QStringLiteral("TotalPrice")), QVariant(450.0));
        QCOMPARE(ds.GetValue(QStringLiteral("Description")), QVariant(QStringLiteral("repriced")));

        // Nothing assigned: nothing written.
        log.Texts.clear();
        ds.Edit();
        ds.Post();
        QVERIFY(log.Matching(QStringLiteral("UPDATE")).isEmpty());
        // Assigned to an equal value: written (the program asked for it), and only that column.
        ds.Edit();
        ds.SetValue(QStringLiteral("Name"), ds.GetValue(QStringLiteral("Name")));
        ds.Post();
        QCOMPARE(log.Matching(QStringLiteral("UPDATE \"tblCoins\"")),
                 QStringList{QStringLiteral("UPDATE \"tblCoins\" SET \"Name\" = ? WHERE \"ID\" = ?")});
        // SQLite fires an UPDATE OF trigger when the column is named in the SET list, even if the
        // value stays the same, so the count goes from 0 to 1 here.
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM log")), 1);
    }

    // Cancel has to undo more than the assigned fields: values derived from them, a picture, and
    // the row and cursor position of an insert.
    void cancelRestores() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        ds.MoveTo(1);
        ds.Edit();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("changed"));
        // Setting the ounces also changes WeightG and WeightGram through the change events, so
        // Cancel must bring back 62.207 g as well as 2 ounces.
        ds.SetValue(QStringLiteral("WeightOz"), 5);
        ds.SetValue(QStringLiteral("PhotoFront"), CollectionFixture::Picture("photo", 99));
        QVERIFY(ds.Modified());
        ds.Cancel();
        QCOMPARE(ds.State(), TLWDataSetState::Browse);
        QCOMPARE(ds.GetValue(QStringLiteral("Name")), QVariant(QStringLiteral("Coin 1")));
        QCOMPARE(ds.GetValue(QStringLiteral("WeightG")), QVariant(62.207));
        QCOMPARE(ds.GetValue(QStringLiteral("WeightOz")), QVariant(2.0));
        QCOMPARE(ds.GetValue(QStringLiteral("PhotoFront")), QVariant(CollectionFixture::Picture("photo", 1)));
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins WHERE Name = 'changed'")), 0);

        // A cancelled insert leaves no row and returns to the row that was current.
        ds.Insert();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("never"));
        QCOMPARE(ds.RecordCount(), 6);
        ds.Cancel();
        QCOMPARE(ds.RecordCount(), 5);
        QCOMPARE(ds.CurrentRow(), 1);
        QCOMPARE(ds.GetValue(QStringLiteral("Name")), QVariant(QStringLiteral("Coin 1")));
        // Append puts the new row at the end, far from the current one, and Cancel must still
        // return to row 1.
        ds.Append();
        ds.Cancel();
        QCOMPARE(ds.CurrentRow(), 1);
        // Moving away from an unmodified new row drops it; from a modified row posts it. (The
        // items' defaults modify a new row: without them it stays unmodified.)
        ds.SetAfterInsert({});
        ds.Append();
        // Moving to another row ends an edit or insert. The untouched new row disappears, so the
        // count is back at 5 instead of Post complaining about the missing name.
        ds.First();
        QCOMPARE(ds.RecordCount(), 5);
        ds.Edit();
        ds.SetValue(QStringLiteral("Qty"), 7);
        // Next posts the changed quantity of key 265 first and moves to row 1 afterwards.
        ds.Next();
        QCOMPARE(ds.State(), TLWDataSetState::Browse);
        QCOMPARE(ds.CurrentRow(), 1);
        QCOMPARE(f.CountOf(QStringLiteral("SELECT Qty FROM tblCoins WHERE ID = 265")), 7);
    }

    // Fixes the order inside Post: the BeforePost handler runs first, then the required fields are
    // checked, then the row is written. A refusal at either check leaves the data set in insert
    // mode with its values, so the user can correct them and post again.
    void beforePostAndRequiredFields() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        int posts = 0;
        ds.SetBeforePost([&](TLWDataSet& d) {
            // Counted before the handler can throw, so that refused attempts are included.
            ++posts;
            if (d.GetValue(QStringLiteral("Metal")).toInt() == 9)
                throw EDataSetError(QStringLiteral("No such metal"));
            // A value assigned by the handler belongs to the same Post and reaches the file with
            // the other columns.
            if (d.FieldByName(QStringLiteral("PhotoFront"))->IsNull())
                d.SetValue(QStringLiteral("ThumbFront"), QByteArray("blank"));
        });
        ds.Append();
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.SetValue(QStringLiteral("CoinType"), 3);
        ds.SetValue(QStringLiteral("WeightG"), 1.0);
        QCOMPARE(ErrorOf([&] { ds.Post(); }), QStringLiteral("Field 'Name' must have a value"));
        QCOMPARE(ds.State(), TLWDataSetState::Insert);
        // Messages name the field by its display label once it has one, and by its field name
        // before that.
        ds.FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Title"));
        QCOMPARE(ErrorOf([&] { ds.Post(); }), QStringLiteral("Field 'Title' must have a value"));
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Bar"));
        ds.SetValue(QStringLiteral("Metal"), 9);
        QCOMPARE(ErrorOf([&] { ds.Post(); }), QStringLiteral("No such metal"));
        QCOMPARE(ds.State(), TLWDataSetState::Insert);
        ds.SetValue(QStringLiteral("Metal"), 1);
        ds.Post();
        // Four attempts: two refused for the missing name, one refused by the handler for metal 9,
        // and one that succeeded. The first two count only because the handler runs before the
        // required fields are checked.
        QCOMPARE(posts, 4);
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), QVariant(QByteArray("blank")));
        QCOMPARE(f.FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins WHERE Name = 'Bar'")),
                 QVariant(QByteArray("blank")));
    }

    // Defaults set by the AfterInsert handler behave like the user's own input: derived fields
    // follow them, and they mark the row as modified.
    void afterInsertGivesDefaults() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        QSignalSpy changed(&ds, &TLWDataSet::CellChanged);
        ds.SetAfterInsert([](TLWDataSet& d) {
            // While controls are disabled the data set sends no CellChanged, which is why the spy
            // below stays at 0 in spite of four assignments.
            d.DisableControls();
            d.SetValue(QStringLiteral("Metal"), 0);
            d.SetValue(QStringLiteral("WeightGram"), 31.1035);
            d.SetValue(QStringLiteral("CoinType"), 0);
            d.SetValue(QStringLiteral("PurchaseDate"), QDate(2024, 5, 1));
            d.EnableControls();
        });
        ds.Append();
        QCOMPARE(changed.count(), 0);
        // The handler set WeightGram only; its change event carried the weight over to the stored
        // column and to the ounces.
        QCOMPARE(ds.GetValue(QStringLiteral("WeightG")), QVariant(31.1035));
        QCOMPARE(ds.GetValue(QStringLiteral("WeightOz")), QVariant(1.0));
        // Defaults count as changes: leaving the row posts it, and fails for the missing name.
        QVERIFY(ds.Modified());
        // First tries to post before it moves. When that fails, the exception comes out of First
        // and the cursor stays on the new row.
        QCOMPARE(ErrorOf([&] { ds.First(); }), QStringLiteral("Field 'Name' must have a value"));
        QCOMPARE(ds.State(), TLWDataSetState::Insert);
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Defaults"));
        ds.First();
        QCOMPARE(ds.CurrentRow(), 0);
        QCOMPARE(f.FileValue(QStringLiteral("SELECT PurchaseDate FROM tblCoins WHERE Name = 'Defaults'")),
                 QVariant(QStringLiteral("2024-05-01")));
        // Closing drops an edit that was not posted.
        ds.Edit();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("dropped"));
        ds.Close();
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins WHERE Name = 'dropped'")), 0);
    }

    // Covers where the cursor lands after a deletion, what Delete does during an edit or insert,
    // and the empty data set at the end.
    void deleteRemovesTheRow() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        ds.MoveTo(4);
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 4);
        // With the last row gone there is no row 4, so the cursor steps back to the new last row.
        // After deleting the first row it stays at 0, where key 266 has moved up.
        QCOMPARE(ds.CurrentRow(), 3);
        ds.MoveTo(0);
        ds.Delete();
        QCOMPARE(ds.CurrentRow(), 0);
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(266)));
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins")), 3);
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins WHERE ID IN (265, 269)")), 0);
        // Deleting a row being edited drops the edit; deleting a new row only cancels it.
        ds.Edit();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("x"));
        ds.Delete();
        // Of keys 266, 267 and 268 the edited row 266 is gone, which leaves two. The appended row
        // never had a place in the file, so deleting it changes nothing there.
        QCOMPARE(ds.RecordCount(), 2);
        ds.Append();
        ds.Delete();
        QCOMPARE(ds.RecordCount(), 2);
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins")), 2);
        // Ends because each Delete takes one row away. Without rows the cursor is at -1, and the
        // data set is at its beginning and its end at once.
        while (!ds.IsEmpty())
            ds.Delete();
        QCOMPARE(ds.CurrentRow(), -1);
        QVERIFY(ds.Eof() && ds.Bof());
        QCOMPARE(ErrorOf([&] { ds.Delete(); }),
                 QStringLiteral("Cannot perform this operation on an empty dataset"));
    }

    // Refresh finds the current row again by its key, not by its row number, and falls back on the
    // row number only when the key is gone.
    void refreshKeepsTheCursorOnItsKey() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        ds.MoveTo(3); // key 268
        TSQLiteConnection other;
        other.Open(f.Db.FileName());
        // Afterwards the file holds keys 266 to 270. The count is still 5, but key 268 has moved
        // from row 3 to row 2.
        other.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID = 265;"
                                     "UPDATE tblCoins SET Name = 'renamed' WHERE ID = 268;"
                                     "INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('late', 2, 10)"));
        ds.Refresh();
        QCOMPARE(ds.RecordCount(), 5);
        QCOMPARE(ds.CurrentRow(), 2);
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(268)));
        QCOMPARE(ds.GetValue(QStringLiteral("Name")), QVariant(QStringLiteral("renamed")));
        // The row gone: the cursor keeps its place.
        other.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID = 268"));
        ds.Refresh();
        // Keys 266, 267, 269 and 270 are left. Row 2, where 268 stood, now holds 269.
        QCOMPARE(ds.CurrentRow(), 2);
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(269)));
    }

    // The filter works on the rows held in memory: switching it on or replacing it changes the
    // visible row numbers without any statement.
    void filterHidesRowsWithoutQuerying() {
        TItemsFixture f(FreshFile(9));
        TLWDataSet& ds = f.Items;
        const TLWField* metal = ds.FieldByName(QStringLiteral("Metal"));
        TStatementLog log;
        log.Attach(f.Db);
        ds.MoveTo(4); // key 269, metal 1
        // The field is captured once, yet it reads the row being tested: while the filter runs,
        // fields follow that row and not the cursor.
        ds.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() != 0; });
        QCOMPARE(ds.RecordCount(), 9); // not yet switched on
        ds.SetFiltered(true);
        // The nine metals run 0, 1, 2 three times over, so six rows pass. The visible keys start
        // 266, 267, 269, which puts the current key 269 at row 2.
        QCOMPARE(ds.RecordCount(), 6);
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(269)));
        QCOMPARE(ds.CurrentRow(), 2);
        // Hidden rows cannot be found by their key either, so callers must treat -1 as "not
        // visible" rather than "not in the file".
        QCOMPARE(ds.RowOfKey(265), -1);
        QVERIFY(!ds.Locate(265));
        ds.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() == 2; });
        QCOMPARE(ds.RecordCount(), 3);
        // Key 269 has metal 1 and is hidden by the new filter, so the cursor goes to the first
        // visible row, key 267.
        QCOMPARE(ds.CurrentRow(), 0);
        QVERIFY(log.Texts.isEmpty());
        // A row that stops passing once posted leaves the view, not the file.
        ds.Edit();
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.Post();
        QCOMPARE(ds.RecordCount(), 2);
        ds.SetFiltered(false);
        QCOMPARE(ds.RecordCount(), 9);
        // Keys 265, 268 and 271 had metal 0 from the start; the edited key 267 is the fourth.
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins WHERE Metal = 0")), 4);
        // A filter that lets nothing through.
        ds.SetFilter([](TLWDataSet&) { return false; });
        ds.SetFiltered(true);
        QVERIFY(ds.IsEmpty());
        QCOMPARE(ds.CurrentRow(), -1);
        // Without a current row, reading gives an invalid value, whereas writing is refused as it
        // is outside an edit.
        QVERIFY(!ds.GetValue(QStringLiteral("Name")).isValid());
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("Name"), QStringLiteral("x")); }),
                 QStringLiteral("Dataset not in edit or insert mode"));
    }

    // A new price must update every held row without touching the file, and tell the views once
    // rather than once a row.
    void recalculationIsAPassOverMemory() {
        TItemsFixture f(FreshFile(20));
        TLWDataSet& ds = f.Items;
        TStatementLog log;
        log.Attach(f.Db);
        QSignalSpy recalculated(&ds, &TLWDataSet::CalculatedChanged);
        f.SetSpot(2000.0);
        // Opening has already looked up a price for each row, so the counter starts again here to
        // measure the recalculation alone.
        f.PriceLookups = 0;
        ds.RecalculateAll();
        QCOMPARE(f.PriceLookups, 20);
        QCOMPARE(recalculated.count(), 1);
        QVERIFY(log.Texts.isEmpty());
        const int spot = ds.FieldByName(QStringLiteral("SpotValue"))->Index();
        // Row n weighs n + 1 ounces, so at 2000 an ounce row 0 is worth 2000 and row 19 is worth
        // 40000.
        for (int row = 0; row < ds.RecordCount(); ++row)
            QCOMPARE(ds.Value(row, spot).toDouble(), 2000.0 * (row + 1));
        // Rows hidden by the filter are valued too.
        const TLWField* qty = ds.FieldByName(QStringLiteral("Qty"));
        ds.SetFilter([qty](TLWDataSet&) { return qty->AsInteger() > 10; });
        ds.SetFiltered(true);
        f.SetSpot(1000.0);
        ds.RecalculateAll();
        ds.SetFiltered(false);
        // Row 0 weighs one ounce. If the second pass had skipped it, it would still show 2000.
        QCOMPARE(ds.Value(0, spot).toDouble(), 1000.0);
        QVERIFY(log.Texts.isEmpty());
    }

    // WeightOz and WeightGram are two views of the one stored weight. Their change events write
    // WeightG and each other, and only WeightG goes to the file.
    void internalFieldsEditTheWeight() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        TStatementLog log;
        log.Attach(f.Db);
        ds.Edit();
        ds.SetValue(QStringLiteral("WeightOz"), 2);
        QCOMPARE(ds.GetValue(QStringLiteral("WeightG")).toDouble(), 62.207);
        QCOMPARE(ds.GetValue(QStringLiteral("WeightGram")).toDouble(), 62.207);
        // The same weight again changes nothing further.
        ds.SetValue(QStringLiteral("WeightGram"), 62.207);
        // Had the grams been converted back and forth, the ounces could have drifted from exactly
        // 2 by a rounding error.
        QCOMPARE(ds.GetValue(QStringLiteral("WeightOz")).toDouble(), 2.0);
        // A detached change event stays quiet until attached again.
        TLWField* gram = ds.FieldByName(QStringLiteral("WeightGram"));
        {
            // Turns the field's change event off until the end of the block, so the 100 g assigned
            // to it do not reach WeightG.
            TLWField::TDetach detached(*gram);
            gram->SetValue(100.0);
            QCOMPARE(ds.GetValue(QStringLiteral("WeightG")).toDouble(), 62.207);
        }
        // Three times 31.1035 g. With the event attached again, the ounces follow.
        gram->SetValue(93.3105);
        QCOMPARE(ds.GetValue(QStringLiteral("WeightOz")).toDouble(), 3.0);
        ds.Post();
        QCOMPARE(log.Matching(QStringLiteral("UPDATE")),
                 QStringList{QStringLiteral("UPDATE \"tblCoins\" SET \"WeightG\" = ? WHERE \"ID\" = ?")});
        QCOMPARE(f.FileValue(QStringLiteral("SELECT WeightG FROM tblCoins WHERE ID = 265")).toDouble(),
                 93.3105);
        QCOMPARE(ds.GetValue(QStringLiteral("WeightOz")).toDouble(), 3.0);
    }

    // Measures reading by SQLite's count of page cache misses: an unneeded picture would not show
    // in the values, but its pages do show in the count.
    void picturesAreNotReadWithTheRows() {
        // Pictures as the last column, so that reading the other columns does not have to pass
        // over them in the file.
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("pictures.db")));
        db.Execute(QStringLiteral(
            "CREATE TABLE tblPictures (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Photo BLOB)"));
        db.Execute(QStringLiteral("BEGIN"));
        TSQLiteStatement insert(db, QStringLiteral("INSERT INTO tblPictures (Name, Photo) VALUES (?, ?)"));
        for (int i = 0; i < 40; ++i) {
            // A statement that has run must be reset before it can be bound and run again.
            // Parameters are numbered from 1.
            insert.Reset();
            insert.BindText(1, QString::number(i));
            insert.BindBlob(2, CollectionFixture::Picture("photo", i, 100000));
            insert.Execute();
        }
        // Finalizes the insert statement while its connection is still open, since SQLite does not
        // let go of a connection that has live statements.
        insert = TSQLiteStatement();
        db.Execute(QStringLiteral("COMMIT"));
        db.Close();
        const QString path = dir.filePath(QStringLiteral("pictures.db"));
        for (const TLWPictureLoad load : {TLWPictureLoad::WithRows, TLWPictureLoad::OnDemand}) {
            // Each round opens its own connection, so its page cache starts empty and the second
            // way of loading gains nothing from the first.
            TSQLiteConnection fresh;
            fresh.Open(path);
            TLWDataSet pictures(&fresh);
            pictures.SetUpdateTable(QStringLiteral("tblPictures"));
            pictures.SetPictureLoad(QStringLiteral("Photo"), load);
            int misses = 0, high = 0;
            // The last argument sets the counter back to zero, so the call after Open sees only
            // the misses that Open caused.
            sqlite3_db_status(fresh.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
            pictures.Open();
            sqlite3_db_status(fresh.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
            // The 40 photos of 100 kB fill some 1000 pages.
            if (load == TLWPictureLoad::WithRows)
                QVERIFY2(misses > 900, qPrintable(QString::number(misses)));
            else
                QVERIFY2(misses < 50, qPrintable(QString::number(misses)));
            // Both ways of loading must give the same picture in the end; they differ in when it
            // is read.
            QCOMPARE(pictures.GetValue(QStringLiteral("Photo")),
                     QVariant(CollectionFixture::Picture("photo", 0, 100000)));
        }
    }

    // Follows the statement log to see when pictures are read, and compares the thumbnail cache
    // with bounds worked out separately.
    void picturesAreReadWhenAskedFor() {
        TItemsFixture f(FreshFile(40, 100000));
        TLWDataSet& ds = f.Items;
        // Limits the cache to 1000 bytes. The 0 sets no limit on the count, as the single
        // thumbnail held below shows.
        ds.SetPictureCacheLimits(1000, 0);
        TStatementLog log;
        log.Attach(f.Db);
        const int thumb = ds.FieldByName(QStringLiteral("ThumbFront"))->Index();
        const int photo = ds.FieldByName(QStringLiteral("PhotoFront"))->Index();
        // Null-ness is known without reading.
        QVERIFY(!ds.IsNull(0, thumb));
        QVERIFY(ds.IsNull(3, thumb));
        QVERIFY(!ds.Value(3, photo).isValid());
        QVERIFY(log.Texts.isEmpty());
        // A thumbnail is read once, then kept; a photo is read each time.
        QCOMPARE(ds.Value(0, thumb), QVariant(CollectionFixture::Picture("thumb", 0)));
        QCOMPARE(ds.Value(0, thumb), QVariant(CollectionFixture::Picture("thumb", 0)));
        // Two requests for the same thumbnail, but one statement.
        QCOMPARE(log.Texts,
                 QStringList{QStringLiteral("SELECT \"ThumbFront\" FROM \"tblCoins\" WHERE \"ID\" = ?")});
        QCOMPARE(ds.Value(1, photo), QVariant(CollectionFixture::Picture("photo", 1, 100000)));
        QCOMPARE(ds.FieldByName(QStringLiteral("PhotoFront"))->AsBytes(),
                 CollectionFixture::Picture("photo", 0, 100000));
        // One thumbnail and two photos were read. The cache still holds one picture, because
        // photos do not go into it.
        QCOMPARE(log.Texts.size(), 3);
        QCOMPARE(ds.PictureCache().Count(), 1);
        // The bounds hold: bytes, then count. The most recent thumbnails that fit are kept.
        for (int row = 0; row < 20; ++row)
            ds.Value(row, thumb);
        // Works out what the cache should hold after the loop above. It goes back from the row
        // asked for last and adds up sizes until the next thumbnail would exceed 1000 bytes. Rows
        // 3, 7, 11 and so on have no picture and take no room.
        int kept = 0;
        qint64 bytes = 0;
        for (int row = 19; row >= 0; --row) {
            if (row % 4 == 3)
                continue;
            bytes += CollectionFixture::Picture("thumb", row).size();
            if (bytes > 1000)
                break;
            ++kept;
        }
        QVERIFY(ds.PictureCache().Bytes() <= 1000);
        QCOMPARE(ds.PictureCache().Count(), kept);
        // Lowering a limit drops the surplus at once, without waiting for the next picture.
        ds.SetPictureCacheLimits(1000, 4);
        QCOMPARE(ds.PictureCache().Count(), 4);
        log.Texts.clear();
        ds.Value(19, thumb);
        QVERIFY(log.Texts.isEmpty());
        // Row 0 was asked for first and has been pushed out, so it costs one statement again.
        ds.Value(0, thumb);
        QCOMPARE(log.Texts.size(), 1);
        // The statements the data set keeps ready hold nothing open: the file can be compacted.
        f.Db.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID > 270; VACUUM;"));
        // Keys 265 to 270 are left, and row 5 is key 270, whose thumbnail must still read
        // correctly from the compacted file.
        ds.Refresh();
        QCOMPARE(ds.RecordCount(), 6);
        QCOMPARE(ds.Value(5, thumb), QVariant(CollectionFixture::Picture("thumb", 5)));
    }

    // Covers the link between a photo and its thumbnail: a new photo brings its own thumbnail, and
    // removing the photo leads to a blank picture.
    void writtenPicturesArePosted() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        ds.MoveTo(3);                                          // no pictures
        ds.FieldByName(QStringLiteral("ThumbFront"))->Value(); // nothing to cache for Null
        ds.MoveTo(2);
        // Puts the old thumbnail into the cache, so that the check after Post would notice if it
        // were handed out again.
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), QVariant(CollectionFixture::Picture("thumb", 2)));
        TStatementLog log;
        log.Attach(f.Db);
        ds.Edit();
        const QByteArray photo = CollectionFixture::Picture("photo", 77);
        ds.SetValue(QStringLiteral("PhotoFront"), photo);
        // The thumbnail is made as soon as the photo is assigned and can be shown before Post.
        const QVariant thumbnail = ds.GetValue(QStringLiteral("ThumbFront"));
        QCOMPARE(thumbnail, MakeThumbnail(QVariant(photo)));
        ds.Post();
        // Both columns go out in one UPDATE although the program assigned only the photo. They
        // stand in field order, not in the order of assignment.
        QCOMPARE(log.Matching(QStringLiteral("UPDATE")),
                 QStringList{QStringLiteral(
                     "UPDATE \"tblCoins\" SET \"ThumbFront\" = ?, \"PhotoFront\" = ? WHERE \"ID\" = ?")});
        QCOMPARE(f.FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins WHERE ID = 267")), thumbnail);
        QCOMPARE(f.FileValue(QStringLiteral("SELECT PhotoFront FROM tblCoins WHERE ID = 267")),
                 QVariant(photo));
        // The cache does not hand out the old thumbnail.
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), thumbnail);
        // Without its photo the item shows the blank of its metal.
        ds.Edit();
        ds.SetValue(QStringLiteral("PhotoFront"), QVariant());
        // Clearing the photo clears the thumbnail during the edit. The blank picture appears only
        // with Post; row 2 is a platinum coin, so it gets the blank for that.
        QVERIFY(ds.FieldByName(QStringLiteral("ThumbFront"))->IsNull());
        ds.Post();
        QCOMPARE(
            f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins WHERE ID = 267 AND PhotoFront IS NULL")),
            1);
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")),
                 MakeThumbnail(QVariant(BlankPicture(TMetal::Platinum, TCoinType::Coin, true).Data())));
    }

    // Each text would break out of a quoted literal or be cut short if it were pasted into a
    // statement or passed without its length.
    void valuesNeverBecomeSQL_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << QStringLiteral("O'Brien \"gold\"");
        QTest::newRow("drop") << QStringLiteral("x'); DROP TABLE tblCoins; --");
        QTest::newRow("or") << QStringLiteral("' OR 1=1 --");
        // The zero character stands in the middle, so a text that ended at the first zero would
        // lose its final b.
        QTest::newRow("nul and unicode")
            << QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC") + QChar(0) + QStringLiteral("b");
    }
    // Sends the text through both ways of writing, the INSERT after Append and the UPDATE after
    // Edit, and reads it back from the file with Refresh.
    void valuesNeverBecomeSQL() {
        QFETCH(QString, text);
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        ds.Append();
        ds.SetValue(QStringLiteral("Name"), text);
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.SetValue(QStringLiteral("CoinType"), 0);
        ds.SetValue(QStringLiteral("WeightG"), 1);
        ds.SetValue(QStringLiteral("Description"), text);
        ds.Post();
        ds.Edit();
        ds.SetValue(QStringLiteral("Custom1"), text);
        ds.Post();
        QCOMPARE(ds.GetValue(QStringLiteral("Name")), QVariant(text));
        QCOMPARE(ds.GetValue(QStringLiteral("Custom1")), QVariant(text));
        // The five coins of the fixture and the new one: no text deleted rows or dropped the
        // table.
        QCOMPARE(f.CountOf(QStringLiteral("SELECT count(*) FROM tblCoins")), 6);
        ds.Refresh();
        QCOMPARE(ds.GetValue(QStringLiteral("Description")), QVariant(text));
        // Numbers in text form are numbers, or refused.
        ds.Edit();
        // The conversion fails in SetValue itself, so a wrong number never gets as far as Post.
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("Qty"), text); }),
                 QStringLiteral("'%1' is not a valid integer value for field 'Qty'").arg(text));
        ds.Cancel();
    }

    // Checks the message for each kind of refusal, and that the data set can still be used
    // afterwards.
    void errorsCarryTheirMessage() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        f.Db.Execute(
            QStringLiteral("CREATE TRIGGER noForbidden BEFORE INSERT ON tblCoins WHEN NEW.Name = 'Forbidden' "
                           "BEGIN SELECT RAISE(ABORT, 'no coins named Forbidden'); END;"));
        ds.Append();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Forbidden"));
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.SetValue(QStringLiteral("CoinType"), 0);
        ds.SetValue(QStringLiteral("WeightG"), 1);
        // Caught by its own type here instead of through ErrorOf, because an error raised by
        // SQLite must arrive as an EDatabaseError with the trigger's text unchanged.
        try {
            ds.Post();
            QFAIL("posted");
        } catch (const EDatabaseError& e) {
            QCOMPARE(e.message(), QStringLiteral("no coins named Forbidden"));
        }
        // The failed Post leaves the new row with its values and no open transaction, so the
        // corrected row can be posted right away.
        QCOMPARE(ds.State(), TLWDataSetState::Insert);
        QVERIFY(!f.Db.InTransaction());
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Allowed"));
        ds.Post();
        // The aborted insert used up no key, so the row gets 270, the one after 269.
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(270)));

        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("Name"), QStringLiteral("x")); }),
                 QStringLiteral("Dataset not in edit or insert mode"));
        ds.Edit();
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("TotalPrice"), 1); }),
                 QStringLiteral("Field 'TotalPrice' cannot be modified"));
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("ID"), 1); }),
                 QStringLiteral("Field 'ID' cannot be modified"));
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("Nope"), 1); }),
                 QStringLiteral("Field 'Nope' not found"));
        // The text has the form of a date, but February has no 31st day: the calendar is checked,
        // not just the pattern.
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("PurchaseDate"), QStringLiteral("31.02.2020")); }),
                 QStringLiteral("'31.02.2020' is not a valid date for field 'PurchaseDate'"));
        QCOMPARE(ErrorOf([&] { ds.SetValue(QStringLiteral("Price"), QStringLiteral("cheap")); }),
                 QStringLiteral("'cheap' is not a valid floating point value for field 'Price'"));
        // An empty text clears a number.
        ds.SetValue(QStringLiteral("Price"), QString());
        QVERIFY(ds.FieldByName(QStringLiteral("Price"))->IsNull());
        // The row was removed behind the data set's back: the edit is not lost silently.
        f.Db.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID = 270"));
        // The UPDATE finds no row with key 270, and that counts as an error. The data set stays in
        // edit mode so that the values can still be saved elsewhere.
        QCOMPARE(ErrorOf([&] { ds.Post(); }), QStringLiteral("Record not found"));
        QCOMPARE(ds.State(), TLWDataSetState::Edit);
        ds.Cancel();
        QCOMPARE(ErrorOf([&] { ds.AddField(QStringLiteral("More"), TLWFieldKind::Text); }),
                 QStringLiteral("Cannot perform this operation on an open dataset"));
    }

    // A statement without an update table gives a data set that can be read and moved through but
    // not changed.
    void readOnlyStatements() {
        TItemsFixture f(FreshFile());
        TLWDataSet stats(&f.Db);
        stats.SetSQL(
            QStringLiteral("SELECT Metal, SUM(WeightG * Qty) AS \"TotalWeightG::REAL\", count(*) AS Items, "
                           "max(Name) AS Last FROM tblCoins GROUP BY Metal ORDER BY Metal;"));
        stats.Open();
        // Five coins with the metals 0, 1, 2, 0, 1 make three groups.
        QCOMPARE(stats.RecordCount(), 3);
        QCOMPARE(stats.Field(0)->Kind(), TLWFieldKind::Integer);
        QCOMPARE(stats.Field(1)->Kind(), TLWFieldKind::Float);
        // Untyped expressions take the kind of their first value.
        QCOMPARE(stats.Field(2)->Kind(), TLWFieldKind::Integer);
        QCOMPARE(stats.Field(3)->Kind(), TLWFieldKind::Text);
        // Metal is a plain column of tblCoins, but without an update table no field counts as
        // stored.
        QCOMPARE(stats.Field(0)->Role(), TLWFieldRole::Computed);
        QVERIFY(!stats.CanModify());
        QCOMPARE(ErrorOf([&] { stats.Edit(); }), QStringLiteral("Cannot modify a read-only dataset"));
        stats.Last();
        QCOMPARE(stats.GetValue(QStringLiteral("Metal")), QVariant(qlonglong(2)));
        // Metal 2 has one coin, of three ounces and three pieces, hence nine times 31.1035 g.
        QCOMPARE(stats.GetValue(QStringLiteral("TotalWeightG")).toDouble(), 31.1035 * 9);
        // The connection closing closes its data sets.
        f.Db.Close();
        // Both data sets on the connection are closed with it and hold no rows, rather than
        // keeping rows they can no longer refresh.
        QVERIFY(!stats.Active());
        QVERIFY(!f.Items.Active());
        QCOMPARE(f.Items.RecordCount(), 0);
    }

    // Several connections give exactly the rows one gives: the same rows in the same order with
    // the same values, also once the file changed and both read it again.
    void severalConnectionsReadTheRowsOfOne_data() {
        // The last column is the number of connections expected when up to eight are allowed;
        // small tables use fewer.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("connections");
        QTest::newRow("empty") << 0 << QString() << 1;
        QTest::newRow("one row") << 1 << QString() << 1;
        QTest::newRow("three rows") << 3 << QString() << 2;
        QTest::newRow("many rows") << 200 << QString() << 8;
        // Keys 265 to 290 stay in place and the 14 above them move up by a million, so equal key
        // ranges would leave most of the span empty.
        QTest::newRow("gaps in the keys")
            << 40 << QStringLiteral("UPDATE tblCoins SET ID = ID + 1000000 WHERE ID > 290") << 8;
        QTest::newRow("rows deleted")
            << 60 << QStringLiteral("DELETE FROM tblCoins WHERE ID % 3 = 0 OR ID BETWEEN 280 AND 300") << 8;
        // The distance between the first and the last key is 18446744073709551613, more than a
        // signed 64-bit number holds, so the split into ranges must not compute it as one.
        QTest::newRow("keys at both ends")
            << 5
            << QStringLiteral("UPDATE tblCoins SET ID = -9223372036854775807 WHERE ID = 265;"
                              "UPDATE tblCoins SET ID = 9223372036854775806 WHERE ID = 269")
            << 8;
    }
    // Opens the same file with one connection and with up to eight, compares all cells, then lets
    // a third connection change the file and compares again after Refresh.
    void severalConnectionsReadTheRowsOfOne() {
        QFETCH(int, rows);
        QFETCH(QString, change);
        const QString path = FreshFile(rows);
        TSQLiteConnection other;
        other.Open(path);
        if (!change.isEmpty())
            other.Execute(change);
        TItemsFixture one(path, false);
        one.Items.SetReadConnections(1);
        one.Items.Open();
        TItemsFixture several(path, false);
        several.Items.SetReadConnections(8, 1);
        // However many connections deliver rows, the views must see a single reset.
        QSignalSpy reset(&several.Items, &TLWDataSet::ResetDone);
        several.Items.Open();
        QCOMPARE(one.Items.ReadConnectionsUsed(), 1);
        QTEST(several.Items.ReadConnectionsUsed(), "connections");
        QCOMPARE(reset.count(), 1);
        // QCOMPARE and QVERIFY2 return from the function they stand in, here the lambda. A failure
        // therefore does not end the test by itself.
        const auto same = [&] {
            TLWDataSet& a = one.Items;
            TLWDataSet& b = several.Items;
            QCOMPARE(b.RecordCount(), a.RecordCount());
            for (int row = 0; row < a.RecordCount(); ++row) {
                QCOMPARE(b.KeyOf(row), a.KeyOf(row));
                for (int field = 0; field < a.FieldCount(); ++field)
                    QVERIFY2(
                        b.Value(row, field) == a.Value(row, field),
                        qPrintable(QStringLiteral("row %1, %2").arg(row).arg(a.Field(field)->FieldName())));
            }
        };
        same();
        // Stops after a failed first comparison, since the checks on the changed file would only
        // add errors that follow from it.
        if (QTest::currentTestFailed())
            return;

        // The file changes; both read it again. Rows that did not change stay the rows held.
        const int name = several.Items.FieldByName(QStringLiteral("Name"))->Index();
        const qint64 keptKey = rows > 0 ? several.Items.KeyOf(several.Items.RecordCount() - 1) : 0;
        // Keeps a reference to the text held for the last row, to recognize it after the refresh.
        // For an empty table the row is -1 and the result is not used.
        const QString kept = several.Items.Value(several.Items.RecordCount() - 1, name).toString();
        other.Execute(QStringLiteral("UPDATE tblCoins SET Name = 'renamed' WHERE ID % 4 = 1;"
                                     "DELETE FROM tblCoins WHERE ID % 5 = 2;"
                                     "INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('late', 2, 10);"));
        one.Items.Refresh();
        several.Items.Refresh();
        same();
        // Only a row that was neither renamed nor deleted can be checked. With 200 rows the last
        // key is 464, which passes both conditions; with three rows it is 267, which was deleted
        // since 267 % 5 is 2. isSharedWith is true only if both strings use the same buffer, so an
        // equal text read anew would fail.
        if (rows > 0 && keptKey % 4 != 1 && keptKey % 5 != 2)
            QVERIFY(several.Items.Value(several.Items.RowOfKey(keptKey), name).toString().isSharedWith(kept));
    }

    // Changes of the data set's connection that are not committed are seen by it alone: it reads
    // them itself.
    void changesNotCommittedAreReadOnTheConnection() {
        TItemsFixture f(FreshFile(50), false);
        f.Items.SetReadConnections(4, 1);
        f.Items.Open();
        // Shows first that this table is read by four connections, so the drop to one below is due
        // to the open transaction.
        QCOMPARE(f.Items.ReadConnectionsUsed(), 4);
        // The transaction stays open on purpose: other connections cannot see the pending row, and
        // reading through them would give 50 rows.
        f.Db.Execute(
            QStringLiteral("BEGIN; INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('pending', 0, 1)"));
        f.Items.Refresh();
        QCOMPARE(f.Items.ReadConnectionsUsed(), 1);
        QCOMPARE(f.Items.RecordCount(), 51);
        f.Db.Execute(QStringLiteral("ROLLBACK"));
        f.Items.Refresh();
        // Once the transaction has ended, the data set goes back to several connections by itself.
        QCOMPARE(f.Items.ReadConnectionsUsed(), 4);
        QCOMPARE(f.Items.RecordCount(), 50);
    }

    // Fixes how the cursor behaves at its limits, which loops of the form First, Eof, Next depend
    // on.
    void cursorWalk() {
        TItemsFixture f(FreshFile());
        TLWDataSet& ds = f.Items;
        QList<qint64> keys;
        for (ds.First(); !ds.Eof(); ds.Next())
            keys << ds.GetValue(QStringLiteral("ID")).toLongLong();
        QCOMPARE(keys, (QList<qint64>{265, 266, 267, 268, 269}));
        // Next on the last row sets Eof but leaves the cursor there, so the loop visits each row
        // once and ends on row 4. Prior and Bof mirror this at the other end.
        QCOMPARE(ds.CurrentRow(), 4);
        keys.clear();
        for (ds.Last(); !ds.Bof(); ds.Prior())
            keys << ds.GetValue(QStringLiteral("ID")).toLongLong();
        QCOMPARE(keys, (QList<qint64>{269, 268, 267, 266, 265}));
        QVERIFY(ds.Locate(268));
        QCOMPARE(ds.CurrentRow(), 3);
        QVERIFY(!ds.Locate(1));
        // A key that is not found leaves the cursor where it was.
        QCOMPARE(ds.CurrentRow(), 3);
        ds.MoveTo(99);
        // A row number past the end is brought back to the last row instead of being refused.
        QCOMPARE(ds.CurrentRow(), 4);
        // Edit on an empty data set inserts.
        ds.SetFilter([](TLWDataSet&) { return false; });
        ds.SetFiltered(true);
        ds.Edit();
        QCOMPARE(ds.State(), TLWDataSetState::Insert);
        ds.Cancel();
        ds.Close();
        QCOMPARE(ErrorOf([&] { ds.Next(); }),
                 QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
};

// Starts the tests with a QCoreApplication, so they run without a display and must not create
// widgets. The moc file is included because the class with Q_OBJECT is defined in this source
// file.
QTEST_GUILESS_MAIN(TestLWDataSet)
#include "tst_LWDataSet.moc"
