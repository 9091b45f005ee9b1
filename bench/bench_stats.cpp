// The statistics window over a collection of 20,000 items with photos, opened and driven as a user
// does, against a raw SQLite scan of the same file measured in the same run.
//
//   bench_stats [--rounds N]
//
// Fixture: the "photos" collection of BenchFixtures.h, in $LW_BENCH_DIR or in the folder
// "fixtures" beside the program. The main window runs on the offscreen platform with settings of
// its own (a temporary folder) and every item in, with prices for all six metals.
//
// Per round:
//   scan         BenchFixtures.h's raw scan of tblCoins
//   statsopen    from the "Statistics" command to the first synchronous repaint of the window
//                showing its panel and grouped rows (the column chart, the view it opens on: each
//                round sets it back, as the round before left the window on the pivot grid)
//   statscategory a frame: another category chosen in the list and the next repaint of the chart
//                with its captions (each round goes through every category once)
//   statspivot   from the pivot grid's view button (or, without one, the call it makes) to the
//                first repaint of the pivot grid over every item
// A first round warms the page cache and is not counted. The last lines are "ratio statsopen/scan R",
// "ratio statscategory/scan R" and "ratio statspivot/scan R", medians over the rounds.
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "BenchUnits.h"
#include "TActionList.h"
#include "TGridChartView.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TPivotBody.h"
#include "TPivotGrid.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmStats.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uSpot.h"
#include "uZTStrings.h"

#include <QAbstractButton>
#include <QChartView>
#include <QThread>
#include <QTreeView>

#include <memory>
#include <vector>

namespace {

using bench::Milliseconds;

[[noreturn]] void Fail(const QString& what) {
    bench::Fail("bench_stats", what);
}

const char* const PriceFeed =
    R"([{"BaseCurrency":"XAU","Price":1800,"DateC":"2024-05-17 21:59:00","ChangeAbs":0,"ChangePerc":"0%"},
{"BaseCurrency":"XAG","Price":24,"DateC":"2024-05-17 21:59:00","ChangeAbs":0,"ChangePerc":"0%"},
{"BaseCurrency":"XPT","Price":950,"DateC":"2024-05-17 21:59:00","ChangeAbs":0,"ChangePerc":"0%"},
{"BaseCurrency":"XPD","Price":1000,"DateC":"2024-05-17 21:59:00","ChangeAbs":0,"ChangePerc":"0%"},
{"BaseCurrency":"XRH","Price":4500,"DateC":"2024-05-17 21:59:00","ChangeAbs":0,"ChangePerc":"0%"},
{"BaseCurrency":"XCU","Price":0.28,"DateC":"2024-05-17 21:59:00","ChangeAbs":0,"ChangePerc":"0%"}])";

// Prices for all six metals, in place of the feed.
class TPrices {
public:
    TPrices() {
        m_prices.ParsePrices(QString::fromLatin1(PriceFeed), QStringLiteral("USD"));
        SpotPrices = &m_prices;
    }
    ~TPrices() { SpotPrices = nullptr; }

private:
    TSpotPrices m_prices;
};

// The window painted now: its panel and its grouped rows in the view shown (the column chart,
// built from the new rows at once rather than when the event loop comes round, or the table).
void PaintNow(TStatsForm& form) {
    form.VG->viewport()->repaint();
    if (form.GridActiveView() == form.GridChartView) {
        form.GridChartView->Refresh();
        form.GridChartView->ChartView()->viewport()->repaint();
    } else {
        form.GridTableView->Tree()->viewport()->repaint();
    }
    form.repaint();
}

struct TRound {
    double Scan = 0;
    double Open = 0;
    std::vector<double> Category;
    double Pivot = 0;
};

TRound MeasureRound(const bench::TFixture& fixture, TLGWMainForm& main) {
    TRound r;
    r.Scan = bench::Scan(fixture.Items, QStringLiteral("tblCoins"));
    QElapsedTimer timer;
    bool painted = false;
    TStatsForm::SetShowModalHook([&](TStatsForm& form) {
        form.resize(1600, 1000);
        form.show();
        PaintNow(form);
        r.Open = Milliseconds(timer);
        if (form.Q.RecordCount() == 0 || form.VG->RowCount() == 0)
            Fail(QStringLiteral("the window shows no statistics"));
        if (form.CurrentView() != TStatsForm::svColumn)
            Fail(QStringLiteral("the window did not open on the column chart"));
        painted = true;
        const int count = int(form.Categories().size());
        for (int step = 1; step <= count; ++step) {
            QCoreApplication::processEvents();
            QElapsedTimer frame;
            frame.start();
            form.SetChosenCategory((form.ChosenCategory() + 1) % count);
            form.btnCategoryClick();
            PaintNow(form);
            r.Category.push_back(Milliseconds(frame));
        }
        QCoreApplication::processEvents();
        QElapsedTimer pivot;
        pivot.start();
        if (auto* button = form.findChild<QAbstractButton*>(QStringLiteral("btnPivotGridView")))
            button->click();
        else
            form.ShowPivotGrid(true);
        form.PivotGrid->Body()->viewport()->repaint();
        form.repaint();
        r.Pivot = Milliseconds(pivot);
        if (form.PivotGrid->Engine().RecordCount() != bench::ItemCount ||
            form.PivotGrid->Model().rowCount() < 2)
            Fail(QStringLiteral("the pivot grid shows no items"));
        return 2;
    });
    // Each round opens on the column chart: the round before left the window on the pivot grid,
    // which the window would otherwise open on.
    StatsCurrentView = TStatsForm::svColumn;
    main.ActionList->UpdateActions();
    timer.start();
    if (!main.actStats->Execute() || !painted)
        Fail(QStringLiteral("the Statistics command did not open the window"));
    TStatsForm::SetShowModalHook({});
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::TBenchSettings settings("bench_stats");
    qInstallMessageHandler(bench::QuietOffscreen);
    TLGWApplication app(argc, argv);
    const int rounds = bench::Rounds(app.arguments());
    const bench::TFixture fixture = bench::MakeFixture(bench::FixtureFolder("bench_stats"), true);
    const bench::TUnits units;
    const TPrices prices;
    auto dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = dm.get();
    if (!dm->OpenDatabase(fixture.Items))
        Fail(QStringLiteral("cannot open %1").arg(fixture.Items));
    dm->qDS_Items.WaitForAll();
    auto main = std::make_unique<TLGWMainForm>();

    std::printf("%d cores, %d items, %d rounds\n", QThread::idealThreadCount(), bench::ItemCount, rounds);
    std::fflush(stdout);
    std::vector<double> scans, opens, categories, pivots;
    for (int round = -1; round < rounds; ++round) {
        const TRound r = MeasureRound(fixture, *main);
        if (round < 0)
            continue;
        scans.push_back(r.Scan);
        opens.push_back(r.Open);
        categories.push_back(bench::Median(r.Category));
        pivots.push_back(r.Pivot);
    }
    main.reset();
    DM_InternalData = nullptr;
    dm.reset();

    const double scan = bench::Median(scans);
    std::printf("photos: %s\n", qPrintable(fixture.Items));
    std::printf("  scan          %9.1f ms\n", scan);
    std::printf("  statsopen     %9.1f ms\n", bench::Median(opens));
    std::printf("  statscategory %9.1f ms\n", bench::Median(categories));
    std::printf("  statspivot    %9.1f ms\n", bench::Median(pivots));
    std::printf("ratio statsopen/scan %.3g\n", bench::Median(opens) / scan);
    std::printf("ratio statscategory/scan %.3g\n", bench::Median(categories) / scan);
    std::printf("ratio statspivot/scan %.3g\n", bench::Median(pivots) / scan);
    return 0;
}
