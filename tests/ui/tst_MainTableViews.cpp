// The main window's table and quick-statistics views over an open collection: the customisation
// button in its own place at the right end of the column headers, column captions that can be
// read at the window's default size, and what the user has arranged surviving a filter change
// and a restart.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TRibbonButton.h"
#include "TRibbonPopupMenu.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uZTStrings.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// The keys of the records selected in a view, in key order.
QList<qint64> selectedKeys(const TGridView& view) {
    QList<qint64> result;
    for (int record : view.SelectedRecordIndexes())
        result << view.RecordKey(record);
    std::sort(result.begin(), result.end());
    return result;
}

// Where a section of the header lies, in the coordinates of widget.
QRect SectionRect(const QHeaderView& header, int logical, const QWidget* widget) {
    const QPoint at = header.viewport()->mapTo(widget, QPoint(header.sectionViewportPosition(logical), 0));
    return {at, QSize(header.sectionSize(logical), header.height())};
}

QList<int> VisibleSections(const QHeaderView& header) {
    QList<int> sections;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            sections << logical;
    }
    return sections;
}

// The caption a section is painted with, as the header prepares it for the style.
QString ShownCaption(const QHeaderView& header, int logical) {
    struct TAccess : QHeaderView {
        using QHeaderView::initStyleOptionForIndex;
    };
    const auto initForIndex = &TAccess::initStyleOptionForIndex;
    QStyleOptionHeader option;
    option.initFrom(&header);
    (header.*initForIndex)(&option, logical);
    return option.text;
}

} // namespace

class TestMainTableViews : public QObject, private TMainWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void customizeButtonHasItsOwnPlace_data();
    void customizeButtonHasItsOwnPlace();
    void quickStatsCaptionsAreReadable();
    void tableCaptionsThatDoNotFitEndInAnEllipsis();
    void metalFilterKeepsGroupsSelectionAndFocus();
    void regenerateKeepsFocusSelectionAndScroll();
    void layoutsSurviveARestart();
    void autoWidthFromTheMenu_data();
    void autoWidthFromTheMenu();
};

void TestMainTableViews::initTestCase() {
    QVERIFY(SetUpTestCase());
}

void TestMainTableViews::cleanupTestCase() {
    TearDownTestCase();
}

void TestMainTableViews::init() {
    SetUpTest();
    MainFormMaximized = false;
    MainFormWidth = 1040;
    MainFormHeight = 830;
    FrameWidth = 350;
    FrameClosed = false;
}

void TestMainTableViews::cleanup() {
    TearDownTest();
}

void TestMainTableViews::customizeButtonHasItsOwnPlace_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("autoWidth");
    QTest::newRow("table") << int(TLGWMainForm::GridLevelTableView) << true;
    QTest::newRow("table, free widths") << int(TLGWMainForm::GridLevelTableView) << false;
    QTest::newRow("quick stats") << int(TLGWMainForm::GridLevelTableViewROI) << true;
}

// The button sits 5 pixels inside the right end of the header row, and the columns end before it:
// no caption is hidden under it, also with free column widths scrolled to the end.
void TestMainTableViews::customizeButtonHasItsOwnPlace() {
    QFETCH(int, level);
    QFETCH(bool, autoWidth);
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, level == TLGWMainForm::GridLevelTableView ? form.actViewTable : form.actViewROI));
    auto* view = dynamic_cast<TGridTableView*>(form.Grid->ActiveView());
    QVERIFY(view);
    if (!autoWidth) {
        view->SetColumnAutoWidth(false);
        for (int item = 0; item < view->ItemCount(); ++item)
            view->SetItemWidth(item, 180);
        QCoreApplication::sendPostedEvents(&form);
    }
    TRibbonButton* button = form.btnTableViewCustomize;
    QVERIFY(button->isVisible());
    QWidget* parent = button->parentWidget();
    const QRect header = view->HeaderRect();
    QVERIFY(!header.isEmpty());
    const QPoint origin = view->Widget()->mapTo(parent, QPoint(0, 0));
    const QRect place = button->geometry();
    QCOMPARE(place.right(), origin.x() + header.right() - 5);
    QCOMPARE(place.top(), origin.y() + header.top() + 5);
    QCOMPARE(place.height(), header.height() - 10);
    // The button's text fits its height.
    QVERIFY(place.height() >= button->sizeHint().height());

    QHeaderView& columns = *view->Tree()->header();
    QScrollBar* scroll = view->Tree()->horizontalScrollBar();
    if (!autoWidth) {
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
    }
    const QList<int> sections = VisibleSections(columns);
    QVERIFY(sections.size() >= 5);
    const QRect last = SectionRect(columns, sections.last(), parent);
    QVERIFY2(!last.intersects(place), qPrintable(QStringLiteral("last column %1,%2 %3 wide; button from %4")
                                                     .arg(last.left())
                                                     .arg(last.top())
                                                     .arg(last.width())
                                                     .arg(place.left())));
    for (int logical : sections)
        QVERIFY(!SectionRect(columns, logical, parent).intersects(place));
    if (autoWidth) {
        // The columns fill the row up to the button's room.
        QCOMPARE(last.right() + 1 + view->HeaderReserve().width(), origin.x() + header.right() + 1);
    }

    // A card view hides the button; the table view brings it back in the same place.
    QVERIFY(form.actViewCards->Execute());
    QVERIFY(!button->isVisible());
    QVERIFY((level == TLGWMainForm::GridLevelTableView ? form.actViewTable : form.actViewROI)->Execute());
    QCoreApplication::sendPostedEvents(&form);
    QVERIFY(button->isVisible());
    QCOMPARE(button->geometry(), place);
}

// The quick-statistics view's narrow columns wrap their captions: at the default window size
// every word of every caption fits its column and every line fits the header.
void TestMainTableViews::quickStatsCaptionsAreReadable() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewROI));
    QHeaderView& header = *form.GridTableViewROI->Tree()->header();
    const QFontMetrics metrics = header.fontMetrics();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const QList<int> sections = VisibleSections(header);
    QCOMPARE(sections.size(), 8); // Caption ... ROIPercent; Metal is grouped by
    for (int logical : sections) {
        const QString caption = header.model()->headerData(logical, Qt::Horizontal).toString();
        QVERIFY(!caption.isEmpty());
        const int room = header.sectionSize(logical) - 2 * margin;
        for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(metrics.horizontalAdvance(word) <= room,
                     qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(word).arg(room)));
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, caption);
        QVERIFY2(wrapped.height() <= header.height() - 2 * margin,
                 qPrintable(QStringLiteral("\"%1\" needs %2 of %3 pixels")
                                .arg(caption)
                                .arg(wrapped.height())
                                .arg(header.height())));
    }
    // The columns still fill the width up to the button's room.
    const QRect last = SectionRect(header, sections.last(), &header);
    QCOMPARE(last.right() + 1, header.width() - form.GridTableViewROI->HeaderReserve().width());
}

// The table's columns share the window's width by what their captions and rows need: at the
// window's default size every caption shows whole. In a narrow window the captions that do not fit
// are cut with an ellipsis inside their section (the last one beside the customisation button too),
// and the ones that fit are shown whole.
void TestMainTableViews::tableCaptionsThatDoNotFitEndInAnEllipsis() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    QHeaderView& header = *form.GridTableView->Tree()->header();
    const QFontMetrics metrics = header.fontMetrics();
    const QList<int> sections = VisibleSections(header);
    QVERIFY(sections.size() > 3);
    const auto elidedCaptions = [&] {
        int elided = 0;
        for (int logical : sections) {
            const QString caption = header.model()->headerData(logical, Qt::Horizontal).toString();
            const QString shown = ShownCaption(header, logical);
            const QString what = QStringLiteral("\"%1\" shown as \"%2\" in %3 pixels")
                                     .arg(caption, shown)
                                     .arg(header.sectionSize(logical));
            if (metrics.horizontalAdvance(shown) >= header.sectionSize(logical))
                qWarning("%s", qPrintable(what));
            if (shown != caption) {
                ++elided;
                if (!shown.endsWith(QChar(0x2026)) || !caption.startsWith(shown.chopped(1)))
                    qWarning("%s", qPrintable(what));
            }
        }
        return elided;
    };
    QCOMPARE(elidedCaptions(), 0);
    form.resize(400, form.height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QVERIFY(elidedCaptions() > 0);
}

// Unchecking a metal takes its items out of the table as rows removed, not a reset: the other
// groups stay as the user left them, and so do the selection and the focused item; checking it
// again brings its group back as it was.
void TestMainTableViews::metalFilterKeepsGroupsSelectionAndFocus() {
    // Nine items, metals 0, 1, 2 in turn; silver items get a mint of their own.
    QVERIFY(OpenItems(9, {QStringLiteral("UPDATE tblCoins SET MintID = 2 WHERE Metal = 1")}));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& view = *form.GridTableView;
    view.ExpandAll();
    QTreeView& tree = *view.Tree();
    const auto groupRow = [&view](const QString& text) {
        for (int r = 0; r < view.RowCount(); ++r)
            if (view.Row(r).IsGroup() && view.Row(r).Text.startsWith(text))
                return r;
        return -1;
    };
    const auto indexOfRow = [&](int r) {
        QModelIndexList rows;
        for (QModelIndex i = tree.model()->index(0, 0); i.isValid(); i = tree.indexBelow(i))
            rows << i;
        return rows.value(r);
    };
    // Silver collapsed; the gold item 268 focused, 268 and 271 selected.
    const int silver = groupRow(QStringLiteral("Metal: Silver"));
    QVERIFY(silver >= 0);
    tree.collapse(indexOfRow(silver));
    const int first = m_dm->qDS_Items.RowOfKey(268), second = m_dm->qDS_Items.RowOfKey(271);
    view.SetFocusedRecordIndex(second);
    const QPersistentModelIndex secondRow = tree.currentIndex();
    view.SetFocusedRecordIndex(first);
    // Ctrl + click adds the second item, which takes the focus.
    const QModelIndex secondCell = QModelIndex(secondRow).siblingAtColumn(tree.header()->logicalIndex(0));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree.visualRect(secondCell).center());
    const auto keys = [&view] { return selectedKeys(view); };
    QCOMPARE(keys(), (QList<qint64>{268, 271}));
    const auto shown = [&view] {
        QStringList rows;
        for (int r = 0; r < view.RowCount(); ++r)
            rows << (view.Row(r).IsGroup() ? view.Row(r).Text.section(QStringLiteral("  "), 0, 0)
                                           : QString::number(view.RecordKey(view.Row(r).RecordIndex)));
        return rows;
    };
    const QStringList before = shown();
    QSignalSpy resets(view.GroupProxy(), &QAbstractItemModel::modelReset);

    QVERIFY(form.actFilterPlatinum->Execute());
    QVERIFY(!form.actFilterPlatinum->isChecked());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(groupRow(QStringLiteral("Metal: Platinum")), -1);
    QVERIFY(groupRow(QStringLiteral("Metal: Gold")) >= 0);
    // Silver still collapsed: its group row and nothing of it.
    const int silverAfter = groupRow(QStringLiteral("Metal: Silver"));
    QVERIFY(silverAfter >= 0);
    QVERIFY(!tree.isExpanded(indexOfRow(silverAfter)));
    QCOMPARE(view.RecordKey(view.FocusedRecordIndex()), qint64(271));
    QCOMPARE(keys(), (QList<qint64>{268, 271}));
    QCOMPARE(m_dm->qDS_Items.KeyOf(m_dm->qDS_Items.CurrentRow()), qint64(271));

    QVERIFY(form.actFilterPlatinum->Execute());
    QCOMPARE(resets.count(), 0);
    QCOMPARE(shown(), before);
    QCOMPARE(view.RecordKey(view.FocusedRecordIndex()), qint64(271));
    QCOMPARE(keys(), (QList<qint64>{268, 271}));
}

// Regenerating the thumbnails walks every item but leaves the table as the user left it: the
// focused item, the selection and the scroll position.
void TestMainTableViews::regenerateKeepsFocusSelectionAndScroll() {
    QVERIFY(OpenItems(60));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& view = *form.GridTableView;
    view.ExpandAll();
    QTreeView& tree = *view.Tree();
    TLWDataSet& items = m_dm->qDS_Items;
    const int first = items.RowOfKey(270), second = items.RowOfKey(272);
    view.SetFocusedRecordIndex(first);
    tree.selectionModel()->select(tree.currentIndex(),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.SetFocusedRecordIndex(second);
    tree.selectionModel()->select(QModelIndex(tree.currentIndex()),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto keys = [&view] { return selectedKeys(view); };
    const QList<qint64> selected = keys();
    QVERIFY(selected.contains(270) && selected.contains(272));
    QVERIFY(tree.verticalScrollBar()->maximum() > 0);
    tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->maximum() / 2);
    const int scroll = tree.verticalScrollBar()->value();

    QVERIFY(form.actRegenerateThumbs->Execute());
    QCoreApplication::processEvents();
    QCOMPARE(view.RecordKey(view.FocusedRecordIndex()), qint64(272));
    QCOMPARE(items.KeyOf(items.CurrentRow()), qint64(272));
    QCOMPARE(keys(), selected);
    QCOMPARE(tree.verticalScrollBar()->value(), scroll);
}

// Closing stores every view's layout under "Layout"; the next window's real views take back the
// order, widths, sorting, grouping and card width, but not a filter.
void TestMainTableViews::layoutsSurviveARestart() {
    QVERIFY(OpenItems(5));
    {
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        TGridTableView& table = *form.GridTableView;
        table.SetColumnAutoWidth(false);
        table.BeginUpdate();
        const int series = table.FindItemByFieldName(QStringLiteral("Series"));
        const int year = table.FindItemByFieldName(QStringLiteral("Year"));
        table.SetItemGroupIndex(table.FindItemByFieldName(QStringLiteral("MintID")), -1);
        table.SetItemGroupIndex(series, 1);
        table.SetItemPosition(year, 0);
        table.SetItemWidth(year, 77);
        table.SetItemSorting(year, 0, TGridSortOrder::Descending);
        table.EndUpdate();
        table.SetFilter({{{table.ColumnOfItem(year), TGridFilter::Greater, QStringLiteral("1")}}, true});
        form.GridThumbsView->SetCardWidth(253);
        QVERIFY(form.close());
    }
    TLGWMainForm next;
    QVERIFY(ShowOn(next, next.actViewTable));
    TGridTableView& table = *next.GridTableView;
    const int series = table.FindItemByFieldName(QStringLiteral("Series"));
    const int year = table.FindItemByFieldName(QStringLiteral("Year"));
    QCOMPARE(table.ItemGroupIndex(table.FindItemByFieldName(QStringLiteral("Metal"))), 0);
    QCOMPARE(table.ItemGroupIndex(series), 1);
    QCOMPARE(table.ItemGroupIndex(table.FindItemByFieldName(QStringLiteral("MintID"))), -1);
    QCOMPARE(table.ItemPosition(year), 0);
    QCOMPARE(table.ItemWidth(year), 77);
    QCOMPARE(table.ItemSortIndex(year), 0);
    QCOMPARE(table.ItemSortOrder(year), TGridSortOrder::Descending);
    QVERIFY(table.Filter().IsEmpty());
    QCOMPARE(next.GridThumbsView->CardWidth(), 253);
    // The quick statistics kept the form's layout.
    QCOMPARE(next.GridTableViewROI->ItemGroupIndex(
                 next.GridTableViewROI->FindItemByFieldName(QStringLiteral("Metal"))),
             0);
}

void TestMainTableViews::autoWidthFromTheMenu_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("fit"); // the entry chosen while the widths are free
    QTest::addColumn<bool>("scrolls");
    const int table = TLGWMainForm::GridLevelTableView;
    QTest::newRow("table, best fit") << table << "actApplyBestFit" << false;
    QTest::newRow("table, purchase information") << table << "btnTableViewCustomizationPurchaseData" << true;
    QTest::newRow("table, all fields") << table << "btnTableViewCustomizationAllFields" << true;
    QTest::newRow("quick stats, best fit")
        << int(TLGWMainForm::GridLevelTableViewROI) << "actApplyBestFit" << false;
}

// "Columns auto-width" clicked in the customisation menu frees the columns, and clicked again fits
// them to the width. Free, best fit and the presets give every column its best width, and the rows
// scroll sideways where the columns are wider than the view.
void TestMainTableViews::autoWidthFromTheMenu() {
    QFETCH(int, level);
    QFETCH(QString, fit);
    QFETCH(bool, scrolls);
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    const bool table = level == TLGWMainForm::GridLevelTableView;
    QVERIFY(ShowOn(form, table ? form.actViewTable : form.actViewROI));
    auto* view = dynamic_cast<TGridTableView*>(form.Grid->ActiveView());
    QVERIFY(view);
    QMenu* menu = table ? form.pmTableViewCustomize : form.pmQuickStatsCustomize;
    const auto choose = [&](const QString& name) {
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                entry = action;
        QVERIFY2(entry, qPrintable(name));
        // The menu shows the states of the idle update that runs before it opens.
        form.ActionList->UpdateActions();
        TRibbonButton* button = form.btnTableViewCustomize;
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    QTreeView* tree = view->Tree();
    QHeaderView* header = tree->header();
    QVERIFY(view->ColumnAutoWidth());
    choose(QStringLiteral("actTableViewShowHorScroll"));
    QVERIFY(!view->ColumnAutoWidth());
    form.ActionList->UpdateActions();
    QVERIFY(!form.actTableViewShowHorScroll->isChecked());

    choose(fit);
    if (QTest::currentTestFailed())
        return;
    const QFontMetrics metrics(header->font());
    for (const int column : VisibleSections(*header)) {
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        struct TAccess : QTreeView {
            using QTreeView::sizeHintForColumn;
        };
        const int content = (tree->*&TAccess::sizeHintForColumn)(column);
        const int needs = std::max(content, metrics.horizontalAdvance(caption));
        QVERIFY2(header->sectionSize(column) >= needs,
                 qPrintable(
                     QStringLiteral("%1: %2 < %3").arg(caption).arg(header->sectionSize(column)).arg(needs)));
    }
    const bool wider = header->length() + view->HeaderReserve().width() > tree->viewport()->width();
    if (scrolls)
        QVERIFY(wider);
    QTRY_COMPARE(tree->horizontalScrollBar()->isVisible(), wider);

    choose(QStringLiteral("actTableViewShowHorScroll"));
    QVERIFY(view->ColumnAutoWidth());
    QTRY_VERIFY(!tree->horizontalScrollBar()->isVisible());
}

QTEST_MAIN(TestMainTableViews)
#include "tst_MainTableViews.moc"
