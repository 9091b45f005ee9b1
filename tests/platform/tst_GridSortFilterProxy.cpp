// The sort and filter proxy of the grid views: its order by several columns, and how it follows
// its source and its filter without resetting, under Qt's model checker.

#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "uLWDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using TSortKey = TGridSortFilterProxy::TSortKey;

namespace {

// The order the proxy must show, found the plain way: every row the filter lets through, sorted
// by comparing sort values one key after another, source order last.
QList<int> Expected(const QAbstractItemModel& source, const QList<TSortKey>& keys,
                    const std::function<bool(int)>& filter) {
    const auto compare = [](const QVariant& a, const QVariant& b) {
        const bool nullA = !a.isValid() || a.isNull(), nullB = !b.isValid() || b.isNull();
        if (nullA || nullB)
            return nullA == nullB ? 0 : (nullA ? -1 : 1);
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
            const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
            return c != 0 ? c : a.toString().compare(b.toString());
        }
        return a.toDouble() < b.toDouble() ? -1 : (b.toDouble() < a.toDouble() ? 1 : 0);
    };
    QList<int> rows;
    for (int r = 0; r < source.rowCount(); ++r)
        if (!filter || filter(r))
            rows.append(r);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const TSortKey& k : keys) {
            const int c = compare(source.index(a, k.Column).data(TGridRole::SortValue),
                                  source.index(b, k.Column).data(TGridRole::SortValue));
            if (c != 0)
                return k.Order == Qt::AscendingOrder ? c < 0 : c > 0;
        }
        return false;
    });
    return rows;
}

QList<int> Shown(const TGridSortFilterProxy& proxy) {
    QList<int> rows;
    for (int r = 0; r < proxy.rowCount(); ++r) {
        const QModelIndex source = proxy.mapToSource(proxy.index(r, 0));
        rows.append(source.row());
        if (proxy.mapFromSource(source).row() != r)
            return {-2};
    }
    return rows;
}

// A table of values: (group, name, amount) per row; Null where the entry is invalid.
std::unique_ptr<QStandardItemModel> Table(const QList<QVariantList>& rows) {
    auto model = std::make_unique<QStandardItemModel>(int(rows.size()), 3);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            auto* item = new QStandardItem;
            item->setData(rows[r][c], TGridRole::SortValue);
            item->setData(rows[r][c].toString(), Qt::DisplayRole);
            model->setItem(r, c, item);
        }
    return model;
}

} // namespace

class TestGridSortFilterProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortsBySeveralColumns_data() {
        QTest::addColumn<QList<TSortKey>>("keys");
        QTest::addColumn<QList<int>>("order");
        // Rows: 0 (1, "beta", 5), 1 (0, "Alpha", Null), 2 (1, "alpha", 2.5), 3 (Null, "gamma", 7),
        // 4 (0, "alpha", 5), 5 (1, "Beta", -1).
        QTest::newRow("none") << QList<TSortKey>{} << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("group") << QList<TSortKey>{{0, Qt::AscendingOrder}} << QList<int>{3, 1, 4, 0, 2, 5};
        QTest::newRow("group descending")
            << QList<TSortKey>{{0, Qt::DescendingOrder}} << QList<int>{0, 2, 5, 1, 4, 3};
        // Texts without regard to case first, then with it; equal rows keep their order.
        QTest::newRow("name") << QList<TSortKey>{{1, Qt::AscendingOrder}} << QList<int>{1, 2, 4, 5, 0, 3};
        QTest::newRow("group, amount descending")
            << QList<TSortKey>{{0, Qt::AscendingOrder}, {2, Qt::DescendingOrder}}
            << QList<int>{3, 4, 1, 0, 2, 5};
        QTest::newRow("amount, then name descending")
            << QList<TSortKey>{{2, Qt::AscendingOrder}, {1, Qt::DescendingOrder}}
            << QList<int>{1, 5, 2, 0, 4, 3};
    }

    void sortsBySeveralColumns() {
        QFETCH(QList<TSortKey>, keys);
        QFETCH(QList<int>, order);
        auto model = Table({{1, "beta", 5},
                            {0, "Alpha", QVariant()},
                            {1, "alpha", 2.5},
                            {QVariant(), "gamma", 7},
                            {0, "alpha", 5},
                            {1, "Beta", -1}});
        TGridSortFilterProxy proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(model.get());
        proxy.SetSortKeys(keys);
        QCOMPARE(Shown(proxy), order);
        QCOMPARE(Shown(proxy), Expected(*model, keys, {}));
        // Headers are the source's, also without rows.
        model->setHorizontalHeaderLabels({"Group", "Name", "Amount"});
        QCOMPARE(proxy.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
        proxy.SetRowFilter([](int) { return false; });
        QCOMPARE(proxy.rowCount(), 0);
        QCOMPARE(proxy.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    }

    // A new order reads from the source only the columns it did not sort by before; the keys it
    // keeps followed every change, inserted, removed and moved rows included.
    void aNewOrderReadsOnlyNewColumns() {
        struct TCounting : QStandardItemModel {
            using QStandardItemModel::QStandardItemModel;
            mutable QList<int> Reads;
            QVariant data(const QModelIndex& index, int role) const override {
                if (role == TGridRole::SortValue)
                    Reads.append(index.column());
                return QStandardItemModel::data(index, role);
            }
        } model(0, 3);
        const auto append = [&model](const QVariantList& values) {
            QList<QStandardItem*> row;
            for (const QVariant& value : values) {
                auto* item = new QStandardItem;
                item->setData(value, TGridRole::SortValue);
                item->setData(value.toString(), Qt::DisplayRole);
                row.append(item);
            }
            model.appendRow(row);
        };
        append({1, "b", 5});
        append({0, "a", 7});
        append({1, "c", 2});
        TGridSortFilterProxy proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&model);
        proxy.SetSortKeys({{0, Qt::AscendingOrder}, {1, Qt::AscendingOrder}});
        // Changes while sorted: a value, a new row, a row gone, a row moved.
        model.item(0, 0)->setData(0, TGridRole::SortValue);
        append({0, "d", 1});
        model.removeRow(1);
        model.moveRow(QModelIndex(), 2, QModelIndex(), 0);
        model.Reads.clear();
        const QList<TSortKey> keys{{0, Qt::DescendingOrder}, {2, Qt::AscendingOrder}};
        proxy.SetSortKeys(keys);
        QVERIFY(!model.Reads.contains(0));
        QVERIFY(model.Reads.contains(2));
        QCOMPARE(Shown(proxy), Expected(model, keys, {}));
    }

    // A new order is a layout change: indexes held on rows follow them, nothing is reset.
    void aNewOrderKeepsPersistentIndexes() {
        auto model = Table({{1, "b", 1}, {0, "a", 2}, {2, "c", 3}, {0, "d", 4}});
        TGridSortFilterProxy proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(model.get());
        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&proxy, &QAbstractItemModel::layoutChanged);
        const QPersistentModelIndex held = proxy.index(2, 1); // "c"
        proxy.SetSortKeys({{2, Qt::DescendingOrder}});
        QCOMPARE(held.row(), 1);
        QCOMPARE(held.data().toString(), QStringLiteral("c"));
        proxy.SetSortKeys({{0, Qt::AscendingOrder}, {1, Qt::DescendingOrder}});
        QCOMPARE(Shown(proxy), (QList<int>{3, 1, 0, 2}));
        QCOMPARE(held.row(), 3);
        // The same keys again, or keys that give the same order, change nothing.
        const int layouts = int(layout.count());
        proxy.SetSortKeys({{0, Qt::AscendingOrder}, {1, Qt::DescendingOrder}});
        QCOMPARE(layout.count(), layouts);
        QCOMPARE(reset.count(), 0);
    }

    // Over the items of a collection: inserts, posts that move a row to its key's place, deletes,
    // edits of a sort column, the data set's filter and the proxy's own filter all keep the proxy in
    // the order a fresh sort gives, without a reset.
    void followsTheItems() {
        QTemporaryDir dir;
        TItemsFixture f(CollectionFixture::Create(dir, 14));
        TLWDataSet& ds = f.Items;
        TLWDataSetModel model(&ds);
        TGridSortFilterProxy proxy;
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.setSourceModel(&model);
        QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
        const int metal = model.ColumnOfField(QStringLiteral("Metal"));
        const int price = model.ColumnOfField(QStringLiteral("Price"));
        const int name = model.ColumnOfField(QStringLiteral("Name"));
        const int total = model.ColumnOfField(QStringLiteral("TotalPrice"));
        const QList<TSortKey> keys{{metal, Qt::AscendingOrder}, {price, Qt::DescendingOrder}};
        proxy.SetSortKeys(keys);
        std::function<bool(int)> filter;
        const auto check = [&](const char* step) {
            if (Shown(proxy) != Expected(model, proxy.SortKeys(), filter) || reset.count() > 0)
                QFAIL(step);
        };
        check("sorted");

        ds.MoveTo(3);
        ds.Insert();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("new"));
        ds.SetValue(QStringLiteral("Metal"), 1);
        ds.SetValue(QStringLiteral("CoinType"), 0);
        ds.SetValue(QStringLiteral("WeightG"), 1.0);
        ds.SetValue(QStringLiteral("Price"), 103.5);
        check("inserted");
        ds.Post(); // moves the row to the end, its key's place
        check("posted");
        ds.MoveTo(5);
        ds.Edit();
        ds.SetValue(QStringLiteral("Price"), 1.0);
        check("a sort value edited");
        ds.SetValue(QStringLiteral("Metal"), 2);
        ds.Post();
        check("group changed");
        ds.MoveTo(0);
        ds.Delete();
        check("deleted");

        const TLWField* metalField = ds.FieldByName(QStringLiteral("Metal"));
        ds.SetFilter([metalField](TLWDataSet&) { return metalField->AsInteger() != 1; });
        ds.SetFiltered(true);
        check("items filtered");
        ds.SetFilter([metalField](TLWDataSet&) { return metalField->AsInteger() != 2; });
        check("items filtered otherwise");
        ds.SetFiltered(false);
        check("items unfiltered");

        filter = [&](int row) { return model.index(row, name).data().toString().contains(QLatin1Char('1')); };
        proxy.SetRowFilter(filter);
        check("proxy filtered");
        ds.Append();
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Coin 1b"));
        ds.SetValue(QStringLiteral("Metal"), 0);
        ds.SetValue(QStringLiteral("CoinType"), 0);
        ds.SetValue(QStringLiteral("WeightG"), 2.0);
        ds.Post();
        check("a passing row appended");
        filter = {};
        proxy.SetRowFilter({});
        check("proxy unfiltered");

        // New prices change a calculated sort column in every row at once.
        proxy.SetSortKeys({{total, Qt::DescendingOrder}, {name, Qt::AscendingOrder}});
        check("by total");
        ds.Edit();
        ds.SetValue(QStringLiteral("Qty"), 500);
        ds.Post();
        check("a total changed");
        // Read again with nothing changed in the file: nothing to tell, the order stays.
        ds.Refresh();
        QCOMPARE(reset.count(), 0);
        check("read again");
    }
};

QTEST_MAIN(TestGridSortFilterProxy)
#include "tst_GridSortFilterProxy.moc"
