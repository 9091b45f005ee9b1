// The table view's ready-made configurations on the main window's real table view: columns in
// order, grouping and sorting, names matched exactly, names without a column passed over, the
// earlier grouping gone, the custom fields, one regrouping, the fit once the window's messages
// have run, the menu, the result surviving a restart, and each printed whole to PDF.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "PdfTools.h"
#include "TActionList.h"
#include "TFileDialog.h"
#include "TGridGroupProxy.h"
#include "TGridReportData.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TPdfOptionsDialog.h"
#include "TRibbonPopupMenu.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uTableViewCustomizations.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

namespace {

using TSorting = QList<QPair<QString, TGridSortOrder>>;

// The visible columns in the order shown (grouped ones included: they stay visible).
QStringList visibleColumns(const TGridView& view) {
    // Collects only visible items, so a column that keeps a position while hidden does not appear
    // in the result.
    QList<int> items;
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemVisible(item))
            items << item;
    // An item's number says nothing about where it is shown, so the items are sorted by
    // ItemPosition before their names are read. The comparisons in the tests therefore check the
    // order on screen.
    std::sort(items.begin(), items.end(),
              [&view](int a, int b) { return view.ItemPosition(a) < view.ItemPosition(b); });
    QStringList names;
    for (int item : items)
        names << view.ItemFieldName(item);
    return names;
}

// A negative group index means the column does not group. QMap keeps its keys sorted, so the names
// come out from the outermost group inwards, whatever the order of the items: group indexes 1 and
// 0 on items 3 and 8 give item 8's name first.
QStringList groupedColumns(const TGridView& view) {
    QMap<int, QString> byIndex;
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemGroupIndex(item) >= 0)
            byIndex.insert(view.ItemGroupIndex(item), view.ItemFieldName(item));
    return byIndex.values();
}

// Works as groupedColumns does, but on the sort index, and keeps the direction with each name. The
// first entry is the leading sort key, so both a wrong order of keys and a wrong direction fail
// the comparison.
TSorting sortColumns(const TGridView& view) {
    QMap<int, QPair<QString, TGridSortOrder>> byIndex;
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemSortIndex(item) >= 0)
            byIndex.insert(view.ItemSortIndex(item), {view.ItemFieldName(item), view.ItemSortOrder(item)});
    return byIndex.values();
}

// Empty parts are dropped, so a doubled or trailing space in a list adds no empty name. The
// adjacent literals of a long list are joined by the compiler, so each but the last must end in a
// space or two names would run together.
QStringList fields(const char* list) {
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Sorting shared by the purchase, coin details and all fields rows. CoinType is the second key
// even where only Metal groups, so a sort key need not be a grouped column.
const TSorting kByName{{QStringLiteral("Metal"), TGridSortOrder::Ascending},
                       {QStringLiteral("CoinType"), TGridSortOrder::Ascending},
                       {QStringLiteral("Name"), TGridSortOrder::Ascending}};

// The All-fields columns the table has (its picture fields have no column).
const char* kAllFields =
    "Name Metal ObverseDesc ReverseDesc Series Year WeightG MintID CoinType FaceValue "
    "FaceValueCurrency Purity Thickness Diameter Width Height Edge MintMark Country Mintage "
    "Artist Description ExpectedPremium Rating Rare Condition Status Owner Packaging "
    "Location Grade GradeService SerialNumbers Qty Price PurchaseDate Store";

// Items whose texts and numbers are wide for their columns: the year, prices in the tens of
// thousands, long names and words.
const QStringList kWideItems{QStringLiteral(
    "UPDATE tblCoins SET Name = CASE ID % 3 WHEN 0 THEN 'Vienna Philharmonic' WHEN 1 THEN 'Britannia' "
    "ELSE 'Philharmonic Britannia Krugerrand' END, Year = 2009, Price = 61791.94, Qty = 12, "
    "Purity = '999.9', Series = 'Philharmonic', Country = 'AT', Store = 'Philharmonic Bullion', "
    "ExpectedPremium = 12.5, Condition = 'Uncirculated', Status = 'Delivered', Packaging = 'Capsule', "
    "Location = 'Safedepositbox', Grade = 'MS70', GradeService = 'NGC', PurchaseDate = '2009-11-23', "
    "FaceValue = 100, FaceValueCurrency = 'EUR', Mintage = 1000000, Edge = 'Reeded', "
    "Artist = 'Thomas Pesendorfer', Thickness = 3.2, Diameter = 37")};

} // namespace

// QtTest calls the private slots by name: initTestCase and cleanupTestCase once, init and cleanup
// around each test function and each of its data rows. A slot ending in _data supplies the rows
// for the slot of the same name without that ending. QObject has to stay the first base class, as
// moc requires.
class TestTableViewPresets : public QObject, private TMainWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void presets_data();
    void presets();
    void namesMatchExactlyAndUnknownOnesKeepTheirPlace();
    void oneRegroupingAndTheGroupingChangeEvenWhenUnchanged();
    void columnsAreFittedOnceTheMessagesHaveRun();
    void theMenuHoldsThePresetsInOrder();
    void aPresetSurvivesARestart();
    void aPresetPrintsEveryCellWhole_data();
    void aPresetPrintsEveryCellWhole();
};

// A failure here makes QtTest skip all the test functions, so none of them runs on a half-made
// fixture.
void TestTableViewPresets::initTestCase() {
    QVERIFY(SetUpTestCase());
}

void TestTableViewPresets::cleanupTestCase() {
    TearDownTestCase();
}

// The window's size and state and the custom field switches are set after SetUpTest, so they
// replace whatever it leaves there. Each test creates its window later and so starts from the same
// values.
void TestTableViewPresets::init() {
    SetUpTest();
    MainFormMaximized = false;
    MainFormWidth = 1040;
    MainFormHeight = 830;
    FrameClosed = false;
    CustomFieldsEnabled = false;
    for (TLGWCustomField& field : CustomFields)
        field.Enabled = false;
}

// Runs after a failed test too. The custom fields that presets() switches on are thereby off again
// for the next row, even when a check ended that row early.
void TestTableViewPresets::cleanup() {
    CustomFieldsEnabled = false;
    for (TLGWCustomField& field : CustomFields)
        field.Enabled = false;
    TearDownTest();
}

// The column names and types here must match the QFETCH lines of presets(). The numbers in
// customEnabled are indexes into CustomFields counted from 0, so 1 and 6 stand for Custom2 and
// Custom7.
void TestTableViewPresets::presets_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("customOn");
    QTest::addColumn<QList<int>>("customEnabled");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<TSorting>("sorting");

    const QStringList metalAndType = fields("Metal CoinType");
    // Metal and CoinType group the rows but are missing from the expected columns: grouping by a
    // column does not make it visible. Year sorts descending here, unlike in the other rows, which
    // end with Name ascending.
    QTest::newRow("general") << "btnTableViewCustomizationGeneral" << false << QList<int>{}
                             << fields("Name Year WeightG Purity Series MintID Country Price PurchaseDate "
                                       "Store Qty WeightOZxQty TotalPrice")
                             << metalAndType
                             << TSorting{{QStringLiteral("Metal"), TGridSortOrder::Ascending},
                                         {QStringLiteral("CoinType"), TGridSortOrder::Ascending},
                                         {QStringLiteral("Year"), TGridSortOrder::Descending}};
    QTest::newRow("purchase") << "btnTableViewCustomizationPurchaseData" << false << QList<int>{}
                              << fields(
                                     "Name Year WeightG MintID Country Price Qty TotalPrice WeightOZxQty "
                                     "ExpectedPremium Condition Status Packaging Location Grade GradeService "
                                     "LiquidationValuexQty ROIxQty")
                              << metalAndType << kByName;
    // CoinType is an ordinary column here, the first one, and only Metal groups.
    QTest::newRow("coin details") << "btnTableViewCustomizationSpecification" << false << QList<int>{}
                                  << fields(
                                         "CoinType Name Year WeightG Purity Series Qty MintID Country Edge "
                                         "FaceValue FaceValueCurrency Thickness Diameter Mintage Artist "
                                         "MintMark")
                                  << fields("Metal") << kByName;
    // Two fields are enabled while the main switch is off, so neither may appear. Metal is both a
    // visible column and the group in the all fields rows.
    QTest::newRow("all fields, custom fields off")
        << "btnTableViewCustomizationAllFields" << false << QList<int>{1, 6} << fields(kAllFields)
        << fields("Metal") << kByName;
    QTest::newRow("all fields, custom fields on, none enabled")
        << "btnTableViewCustomizationAllFields" << true << QList<int>{} << fields(kAllFields)
        << fields("Metal") << kByName;
    // The indexes are given as 6 before 1 on purpose of the check: the expected columns still end
    // with Custom2 and then Custom7, in the order of the fields and not of their enabling.
    QTest::newRow("all fields, custom fields 2 and 7")
        << "btnTableViewCustomizationAllFields" << true << QList<int>{6, 1}
        << fields(kAllFields) + fields("Custom2 Custom7") << fields("Metal") << kByName;
}

// Each button shows exactly its configuration; the table's own grouping (metal, mint) and its
// visible columns do not stay.
void TestTableViewPresets::presets() {
    QFETCH(QString, button);
    QFETCH(bool, customOn);
    QFETCH(QList<int>, customEnabled);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, groups);
    QFETCH(TSorting, sorting);
    // The switches are set before the window exists, so they hold both while it is built and when
    // the button is triggered.
    CustomFieldsEnabled = customOn;
    for (int i : customEnabled)
        CustomFields[size_t(i)].Enabled = true;
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& table = *form.GridTableView;
    // Pins the starting point. No row expects MintID as a group, so the later comparison fails if
    // the earlier grouping is merely added to.
    QCOMPARE(groupedColumns(table), fields("Metal MintID"));

    // The button is found by its object name, which the data rows spell out. A renamed action
    // gives null, and the check stops the test before it is used.
    auto* action = form.findChild<QAction*>(button);
    QVERIFY(action);
    action->trigger();
    // Compared before any posted event is delivered: columns, grouping and sorting must be in
    // place as soon as the trigger returns.
    QCOMPARE(visibleColumns(table), columns);
    QCOMPARE(groupedColumns(table), groups);
    QCOMPARE(sortColumns(table), sorting);
    // What the tree shows agrees: the first group row is a metal.
    QCoreApplication::sendPostedEvents();
    // Checked first because Row(0) needs at least one row.
    QVERIFY(table.RowCount() > 0);
    QVERIFY(table.Row(0).IsGroup());
    QCOMPARE(table.Row(0).Level, 0);
}

// Fills a configuration by hand and applies it directly, with names that differ from a field only
// in case and one that no field has.
void TestTableViewPresets::namesMatchExactlyAndUnknownOnesKeepTheirPlace() {
    QVERIFY(OpenItems(3));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& table = *form.GridTableView;
    TTableViewCustomizationConf conf;
    // Places count from 0 over the whole list: Name 0, NoSuchField 1, name 2, Year 3. If skipped
    // names were not counted, Year would land at 1.
    conf.Columns = fields("Name NoSuchField name Year");
    // With "metal" passed over, Country becomes the only group instead of the second one.
    conf.GroupBy = fields("metal Country");
    conf.Sorting = {{QStringLiteral("YEAR"), TGridSortOrder::Descending},
                    {QStringLiteral("Series"), TGridSortOrder::Descending}};
    conf.Apply(table, false);
    // "name", "metal" and "YEAR" are no field names; positions count every name of the list, so
    // Year stands at the fourth place, behind two hidden columns.
    QCOMPARE(visibleColumns(table), fields("Name Year"));
    QCOMPARE(table.ItemPosition(table.FindItemByFieldName(QStringLiteral("Name"))), 0);
    QCOMPARE(table.ItemPosition(table.FindItemByFieldName(QStringLiteral("Year"))), 3);
    QCOMPARE(groupedColumns(table), fields("Country"));
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(sortColumns(table), (TSorting{{QStringLiteral("Series"), TGridSortOrder::Descending}}));
}

void TestTableViewPresets::oneRegroupingAndTheGroupingChangeEvenWhenUnchanged() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& table = *form.GridTableView;
    // The first round goes from the table's own grouping to the preset's, the second applies the
    // same preset again. The spies are created inside the loop, so each round counts from zero.
    for (int round = 0; round < 2; ++round) {
        // A regrouping may show as a layout change or as a reset, so both are counted and their
        // sum is compared. Grouping and sorting applied one after the other, each with its own
        // signal, would give 2 and fail.
        QSignalSpy layouts(table.GroupProxy(), &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(table.GroupProxy(), &QAbstractItemModel::modelReset);
        QSignalSpy grouping(table.Events(), &TGridViewEvents::GroupingChanged);
        form.btnTableViewCustomizationPurchaseData->trigger();
        // The second time nothing changes, so nothing is regrouped.
        QCOMPARE(layouts.count() + resets.count(), round == 0 ? 1 : 0);
        // GroupingChanged is expected in both rounds, even in the second, where the proxy reports
        // no change.
        QCOMPARE(grouping.count(), 1);
        // The window expands the new groups once the click is over.
        QCoreApplication::sendPostedEvents();
        for (int row = 0; row < table.RowCount(); ++row)
            if (table.Row(row).IsGroup())
                QVERIFY(table.Row(row).Expanded);
    }
}

void TestTableViewPresets::columnsAreFittedOnceTheMessagesHaveRun() {
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    TGridTableView& table = *form.GridTableView;
    // Every column starts at width 7 with automatic width off, so a width above 7 afterwards shows
    // that the column was fitted.
    table.SetColumnAutoWidth(false);
    for (int item = 0; item < table.ItemCount(); ++item)
        table.SetItemWidth(item, 7);
    // Calls the click handler directly instead of triggering the action.
    form.btnTableViewCustomizationGeneralClick();
    const int name = table.FindItemByFieldName(QStringLiteral("Name"));
    const int price = table.FindItemByFieldName(QStringLiteral("Price"));
    // The click itself runs no event loop: nothing is fitted yet.
    QCOMPARE(table.ItemWidth(name), 7);
    // Delivers the posted events by hand, which is when the fitting takes place.
    QCoreApplication::sendPostedEvents();
    QVERIFY(table.ItemWidth(name) > 7);
    QVERIFY(table.ItemWidth(price) > 7);
    // A hidden column is not fitted.
    QCOMPARE(table.ItemWidth(table.FindItemByFieldName(QStringLiteral("Edge"))), 7);
}

// Needs neither items nor a visible window: the menu is complete once the form is constructed.
void TestTableViewPresets::theMenuHoldsThePresetsInOrder() {
    TLGWMainForm form;
    QStringList entries;
    // Separators are written as "-", other entries by object name. The expected list names
    // sepConfiguration and sepCreateYourOwnConf, so these two must not report themselves as plain
    // separators.
    for (QAction* action : form.pmTableViewCustomize->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(
        entries,
        (QStringList{"actApplyBestFit", "-", "actExpandAll", "actCollapseAll", "-",
                     "actTableViewShowHorScroll", "sepConfiguration", "btnTableViewCustomizationGeneral",
                     "btnTableViewCustomizationPurchaseData", "btnTableViewCustomizationSpecification",
                     "btnTableViewCustomizationAllFields", "sepCreateYourOwnConf", "actCustomizeColumns"}));
    // Captions and tooltips are checked apart because they differ, as in "General information"
    // against "General info" or "All Fields" against "All fields".
    QCOMPARE(form.sepConfiguration->text(), QStringLiteral("Configuration"));
    QCOMPARE(form.btnTableViewCustomizationGeneral->text(), QStringLiteral("General information"));
    QCOMPARE(form.btnTableViewCustomizationPurchaseData->text(), QStringLiteral("Purchase information"));
    QCOMPARE(form.btnTableViewCustomizationSpecification->text(), QStringLiteral("Specification"));
    QCOMPARE(form.btnTableViewCustomizationAllFields->text(), QStringLiteral("All Fields"));
    QCOMPARE(form.btnTableViewCustomizationGeneral->toolTip(), QStringLiteral("General info"));
    QCOMPARE(form.btnTableViewCustomizationPurchaseData->toolTip(), QStringLiteral("Your purchase data"));
    QCOMPARE(form.btnTableViewCustomizationSpecification->toolTip(), QStringLiteral("Specification"));
    QCOMPARE(form.btnTableViewCustomizationAllFields->toolTip(), QStringLiteral("All fields"));
    // The quick statistics' menu has none of them.
    for (QAction* action : form.pmQuickStatsCustomize->actions())
        QVERIFY(!action->objectName().startsWith(QStringLiteral("btnTableViewCustomization")) &&
                action->objectName() != QStringLiteral("sepConfiguration"));
}

// Nothing of a preset is stored by the click; the layout stored when the window closes brings it
// back.
void TestTableViewPresets::aPresetSurvivesARestart() {
    QVERIFY(OpenItems(5));
    // Declared outside the block so that the values read from the first window outlive it.
    QStringList columns;
    TSorting sorting;
    {
        // The inner block destroys the first window before the second is created, as in a real
        // restart.
        TLGWMainForm form;
        QVERIFY(ShowOn(form, form.actViewTable));
        form.btnTableViewCustomizationSpecification->trigger();
        QCoreApplication::sendPostedEvents();
        columns = visibleColumns(*form.GridTableView);
        sorting = sortColumns(*form.GridTableView);
        // The layout is stored on closing, so the close must be accepted for the second window to
        // find it.
        QVERIFY(form.close());
    }
    TLGWMainForm next;
    QVERIFY(ShowOn(next, next.actViewTable));
    // Compared with what the first window showed, not with a literal list; presets() already
    // checks the lists themselves.
    QCOMPARE(visibleColumns(*next.GridTableView), columns);
    QCOMPARE(groupedColumns(*next.GridTableView), fields("Metal"));
    QCOMPARE(sortColumns(*next.GridTableView), sorting);
}

void TestTableViewPresets::aPresetPrintsEveryCellWhole_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("general") << "btnTableViewCustomizationGeneral";
    QTest::newRow("purchase") << "btnTableViewCustomizationPurchaseData";
    QTest::newRow("sizes and minting") << "btnTableViewCustomizationSpecification";
    QTest::newRow("all fields") << "btnTableViewCustomizationAllFields";
}

// Each layout exported to PDF as the user does it, on A4 portrait: every number whole on one line
// in its column, every name and caption in full in its column (wrapped where the column is
// narrow), no word over its neighbour or past a page's content.
void TestTableViewPresets::aPresetPrintsEveryCellWhole() {
    QFETCH(QString, button);
    QVERIFY(OpenItems(24, kWideItems));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, form.actViewTable));
    auto* action = form.findChild<QAction*>(button);
    QVERIFY(action);
    action->trigger();
    QCoreApplication::sendPostedEvents();
    const TGridTableView& table = *form.GridTableView;
    // Confirms that the wide values have reached the table. Without this the export could pass on
    // short texts that fit anyway.
    QCOMPARE(table.DisplayText(0, table.FindItemByFieldName(QStringLiteral("Year"))), QStringLiteral("2009"));

    // Named after the button, so each data row writes a file of its own.
    const QString path = m_dir->filePath(QStringLiteral("%1.pdf").arg(button));
    // The hooks answer the two dialogs in place of a user, and returning true accepts them. The
    // exported file must not be opened, as that would start a viewer during the test.
    TPdfOptionsDialog::SetHook([](TPdfOptionsDialog& dialog) {
        dialog.SetOpenAfterExport(false);
        return true;
    });
    // The hook holds a reference to the local path, so it must be removed before this function
    // returns.
    TFileDialog::SetHook([&path](TFileDialog& dialog) {
        dialog.FileName = path;
        return true;
    });
    // The result is kept and checked only after both hooks are cleared. QVERIFY returns from the
    // function on failure, which would otherwise leave the hooks set for later rows.
    const bool run = form.actExportPDF->Execute();
    TFileDialog::SetHook({});
    TPdfOptionsDialog::SetHook({});
    QVERIFY(run);
    // A4 in points of 1/72 inch: 210 mm / 25.4 * 72 is about 595, and 297 mm gives about 842.
    QCOMPARE(PdfTools::PageSize(path), QStringLiteral("595 x 842"));

    // The expected contents come from the same table that was exported. Each fault is one line of
    // text, so a failure lists them all.
    const QStringList faults = PdfTools::TableFaults(path, TGridReportData(table));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTableViewPresets)
#include "tst_TableViewPresets.moc"
