// Writing one change set into every item of a collection through the multi-item editor's road,
// against a plain prepared UPDATE of the same columns measured in the same run.
//
//   bench_multiedit [--rounds N] [--thumbs-only]
//
// Fixtures: the "thumbs" and "photos" collections of BenchFixtures.h (--thumbs-only makes and
// measures only the first), in $LW_BENCH_DIR or in the folder "fixtures" beside the program. Each
// is copied first (outside the timed parts) and the copy is written and removed at the end. The
// main window runs on the offscreen platform with settings of its own, 1600 x 1000 pixels, the
// table view grouped as it comes, every item selected.
//
// Measured in rounds, medians of at least 5 (a first round warms the page cache and is not counted):
//   multiedit        Metal, Status and Price to new values of the stored length in every item, as the
//                    command writes them (the collection module, the progress window serving the event
//                    loop), from the start to the table's viewport repainted
//   multiedit-resize Status made longer, in every item (with photos: every tenth item)
//   update           the same columns, and the blank thumbnails of items without photos, by one plain
//                    prepared UPDATE per item in one committed transaction on a connection of its own
//   update-resize    the same for the longer Status
//   frames           gaps between the event loop's passes while multiedit writes
//   views            from the end of the last commit to the table repainted
// Every multiedit is checked: every item holds the new values in memory and in the file.
// The last lines are "<fixture> ratio multiedit/update R", "<fixture> ratio multiedit-resize/update R",
// "frame_ms multiedit M P90" and "multiedit_views_ms N".
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "BenchUnits.h"
#include "TActionList.h"
#include "TCommandProgress.h"
#include "TGrid.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uCollectionFile.h"
#include "uDefaults.h"
#include "uItemsQuery.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uSQLiteTransaction.h"

#include <QFile>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bench::Milliseconds;

[[noreturn]] void Fail(const QString& what) {
    bench::Fail("bench_multiedit", what);
}

constexpr int WindowWidth = 1600;
constexpr int WindowHeight = 1000;
constexpr qint64 PatienceMs = 120000;
// The fixture's status, and a longer one.
const QString ShortStatus = QStringLiteral("In collection");
const QString LongStatus = QStringLiteral("In collection, second shelf of the safe");

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = size_t(std::ceil(share * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

void HandleEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(100);
}

// The same length as ShortStatus, different each round.
QString StatusOf(int round) {
    return QStringLiteral("In safe no. %1").arg(round % 10);
}

// A main window over the file with the table view chosen, every item in and selected.
struct TWindow {
    std::unique_ptr<TDM_InternalData> Dm;
    std::unique_ptr<TLGWMainForm> Form;
    TGridView* View = nullptr;

    explicit TWindow(const QString& path) {
        Dm = std::make_unique<TDM_InternalData>();
        DM_InternalData = Dm.get();
        DBPath = path;
        CurrentView = TLGWMainForm::GridLevelTableView;
        MainFormWidth = WindowWidth;
        MainFormHeight = WindowHeight;
        MainFormMaximized = false;
        Form = std::make_unique<TLGWMainForm>();
        Form->show();
        if (!Dm->Connected())
            Fail(QStringLiteral("the window did not open %1").arg(path));
        View = Form->Grid->ActiveView();
        QElapsedTimer patience;
        patience.start();
        while (View->RecordCount() != bench::ItemCount) {
            if (patience.elapsed() > PatienceMs)
                Fail(QStringLiteral("the items did not arrive"));
            HandleEvents();
        }
        // Selected once: the writes keep the selection.
        View->SelectAll();
        HandleEvents();
    }
    ~TWindow() {
        Form->hide();
        Form.reset();
        DM_InternalData = nullptr;
        Dm.reset();
    }
    QAbstractItemView* Table() const { return dynamic_cast<TGridTableView&>(*View).Tree(); }
};

struct TMeasured {
    double Ms = 0;
    double ViewsMs = 0;
};

// The command's road: the selected items' keys, the collection module's write with the progress
// window, the table repainted.
TMeasured MultiEdit(TWindow& window, const QList<TMultiEditChange>& changes, const QList<qint64>& only,
                    std::vector<double>* frames) {
    QElapsedTimer timer;
    timer.start();
    QList<qint64> keys = only;
    if (keys.isEmpty()) {
        for (int record : window.View->SelectedRecordIndexes())
            keys.append(window.View->RecordKey(record));
        if (keys.size() != bench::ItemCount)
            Fail(QStringLiteral("%1 items selected").arg(keys.size()));
    }
    // Each pass of the event loop fires it once.
    QElapsedTimer sincePass;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, [&] {
        if (frames)
            frames->push_back(double(sincePass.nsecsElapsed()) / 1e6);
        sincePass.start();
    });
    // The end of every COMMIT on the module's connection.
    QElapsedTimer sinceCommit;
    sqlite3* db = window.Dm->ADConnection.Handle();
    sqlite3_trace_v2(
        db, SQLITE_TRACE_PROFILE,
        [](unsigned, void* context, void* statement, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (sql && qstrnicmp(sql, "COMMIT", 6) == 0)
                static_cast<QElapsedTimer*>(context)->start();
            return 0;
        },
        &sinceCommit);
    TMultiEditOutcome outcome;
    {
        TCommandProgress progress(window.Form.get(), QStringLiteral("Edit multiple items"),
                                  QStringLiteral("Changing the selected items..."));
        sincePass.start();
        pass.start();
        outcome = window.Dm->MultiEditItems(keys, changes,
                                            [&](int done, int total) { return progress.Tick(done, total); });
        pass.stop();
    }
    // What the table left for the event loop's next pass (columns fitted to new summaries) is
    // part of showing the change.
    QCoreApplication::processEvents();
    window.Table()->viewport()->repaint();
    TMeasured measured{Milliseconds(timer), Milliseconds(sinceCommit)};
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    if (outcome.Changed != keys.size() || outcome.Failed || outcome.Cancelled)
        Fail(
            QStringLiteral("changed %1 of %2: %3").arg(outcome.Changed).arg(keys.size()).arg(outcome.Reason));
    return measured;
}

// Every item holds the values, in memory and in the file.
void Check(TWindow& window, const QString& path, const QList<qint64>& keys, int metal, const QString& status,
           double price) {
    TLWDataSet& items = window.Dm->qDS_Items;
    const int metalField = items.FieldByName(QStringLiteral("Metal"))->Index();
    const int statusField = items.FieldByName(QStringLiteral("Status"))->Index();
    const int priceField = items.FieldByName(QStringLiteral("Price"))->Index();
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement read(db, QStringLiteral("SELECT Metal, Status, Price FROM tblCoins WHERE ID = ?"));
    for (const qint64 key : keys) {
        const int row = items.RowOfKey(key);
        read.Reset();
        read.BindInt64(1, key);
        if (row < 0 || !read.Step())
            Fail(QStringLiteral("item %1 is gone").arg(key));
        const bool memory = (metal < 0 || items.Value(row, metalField).toInt() == metal) &&
                            items.Value(row, statusField).toString() == status &&
                            (price < 0 || items.Value(row, priceField).toDouble() == price);
        const bool file = (metal < 0 || read.ColumnInt64(0) == metal) && read.ColumnText(1) == status &&
                          (price < 0 || read.ColumnDouble(2) == price);
        if (!memory || !file)
            Fail(QStringLiteral("item %1 does not hold the new values (memory %2, file %3)")
                     .arg(key)
                     .arg(memory)
                     .arg(file));
    }
}

struct TItemFacts {
    QList<qint64> Keys;
    std::vector<qint64> CoinTypes;
    std::vector<char> Photos;
};

TItemFacts ReadFacts(const QString& path) {
    TItemFacts facts;
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement s(
        db, QStringLiteral("SELECT ID, CoinType, PhotoFront IS NOT NULL FROM tblCoins ORDER BY ID"));
    while (s.Step()) {
        facts.Keys.append(s.ColumnInt64(0));
        facts.CoinTypes.push_back(s.ColumnInt64(1));
        facts.Photos.push_back(char(s.ColumnInt64(2)));
    }
    return facts;
}

// The plain road: one prepared UPDATE per item, keys bound, one committed transaction; items
// without photos get the blanks of their metal and type, as the item editor gives them.
double PlainUpdate(const QString& path, const TItemFacts& facts, const std::vector<size_t>& items, int metal,
                   const QString& status, double price) {
    TSQLiteConnection db;
    db.Open(path);
    SetCollectionConnectionParameters(db);
    QElapsedTimer timer;
    timer.start();
    {
        TSQLiteTransaction transaction(db);
        const QString set = metal >= 0 ? QStringLiteral("Metal = ?1, Status = ?2, Price = ?3")
                                       : QStringLiteral("Status = ?2");
        TSQLiteStatement plain(db, QStringLiteral("UPDATE tblCoins SET %1 WHERE ID = ?6").arg(set));
        TSQLiteStatement blanks(
            db,
            QStringLiteral("UPDATE tblCoins SET %1, ThumbFront = ?4, ThumbBack = ?5 WHERE ID = ?6").arg(set));
        for (const size_t i : items) {
            TSQLiteStatement& update = facts.Photos[i] ? plain : blanks;
            update.Reset();
            if (metal >= 0) {
                update.BindInt64(1, metal);
                update.BindDouble(3, price);
            }
            update.BindText(2, status);
            if (!facts.Photos[i]) {
                const QVariant metalCode = metal >= 0 ? QVariant(metal) : QVariant(qlonglong(i % 6));
                update.BindBlob(4, ItemBlankThumbnail(metalCode, facts.CoinTypes[i], true).toByteArray());
                update.BindBlob(5, ItemBlankThumbnail(metalCode, facts.CoinTypes[i], false).toByteArray());
            }
            update.BindInt64(6, facts.Keys[qsizetype(i)]);
            update.Execute();
        }
        transaction.Commit();
    }
    return Milliseconds(timer);
}

// Status back to the short text, untimed, on a connection of its own.
void ResetStatus(const QString& path, const QList<qint64>& keys) {
    TSQLiteConnection db;
    db.Open(path);
    SetCollectionConnectionParameters(db);
    TSQLiteTransaction transaction(db);
    TSQLiteStatement update(db, QStringLiteral("UPDATE tblCoins SET Status = ? WHERE ID = ?"));
    for (const qint64 key : keys) {
        update.Reset();
        update.BindText(1, ShortStatus);
        update.BindInt64(2, key);
        update.Execute();
    }
    transaction.Commit();
}

struct TResults {
    std::vector<double> MultiEdit, Update, Resize, UpdateResize, Frames, Views;
};

void Measure(const bench::TFixture& fixture, const QDir& folder, int rounds, TResults& all) {
    const QString path = folder.filePath(QStringLiteral("multiedit-%1.db").arg(fixture.Label));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    std::printf("copying the %s fixture ...\n", qPrintable(fixture.Label));
    std::fflush(stdout);
    if (!QFile::copy(fixture.Items, path))
        Fail(QStringLiteral("cannot copy %1").arg(fixture.Items));
    const TItemFacts facts = ReadFacts(path);
    const bool photos = fixture.Label == QLatin1String("photos");
    std::vector<size_t> every, resized;
    QList<qint64> resizedKeys;
    for (size_t i = 0; i < size_t(facts.Keys.size()); ++i) {
        every.push_back(i);
        if (!photos || i % 10 == 0) {
            resized.push_back(i);
            resizedKeys.append(facts.Keys[qsizetype(i)]);
        }
    }
    {
        TWindow window(path);
        for (int round = -1; round < rounds; ++round) {
            const int r = round + 1;
            // Metals 2 to 5 take one byte each in a row (0 and 1 take none), so the rows keep their length.
            const int metal = r % 2 ? 2 : 3;
            const double price = 100.0 + r;
            const QString status = StatusOf(r);
            const TMeasured edit = MultiEdit(window,
                                             {{QStringLiteral("Metal"), metal},
                                              {QStringLiteral("Status"), status},
                                              {QStringLiteral("Price"), price}},
                                             {}, round >= 0 ? &all.Frames : nullptr);
            Check(window, path, facts.Keys, metal, status, price);
            const double update = PlainUpdate(path, facts, every, metal + 2, StatusOf(r + 5), price + 1);

            ResetStatus(path, resizedKeys);
            const TMeasured resize =
                MultiEdit(window, {{QStringLiteral("Status"), LongStatus}}, resizedKeys, nullptr);
            Check(window, path, resizedKeys, -1, LongStatus, -1);
            ResetStatus(path, resizedKeys);
            const double updateResize = PlainUpdate(path, facts, resized, -1, LongStatus, -1);
            // The next round's multiedit, like its update, starts from texts of the stored length.
            ResetStatus(path, resizedKeys);
            if (round < 0)
                continue;
            all.MultiEdit.push_back(edit.Ms);
            all.Views.push_back(edit.ViewsMs);
            all.Update.push_back(update);
            all.Resize.push_back(resize.Ms);
            all.UpdateResize.push_back(updateResize);
            std::printf(
                "%s round %d: multiedit %.0f ms, update %.0f ms, resize %.0f ms, update-resize %.0f ms, "
                "views %.1f ms\n",
                qPrintable(fixture.Label), round, edit.Ms, update, resize.Ms, updateResize, edit.ViewsMs);
            std::fflush(stdout);
        }
    }
    QFile::remove(path);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::TBenchSettings settings("bench_multiedit");
    qInstallMessageHandler(bench::QuietOffscreen);
    TLGWApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = bench::Rounds(args);
    const bool thumbsOnly = args.contains(QStringLiteral("--thumbs-only"));
    const QDir folder = bench::FixtureFolder("bench_multiedit");
    const bench::TUnits units;

    std::vector<std::pair<QString, TResults>> results;
    for (const bool photos : {false, true}) {
        if (photos && thumbsOnly)
            continue;
        const bench::TFixture fixture = bench::MakeFixture(folder, photos);
        TResults r;
        Measure(fixture, folder, rounds, r);
        results.emplace_back(fixture.Label, std::move(r));
    }
    std::vector<double> frames, views;
    for (const auto& [label, r] : results) {
        std::printf("%s ratio multiedit/update %.2f\n", qPrintable(label),
                    bench::Median(r.MultiEdit) / bench::Median(r.Update));
        std::printf("%s ratio multiedit-resize/update %.2f\n", qPrintable(label),
                    bench::Median(r.Resize) / bench::Median(r.UpdateResize));
        frames.insert(frames.end(), r.Frames.begin(), r.Frames.end());
        views.insert(views.end(), r.Views.begin(), r.Views.end());
    }
    std::printf("frame_ms multiedit %.2f %.2f\n", bench::Median(frames), Percentile(frames, 0.9));
    std::printf("multiedit_views_ms %.1f\n", bench::Median(views));
    return 0;
}
