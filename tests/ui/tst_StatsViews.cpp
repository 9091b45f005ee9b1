// The statistics window's views: the charts and the table over the grouped rows, the view
// buttons and the setting of the view, the metal it opens on, the stored layouts, the export of
// the shown view and its printing.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "PdfTools.h"
#include "StatsFixture.h"
#include "StatsWindowTest.h"
#include "TActionList.h"
#include "TFileDialog.h"
#include "TGrid.h"
#include "TGridChartView.h"
#include "TGridCustomizationForm.h"
#include "TGridReportLink.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TPdfOptionsDialog.h"
#include "TRibbonButton.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmStats.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uGridLayoutStore.h"
#include "uSQLiteConnection.h"
#include "uSpot.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

// The export format is a test data column in exports_data, and QTest keeps column values as
// QVariant, which needs the enum registered as a metatype.
Q_DECLARE_METATYPE(TGridExportFormat)

namespace {

// What an export holds as text: the file, or an Excel file's sheet.
QString ExportedText(const QString& path) {
    // An xlsx file is a zip archive, so its bytes can't be searched as text. unzip -p writes the
    // one member named to standard output, here the first sheet's XML; text kept in another member
    // of the archive would not be found.
    if (path.endsWith(QLatin1String(".xlsx")))
        return PdfTools::Run(QStringLiteral("unzip"),
                             {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    QFile file(path);
    // A file that can't be read gives an empty text, which passes any check that something is
    // absent. The export test therefore checks first that the file exists.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Many categories: gold items over 160 months and all 67 mints of the blank file, silver in a few.
void AddManyItems(const QString& path) {
    TSQLiteConnection db;
    db.Open(path);
    QStringList rows;
    // Every ninth item is silver: i = 0, 9, ... 153, so 18 of the 160, and 142 are gold. The
    // months run from 2010-01 to 2023-04 without a repeat. The mints repeat after 67 items, and
    // since 67 is no multiple of 9, a mint whose first item is silver has a gold one 67 items
    // later: gold has all 67. chartKinds_data counts on these numbers.
    for (int i = 0; i < 160; ++i) {
        const QDate month = QDate(2010, 1, 1).addMonths(i);
        rows << QStringLiteral("('m%1', %2, %3, 1, 1, %4, %5, '%6')")
                    .arg(i)
                    .arg(i % 9 == 0 ? 1 : 0)
                    .arg(31.1035 * (1 + i % 13))
                    .arg(100 + i)
                    .arg(1 + i % 67)
                    .arg(month.toString(QStringLiteral("yyyy-MM-dd")));
    }
    // All rows go in as one INSERT statement, joined by commas.
    db.Execute(
        QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, Qty, ExpectedPremium, Price, MintID, "
                       "PurchaseDate) VALUES ") +
        rows.join(QStringLiteral(", ")));
}

} // namespace

// Each test opens a data file with Open or OpenStats, sets the saved view and category, and only
// then builds a TStatsForm, which takes them over when it is created. Show makes it visible at a
// fixed size. Files are never chosen by hand nor opened for real: hooks answer the save dialog
// from m_saveAs and collect the opened addresses in m_opened. Views are numbered 0 column, 1 pie,
// 2 line, 3 bar, 4 area, 5 table and 6 pivot grid.
class TestStatsViews : public QObject, private TStatsWindowTest {
    Q_OBJECT

private:
    // What the window asked the shell to open, caught by the hook set in init and emptied before
    // each test.
    QList<QUrl> m_opened;
    // The save dialog's answer: a name in the test's folder, or cancelled when empty.
    QString m_saveAs;
    // How often the save dialog was asked for since init; it tells a cancelled export from one
    // that never asked.
    int m_dialogs = 0;

    // "many": the edge items and many more.
    bool Open(const QString& kind) {
        // The rows of AddManyItems come on top of the edge items, so the counts expected for
        // "many" include both.
        if (kind == QLatin1String("many"))
            return OpenStats(QStringLiteral("edge"), {}, &AddManyItems);
        return OpenStats(kind);
    }

    // The fixed size keeps what depends on room, such as captions and scrolling, the same from run
    // to run. The Refresh at the end brings the chart up to date, so that a test can read its
    // categories and series at once.
    static void Show(TStatsForm& form) {
        form.resize(1200, 760);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.GridChartView->Refresh();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(SetUpStatsCase()); }
    void cleanupTestCase() { TearDownStatsCase(); }
    // Runs before every test and every data row, so nothing of an earlier row's dialogs or opened
    // files is left. The hooks capture this object and are taken away again in cleanup.
    void init() {
        SetUpStatsTest();
        m_opened.clear();
        m_dialogs = 0;
        m_saveAs.clear();
        SetShellOpenHook([this](const QUrl& url) { m_opened << url; });
        TFileDialog::SetHook([this](TFileDialog& dialog) {
            ++m_dialogs;
            // False stands for Cancel. As init empties m_saveAs, a test that sets no name gets a
            // cancelled dialog.
            if (m_saveAs.isEmpty())
                return false;
            dialog.FileName = m_saveAs;
            return true;
        });
        // The PDF options are accepted as the dialog proposes them.
        TPdfOptionsDialog::SetHook([](TPdfOptionsDialog&) { return true; });
    }
    // Runs also after a test that failed half way. The customisation and preview hooks hold
    // references to local variables of the test that set them, so they must be gone before another
    // test can reach them.
    void cleanup() {
        TFileDialog::SetHook({});
        TPdfOptionsDialog::SetHook({});
        SetShellOpenHook({});
        TGridChartView::SetCustomizationTestHook({});
        TGridTableView::SetCustomizationTestHook({});
        TGridReportLink::SetPreviewHook({});
        TearDownTest();
    }

    // The saved view and category at opening, the print link, and what is stored at closing.
    void settings_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("pieFromToolbox");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("groupedBy");
        QTest::addColumn<int>("printLink");
        QTest::addColumn<int>("stored");
        // 17 is a valid category and is kept, and the pivot grid is the one view here with a print
        // link of its own.
        QTest::newRow("6, 17") << 6 << 17 << false << 6 << "Purchase year-month"
                               << int(TStatsForm::plPivotGrid) << 6;
        // Both numbers are out of range: the view falls back to 0, the column chart, and the
        // category to the mint. At closing the corrected view is stored, not the 9.
        QTest::newRow("9, 18") << 9 << 18 << false << 0 << "Mint" << int(TStatsForm::plChart) << 0;
        QTest::newRow("-1, -1") << -1 << -1 << false << 0 << "Mint" << int(TStatsForm::plChart) << 0;
        QTest::newRow("table") << 5 << 1 << false << 5 << "Series" << int(TStatsForm::plChart) << 5;
        // Saved as 3, the bar chart; choosing the pie in the chart's own toolbox makes the view 1,
        // and that is what closing stores.
        QTest::newRow("pie from the toolbox")
            << 3 << 2 << true << 1 << "Year" << int(TStatsForm::plChart) << 1;
    }
    void settings() {
        QFETCH(int, view);
        QFETCH(int, category);
        QFETCH(bool, pieFromToolbox);
        QFETCH(int, shown);
        QFETCH(QString, groupedBy);
        QFETCH(int, printLink);
        QFETCH(int, stored);
        QVERIFY(Open(QStringLiteral("edge")));
        // Set before the form exists, because it opens on the saved values.
        StatsCurrentView = view;
        StatsGroupByFieldIndex = category;
        {
            // The block ends the form's life before the last check: the view is stored by then,
            // and the global can be compared.
            TStatsForm form;
            Show(form);
            if (pieFromToolbox) {
                QCOMPARE(form.CurrentView(), 3);
                QCOMPARE(form.GridChartView->ActiveDiagram(), TGridChartView::dgBar);
                // The toolbox's action is triggered rather than the window's button, so the
                // button's check mark shows that the window follows a diagram chosen inside the
                // chart.
                auto* pie = form.GridChartView->findChild<QAction*>(QStringLiteral("DiagramPie"));
                QVERIFY(pie);
                pie->trigger();
                QVERIFY(form.actPieChart->isChecked());
            }
            QCOMPARE(form.CurrentView(), shown);
            QCOMPARE(int(form.GetPrintLink()), printLink);
            QCOMPARE(form.GridChartView->CategoriesCaption(), groupedBy);
            const bool table = shown == 5;
            const bool chart = shown < 5;
            // The pivot grid is not part of Grid, so only the other views have Grid as the current
            // page. Behind the pivot grid, Grid stays on its chart level, as the next check
            // expects.
            if (shown != 6)
                QCOMPARE(form.pnlViews->currentWidget(), form.Grid);
            QCOMPARE(form.Grid->ActiveLevel(), table ? form.GridLevelTableView : form.GridLevelChartView);
            if (chart) {
                // In the order of the view numbers, which is not that of the enumerators: the pie
                // is view 1 but the last diagram, as the loop in chartKinds_data shows.
                const TGridChartView::TDiagram diagrams[] = {TGridChartView::dgColumn, TGridChartView::dgPie,
                                                             TGridChartView::dgLine, TGridChartView::dgBar,
                                                             TGridChartView::dgArea};
                QCOMPARE(form.GridChartView->ActiveDiagram(), diagrams[shown]);
                QCOMPARE(form.GridActiveView(), static_cast<TGridView*>(form.GridChartView));
            }
        }
        QCOMPARE(StatsCurrentView, stored);
    }

    // The chart at the metals' level and inside a metal: categories in ascending order of ounces,
    // the editors' texts as captions, colours by category with one series.
    void chartLevels() {
        QVERIFY(Open(QStringLiteral("edge")));
        StatsGroupByFieldIndex = 1; // Series
        TStatsForm form;
        Show(form);
        TGridChartView& chart = *form.GridChartView;
        QCOMPARE(chart.ActiveDataLevel(), 0);
        // Gold 5 oz, silver 50 oz, platinum 1 oz, rhodium 0.1 oz.
        QCOMPARE(chart.CategoryTexts(), (QStringList{"Rhodium", "Platinum", "Gold", "Silver"}));
        const TEditRepositoryItem* ounces =
            DataModuleImages->EditRepository.Find(QStringLiteral("seWeightOz"));
        // Rhodium is 3.11 g, which is 0.09999 oz and not quite 0.1. The unrounded quotient is
        // passed, so that any rounding is left to the editor, as it is for the chart's own
        // caption.
        QCOMPARE(chart.CaptionTexts(),
                 (QStringList{ounces->DisplayText(3.11 / 31.1035), ounces->DisplayText(1.0),
                              ounces->DisplayText(5.0), ounces->DisplayText(50.0)}));
        // The comparison above takes its expected texts from the editor itself; this fixed text
        // pins down what the editor writes.
        QCOMPARE(chart.CaptionTexts()[2], QStringLiteral("5 oz"));
        // With one visible series the colour tells categories apart, so two neighbouring points
        // must differ.
        QVERIFY(chart.PointColor(0) != chart.PointColor(1));
        // Into gold: its series, ascending.
        chart.SetActiveDataGroupValue(QStringLiteral("Gold"));
        // Level 1 shows the categories inside the group value, so the metal is named first, then
        // the level is changed, and Refresh brings in the new rows.
        chart.SetActiveDataLevel(1);
        chart.Refresh();
        QCOMPARE(chart.CategoryTexts(), (QStringList{"< Not set >", "Maple"}));
        QCOMPARE(chart.CaptionTexts(), (QStringList{"2 oz", "3 oz"}));
        // Item 0 is the category, and its caption goes with the level: here the chosen grouping,
        // at level 0 the metal.
        QCOMPARE(chart.ItemCaption(0), QStringLiteral("Series"));
        // A month that is Null, the same.
        form.SetChosenCategory(17);
        // SetChosenCategory only makes the choice; the click handler applies it. The chart stays
        // inside gold meanwhile, so the two categories that follow are gold's months.
        form.btnCategoryClick();
        chart.Refresh();
        QCOMPARE(chart.CategoryTexts(), (QStringList{"< Not set >", "2021-05"}));
        // Back to the series, because the average checked next is taken over gold's categories and
        // depends on how they are grouped.
        form.SetChosenCategory(1);
        form.btnCategoryClick();
        // Another series shown: averages are averaged at the metals' level, money through its editor.
        chart.SetActiveDataLevel(0);
        // Items are addressed by index, and the field name finds it wherever the item stands in
        // the chart.
        const int average = chart.FindItemByFieldName(QStringLiteral("AvgPricePerOz"));
        chart.SetItemVisible(average, true);
        chart.Refresh();
        // The position among the category texts is also the record index that Value and
        // DisplayText take. It is looked up after the Refresh, since rows are sorted.
        const int gold = int(chart.CategoryTexts().indexOf(QStringLiteral("Gold")));
        // The mean of the two category averages, not weighted by ounces: Maple has 5700.3 / 3 =
        // 1900.1, the unnamed series 3700.3 / 2 = 1850.15, together 1875.125. Dividing all the
        // money by all the ounces would give 9400.6 / 5 = 1880.12 instead, so the two ways can't
        // be confused.
        const double goldAverage = (1900.1 * 3 / 3.0 + 3700.3 / 2.0) / 2;
        QCOMPARE(chart.Value(gold, average).toDouble(), goldAverage);
        const TEditRepositoryItem* money =
            DataModuleImages->EditRepository.Find(QStringLiteral("edUsersCurrency"));
        QCOMPARE(chart.DisplayText(gold, average), money->DisplayText(goldAverage));
        QVERIFY(chart.CaptionTexts().contains(money->DisplayText(goldAverage)));
        // A series without an editor has the chart's own text: the number.
        const int qty = chart.FindItemByFieldName(QStringLiteral("TotalQty"));
        QCOMPARE(chart.DisplayText(gold, qty), QStringLiteral("4"));
        // A Null sum keeps the chart's own text: none.
        const int liquidation = chart.FindItemByFieldName(QStringLiteral("TotalLiquidationValueCalc"));
        const int silver = int(chart.CategoryTexts().indexOf(QStringLiteral("Silver")));
        // Null must arrive as an invalid QVariant. A 0 here would be shown as a value of nothing,
        // where the text has to stay empty.
        QVERIFY(!chart.Value(silver, liquidation).isValid());
        QCOMPARE(chart.DisplayText(silver, liquidation), QString());
    }

    // Clicking a metal's column drills into it; the toolbox goes back and picks another metal.
    void drillByClickAndToolbox() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        Show(form);
        TGridChartView& chart = *form.GridChartView;
        // The cast gives null when the first series is not made of bars, so the check below also
        // proves that the form opened on a diagram with bars.
        auto* bars = qobject_cast<QAbstractBarSeries*>(chart.Chart()->series().value(0));
        QVERIFY(bars);
        const int gold = int(chart.CategoryTexts().indexOf(QStringLiteral("Gold")));
        // A click is imitated by emitting the bar set's signal with the category index, which
        // needs no mouse position on the drawn bar.
        Q_EMIT bars->barSets().value(0)->clicked(gold);
        QCOMPARE(chart.ActiveDataLevel(), 1);
        QCOMPARE(chart.ActiveDataGroupValue(), QStringLiteral("Gold"));
        auto* metals = chart.findChild<QComboBox*>(QStringLiteral("DataGroupValue"));
        QVERIFY(metals && metals->isVisibleTo(&chart));
        QCOMPARE(metals->currentText(), QStringLiteral("Gold"));
        // QComboBox emits activated only when the user picks an entry, not when code changes the
        // index, so the test emits it itself.
        Q_EMIT metals->activated(metals->findText(QStringLiteral("Silver")));
        QCOMPARE(chart.ActiveDataGroupValue(), QStringLiteral("Silver"));
        chart.Refresh();
        QCOMPARE(chart.RecordCount(), 2); // MintID -1 and 2
        auto* back = chart.findChild<QToolButton*>(QStringLiteral("DataLevel0"));
        // The button for level 0 leads back to the metals, and is enabled while the chart is
        // inside one.
        QVERIFY(back && back->isEnabled());
        back->click();
        QCOMPARE(chart.ActiveDataLevel(), 0);
        // At the metals' level there is no metal to pick, so the box is hidden.
        QVERIFY(!metals->isVisibleTo(&chart));
    }

    // Every diagram, at both levels, over many categories: built, with a caption per value.
    void chartKinds_data() {
        QTest::addColumn<int>("diagram");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("goldCategories");
        // Counts through the enumerators, so dgColumn to dgPie must stay one unbroken range for
        // all diagrams to be covered.
        for (int d = TGridChartView::dgColumn; d <= TGridChartView::dgPie; ++d) {
            QTest::addRow("diagram %d by mint", d) << d << 0 << 67;
            // The 160 months less the 18 that are silver's leave 142 for gold. The edge items add
            // one more, the gold without a month; their 2021-05 is already among the 142. That
            // makes 143.
            QTest::addRow("diagram %d by month", d) << d << 17 << 160 - 18 + 1;
        }
    }
    void chartKinds() {
        QFETCH(int, diagram);
        QFETCH(int, category);
        QFETCH(int, goldCategories);
        QVERIFY(Open(QStringLiteral("many")));
        StatsGroupByFieldIndex = category;
        TStatsForm form;
        Show(form);
        TGridChartView& chart = *form.GridChartView;
        chart.SetActiveDiagram(TGridChartView::TDiagram(diagram));
        chart.Refresh();
        // The added items are gold and silver only, so the metals remain the four of the edge
        // items.
        QCOMPARE(chart.RecordCount(), 4);
        // Every metal captioned, the pie's narrow slices beside them.
        QCOMPARE(chart.CaptionTexts().size(), 4);
        QVERIFY(!chart.Chart()->series().isEmpty());
        // Metal 0 is gold; selecting it takes the chart to level 1.
        form.SelectMetal(0);
        chart.Refresh();
        QCOMPARE(chart.ActiveDataLevel(), 1);
        // A lower bound, as the edge items may bring gold categories beyond those counted in the
        // data.
        QVERIFY(chart.RecordCount() >= goldCategories);
        // Ascending ounces.
        const int ounces = chart.FindItemByFieldName(QStringLiteral("TotalWeightOZ"));
        // Comparing neighbours is enough to prove the whole order; equal weights may stand in
        // either order.
        for (int r = 1; r < chart.RecordCount(); ++r)
            QVERIFY(chart.Value(r - 1, ounces).toDouble() <= chart.Value(r, ounces).toDouble());
        if (diagram == TGridChartView::dgPie) {
            // Slices too narrow for their caption have it as a tooltip only.
            QVERIFY(!chart.CaptionTexts().isEmpty());
            QVERIFY(chart.CaptionTexts().size() <= chart.RecordCount());
        } else {
            QCOMPARE(chart.CaptionTexts().size(), chart.RecordCount());
            // Many categories: the chart grows and scrolls rather than squeezing them.
            const QSize minimum = chart.ChartView()->minimumSize();
            QVERIFY(diagram == TGridChartView::dgBar ? minimum.height() > chart.RecordCount() * 15
                                                     : minimum.width() > chart.RecordCount() * 15);
        }
    }

    // Every slice of a pie follows one rule for its caption: a slice never lacks the caption that a
    // smaller one has. Here platinum's 1.6 % lies beside three smaller slices.
    void pieCaptionsFollowOneRule_data() {
        QTest::addColumn<QSize>("size");
        // The size changes how much room the slices have for captions, and the rule must hold for
        // both.
        QTest::newRow("large") << QSize(1200, 760);
        QTest::newRow("small") << QSize(800, 520);
    }
    void pieCaptionsFollowOneRule() {
        QFETCH(QSize, size);
        // Starts from the empty file, so the six items below are the whole pie and the shares are
        // known exactly.
        QVERIFY(OpenStats(QStringLiteral("empty"), {}, [](const QString& path) {
            TSQLiteConnection db;
            db.Open(path);
            // 100, 20, 2, 0.9, 0.6 and 0.4 oz.
            db.Execute(QStringLiteral(
                "INSERT INTO tblCoins (Name, Metal, WeightG, Qty) VALUES ('g', 0, 3110.35, 1), "
                "('s', 1, 622.07, 1), ('p', 2, 62.207, 1), ('d', 3, 27.99315, 1), "
                "('r', 4, 18.6621, 1), ('c', 5, 12.4414, 1)"));
        }));
        TStatsForm form;
        Show(form);
        // Show has set its own size, so the wanted one comes after it. The events are then
        // processed to let the new size reach the chart before the captions are read.
        form.resize(size);
        QCoreApplication::processEvents();
        TGridChartView& chart = *form.GridChartView;
        form.actPieChart->trigger();
        chart.Refresh();
        const QStringList captions = chart.CaptionTexts();
        // Largest first: whether each has its caption.
        QString captioned;
        for (const char* metal : {"Gold", "Silver", "Platinum", "Palladium", "Rhodium", "Copper"}) {
            // A pie's caption is the metal, the ounces and the share, one to a line. The pattern
            // wants the name at the start with a line break behind it, so only that metal's
            // caption can match.
            const bool has =
                !captions.filter(QRegularExpression(QStringLiteral("^%1\\n").arg(QLatin1String(metal))))
                     .isEmpty();
            captioned += has ? QLatin1Char('y') : QLatin1Char('n');
        }
        // With the largest first, "ny" means that a slice lacks its caption while the next smaller
        // one has it. "yyynnn" passes, "yynynn" fails. Any gap before a captioned slice has this
        // pair somewhere.
        QVERIFY2(!captioned.contains(QStringLiteral("ny")), qPrintable(captioned));
        // Without this, a pie with no captions at all, "nnnnnn", would pass the check above.
        QVERIFY2(captioned.startsWith(QStringLiteral("yyy")), qPrintable(captioned));
        // The six items weigh 123.9 oz together, so platinum's share is 2 / 123.9 = 1.614 %, shown
        // as 1.6 with the decimal sign of the locale.
        QVERIFY(captions.contains(
            QStringLiteral("Platinum\n2 oz\n%1%").arg(QLocale().toString(2 / 123.9 * 100, 'f', 1))));
    }

    void selectMetal_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("metal");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("categories");
        // Inside a metal only the number of categories is compared, so the two empty strings stand
        // for two categories and not for their texts.
        QTest::newRow("0") << 0 << 0 << 1 << "Gold" << QStringList{"", ""};
        QTest::newRow("1, invalid saved category") << 18 << 1 << 1 << "Silver" << QStringList{"", ""};
        // -1 means no metal: the chart stays at level 0, and here the texts themselves are
        // compared.
        QTest::newRow("-1") << 0 << -1 << 0 << "" << QStringList{"Rhodium", "Platinum", "Gold", "Silver"};
        // A metal without items is still entered; the chart is then inside it with no categories,
        // rather than back at the metals.
        QTest::newRow("no items") << 0 << 3 << 1 << "Palladium" << QStringList{};
    }
    // The chart opens inside the metal, also when its rows first come at the first show.
    void selectMetal() {
        QFETCH(int, saved);
        QFETCH(int, metal);
        QFETCH(int, level);
        QFETCH(QString, active);
        QFETCH(QStringList, categories);
        QVERIFY(Open(QStringLiteral("edge")));
        StatsGroupByFieldIndex = saved;
        TStatsForm form;
        // Selected before the form is shown, so the choice has to last until the rows are there.
        form.SelectMetal(metal);
        Show(form);
        TGridChartView& chart = *form.GridChartView;
        QCOMPARE(chart.ActiveDataLevel(), level);
        // At level 0 no metal is active, so the group value is not compared.
        if (level == 1)
            QCOMPARE(chart.ActiveDataGroupValue(), active);
        QCOMPARE(chart.CategoryTexts().size(), categories.size());
        if (level == 0)
            QCOMPARE(chart.CategoryTexts(), categories);
        const TEditRepositoryItem* mints = DataModuleImages->EditRepository.Find(QStringLiteral("lcbMints"));
        // The category value is the mint's ID, and the chart must show the text that the mints'
        // editor gives for it.
        if (metal == 0)
            QVERIFY(chart.CategoryTexts().contains(mints->DisplayText(QVariant(qlonglong(1)))));
    }

    // The table: the columns, grouped by metal and always expanded, ounces descending, the seven
    // sums through the columns' editors.
    void table() {
        QVERIFY(Open(QStringLiteral("edge")));
        StatsCurrentView = 5;
        StatsGroupByFieldIndex = 1;
        TStatsForm form;
        Show(form);
        TGridTableView& table = *form.GridTableView;
        QStringList visible;
        for (int item = 0; item < table.ItemCount(); ++item)
            if (table.ItemVisible(item))
                visible << table.ItemCaption(item);
        // Metal is not in the list: it is shown as the grouping, at group index 0, as checked
        // next.
        QCOMPARE(visible,
                 (QStringList{"Series", "Total weight (oz)", "Total price paid", "Qty",
                              "Expected premium (per item)", "Avg price per oz", "Total liquidation value"}));
        QCOMPARE(table.ItemGroupIndex(table.FindItemByFieldName(QStringLiteral("Metal"))), 0);
        QVERIFY(table.GroupsAlwaysExpanded());
        // Must have no effect on a table that is always expanded. The rows are counted after it,
        // and the number of visible rows must equal that of all rows.
        table.CollapseAll();
        const QList<TGridRow> rows = table.AllRows();
        QStringList lines;
        for (int r = 0; r < table.RowCount(); ++r) {
            const TGridRow row = table.Row(r);
            // Item 0 is the metal and item 1 the category, so a data row gives its series and a
            // group row its own text.
            lines << (row.IsGroup() ? row.Text : table.DisplayText(row.RecordIndex, 1));
        }
        QCOMPARE(lines.size(), rows.size());
        QVERIFY2(lines[0].contains(QStringLiteral("Gold")), qPrintable(lines[0]));
        // Gold: Maple 3 oz before the unnamed 2 oz.
        QCOMPARE(lines.mid(1, 2), (QStringList{"Maple", ""}));
        const int ounces = table.FindItemByFieldName(QStringLiteral("TotalWeightOZ"));
        const int premium = table.FindItemByFieldName(QStringLiteral("TotalExpectedPremium"));
        const int qty = table.FindItemByFieldName(QStringLiteral("TotalQty"));
        const TEditRepositoryItem* money =
            DataModuleImages->EditRepository.Find(QStringLiteral("edUsersCurrency"));
        // Row 0 is gold's group row, and its group index selects the footer. The ounces are
        // compared with a fixed text, the others with what their editors make of 35 and 4.
        QCOMPARE(table.GroupFooterText(rows[0].GroupIndex, ounces), QStringLiteral("5 oz"));
        QCOMPARE(table.GroupFooterText(rows[0].GroupIndex, premium), money->DisplayText(35.0));
        QCOMPARE(table.GroupFooterText(rows[0].GroupIndex, qty),
                 DataModuleImages->EditRepository.Find(QStringLiteral("seQty"))->DisplayText(4.0));
        QCOMPARE(table.GroupByBoxText(), QStringLiteral("Drag a column header here to group by that column"));
        // The group-by box's text: centred while the box holds the metal, at the left once empty.
        auto* box = table.findChild<QWidget*>(QStringLiteral("GroupByBox"));
        QVERIFY(box);
        // The label is found by its text, as the box may hold other labels too, such as those for
        // grouped columns.
        QLabel* label = nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text() == table.GroupByBoxText())
                label = l;
        QVERIFY(label);
        QCOMPARE(label->alignment(), Qt::AlignVCenter | Qt::AlignHCenter);
        // -1 takes the metal out of the grouping, which leaves the box empty.
        table.SetItemGroupIndex(0, -1);
        QCOMPARE(label->alignment(), Qt::AlignVCenter | Qt::AlignLeft);
    }

    // F9 opens the customisation of the view shown.
    void customizeColumns() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        Show(form);
        QCOMPARE(form.actCustomizeColumns->shortcut(), QKeySequence(Qt::Key_F9));
        QStringList offered;
        // The hook plays the user: it notes each entry offered, ticks it and accepts. It gets a
        // plain QWidget, hence the cast to QDialog before accept.
        TGridChartView::SetCustomizationTestHook([&offered](QWidget& dialog) {
            auto* list = dialog.findChild<QListWidget*>();
            for (int r = 0; r < list->count(); ++r) {
                offered << list->item(r)->text();
                list->item(r)->setCheckState(Qt::Checked);
            }
            static_cast<QDialog&>(dialog).accept();
        });
        QVERIFY(form.actCustomizeColumns->Execute());
        QCOMPARE(offered.size(), 8);
        QVERIFY(offered.contains(QStringLiteral("Total spot value")));
        // Starts at 1 because item 0 is the category, which is not among the series offered.
        for (int item = 1; item < form.GridChartView->ItemCount(); ++item)
            QVERIFY(form.GridChartView->ItemVisible(item));
        // The same action must now reach the table's dialog. This hook only notes that it was
        // called and changes nothing.
        form.actTableView->trigger();
        bool tableForm = false;
        TGridTableView::SetCustomizationTestHook([&tableForm](QWidget&) { tableForm = true; });
        QVERIFY(form.actCustomizeColumns->Execute());
        QVERIFY(tableForm);
    }

    // Each view keeps its layout; the main window's table keeps its own.
    void layouts() {
        QVERIFY(Open(QStringLiteral("edge")));
        // This table stands for the main window's. It is stored directly under SettingsKeyPath
        // with the name GridTableView, and the width 77 is the mark to be found again at the end.
        TGridTableView mainTable(QStringLiteral("GridTableView"));
        mainTable.AddItem(QStringLiteral("TotalWeightOZ"));
        mainTable.SetItemWidth(0, 77);
        QVERIFY(StoreGridViewLayout(mainTable, SettingsKeyPath));
        {
            // The first form is changed and then closed by the end of the block, which stores its
            // layouts; the second must come up with them. Neither is shown, so storing and
            // restoring can't depend on the window having been visible.
            TStatsForm form;
            TGridChartView& chart = *form.GridChartView;
            chart.SetItemVisible(chart.FindItemByFieldName(QStringLiteral("TotalPaid")), true);
            chart.SetItemVisible(chart.FindItemByFieldName(QStringLiteral("TotalWeightOZ")), false);
            form.GridTableView->SetItemVisible(
                form.GridTableView->FindItemByFieldName(QStringLiteral("TotalQty")), false);
            form.GridTableView->SetItemWidth(3, 211);
        }
        {
            TStatsForm form;
            TGridChartView& chart = *form.GridChartView;
            QVERIFY(chart.ItemVisible(chart.FindItemByFieldName(QStringLiteral("TotalPaid"))));
            QVERIFY(!chart.ItemVisible(chart.FindItemByFieldName(QStringLiteral("TotalWeightOZ"))));
            QVERIFY(!form.GridTableView->ItemVisible(
                form.GridTableView->FindItemByFieldName(QStringLiteral("TotalQty"))));
            QCOMPARE(form.GridTableView->ItemWidth(3), 211);
            // Grouped by metal, whatever the layout says.
            QCOMPARE(form.GridTableView->ItemGroupIndex(0), 0);
        }
        // A fresh table without a width of its own: 77 can only come from the stored layout, which
        // two statistics windows have been closed over since.
        TGridTableView again(QStringLiteral("GridTableView"));
        again.AddItem(QStringLiteral("TotalWeightOZ"));
        QVERIFY(RestoreGridViewLayout(again, SettingsKeyPath));
        QCOMPARE(again.ItemWidth(0), 77);
    }

    // Exports of the shown view, read back: the table, and each chart kind with its data as shown.
    void exports_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<TGridExportFormat>("format");
        QTest::addColumn<QString>("extension");
        const struct {
            TGridExportFormat Format;
            const char* Extension;
        } formats[] = {{TGridExportFormat::CSV, "csv"},
                       {TGridExportFormat::Excel, "xlsx"},
                       {TGridExportFormat::HTML, "html"},
                       {TGridExportFormat::Text, "txt"},
                       {TGridExportFormat::XML, "xml"}};
        // Seven views in five formats, 35 rows: 0 to 4 are the charts, 5 the table, 6 the pivot
        // grid.
        for (int view = 0; view <= 6; ++view)
            for (const auto& f : formats)
                QTest::addRow("view %d %s", view, f.Extension)
                    << view << f.Format << QString::fromLatin1(f.Extension);
    }
    void exports() {
        QFETCH(int, view);
        QFETCH(TGridExportFormat, format);
        QFETCH(QString, extension);
        QVERIFY(Open(QStringLiteral("edge")));
        StatsCurrentView = view;
        StatsGroupByFieldIndex = 1;
        TStatsForm form;
        Show(form);
        // The charts are exported from inside silver. The table has all metals anyway, and with
        // the pivot grid the chart must stay at the metals' level for the texts checked below.
        if (view < 5) {
            form.SelectMetal(1);
            form.GridChartView->Refresh();
        }
        // Given without an extension, which the export has to add from the format: "stats" becomes
        // "stats.csv".
        m_saveAs = m_dir->filePath(QStringLiteral("stats"));
        form.ExportGrid(format);
        const QString written = m_saveAs + QLatin1Char('.') + extension;
        QVERIFY(QFileInfo::exists(written));
        // Exactly one file was opened, and it is the one written.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(written)});
        const QString content = ExportedText(written);
        if (view == 6) {
            // The pivot grid shown: Grid's view, the column chart at the metals' level.
            for (const char* text : {"Metal", "Gold", "Silver", "Rhodium", "Total weight (oz)", "50 oz"})
                QVERIFY2(content.contains(QString::fromLatin1(text)), text);
            // Maple is a series inside gold, so its absence shows that the metals' level was
            // exported and not the categories.
            QVERIFY(!content.contains(QStringLiteral("Maple")));
        } else if (view == 5) {
            // The table: grouped by metal, the column captions.
            for (const char* text : {"Gold", "Silver", "Maple", "Eagle", "Total weight (oz)", "Series"})
                QVERIFY2(content.contains(QString::fromLatin1(text)), text);
            // A column that is hidden in the table must not be exported either.
            QVERIFY(!content.contains(QStringLiteral("Avg price per gram")));
        } else {
            // Silver's categories as the chart shows them, and the visible series only.
            for (const char* text : {"Series", "Eagle", "Total weight (oz)", "50 oz"})
                QVERIFY2(content.contains(QString::fromLatin1(text)), text);
            // Maple belongs to another metal, Total price paid is a series that is not shown, and
            // Gold is a metal the chart is not in.
            for (const char* text : {"Maple", "Total price paid", "Gold"})
                QVERIFY2(!content.contains(QString::fromLatin1(text)), text);
        }
    }

    // Cancel writes and opens nothing; an unwritable folder is an error, and nothing is opened.
    void exportFailures() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        Show(form);
        // m_saveAs is still empty, so the hook cancels. The count of one proves that the dialog
        // was asked for.
        form.ExportGrid(TGridExportFormat::CSV);
        QCOMPARE(m_dialogs, 1);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.csv")}), QStringList());
        // The folder does not exist, so the file can't be created.
        m_saveAs = m_dir->filePath(QStringLiteral("missing/folder/stats"));
        bool raised = false;
        // Only EFCreateError is accepted; any other exception would leave the test and fail it.
        try {
            form.ExportGrid(TGridExportFormat::Excel);
        } catch (const EFCreateError&) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(m_opened.isEmpty());
    }

    // PDF: the chart link on Letter, whichever view is shown, never opened.
    void pdfChart() {
        QVERIFY(Open(QStringLiteral("edge")));
        StatsGroupByFieldIndex = 1;
        TStatsForm form;
        Show(form);
        // Here the name already has its extension, unlike in the exports above.
        m_saveAs = m_dir->filePath(QStringLiteral("chart.pdf"));
        form.ExportToPDF();
        QVERIFY(m_opened.isEmpty());
        // Letter is 8.5 by 11 inches, at 72 points an inch 612 by 792.
        QCOMPARE(PdfTools::PageSize(m_saveAs), QStringLiteral("612 x 792"));
        QCOMPARE(PdfTools::Pages(m_saveAs), 1);
        const QString page = PdfTools::PageText(m_saveAs, 1);
        // The drawn captions and the axis texts are text on the page.
        for (const char* text : {"Gold", "Silver", "5 oz", "50 oz"})
            QVERIFY2(page.contains(QString::fromLatin1(text)), qPrintable(page));
    }

    // The table prints one metal a page, without the view's footer.
    void pdfTable() {
        QVERIFY(Open(QStringLiteral("edge")));
        StatsCurrentView = 5;
        StatsGroupByFieldIndex = 1;
        TStatsForm form;
        Show(form);
        m_saveAs = m_dir->filePath(QStringLiteral("table.pdf"));
        form.ExportToPDF();
        QCOMPARE(PdfTools::PageSize(m_saveAs), QStringLiteral("612 x 792"));
        // One page for each of the four metals that have items.
        QCOMPARE(PdfTools::Pages(m_saveAs), 4);
        const QStringList metals{"Gold", "Silver", "Platinum", "Rhodium"};
        for (int page = 1; page <= 4; ++page) {
            const QString text = PdfTools::PageText(m_saveAs, page);
            // Each page is searched for all four metals, and only its own may be found: page 2
            // must have Silver's heading and none of the other three. This also fixes the order of
            // the pages. Either spacing before the colon will do.
            for (int m = 0; m < metals.size(); ++m)
                QCOMPARE(text.contains(QStringLiteral("Metal : ") + metals[m]) ||
                             text.contains(QStringLiteral("Metal: ") + metals[m]),
                         m == page - 1);
        }
    }

    // Print preview takes the chart link's pages for the chart.
    void printPreview() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        Show(form);
        // Stays -1 if the preview is never reached, so that can't be mistaken for a page count.
        int pages = -1;
        TGridReportLink::SetPreviewHook([&pages](QPrintPreviewDialog& dialog) {
            QPrintPreviewWidget* widget = dialog.findChild<QPrintPreviewWidget*>();
            // The pages are drawn by updatePreview; before it the widget's page count would not
            // tell anything.
            widget->updatePreview();
            pages = widget->pageCount();
        });
        QVERIFY(form.actPrintPreview->Execute());
        QCOMPARE(pages, 1);
        QCOMPARE(form.ChartLink().Settings.PageSize.id(), QPageSize::Letter);
    }
    // The view buttons follow the diagram, whether a button or the toolbox chose it.
    void viewButtonsFollowTheDiagram() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        Show(form);
        // The column chart comes last, so that the second round, which begins with the pie, starts
        // with a real change again.
        const struct {
            QAction* Button;
            TGridChartView::TDiagram Diagram;
        } pairs[] = {{form.actPieChart, TGridChartView::dgPie},
                     {form.actChartLine, TGridChartView::dgLine},
                     {form.actChartBar, TGridChartView::dgBar},
                     {form.actChartArea, TGridChartView::dgArea},
                     {form.actChartColumn, TGridChartView::dgColumn}};
        for (const auto& pair : pairs) {
            pair.Button->trigger();
            QCOMPARE(form.GridChartView->ActiveDiagram(), pair.Diagram);
        }
        form.actTableView->trigger();
        QCOMPARE(form.GridActiveView(), static_cast<TGridView*>(form.GridTableView));
        // The other direction: the diagram is set on the chart itself, with no button triggered,
        // and at the start the table is the view shown.
        for (const auto& pair : pairs) {
            form.GridChartView->SetActiveDiagram(pair.Diagram);
            QVERIFY(pair.Button->isChecked());
        }
    }

    // Each chart button shows a picture of its own diagram kind, drawn with the other pictures.
    void chartButtonsHaveTheirOwnPictures() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        Show(form);
        const struct {
            TRibbonButton* Button;
            int Image;
        } buttons[] = {{form.btnChartColumn, tiChartColumn},
                       {form.btnPieChart, tiChartPie},
                       {form.btnChartLine, tiChartLine},
                       {form.btnChartBar, tiChartBar},
                       {form.btnChartArea, tiChartArea}};
        QList<QImage> shown;
        for (const auto& button : buttons) {
            // Icons can't be compared directly, so both are drawn at the same size and compared as
            // images.
            const QImage image = button.Button->icon().pixmap(32, 32).toImage();
            QCOMPARE(image, DataModuleImages->ToolbarIcon(button.Image).pixmap(32, 32).toImage());
            // Matching the expected picture is not enough if two kinds share one, so each is also
            // compared with those seen before. The button's name tells which one failed.
            QVERIFY2(!shown.contains(image), qPrintable(button.Button->objectName()));
            shown << image;
        }
    }

    // A language read from right to left mirrors the window; the texts come from the language.
    void rightToLeft() {
        QVERIFY(Open(QStringLiteral("edge")));
        // A folder of the test's own, so no language file of the program is touched. The trailing
        // slash is needed because file names are appended to LangFolder as they are.
        SetLangFolderOverride(m_dir->filePath(QStringLiteral("Lang/")));
        QVERIFY(QDir().mkpath(LangFolder()));
        QFile file(LangFolder() + QStringLiteral("Mirrored.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the two texts checked below are given, with an exclamation mark that sets them
        // apart from the built-in ones.
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Mirrored\" "
                   "BiDiMode=\"RightToLeft\">\n<String name=\"cSStatsDlgChartPie\">Pie!</String>\n"
                   "<String name=\"cSF_Metal\">Metal!</String>\n</Language>\n");
        // Closed before loading, so that everything written is in the file when LoadLanguage reads
        // it.
        file.close();
        QVERIFY(LoadLanguage(QStringLiteral("Mirrored")));
        {
            // Built after the language is loaded, since the form takes direction and texts from
            // it, and gone before the language changes back.
            TStatsForm form;
            QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
            QCOMPARE(form.GridChartView->layoutDirection(), Qt::RightToLeft);
            // The diagram itself reads from left to right.
            QCOMPARE(form.GridChartView->ChartView()->layoutDirection(), Qt::LeftToRight);
            QCOMPARE(form.actPieChart->text(), QStringLiteral("Pie!"));
            QCOMPARE(form.GridTableView->ItemCaption(0), QStringLiteral("Metal!"));
            QCOMPARE(form.GridChartView->ItemCaption(0), QStringLiteral("Metal!"));
        }
        // The language and its folder are global, so English and the usual folder are put back for
        // the tests that follow.
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        SetLangFolderOverride({});
    }
};

// QTEST_MAIN creates the application object that widgets need and runs the slots. As the class
// with Q_OBJECT is defined in a .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(TestStatsViews)
#include "tst_StatsViews.moc"
