// Copying and moving every item of a collection with photos into a blank file, and finding and
// removing duplicates, against a raw SQLite scan of the same file measured in the same run.
//
//   bench_tools [--rounds N]
//
// Fixture: the "photos" collection of BenchFixtures.h (20,000 items in 360 groups that share name,
// weight and year), in $LW_BENCH_DIR or in the folder "fixtures" beside the program. The files the
// copy and the move write, and the copy the move starts from, are made outside the timed parts.
//
// Measured in interleaved rounds, medians of at least 5:
//   scan        one connection reads the 48 non-picture columns of every item
//   copy        every item into a blank file through the copy engine, committed
//   move        every item of a file into a blank one, the source's items then deleted; each round
//               moves the items the round before moved
//   duplicates  the rows of the search by name, weight and year as the finder's grid reads them: the
//               shown columns before the pictures with the search, Price (after the pictures) by
//               key for a first screen of rows
//   dupapply    once: the delete of 10,000 marked items on the collection module's connection and
//               the refresh of its items (no spot-price download)
// The last lines are "ratio copy/scan R", "ratio move/scan R", "ratio duplicates/scan R",
// "ratio dupapply/scan R" and "tools peak_rss_mb M".
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "dmInternalData.h"
#include "uBlankDatabase.h"
#include "uCopyMove.h"
#include "uDuplicates.h"
#include "uLWDataSetUtils.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QCoreApplication>
#include <QFile>
#include <QVariant>

#include <cstdio>
#include <vector>

namespace {

// Rows a grid shows at once, with room to spare.
constexpr size_t FirstScreenRows = 60;

[[noreturn]] void Fail(const QString& what) {
    bench::Fail("bench_tools", what);
}

void Remove(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

std::vector<qint64> AllKeys(const TSQLiteConnection& db) {
    std::vector<qint64> keys;
    TSQLiteStatement s(db, QStringLiteral("SELECT ID FROM tblCoins ORDER BY ID"));
    while (s.Step())
        keys.push_back(s.ColumnInt64(0));
    return keys;
}

// Copies (or moves) every item of source into target, a blank file made before the clock starts.
double Transfer(const QString& source, const QString& target, bool move) {
    Remove(target);
    CreateBlankDatabase(target);
    const TSMCVTable table(QStringLiteral("tblCoins"), QStringLiteral("ID"), QStringLiteral("ID"));
    QElapsedTimer timer;
    timer.start();
    TSMCMSide from, to;
    from.Connect(source, table);
    to.Connect(target, table, &from);
    const TSMCMResult result = CopyItems(from, to, AllKeys(from.Connection()), table, move);
    const double ms = bench::Milliseconds(timer);
    if (result.Copied != bench::ItemCount || result.Deleted != (move ? bench::ItemCount : 0))
        Fail(QStringLiteral("copied %1, deleted %2").arg(result.Copied).arg(result.Deleted));
    return ms;
}

const TDuplicateFieldSet& NameWeightYear() {
    static const TDuplicateFieldSet set{
        TDuplicateField::Init(QStringLiteral("Name"), QStringLiteral("Name"), nullptr),
        TDuplicateField::Init(QStringLiteral("WeightG"), QStringLiteral("Weight"), nullptr),
        TDuplicateField::Init(QStringLiteral("Year"), QStringLiteral("Year"), nullptr)};
    return set;
}

const QStringList ShownColumns{QStringLiteral("Metal"),   QStringLiteral("Name"),
                               QStringLiteral("Year"),    QStringLiteral("WeightG"),
                               QStringLiteral("MintID"),  QStringLiteral("CoinType"),
                               QStringLiteral("Country"), QStringLiteral("Price")};

// The found rows as the finder's grid reads them: with the search the columns before the pictures,
// then those after them (Price) by key for a first screen of rows. Their keys in order.
double Duplicates(const QString& path, std::vector<qint64>* keys = nullptr) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READWRITE);
    QElapsedTimer timer;
    timer.start();
    const QStringList late = ColumnsAfterPictures(db, QStringLiteral("tblCoins"), ShownColumns);
    QStringList early = ShownColumns;
    for (const QString& column : late)
        early.removeAll(column);
    std::vector<QVariantList> rows;
    {
        TSQLiteStatement s(db, BuildDuplicateRowsSQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), early,
                                                     NameWeightYear()));
        while (s.Step()) {
            QVariantList row;
            for (int c = 0; c < s.ColumnCount(); ++c)
                row << s.ColumnValue(c);
            rows.push_back(std::move(row));
        }
    }
    std::vector<qint64> screen;
    for (size_t i = 0; i < rows.size() && i < FirstScreenRows; ++i)
        screen.push_back(rows[i].at(0).toLongLong());
    TSQLiteStatement byKey(db,
                           BuildRowsByKeySQL(QStringLiteral("tblCoins"), QStringLiteral("ID"), late, screen));
    size_t lateRows = 0;
    while (byKey.Step())
        ++lateRows;
    const double ms = bench::Milliseconds(timer);
    if (rows.size() != size_t(bench::ItemCount) || lateRows != screen.size())
        Fail(QStringLiteral("the search found %1 rows").arg(rows.size()));
    if (keys)
        for (const QVariantList& row : rows)
            keys->push_back(row.at(0).toLongLong());
    return ms;
}

// Every other found row marked, deleted on the module's connection, and the items read again.
double DupApply(const QString& path) {
    std::vector<qint64> found;
    Duplicates(path, &found);
    TDuplicateMarks marks;
    for (size_t i = 0; i < found.size(); i += 2)
        marks.Toggle(found[i]);
    TDM_InternalData dm;
    dm.SetPriceSource([](TMetal) { return 1800.0; });
    if (!dm.OpenDatabase(path))
        Fail(QStringLiteral("cannot open %1").arg(path));
    QElapsedTimer timer;
    timer.start();
    dm.ADConnection.Execute(DuplicatesDeleteSQL(marks.IDs()));
    PostAndRefresh(dm.tblMints);
    PostAndRefresh(dm.qDS_Items);
    const double ms = bench::Milliseconds(timer);
    if (dm.qDS_Items.RecordCount() != bench::ItemCount / 2)
        Fail(QStringLiteral("%1 items left").arg(dm.qDS_Items.RecordCount()));
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = bench::Rounds(app.arguments());
    const QDir dir = bench::FixtureFolder("bench_tools");
    const bench::TFixture fixture = bench::MakeFixture(dir, true);
    const QString copyTarget = dir.filePath(QStringLiteral("tools-copy.db"));
    QString moveSource = dir.filePath(QStringLiteral("tools-move-a.db"));
    QString moveTarget = dir.filePath(QStringLiteral("tools-move-b.db"));
    Remove(moveSource);
    if (!QFile::copy(fixture.Items, moveSource))
        Fail(QStringLiteral("cannot copy the fixture to %1").arg(moveSource));

    std::vector<double> scan, copy, move, duplicates;
    try {
        // A first round warms the page cache and is not counted.
        for (int round = -1; round < rounds; ++round) {
            // The search and the copy read the fixture while the scan has it in the page cache; the
            // files the copy and the move write push it out.
            const double s = bench::Scan(fixture.Items, QStringLiteral("tblCoins"));
            const double d = Duplicates(fixture.Items);
            const double c = Transfer(fixture.Items, copyTarget, false);
            Remove(copyTarget);
            const double m = Transfer(moveSource, moveTarget, true);
            Remove(moveSource);
            std::swap(moveSource, moveTarget);
            std::printf("round %d: scan %.0f ms, copy %.0f ms, move %.0f ms, duplicates %.0f ms\n", round, s,
                        c, m, d);
            std::fflush(stdout);
            if (round < 0)
                continue;
            scan.push_back(s);
            copy.push_back(c);
            move.push_back(m);
            duplicates.push_back(d);
        }
        const double apply = DupApply(moveSource);
        Remove(moveSource);
        const double s = bench::Median(scan);
        std::printf("dupapply %.0f ms\n", apply);
        std::printf("ratio copy/scan %.3g\n", bench::Median(copy) / s);
        std::printf("ratio move/scan %.3g\n", bench::Median(move) / s);
        std::printf("ratio duplicates/scan %.3g\n", bench::Median(duplicates) / s);
        std::printf("ratio dupapply/scan %.3g\n", apply / s);
        std::printf("tools peak_rss_mb %.0f\n", double(bench::PeakKilobytes()) / 1024.0);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
