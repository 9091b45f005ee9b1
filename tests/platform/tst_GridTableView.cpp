// The table view: columns bound by field name, grouping by dragging a header into the group-by box,
// sorting by several columns, the find panel and the filter builder, selection and the focused
// record through filter changes, copying, customisation and layouts by field name.

#include "TGridFilterBuilder.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "TGridTableView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QStringList Fields = {"ID", "Metal", "MintID", "Name", "WeightG", "Price"};

// An item model that can tell a batch of changes as one reset, as a paused data set does.
class TItemsModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    void ResetWith(const std::function<void()>& change) {
        beginResetModel();
        blockSignals(true);
        change();
        blockSignals(false);
        endResetModel();
    }
};

// One row of items: (ID, metal, mint, name, weight, price); the metal's text is its name.
QList<QStandardItem*> ItemRow(const QVariantList& values) {
    QList<QStandardItem*> row;
    for (int c = 0; c < Fields.size(); ++c) {
        auto* item = new QStandardItem;
        item->setData(values[c], TGridRole::SortValue);
        item->setData(c == 1 ? QStringList{"Gold", "Silver", "Platinum", "Palladium"}.value(values[c].toInt())
                             : values[c].toString(),
                      Qt::DisplayRole);
        item->setData(values[0], TGridRole::Key);
        row.append(item);
    }
    return row;
}

// Items: (metal, mint, name, weight, price); the metal's text is its name.
std::unique_ptr<TItemsModel> Items() {
    const QList<QVariantList> rows = {
        {0, "Perth", "Nugget", 31.1, 2000},   {1, "Perth", "Kookaburra", 31.1, 30},
        {0, "Royal", "Sovereign", 7.98, 500}, {1, "Royal", "Britannia", 31.1, 28},
        {0, "Perth", "Lunar", 15.55, 1000},   {2, "Valcambi", "Bar", 100.0, 3000},
    };
    auto model = std::make_unique<TItemsModel>(int(rows.size()), int(Fields.size()));
    for (int c = 0; c < Fields.size(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, Fields[c], Qt::DisplayRole);
        model->setHeaderData(c, Qt::Horizontal, Fields[c], TGridRole::FieldName);
    }
    for (int r = 0; r < rows.size(); ++r) {
        QVariantList values = {qlonglong(100 + r)};
        values += rows[r];
        const QList<QStandardItem*> items = ItemRow(values);
        for (int c = 0; c < Fields.size(); ++c)
            model->setItem(r, c, items[c]);
    }
    return model;
}

struct TFixture {
    TFixture() : Model(Items()), View(QStringLiteral("TestTable")) {
        for (const QString& field : Fields)
            View.AddItem(field, field != QLatin1String("ID"));
        View.SetSourceModel(Model.get());
        View.SetGroupByBoxText(QStringLiteral("Drag a column header here to group by that column"));
        View.resize(800, 500);
        View.show();
    }
    int Item(const char* field) const { return View.FindItemByFieldName(QString::fromLatin1(field)); }
    int Column(const char* field) const { return View.ColumnOfItem(Item(field)); }
    // The names of the records in the rows shown, group rows as "[text]".
    QStringList Shown() const {
        QStringList names;
        for (int r = 0; r < View.RowCount(); ++r) {
            const TGridRow row = View.Row(r);
            names << (row.IsGroup() ? QStringLiteral("[%1]").arg(row.Text)
                                    : View.DisplayText(row.RecordIndex, Item("Name")));
        }
        return names;
    }
    std::unique_ptr<TItemsModel> Model;
    TGridTableView View;
    QAbstractItemModelTester Tester{View.GroupProxy(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestGridTableView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columnsAreItemsByFieldName() {
        TFixture f;
        QHeaderView* header = f.View.Tree()->header();
        // The model's column of each item; the ID item is hidden, every other shown.
        QCOMPARE(f.Column("Name"), 3);
        QVERIFY(header->isSectionHidden(f.Column("ID")));
        QVERIFY(!header->isSectionHidden(f.Column("Name")));
        f.View.SetItemVisible(f.Item("Price"), false);
        QVERIFY(header->isSectionHidden(f.Column("Price")));
        QCOMPARE(f.View.ItemCaption(f.Item("Name")), QStringLiteral("Name"));
        f.View.SetItemCaption(f.Item("Name"), QStringLiteral("Title"));
        QCOMPARE(f.View.ItemCaption(f.Item("Name")), QStringLiteral("Title"));
        // Positions follow the header's order.
        f.View.SetItemPosition(f.Item("Name"), 0);
        QCOMPARE(f.View.ItemPosition(f.Item("Name")), 0);
        QCOMPARE(header->visualIndex(f.Column("Name")), 0);
        // An item whose field the model lacks has no column and harms nothing.
        const int missing = f.View.AddItem(QStringLiteral("NoSuchField"));
        QCOMPARE(f.View.ColumnOfItem(missing), -1);
        QCOMPARE(f.View.DisplayText(0, missing), QString());
    }

    void groupsByDraggingAHeaderIntoTheBox() {
        TFixture f;
        QHeaderView* header = f.View.Tree()->header();
        QWidget* box = f.View.findChild<QWidget*>(QStringLiteral("GroupByBox"));
        QVERIFY(box && box->isVisible());
        QSignalSpy grouping(f.View.Events(), &TGridViewEvents::GroupingChanged);
        const int metal = f.Column("Metal");
        const QPoint start(header->sectionViewportPosition(metal) + 10, header->height() / 2);
        const QPoint target = header->mapFrom(&f.View, box->geometry().center());
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(header->viewport(), target);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, target);
        QCOMPARE(grouping.count(), 1);
        QCOMPARE(f.View.ItemGroupIndex(f.Item("Metal")), 0);
        // The grouped column leaves the header; the groups come in the metal's order.
        QVERIFY(header->isSectionHidden(metal));
        QCOMPARE(f.View.GroupCount(), 3);
        QCOMPARE(f.View.Row(0).Text, QStringLiteral("Metal: Gold"));
        // Group rows start collapsed; expanded, their records follow them.
        f.View.ExpandAll();
        QCOMPARE(f.Shown(), (QStringList{"[Metal: Gold]", "Nugget", "Sovereign", "Lunar", "[Metal: Silver]",
                                         "Kookaburra", "Britannia", "[Metal: Platinum]", "Bar"}));
        // A second level, then every row in view order as export writes it.
        f.View.SetItemGroupIndex(f.Item("MintID"), 1);
        QCOMPARE(f.View.GroupCount(), 3 + 5);
        QCOMPARE(f.View.AllRows().size(), 6 + 8);
        // The group-by box shows the grouped columns; ungrouping brings the column back.
        f.View.SetItemGroupIndex(f.Item("Metal"), -1);
        QVERIFY(!header->isSectionHidden(metal));
        QCOMPARE(f.View.ItemGroupIndex(f.Item("MintID")), 0);
    }

    // Grouping the program sets alone: no group-by box, no grouping or filter entries in the header
    // menu, a header dropped where the box would be groups nothing; the grouped columns may stay.
    void fixedGroupingKeepsGroupedColumns() {
        TFixture f;
        QHeaderView* header = f.View.Tree()->header();
        f.View.SetGroupingFixed(true);
        f.View.SetGroupByBoxVisible(true);
        QVERIFY(!f.View.GroupByBoxVisible());
        QMenu* menu = f.View.HeaderMenu(f.Item("Name"));
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text();
        delete menu;
        for (const char* entry : {"Group By This Column", "Ungroup", "Show Group By Box", "Filter Editor..."})
            QVERIFY2(!entries.contains(QLatin1String(entry)), entry);
        QVERIFY(entries.contains(QStringLiteral("Sort Ascending")));
        f.View.SetGroupedItemsVisible(true);
        f.View.SetItemGroupIndex(f.Item("Metal"), 0);
        QCOMPARE(f.View.GroupCount(), 3);
        QVERIFY(!header->isSectionHidden(f.Column("Metal")));
        f.View.SetGroupedItemsVisible(false);
        QVERIFY(header->isSectionHidden(f.Column("Metal")));
    }

    void sortsBySeveralColumns() {
        TFixture f;
        QHeaderView* header = f.View.Tree()->header();
        const auto click = [&](const char* field, Qt::KeyboardModifiers keys = {}) {
            const int column = f.Column(field);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, keys,
                              QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        click("WeightG");
        QCOMPARE(f.View.ItemSortIndex(f.Item("WeightG")), 0);
        QCOMPARE(f.View.ItemSortOrder(f.Item("WeightG")), TGridSortOrder::Ascending);
        QCOMPARE(f.Shown().first(), QStringLiteral("Sovereign"));
        // Shift adds a column: equal weights by name.
        click("Name", Qt::ShiftModifier);
        QCOMPARE(f.View.ItemSortIndex(f.Item("Name")), 1);
        QCOMPARE(f.Shown(), (QStringList{"Sovereign", "Lunar", "Britannia", "Kookaburra", "Nugget", "Bar"}));
        // Clicking again turns the order; a plain click makes a column the only one.
        click("WeightG", Qt::ShiftModifier);
        QCOMPARE(f.View.ItemSortOrder(f.Item("WeightG")), TGridSortOrder::Descending);
        QCOMPARE(f.Shown().first(), QStringLiteral("Bar"));
        click("Price");
        QCOMPARE(f.View.ItemSortIndex(f.Item("WeightG")), -1);
        QCOMPARE(f.View.ItemSortIndex(f.Item("Name")), -1);
        QCOMPARE(f.Shown().first(), QStringLiteral("Britannia"));
        // Ctrl takes it away: the source's order.
        click("Price", Qt::ControlModifier);
        QCOMPARE(f.View.ItemSortIndex(f.Item("Price")), -1);
        QCOMPARE(f.Shown().first(), QStringLiteral("Nugget"));
    }

    // A filter keeps the expanded groups, the selection and the focused record, and tells the
    // rows that leave and come instead of resetting.
    void filterKeepsGroupsSelectionAndFocus() {
        TFixture f;
        f.View.SetItemGroupIndex(f.Item("Metal"), 0);
        f.View.ExpandAll();
        f.View.Tree()->collapse(f.View.GroupProxy()->GroupIndex(2)); // Platinum
        f.View.SetFocusedRecordIndex(3);                             // Britannia
        f.View.Tree()->selectionModel()->select(f.View.Tree()->currentIndex(),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy resets(f.View.GroupProxy(), &QAbstractItemModel::modelReset);
        f.View.ShowFindPanel();
        QVERIFY(f.View.FindPanelVisible());
        f.View.SetFindText(QStringLiteral("r"));
        // Kookaburra, Britannia, Sovereign, Bar stay ("r" anywhere, case aside); Perth has an r too.
        f.View.SetFindText(QStringLiteral("britannia"));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(f.Shown(), (QStringList{"[Metal: Silver]", "Britannia"}));
        QCOMPARE(f.View.FocusedRecordIndex(), 3);
        QCOMPARE(f.View.SelectedRecordIndexes(), QList<int>{3});
        f.View.HideFindPanel();
        QVERIFY(!f.View.FindPanelVisible());
        // Back: Gold and Silver still expanded, Platinum still collapsed.
        QCOMPARE(f.Shown(), (QStringList{"[Metal: Gold]", "Nugget", "Sovereign", "Lunar", "[Metal: Silver]",
                                         "Kookaburra", "Britannia", "[Metal: Platinum]"}));
        QCOMPARE(f.View.FocusedRecordIndex(), 3);
        QCOMPARE(f.View.SelectedRecordIndexes(), QList<int>{3});
        // Select all takes the records of collapsed groups too.
        f.View.SelectAll();
        QCOMPARE(f.View.SelectedRecordCount(), 6);
        f.View.ClearSelection();
        QCOMPARE(f.View.SelectedRecordCount(), 0);
        QCOMPARE(resets.count(), 0);
    }

    // Rows that move (to another group, or within theirs by the sorting) keep their selection and
    // the focus, the selection stays one range per run of rows under a group rather than a range
    // per row, and nobody is told the selection changed. A selection of cells stays as it was.
    void movedRowsKeepTheirSelectionInFewRanges() {
        struct TCase {
            const char* Name;
            std::function<void(TFixture&)> Select;
            std::function<void(TFixture&)> Change;
            QList<int> Records;
            int Ranges;
        };
        const auto setMetal = [](TFixture& f, int record, int metal) {
            QStandardItem* item = f.Model->item(record, 1);
            item->setData(metal, TGridRole::SortValue);
            item->setData(QStringList{"Gold", "Silver", "Platinum"}.value(metal), Qt::DisplayRole);
        };
        // Selects the records' rows, the focus left on record 3.
        const auto selectRecords = [](TFixture& f, const QList<int>& records) {
            QModelIndexList rows;
            for (const int record : records) {
                f.View.SetFocusedRecordIndex(record);
                rows.append(f.View.Tree()->currentIndex());
            }
            f.View.SetFocusedRecordIndex(3);
            f.View.Tree()->selectionModel()->clearSelection();
            for (const QModelIndex& row : rows)
                f.View.Tree()->selectionModel()->select(row, QItemSelectionModel::Select |
                                                                 QItemSelectionModel::Rows);
        };
        const QList<TCase> cases = {
            {"all, two rows into another group",
             [](TFixture& f) {
                 f.View.SetFocusedRecordIndex(3);
                 f.View.SelectAll();
             },
             [&](TFixture& f) {
                 setMetal(f, 0, 1);
                 setMetal(f, 2, 1);
             },
             {0, 1, 2, 3, 4, 5},
             3},
            {"some, one row within its group by the sorting",
             [&](TFixture& f) {
                 f.View.SetItemSorting(f.Item("Price"), 0, TGridSortOrder::Ascending);
                 selectRecords(f, {1, 3, 4});
             },
             [](TFixture& f) { f.Model->item(3, 5)->setData(40, TGridRole::SortValue); },
             {1, 3, 4},
             2},
            {"some, a regroup by another column",
             [&](TFixture& f) {
                 selectRecords(f, {0, 4, 5});
             },
             [](TFixture& f) { f.View.SetItemGroupIndex(f.Item("MintID"), 0); },
             {0, 4, 5},
             2},
        };
        for (const TCase& c : cases) {
            TFixture f;
            f.View.SetItemGroupIndex(f.Item("Metal"), 0);
            f.View.ExpandAll();
            c.Select(f);
            QSignalSpy told(f.View.Tree()->selectionModel(), &QItemSelectionModel::selectionChanged);
            c.Change(f);
            QVERIFY2(f.View.SelectedRecordIndexes() == c.Records, c.Name);
            QVERIFY2(f.View.Tree()->selectionModel()->selection().size() == c.Ranges, c.Name);
            QVERIFY2(f.View.FocusedRecordIndex() == 3, c.Name);
            QVERIFY2(told.isEmpty(), c.Name);
        }

        // A selected group row stays selected as its group takes in a row.
        {
            TFixture f;
            f.View.SetItemGroupIndex(f.Item("Metal"), 0);
            f.View.ExpandAll();
            const QModelIndex silver = f.View.GroupProxy()->GroupIndex(1);
            f.View.Tree()->selectionModel()->select(silver,
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
            setMetal(f, 5, 1);
            QVERIFY(f.View.Tree()->selectionModel()->isRowSelected(silver.row(), QModelIndex()));
            QCOMPARE(f.View.SelectedRecordCount(), 0);
        }
        // One cell selected stays that cell.
        {
            TFixture f;
            f.View.SetItemGroupIndex(f.Item("Metal"), 0);
            f.View.ExpandAll();
            f.View.SetFocusedRecordIndex(3);
            const QModelIndex cell = f.View.Tree()->currentIndex().siblingAtColumn(f.Column("Name"));
            f.View.Tree()->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
            setMetal(f, 3, 0);
            const QModelIndexList selected = f.View.Tree()->selectionModel()->selectedIndexes();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().column(), f.Column("Name"));
            QCOMPARE(f.View.GroupProxy()->data(selected.first()).toString(), QStringLiteral("Britannia"));
        }
    }

    // A reset of the data (a batch of items added while the views were paused) keeps each group
    // open or closed as it was; a group that is new opens after "expand all" and stays closed after
    // "collapse all".
    void resetKeepsGroupsOpenOrClosed() {
        TFixture f;
        f.View.SetItemGroupIndex(f.Item("Metal"), 0);
        f.View.ExpandAll();
        f.View.Tree()->collapse(f.View.GroupProxy()->GroupIndex(1)); // Silver
        f.Model->removeRows(5, 1);                                   // Platinum goes
        QSignalSpy resets(f.View.GroupProxy(), &QAbstractItemModel::modelReset);
        // Platinum comes back, and a palladium item with it; the views hear of them as a reset.
        f.Model->ResetWith([&f] {
            f.Model->appendRow(ItemRow({qlonglong(200), 2, "Valcambi", "Bar", 100.0, 3000}));
            f.Model->appendRow(ItemRow({qlonglong(201), 3, "Valcambi", "Palladium bar", 31.1, 900}));
        });
        QCOMPARE(resets.count(), 1);
        QCOMPARE(f.Shown(), (QStringList{"[Metal: Gold]", "Nugget", "Sovereign", "Lunar", "[Metal: Silver]",
                                         "[Metal: Platinum]", "Bar", "[Metal: Palladium]", "Palladium bar"}));
        f.View.CollapseAll();
        f.View.Tree()->expand(f.View.GroupProxy()->GroupIndex(0)); // Gold
        f.Model->ResetWith([&f] { f.Model->removeRows(f.Model->rowCount() - 1, 1); });
        f.Model->ResetWith([&f] {
            f.Model->appendRow(ItemRow({qlonglong(202), 3, "Valcambi", "Palladium bar", 31.1, 900}));
        });
        QCOMPARE(f.Shown(), (QStringList{"[Metal: Gold]", "Nugget", "Sovereign", "Lunar", "[Metal: Silver]",
                                         "[Metal: Platinum]", "[Metal: Palladium]"}));
    }

    void filterBuilderAndFilterBar() {
        TFixture f;
        TGridFilterBuilder::SetTestHook([](TGridFilterBuilder& builder) {
            QCOMPARE(builder.ConditionCount(), 0);
            builder.AddCondition({4, TGridFilter::GreaterOrEqual, QStringLiteral("31.1")});
            builder.AddCondition({5, TGridFilter::Less, QStringLiteral("1000")});
            builder.accept();
        });
        f.View.ShowFilterBuilder();
        TGridFilterBuilder::SetTestHook({});
        QCOMPARE(f.Shown(), (QStringList{"Kookaburra", "Britannia"}));
        auto* bar = f.View.findChild<QWidget*>(QStringLiteral("FilterBar"));
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(f.View.FilterText(),
                 QStringLiteral("[WeightG] is greater than or equal to '31.1' and [Price] is "
                                "less than '1000'"));
        // Any of them; then a blank test; then cleared.
        TGridFilter any = f.View.Filter();
        any.All = false;
        f.View.SetFilter(any);
        QCOMPARE(f.View.RowCount(), 5);
        f.View.SetFilter({{{3, TGridFilter::Contains, QStringLiteral("AR")}}, true});
        QCOMPARE(f.Shown(), (QStringList{"Lunar", "Bar"}));
        f.View.SetFilter({});
        QVERIFY(!bar->isVisible());
        QCOMPARE(f.View.RowCount(), 6);
    }

    void copiesTheFocusedCell() {
        TFixture f;
        QApplication::clipboard()->setText(QStringLiteral("before"));
        f.View.CopyToClipboard(); // nothing focused: nothing copied
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        f.View.SetFocusedRecordIndex(2);
        f.View.Tree()->setCurrentIndex(f.View.Tree()->currentIndex().siblingAtColumn(f.Column("Name")));
        f.View.CopyToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Sovereign"));
    }

    void customisationShowsAndHidesColumns() {
        TFixture f;
        f.View.SetItemCustomizable(f.Item("ID"), false);
        TGridTableView::SetCustomizationTestHook([](QWidget& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Columns"));
            QVERIFY(list);
            QCOMPARE(list->count(), 5); // the ID is not offered
            for (int r = 0; r < list->count(); ++r)
                if (list->item(r)->text() == QLatin1String("Price"))
                    list->item(r)->setCheckState(Qt::Unchecked);
            static_cast<QDialog&>(dialog).accept();
        });
        f.View.ShowCustomization();
        TGridTableView::SetCustomizationTestHook({});
        QVERIFY(!f.View.ItemVisible(f.Item("Price")));
        QVERIFY(f.View.Tree()->header()->isSectionHidden(f.Column("Price")));
    }

    void widthsFitAndBestFit() {
        TFixture f;
        QHeaderView* header = f.View.Tree()->header();
        const int viewport = f.View.Tree()->viewport()->width();
        // Fitted to the width.
        int total = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                total += header->sectionSize(c);
        QCOMPARE(total, viewport);
        f.View.SetColumnAutoWidth(false);
        f.View.SetItemWidth(f.Item("Name"), 30);
        QCOMPARE(header->sectionSize(f.Column("Name")), 30);
        f.View.ApplyBestFit();
        QVERIFY(f.View.ItemWidth(f.Item("Name")) > 30);
        QCOMPARE(header->sectionSize(f.Column("Name")), f.View.ItemWidth(f.Item("Name")));
    }

    // A sorted column shows its caption whole, as unsorted, and its arrow where the caption leaves
    // room: beside it at the end, else above it. Up for ascending, down for descending. Best fit
    // leaves the arrow its room beside the caption.
    void sortArrowAfterTheCaption_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<bool>("beside");
        QTest::newRow("wide, ascending") << "wide" << true << true;
        QTest::newRow("wide, descending") << "wide" << false << true;
        QTest::newRow("narrow, ascending") << "narrow" << true << false;
        QTest::newRow("narrow, descending") << "narrow" << false << false;
        QTest::newRow("best fit") << "best fit" << true << true;
    }
    void sortArrowAfterTheCaption() {
        QFETCH(QString, width);
        QFETCH(bool, ascending);
        QFETCH(bool, beside);
        TFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.View));
        f.View.SetColumnAutoWidth(false);
        // As high as the main window's header, which holds its customisation button.
        f.View.SetHeaderReserve(QSize(0, 34));
        QHeaderView* header = f.View.Tree()->header();
        const QFontMetrics metrics(header->font());
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int column = f.Column("Price");
        const int caption = metrics.horizontalAdvance(QStringLiteral("Price"));
        if (width == QLatin1String("wide"))
            f.View.SetItemWidth(f.Item("Price"), caption + 100);
        else if (width == QLatin1String("narrow"))
            f.View.SetItemWidth(f.Item("Price"), caption + 4 * margin + 1);
        const auto section = [&] {
            QCoreApplication::processEvents();
            return header->viewport()
                ->grab(QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                             header->height()))
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QImage unsorted;
        if (width != QLatin1String("best fit"))
            unsorted = section();
        f.View.SetItemSorting(f.Item("Price"), 0,
                              ascending ? TGridSortOrder::Ascending : TGridSortOrder::Descending);
        if (width == QLatin1String("best fit")) {
            f.View.ApplyBestFit();
            f.View.SetItemSorting(f.Item("Price"), -1, TGridSortOrder::None);
            unsorted = section();
            f.View.SetItemSorting(f.Item("Price"), 0, TGridSortOrder::Ascending);
        }
        const QImage sorted = section();
        QCOMPARE(sorted.size(), unsorted.size());
        // What sorting changed is the arrow alone: a small patch, the caption is untouched.
        QRect arrow;
        QMap<int, int> inkPerRow;
        for (int y = 0; y < sorted.height(); ++y)
            for (int x = 0; x < sorted.width(); ++x)
                if (sorted.pixel(x, y) != unsorted.pixel(x, y)) {
                    arrow |= QRect(x, y, 1, 1);
                    ++inkPerRow[y];
                }
        QVERIFY(!arrow.isEmpty());
        QVERIFY2(arrow.width() <= metrics.height() && arrow.height() <= metrics.height() / 2 + 2,
                 qPrintable(QStringLiteral("changed %1x%2").arg(arrow.width()).arg(arrow.height())));
        if (beside) {
            QVERIFY(arrow.left() >= margin + caption);
            QVERIFY(std::abs(arrow.center().y() - sorted.height() / 2) <= 2);
        } else {
            QVERIFY(arrow.bottom() < (sorted.height() - metrics.height()) / 2 + 1);
        }
        // The point is where the row holds least.
        const int top = inkPerRow.value(arrow.top());
        const int bottom = inkPerRow.value(arrow.bottom());
        QVERIFY2(ascending ? top < bottom : top > bottom,
                 qPrintable(QStringLiteral("%1 over %2").arg(top).arg(bottom)));
    }

    // Fitted columns share the room in proportion to what their captions and rows need: a long
    // name gets more than a short weight, and every column at least what it needs when there is
    // room. Rows are never lower than the style's item for the font, group rows included.
    void fittedWidthsFollowContentAndRowsKeepTheStyleHeight() {
        TFixture f;
        f.Model->item(0, 3)->setData(QStringLiteral("Gold Maple Leaf 1 oz 2019 Royal Canadian Mint"),
                                     Qt::DisplayRole);
        f.View.resize(1200, 500);
        f.View.SetItemGroupIndex(f.Item("Metal"), 0);
        f.View.ExpandAll();
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QTreeView* tree = f.View.Tree();
        QHeaderView* header = tree->header();
        const QFontMetrics metrics(tree->font());
        const int nameNeeds = metrics.horizontalAdvance(f.Model->item(0, 3)->text());
        QVERIFY2(header->sectionSize(f.Column("Name")) > nameNeeds,
                 qPrintable(QString::number(header->sectionSize(f.Column("Name")))));
        QVERIFY(header->sectionSize(f.Column("Name")) > 2 * header->sectionSize(f.Column("WeightG")));
        int total = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                total += header->sectionSize(c);
        QCOMPARE(total, tree->viewport()->width());

        // Rows leave the style's focus margin above and below a line of text, group rows too.
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.font = tree->font();
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xg");
        const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, tree) + 1;
        const int itemHeight = std::max(
            tree->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), tree).height(),
            metrics.height() + 2 * margin);
        QVERIFY(itemHeight >= metrics.height() + 4);
        tree->doItemsLayout();
        int shown = 0;
        while (header->isSectionHidden(header->logicalIndex(shown)))
            ++shown;
        shown = header->logicalIndex(shown);
        const QModelIndex group = tree->model()->index(0, shown);
        QVERIFY(group.isValid() && tree->model()->rowCount(tree->model()->index(0, 0)) > 0);
        QVERIFY2(tree->visualRect(group).height() >= itemHeight,
                 qPrintable(QStringLiteral("%1 < %2").arg(tree->visualRect(group).height()).arg(itemHeight)));
        const QModelIndex data = tree->model()->index(0, shown, tree->model()->index(0, 0));
        QVERIFY(tree->visualRect(data).height() >= itemHeight);
    }

    // Too little room for every column's content: a column fitted whole keeps what its rows need,
    // the others give way; without it every column is cut in proportion.
    void aColumnFittedWholeKeepsItsContent_data() {
        QTest::addColumn<bool>("whole");
        QTest::newRow("fitted whole") << true;
        QTest::newRow("cut in proportion") << false;
    }
    void aColumnFittedWholeKeepsItsContent() {
        QFETCH(bool, whole);
        TFixture f;
        f.Model->item(0, 3)->setData(QStringLiteral("Gold Maple Leaf 1 oz 2019 Royal Canadian Mint and more"),
                                     Qt::DisplayRole);
        f.Model->item(0, f.Column("WeightG"))
            ->setData(QStringLiteral("31.1035 grams of fine gold"), Qt::DisplayRole);
        f.View.SetItemFitWhole(f.Item("WeightG"), whole);
        f.View.resize(260, 300);
        f.View.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.View));
        QTest::qWait(1);
        QCoreApplication::processEvents();
        QTreeView* tree = f.View.Tree();
        const int needs =
            QFontMetrics(tree->font()).horizontalAdvance(QStringLiteral("31.1035 grams of fine gold"));
        const int width = tree->header()->sectionSize(f.Column("WeightG"));
        QVERIFY2((width >= needs) == whole, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(needs)));
        int total = 0;
        for (int c = 0; c < tree->header()->count(); ++c)
            if (!tree->header()->isSectionHidden(c))
                total += tree->header()->sectionSize(c);
        QCOMPARE(total, tree->viewport()->width());
    }

    // A layout keeps order, widths, sorting and grouping by field name; never the filter.
    void layoutRoundTrip() {
        TFixture f;
        f.View.SetColumnAutoWidth(false);
        f.View.BeginUpdate();
        f.View.SetItemPosition(f.Item("Price"), 1);
        f.View.SetItemWidth(f.Item("Name"), 140);
        f.View.SetItemSorting(f.Item("WeightG"), 0, TGridSortOrder::Descending);
        f.View.SetItemGroupIndex(f.Item("MintID"), 0);
        f.View.SetItemVisible(f.Item("Price"), false);
        f.View.EndUpdate();
        f.View.SetFilter({{{3, TGridFilter::Contains, QStringLiteral("a")}}, true});
        const TGridViewLayout layout = f.View.SaveLayout();
        const std::optional<TGridViewLayout> read = TGridViewLayout::FromText(layout.ToText());
        QVERIFY(read);

        TFixture g;
        g.View.SetColumnAutoWidth(false);
        g.View.RestoreLayout(*read);
        QCOMPARE(g.View.SaveLayout(), layout);
        QCOMPARE(g.View.ItemPosition(g.Item("Price")), 1);
        QCOMPARE(g.View.ItemWidth(g.Item("Name")), 140);
        QCOMPARE(g.View.ItemSortOrder(g.Item("WeightG")), TGridSortOrder::Descending);
        QCOMPARE(g.View.ItemGroupIndex(g.Item("MintID")), 0);
        QVERIFY(!g.View.ItemVisible(g.Item("Price")));
        QVERIFY(g.View.Filter().IsEmpty());
        QCOMPARE(g.View.RecordCount(), 6);
    }

    // Sort and group places come back as they were also where they run against the items' order.
    void layoutKeepsSeveralSortAndGroupPlaces() {
        TFixture f;
        f.View.BeginUpdate();
        f.View.SetItemGroupIndex(f.Item("Name"), 0);
        f.View.SetItemGroupIndex(f.Item("Metal"), 1);
        f.View.SetItemSorting(f.Item("Price"), 0, TGridSortOrder::Descending);
        f.View.SetItemSorting(f.Item("WeightG"), 1, TGridSortOrder::Ascending);
        f.View.SetItemSorting(f.Item("MintID"), 2, TGridSortOrder::Descending);
        f.View.EndUpdate();
        const TGridViewLayout layout = f.View.SaveLayout();

        TFixture g;
        g.View.RestoreLayout(layout);
        QCOMPARE(g.View.ItemGroupIndex(g.Item("Name")), 0);
        QCOMPARE(g.View.ItemGroupIndex(g.Item("Metal")), 1);
        QCOMPARE(g.View.ItemSortIndex(g.Item("Price")), 0);
        QCOMPARE(g.View.ItemSortIndex(g.Item("WeightG")), 1);
        QCOMPARE(g.View.ItemSortIndex(g.Item("MintID")), 2);
        QCOMPARE(g.View.SaveLayout(), layout);
    }

    void noDataTextAndDoubleClick() {
        TFixture f;
        f.View.SetNoDataText(QStringLiteral("<No data to display>"));
        QCOMPARE(f.View.NoDataText(), QStringLiteral("<No data to display>"));
        QSignalSpy opened(f.View.Events(), &TGridViewEvents::RecordDoubleClicked);
        QTreeView* tree = f.View.Tree();
        const QRect cell = tree->visualRect(tree->model()->index(1, f.Column("Name")));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(opened.count(), 1);
        // A double click on a group row opens nothing.
        f.View.SetItemGroupIndex(f.Item("Metal"), 0);
        const QRect group = tree->visualRect(tree->model()->index(0, f.Column("Name")));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, group.center());
        QCOMPARE(opened.count(), 1);
    }
};

QTEST_MAIN(TestGridTableView)
#include "tst_GridTableView.moc"
