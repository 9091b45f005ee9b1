// Inserting the catalogue items chosen in the add-items window: in list order, with their
// pictures, thumbnails, today's date and the default values; an error in the middle keeps the
// items before it and reports which failed, which went in and which did not.

#include "CollectionFixture.h"
#include "PictureSamples.h"
#include "dmInternalData.h"
#include "uAddItems.h"
#include "uDefaults.h"
#include "uLWDataSet.h"
#include "uObjs.h"
#include "uPictureRules.h"
#include "uSQLiteConnection.h"
#include "uZTStrings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Inserts lists of catalogue items with InsertChosenItems into a collection opened through
// TDM_InternalData, then compares the result object, the dataset and, after reopening, the stored
// rows. NewItem builds the items, and File() creates a collection of two rows whose trigger
// refuses the name "Broken", so the place of that name in a list decides where the insertion
// fails. File() needs the temporary directory that init() makes for each test. Expected counts
// start from those two rows.
std::shared_ptr<TMetalAsset> NewItem(const QString& name, int metal, double grams,
                                     const QByteArray& obverse = {}) {
    auto item = std::make_shared<TMetalAsset>();
    item->Name = name;
    item->Metal = metal;
    item->WeightG = grams;
    item->CoinType = 0;
    item->MintName = QStringLiteral("The Royal Mint");
    if (!obverse.isEmpty()) {
        item->Pictures.push_back(std::make_unique<TCoverPicture>(pkObverse, QString()));
        item->Pictures.back()->LoadFromData(obverse);
    }
    return item;
}

} // namespace

class TestAddItems : public QObject {
    Q_OBJECT

private:
    // Holds a directory between init() and cleanup() and is null otherwise. File() dereferences it
    // without a check, so call that from a test slot, not from initTestCase().
    std::unique_ptr<QTemporaryDir> m_dir;

    // A new collection of two items. Items named "Broken" are refused by the file, as a database
    // refuses a post.
    QString File() {
        const QString path = CollectionFixture::Create(*m_dir, 2);
        TSQLiteConnection db;
        db.Open(path);
        // The trigger is added after the two starting rows and fires on inserts, so those rows
        // stay as they are. RAISE(ABORT) undoes the refused statement and passes on its message,
        // which a later test looks for in result.Error.
        db.Execute(QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON tblCoins WHEN NEW.Name = 'Broken' "
                                  "BEGIN SELECT RAISE(ABORT, 'This item is refused'); END"));
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        InitializeObjs();
        // The default locale is fixed so that numbers formatted through it come out the same on
        // each machine.
        QLocale::setDefault(QLocale::c());
    }
    void cleanupTestCase() {
        FinalizeObjs();
        FreeLanguageObject();
    }
    // A new directory for each test means that no test can see the rows another one added.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    // Destroying the QTemporaryDir deletes the directory with the collection in it. By then the
    // test's local TDM_InternalData has gone out of scope.
    void cleanup() { m_dir.reset(); }

    void emptyListTouchesNothing() {
        TDM_InternalData dm;
        QVERIFY(dm.OpenDatabase(File()));
        TLWDataSet& ds = dm.qDS_Items;
        // The spies are attached after OpenDatabase, so signals sent while loading are not counted
        // and any count above 0 comes from InsertChosenItems.
        QSignalSpy state(&ds, &TLWDataSet::StateChanged);
        QSignalSpy reset(&ds, &TLWDataSet::ResetDone);
        const TAddItemsResult result = InsertChosenItems(dm, {});
        QVERIFY(!result.Failed);
        QVERIFY(result.Added.isEmpty());
        QCOMPARE(ds.RecordCount(), 2);
        QCOMPARE(state.count(), 0);
        QCOMPARE(reset.count(), 0);
        QVERIFY(AddItemsFailureText(result).isEmpty());
    }

    void itemsGoInInOrderWithPicturesAndDefaults() {
        const QString path = File();
        // DefaultValues is global, so it has to be set before the insertion. The new rows are
        // expected to take Qty 3 and this store, which NewItem does not set.
        DefaultValues.Qty = 3;
        DefaultValues.Store = QStringLiteral("Coin shop");
        const QByteArray obverse = PictureSamples::Encoded(300, 300, "png");
        // The names are not in alphabetical order, so rows sorted by name instead of kept in list
        // order would fail the comparison below.
        const QList<std::shared_ptr<TMetalAsset>> items{
            NewItem(QStringLiteral("Third"), 0, 31.1035, obverse),
            NewItem(QStringLiteral("First"), 1, 311.035),
            NewItem(QStringLiteral("Second"), 1, 15.55175, obverse)};
        {
            // This block destroys the first TDM_InternalData before the file is opened again, so
            // the checks after it read stored data and not the dataset that did the inserting.
            TDM_InternalData dm;
            QVERIFY(dm.OpenDatabase(path));
            TLWDataSet& ds = dm.qDS_Items;
            QSignalSpy inserted(&ds, &TLWDataSet::RowsInserted);
            const TAddItemsResult result = InsertChosenItems(dm, items);
            QVERIFY(!result.Failed);
            QCOMPARE(result.Added.size(), 3);
            QVERIFY(result.Added[0].contains(QStringLiteral("Third")));
            QVERIFY(!ds.ControlsDisabled());
            QCOMPARE(ds.State(), TLWDataSetState::Browse);
            // Bound views heard nothing of each row while the controls were paused.
            QCOMPARE(inserted.count(), 0);
            QCOMPARE(ds.RecordCount(), 5);
            // The items hold no reference to the collection: the list still owns them alone.
            for (const auto& item : items)
                QCOMPARE(item.use_count(), 1);
        }
        // Everything reached the file: read it again.
        TDM_InternalData dm;
        QVERIFY(dm.OpenDatabase(path));
        TLWDataSet& ds = dm.qDS_Items;
        QCOMPARE(ds.RecordCount(), 5);
        QList<qint64> keys;
        // Rows 0 and 1 are the starting ones, so row - 2 is the index in the list: row 4 belongs
        // to items[2], "Second".
        for (int row = 2; row < 5; ++row) {
            ds.MoveTo(row);
            keys << ds.KeyOf(row);
            QCOMPARE(ds.GetValue(QStringLiteral("Name")).toString(), items[row - 2]->Name);
            QCOMPARE(ds.GetValue(QStringLiteral("PurchaseDate")).toDate(), QDate::currentDate());
            QCOMPARE(ds.GetValue(QStringLiteral("Qty")).toInt(), 3);
            QCOMPARE(ds.GetValue(QStringLiteral("Store")).toString(), QStringLiteral("Coin shop"));
            // Nothing gives a price here, so the field must stay empty. An invalid value and a
            // null field both count as empty.
            QVERIFY(!ds.FieldByName(QStringLiteral("Price"))->Value().isValid() ||
                    ds.FieldByName(QStringLiteral("Price"))->IsNull());
            const bool photo = !items[row - 2]->Pictures.empty();
            QCOMPARE(ds.GetValue(QStringLiteral("PhotoFront")).toByteArray(), photo ? obverse : QByteArray());
            // Both thumbnails are there: made from the photo, or the blank picture of the item.
            QVERIFY(!ds.GetValue(QStringLiteral("ThumbFront")).toByteArray().isEmpty());
            QVERIFY(!ds.GetValue(QStringLiteral("ThumbBack")).toByteArray().isEmpty());
            // The stored thumbnail must equal what MakeThumbnail gives for the same picture bytes.
            if (photo)
                QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), MakeThumbnail(QVariant(obverse)));
        }
        // Rising keys show that a view ordered by key also keeps the order of the list.
        QVERIFY(std::is_sorted(keys.begin(), keys.end()));
        // Puts the global defaults back, so that later tests do not inherit Qty 3 and the store.
        DefaultValues = TLGWDefaultValues();
    }

    void failureInTheMiddleKeepsWhatWentIn() {
        const QString path = File();
        // The second item is refused by the collection.
        const QList<std::shared_ptr<TMetalAsset>> items{
            NewItem(QStringLiteral("Kept"), 0, 31.1035), NewItem(QStringLiteral("Broken"), 1, 31.1035),
            NewItem(QStringLiteral("Never tried"), 1, 62.207), NewItem(QStringLiteral("Nor this"), 2, 1.0)};
        {
            TDM_InternalData dm;
            QVERIFY(dm.OpenDatabase(path));
            TLWDataSet& ds = dm.qDS_Items;
            const TAddItemsResult result = InsertChosenItems(dm, items);
            QVERIFY(result.Failed);
            // The four items split into one added, one failed and two not tried. The failed item
            // is reported in FailedItem and is not counted in NotAdded.
            QCOMPARE(result.Added.size(), 1);
            QVERIFY(result.Added[0].contains(QStringLiteral("Kept")));
            QVERIFY2(result.Error.contains(QStringLiteral("This item is refused")), qPrintable(result.Error));
            QVERIFY(result.FailedItem.contains(QStringLiteral("Broken")));
            QCOMPARE(result.NotAdded.size(), 2);
            QVERIFY(result.NotAdded[0].contains(QStringLiteral("Never tried")));
            // The half-made row is gone and the views are live again.
            QCOMPARE(ds.State(), TLWDataSetState::Browse);
            QVERIFY(!ds.ControlsDisabled());
            // Two starting rows and "Kept" make 3; a leftover of the refused row would make 4.
            QCOMPARE(ds.RecordCount(), 3);
            const QString text = AddItemsFailureText(result);
            QVERIFY2(text.contains(result.Error), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Added to the collection:")));
            QVERIFY(text.contains(QStringLiteral("Kept")));
            QVERIFY(text.contains(QStringLiteral("Not added:")));
            QVERIFY(text.contains(QStringLiteral("Nor this")));
        }
        TDM_InternalData dm;
        QVERIFY(dm.OpenDatabase(path));
        QCOMPARE(dm.qDS_Items.RecordCount(), 3);
        // Row 2 is the first one after the two starting rows.
        dm.qDS_Items.MoveTo(2);
        QCOMPARE(dm.qDS_Items.GetValue(QStringLiteral("Name")).toString(), QStringLiteral("Kept"));
    }

    // With a single refused item both lists are empty, just as after an empty list, so Failed is
    // what tells the two cases apart.
    void failureOfTheFirstItemSaysNoneWentIn() {
        TDM_InternalData dm;
        QVERIFY(dm.OpenDatabase(File()));
        const TAddItemsResult result = InsertChosenItems(dm, {NewItem(QStringLiteral("Broken"), 1, 31.1035)});
        QVERIFY(result.Failed);
        QVERIFY(result.Added.isEmpty());
        QVERIFY(result.NotAdded.isEmpty());
        QVERIFY(AddItemsFailureText(result).contains(QStringLiteral("No item was added.")));
        QCOMPARE(dm.qDS_Items.RecordCount(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAddItems)
#include "tst_AddItems.moc"
