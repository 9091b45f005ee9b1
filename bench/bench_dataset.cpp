// Opening and re-valuing a collection of 20,000 items, against a raw SQLite scan of the same
// file measured in the same run.
//
//   bench_dataset [--thumbs-only] [--rounds N]
//
// Fixtures: the "photos" and "thumbs" collections of BenchFixtures.h (--thumbs-only makes and
// measures only the second). They live in $LW_BENCH_DIR, or in the folder "fixtures" beside the
// program.
//
// Measured in interleaved rounds, medians of at least 5:
//   scan     one connection reads the 48 non-picture columns of every item, each with its type
//   floor    the same from the floor file, where no picture stands between the columns
//   allrows  OpenDatabase until the last row is in the items model (arriving in batches while
//            the event loop runs) and the totals per metal are computed
//   revalue  from replacing the prices to every row's values and the totals computed again
//   peak     the peak resident memory of a process that opens the file (and of a refresh)
// The last lines are, per fixture, "<fixture> ratio allrows/scan R", "... ratio allrows/floor R",
// "... ratio revalue/scan R" and "... peak_rss_mb M".
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "dmInternalData.h"
#include "uDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::ItemCount;
using bench::Milliseconds;
using bench::Scan;
using bench::TFixture;

[[noreturn]] void Fail(const QString& what) {
    bench::Fail("bench_dataset", what);
}

std::array<double, MetalCount> g_prices{1800, 24, 950, 1000, 4500, 0.28};

// Opens the file as the program does (the first screen, then the other items arriving in the
// background while the event loop runs) and waits for the last row in the model and the totals.
double Open(const QString& path) {
    TDM_InternalData dm;
    dm.SetPriceSource([](TMetal metal) { return g_prices[size_t(metal)]; });
    dm.SetLoadInBackground(true);
    dm.qDS_Items.SetFirstScreen({60, {}, {}, {}});
    QElapsedTimer timer;
    timer.start();
    if (!dm.OpenDatabase(path))
        Fail(QStringLiteral("cannot open %1").arg(path));
    while (dm.qDS_Items.Loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::vector<TMetalTotals> totals = dm.BasicStats();
    const double ms = Milliseconds(timer);
    if (dm.qDS_Items.RecordCount() != ItemCount || dm.dsMain.rowCount() != ItemCount || totals.empty())
        Fail(QStringLiteral("%1 opened with %2 rows").arg(path).arg(dm.qDS_Items.RecordCount()));
    return ms;
}

double Revalue(TDM_InternalData& dm, int round) {
    QElapsedTimer timer;
    timer.start();
    // A new price list arrives.
    for (int m = 0; m < MetalCount; ++m)
        g_prices[size_t(m)] = 10.0 * (m + 1) + round;
    dm.Revalue();
    const std::vector<TMetalTotals> totals = dm.BasicStats();
    const double ms = Milliseconds(timer);
    const TLWDataSet& items = dm.qDS_Items;
    const int spot = items.FieldByName(QStringLiteral("SpotValue"))->Index();
    const int metal = items.FieldByName(QStringLiteral("Metal"))->Index();
    const int weight = items.FieldByName(QStringLiteral("WeightG"))->Index();
    const int last = items.RecordCount() - 1;
    const double expected = g_prices[size_t(items.Value(last, metal).toInt())] *
                            items.Value(last, weight).toDouble() / GramsPerTroyOunce;
    if (std::abs(items.Value(last, spot).toDouble() - expected) > 1e-6 || totals.size() != size_t(MetalCount))
        Fail(QStringLiteral("re-valuing missed the last row"));
    return ms;
}

// In a child process: opens the file, prints the peak resident memory, starts the peak anew,
// refreshes and prints the peak again.
int MeasurePeaks(const QString& path) {
    TDM_InternalData dm;
    dm.SetPriceSource([](TMetal metal) { return g_prices[size_t(metal)]; });
    if (!dm.OpenDatabase(path))
        return 1;
    std::printf("open %lld\n", bench::PeakKilobytes());
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
        clear.close();
        dm.qDS_Items.Refresh();
        std::printf("refresh %lld\n", bench::PeakKilobytes());
    }
    return 0;
}

struct TPeaks {
    double OpenMB = -1;
    double RefreshMB = -1;
};

TPeaks Peaks(const QString& path) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peaks"), path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        Fail(QStringLiteral("the measuring process failed on %1").arg(path));
    TPeaks peaks;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "open")
            peaks.OpenMB = double(parts[1].toLongLong()) / 1024;
        if (parts.size() == 2 && parts[0] == "refresh")
            peaks.RefreshMB = double(parts[1].toLongLong()) / 1024;
    }
    return peaks;
}

struct TResults {
    std::vector<double> Scan, Floor, Open, Revalue;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--peaks"))
        return MeasurePeaks(args[2]);
    const bool thumbsOnly = args.contains(QStringLiteral("--thumbs-only"));
    const int rounds = bench::Rounds(args);
    const QDir dir = bench::FixtureFolder("bench_dataset");
    std::vector<TFixture> fixtures;
    if (!thumbsOnly)
        fixtures.push_back(bench::MakeFixture(dir, true));
    fixtures.push_back(bench::MakeFixture(dir, false));

    std::printf("%d cores, %d items, %d rounds\n", QThread::idealThreadCount(), ItemCount, rounds);
    std::vector<TResults> results(fixtures.size());
    std::vector<std::unique_ptr<TDM_InternalData>> opened;
    for (const TFixture& f : fixtures) {
        auto dm = std::make_unique<TDM_InternalData>();
        dm->SetPriceSource([](TMetal metal) { return g_prices[size_t(metal)]; });
        dm->OpenDatabase(f.Items);
        opened.push_back(std::move(dm));
    }
    // A first round warms the page cache and is not counted.
    for (int round = -1; round < rounds; ++round) {
        for (size_t i = 0; i < fixtures.size(); ++i) {
            const TFixture& f = fixtures[i];
            const double scan = Scan(f.Items, QStringLiteral("tblCoins"));
            const double floor = Scan(f.Floor, QStringLiteral("Items"));
            const double open = Open(f.Items);
            const double revalue = Revalue(*opened[i], round);
            if (round < 0)
                continue;
            results[i].Scan.push_back(scan);
            results[i].Floor.push_back(floor);
            results[i].Open.push_back(open);
            results[i].Revalue.push_back(revalue);
        }
    }
    opened.clear();

    std::vector<TPeaks> peaks;
    for (const TFixture& f : fixtures)
        peaks.push_back(Peaks(f.Items));

    for (size_t i = 0; i < fixtures.size(); ++i) {
        const TFixture& f = fixtures[i];
        const TResults& r = results[i];
        std::printf("%s: %s, %.2f GB\n", qPrintable(f.Label), qPrintable(f.Items),
                    double(QFileInfo(f.Items).size()) / 1e9);
        std::printf("  scan     %9.1f ms\n", bench::Median(r.Scan));
        std::printf("  floor    %9.1f ms\n", bench::Median(r.Floor));
        std::printf("  allrows  %9.1f ms\n", bench::Median(r.Open));
        std::printf("  revalue  %9.2f ms\n", bench::Median(r.Revalue));
        std::printf("  peak     %9.1f MB open, %.1f MB refresh\n", peaks[i].OpenMB, peaks[i].RefreshMB);
    }
    for (size_t i = 0; i < fixtures.size(); ++i) {
        const QByteArray labelText = fixtures[i].Label.toUtf8();
        const char* label = labelText.constData();
        const TResults& r = results[i];
        std::printf("%s ratio allrows/scan %.3g\n", label, bench::Median(r.Open) / bench::Median(r.Scan));
        std::printf("%s ratio allrows/floor %.3g\n", label, bench::Median(r.Open) / bench::Median(r.Floor));
        std::printf("%s ratio revalue/scan %.3g\n", label, bench::Median(r.Revalue) / bench::Median(r.Scan));
        std::printf("%s peak_rss_mb %.0f\n", label, peaks[i].OpenMB);
    }
    return 0;
}
