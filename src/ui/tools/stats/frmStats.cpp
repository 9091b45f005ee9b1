/*
 * Shows statistics of the collection: totals grouped by a chosen category in a chart and a table,
 * a pivot grid over the stored items, and a side panel of figures per metal. The constructor
 * builds the shadow the statements read, starts the panel's statements on other threads, restores
 * the last category and layout, and fills the panel last. Choosing a category reopens Q with a new
 * grouped statement; QCalcFields adds the spot-based values and display texts to its rows.
 * Database work goes through RunGuarded, whose outermost call owns the guard in m_guard that
 * nested calls share. Q must be closed before the shadow is dropped.
 */
#include "frmStats.h"

#include "TGrid.h"
#include "TGridChartView.h"
#include "TGridReportLink.h"
#include "TGridTableView.h"
#include "TPivotGrid.h"
#include "TPivotLayout.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonPopupMenu.h"
#include "TRibbonStatusBar.h"
#include "TRibbonTab.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmRibbonDBEdit.h"
#include "uDefaults.h"
#include "uGridLayoutStore.h"
#include "uMetalTypes.h"
#include "uSQLiteStatement.h"
#include "uSpot.h"
#include "uStatsGuard.h"
#include "uStatsPanelModel.h"
#include "uStatsPanelRun.h"
#include "uZTStrings.h"

#include <QActionGroup>
#include <QDate>
#include <QHBoxLayout>
#include <QLocale>
#include <QSplitter>
#include <QStackedWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

// A function-local static gives one hook for all windows of this class; the reference returned
// lets SetShowModalHook replace it in place.
TStatsForm::TShowModalHook& showModalHook() {
    static TStatsForm::TShowModalHook hook;
    return hook;
}

// Width of the panel and of its row captions.
constexpr int PanelWidth = 256;
constexpr int PanelCaptionWidth = 131;
// The most threads the panel's statements run on at once.
constexpr int MaxPanelThreads = 8;

// The pivot grid's first row header column.
constexpr int RowFieldWidth = 170;
// The pivot grid's cell columns.
constexpr int CellFieldWidth = 120;

// The category list button's icon.
constexpr int CategoryIcon = 45;

// Null stands for "no editor": callers then show the value as plain text or leave the display
// function unset.
const TEditRepositoryItem* RepositoryItem(const QString& name) {
    return name.isEmpty() || !DataModuleImages ? nullptr : DataModuleImages->EditRepository.Find(name);
}

// A grouped value as its editor takes it: the statement gives every category's value as text, the
// editors of keys, codes and years read numbers.
QVariant EditorValue(const QVariant& value) {
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return value;
    bool ok = false;
    // The whole text must be a number: "2005" becomes 2005, while "1/10 oz" fails to convert and
    // stays text.
    const qlonglong number = value.toString().toLongLong(&ok);
    return ok ? QVariant(number) : value;
}

// The spot price the statistics count for a metal value as the file holds it: none for a value
// that names no code.
double SpotPriceOf(const QVariant& metal) {
    const int code = MetalCodeOf(metal);
    // Without prices the result is 0 rather than Null, so sums built on it stay numbers.
    if (!SpotPrices || code < 0)
        return 0.0;
    return StatsSpotPrice(SpotPrices->PriceOf(TMetal(code)));
}

// The pivot grid's fields: name (what its layout is stored by), column of the items, area and place,
// editor, caption. The two "Total price" fields share a caption; their names keep them apart.
struct TPivotFieldSpec {
    const char* Name;
    const char* Column;
    TPivotArea Area;
    // Order of the field within its area, counted from 0 separately for each area.
    int AreaIndex;
    // Name of the repository item that formats the values, or null to leave them without one.
    const char* Editor;
    const char* Caption;
};
// The position in this table is also the position in a loaded record: CreatePivotGrid gives field
// i the column i, and LoadPivotGrid fills its record by walking the same table. An entry can be
// added or moved without touching either loop, as long as both keep walking the whole table.
constexpr TPivotFieldSpec PivotFields[] = {
    {"cxDBPivotGrid1Metal", "Metal", TPivotArea::Column, 0, "cbMetalTypes", "Metal"},
    {"cxDBPivotGrid1PurchaseYearMonth", "PurchaseYearMonth", TPivotArea::Column, 1, nullptr,
     "Purchase year-month"},
    {"cxDBPivotGrid1MintID", "MintID", TPivotArea::Row, 0, "lcbMints", "Mint"},
    {"cxDBPivotGrid1WeightOZxQty", "WeightOZxQty", TPivotArea::Data, 0, "seWeightOz", "Total weight (oz)"},
    {"cxDBPivotGrid1Series", "Series", TPivotArea::Filter, 0, nullptr, "Series"},
    {"cxDBPivotGrid1WeightGxQty", "WeightGxQty", TPivotArea::Filter, 1, "seWeightG", "Total weight (g)"},
    {"cxDBPivotGrid1Year", "Year", TPivotArea::Filter, 2, nullptr, "Year"},
    {"cxDBPivotGrid1CoinType", "CoinType", TPivotArea::Filter, 3, "cbCoinTypes", "Type"},
    {"cxDBPivotGrid1Country", "Country", TPivotArea::Filter, 4, "ImageComboBoxItemCountries", "Country"},
    {"cxDBPivotGrid1TotalPrice", "TotalPrice", TPivotArea::Filter, 5, "edUsersCurrency", "Total price"},
    {"cxDBPivotGrid1LiquidationValuexQty", "LiquidationValuexQty", TPivotArea::Filter, 6, "edUsersCurrency",
     "Total liquidation value"},
    {"cxDBPivotGrid1ROIxQty", "ROIxQty", TPivotArea::Filter, 7, "edUsersCurrency", "Total ROI"},
    {"PivotGridTotalPrice", "TotalPrice", TPivotArea::Filter, 8, nullptr, "Total price"},
};

} // namespace

// Q gets no connection when the data module does not exist; the guarded work then skips the shadow
// and the panel's statements. Any exception after the controls are made is passed on once the
// cleanup below is done.
TStatsForm::TStatsForm(QWidget* owner)
    : QDialog(owner), Q(DM_InternalData ? &DM_InternalData->ADConnection : nullptr) {
    setObjectName(QStringLiteral("StatsForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 680);
    // The fields first: the views bind their columns and sums to them.
    DeclareQFields();
    // Localize, the category menu and the layout all work on these controls, so they have to exist
    // before the guarded part starts.
    CreateControls();
    try {
        Localize();
        ApplyTheme();
        Ribbon->SetActiveTab(rtGeneral);
        // One guard spans the whole preparation: the RunGuarded call inside btnCategoryClick finds
        // it set and runs under it.
        RunGuarded([this] {
            // Every statement below reads vCoinsStats: the shadow first.
            if (DM_InternalData && DM_InternalData->Connected())
                m_shadow.Build(DM_InternalData->ADConnection, DM_InternalData->qDS_Items);
            // The panel's statements run on other threads while this one goes on.
            StartMetalSummary();
            m_categories = StatsCategories();
            // Deleting an action also takes it out of its menu and group. The loop is not
            // disturbed by that, since actions() returns a list of its own.
            for (QAction* entry : grpCategory->actions())
                delete entry;
            for (int i = 0; i < m_categories.size(); ++i) {
                QAction* entry = pmCategory->addAction(m_categories[i].Caption);
                entry->setObjectName(QStringLiteral("btnCategory%1").arg(i));
                entry->setCheckable(true);
                // The index into m_categories travels with the entry; ChosenCategory reads it back
                // from here.
                entry->setData(i);
                grpCategory->addAction(entry);
            }
            RestoreLayout();
            // A remembered index outside the list, such as -1, chooses nothing here, and showEvent
            // then falls back to the first category.
            if (StatsGroupByFieldIndex >= 0 && StatsGroupByFieldIndex < m_categories.size()) {
                SetChosenCategory(StatsGroupByFieldIndex);
                // Checking an entry from code does not emit the group's triggered signal, so the
                // handler has to be called by hand.
                btnCategoryClick();
            }
            // Filled last, so that the panel's threads can work while the grouped statement runs
            // on this one.
            FillMetalSummary();
        });
    } catch (...) {
        // C++ does not run the destructor of an object whose constructor threw, so its cleanup is
        // repeated here. The panel's run and Q go before the shadow they read.
        m_destroyed = true;
        m_summaryRun.reset();
        Q.Close();
        m_shadow.Drop();
        FreeViews();
        throw;
    }
}

TStatsForm::~TStatsForm() {
    // The layout and choices are stored while the views still exist and Q is still open. With no
    // category checked, -1 is stored, which the next window's range check takes as no choice.
    if (!m_destroyed) {
        m_destroyed = true;
        SaveLayout();
        StatsGroupByFieldIndex = ChosenCategory();
        // Unchanged when no view button is down.
        if (CurrentView() >= 0)
            StatsCurrentView = CurrentView();
    }
    // Nothing may read the shadow while it goes.
    Q.Close();
    m_shadow.Drop();
    FreeViews();
}

void TStatsForm::FreeViews() {
    // The grid shows the views but does not own them.
    for (TGridView* view : {static_cast<TGridView*>(GridChartView), static_cast<TGridView*>(GridTableView)}) {
        // The level is emptied first, so the grid does not keep a pointer to a view that is about
        // to be deleted.
        Grid->SetLevelView(Grid->LevelOf(view), nullptr);
        delete view;
    }
    GridChartView = nullptr;
    GridTableView = nullptr;
}

// The order matters in two places: the views come before the splitter is filled, and the pivot
// grid comes after, as it is added to pnlViews.
void TStatsForm::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Ribbon = new TRibbon(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    Ribbon->ApplicationButton()->hide();
    rtGeneral = Ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
    BarGeneral = rtGeneral->AddGroup(QStringLiteral("BarGeneral"), QStringLiteral("General"));
    actCategory = new QAction(QStringLiteral("Select grouping category"), this);
    actCategory->setObjectName(QStringLiteral("actCategory"));
    if (DataModuleImages)
        actCategory->setIcon(DataModuleImages->ToolbarIcon(CategoryIcon));
    pmCategory = new TRibbonPopupMenu(QStringLiteral("pmCategory"), this);
    grpCategory = new QActionGroup(this);
    grpCategory->setExclusive(true);
    // Fires when the user picks an entry or an action is triggered, not when SetChosenCategory
    // checks one.
    connect(grpCategory, &QActionGroup::triggered, this, [this] { btnCategoryClick(); });
    btnCategory = BarGeneral->AddLargeButton(actCategory);
    btnCategory->setObjectName(QStringLiteral("btnCategory"));
    btnCategory->SetDropDown(pmCategory, false);
    layout->addWidget(Ribbon);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    CreateViews();
    pnlRight = new QWidget(Splitter);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto* panelLayout = new QHBoxLayout(pnlRight);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    VG = new TVerticalGrid(pnlRight);
    VG->setObjectName(QStringLiteral("VG"));
    VG->SetHeaderWidth(PanelCaptionWidth);
    VG->SetValueLines(1);
    // The panel shows one record of this model, with one column for each row that has a value;
    // FillMetalSummary supplies both the values and the rows.
    m_panel = new TStatsPanelModel(this);
    VG->SetModel(m_panel);
    panelLayout->addWidget(VG);
    // As a child of the splitter, pnlRight is in it already, and addWidget moves such a widget to
    // the end. These two calls therefore fix the order that the stretch factors and sizes below
    // count on: views 0, panel 1.
    Splitter->addWidget(pnlViews);
    Splitter->addWidget(pnlRight);
    // Width gained by enlarging the window goes to the views; the panel keeps its own.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // The constructor has already resized the window to 1100, so the starting sizes are 844 for
    // the views and 256 for the panel.
    Splitter->setSizes({width() - PanelWidth, PanelWidth});
    layout->addWidget(Splitter, 1);

    CreatePivotGrid();

    StatusBar = new TRibbonStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->SetRibbon(Ribbon);
    StatusBar->AddStretchPanel(QStringLiteral("StatusBarSpace"));
    layout->addWidget(StatusBar);
}

// Turns the PivotFields table into engine fields and hands over the loader and print settings. The
// captions are those of the table, not language texts.
void TStatsForm::CreatePivotGrid() {
    PivotGrid = new TPivotGrid(pnlViews);
    PivotGrid->setObjectName(QStringLiteral("PivotGrid"));
    TPivotEngine& engine = PivotGrid->Engine();
    for (int i = 0; i < int(std::size(PivotFields)); ++i) {
        const TPivotFieldSpec& spec = PivotFields[i];
        TPivotField field;
        field.Name = QString::fromLatin1(spec.Name);
        field.Caption = QString::fromLatin1(spec.Caption);
        // Must match the place of this field's value in the record LoadPivotGrid passes on.
        field.Column = i;
        field.Area = spec.Area;
        field.AreaIndex = spec.AreaIndex;
        // Mints' names are long; sums of money and the captions of sums want more than the default.
        field.Width = spec.Area == TPivotArea::Row ? RowFieldWidth : CellFieldWidth;
        // The function keeps the bare editor pointer, so the repository item has to outlive the
        // pivot grid. Fields without an editor keep the engine's own display.
        if (const TEditRepositoryItem* editor =
                spec.Editor ? RepositoryItem(QString::fromLatin1(spec.Editor)) : nullptr)
            field.DisplayText = [editor](const QVariant& value) { return editor->DisplayText(value); };
        engine.AddField(field);
    }
    PivotGrid->SetLoader(&TStatsForm::LoadPivotGrid);
    // It takes the place of the chart-and-table grid when its view button is down.
    pnlViews->addWidget(PivotGrid);

    // The title and date are left out here, because ShowPivotGrid sets them when the pivot grid
    // comes up.
    TGridReportSettings& print = dxComponentPrinterLinkPivotGrid.Settings;
    print.PageSize = QPageSize(QPageSize::Letter);
    print.MarginInches = 0.5;
    print.HeaderInches = 0.2;
    print.FooterInches = 0.2;
    print.Shading = true;
}

// Feeds the stored items to the engine, one record per item in the order of PivotFields. It uses
// no window state, only the data module. When the items are not open, the load still begins and
// ends, with no records in it.
void TStatsForm::LoadPivotGrid(TPivotEngine& engine) {
    engine.BeginLoad();
    if (DM_InternalData && DM_InternalData->qDS_Items.Active()) {
        const TLWDataSet& items = DM_InternalData->qDS_Items;
        std::vector<int> columns;
        // An impossible index as the "not found" mark: if no entry were called Metal, the size
        // test below would skip the metal step. With the present table the index becomes 0.
        size_t metal = columns.max_size();
        for (const TPivotFieldSpec& spec : PivotFields) {
            if (qstrcmp(spec.Column, "Metal") == 0)
                metal = columns.size();
            const TLWField* field = items.FindField(QString::fromLatin1(spec.Column));
            // A column the items lack is marked -1 and gives Null in each record, so the other
            // fields keep their positions.
            columns.push_back(field ? field->Index() : -1);
        }
        // Every item held, hidden by the main window's filter or not. A metal is its code, and
        // every value that names no metal is Null: one N/A, as the grouped rows have it.
        std::vector<QVariant> record(columns.size());
        // The same buffer is refilled for each item, so AddRecord must take the values it needs
        // before it returns.
        items.ForEachStoredRow([&](const QVariant* row) {
            for (size_t i = 0; i < columns.size(); ++i)
                record[i] = columns[i] >= 0 ? row[columns[i]] : QVariant();
            if (metal < record.size()) {
                const int code = MetalCodeOf(record[metal]);
                record[metal] = code >= 0 ? QVariant(qlonglong(code)) : QVariant();
            }
            engine.AddRecord(record.data());
        });
    }
    engine.EndLoad();
}

// Does nothing when the wanted view is already up, so the print title and date are renewed only on
// a real switch to the pivot grid.
void TStatsForm::ShowPivotGrid(bool show) {
    if (PivotGridShown() == show)
        return;
    pnlViews->setCurrentWidget(show ? static_cast<QWidget*>(PivotGrid) : static_cast<QWidget*>(Grid));
    if (show) {
        dxComponentPrinterLinkPivotGrid.Settings.Title = windowTitle();
        dxComponentPrinterLinkPivotGrid.Settings.Date =
            QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    }
}

bool TStatsForm::PivotGridShown() const {
    // The null test makes this answer false while the pivot grid has not been made yet.
    return PivotGrid && pnlViews->currentWidget() == PivotGrid;
}

// Computed fields hold the columns of the grouped statement, and calculated ones are set row by
// row in QCalcFields. The names are used as text all over this code, in Localize, ApplyDrill and
// btnCategoryClick among others, so a renamed field has to be renamed there too.
void TStatsForm::DeclareQFields() {
    const auto computed = TLWFieldRole::Computed;
    const auto calculated = TLWFieldRole::Calculated;
    // The metal the statement gives: a code, or Null for every value that names none (N/A); Null
    // must not become 0.
    Q.AddField(QStringLiteral("Metal"), TLWFieldKind::Integer, 0, computed)
        .SetRequired(true)
        .SetKeepsStoredValue(true);
    Q.AddField(QStringLiteral("GroupedField"), TLWFieldKind::Text, 1000, computed);
    for (const char* name : {"TotalWeightG", "TotalWeightOZ", "TotalPaid", "TotalExpectedPremium",
                             "AvgPricePerOz", "AvgPricePerGram"})
        Q.AddField(QString::fromLatin1(name), TLWFieldKind::Float, 0, computed);
    Q.AddField(QStringLiteral("TotalQty"), TLWFieldKind::Integer, 0, computed);
    Q.AddField(QStringLiteral("TotalSpotValueCalc"), TLWFieldKind::Float, 0, calculated);
    Q.AddField(QStringLiteral("TotalLiquidationValueCalc"), TLWFieldKind::Float, 0, calculated);
    Q.AddField(QStringLiteral("GroupedFieldCalc"), TLWFieldKind::Text, 1000, calculated);
    Q.AddField(QStringLiteral("MetalCalc"), TLWFieldKind::Text, 100, calculated);
    Q.SetOnCalcFields([this](TLWDataSet& ds) { QCalcFields(ds); });
}

// Needs the fields of Q and the ribbon to exist already. GroupedField is absent from the table of
// labels because its caption is that of the chosen category, set in btnCategoryClick.
void TStatsForm::Localize() {
    setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(text("cSMainactStats"));
    rtGeneral->SetCaption(text("cSMainTSGeneral"));
    BarGeneral->SetCaption(text("cSMainTSGeneral"));
    actCategory->setText(text("cSStatsDlgSelectGrpCategory"));
    const struct {
        const char* Field;
        const char* Id;
    } labels[] = {{"MetalCalc", "cSF_Metal"},
                  {"TotalWeightOZ", "cSF_WeightOZxQty"},
                  {"TotalQty", "cSF_Qty"},
                  {"TotalPaid", "cSF_TotalPrice"},
                  {"AvgPricePerGram", "cSF_AvgPricePerG"},
                  {"AvgPricePerOz", "cSF_AvgPricePerOz"},
                  {"TotalWeightG", "cSF_WeightGxQty"},
                  {"TotalLiquidationValueCalc", "cSF_LiquidationValuexQty"},
                  {"TotalSpotValueCalc", "cSF_SpotValuexQty"},
                  {"TotalExpectedPremium", "cSF_ExpectedPremium"}};
    for (const auto& label : labels)
        Q.FieldByName(QString::fromLatin1(label.Field))->SetDisplayLabel(text(label.Id));
    // Before a category is chosen.
    Q.FieldByName(QStringLiteral("GroupedFieldCalc"))->SetDisplayLabel(QStringLiteral("Grouped field"));
    LocalizeViews();
}

void TStatsForm::ApplyTheme() {
    ApplyRibbonEditTheme(*Ribbon, this);
}

// The prefix keeps these layouts apart from those of other windows: "PivotGrid" becomes
// "StatsForm.PivotGrid".
QString TStatsForm::LayoutName(const QString& viewName) {
    return QStringLiteral("StatsForm.") + viewName;
}

int TStatsForm::ChosenCategory() const {
    const QAction* checked = grpCategory->checkedAction();
    // -1 means that no category is checked; callers test for it before they index m_categories.
    return checked ? checked->data().toInt() : -1;
}

// Changes just the check mark; the caller runs btnCategoryClick when the rows should follow.
void TStatsForm::SetChosenCategory(int index) {
    const QList<QAction*> entries = grpCategory->actions();
    if (index >= 0 && index < entries.size()) {
        entries[index]->setChecked(true);
    } else if (QAction* checked = grpCategory->checkedAction()) {
        // An index outside the list leaves no entry checked. The group is made non-exclusive for
        // that one step and exclusive again right after.
        grpCategory->setExclusive(false);
        checked->setChecked(false);
        grpCategory->setExclusive(true);
    }
}

// Prepares the panel in three lists: the metals, their statements in one flat list, and where each
// metal's statements begin. If the shadow is filled, it also starts them on other threads.
// FillMetalSummary collects the results and empties the lists again.
void TStatsForm::StartMetalSummary() {
    m_summaryMetals.clear();
    m_summaryStatements.clear();
    m_summaryFirsts.clear();
    m_summaryRun.reset();
    // The lists stay empty without a connection, and the panel then ends up without rows.
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    TSQLiteConnection& db = DM_InternalData->ADConnection;
    // Each metal the file holds, and one N/A (Null here) before them for all the values that name
    // no metal, whatever their number: their statements read them together.
    {
        NoteStatement(StatsMetalsSQL());
        TSQLiteStatement query(db, StatsMetalsSQL());
        // Several stored values may name the same metal. The flags merge them into one entry and
        // give the metals in code order, whatever order the statement returns.
        bool held[MetalCount] = {};
        bool unnamed = false;
        while (query.Step()) {
            const int code = MetalCodeOf(query.ColumnValue(0));
            if (code >= 0)
                held[code] = true;
            else
                unnamed = true;
        }
        if (unnamed)
            m_summaryMetals << QVariant();
        for (int code = 0; code < MetalCount; ++code)
            if (held[code])
                m_summaryMetals << QVariant(qlonglong(code));
    }
    for (const QVariant& metal : std::as_const(m_summaryMetals)) {
        // Metal m owns the statements from m_summaryFirsts[m] up to, but not including,
        // m_summaryFirsts[m + 1]. If two metals had 5 and 4 statements, the list would be 0, 5, 9;
        // the closing 9 added after the loop spares the last metal a special case.
        m_summaryFirsts << m_summaryStatements.size();
        m_summaryStatements << StatsMetalStatements(metal, SpotPriceOf(metal));
    }
    m_summaryFirsts << m_summaryStatements.size();
    // Over the shadow, which is in memory, copies of it read what the connection reads.
    if (m_shadow.Fill() != TStatsShadow::TFill::None)
        m_summaryRun = std::make_unique<TStatsPanelRun>(
            db, m_summaryStatements, std::min(QThread::idealThreadCount(), MaxPanelThreads));
}

// Works in two phases: all rows are first gathered from the results, and only then is the grid
// cleared and rebuilt. An error while reading therefore leaves the rows shown before in place.
void TStatsForm::FillMetalSummary() {
    struct TPanelRow {
        bool Category;
        QString Caption;
        QVariant Value;
        const TEditRepositoryItem* Editor;
        // False for metal captions and section headings, which get no column in the panel's model.
        bool HasValue;
        // The picture the caption's editor shows before it (a country's flag).
        QIcon CaptionImage = QIcon();
    };
    QList<TPanelRow> rows;
    if (DM_InternalData && DM_InternalData->Connected()) {
        // Empty lists mean nothing was started ahead, as on a call after the first one has used
        // them up.
        if (m_summaryFirsts.isEmpty())
            StartMetalSummary();
        TSQLiteConnection& db = DM_InternalData->ADConnection;
        std::optional<std::vector<TStatsRows>> results;
        // The callback passes on the answer of the guard's Poll, or true when no guard is active.
        if (m_summaryRun)
            results = m_summaryRun->Results([this] { return !m_guard || m_guard->Poll(); });
        m_summaryRun.reset();
        // Reached when there was no run or it gave no results. The same statements are executed
        // here in the same order, so result i belongs to statement i either way.
        if (!results) {
            results.emplace();
            for (const TStatsPanelStatement& s : std::as_const(m_summaryStatements)) {
                NoteStatement(s.SQL);
                TSQLiteStatement query(db, s.SQL);
                results->push_back(StatsPanelRows(query));
            }
        }
        for (int m = 0; m < m_summaryMetals.size(); ++m) {
            rows.append({true, MetalCaption(m_summaryMetals[m]), QVariant(), nullptr, false});
            for (qsizetype i = m_summaryFirsts[m]; i < m_summaryFirsts[m + 1]; ++i) {
                const TStatsPanelStatement& s = std::as_const(m_summaryStatements)[i];
                const TStatsRows& found = (*results)[size_t(i)];
                const TEditRepositoryItem* editor = RepositoryItem(s.Editor);
                if (s.Kind == TStatsPanelStatement::Summary) {
                    // A row only for exactly one record whose value is not Null.
                    if (found.size() != 1 || found[0].isEmpty() || !found[0][0].isValid())
                        continue;
                    rows.append({false, LangText(s.CaptionId), found[0][0], editor, true});
                    continue;
                }
                // Other kinds are sections: a heading without a value, then one row per record,
                // with the key in column 0 as caption and the figure in column 1 as value.
                rows.append({false, LangText(s.CaptionId), QVariant(), nullptr, false});
                const TEditRepositoryItem* captionEditor = RepositoryItem(s.CaptionEditor);
                for (const QVariantList& record : found) {
                    const QVariant key = record.value(0);
                    // Null is "N/A" in every section, also where an editor would give no text.
                    QString caption;
                    if (!key.isValid())
                        caption = text("cSNA");
                    else if (captionEditor)
                        caption = captionEditor->DisplayText(key);
                    else
                        caption = key.toString();
                    rows.append({false, caption, record.value(1), editor, true,
                                 captionEditor ? captionEditor->DisplayImage(key) : QIcon()});
                }
            }
        }
        // Emptied so that a later call reads the metals and prices afresh instead of repeating old
        // statements.
        m_summaryMetals.clear();
        m_summaryStatements.clear();
        m_summaryFirsts.clear();
    }

    VG->BeginUpdate();
    // Updates resume whatever happens on the way.
    struct TResume {
        TVerticalGrid* Grid;
        ~TResume() { Grid->EndUpdate(); }
    } resume{VG};
    VG->ClearRows();
    // The model gets only the rows with values, in row order, and the loop below counts its
    // columns the same way. For a metal caption, a summary of 2.5, a heading and an entry of 7,
    // the values are 2.5 and 7, bound to columns 0 and 1. Both passes must test HasValue alike, or
    // values slip to the wrong captions.
    QList<QVariant> values;
    for (const TPanelRow& row : rows)
        if (row.HasValue)
            values << row.Value;
    m_panel->SetValues(values);
    int column = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const TPanelRow& row = rows[i];
        const QString name = QStringLiteral("VGRow%1").arg(i);
        if (row.Category) {
            VG->AddCategory(name, row.Caption);
            continue;
        }
        const QString field = row.HasValue ? TStatsPanelModel::FieldNameOf(column++) : QString();
        const int added = VG->AddRow(name, field, row.Caption);
        VG->SetRowEditor(added, row.Editor);
        VG->SetRowCaptionImage(added, row.CaptionImage);
    }
    // The panel has a single record to show; -1 leaves it without one when the model is empty.
    VG->SetRecord(m_panel->rowCount() > 0 ? 0 : -1);
}

// Reruns the grouped statement for the checked category and relabels the chart and table to match.
// The entry must be checked before this is called, because QCalcFields also looks up the chosen
// category while the rows are calculated.
void TStatsForm::btnCategoryClick() {
    const int index = ChosenCategory();
    if (index < 0 || index >= m_categories.size())
        return;
    const TCategoryField& category = m_categories[index];
    try {
        RunGuarded([&] {
            GridChartView->BeginUpdate();
            GridTableView->BeginUpdate();
            Q.DisableControls();
            // Undoes the three calls above in reverse order when the block ends, also after an
            // error or a cancel, so neither view stays frozen.
            struct TResume {
                TStatsForm* Form;
                ~TResume() {
                    Form->Q.EnableControls();
                    Form->GridTableView->EndUpdate();
                    Form->GridChartView->EndUpdate();
                }
            } resume{this};
            // The old rows go before the new statement is set, which is why a cancelled one leaves
            // the views empty rather than showing figures of the former category.
            Q.Close();
            const QString sql = StatsGroupedSQL(category).join(QStringLiteral("\r\n"));
            Q.SetSQL(sql);
            NoteStatement(sql);
            Q.FieldByName(QStringLiteral("GroupedField"))->SetDisplayLabel(category.Caption);
            Q.FieldByName(QStringLiteral("GroupedFieldCalc"))->SetDisplayLabel(category.Caption);
            Q.Open();
            GridChartView->SetCategoriesCaption(category.Caption);
            // The table item is found by its field name, so it does not matter where the user has
            // moved the column.
            const int grouped = GridTableView->FindItemByFieldName(QStringLiteral("GroupedField"));
            GridTableView->SetItemEditor(grouped, category.RepositoryItem);
            GridTableView->SetItemCaption(grouped, category.Caption);
        });
    } catch (const EStatsCancelled&) {
        // Stopped by Cancel or by the session's end: the views stay without rows, and nothing is
        // shown, for nothing went wrong. While the window is being made, the making's own guard
        // raises the stop instead, and the window does not open.
        return;
    }
    // Once the views have the new rows.
    ApplyDrill();
}

// Runs the work under a guard that knows the statement in progress. If a guard is already active,
// or there is no connection, the work runs as it is, and an error in nested work travels up to the
// outermost call.
void TStatsForm::RunGuarded(const std::function<void()>& work) {
    if (m_guard || !DM_InternalData || !DM_InternalData->Connected())
        return work();
    TStatsGuard guard(this, DM_InternalData->ADConnection);
    m_guard = &guard;
    // Declared after the guard and so destroyed before it: m_guard is cleared while the guard
    // still exists, also when the work throws.
    struct TRelease {
        TStatsForm* Form;
        ~TRelease() { Form->m_guard = nullptr; }
    } release{this};
    try {
        work();
    } catch (const EDatabaseError& e) {
        // Only database errors are handed to the guard; other exceptions, a cancel included if it
        // is not a database error, pass through unchanged.
        guard.Raise(e);
    }
}

// Call this just before a statement runs, so that the guard holds the right text if it fails.
// Without a guard it does nothing.
void TStatsForm::NoteStatement(const QString& sql) {
    if (m_guard)
        m_guard->SetStatement(sql);
}

// Called for a row of Q to fill its calculated fields from the statement's columns and the current
// spot prices.
void TStatsForm::QCalcFields(TLWDataSet& ds) {
    const QVariant metal = ds.FieldByName(QStringLiteral("Metal"))->Value();
    ds.FieldByName(QStringLiteral("MetalCalc"))->SetValue(MetalCaption(metal));
    const QVariant ounces = ds.FieldByName(QStringLiteral("TotalWeightOZ"))->Value();
    // Missing ounces count as 0. With 10 oz at a price of 30 the spot value is 300.
    const double spot = SpotPriceOf(metal) * (ounces.isValid() ? ounces.toDouble() : 0.0);
    ds.FieldByName(QStringLiteral("TotalSpotValueCalc"))->SetValue(spot);
    const QVariant premium = ds.FieldByName(QStringLiteral("TotalExpectedPremium"))->Value();
    // A premium of 20 on a spot value of 300 gives 320. An unknown premium gives Null, not the
    // bare spot value, so it is not mistaken for a premium of 0.
    ds.FieldByName(QStringLiteral("TotalLiquidationValueCalc"))
        ->SetValue(premium.isValid() ? QVariant(spot + premium.toDouble()) : QVariant());
    const int index = ChosenCategory();
    if (index < 0 || index >= m_categories.size())
        return;
    const QVariant grouped = ds.FieldByName(QStringLiteral("GroupedField"))->Value();
    const TEditRepositoryItem* editor = m_categories[index].RepositoryItem;
    // The editor turns a stored key or code into its text, and EditorValue first makes a number of
    // "12" for it. Without an editor the grouped value is shown as it came.
    ds.FieldByName(QStringLiteral("GroupedFieldCalc"))
        ->SetValue(editor ? QVariant(editor->DisplayText(EditorValue(grouped))) : grouped);
}

// The panel captions and the MetalCalc field both take their text from here, so a metal reads the
// same in either place.
QString TStatsForm::MetalCaption(const QVariant& metal) {
    const int code = MetalCodeOf(metal);
    return code >= 0 ? MetalName(code) : text("cSNA");
}

QString TStatsForm::GridChartViewCategoriesGetValueDisplayText(const QVariant& value) {
    // A grouped 0 is a real value and is shown as "0"; only a missing one gets the "not set" text.
    return value.isValid() && !value.isNull() ? value.toString() : text("cSNotSet");
}

// Remembers the metal in m_drill instead of just moving the views, so that btnCategoryClick can
// return to it after each change of category. A negative code leaves the present choice alone.
void TStatsForm::SelectMetal(int metal) {
    if (metal < 0)
        return;
    // The chart's one data group is the metal, so it has two data levels: the metals, and the
    // categories within the active one.
    m_drill.ActiveValue = MetalName(metal);
    m_drill.ActiveLevel = 1;
    ApplyDrill();
}

void TStatsForm::ApplyDrill() {
    // Level 0 means that no metal has been selected, so the views stay as they are.
    if (m_drill.ActiveLevel < 1)
        return;
    // The chart's one data group is the metal: its active value, then the categories' level.
    GridChartView->SetActiveDataGroupValue(m_drill.ActiveValue);
    // The level is set only if the chart has a second one to go to.
    if (GridChartView->DataLevelCount() > 1)
        GridChartView->SetActiveDataLevel(m_drill.ActiveLevel);
    if (!Q.Active())
        return;
    // The table shows the metal's first row.
    const TLWField* metal = Q.FieldByName(QStringLiteral("MetalCalc"));
    // MetalCalc holds MetalName's text for a named metal, the same text SelectMetal stored, so
    // comparing texts finds the row. If the category's rows do not include the metal, the focused
    // row is left alone.
    for (int row = 0; row < Q.RecordCount(); ++row)
        if (Q.Value(row, metal->Index()).toString() == m_drill.ActiveValue) {
            GridTableView->SetFocusedRecordIndex(row);
            return;
        }
}

void TStatsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once; the default category is chosen the first time only.
    if (m_shown)
        return;
    m_shown = true;
    // Still -1 when the constructor had no usable category to restore, so the first entry is taken
    // to give the views some rows.
    if (ChosenCategory() == -1) {
        SetChosenCategory(0);
        btnCategoryClick();
    }
}

// An installed hook stands in for the modal loop: it gets the window, and its result is returned
// in place of exec's.
int TStatsForm::ShowModal() {
    if (const TShowModalHook& hook = showModalHook())
        return hook(*this);
    return exec();
}

// Applies to all windows of this class until replaced; setting an empty hook brings back the
// normal modal display.
void TStatsForm::SetShowModalHook(TShowModalHook hook) {
    showModalHook() = std::move(hook);
}
