// Opening a collection in batches: the first screen first, the rest arriving in key ranges on
// worker connections, under the views' proxies; and how a load ends, waits and gives way to edits.

#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "TGridGroupProxy.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "TGridTableView.h"
#include "uGridModelChain.h"
#include "uItemsFilter.h"
#include "uLWBatchLoader.h"
#include "uLWDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <memory>

using TSortKey = TGridSortFilterProxy::TSortKey;

namespace {

// The items of a file under a model, a sorting and a grouping proxy, as a table view has them.
struct TLoaded {
    TItemsFixture Items;
    TLWDataSetModel Model{&Items.Items};
    TGridSortFilterProxy Sort;
    TGridGroupProxy Group;
    QAbstractItemModelTester ModelTester{&Model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester SortTester{&Sort, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester GroupTester{&Group, QAbstractItemModelTester::FailureReportingMode::QtTest};

    // batchKeys 0: every row at once on one connection, the way a data set that does not load
    // in batches reads.
    TLoaded(const QString& path, int batchKeys, int screenRows = 0) : Items(path, false) {
        Sort.setSourceModel(&Model);
        Group.setSourceModel(&Sort);
        if (batchKeys > 0) {
            Items.Items.SetReadConnections(3, 1);
            Items.Items.SetLoadInBatches(true, true, batchKeys);
            Items.Items.SetFirstScreen({screenRows,
                                        {{QStringLiteral("Metal"), true}, {QStringLiteral("Name"), false}},
                                        {},
                                        TGridSortFilterProxy::CompareValues});
        } else {
            Items.Items.SetReadConnections(1);
        }
    }
    int Column(const char* name) const { return Items.Items.FieldByName(QString::fromLatin1(name))->Index(); }
    void GroupByMetal() {
        Group.SetGrouping({{Column("Metal"), Qt::DescendingOrder}}, {{Column("Name"), Qt::AscendingOrder}});
        TGridSummaryItem weight;
        weight.Column = Column("WeightG");
        Group.SetSummaries({weight}, {weight});
    }
};

// Everything a user can see of the items: every row as the grouped view lists it with its values,
// the group texts and summaries, the footer, and the totals per metal.
QStringList Seen(TLoaded& l) {
    QStringList lines;
    const TLWDataSet& items = l.Items.Items;
    for (const QModelIndex& index : l.Group.AllRows()) {
        switch (l.Group.RowKind(index)) {
        case TGridGroupProxy::GroupRow:
            lines << QStringLiteral("group %1 [%2] %3")
                         .arg(l.Group.GroupValueText(index))
                         .arg(l.Group.GroupRowCount(index))
                         .arg(l.Group.GroupSummaryValue(0, l.Group.GroupNumber(index)).toDouble());
            break;
        case TGridGroupProxy::DataRow: {
            QStringList values;
            const int row = GridBaseIndex(index).row();
            for (int field = 0; field < items.FieldCount(); ++field)
                values << items.Value(row, field).toString();
            lines << values.join(QLatin1Char('|'));
            break;
        }
        case TGridGroupProxy::FooterRow:
            lines << QStringLiteral("footer");
            break;
        }
    }
    lines << QStringLiteral("total %1").arg(l.Group.FooterSummaryValue(0).toDouble());
    for (const TMetalTotals& t : l.Items.Query.BasicStats())
        lines
            << QStringLiteral("metal %1: %2 g, %3 paid").arg(t.Metal).arg(*t.TotalWeightG).arg(*t.TotalPaid);
    return lines;
}

} // namespace

class TestLWBatchLoader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString FreshFile(int rows) {
        m_dir.~QTemporaryDir();
        new (&m_dir) QTemporaryDir();
        return CollectionFixture::Create(m_dir, rows, 256);
    }

    static void WaitForLoad(TLWDataSet& items) { QTRY_VERIFY_WITH_TIMEOUT(!items.Loading(), 20000); }

private Q_SLOTS:
    void rangesCoverTheKeysOnce_data() {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<int>("count");
        QTest::newRow("one key") << qint64(5) << qint64(5) << qint64(10) << 1;
        QTest::newRow("exact") << qint64(1) << qint64(20) << qint64(10) << 2;
        QTest::newRow("one over") << qint64(1) << qint64(21) << qint64(10) << 3;
        QTest::newRow("whole range") << std::numeric_limits<qint64>::min()
                                     << std::numeric_limits<qint64>::max()
                                     << std::numeric_limits<qint64>::max() << 3;
    }
    void rangesCoverTheKeysOnce() {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(qint64, step);
        const auto ranges = TLWBatchLoader::Ranges(first, last, step);
        QTEST(int(ranges.size()), "count");
        QCOMPARE(ranges.front().From, first);
        QCOMPARE(ranges.back().To, last);
        for (size_t i = 1; i < ranges.size(); ++i)
            QCOMPARE(ranges[i].From, ranges[i - 1].To + 1);
    }

    // Loaded in batches, the items show exactly what a load at once shows: rows, order, groups,
    // summaries, totals and values; every change reached the proxies as inserts, never a reset.
    void batchesEndAsALoadAtOnce_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("batchKeys");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("fewer rows than a screen") << 5 << 20 << 3 << false;
        QTest::newRow("exactly a screen") << 20 << 20 << 4 << false;
        QTest::newRow("several groups") << 90 << 12 << 7 << false;
        QTest::newRow("no first screen") << 40 << 0 << 9 << false;
        QTest::newRow("filter hides the first screen's rows") << 60 << 10 << 8 << true;
    }
    void batchesEndAsALoadAtOnce() {
        QFETCH(int, rows);
        QFETCH(int, screen);
        QFETCH(int, batchKeys);
        QFETCH(bool, filtered);
        const QString path = FreshFile(rows);
        TLoaded once(path, 0);
        TLoaded batched(path, batchKeys, screen);
        for (TLoaded* l : {&once, &batched}) {
            if (filtered) {
                // Metal 2 (platinum) sorts first descending: the filter hides it.
                TItemsFilter filter;
                filter.Metals = {true, true, false};
                ApplyItemsFilter(l->Items.Items, filter);
                l->Items.Items.SetFirstScreen(
                    {screen,
                     {{QStringLiteral("Metal"), true}, {QStringLiteral("Name"), false}},
                     {QStringLiteral("Metal"), QStringLiteral("CoinType")},
                     TGridSortFilterProxy::CompareValues});
            }
        }
        batched.Items.Items.HoldLoad(0);
        once.Items.Items.Open();
        QVERIFY(!once.Items.Items.Loading());
        QSignalSpy resets(&batched.Group, &QAbstractItemModel::modelReset);
        QSignalSpy progress(&batched.Items.Items, &TLWDataSet::LoadProgress);
        batched.Items.Items.Open();
        for (TLoaded* l : {&once, &batched})
            l->GroupByMetal();
        resets.clear();
        // The first screen alone: the first rows of the view's order, whole.
        TLWDataSet& items = batched.Items.Items;
        QVERIFY(items.Loading());
        QCOMPARE(items.RecordCount(), std::min(screen, once.Items.Items.RecordCount()));
        for (int r = 0; r < items.RecordCount(); ++r) {
            const int at = once.Items.Items.RowOfKey(items.KeyOf(r));
            QVERIFY(at >= 0);
            for (int field = 0; field < items.FieldCount(); ++field)
                QCOMPARE(items.Value(r, field), once.Items.Items.Value(at, field));
        }
        const QStringList all = Seen(once);
        const QStringList first = Seen(batched);
        int shownRows = 0;
        for (const QString& line : all) {
            if (line.startsWith(QLatin1String("group")))
                continue;
            if (shownRows < items.RecordCount() && line.contains(QLatin1Char('|'))) {
                // Rows of the first screen stand first in the view's order.
                QVERIFY2(first.contains(line), qPrintable(line));
                ++shownRows;
            }
        }
        // Then batch after batch.
        items.HoldLoad(1);
        QTRY_VERIFY(progress.count() >= 2 || !items.Loading());
        items.HoldLoad(-1);
        WaitForLoad(items);
        QCOMPARE(Seen(batched), all);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(progress.last().at(0).toInt(), progress.last().at(1).toInt());
        QVERIFY(items.ReadConnectionsUsed() >= 1);
    }

    // Waiting for all is the same load, run to its end; a data set that does not load in the
    // background has every row when Open returns.
    void waitForAllTakesEveryBatch() {
        const QString path = FreshFile(70);
        TLoaded once(path, 0);
        once.Items.Items.Open();
        TLoaded batched(path, 5, 10);
        batched.Items.Items.HoldLoad(0);
        batched.Items.Items.Open();
        QVERIFY(batched.Items.Items.Loading());
        batched.Items.Items.WaitForAll();
        QVERIFY(!batched.Items.Items.Loading());
        QCOMPARE(Seen(batched), Seen(once));

        TItemsFixture atOnce(path, false);
        atOnce.Items.SetReadConnections(4, 1);
        atOnce.Items.SetLoadInBatches(true, false, 6);
        atOnce.Items.Open();
        QVERIFY(!atOnce.Items.Loading());
        QCOMPARE(atOnce.Items.RecordCount(), 70);
    }

    // In a grouped table view, the focused row, the selection, the scroll position and the
    // expanded groups stay while later rows arrive; groups that come later are collapsed, unless
    // every group was expanded.
    void viewKeepsItsPlaceWhileRowsArrive_data() {
        QTest::addColumn<bool>("expandAll");
        QTest::newRow("one group expanded") << false;
        QTest::newRow("all expanded") << true;
    }
    void viewKeepsItsPlaceWhileRowsArrive() {
        QFETCH(bool, expandAll);
        TItemsFixture f(FreshFile(90), false);
        TLWDataSet& items = f.Items;
        items.SetReadConnections(3, 1);
        items.SetLoadInBatches(true, true, 6);
        items.SetFirstScreen({30,
                              {{QStringLiteral("Metal"), false}, {QStringLiteral("Name"), false}},
                              {},
                              TGridSortFilterProxy::CompareValues});
        items.HoldLoad(0);
        TLWDataSetModel model(&items);
        TGridTableView view(QStringLiteral("TestTable"));
        for (const char* field : {"ID", "Name", "Metal", "WeightG", "Price"})
            view.AddItem(QString::fromLatin1(field));
        view.SetSourceModel(&model);
        view.resize(700, 300);
        view.show();
        items.Open();
        view.BeginUpdate();
        view.SetItemGroupIndex(view.FindItemByFieldName(QStringLiteral("Metal")), 0);
        view.SetItemSorting(view.FindItemByFieldName(QStringLiteral("Name")), 0, TGridSortOrder::Ascending);
        view.EndUpdate();
        // The first group expanded; a record of it focused and selected with the next one, scrolled
        // down by a row.
        view.CollapseAll();
        if (expandAll)
            view.ExpandAll();
        view.SetFocusedRowIndex(0);
        view.Tree()->expand(view.Tree()->currentIndex());
        QVERIFY(view.RowCount() > 4);
        view.SetFocusedRowIndex(3);
        view.Tree()->selectionModel()->select(
            view.Tree()->model()->index(4, 0, view.Tree()->currentIndex().parent()),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(view.SelectedRecordCount(), 2);
        const qint64 focused = view.RecordKey(view.FocusedRecordIndex());
        QList<qint64> selectedKeys;
        for (int record : view.SelectedRecordIndexes())
            selectedKeys << view.RecordKey(record);
        view.Tree()->verticalScrollBar()->setValue(1);
        const int scroll = view.Tree()->verticalScrollBar()->value();
        const QStringList groupsBefore = [&] {
            QStringList texts;
            for (int r = 0; r < view.RowCount(); ++r)
                if (view.Row(r).IsGroup())
                    texts << QString::number(view.Row(r).Expanded);
            return texts;
        }();
        items.HoldLoad(-1);
        WaitForLoad(items);
        QCOMPARE(items.RecordCount(), 90);
        QCOMPARE(view.RecordKey(view.FocusedRecordIndex()), focused);
        QList<qint64> selectedAfter;
        for (int record : view.SelectedRecordIndexes())
            selectedAfter << view.RecordKey(record);
        std::sort(selectedKeys.begin(), selectedKeys.end());
        std::sort(selectedAfter.begin(), selectedAfter.end());
        QCOMPARE(selectedAfter, selectedKeys);
        QCOMPARE(view.Tree()->verticalScrollBar()->value(), scroll);
        QStringList groupsAfter;
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.Row(r).IsGroup())
                groupsAfter << QString::number(view.Row(r).Expanded);
        QCOMPARE(groupsBefore.size(), 1);
        QCOMPARE(groupsAfter.size(), 3);
        QCOMPARE(groupsAfter.first(), groupsBefore.first());
        for (qsizetype g = 1; g < groupsAfter.size(); ++g)
            QCOMPARE(groupsAfter[g], QString::number(expandAll));
    }

    // An edit posted during the load waits one batch at most and shows in the rows read after it;
    // a row deleted during the load does not come back with a batch read before the deletion.
    void editsDuringTheLoad() {
        const QString path = FreshFile(50);
        TItemsFixture f(path, false);
        // As the program's connection waits.
        f.Db.SetBusyTimeout(5000);
        TLWDataSet& items = f.Items;
        items.SetReadConnections(2, 1);
        items.SetLoadInBatches(true, true, 5);
        items.SetFirstScreen({6, {}, {}, {}});
        items.HoldLoad(1);
        items.Open();
        QCOMPARE(items.RecordCount(), 6);
        // A batch is read (maybe delivered, maybe not) before the edits.
        QTRY_VERIFY(items.LoadedBatches() >= 1);
        items.First();
        const qint64 editedKey = items.KeyOf(0);
        items.Edit();
        items.SetValue(QStringLiteral("Name"), QStringLiteral("edited"));
        items.Post();
        items.Last();
        const qint64 deletedKey = items.KeyOf(items.CurrentRow());
        items.Delete();
        // Another connection writes during the load, too: it is never refused.
        TSQLiteConnection other;
        other.Open(path);
        other.SetBusyTimeout(5000);
        other.Execute(QStringLiteral("UPDATE tblCoins SET Name = 'late' WHERE ID = 314"));
        items.HoldLoad(-1);
        // Writes while the workers read wait a batch at most; none is refused.
        for (int i = 0; i < 5; ++i) {
            other.Execute(QStringLiteral("UPDATE tblCoins SET Status = 'checked' WHERE ID = 300"));
            items.Edit();
            items.SetValue(QStringLiteral("Status"), QStringLiteral("seen %1").arg(i));
            items.Post();
        }
        WaitForLoad(items);
        QCOMPARE(items.RecordCount(), 49);
        QCOMPARE(items.RowOfKey(deletedKey), -1);
        QCOMPARE(items.Value(items.RowOfKey(editedKey), items.FieldByName(QStringLiteral("Name"))->Index()),
                 QVariant(QStringLiteral("edited")));
        QCOMPARE(items.Value(items.RowOfKey(314), items.FieldByName(QStringLiteral("Name"))->Index()),
                 QVariant(QStringLiteral("late")));
        QCOMPARE(f.FileValue(QStringLiteral("PRAGMA journal_mode")), QVariant(QStringLiteral("delete")));
    }

    // A row being inserted holds the arrivals back until it is posted.
    void insertHoldsArrivals() {
        TItemsFixture f(FreshFile(30), false);
        TLWDataSet& items = f.Items;
        items.SetReadConnections(2, 1);
        items.SetLoadInBatches(true, true, 4);
        items.SetFirstScreen({5, {}, {}, {}});
        items.Open();
        items.Append();
        items.SetValue(QStringLiteral("Name"), QStringLiteral("new"));
        items.SetValue(QStringLiteral("Metal"), 1);
        items.SetValue(QStringLiteral("WeightG"), 5.0);
        items.SetValue(QStringLiteral("CoinType"), 0);
        QTest::qWait(50);
        QCOMPARE(items.RecordCount(), 6);
        items.Post();
        WaitForLoad(items);
        QCOMPARE(items.RecordCount(), 31);
        for (int r = 1; r < items.RecordCount(); ++r)
            QVERIFY(items.KeyOf(r - 1) < items.KeyOf(r));
    }

    // Closing, reopening or destroying during a held load ends it; nothing arrives afterwards.
    void closingDuringAHeldLoad_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("close") << 0;
        QTest::newRow("reopen") << 1;
        QTest::newRow("destroy") << 2;
        QTest::newRow("connection closed") << 3;
    }
    void closingDuringAHeldLoad() {
        QFETCH(int, how);
        const QString path = FreshFile(40);
        auto f = std::make_unique<TItemsFixture>(path, false);
        TLWDataSet& items = f->Items;
        items.SetReadConnections(3, 1);
        items.SetLoadInBatches(true, true, 3);
        items.SetFirstScreen({4, {}, {}, {}});
        items.HoldLoad(2);
        items.Open();
        QTRY_VERIFY(items.LoadedBatches() >= 1);
        switch (how) {
        case 0:
            items.Close();
            QVERIFY(!items.Loading());
            QTest::qWait(30);
            QCOMPARE(items.RecordCount(), 0);
            break;
        case 1:
            items.Close();
            items.HoldLoad(-1);
            items.Open();
            WaitForLoad(items);
            QCOMPARE(items.RecordCount(), 40);
            break;
        case 2:
            f.reset();
            QTest::qWait(30);
            break;
        case 3:
            f->Db.Close();
            QVERIFY(!items.Active());
            QVERIFY(!items.Loading());
            QTest::qWait(30);
            break;
        }
    }

    // A file that cannot be written, and one another program reads meanwhile, load alike and are
    // left as they were.
    void readOnlyAndSharedFiles() {
        const QString path = FreshFile(25);
        const QByteArray before = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }();
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        TSQLiteConnection reader;
        reader.Open(path, SQLITE_OPEN_READONLY);
        reader.Execute(QStringLiteral("BEGIN; SELECT count(*) FROM tblCoins;"));
        {
            TItemsFixture f(path, false);
            f.Items.SetReadConnections(2, 1);
            f.Items.SetLoadInBatches(true, true, 4);
            f.Items.SetFirstScreen({3, {}, {}, {}});
            f.Items.Open();
            WaitForLoad(f.Items);
            QCOMPARE(f.Items.RecordCount(), 25);
        }
        reader.Execute(QStringLiteral("COMMIT"));
        reader.Close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
};

QTEST_MAIN(TestLWBatchLoader)
#include "tst_LWBatchLoader.moc"
