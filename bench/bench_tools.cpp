// Copying and moving every item of a collection with photos into a blank file, and finding and
// removing duplicates, against a raw SQLite scan of the same file measured in the same run.
//
//   bench_tools [--rounds N] [--duplicates-only]
//
// --duplicates-only leaves out the copy and the move (and their files): the scan, the finder's
// search and its Apply alone.
//
// Fixture: the "photos" collection of BenchFixtures.h (20,000 items in 360 groups that share name,
// weight and year), in $LW_BENCH_DIR or in the folder "fixtures" beside the program. The files the
// copy and the move write, the copy the move starts from, the copy the finder searches and
// deletes from and the copy the floor deletes from are made outside the timed parts.
//
// Measured in interleaved rounds, medians of at least 5:
//   scan        one connection reads the 48 non-picture columns of every item
//   copy        every item into a blank file through the copy engine, committed
//   move        every item of a file into a blank one, the source's items then deleted; each round
//               moves the items the round before moved
//   duplicates  the finder (the "Find duplicates" command over the collection open in the program's
//               module) searching by name, weight and year: from the click on its button to its
//               grid painted with the 20,000 rows grouped, the first screen's prices (after the
//               pictures) read by key
//   dupapply    once: Apply in the finder with 10,000 marked, answered Yes: the delete on the
//               module's connection and the refresh of its items (no spot-price download)
//   floor       once, what the apply is held to: the same keys deleted by one raw DELETE on a
//               connection with the program's pragmas and the page cache the apply raises, from
//               a copy of the file made before the apply, then the scan of the rows left in that
//               copy
// The rounds warm the fixture only, while the delete walks every picture page of the items it
// deletes: the finder's copy and the floor's are each read through once before their delete, so
// that both read from the page cache.
// The last lines are "ratio copy/scan R", "ratio move/scan R", "ratio duplicates/scan R",
// "ratio dupapply/scan R", "ratio dupapply/floor R" and "tools peak_rss_mb M".
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "BenchUnits.h"
#include "TGridTableView.h"
#include "dmInternalData.h"
#include "frmDuplicates.h"
#include "uApplication.h"
#include "uBlankDatabase.h"
#include "uCollectionFile.h"
#include "uCopyMove.h"
#include "uDialogs.h"
#include "uDuplicateRowsModel.h"
#include "uDuplicates.h"
#include "uLWDataSetUtils.h"
#include "uRaisedPageCache.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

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

// The finder's search by name, weight and year: the set chosen in the window shown over the
// collection open in DM_InternalData.
TDuplicatesForm& ShowFinder(TAbstractLayoutForm& dialog) {
    auto* form = qobject_cast<TDuplicatesForm*>(&dialog);
    if (!form)
        Fail(QStringLiteral("the command did not open the duplicate finder"));
    form->show();
    QCoreApplication::processEvents();
    form->cbFields->setCurrentIndex(2);
    return *form;
}

// The grouped grid painted now, with what it deferred (fitting its columns to the rows in view).
void PaintNow(TDuplicatesForm& form) {
    QCoreApplication::processEvents();
    form.GridDBTableView->Tree()->viewport()->repaint();
}

// From the click on "Find duplicates" to the grid painted with the rows grouped by name, weight
// and year, the first screen's prices (after the pictures) read.
double Duplicates() {
    double ms = -1;
    TAbstractLayoutForm::SetShowModalHook([&ms](TAbstractLayoutForm& dialog) {
        TDuplicatesForm& form = ShowFinder(dialog);
        QElapsedTimer timer;
        timer.start();
        form.btnFindDuplicates->click();
        PaintNow(form);
        ms = bench::Milliseconds(timer);
        if (form.GridDBTableView->RecordCount() != bench::ItemCount ||
            form.GridDBTableView->GroupCount() == 0 || form.DS->LateRowsRead() == 0 ||
            form.DS->LateRowsRead() >= bench::ItemCount / 4)
            Fail(QStringLiteral("the finder shows %1 rows in %2 groups, %3 prices read")
                     .arg(form.GridDBTableView->RecordCount())
                     .arg(form.GridDBTableView->GroupCount())
                     .arg(form.DS->LateRowsRead()));
        form.btnCancel->click();
    });
    FindDuplicates(nullptr, {});
    TAbstractLayoutForm::SetShowModalHook({});
    return ms;
}

// Every other found row marked in the finder, then Apply answered Yes: the delete on the module's
// connection and the items read again (the refresh without its spot-price download). The keys
// marked go to marked.
double DupApply(TDM_InternalData& dm, std::vector<qint64>& marked) {
    QElapsedTimer timer;
    double ms = -1;
    SetMessageDlgHook([](QDialog& question) {
        auto* yes = question.findChild<QPushButton*>(QStringLiteral("Yes"));
        if (!yes)
            Fail(QStringLiteral("Apply asked no question"));
        yes->click();
    });
    TAbstractLayoutForm::SetShowModalHook([&timer, &marked](TAbstractLayoutForm& dialog) {
        TDuplicatesForm& form = ShowFinder(dialog);
        form.btnFindDuplicates->click();
        PaintNow(form);
        for (int row = 0; row < form.DS->rowCount(); row += 2)
            form.MarkedIDs.Toggle(form.DS->KeyOf(row));
        marked = form.MarkedIDs.IDs();
        timer.start();
        form.btnOK->click();
    });
    FindDuplicates(nullptr, [&] {
        PostAndRefresh(dm.tblMints);
        PostAndRefresh(dm.qDS_Items);
        ms = bench::Milliseconds(timer);
    });
    TAbstractLayoutForm::SetShowModalHook({});
    SetMessageDlgHook({});
    if (ms < 0 || dm.qDS_Items.RecordCount() != bench::ItemCount / 2)
        Fail(QStringLiteral("%1 items left").arg(dm.qDS_Items.RecordCount()));
    return ms;
}

// Reads the whole file once: what follows reads it from the page cache, as the scan does.
void ReadThrough(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(path));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    while (file.read(buffer.data(), buffer.size()) > 0) {
    }
}

// The floor of the apply on copy, a copy of the file as the apply found it: the marked keys deleted
// by one raw statement on a connection with the program's pragmas, then every row left read.
double DupApplyFloor(const QString& copy, const std::vector<qint64>& marked) {
    ReadThrough(copy);
    QElapsedTimer timer;
    {
        TSQLiteConnection db;
        db.Open(copy);
        SetCollectionConnectionParameters(db);
        timer.start();
        const TRaisedPageCache cache(db, DuplicatesDeleteCacheKiB);
        db.Execute(DuplicatesDeleteSQL(marked));
    }
    const double ms = bench::Milliseconds(timer);
    return ms + bench::Scan(copy, QStringLiteral("tblCoins"), bench::ItemCount - int(marked.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::TBenchSettings settings("bench_tools");
    qInstallMessageHandler(bench::QuietOffscreen);
    TLGWApplication app(argc, argv);
    const int rounds = bench::Rounds(app.arguments());
    const bool duplicatesOnly = app.arguments().contains(QStringLiteral("--duplicates-only"));
    const QDir dir = bench::FixtureFolder("bench_tools");
    const bench::TFixture fixture = bench::MakeFixture(dir, true);
    const bench::TUnits units;
    const QString copyTarget = dir.filePath(QStringLiteral("tools-copy.db"));
    QString moveSource = dir.filePath(QStringLiteral("tools-move-a.db"));
    QString moveTarget = dir.filePath(QStringLiteral("tools-move-b.db"));
    // The finder searches, and at the end deletes from, a copy of the fixture that the program's
    // module opens once with every item in, as the program has its file open.
    const QString dupsFile = dir.filePath(QStringLiteral("tools-dups.db"));
    const QString floorFile = dir.filePath(QStringLiteral("tools-floor.db"));
    Remove(dupsFile);
    if (!QFile::copy(fixture.Items, dupsFile))
        Fail(QStringLiteral("cannot copy the fixture to %1").arg(dupsFile));
    // The floor of the apply deletes the same keys from a copy of its own, made while nothing is timed.
    Remove(floorFile);
    if (!QFile::copy(fixture.Items, floorFile))
        Fail(QStringLiteral("cannot copy the fixture to %1").arg(floorFile));
    if (!duplicatesOnly) {
        Remove(moveSource);
        if (!QFile::copy(fixture.Items, moveSource))
            Fail(QStringLiteral("cannot copy the fixture to %1").arg(moveSource));
    }
    auto finderData = std::make_unique<TDM_InternalData>();
    finderData->SetPriceSource([](TMetal) { return 1800.0; });
    if (!finderData->OpenDatabase(dupsFile))
        Fail(QStringLiteral("cannot open %1").arg(dupsFile));
    DM_InternalData = finderData.get();

    std::vector<double> scan, copy, move, duplicates;
    try {
        // A first round warms the page cache and is not counted.
        for (int round = -1; round < rounds; ++round) {
            // The copy reads the fixture while the scan has it in the page cache; the files the copy
            // and the move write push it out.
            const double s = bench::Scan(fixture.Items, QStringLiteral("tblCoins"));
            const double d = Duplicates();
            double c = 0;
            double m = 0;
            if (!duplicatesOnly) {
                c = Transfer(fixture.Items, copyTarget, false);
                Remove(copyTarget);
                m = Transfer(moveSource, moveTarget, true);
                Remove(moveSource);
                std::swap(moveSource, moveTarget);
            }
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
        std::vector<qint64> marked;
        ReadThrough(dupsFile);
        const double apply = DupApply(*finderData, marked);
        DM_InternalData = nullptr;
        finderData.reset();
        Remove(dupsFile);
        Remove(moveSource);
        const double floor = DupApplyFloor(floorFile, marked);
        Remove(floorFile);
        const double s = bench::Median(scan);
        std::printf("dupapply %.0f ms, floor %.0f ms\n", apply, floor);
        if (!duplicatesOnly) {
            std::printf("ratio copy/scan %.3g\n", bench::Median(copy) / s);
            std::printf("ratio move/scan %.3g\n", bench::Median(move) / s);
        }
        std::printf("ratio duplicates/scan %.3g\n", bench::Median(duplicates) / s);
        std::printf("ratio dupapply/scan %.3g\n", apply / s);
        std::printf("ratio dupapply/floor %.3g\n", apply / floor);
        std::printf("tools peak_rss_mb %.0f\n", double(bench::PeakKilobytes()) / 1024.0);
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
