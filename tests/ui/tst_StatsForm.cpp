// The statistics window: the per-metal panel, the grouped rows with their calculated fields, the
// statements over the shadow against the file's view, the settings kept at closing, the metal it
// opens on and the stored layout.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "FlagProbe.h"
#include "StatsFixture.h"
#include "StatsWindowTest.h"
#include "TActionList.h"
#include "TGridChartView.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TTempSettingsRoot.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmStats.h"
#include "uDefaults.h"
#include "uGridLayoutStore.h"
#include "uSQLiteStatement.h"
#include "uSpot.h"
#include "uStatsPanelRun.h"
#include "uZTStrings.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TStatsShadow::TFill)

namespace {

using StatsFixture::Quote;

// The panel as shown: "# metal" for a metal's row, "caption = text" for the others.
QStringList PanelLines(TVerticalGrid& grid) {
    QStringList lines;
    for (int row = 0; row < grid.RowCount(); ++row) {
        if (grid.IsCategory(row))
            lines << QStringLiteral("# ") + grid.RowCaption(row);
        else
            lines << grid.RowCaption(row) + QStringLiteral(" = ") + grid.RowText(row);
    }
    return lines;
}

// The lines of one metal's section of the panel.
QStringList Section(const QStringList& lines, const QString& metal) {
    const qsizetype start = lines.indexOf(QStringLiteral("# ") + metal);
    if (start < 0)
        return {};
    QStringList section;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(QLatin1String("# ")); ++i)
        section << lines[i];
    return section;
}

// The rows of one breakdown of a section: those after its header, up to the next header (a row
// without a value).
QStringList Breakdown(const QStringList& section, const QString& header) {
    const qsizetype start = section.indexOf(header + QStringLiteral(" = "));
    QStringList rows;
    for (qsizetype i = start + 1;
         start >= 0 && i < section.size() && !section[i].endsWith(QLatin1String(" = ")); ++i)
        rows << section[i];
    return rows;
}

QVariant QValue(const TStatsForm& form, int row, const char* field) {
    return form.Q.Value(row, form.Q.FieldByName(QString::fromLatin1(field))->Index());
}

// The row of Q with that metal and grouped text; -1 when there is none.
int QRow(const TStatsForm& form, int metal, const QVariant& grouped) {
    for (int row = 0; row < form.Q.RecordCount(); ++row)
        if (QValue(form, row, "Metal").toInt() == metal && QValue(form, row, "GroupedField") == grouped)
            return row;
    return -1;
}

} // namespace

class TestStatsForm : public QObject, private TStatsWindowTest {
    Q_OBJECT

private:
    bool Open(const QString& kind, const QByteArray& prices = {}) { return OpenStats(kind, prices); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(SetUpStatsCase()); }
    void cleanupTestCase() { TearDownStatsCase(); }
    void init() { SetUpStatsTest(); }
    void cleanup() {
        TStatsForm::SetShowModalHook({});
        TearDownTest();
    }

    void emptyCollection() {
        QVERIFY(Open(QStringLiteral("empty")));
        TStatsForm form;
        QCOMPARE(form.VG->RowCount(), 0);
        QVERIFY(form.Q.Active());
        QCOMPARE(form.Q.RecordCount(), 0);
        QCOMPARE(form.ShadowFill(), TStatsShadow::TFill::FromMemory);
    }

    // A breakdown by country shows each country's flag before its name.
    void panelCountriesShowTheirFlags() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TVerticalGrid& grid = *form.VG;
        for (const auto& [name, code] : {std::pair{"Canada", "CA"}, std::pair{"United States", "US"}}) {
            int row = -1;
            for (int i = 0; i < grid.RowCount() && row < 0; ++i)
                if (grid.RowCaption(i) == QLatin1String(name))
                    row = i;
            QVERIFY2(row >= 0, name);
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->value() + grid.RowRect(row).top());
            const QRect caption = grid.RowRect(row);
            QVERIFY(!caption.isEmpty());
            QVERIFY2(FlagShownIn(grid.viewport()->grab().toImage(), caption, QString::fromLatin1(code)),
                     name);
        }
    }

    // Gold with a price and premiums, silver with a price and no premium, platinum without a price.
    void panel() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        const QStringList lines = PanelLines(*form.VG);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^# "))),
                 (QStringList{"# Gold", "# Silver", "# Platinum", "# Rhodium"}));
        const QStringList gold = Section(lines, QStringLiteral("Gold"));
        QCOMPARE(
            gold.mid(0, 8),
            (QStringList{
                "Total weight (oz) = 5 oz",
                "Total price paid = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow2"))),
                "Avg price per oz = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow3"))),
                "Lowest price per oz paid = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow4"))),
                "Highest price per oz paid = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow5"))),
                "Total spot value = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow6"))),
                "Total liquidation value = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow7"))),
                "Total ROI = " + form.VG->RowText(form.VG->FindRow(QStringLiteral("VGRow8"))),
            }));
        // Values: the premium total of 35 is in the liquidation value.
        const TEditRepositoryItem* money =
            DataModuleImages->EditRepository.Find(QStringLiteral("edUsersCurrency"));
        QCOMPARE(gold[5], "Total spot value = " + money->DisplayText(5 * 1850.25));
        QCOMPARE(gold[6], "Total liquidation value = " + money->DisplayText(5 * 1850.25 + 35));
        QCOMPARE(gold[1], "Total price paid = " + money->DisplayText(3 * 1900.1 + 3700.3));
        // The breakdowns: headers without values, rows largest first.
        QCOMPARE(gold[8], QStringLiteral("Type = "));
        QCOMPARE(gold[9].section(QLatin1Char(' '), -2), QStringLiteral("3 oz"));
        QCOMPARE(gold.filter(QStringLiteral(" = ")).size(), gold.size());
        QVERIFY(gold.contains(QStringLiteral("Series = ")));
        QVERIFY(gold.contains(QStringLiteral("Maple = 3 oz")));
        // The second gold item has no mint, purity, series, country, store, grade or year, and no
        // gold item a condition or location: each breakdown captions them "N/A", with an editor for
        // its column or not.
        const struct {
            const char* Header;
            const char* Row;
        } nulls[] = {{"Mint", "N/A = 2 oz"},    {"Purity", "N/A = 2 oz"},    {"Series", "N/A = 2 oz"},
                     {"Country", "N/A = 2 oz"}, {"Store", "N/A = 2 oz"},     {"Grade", "N/A = 2 oz"},
                     {"Year", "N/A = 2 oz"},    {"Condition", "N/A = 5 oz"}, {"Location", "N/A = 5 oz"}};
        for (const auto& null : nulls)
            QVERIFY2(
                Breakdown(gold, QString::fromLatin1(null.Header)).contains(QString::fromLatin1(null.Row)),
                qPrintable(Breakdown(gold, QString::fromLatin1(null.Header)).join(QLatin1Char('|'))));
        // A mint the file does not know has the mint editor's text, which is empty.
        const QStringList silverMints =
            Breakdown(Section(lines, QStringLiteral("Silver")), QStringLiteral("Mint"));
        QVERIFY(silverMints.contains(QStringLiteral(" = 0 oz")));

        // Silver: a price but no premiums, so no liquidation value nor ROI; the item of weight 0
        // has no price per ounce.
        const QStringList silver = Section(lines, QStringLiteral("Silver"));
        QCOMPARE(silver.mid(0, 6).replaceInStrings(QRegularExpression(QStringLiteral(" = .*")), QString()),
                 (QStringList{"Total weight (oz)", "Total price paid", "Avg price per oz",
                              "Lowest price per oz paid", "Highest price per oz paid", "Total spot value"}));
        QCOMPARE(silver[6], QStringLiteral("Type = "));
        QCOMPARE(silver[3], "Lowest price per oz paid = " + money->DisplayText(0.1 * 31.1035 / 311.035));
        QCOMPARE(silver[4], "Highest price per oz paid = " + money->DisplayText(0.1 * 31.1035 / 311.035));
        // Platinum: no price.
        const QStringList platinum = Section(lines, QStringLiteral("Platinum"));
        QCOMPARE(platinum[5], QStringLiteral("Type = "));
    }

    // Metal values that name no metal (2^32, 1.5, 'gold', Null) are one N/A, first, with the totals
    // of them all, in the panel, the rows, the chart and the table: never in a metal's section or
    // rows, nor valued at a metal's price.
    void oddMetals() {
        QVERIFY(Open(QStringLiteral("odd metals")));
        StatsGroupByFieldIndex = 6; // Edge: Null for every item, so one row per metal
        TStatsForm form;
        const QStringList lines = PanelLines(*form.VG);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^# "))),
                 (QStringList{"# N/A", "# Gold", "# Silver", "# Platinum", "# Rhodium"}));
        // 1 + 2 + 3 + 4 oz, bought for 100 + 200 + 300 + 400; no price, so no spot value.
        const QStringList odd = Section(lines, QStringLiteral("N/A"));
        const TEditRepositoryItem* money =
            DataModuleImages->EditRepository.Find(QStringLiteral("edUsersCurrency"));
        QCOMPARE(odd.mid(0, 2), (QStringList{QStringLiteral("Total weight (oz) = 10 oz"),
                                             "Total price paid = " + money->DisplayText(1000.0)}));
        QVERIFY(odd.filter(QStringLiteral("Total spot value")).isEmpty());
        QCOMPARE(Breakdown(odd, QStringLiteral("Type")), QStringList{CoinTypeName(0) + " = 10 oz"});
        QCOMPARE(Section(lines, QStringLiteral("Gold"))[0], QStringLiteral("Total weight (oz) = 5 oz"));
        QVERIFY(
            !Section(lines, QStringLiteral("Silver")).filter(QStringLiteral("Total spot value")).isEmpty());

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int metalColumn = form.Q.FieldByName(QStringLiteral("Metal"))->Index();
        QStringList rows;
        for (int row = 0; row < form.Q.RecordCount(); ++row) {
            rows << QStringLiteral("%1 %2 oz, qty %3, spot %4, table %5")
                        .arg(QValue(form, row, "MetalCalc").toString())
                        .arg(QValue(form, row, "TotalWeightOZ").toDouble(), 0, 'g', 6)
                        .arg(QValue(form, row, "TotalQty").toLongLong())
                        .arg(QValue(form, row, "TotalSpotValueCalc").toDouble())
                        .arg(form.dsQ.index(row, metalColumn).data(Qt::DisplayRole).toString());
        }
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.mid(0, 2), (QStringList{"N/A 10 oz, qty 4, spot 0, table N/A",
                                              "Gold 5 oz, qty 4, spot 9251.25, table Gold"}));
        // The table: one group per metal, one of them N/A.
        QStringList groups;
        for (const TGridRow& row : form.GridTableView->AllRows())
            if (row.IsGroup())
                groups << row.Text;
        QCOMPARE(groups.size(), 5);
        QCOMPARE(groups.filter(QStringLiteral("N/A")).size(), 1);
        // The chart's metals: one gold, one N/A.
        TGridChartView& chart = *form.GridChartView;
        chart.Refresh();
        const QStringList metals = chart.CategoryTexts();
        QCOMPARE(metals.count(QStringLiteral("Gold")), 1);
        QCOMPARE(metals.count(QStringLiteral("N/A")), 1);
        QCOMPARE(metals.size(), 5);
    }

    // Each metal keeps its colour in the chart whether values that name no metal are there or not;
    // N/A has a colour of its own.
    void metalColoursWithNA() {
        QMap<QString, QColor> colours[2];
        const QString kinds[] = {QStringLiteral("edge"), QStringLiteral("odd metals")};
        for (int k = 0; k < 2; ++k) {
            QVERIFY(Open(kinds[k]));
            TStatsForm form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            TGridChartView& chart = *form.GridChartView;
            for (const TGridChartView::TDiagram diagram : {TGridChartView::dgColumn, TGridChartView::dgPie}) {
                chart.SetActiveDiagram(diagram);
                chart.Refresh();
                const QStringList metals = chart.CategoryTexts();
                for (int point = 0; point < metals.size(); ++point) {
                    const QString key = QStringLiteral("%1 %2").arg(int(diagram)).arg(metals[point]);
                    colours[k].insert(key, chart.PointColor(point));
                }
            }
        }
        QCOMPARE(colours[0].size(), 8);
        for (auto it = colours[0].cbegin(); it != colours[0].cend(); ++it)
            QVERIFY2(colours[1].value(it.key()) == it.value(), qPrintable(it.key()));
        for (const int diagram : {int(TGridChartView::dgColumn), int(TGridChartView::dgPie)}) {
            const QColor na = colours[1].value(QStringLiteral("%1 N/A").arg(diagram));
            QVERIFY(na.isValid());
            for (auto it = colours[0].cbegin(); it != colours[0].cend(); ++it)
                QVERIFY(it.value() != na);
        }
    }

    // A price that is not a finite number counts as none: no feed text gives one, so the test
    // puts it into the list itself.
    void notFinitePrice_data() {
        QTest::addColumn<double>("price");
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("zero") << 0.0;
    }
    void notFinitePrice() {
        QFETCH(double, price);
        QVERIFY(Open(QStringLiteral("edge")));
        const_cast<TSpotPrice*>(SpotPrices->FindByMetal(TMetal::Gold))->Price = price;
        CollectionFixture::TStatementLog log;
        log.Attach(m_dm->ADConnection);
        // The panel's statements also run on other threads, over copies of the shadow.
        QStringList onCopies;
        TStatsPanelRun::TestHookStatement = [&onCopies](const QString& sql) { onCopies << sql; };
        const auto unhook = qScopeGuard([] { TStatsPanelRun::TestHookStatement = nullptr; });
        TStatsForm form;
        sqlite3_trace_v2(m_dm->ADConnection.Handle(), 0, nullptr, nullptr);
        const QRegularExpression notANumber(QStringLiteral("\\b(inf|nan)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        for (const QString& sql : log.Texts)
            QVERIFY2(!sql.contains(notANumber), qPrintable(sql));
        const QStringList gold = Section(PanelLines(*form.VG), QStringLiteral("Gold"));
        QCOMPARE(gold[5], QStringLiteral("Type = "));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int row = QRow(form, 0, QStringLiteral("1"));
        QVERIFY(row >= 0);
        QCOMPARE(QValue(form, row, "TotalSpotValueCalc").toDouble(), 0.0);
        QCOMPARE(QValue(form, row, "TotalLiquidationValueCalc").toDouble(),
                 QValue(form, row, "TotalExpectedPremium").toDouble());
    }

    void groupedRows() {
        QVERIFY(Open(QStringLiteral("edge")));
        StatsGroupByFieldIndex = 6; // Edge: Null for every item, so one row per metal
        TStatsForm form;
        QCOMPARE(form.Q.RecordCount(), 4);
        QCOMPARE(QValue(form, 0, "MetalCalc").toString(), QStringLiteral("Gold"));
        QCOMPARE(QValue(form, 0, "TotalExpectedPremium").toDouble(), 35.0);
        QCOMPARE(QValue(form, 0, "TotalQty").toLongLong(), 4);
        QCOMPARE(QValue(form, 0, "TotalSpotValueCalc").toDouble(), 1850.25 * 5);
        QCOMPARE(QValue(form, 0, "TotalLiquidationValueCalc").toDouble(), 1850.25 * 5 + 35);
        // Silver has no premium; platinum no price.
        QVERIFY(!QValue(form, 1, "TotalLiquidationValueCalc").isValid());
        QCOMPARE(QValue(form, 2, "TotalSpotValueCalc").toDouble(), 0.0);
        QCOMPARE(QValue(form, 3, "TotalLiquidationValueCalc").toDouble(), 2.5);
        QVERIFY(!QValue(form, 0, "GroupedFieldCalc").isValid());
        QCOMPARE(TStatsForm::GridChartViewCategoriesGetValueDisplayText(QValue(form, 0, "GroupedFieldCalc")),
                 QStringLiteral("< Not set >"));

        // Series: a Null series is "< Not set >" in the chart.
        form.SetChosenCategory(1);
        form.btnCategoryClick();
        QCOMPARE(form.Q.FieldByName(QStringLiteral("GroupedField"))->DisplayLabel(),
                 QStringLiteral("Series"));
        const int noSeries = QRow(form, 0, QVariant());
        QVERIFY(noSeries >= 0);
        QCOMPARE(TStatsForm::GridChartViewCategoriesGetValueDisplayText(
                     QValue(form, noSeries, "GroupedFieldCalc")),
                 QStringLiteral("< Not set >"));
        QCOMPARE(QValue(form, QRow(form, 1, QStringLiteral("Eagle")), "TotalQty").toLongLong(), 7);

        // Mint: the mint editor's texts, also for no mint and for -1.
        form.SetChosenCategory(0);
        form.btnCategoryClick();
        const TEditRepositoryItem* mints = DataModuleImages->EditRepository.Find(QStringLiteral("lcbMints"));
        QCOMPARE(QValue(form, QRow(form, 0, QVariant()), "GroupedFieldCalc").toString(),
                 mints->DisplayText(QVariant()));
        QCOMPARE(QValue(form, QRow(form, 1, QStringLiteral("-1")), "GroupedFieldCalc").toString(),
                 mints->DisplayText(QVariant(qlonglong(-1))));
        QCOMPARE(QValue(form, QRow(form, 0, QStringLiteral("1")), "GroupedFieldCalc").toString(),
                 mints->DisplayText(QVariant(qlonglong(1))));
        QVERIFY(!QValue(form, QRow(form, 0, QStringLiteral("1")), "GroupedFieldCalc").toString().isEmpty());
        // Type: the item type's name.
        form.SetChosenCategory(4);
        form.btnCategoryClick();
        QCOMPARE(QValue(form, QRow(form, 0, QStringLiteral("3")), "GroupedFieldCalc").toString(),
                 CoinTypeName(3));
    }

    // Every statement the window runs gives over the shadow what it gives over the file's view.
    void statementsAgainstView_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<TStatsShadow::TFill>("fill");
        QTest::newRow("edge") << "edge" << TStatsShadow::TFill::FromMemory;
        QTest::newRow("odd values") << "edge+qty 2.5" << TStatsShadow::TFill::FromView;
        QTest::newRow("odd metals") << "odd metals" << TStatsShadow::TFill::FromView;
        QTest::newRow("other view") << "other view" << TStatsShadow::TFill::None;
        QTest::newRow("collation in a type") << "declared series nocase" << TStatsShadow::TFill::None;
        QTest::newRow("constraint in a type") << "declared metal unique" << TStatsShadow::TFill::None;
    }
    void statementsAgainstView() {
        QFETCH(QString, kind);
        QFETCH(TStatsShadow::TFill, fill);
        QVERIFY(Open(kind));
        CollectionFixture::TStatementLog log;
        log.Attach(m_dm->ADConnection);
        // The panel's statements also run on other threads, over copies of the shadow.
        QStringList onCopies;
        TStatsPanelRun::TestHookStatement = [&onCopies](const QString& sql) { onCopies << sql; };
        const auto unhook = qScopeGuard([] { TStatsPanelRun::TestHookStatement = nullptr; });
        TStatsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int category = 0; category < form.Categories().size(); ++category) {
            form.SetChosenCategory(category);
            form.btnCategoryClick();
        }
        QCOMPARE(form.ShadowFill(), fill);
        sqlite3_trace_v2(m_dm->ADConnection.Handle(), 0, nullptr, nullptr);
        const QStringList statements = (log.Texts + onCopies).filter(QStringLiteral("vCoinsStats"));
        // Over a shadow, statements ran on copies wherever there is more than one core.
        QCOMPARE(!onCopies.isEmpty(), fill != TStatsShadow::TFill::None && QThread::idealThreadCount() > 1);
        QVERIFY(statements.size() > 18 + 4 * 15);
        for (const QString& sql : statements) {
            if (sql.contains(QStringLiteral("temp.")) || sql.contains(QStringLiteral("sqlite_master")))
                continue;
            QVERIFY2(!sql.contains(QStringLiteral("main.")), qPrintable(sql));
            const QString difference = StatsFixture::CompareWithFile(m_dm->ADConnection, sql);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // After the window: no temp object, the file's schema and bytes as they were, and the
    // main window's totals read the file.
    void lifecycle() {
        QVERIFY(Open(QStringLiteral("edge")));
        const QString schema = StatsFixture::MainSchema(m_dm->ADConnection);
        const QByteArray bytes = StatsFixture::FileBytes(m_path);
        for (int i = 0; i < 2; ++i) {
            TStatsForm form;
            QCOMPARE(StatsFixture::TempObjects(m_dm->ADConnection),
                     (QStringList{QStringLiteral("vCoinsStats"), QStringLiteral("vCoinsStats_Metal")}));
        }
        QVERIFY(StatsFixture::TempObjects(m_dm->ADConnection).isEmpty());
        QCOMPARE(StatsFixture::MainSchema(m_dm->ADConnection), schema);
        QCOMPARE(StatsFixture::FileBytes(m_path), bytes);
        m_dm->qBasicStats.Open();
        QCOMPARE(m_dm->qBasicStats.RecordCount(), 4);
        m_dm->qBasicStats.Close();
        // The file closed under the window.
        {
            TStatsForm form;
            m_dm->ADConnection.Close();
        }
        QVERIFY(m_dm->OpenDatabase(m_path));
        QVERIFY(StatsFixture::TempObjects(m_dm->ADConnection).isEmpty());
        QCOMPARE(StatsFixture::FileBytes(m_path), bytes);
    }

    void settings_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("atCreation");
        QTest::addColumn<QString>("groupBy");
        QTest::newRow("6, 17") << 6 << 17 << 17 << "PurchaseYearMonth";
        QTest::newRow("9, 18") << 9 << 18 << -1 << "MintID";
        QTest::newRow("-1, -1") << -1 << -1 << -1 << "MintID";
    }
    // The saved category runs at creation; none runs category 0 at the first show. At closing the
    // category is stored, and the view as it was.
    void settings() {
        QFETCH(int, view);
        QFETCH(int, saved);
        QFETCH(int, atCreation);
        QFETCH(QString, groupBy);
        QVERIFY(Open(QStringLiteral("edge")));
        StatsCurrentView = view;
        StatsGroupByFieldIndex = saved;
        {
            CollectionFixture::TStatementLog log;
            log.Attach(m_dm->ADConnection);
            TStatsForm form;
            QCOMPARE(form.ChosenCategory(), atCreation);
            QCOMPARE(form.Q.Active(), atCreation >= 0);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.ChosenCategory(), atCreation >= 0 ? atCreation : 0);
            sqlite3_trace_v2(m_dm->ADConnection.Handle(), 0, nullptr, nullptr);
            const QString byMetal = QStringLiteral("GROUP BY %1, ").arg(StatsMetalKeySQL());
            const QStringList grouped = log.Texts.filter(byMetal);
            QCOMPARE(grouped.size(), 1);
            QVERIFY2(grouped[0].contains(byMetal + groupBy), qPrintable(grouped[0]));
            QVERIFY(grouped[0].contains(QStringLiteral("\r\nFROM vCoinsStats\r\n")));
            form.SetChosenCategory(5);
        }
        QCOMPARE(StatsGroupByFieldIndex, 5);
        // The view whose button is down: a code of no view opened the column chart.
        QCOMPARE(StatsCurrentView, view >= 0 && view <= 6 ? view : 0);
    }

    void selectMetal_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("metal");
        QTest::addColumn<QString>("active");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("focused");
        QTest::newRow("0") << 0 << 0 << "Gold" << 1 << true;
        QTest::newRow("1, invalid saved category") << 18 << 1 << "Silver" << 1 << true;
        QTest::newRow("-1") << 0 << -1 << "" << 0 << false;
        QTest::newRow("no items") << 0 << 3 << "Palladium" << 1 << false;
    }
    // The window opens on the metal's rows, also when its query first runs at the first show.
    void selectMetal() {
        QFETCH(int, saved);
        QFETCH(int, metal);
        QFETCH(QString, active);
        QFETCH(int, level);
        QFETCH(bool, focused);
        QVERIFY(Open(QStringLiteral("edge")));
        StatsGroupByFieldIndex = saved;
        TStatsForm form;
        form.SelectMetal(metal);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Drill().ActiveValue, active);
        QCOMPARE(form.Drill().ActiveLevel, level);
        const int record = form.GridTableView->FocusedRecordIndex();
        if (focused) {
            QVERIFY(record >= 0);
            QCOMPARE(QValue(form, record, "Metal").toInt(), metal);
            QVERIFY(record == 0 || QValue(form, record - 1, "Metal").toInt() != metal);
        } else {
            QVERIFY(record <= 0);
        }
    }

    // The table's layout comes back; the main window's view of the same name keeps its own.
    void layouts() {
        QVERIFY(Open(QStringLiteral("edge")));
        TGridTableView mainTable(QStringLiteral("GridTableView"));
        mainTable.AddItem(QStringLiteral("TotalWeightOZ"));
        mainTable.SetItemWidth(0, 77);
        mainTable.SetItemVisible(0, true);
        // Stored as the main window stores its own.
        QVERIFY(StoreGridViewLayout(mainTable, SettingsKeyPath));
        {
            TStatsForm form;
            const int item = form.GridTableView->FindItemByFieldName(QStringLiteral("TotalWeightOZ"));
            form.GridTableView->SetItemWidth(item, 211);
            form.GridTableView->SetItemVisible(item + 1, false);
        }
        {
            TStatsForm form;
            const int item = form.GridTableView->FindItemByFieldName(QStringLiteral("TotalWeightOZ"));
            QCOMPARE(form.GridTableView->ItemWidth(item), 211);
            QVERIFY(!form.GridTableView->ItemVisible(item + 1));
        }
        TGridTableView again(QStringLiteral("GridTableView"));
        again.AddItem(QStringLiteral("TotalWeightOZ"));
        QVERIFY(RestoreGridViewLayout(again, SettingsKeyPath));
        QCOMPARE(again.ItemWidth(0), 77);
    }
};

QTEST_MAIN(TestStatsForm)
#include "tst_StatsForm.moc"
