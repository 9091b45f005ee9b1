// The filter of the views by metal and item type: its text, the rows it lets through (codes
// outside the lists included), and how the views hear of a change.

#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "uItemsFilter.h"
#include "uLWDataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Twelve items: metals 0 to 5 with item types cycling through 0 to 4, then items whose codes the
// lists do not name (metal 6, metal -3, item type 9, metal 7, item type -1), a bar of metal 6, and
// a coin and a bar whose metal is no code ('gold', 1.5).
QString MixedCollection(const QTemporaryDir& dir) {
    const QString path = CollectionFixture::Create(dir, 14);
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = (ID - 265) % 6, CoinType = (ID - 265) % 5"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 6, CoinType = 0 WHERE ID = 271"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = -3, CoinType = 1 WHERE ID = 272"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 0, CoinType = 9 WHERE ID = 273"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 7, CoinType = 2 WHERE ID = 274"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 1, CoinType = -1 WHERE ID = 275"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 6, CoinType = 3 WHERE ID = 276"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 'gold', CoinType = 0 WHERE ID = 277"));
    db.Execute(QStringLiteral("UPDATE tblCoins SET Metal = 1.5, CoinType = 3 WHERE ID = 278"));
    db.Close();
    return path;
}

TItemsFilter Filter(const QString& metals, bool coins, bool bars) {
    TItemsFilter f;
    for (int m = 0; m < MetalCount; ++m)
        f.Metals[size_t(m)] = metals.contains(QString::number(m));
    f.Coins = coins;
    f.Bars = bars;
    return f;
}

} // namespace

class TestItemsFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textAndRows_data() {
        QTest::addColumn<QString>("metals");
        QTest::addColumn<bool>("coins");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        // Rows: 265 (0, coin), 266 (1, rect. coin), 267 (2, round), 268 (3, bar), 269 (4, div. bar),
        // 270 (5, coin), 271 (6, coin), 272 (-3, rect. coin), 273 (0, type 9), 274 (7, round),
        // 275 (1, type -1), 276 (6, bar), 277 ('gold', coin), 278 (1.5, bar).
        QTest::newRow("all") << "012345" << true << true
                             << "(Metal IN (-1, 0, 1, 2, 3, 4, 5)) AND (CoinType IN (-1, 0, 1, 2, 3, 4))"
                             << QList<int>{265, 266, 267, 268, 269, 270, 271,
                                           272, 273, 274, 275, 276, 277, 278};
        QTest::newRow("none") << "" << false << false << "(Metal IN (-1)) AND (CoinType IN (-1))"
                              << QList<int>{};
        QTest::newRow("no metal") << "" << true << true
                                  << "(Metal IN (-1)) AND (CoinType IN (-1, 0, 1, 2, 3, 4))" << QList<int>{};
        QTest::newRow("no type") << "012345" << false << false
                                 << "(Metal IN (-1, 0, 1, 2, 3, 4, 5)) AND (CoinType IN (-1))"
                                 << QList<int>{};
        // Every metal box checked: metals outside the list stay; the types are listed codes only.
        QTest::newRow("coins only") << "012345" << true << false
                                    << "(Metal IN (-1, 0, 1, 2, 3, 4, 5)) AND (CoinType IN (-1, 0, 1, 2))"
                                    << QList<int>{265, 266, 267, 270, 271, 272, 274, 277};
        QTest::newRow("bars only") << "012345" << false << true
                                   << "(Metal IN (-1, 0, 1, 2, 3, 4, 5)) AND (CoinType IN (-1, 3, 4))"
                                   << QList<int>{268, 269, 276, 278};
        // A metal unchecked: only the listed metals of the checked boxes; every type passes. A
        // metal that is no code is none of them, as in the filter's statement ('gold' is not 0, 1.5
        // not 1).
        QTest::newRow("gold and silver")
            << "01" << true << true << "(Metal IN (-1, 0, 1)) AND (CoinType IN (-1, 0, 1, 2, 3, 4))"
            << QList<int>{265, 266, 273, 275};
        QTest::newRow("palladium bars")
            << "3" << false << true << "(Metal IN (-1, 3)) AND (CoinType IN (-1, 3, 4))" << QList<int>{268};
        QTest::newRow("copper and silver coins")
            << "15" << true << false << "(Metal IN (-1, 1, 5)) AND (CoinType IN (-1, 0, 1, 2))"
            << QList<int>{266, 270};
    }

    void textAndRows() {
        QFETCH(QString, metals);
        QFETCH(bool, coins);
        QFETCH(bool, bars);
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QTemporaryDir dir;
        TItemsFixture f(MixedCollection(dir));
        const TItemsFilter filter = Filter(metals, coins, bars);
        QCOMPARE(filter.Text(), text);
        ApplyItemsFilter(f.Items, filter);
        QList<int> shown;
        for (int row = 0; row < f.Items.RecordCount(); ++row)
            shown.append(int(f.Items.KeyOf(row)));
        QCOMPARE(shown, keys);
    }

    // An item of metal code 6 vanishes at the first unchecked metal and comes back when every metal
    // is checked again; the views hear of it as rows removed and inserted, never as a reset.
    void metalSixUnderTheFilter() {
        QTemporaryDir dir;
        TItemsFixture f(MixedCollection(dir));
        TLWDataSetModel model(&f.Items);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        f.Items.Locate(271);
        TItemsFilter filter;
        filter.Metals[size_t(TMetal::Copper)] = false;
        ApplyItemsFilter(f.Items, filter);
        QCOMPARE(f.Items.RowOfKey(271), -1);
        QCOMPARE(f.Items.RowOfKey(276), -1);
        QCOMPARE(model.rowCount(), 7); // copper, 6, 6, -3, 7, 'gold' and 1.5 gone
        filter.Metals[size_t(TMetal::Copper)] = true;
        ApplyItemsFilter(f.Items, filter);
        QCOMPARE(model.rowCount(), 14);
        QVERIFY(f.Items.RowOfKey(271) >= 0);
        QCOMPARE(reset.count(), 0);
        QVERIFY(removed.count() > 0);
        QVERIFY(inserted.count() > 0);
    }
};

QTEST_MAIN(TestItemsFilter)
#include "tst_ItemsFilter.moc"
