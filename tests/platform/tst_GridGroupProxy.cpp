// The grouping proxy of the table views: group rows by two levels with their texts, footers and
// summaries, and how it follows its source without resetting, under Qt's model checker.

#include "TGridGroupProxy.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

using TSortKey = TGridSortFilterProxy::TSortKey;

namespace {

enum { MetalColumn, MintColumn, NameColumn, WeightColumn };

// Rows of (metal, mint, name, weight); the display text of a metal is its name.
std::unique_ptr<QStandardItemModel> Items(const QList<QVariantList>& rows) {
    auto model = std::make_unique<QStandardItemModel>(int(rows.size()), 4);
    model->setHorizontalHeaderLabels({"Metal", "Mint", "Name", "Weight"});
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            auto* item = new QStandardItem;
            item->setData(rows[r][c], TGridRole::SortValue);
            item->setData(c == MetalColumn
                              ? QStringList{"Gold", "Silver", "Platinum"}.value(rows[r][c].toInt())
                              : rows[r][c].toString(),
                          Qt::DisplayRole);
            model->setItem(r, c, item);
        }
    return model;
}

void SetRow(QStandardItemModel& model, int row, int column, const QVariant& value, const QString& text) {
    QStandardItem* item = model.item(row, column);
    item->setData(value, TGridRole::SortValue);
    item->setData(text, Qt::DisplayRole);
}

// The tree as text: group rows as "caption: value [n]", data rows as their name, footers as "=",
// each indented by its level.
QStringList Tree(const TGridGroupProxy& proxy, const QModelIndex& parent = {}, int depth = 0) {
    QStringList lines;
    for (int r = 0; r < proxy.rowCount(parent); ++r) {
        const QModelIndex index = proxy.index(r, 0, parent);
        const QString indent(depth * 2, QLatin1Char(' '));
        switch (proxy.RowKind(index)) {
        case TGridGroupProxy::GroupRow:
            lines << indent + proxy.GroupCaption(index) + ": " + proxy.GroupValueText(index) + " [" +
                         QString::number(proxy.GroupRowCount(index)) + "]";
            lines << Tree(proxy, index, depth + 1);
            break;
        case TGridGroupProxy::DataRow:
            lines << indent + proxy.index(r, NameColumn, parent).data().toString();
            break;
        case TGridGroupProxy::FooterRow:
            lines << indent + "=";
            break;
        }
    }
    return lines;
}

struct TChain {
    explicit TChain(const QList<QVariantList>& rows) : Model(Items(rows)) {
        Sort.setSourceModel(Model.get());
        Group.setSourceModel(&Sort);
    }
    std::unique_ptr<QStandardItemModel> Model;
    TGridSortFilterProxy Sort;
    TGridGroupProxy Group;
    QAbstractItemModelTester SortTester{&Sort, QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester GroupTester{&Group, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

const QList<QVariantList> Collection = {
    {1, "Perth", "Kookaburra", 31.1},  {0, "Perth", "Nugget", 31.1},      {0, "Royal", "Sovereign", 7.98},
    {1, "Royal", "Britannia", 31.1},   {0, "Perth", "Lunar", 15.55},      {2, QVariant(), "Bar", 100.0},
    {1, "Perth", "Koala", QVariant()}, {0, "Royal", "Britannia G", 31.1},
};

} // namespace

class TestGridGroupProxy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupsByMetalThenMint() {
        TChain chain(Collection);
        TGridGroupProxy& group = chain.Group;
        group.SetGrouping({{MetalColumn, Qt::AscendingOrder}, {MintColumn, Qt::AscendingOrder}},
                          {{NameColumn, Qt::AscendingOrder}});
        QCOMPARE(group.GroupDepth(), 2);
        // Null comes first among the mints; rows of a group sorted by name.
        const QStringList expected = {
            "Metal: Gold [4]",   "  Mint: Perth [2]",   "    Lunar",      "    Nugget",
            "  Mint: Royal [2]", "    Britannia G",     "    Sovereign",  "Metal: Silver [3]",
            "  Mint: Perth [2]", "    Koala",           "    Kookaburra", "  Mint: Royal [1]",
            "    Britannia",     "Metal: Platinum [1]", "  Mint:  [1]",   "    Bar",
        };
        QCOMPARE(Tree(group), expected);
        // Groups number in view order, outer before inner.
        QCOMPARE(group.GroupCount(), 8);
        QCOMPARE(group.GroupValueText(group.GroupIndex(0)), QStringLiteral("Gold"));
        QCOMPARE(group.GroupValueText(group.GroupIndex(1)), QStringLiteral("Perth"));
        QCOMPARE(group.GroupValueText(group.GroupIndex(3)), QStringLiteral("Silver"));
        QCOMPARE(group.Level(group.GroupIndex(4)), 1);
        // Every row once, as if expanded: 8 groups and 8 items.
        QCOMPARE(group.AllRows().size(), 16);
        // A caption of its own replaces the header's text.
        group.SetCaptionProvider(
            [](int column) { return column == MetalColumn ? QString("Kind") : QString("M"); });
        QCOMPARE(group.GroupCaption(group.GroupIndex(0)), QStringLiteral("Kind"));
        // Data rows map to their source and back.
        const QModelIndex nugget = group.index(1, NameColumn, group.index(0, 0, group.index(0, 0)));
        QCOMPARE(nugget.data().toString(), QStringLiteral("Nugget"));
        const QModelIndex base = chain.Sort.mapToSource(group.mapToSource(nugget));
        QCOMPARE(base.row(), 1);
        QCOMPARE(group.mapFromSource(chain.Sort.mapFromSource(base)), nugget);
    }

    void summariesAndFooters() {
        TChain chain(Collection);
        TGridGroupProxy& group = chain.Group;
        group.SetGrouping({{MetalColumn, Qt::AscendingOrder}}, {});
        TGridSummaryItem rowSum;
        rowSum.Column = WeightColumn;
        rowSum.Position = TGridSummaryItem::InGroupRow;
        rowSum.Text = [](double v) { return QString::asprintf("Total weight: %.1f", v); };
        TGridSummaryItem footerSum = rowSum;
        footerSum.Position = TGridSummaryItem::InGroupFooter;
        footerSum.Tag = 100;
        TGridSummaryItem ratio;
        ratio.Kind = TGridSummaryItem::None;
        ratio.Column = NameColumn;
        ratio.Tag = 300;
        TGridSummaryItem total = footerSum;
        int hookRuns = 0;
        group.SetAfterSummary([&](TGridGroupProxy& proxy) {
            ++hookRuns;
            const int sum = proxy.FindGroupSummary(100), set = proxy.FindGroupSummary(300);
            for (int g = 0; g < proxy.GroupCount(); ++g)
                proxy.SetGroupSummaryValue(set, g, proxy.GroupSummaryValue(sum, g).toDouble() * 2);
            proxy.SetFooterSummaryValue(proxy.FindFooterSummary(300), 1.0);
        });
        group.SetSummaries({rowSum, footerSum, ratio}, {total, ratio});
        group.SetGroupFooters(true);
        QCOMPARE(Tree(group).size(), 3 + 8 + 3);
        const QModelIndex gold = group.GroupIndex(0);
        QCOMPARE(group.GroupSummaryValue(1, 0).toDouble(), 31.1 + 7.98 + 15.55 + 31.1);
        QVERIFY(group.data(gold).toString().endsWith(QStringLiteral("Total weight: 85.7")));
        // Silver: a Null weight is passed over.
        QCOMPARE(group.GroupSummaryValue(1, 1).toDouble(), 62.2);
        QCOMPARE(group.GroupSummaryValue(2, 1).toDouble(), 124.4);
        QVERIFY(hookRuns >= 1);
        const int runs = hookRuns;
        // The footer row of a group shows its footer items under their columns.
        const QModelIndex footer = group.index(group.rowCount(gold) - 1, WeightColumn, gold);
        QCOMPARE(group.RowKind(footer), TGridGroupProxy::FooterRow);
        QCOMPARE(footer.data().toString(), QStringLiteral("Total weight: 85.7"));
        QVERIFY(!(group.flags(footer) & Qt::ItemIsSelectable));
        // A record never has rows under it, whatever its source says: a tree's "expand all"
        // passes it over. A group row may.
        const QModelIndex record = group.index(0, WeightColumn, gold);
        QCOMPARE(group.RowKind(record), TGridGroupProxy::DataRow);
        QVERIFY(!(chain.Sort.flags(group.mapToSource(record)) & Qt::ItemNeverHasChildren));
        QVERIFY(group.flags(record) & Qt::ItemNeverHasChildren);
        QVERIFY(!(group.flags(gold) & Qt::ItemNeverHasChildren));
        QCOMPARE(group.FooterSummaryValue(0).toDouble(), 31.1 * 4 + 7.98 + 15.55 + 100.0);
        QCOMPARE(group.FooterSummaryValue(1).toDouble(), 1.0);
        QCOMPARE(group.FooterText(WeightColumn), QStringLiteral("Total weight: 247.9"));
        // A change of values computes them again, once, when asked.
        QSignalSpy changed(&group, &TGridGroupProxy::SummariesChanged);
        SetRow(*chain.Model, 5, WeightColumn, 50.0, "50");
        QVERIFY(changed.count() >= 1); // one per role set
        QCOMPARE(group.GroupSummaryValue(1, 2).toDouble(), 50.0);
        QCOMPARE(group.GroupSummaryValue(1, 2).toDouble(), 50.0);
        QVERIFY(hookRuns > runs);
    }

    // Rows inserted, removed and changed reach their groups; groups come and go; indexes held on
    // rows and groups survive; no reset.
    void followsItsSource() {
        TChain chain(Collection);
        TGridGroupProxy& group = chain.Group;
        group.SetGrouping({{MetalColumn, Qt::AscendingOrder}, {MintColumn, Qt::AscendingOrder}},
                          {{NameColumn, Qt::AscendingOrder}});
        group.SetGroupFooters(true);
        QSignalSpy resets(&group, &QAbstractItemModel::modelReset);
        const QPersistentModelIndex silver = group.GroupIndex(3);
        const QPersistentModelIndex koala = group.index(0, NameColumn, group.index(0, 0, silver));
        QCOMPARE(koala.data().toString(), QStringLiteral("Koala"));

        // A new metal: a new top group in its place.
        chain.Model->appendRow({new QStandardItem, new QStandardItem, new QStandardItem, new QStandardItem});
        const int added = chain.Model->rowCount() - 1;
        SetRow(*chain.Model, added, MintColumn, "Perth", "Perth");
        SetRow(*chain.Model, added, NameColumn, "Aa", "Aa");
        SetRow(*chain.Model, added, MetalColumn, 1, "Silver");
        QCOMPARE(group.GroupValueText(silver), QStringLiteral("Silver"));
        QCOMPARE(group.GroupRowCount(silver), 4);
        QCOMPARE(koala.data().toString(), QStringLiteral("Koala"));

        // A row changes group: it leaves Silver/Royal (which empties and goes) for Gold/Royal.
        SetRow(*chain.Model, 3, MetalColumn, 0, "Gold");
        QCOMPARE(group.GroupRowCount(silver), 3);
        QCOMPARE(group.rowCount(silver), 1 + 1); // one mint left, and the footer
        QCOMPARE(group.GroupRowCount(group.GroupIndex(0)), 5);

        // A new metal code: a group of its own, after the others.
        SetRow(*chain.Model, 5, MetalColumn, 6, "6");
        QCOMPARE(group.rowCount(), 3);
        QCOMPARE(group.GroupValueText(group.index(2, 0)), QStringLiteral("6"));

        // Rows removed: the Platinum rows are gone already; remove every Gold row.
        for (int r = chain.Model->rowCount() - 1; r >= 0; --r)
            if (chain.Model->item(r, MetalColumn)->data(TGridRole::SortValue).toInt() == 0)
                chain.Model->removeRow(r);
        QCOMPARE(group.rowCount(), 2);
        QCOMPARE(group.GroupValueText(group.index(0, 0)), QStringLiteral("Silver"));
        QCOMPARE(koala.data().toString(), QStringLiteral("Koala"));

        // A filter below: the rows that leave and come, groups with them.
        chain.Sort.SetRowFilter(
            [&](int row) { return chain.Model->item(row, NameColumn)->text() != "Koala"; });
        QVERIFY(!koala.isValid());
        QCOMPARE(group.GroupRowCount(silver), 2);
        chain.Sort.SetRowFilter({});
        QCOMPARE(group.GroupRowCount(silver), 3);
        QCOMPARE(resets.count(), 0);
    }

    // A new grouping is a layout change: rows held stay on their rows, groups of a level still
    // grouped by stay on their groups.
    void regroupKeepsHeldIndexes() {
        TChain chain(Collection);
        TGridGroupProxy& group = chain.Group;
        group.SetGrouping({{MetalColumn, Qt::AscendingOrder}}, {});
        const QPersistentModelIndex gold = group.GroupIndex(0);
        const QPersistentModelIndex nugget =
            group.mapFromSource(chain.Sort.mapFromSource(chain.Model->index(1, 2)));
        QSignalSpy layouts(&group, &QAbstractItemModel::layoutChanged);
        group.SetGrouping({{MetalColumn, Qt::AscendingOrder}, {MintColumn, Qt::DescendingOrder}},
                          {{NameColumn, Qt::DescendingOrder}});
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(nugget.data().toString(), QStringLiteral("Nugget"));
        QCOMPARE(group.GroupValueText(gold), QStringLiteral("Gold"));
        QCOMPARE(group.GroupValueText(group.index(0, 0, gold)), QStringLiteral("Royal"));
        // Grouped by something else: the old groups go, the rows stay.
        group.SetGrouping({{MintColumn, Qt::AscendingOrder}}, {});
        QVERIFY(!gold.isValid());
        QCOMPARE(nugget.data().toString(), QStringLiteral("Nugget"));
        // No grouping: a flat list in the source's order.
        group.SetGrouping({}, {});
        QCOMPARE(group.rowCount(), Collection.size());
        QCOMPARE(group.GroupCount(), 0);
        QCOMPARE(nugget.row(), 1);
    }

    // Qt files a persistent index under row * 16 + column + internal id. The rows of every group
    // must fall on hash values of their own: were they to share them with the rows of the groups
    // beside them, each persistent index of a large selection over many groups (one a row once it
    // has moved between groups) would cost time in proportion to all of them.
    void rowsOfManyGroupsHashApart() {
        QList<QVariantList> rows;
        for (int r = 0; r < 600; ++r)
            rows.append({r % 3, QStringLiteral("Mint %1").arg(r % 8), QStringLiteral("Item %1").arg(r), r});
        TChain chain(rows);
        TGridGroupProxy& group = chain.Group;
        group.SetGrouping({{MetalColumn, Qt::AscendingOrder}, {MintColumn, Qt::AscendingOrder}},
                          {{NameColumn, Qt::AscendingOrder}});
        QItemSelectionModel selection(&group);
        QItemSelection all;
        for (const QModelIndex& index : group.AllRows())
            if (group.RowKind(index) == TGridGroupProxy::DataRow)
                all.select(index, index.siblingAtColumn(WeightColumn));
        selection.select(all, QItemSelectionModel::ClearAndSelect);
        const auto hashesApart = [&] {
            QSet<size_t> hashes;
            int cells = 0;
            for (const QModelIndex& index : group.AllRows()) {
                if (group.RowKind(index) != TGridGroupProxy::DataRow)
                    continue;
                for (const int column : {int(MetalColumn), int(WeightColumn)}) {
                    hashes.insert(qHash(index.siblingAtColumn(column)));
                    ++cells;
                }
            }
            return hashes.size() == cells;
        };
        QVERIFY(hashesApart());
        // Two rounds moving every row to another group: the selection follows, and the rows of
        // the groups made on the way hash apart too.
        for (const int metal : {1, 2}) {
            {
                // Told at once, as the collection tells a write to many items.
                const QSignalBlocker quiet(chain.Model.get());
                for (int r = 0; r < rows.size(); ++r)
                    SetRow(*chain.Model, r, MetalColumn, metal, QStringLiteral("Metal %1").arg(metal));
            }
            Q_EMIT chain.Model->dataChanged(chain.Model->index(0, 0),
                                            chain.Model->index(int(rows.size()) - 1, WeightColumn));
            QCOMPARE(group.rowCount(), 1);
            QCOMPARE(selection.selectedRows().size(), rows.size());
            QVERIFY(hashesApart());
        }
    }
};

QTEST_MAIN(TestGridGroupProxy)
#include "tst_GridGroupProxy.moc"
