// Writing one change set into many items: every change set ends as the item editor's road (Edit,
// the assignments, Post per item) ends, in the file and in memory; refused change sets write
// nothing; a failure or a stop halfway leaves the items before it changed and the rest as they
// were, the file and the rows in memory agreeing; the views hear of it once.

#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "TTestVfs.h"
#include "uLWDataSetModel.h"
#include "uLWRowsUpdate.h"
#include "uMultiEdit.h"
#include "uSQLiteStatement.h"
#include "uSQLiteTransaction.h"
#include "uZTStrings.h"

#include <QDate>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using TChanges = QList<TMultiEditChange>;
Q_DECLARE_METATYPE(TChanges)

namespace {

constexpr int Rows = 8;
constexpr qint64 FirstKey = 265;

TMultiEditChange Change(const char* field, const QVariant& value) {
    return {QString::fromLatin1(field), value};
}

QList<qint64> KeysOf(std::initializer_list<int> items) {
    QList<qint64> keys;
    for (int i : items)
        keys << FirstKey + i;
    return keys;
}

// Every column of every item as the file holds it, in key order.
QList<QVariantList> FileRows(TSQLiteConnection& db) {
    QList<QVariantList> rows;
    TSQLiteStatement select(db, QStringLiteral("SELECT * FROM tblCoins ORDER BY ID"));
    while (select.Step()) {
        QVariantList row;
        for (int c = 0; c < select.ColumnCount(); ++c)
            row << select.ColumnValue(c);
        rows << row;
    }
    return rows;
}

// Every field of every row in memory (pictures read), by row.
QList<QVariantList> MemoryRows(TLWDataSet& items) {
    QList<QVariantList> rows;
    for (int r = 0; r < items.RecordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < items.FieldCount(); ++f)
            row << items.Value(r, f);
        rows << row;
    }
    return rows;
}

// The item editor's road on the same items.
void EditAndPost(TLWDataSet& items, const QList<qint64>& keys, const TChanges& changes) {
    for (qint64 key : keys) {
        QVERIFY(items.Locate(key));
        items.Edit();
        for (const TMultiEditChange& change : changes)
            items.SetValue(change.FieldName, change.Value);
        items.Post();
    }
}

// The rows in memory are the file's: a fresh read on a connection of its own gives them.
void CheckAgree(const QString& path, TLWDataSet& items) {
    TItemsFixture fresh(path);
    QCOMPARE(MemoryRows(items), MemoryRows(fresh.Items));
    QCOMPARE(items.State(), TLWDataSetState::Browse);
}

QString LongText(int length) {
    return QString(length, QLatin1Char('x'));
}

} // namespace

class TestMultiEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Before any connection opens: they keep the file system they opened on.
        TTestVfs::Instance();
        // The refusals' texts.
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    }
    void cleanupTestCase() { FreeLanguageObject(); }

    void cleanup() {
        TTestVfs::Instance().Reset();
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void init() {
        QVERIFY(m_dir.isValid());
        m_path = CollectionFixture::Create(m_dir, Rows);
        m_copy = m_dir.filePath(QStringLiteral("copy.db"));
        QFile::remove(m_copy);
        QVERIFY(QFile::copy(m_path, m_copy));
    }

    void sameAsEditAndPost_data() {
        QTest::addColumn<TChanges>("changes");
        QTest::addColumn<QList<qint64>>("keys");
        const QList<qint64> some = KeysOf({0, 2, 3, 7});
        QTest::newRow("text") << TChanges{Change("Status", QStringLiteral("Sold"))} << some;
        QTest::newRow("metal") << TChanges{Change("Metal", 3)} << some;
        QTest::newRow("metal and type")
            << TChanges{Change("Metal", 1), Change("CoinType", 3)} << KeysOf({3, 7});
        QTest::newRow("oz then g") << TChanges{Change("WeightOz", 2.5), Change("WeightGram", 10.0)} << some;
        QTest::newRow("g then oz") << TChanges{Change("WeightGram", 10.0), Change("WeightOz", 2.5)} << some;
        // Item 0 weighs one ounce already.
        QTest::newRow("oz held") << TChanges{Change("WeightOz", 1.0)} << KeysOf({0, 1});
        QTest::newRow("empty") << TChanges{Change("Description", QVariant())} << some;
        QTest::newRow("field twice") << TChanges{Change("Status", QStringLiteral("a")),
                                                 Change("Status", QStringLiteral("b"))}
                                     << some;
        QTest::newRow("photo") << TChanges{Change("PhotoFront", CollectionFixture::Picture("new", 5))}
                               << some;
        QTest::newRow("photo cleared") << TChanges{Change("PhotoBack", QVariant())} << some;
        QTest::newRow("side photo") << TChanges{Change("PhotoSide", CollectionFixture::Picture("side", 2))}
                                    << some;
        QTest::newRow("date") << TChanges{Change("PurchaseDate", QDate(2024, 5, 6))} << some;
        QTest::newRow("date as text")
            << TChanges{Change("PurchaseDate", QStringLiteral("2023-01-31"))} << some;
        QTest::newRow("yes/no") << TChanges{Change("MintMark", true), Change("Rare", false)} << some;
        QTest::newRow("custom field") << TChanges{Change("Custom2", 12.5)} << some;
        QTest::newRow("number as text") << TChanges{Change("Year", QStringLiteral("1999"))} << some;
        QTest::newRow("price and quantity") << TChanges{Change("Price", 12.25), Change("Qty", 4)} << some;
        QTest::newRow("all items") << TChanges{Change("Location", QStringLiteral("Safe")), Change("Metal", 2)}
                                   << KeysOf({0, 1, 2, 3, 4, 5, 6, 7});
    }

    void sameAsEditAndPost() {
        QFETCH(TChanges, changes);
        QFETCH(QList<qint64>, keys);
        TItemsFixture multi(m_path);
        TItemsFixture posted(m_copy);
        TMultiEdit edit(multi.Items, changes);
        const TMultiEditOutcome outcome = edit.Run(keys);
        QCOMPARE(outcome.Changed, keys.size());
        QVERIFY(!outcome.Failed && !outcome.Cancelled);
        EditAndPost(posted.Items, keys, changes);
        QCOMPARE(FileRows(multi.Db), FileRows(posted.Db));
        QCOMPARE(MemoryRows(multi.Items), MemoryRows(posted.Items));
        CheckAgree(m_path, multi.Items);
    }

    void refused_data() {
        QTest::addColumn<TChanges>("changes");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty name") << TChanges{Change("Name", QVariant())} << "Name";
        QTest::newRow("empty metal") << TChanges{Change("Metal", QVariant())} << "Metal";
        QTest::newRow("empty type") << TChanges{Change("CoinType", QVariant())} << "CoinType";
        QTest::newRow("empty weight") << TChanges{Change("WeightG", QVariant())} << "WeightG";
        QTest::newRow("empty ounces") << TChanges{Change("WeightOz", QVariant())} << "WeightOz";
        QTest::newRow("no number") << TChanges{Change("Year", QStringLiteral("abc"))} << "Year";
        QTest::newRow("no date") << TChanges{Change("PurchaseDate", QStringLiteral("2021-02-30"))}
                                 << "PurchaseDate";
        QTest::newRow("no picture") << TChanges{Change("PhotoFront", QByteArray("not a picture"))}
                                    << "PhotoFront";
        QTest::newRow("no box picture") << TChanges{Change("PhotoInBox", QByteArray("junk"))} << "PhotoInBox";
        QTest::newRow("text too long") << TChanges{Change("Status", LongText(501))} << "Status";
        QTest::newRow("code too long") << TChanges{Change("Country", QStringLiteral("USA"))} << "Country";
        QTest::newRow("key") << TChanges{Change("ID", 5)} << "ID";
        QTest::newRow("computed") << TChanges{Change("TotalPrice", 5)} << "TotalPrice";
        QTest::newRow("calculated") << TChanges{Change("SpotValue", 5)} << "SpotValue";
        // A good row first: nothing is written either.
        QTest::newRow("after a good row")
            << TChanges{Change("Status", QStringLiteral("x")), Change("Name", QVariant())} << "Name";
    }

    void refused() {
        QFETCH(TChanges, changes);
        QFETCH(QString, field);
        TItemsFixture multi(m_path);
        const QList<QVariantList> file = FileRows(multi.Db);
        const QList<QVariantList> memory = MemoryRows(multi.Items);
        try {
            TMultiEdit edit(multi.Items, changes);
            edit.Run(KeysOf({0, 1, 2}));
            QFAIL("not refused");
        } catch (const EMultiEditRefused& e) {
            QVERIFY2(e.message().contains(field), qPrintable(e.message()));
        }
        QCOMPARE(FileRows(multi.Db), file);
        QCOMPARE(MemoryRows(multi.Items), memory);
    }

    // A required field emptied by one row and given by a later one is not empty.
    void requiredGivenLater() {
        TItemsFixture multi(m_path);
        TMultiEdit edit(multi.Items, {Change("Name", QVariant()), Change("Name", QStringLiteral("N"))});
        QCOMPARE(edit.Run(KeysOf({1})).Changed, 1);
        QCOMPARE(multi.FileValue(QStringLiteral("SELECT Name FROM tblCoins WHERE ID = 266")).toString(),
                 QStringLiteral("N"));
    }

    void nothingToDo() {
        TItemsFixture multi(m_path);
        const QList<QVariantList> file = FileRows(multi.Db);
        TMultiEdit edit(multi.Items, {});
        QCOMPARE(edit.Run(KeysOf({0, 1})).Changed, 0);
        QCOMPARE(FileRows(multi.Db), file);
    }

    // Items that are not there any more in memory are passed over.
    void unknownKeySkipped() {
        TItemsFixture multi(m_path);
        TMultiEdit edit(multi.Items, {Change("Status", QStringLiteral("s"))});
        const TMultiEditOutcome outcome = edit.Run({FirstKey, 9999, FirstKey + 1});
        QCOMPARE(outcome.Changed, 2);
        QVERIFY(!outcome.Failed);
    }

    // The views hear of the rows once, as runs; the cursor and a pending edit.
    void viewsToldOnce() {
        TItemsFixture multi(m_path);
        TLWDataSetModel model(&multi.Items);
        QVERIFY(multi.Items.Locate(FirstKey + 5));
        // A pending edit is posted first, as the data set's other bulk commands do.
        multi.Items.Edit();
        multi.Items.SetValue(QStringLiteral("Owner"), QStringLiteral("me"));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy current(&multi.Items, &TLWDataSet::CurrentChanged);
        TMultiEdit edit(multi.Items, {Change("Status", QStringLiteral("s"))});
        QCOMPARE(edit.Run(KeysOf({0, 1, 2, 5, 6})).Changed, 5);
        QCOMPARE(reset.count(), 0);
        // Only the post of the pending edit tells of the cursor; the write moves it nowhere.
        QCOMPARE(current.count(), 1);
        // 0-2 and 5-6, after the posted edit's own notice, each in the same columns: those that
        // changed (Status, not Name).
        const int status = model.ColumnOfField(QStringLiteral("Status"));
        const int name = model.ColumnOfField(QStringLiteral("Name"));
        QMap<QPair<int, int>, QSet<int>> columnsOfRuns;
        for (const QList<QVariant>& args : changed) {
            const QModelIndex topLeft = args[0].toModelIndex(), bottomRight = args[1].toModelIndex();
            const QPair<int, int> rows(topLeft.row(), bottomRight.row());
            if (rows == qMakePair(5, 5))
                continue;
            for (int c = topLeft.column(); c <= bottomRight.column(); ++c)
                columnsOfRuns[rows].insert(c);
        }
        QCOMPARE(columnsOfRuns.keys(), (QList<QPair<int, int>>{qMakePair(0, 2), qMakePair(5, 6)}));
        QCOMPARE(columnsOfRuns.first(), columnsOfRuns.last());
        QVERIFY(columnsOfRuns.first().contains(status));
        QVERIFY(!columnsOfRuns.first().contains(name));
        QCOMPARE(multi.Items.CurrentRow(), 5);
        QCOMPARE(multi.Items.GetValue(QStringLiteral("Owner")).toString(), QStringLiteral("me"));
        CheckAgree(m_path, multi.Items);
    }

    // The pictures kept of a row leave the cache where its pictures were written, and only there:
    // a row whose texts alone changed keeps showing its pictures without reading them again.
    void picturesLeaveTheCacheWhereWritten() {
        TItemsFixture fixture(m_path);
        TLWDataSet& items = fixture.Items;
        const TLWField* status = items.FieldByName(QStringLiteral("Status"));
        const int thumb = items.FieldByName(QStringLiteral("ThumbFront"))->Index();
        TLWPictureCache& cache = items.PictureCache();
        for (const qint64 key : KeysOf({0, 1}))
            cache.Insert(thumb, key, QByteArrayLiteral("kept"));
        TLWRowsUpdate update(items, {status, items.Field(thumb)});
        {
            TSQLiteTransaction transaction(*items.Connection());
            update.Write(FirstKey, {QVariant(QStringLiteral("a")), std::nullopt});
            update.Write(FirstKey + 1, {QVariant(QStringLiteral("b")), QVariant(QByteArrayLiteral("new"))});
            transaction.Commit();
        }
        update.Committed();
        update.Apply();
        QVERIFY(cache.Find(thumb, FirstKey).has_value());
        QVERIFY(!cache.Find(thumb, FirstKey + 1).has_value());
        QCOMPARE(items.Value(items.RowOfKey(FirstKey), status->Index()).toString(), QStringLiteral("a"));
    }

    // An item another program removed stops the write there.
    void itemDeletedElsewhere() {
        TItemsFixture multi(m_path);
        {
            TSQLiteConnection other;
            other.Open(m_path);
            other.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID = %1").arg(FirstKey + 2));
        }
        const QList<QVariantList> before = MemoryRows(multi.Items);
        TMultiEdit edit(multi.Items, {Change("Status", QStringLiteral("new"))});
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2, 3, 4}));
        QVERIFY(outcome.Failed);
        QCOMPARE(outcome.Changed, 2);
        QCOMPARE(outcome.StoppedAt, QStringLiteral("Coin 2"));
        QVERIFY(outcome.Reason.contains(QStringLiteral("Record not found")));
        const int status = multi.Items.FieldByName(QStringLiteral("Status"))->Index();
        for (int i = 0; i < Rows; ++i) {
            const QVariant value = multi.Items.Value(i, status);
            if (i < 2)
                QCOMPARE(value.toString(), QStringLiteral("new"));
            else
                QCOMPARE(value, before[i][status]);
        }
        // Memory keeps the removed item until read again; the others agree with the file.
        QCOMPARE(
            multi.FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Status = 'new'")).toInt(), 2);
        QCOMPARE(multi.Items.State(), TLWDataSetState::Browse);
        const QString text = MultiEditStoppedText(outcome);
        QVERIFY(text.contains(QStringLiteral("Coin 2")) && text.contains(QStringLiteral("2 of 5")));
    }

    void readOnlyFile() {
        TItemsFixture multi(m_path);
        // The file cannot be written through this connection (as root, a file's mode would not stop it).
        multi.Db.Execute(QStringLiteral("PRAGMA query_only = ON"));
        const QList<QVariantList> memory = MemoryRows(multi.Items);
        TMultiEdit edit(multi.Items, {Change("Status", QStringLiteral("new"))});
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2}));
        QVERIFY(outcome.Failed);
        QCOMPARE(outcome.Changed, 0);
        QCOMPARE(outcome.StoppedAt, QStringLiteral("Coin 0"));
        QCOMPARE(MemoryRows(multi.Items), memory);
        multi.Db.Execute(QStringLiteral("PRAGMA query_only = OFF"));
        CheckAgree(m_path, multi.Items);
    }

    // The file cannot grow past its pages: the items that fit keep their values, whole.
    void diskFull() {
        TItemsFixture multi(m_path);
        const qint64 pages = multi.CountOf(QStringLiteral("PRAGMA page_count"));
        multi.Db.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 3));
        TMultiEdit edit(multi.Items,
                        {Change("Description", LongText(6000)), Change("Status", QStringLiteral("s"))});
        // The page cache raised for the write is put back, after a failure too.
        multi.Db.Execute(QStringLiteral("PRAGMA cache_size = -1500"));
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(multi.CountOf(QStringLiteral("PRAGMA cache_size")), -1500);
        QVERIFY(outcome.Failed);
        QVERIFY2(outcome.Changed > 0 && outcome.Changed < Rows, qPrintable(QString::number(outcome.Changed)));
        QVERIFY2(outcome.Reason.contains(QStringLiteral("full")), qPrintable(outcome.Reason));
        const int status = multi.Items.FieldByName(QStringLiteral("Status"))->Index();
        for (int i = 0; i < Rows; ++i)
            QCOMPARE(multi.Items.Value(i, status).toString() == QStringLiteral("s"), i < outcome.Changed);
        QCOMPARE(outcome.StoppedAt, QStringLiteral("Coin %1").arg(outcome.Changed));
        CheckAgree(m_path, multi.Items);
    }

    // The disk fills up halfway (a file system with room for a few more pages): each item is
    // committed by itself here, so the failure comes at the commit of an item in the middle.
    void diskFullHalfway() {
        // Set before the file opens: a file keeps the room it was opened with.
        TTestVfs::Instance().SetFullFolder(m_dir.path(), QFileInfo(m_path).size() + 30000);
        TItemsFixture multi(m_path);
        TMultiEdit edit(multi.Items,
                        {Change("Description", LongText(20000)), Change("Status", QStringLiteral("s"))});
        edit.SetCommitInterval(0);
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2, 3, 4, 5, 6, 7}));
        QVERIFY(outcome.Failed);
        QVERIFY2(outcome.Changed > 0 && outcome.Changed < Rows, qPrintable(QString::number(outcome.Changed)));
        QCOMPARE(outcome.StoppedAt, QStringLiteral("Coin %1").arg(outcome.Changed));
        const int status = multi.Items.FieldByName(QStringLiteral("Status"))->Index();
        for (int i = 0; i < Rows; ++i)
            QCOMPARE(multi.Items.Value(i, status).toString() == QStringLiteral("s"), i < outcome.Changed);
        TTestVfs::Instance().Reset();
        CheckAgree(m_path, multi.Items);
    }

    // A file nobody may write, the super-user included.
    void readOnlyFileMode() {
        TTestVfs::Instance().SetHonourFileModes(true);
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
        TItemsFixture multi(m_path);
        const QList<QVariantList> memory = MemoryRows(multi.Items);
        TMultiEdit edit(multi.Items, {Change("Status", QStringLiteral("new"))});
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2}));
        QVERIFY(outcome.Failed);
        QCOMPARE(outcome.Changed, 0);
        QVERIFY2(outcome.Reason.contains(QStringLiteral("readonly")) ||
                     outcome.Reason.contains(QStringLiteral("read-only")),
                 qPrintable(outcome.Reason));
        QCOMPARE(MemoryRows(multi.Items), memory);
        CheckAgree(m_path, multi.Items);
    }

    void stoppedHalfway() {
        TItemsFixture multi(m_path);
        TMultiEdit edit(multi.Items, {Change("Status", QStringLiteral("new"))});
        int asked = 0;
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2, 3}), [&asked](int done, int total) {
            ++asked;
            return !(done == 2 && total == 4);
        });
        QCOMPARE(asked, 2);
        QVERIFY(outcome.Cancelled && !outcome.Failed);
        QCOMPARE(outcome.Changed, 2);
        QCOMPARE(outcome.StoppedAt, QStringLiteral("Coin 2"));
        QCOMPARE(
            multi.FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Status = 'new'")).toInt(), 2);
        CheckAgree(m_path, multi.Items);
    }

    // A new spot price while the items are written (the progress window serves the event loop):
    // the values computed as each item was written give way to the new price's.
    void newSpotPriceWhileWriting() {
        TItemsFixture multi(m_path);
        TMultiEdit edit(multi.Items, {Change("Price", 10.0), Change("WeightG", 31.1034768)});
        const TMultiEditOutcome outcome = edit.Run(KeysOf({0, 1, 2, 3}), [&multi](int done, int) {
            if (done == 2) {
                multi.SetSpot(2500);
                multi.Query.Revalue();
            }
            return true;
        });
        QCOMPARE(outcome.Changed, 4);
        TItemsFixture fresh(m_path);
        fresh.SetSpot(2500);
        fresh.Query.Revalue();
        QCOMPARE(MemoryRows(multi.Items), MemoryRows(fresh.Items));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_copy;
};

QTEST_GUILESS_MAIN(TestMultiEdit)
#include "tst_MultiEdit.moc"
