// The main window's five views over a collection of 20,000 items with photos, driven as a user
// drives them, against a raw SQLite scan of the same file measured in the same run.
//
//   bench_views [--rounds N] [--hostile]
//
// Fixture: the "photos" collection of BenchFixtures.h, in $LW_BENCH_DIR or in the folder
// "fixtures" beside the program. The window runs on the offscreen platform with settings of its
// own (a temporary folder), 1600 x 1000 pixels, no spot prices.
//
// Per round and per view (thumbs, cards, table, shelf, quickstats) a main window is made with
// that view chosen last, and shown: its first show opens the remembered file, as at start-up.
//   firstpaint  from the start of OpenDatabase to the first synchronous repaint of the view's
//               viewport that shows the first screen's rows with their texts
//   thumbs      picture views: from that frame to the frame whose cards all hold their decoded
//               pictures
//   scroll      a frame: one page down the scroll bar and a synchronous repaint (events are
//               handled between frames, untimed)
//   switch      a frame: the view's command from another view, then a repaint of its viewport
//   regroup     table: grouping by another field, the window's answer to the new grouping and
//               the next frame
//   sort        table: a sort by one column (as a header click) and the next frame
//   theme       table, grouped: a theme applied (skin, ribbon, colours) and the next frame of the
//               whole window
//   preset      table, grouped: each ready-made configuration clicked, the window's answer to
//               it (new groups expanded, columns fitted) and the next frame; the slowest counts
// Hostile collections, measured first (each in a window of its own, before the photos fixture is
// made or opened; --hostile measures only these):
//   longtext    60 items, the first in every view's order with a name of 1 M characters and a
//               description of 10 M; per view, frames of the first screen: a step down or up the
//               scroll bar and a synchronous repaint of the view's viewport and the details pane
//   bombs       30 items whose photos and thumbnails are GIFs of 35 bytes declaring an 8192 x 8192
//               screen, shown in the thumbnails view until every card shows its picture, then
//               Regenerate thumbnails; the process's peak resident memory over both, in MB
// Their lines: "frame_ms longtext <view> M P90" and "bombs peak_rss_mb N".
// Also measured each round: scan and floor (BenchFixtures.h) and open (OpenDatabase alone with
// every item read before it returns, no window). Medians over the rounds (frames: median and 90th percentile
// of every frame); a first round warms the page cache and is not counted. The last lines are "ratio
// firstpaint/<view>/scan R", "ratio firstpaint/<view>/floor R", "frame_ms scroll <view> M P90", "frame_ms
// switch <view> M P90", "thumbs_ms <view> M", "regroup_ms M", "sort_ms M", "theme_ms M" and
// "preset_ms M".
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "BenchUnits.h"
#include "PictureSamples.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uBlankDatabase.h"
#include "uDefaults.h"
#include "uObjs.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using bench::Milliseconds;

[[noreturn]] void Fail(const QString& what) {
    bench::Fail("bench_views", what);
}

constexpr int WindowWidth = 1600;
constexpr int WindowHeight = 1000;
// Scroll frames a view gets each round.
constexpr int ScrollPages = 40;
// Regroupings and sorts of the table each round.
constexpr int TableCommands = 4;
// Waiting for something the window does by itself ends the benchmark after this long.
constexpr qint64 PatienceMs = 60000;

const std::array<double, MetalCount> Prices{1800, 24, 950, 1000, 4500, 0.28};

struct TViewSpec {
    const char* Name;
    int Level;
    bool Pictures;
};
constexpr TViewSpec Views[] = {
    {"thumbs", TLGWMainForm::GridLevelThumbs, true},
    {"cards", TLGWMainForm::GridLevelCards, true},
    {"table", TLGWMainForm::GridLevelTableView, false},
    {"shelf", TLGWMainForm::GridLevelShelves, true},
    {"quickstats", TLGWMainForm::GridLevelTableViewROI, false},
};
constexpr int ViewCount = int(std::size(Views));

// Handles what is waiting, and waits a little when nothing was.
void HandleEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(100);
}

// Handles events until ready() holds; fails after PatienceMs with what it waited for.
void WaitUntil(const std::function<bool()>& ready, const char* what) {
    QElapsedTimer patience;
    patience.start();
    while (!ready()) {
        if (patience.elapsed() > PatienceMs)
            Fail(QStringLiteral("waited in vain for %1").arg(QLatin1String(what)));
        HandleEvents();
    }
}

QAbstractItemView* ItemView(TGridView& view) {
    if (auto* table = dynamic_cast<TGridTableView*>(&view))
        return table->Tree();
    return dynamic_cast<TGridCardView*>(&view);
}

// The rows of the view's own model whose cards or lines lie in its viewport, top first.
QModelIndexList VisibleIndexes(QAbstractItemView& itemView) {
    QModelIndexList shown;
    const QRect viewport = itemView.viewport()->rect();
    if (auto* tree = qobject_cast<QTreeView*>(&itemView)) {
        for (QModelIndex index = tree->indexAt(QPoint(1, 1));
             index.isValid() && tree->visualRect(index).top() < viewport.bottom();
             index = tree->indexBelow(index))
            shown.append(index);
        return shown;
    }
    auto& cards = static_cast<TGridCardView&>(itemView);
    // Cards stand in model order; points half a card apart find every one in view.
    const QSize step(std::max(1, cards.CardSize().width() / 2), std::max(1, cards.CardSize().height() / 2));
    int first = -1, last = -1;
    for (int y = viewport.top(); y <= viewport.bottom(); y += step.height()) {
        for (int x = viewport.left(); x <= viewport.right(); x += step.width()) {
            const QModelIndex index = cards.indexAt(QPoint(x, y));
            if (!index.isValid())
                continue;
            first = first < 0 ? index.row() : std::min(first, index.row());
            last = std::max(last, index.row());
        }
    }
    for (int row = first; first >= 0 && row <= last; ++row)
        shown.append(cards.model()->index(row, 0));
    return shown;
}

// Every row in view shows a text in one of its visible columns (cards: its first text row).
bool RowTextsShown(TGridView& view) {
    QAbstractItemView* itemView = ItemView(view);
    const QAbstractItemModel* model = itemView->model();
    if (!model || model->rowCount() == 0)
        return false;
    const QModelIndexList shown = VisibleIndexes(*itemView);
    if (shown.isEmpty())
        return false;
    QList<int> columns;
    if (auto* tree = qobject_cast<QTreeView*>(itemView)) {
        for (int section = 0; section < tree->header()->count(); ++section)
            if (!tree->header()->isSectionHidden(section))
                columns.append(section);
    } else {
        auto& cards = static_cast<TGridCardView&>(*itemView);
        int firstText = -1;
        for (int item = 0; item < cards.ItemCount(); ++item) {
            if (cards.ItemVisible(item) && cards.Item(item).Kind != TGridCardItemKind::Picture &&
                (firstText < 0 || cards.ItemPosition(item) < cards.ItemPosition(firstText)))
                firstText = item;
        }
        // The card view's own model is its sort proxy over the items: the same columns.
        if (firstText >= 0)
            columns.append(cards.ColumnOfItem(firstText));
    }
    if (columns.isEmpty())
        return false;
    // Group rows show their text across the row from the first column; footer rows may be blank.
    const auto* groups = qobject_cast<const TGridGroupProxy*>(model);
    for (const QModelIndex& row : shown) {
        const auto kind = groups ? groups->RowKind(row) : TGridGroupProxy::DataRow;
        if (kind == TGridGroupProxy::FooterRow)
            continue;
        const QList<int> texts = kind == TGridGroupProxy::GroupRow ? QList<int>{0} : columns;
        const bool any = std::any_of(texts.begin(), texts.end(), [&](int column) {
            return !model->index(row.row(), column, row.parent()).data(Qt::DisplayRole).toString().isEmpty();
        });
        if (!any)
            return false;
    }
    return true;
}

// Every picture of every card in view is decoded and at hand.
bool PicturesShown(TGridCardView& cards) {
    const QAbstractItemModel* model = cards.model();
    const qreal dpr = cards.viewport()->devicePixelRatioF();
    const QModelIndexList shown = VisibleIndexes(cards);
    if (shown.isEmpty())
        return false;
    for (const QModelIndex& row : shown) {
        for (const TGridCardLayout::TPlace& place : cards.CardLayout().Places()) {
            if (cards.Item(place.Item).Kind != TGridCardItemKind::Picture)
                continue;
            QModelIndex cell = model->index(row.row(), cards.ColumnOfItem(place.Item));
            TGridPictureSource* pictures = FindGridPictureSource(model, cell);
            if (!pictures ||
                pictures->CellPicture(cell, (QSizeF(place.Value.size()) * dpr).toSize()).isNull())
                return false;
        }
    }
    return true;
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const size_t at = size_t(std::ceil(share * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

struct TViewResults {
    std::vector<double> FirstPaint, Thumbs, Scroll, Switch;
};

struct TResults {
    std::vector<double> Scan, Floor, Open, Regroup, Sort, Theme, Preset;
    std::array<TViewResults, ViewCount> Views;
};

double OpenAlone(const QString& path) {
    TDM_InternalData dm;
    dm.SetPriceSource([](TMetal metal) { return Prices[size_t(metal)]; });
    QElapsedTimer timer;
    timer.start();
    if (!dm.OpenDatabase(path))
        Fail(QStringLiteral("cannot open %1").arg(path));
    const double ms = Milliseconds(timer);
    if (dm.qDS_Items.RecordCount() != bench::ItemCount)
        Fail(QStringLiteral("%1 opened with %2 rows").arg(path).arg(dm.qDS_Items.RecordCount()));
    return ms;
}

// A synchronous repaint of the view's viewport, timed from start.
double Frame(TGridView& view, const QElapsedTimer& start) {
    ItemView(view)->viewport()->repaint();
    return Milliseconds(start);
}

void ScrollFrames(TGridView& view, std::vector<double>& frames) {
    QScrollBar* bar = ItemView(view)->verticalScrollBar();
    bar->setValue(0);
    HandleEvents();
    for (int page = 0; page < ScrollPages; ++page) {
        if (bar->value() >= bar->maximum()) {
            bar->setValue(0);
            HandleEvents();
        }
        QElapsedTimer timer;
        timer.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        frames.push_back(Frame(view, timer));
        HandleEvents();
    }
    bar->setValue(0);
}

// Switches to every other view and back to this one, each a timed frame of the view switched to.
void SwitchFrames(TLGWMainForm& form, int from, TResults& results) {
    const std::array<TLWAction*, ViewCount> commands{form.actViewThumbs, form.actViewCards, form.actViewTable,
                                                     form.actViewShelve, form.actViewROI};
    for (int step = 1; step <= ViewCount; ++step) {
        const int to = (from + step) % ViewCount;
        const TViewSpec& spec = Views[to];
        QElapsedTimer timer;
        timer.start();
        commands[size_t(to)]->Execute();
        TGridView* view = form.Grid->ActiveView();
        if (!view || form.Grid->ActiveLevel() != spec.Level)
            Fail(QStringLiteral("the %1 view did not come").arg(QLatin1String(spec.Name)));
        results.Views[size_t(to)].Switch.push_back(Frame(*view, timer));
        HandleEvents();
    }
}

// Groups the table by another field (and back), then sorts it by a column, each until the next frame.
void TableCommandFrames(TGridTableView& table, TResults& results) {
    const auto item = [&table](const char* field) {
        const int found = table.FindItemByFieldName(QString::fromLatin1(field));
        if (found < 0)
            Fail(QStringLiteral("the table has no %1").arg(QLatin1String(field)));
        return found;
    };
    const auto groupBy = [&](const QList<const char*>& fields) {
        QElapsedTimer timer;
        timer.start();
        table.BeginUpdate();
        for (int i = 0; i < table.ItemCount(); ++i)
            if (table.ItemGroupIndex(i) >= 0)
                table.SetItemGroupIndex(i, -1);
        for (int i = 0; i < fields.size(); ++i)
            table.SetItemGroupIndex(item(fields[i]), i);
        table.EndUpdate();
        // The window expands the new groups on the message the view's change posts.
        QCoreApplication::sendPostedEvents();
        results.Regroup.push_back(Frame(table, timer));
        HandleEvents();
    };
    const auto sortBy = [&](const char* field, TGridSortOrder order) {
        QElapsedTimer timer;
        timer.start();
        table.BeginUpdate();
        for (int i = 0; i < table.ItemCount(); ++i)
            if (table.ItemSortIndex(i) >= 0)
                table.SetItemSorting(i, -1, TGridSortOrder::None);
        table.SetItemSorting(item(field), 0, order);
        table.EndUpdate();
        results.Sort.push_back(Frame(table, timer));
        HandleEvents();
    };
    const QList<const char*> fieldsNow = [&] {
        QList<std::pair<int, const char*>> grouped;
        static const char* const known[] = {"Metal", "MintID", "Series", "Year", "CoinType"};
        for (const char* field : known)
            if (table.ItemGroupIndex(item(field)) >= 0)
                grouped.append({table.ItemGroupIndex(item(field)), field});
        std::sort(grouped.begin(), grouped.end());
        QList<const char*> fields;
        for (const auto& g : grouped)
            fields.append(g.second);
        return fields;
    }();
    static const char* const others[] = {"Series", "Year", "CoinType", "Series"};
    for (int i = 0; i < TableCommands; ++i) {
        groupBy({others[i % std::size(others)]});
        groupBy(fieldsNow);
    }
    static const std::pair<const char*, TGridSortOrder> sorts[] = {
        {"Price", TGridSortOrder::Ascending},
        {"Year", TGridSortOrder::Descending},
        {"Name", TGridSortOrder::Ascending},
        {"WeightG", TGridSortOrder::Descending},
    };
    for (int i = 0; i < TableCommands; ++i)
        sortBy(sorts[i % std::size(sorts)].first, sorts[i % std::size(sorts)].second);
    // The table's own order again, for the views to come.
    table.BeginUpdate();
    for (int i = 0; i < table.ItemCount(); ++i)
        if (table.ItemSortIndex(i) >= 0)
            table.SetItemSorting(i, -1, TGridSortOrder::None);
    table.EndUpdate();
    HandleEvents();
}

// Themes one after another on the grouped table, each until the next frame of the whole window;
// then the four ready-made configurations, each until the table's next frame once the window has
// answered it. The window's own theme again at the end.
void ThemeAndPresetFrames(TLGWMainForm& form, TGridTableView& table, TResults& results) {
    static const std::pair<int, int> themes[] = {{0, 1}, {3, 0}, {9, 4}, {1, 2}, {14, 3}, {17, 4}, {4, 0}};
    for (const auto& [theme, accent] : themes) {
        QElapsedTimer timer;
        timer.start();
        form.ApplyTheme(theme, accent);
        QCoreApplication::sendPostedEvents();
        form.repaint();
        results.Theme.push_back(Milliseconds(timer));
        HandleEvents();
    }
    form.ApplyTheme(ThemeIndex, ColorSchemeAccentIndex);
    HandleEvents();
    const std::array<QAction*, 4> presets{
        form.btnTableViewCustomizationGeneral, form.btnTableViewCustomizationPurchaseData,
        form.btnTableViewCustomizationSpecification, form.btnTableViewCustomizationAllFields};
    double slowest = 0;
    for (QAction* preset : presets) {
        QElapsedTimer timer;
        timer.start();
        preset->trigger();
        // The groups expanded and the columns fitted, as the click posted them.
        QCoreApplication::sendPostedEvents();
        slowest = std::max(slowest, Frame(table, timer));
        HandleEvents();
    }
    results.Preset.push_back(slowest);
}

// One round of one view: a window with that view chosen last opens the file at its first show.
void MeasureView(const bench::TFixture& fixture, int v, TResults& results) {
    const TViewSpec& spec = Views[v];
    TViewResults& mine = results.Views[size_t(v)];
    auto dm = std::make_unique<TDM_InternalData>();
    dm->SetPriceSource([](TMetal metal) { return Prices[size_t(metal)]; });
    DM_InternalData = dm.get();
    DBPath = fixture.Items;
    CurrentView = spec.Level;
    MainFormWidth = WindowWidth;
    MainFormHeight = WindowHeight;
    MainFormMaximized = false;

    QElapsedTimer open;
    bool opening = false;
    TLGWMainForm::SetStepObserver([&](const QString& step) {
        if (step == QLatin1String("OpenDatabase")) {
            open.start();
            opening = true;
        }
    });
    auto form = std::make_unique<TLGWMainForm>();
    form->show();
    TLGWMainForm::SetStepObserver({});
    if (!opening || !DM_InternalData->Connected())
        Fail(QStringLiteral("the window did not open %1").arg(fixture.Items));
    TGridView* view = form->Grid->ActiveView();
    if (!view || form->Grid->ActiveLevel() != spec.Level)
        Fail(QStringLiteral("the window did not show the %1 view").arg(QLatin1String(spec.Name)));

    WaitUntil([&] { return RowTextsShown(*view); }, "the first screen's rows");
    const double firstPaint = Frame(*view, open);
    mine.FirstPaint.push_back(firstPaint);
    if (spec.Pictures) {
        auto& cards = dynamic_cast<TGridCardView&>(*view);
        WaitUntil([&] { return PicturesShown(cards); }, "the first screen's pictures");
        mine.Thumbs.push_back(Frame(*view, open) - firstPaint);
    }
    // The frames below are of the whole collection.
    WaitUntil([&] { return view->RecordCount() == bench::ItemCount; }, "every item");
    HandleEvents();
    ScrollFrames(*view, mine.Scroll);
    if (spec.Level == TLGWMainForm::GridLevelTableView) {
        TableCommandFrames(dynamic_cast<TGridTableView&>(*view), results);
        ThemeAndPresetFrames(*form, dynamic_cast<TGridTableView&>(*view), results);
    }
    SwitchFrames(*form, v, results);

    // Deleted without closing: the layouts of this round are not stored for the next.
    form->hide();
    form.reset();
    DM_InternalData = nullptr;
    dm.reset();
    HandleEvents();
}

// ---- hostile collections ----

constexpr int LongTextItems = 60;
constexpr int LongNameChars = 1000000;
constexpr int LongDescriptionChars = 10000000;
constexpr int LongTextFrames = 40;
constexpr int BombItems = 30;

// A collection of count plain items in path, made anew, then changed by the statements.
void MakeSmallCollection(const QString& path, int count, const QStringList& statements) {
    QFile::remove(path);
    CreateBlankDatabase(path);
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO tblCoins (Name, Metal, Series, Year, WeightG, MintID, CoinType, Country, "
                       "Description, Qty, Price, PurchaseDate) "
                       "SELECT 'Maple Leaf ' || i, 0, 'Maple Leaf', 1979 + i, 31.1035, 2 + i % 60, 0, 'CA', "
                       "'A bullion piece', 1, 25.0 + i, '2020-01-15' FROM n")
            .arg(count));
    for (const QString& statement : statements)
        db.Execute(statement);
}

// The first item in every view's order (metal, type, mint) holds the long texts.
QString MakeLongTextCollection(const QDir& dir) {
    const QString path = dir.filePath(QStringLiteral("hostile-longtext.db"));
    MakeSmallCollection(
        path, LongTextItems,
        {QStringLiteral("UPDATE tblCoins SET MintID = 1, Name = replace(hex(zeroblob(%1)), '00', 'Au'), "
                        "Description = replace(hex(zeroblob(%2)), '00', 'Gold coin' || char(13) || char(10)) "
                        "WHERE ID = (SELECT MIN(ID) FROM tblCoins)")
             .arg(LongNameChars / 2)
             .arg(LongDescriptionChars / 11)});
    return path;
}

QString MakeBombCollection(const QDir& dir) {
    const QString path = dir.filePath(QStringLiteral("hostile-bombs.db"));
    const QString gif = QString::fromLatin1(PictureSamples::GifScreen(8192, 8192).toHex());
    MakeSmallCollection(path, BombItems,
                        {QStringLiteral("UPDATE tblCoins SET ThumbFront = X'%1', ThumbBack = X'%1', "
                                        "PhotoFront = X'%1', PhotoBack = X'%1'")
                             .arg(gif)});
    return path;
}

// A main window over the collection at path with the view of the level, shown; the data module is
// the window's until both go.
struct THostileWindow {
    std::unique_ptr<TDM_InternalData> Data;
    std::unique_ptr<TLGWMainForm> Form;
    TGridView* View = nullptr;

    THostileWindow(const QString& path, const TViewSpec& spec) : Data(std::make_unique<TDM_InternalData>()) {
        Data->SetPriceSource([](TMetal metal) { return Prices[size_t(metal)]; });
        DM_InternalData = Data.get();
        DBPath = path;
        CurrentView = spec.Level;
        MainFormWidth = WindowWidth;
        MainFormHeight = WindowHeight;
        MainFormMaximized = false;
        Form = std::make_unique<TLGWMainForm>();
        Form->show();
        if (!DM_InternalData->Connected())
            Fail(QStringLiteral("the window did not open %1").arg(path));
        View = Form->Grid->ActiveView();
        if (!View || Form->Grid->ActiveLevel() != spec.Level)
            Fail(QStringLiteral("the window did not show the %1 view").arg(QLatin1String(spec.Name)));
        WaitUntil([this] { return RowTextsShown(*View); }, "the first screen's rows");
    }
    ~THostileWindow() {
        Form->hide();
        Form.reset();
        DM_InternalData = nullptr;
        Data.reset();
        HandleEvents();
    }
    THostileWindow(const THostileWindow&) = delete;
    THostileWindow& operator=(const THostileWindow&) = delete;
};

// Frames of each view's first screen whose first item holds the long texts.
std::array<std::vector<double>, ViewCount> LongTextFrameTimes(const QString& path) {
    std::array<std::vector<double>, ViewCount> frames;
    for (int v = 0; v < ViewCount; ++v) {
        const THostileWindow window(path, Views[v]);
        QScrollBar* bar = ItemView(*window.View)->verticalScrollBar();
        TVerticalGrid* details = window.Form->vgDetails;
        for (int frame = 0; frame < LongTextFrames; ++frame) {
            QElapsedTimer timer;
            timer.start();
            bar->triggerAction(frame % 2 ? QAbstractSlider::SliderSingleStepSub
                                         : QAbstractSlider::SliderSingleStepAdd);
            if (details && details->isVisible())
                details->viewport()->repaint();
            frames[size_t(v)].push_back(Frame(*window.View, timer));
            HandleEvents();
        }
    }
    return frames;
}

// Lets the peak resident memory start again from what the process holds now (Linux).
void ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The peak resident memory, in MB, of showing the bombs in the thumbnails view and regenerating
// their thumbnails.
double BombsPeakMegabytes(const QString& path) {
    ResetPeakMemory();
    {
        const THostileWindow window(path, Views[0]);
        auto& cards = dynamic_cast<TGridCardView&>(*window.View);
        WaitUntil([&] { return PicturesShown(cards); }, "the bombs' pictures");
        if (!window.Form->actRegenerateThumbs->Execute())
            Fail(QStringLiteral("Regenerate thumbnails did not run"));
        HandleEvents();
        WaitUntil([&] { return PicturesShown(cards); }, "the regenerated pictures");
    }
    return double(bench::PeakKilobytes()) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bench::TBenchSettings settings("bench_views");
    qInstallMessageHandler(bench::QuietOffscreen);
    TLGWApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = bench::Rounds(args);
    const bool hostileOnly = args.contains(QStringLiteral("--hostile"));
    const QDir folder = bench::FixtureFolder("bench_views");
    const bench::TUnits units;

    // First, while the process holds little: its peak is the bombs' own.
    const double bombsPeak = BombsPeakMegabytes(MakeBombCollection(folder));
    std::array<std::vector<double>, ViewCount> longText;
    {
        const QString path = MakeLongTextCollection(folder);
        for (int round = -1; round < rounds; ++round) {
            const auto frames = LongTextFrameTimes(path);
            for (int v = 0; round >= 0 && v < ViewCount; ++v)
                longText[size_t(v)].insert(longText[size_t(v)].end(), frames[size_t(v)].begin(),
                                           frames[size_t(v)].end());
        }
    }
    const auto printHostile = [&] {
        for (int v = 0; v < ViewCount; ++v)
            std::printf("frame_ms longtext %s %.2f %.2f\n", Views[v].Name, bench::Median(longText[size_t(v)]),
                        Percentile(longText[size_t(v)], 0.9));
        std::printf("bombs peak_rss_mb %.0f\n", bombsPeak);
    };
    if (hostileOnly) {
        printHostile();
        return 0;
    }
    const bench::TFixture fixture = bench::MakeFixture(folder, true);

    std::printf("%d cores, %d items, %d rounds, %d x %d window\n", QThread::idealThreadCount(),
                bench::ItemCount, rounds, WindowWidth, WindowHeight);
    std::fflush(stdout);
    TResults results;
    // A first round warms the page cache and is not counted.
    for (int round = -1; round < rounds; ++round) {
        TResults r;
        r.Scan.push_back(bench::Scan(fixture.Items, QStringLiteral("tblCoins")));
        r.Floor.push_back(bench::Scan(fixture.Floor, QStringLiteral("Items")));
        r.Open.push_back(OpenAlone(fixture.Items));
        for (int v = 0; v < ViewCount; ++v)
            MeasureView(fixture, v, r);
        if (round < 0)
            continue;
        const auto keep = [](std::vector<double>& to, const std::vector<double>& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        keep(results.Scan, r.Scan);
        keep(results.Floor, r.Floor);
        keep(results.Open, r.Open);
        // A round's regroups and sorts count by their median: each round weighs the same.
        results.Regroup.push_back(bench::Median(r.Regroup));
        results.Sort.push_back(bench::Median(r.Sort));
        results.Theme.push_back(bench::Median(r.Theme));
        keep(results.Preset, r.Preset);
        for (int v = 0; v < ViewCount; ++v) {
            TViewResults& to = results.Views[size_t(v)];
            const TViewResults& from = r.Views[size_t(v)];
            keep(to.FirstPaint, from.FirstPaint);
            keep(to.Thumbs, from.Thumbs);
            keep(to.Scroll, from.Scroll);
            keep(to.Switch, from.Switch);
        }
    }

    const double scan = bench::Median(results.Scan);
    const double openMs = bench::Median(results.Open);
    std::printf("photos: %s\n", qPrintable(fixture.Items));
    std::printf("  scan     %9.1f ms\n", scan);
    std::printf("  floor    %9.1f ms\n", bench::Median(results.Floor));
    std::printf("  open     %9.1f ms\n", openMs);
    std::printf("  view        firstpaint  (-open)  thumbs   scroll med/p90   switch med/p90 (ms)\n");
    for (int v = 0; v < ViewCount; ++v) {
        const TViewResults& r = results.Views[size_t(v)];
        const double first = bench::Median(r.FirstPaint);
        std::printf("  %-10s %10.1f %9.1f %7s %8.2f %7.2f %8.2f %7.2f\n", Views[v].Name, first,
                    first - openMs,
                    r.Thumbs.empty() ? "-" : qPrintable(QString::number(bench::Median(r.Thumbs), 'f', 1)),
                    bench::Median(r.Scroll), Percentile(r.Scroll, 0.9), bench::Median(r.Switch),
                    Percentile(r.Switch, 0.9));
    }
    std::printf("  regroup  %9.1f ms\n", bench::Median(results.Regroup));
    std::printf("  sort     %9.1f ms\n", bench::Median(results.Sort));
    std::printf("  theme    %9.1f ms\n", bench::Median(results.Theme));
    std::printf("  preset   %9.1f ms\n", bench::Median(results.Preset));
    const double floor = bench::Median(results.Floor);
    for (int v = 0; v < ViewCount; ++v)
        std::printf("ratio firstpaint/%s/scan %.3g\n", Views[v].Name,
                    bench::Median(results.Views[size_t(v)].FirstPaint) / scan);
    for (int v = 0; v < ViewCount; ++v)
        std::printf("ratio firstpaint/%s/floor %.3g\n", Views[v].Name,
                    bench::Median(results.Views[size_t(v)].FirstPaint) / floor);
    const std::pair<const char*, std::vector<double> TViewResults::*> frameKinds[] = {
        {"scroll", &TViewResults::Scroll}, {"switch", &TViewResults::Switch}};
    for (const auto& [kind, frames] : frameKinds) {
        for (int v = 0; v < ViewCount; ++v) {
            const std::vector<double>& f = results.Views[size_t(v)].*frames;
            std::printf("frame_ms %s %s %.2f %.2f\n", kind, Views[v].Name, bench::Median(f),
                        Percentile(f, 0.9));
        }
    }
    for (int v = 0; v < ViewCount; ++v)
        if (Views[v].Pictures)
            std::printf("thumbs_ms %s %.1f\n", Views[v].Name, bench::Median(results.Views[size_t(v)].Thumbs));
    std::printf("regroup_ms %.1f\n", bench::Median(results.Regroup));
    std::printf("sort_ms %.1f\n", bench::Median(results.Sort));
    std::printf("theme_ms %.1f\n", bench::Median(results.Theme));
    std::printf("preset_ms %.1f\n", bench::Median(results.Preset));
    printHostile();
    return 0;
}
