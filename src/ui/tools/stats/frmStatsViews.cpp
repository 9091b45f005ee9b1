// The statistics window's views (the charts and the table over the grouped rows; the pivot grid's
// place beside them), their buttons, stored layouts and texts, and the export and print commands.

#include "frmStats.h"

#include "TActionList.h"
#include "TCommandProgress.h"
#include "TFileDialog.h"
#include "TGrid.h"
#include "TGridChartView.h"
#include "TGridReportLink.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TPdfOptionsDialog.h"
#include "TPivotGrid.h"
#include "TPivotLayout.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonTab.h"
#include "dmImages.h"
#include "dmStyles.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uGridLayoutStore.h"
#include "uToolbarImages.h"
#include "uViewExport.h"
#include "uZTStrings.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSplitter>
#include <QStackedWidget>

namespace {

// Looks the text up at each call and keeps nothing, so a caption set from it stays as it was until
// LocalizeViews or another caller sets it again.
QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

// Gives null while the image data module does not exist, so whoever uses the result must cope with
// a missing editor. The pointer belongs to the repository and is not freed here.
const TEditRepositoryItem* Editor(const char* name) {
    return DataModuleImages ? DataModuleImages->EditRepository.Find(QString::fromLatin1(name)) : nullptr;
}

// The table's columns: field, editor, visible.
struct TTableColumn {
    const char* Field;
    // Null for a column that gets no editor; CreateViews then makes no SetItemEditor call for it.
    const char* Editor;
    bool Visible;
};
// Metal must stay the first entry: CreateViews and RestoreLayout group by item 0, and
// LocalizeViews gives item 0 the metal's caption. The other columns are looked up by field name
// where they are needed.
constexpr TTableColumn TableColumns[] = {
    {"Metal", "cbMetalTypes", false},
    {"GroupedField", nullptr, true},
    {"TotalWeightG", "seWeightG", false},
    {"TotalWeightOZ", "seWeightOz", true},
    {"TotalPaid", "edUsersCurrency", true},
    {"TotalQty", "seQty", true},
    {"TotalExpectedPremium", "edUsersCurrency", true},
    {"AvgPricePerOz", "edUsersCurrency", true},
    {"AvgPricePerGram", "edUsersCurrency", false},
    {"TotalSpotValueCalc", "edUsersCurrency", false},
    {"TotalLiquidationValueCalc", "edUsersCurrency", true},
};

// The group footers' sums, each under its column.
constexpr const char* GroupSums[] = {
    "TotalWeightG",       "TotalWeightOZ", "TotalPaid",           "TotalLiquidationValueCalc",
    "TotalSpotValueCalc", "TotalQty",      "TotalExpectedPremium"};

// The chart's series: field, editor of the value text, visible, averaged when rows are grouped.
struct TChartSeries {
    const char* Field;
    // Null passes no editor to AddSeries, as for TotalQty.
    const char* Editor;
    bool Visible;
    // Set for the prices per unit, which cannot be added up: rows priced at 20 and 40 per ounce
    // must not come out as 60. Weights, quantities and money totals are left to be summed.
    bool Average;
};
constexpr TChartSeries ChartSeries[] = {
    {"TotalWeightOZ", "seWeightOz", true, false},
    {"TotalWeightG", "seWeightG", false, false},
    {"TotalQty", nullptr, false, false},
    {"TotalPaid", "edUsersCurrency", false, false},
    {"AvgPricePerGram", "edUsersCurrency", false, true},
    {"AvgPricePerOz", "edUsersCurrency", false, true},
    {"TotalLiquidationValueCalc", "edUsersCurrency", false, false},
    {"TotalSpotValueCalc", "edUsersCurrency", false, false},
};

} // namespace

// Makes the chart and the table, both reading the rows of Q through dsQ, then the report link and
// the buttons. Splitter, BarGeneral and Ribbon must exist before the call, since the views are
// placed in the first and CreateViewActions adds to the other two. The pivot grid is not made
// here.
void TStatsForm::CreateViews() {
    pnlViews = new QStackedWidget(Splitter);
    pnlViews->setObjectName(QStringLiteral("pnlViews"));
    Grid = new TGrid(pnlViews);
    // The level numbers are kept because the window switches between chart and table by number;
    // both fields are -1 until this point.
    GridLevelChartView = Grid->AddLevel(QStringLiteral("GridLevelChartView"));
    GridLevelTableView = Grid->AddLevel(QStringLiteral("GridLevelTableView"));
    pnlViews->addWidget(Grid);

    GridChartView = new TGridChartView(LayoutName(QStringLiteral("GridChartView")), Grid);
    // The chart groups by the calculated fields GroupedFieldCalc and MetalCalc, while the table
    // takes the plain GroupedField and Metal and shows the metal through its editor.
    GridChartView->SetCategoriesField(QStringLiteral("GroupedFieldCalc"));
    // The display function is a static member, so it can be passed without a window and must not
    // depend on the state of one.
    GridChartView->SetCategoryText(&TStatsForm::GridChartViewCategoriesGetValueDisplayText);
    GridChartView->SetDataGroupField(QStringLiteral("MetalCalc"));
    for (const TChartSeries& series : ChartSeries)
        GridChartView->AddSeries(QString::fromLatin1(series.Field), series.Visible,
                                 series.Editor ? Editor(series.Editor) : nullptr, series.Average);
    if (DM_Styles)
        GridChartView->SetValueCaptionStyle(DM_Styles->sChartTextColor);
    GridChartView->SetSourceModel(&dsQ);
    connect(GridChartView, &TGridChartView::ActiveDiagramChanged, this,
            [this] { GridChartViewActiveDiagramChanged(); });

    GridTableView = new TGridTableView(LayoutName(QStringLiteral("GridTableView")), Grid);
    for (const TTableColumn& column : TableColumns) {
        // The index AddItem returns is what ties the editor to its column, so the two calls belong
        // together.
        const int item = GridTableView->AddItem(QString::fromLatin1(column.Field), column.Visible);
        if (column.Editor)
            GridTableView->SetItemEditor(item, Editor(column.Editor));
    }
    GridTableView->SetSourceModel(&dsQ);
    GridTableView->SetColumnAutoWidth(true);
    GridTableView->SetGroupFooters(true);
    {
        // Grouping and sorting are changed within one update, so the two settings take effect
        // together.
        GridTableView->BeginUpdate();
        // Item 0 is Metal. Its column is hidden in TableColumns, as its values head the groups
        // instead of repeating in the rows.
        GridTableView->SetItemGroupIndex(0, 0);
        // Within a metal the heaviest category comes first: 12 oz stands above 3 oz. The column is
        // found by field name, so reordering TableColumns after its first entry does not change
        // the sorting.
        GridTableView->SetItemSorting(GridTableView->FindItemByFieldName(QStringLiteral("TotalWeightOZ")), 0,
                                      TGridSortOrder::Descending);
        GridTableView->EndUpdate();
    }
    GridTableView->SetGroupsAlwaysExpanded(true);
    // Sets the sums for the fields the model has now; the connection below sets them again after a
    // reset, when the columns may have changed.
    ApplyTableSummaries();
    // The sums name their columns by the model's fields, which it has while Q is open.
    connect(&dsQ, &QAbstractItemModel::modelReset, this, [this] { ApplyTableSummaries(); });

    Grid->SetLevelView(GridLevelChartView, GridChartView);
    Grid->SetLevelView(GridLevelTableView, GridTableView);
    // The chart is the starting level and agrees with the column button checked in
    // CreateViewActions; RestoreLayout later switches to the stored view.
    Grid->SetActiveLevel(GridLevelChartView);

    // ChartLink dereferences this pointer, so it may be called only after this line has run.
    dxComponentPrinterLinkChart = std::make_unique<TGridReportLink>();
    // The title is not among these settings: PrintPreview, Print, PrintQuick and ExportToPDF each
    // write it just before they use the link.
    TGridReportSettings& settings = dxComponentPrinterLinkChart->Settings;
    settings.PageSize = QPageSize(QPageSize::Letter);
    // Letter is 8.5 by 11 inches, so half an inch on each side leaves 7.5 by 10 inches between the
    // margins.
    settings.MarginInches = 0.5;
    settings.HeaderInches = 0.2;
    settings.FooterInches = 0.2;
    settings.Shading = true;
    // The table's top group is the metal, the item at group index 0, so the paging goes by metal.
    settings.PageByTopGroup = true;
    settings.Footers = false;

    CreateViewActions();
}

// Builds the whole list anew and hands it over in one call, which lets it run after every model
// reset without keeping anything from the run before.
void TStatsForm::ApplyTableSummaries() {
    if (!GridTableView)
        return;
    // Each sum shows as its column's editor shows a value (123.45 oz, money).
    QList<TGridSummaryItem> sums;
    for (const char* field : GroupSums) {
        TGridSummaryItem sum;
        sum.Kind = TGridSummaryItem::Sum;
        // Two numberings meet here: sum.Column is a column of the model dsQ, while item below is a
        // position in the table view. TotalWeightOZ is item 3 by its place in TableColumns,
        // whatever its column in the model is, so one must not be used for the other.
        sum.Column = dsQ.ColumnOfField(QString::fromLatin1(field));
        sum.Position = TGridSummaryItem::InGroupFooter;
        const int item = GridTableView->FindItemByFieldName(QString::fromLatin1(field));
        // Without an editor the sum gets no text function. The function keeps the editor's
        // pointer, so the editor has to live as long as the summaries do.
        if (const TEditRepositoryItem* editor = GridTableView->ItemEditor(item))
            sum.Text = [editor](double value) { return editor->DisplayText(value); };
        sums << sum;
    }
    GridTableView->SetSummaries(sums, {});
}

// Makes two kinds of actions: checkable view actions, whose checked state is the window's record
// of the current view, and commands, which run once and report their errors. Captions given here
// are provisional; LocalizeViews replaces them.
void TStatsForm::CreateViewActions() {
    // The view buttons: large check buttons of one group.
    grpViews = new QActionGroup(this);
    // Checking one action unchecks the others, on which CurrentView and GetPrintLink rely.
    grpViews->setExclusive(true);
    // The action's name serves as its first caption, its object name and the source of the
    // button's name.
    const auto viewAction = [this](const char* name, int icon, void (TStatsForm::*click)()) {
        auto* action = new QAction(QString::fromLatin1(name), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        if (DataModuleImages)
            action->setIcon(DataModuleImages->ToolbarIcon(icon));
        grpViews->addAction(action);
        // The triggered signal comes from a user's click and not from setChecked. Code that checks
        // a button must therefore call the click method itself, as RestoreLayout does.
        connect(action, &QAction::triggered, this, [this, click] { (this->*click)(); });
        TRibbonButton* button = BarGeneral->AddLargeButton(action);
        // Replaces the first three characters, so actPieChart gives btnPieChart; a name passed to
        // viewAction has to begin with act.
        button->setObjectName(QString::fromLatin1(name).replace(0, 3, QStringLiteral("btn")));
        return std::make_pair(action, button);
    };
    std::tie(actChartColumn, btnChartColumn) =
        viewAction("actChartColumn", tiChartColumn, &TStatsForm::btnChartColumnClick);
    std::tie(actPieChart, btnPieChart) = viewAction("actPieChart", tiChartPie, &TStatsForm::btnPieChartClick);
    std::tie(actChartLine, btnChartLine) =
        viewAction("actChartLine", tiChartLine, &TStatsForm::btnChartLineClick);
    std::tie(actChartBar, btnChartBar) = viewAction("actChartBar", tiChartBar, &TStatsForm::btnChartBarClick);
    std::tie(actChartArea, btnChartArea) =
        viewAction("actChartArea", tiChartArea, &TStatsForm::btnChartAreaClick);
    BarGeneral->AddSeparator();
    std::tie(actTableView, btnTableView) =
        viewAction("actTableView", tiViewTable, &TStatsForm::btnTableViewClick);
    std::tie(actPivotGridView, btnPivotGridView) =
        viewAction("actPivotGridView", tiPivotGrid, &TStatsForm::btnPivotGridViewClick);
    // Only marks the button, since setChecked runs no click method; CreateViews has made the chart
    // level active already.
    actChartColumn->setChecked(true);
    BarGeneral->AddSeparator();

    ActionList = new TActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // The data module is tested at each request for an icon, so a missing module gives an empty
    // icon and no failure.
    ActionList->SetImages(
        [](int index) { return DataModuleImages ? DataModuleImages->ToolbarIcon(index) : QIcon(); });
    // An error ends the command and is shown as the application shows errors.
    const auto command = [this](const char* name, int icon, const QKeySequence& shortcut,
                                std::function<void()> run) {
        // The action belongs to ActionList, which in turn belongs to the window, so neither is
        // deleted by hand.
        auto* action = new TLWAction(QString::fromLatin1(name), ActionList);
        action->SetImageIndex(icon);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        // ExportGrid and ExportToPDF throw when writing fails, and this handler turns the
        // exception into a message. Code that calls those methods directly has to catch it itself.
        action->SetOnExecute([run = std::move(run)] {
            try {
                run();
            } catch (const std::exception& e) {
                ShowErrorMessage(QString::fromUtf8(e.what()));
            }
        });
        // A shortcut works only for an action that has been added to a widget. Adding it to the
        // window keeps F9 and the print keys working whichever ribbon tab is open.
        addAction(action);
        return action;
    };
    actCustomizeColumns = command("actCustomizeColumns", tiCustomizeColumns, QKeySequence(Qt::Key_F9),
                                  [this] { CustomizeColumns(); });
    // Ctrl+P opens the preview; printing itself takes Ctrl+Alt+P.
    actPrintPreview = command("actPrintPreview", tiPrintPreview, QKeySequence(Qt::CTRL | Qt::Key_P),
                              [this] { PrintPreview(); });
    actPrint =
        command("actPrint", tiPrint, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), [this] { Print(); });
    actPrintQuick = command("actPrintQuick", tiQuickPrint, {}, [this] { PrintQuick(); });
    actExportToExcel =
        command("actExportToExcel", tiExportExcel, {}, [this] { ExportGrid(TGridExportFormat::Excel); });
    actExportToHTML =
        command("actExportToHTML", tiExportHTML, {}, [this] { ExportGrid(TGridExportFormat::HTML); });
    actExportToPDF = command("actExportToPDF", tiExportPDF, {}, [this] { ExportToPDF(); });
    actExportToText =
        command("actExportToText", tiExportText, {}, [this] { ExportGrid(TGridExportFormat::Text); });
    actExportToCSV =
        command("actExportToCSV", tiExportCSV, {}, [this] { ExportGrid(TGridExportFormat::CSV); });
    actExportToXML =
        command("actExportToXML", tiExportXML, {}, [this] { ExportGrid(TGridExportFormat::XML); });
    // ExportGrid compares this number with its format to find the command's caption. The PDF
    // command gets none, as it goes through ExportToPDF.
    actExportToExcel->setData(int(TGridExportFormat::Excel));
    actExportToHTML->setData(int(TGridExportFormat::HTML));
    actExportToText->setData(int(TGridExportFormat::Text));
    actExportToCSV->setData(int(TGridExportFormat::CSV));
    actExportToXML->setData(int(TGridExportFormat::XML));
    BarGeneral->AddLargeButton(actCustomizeColumns)->setObjectName(QStringLiteral("btnCustomizeColumns"));

    rtExportAndPrinting =
        Ribbon->AddTab(QStringLiteral("rtExportAndPrinting"), QStringLiteral("Export and printing"));
    BarPrinting = rtExportAndPrinting->AddGroup(QStringLiteral("BarPrinting"), QStringLiteral("Print"));
    BarPrinting->AddLargeButton(actPrintPreview);
    BarPrinting->AddSmallButton(actPrint);
    BarPrinting->AddSmallButton(actPrintQuick);
    BarExport = rtExportAndPrinting->AddGroup(QStringLiteral("BarExport"), QStringLiteral("Export"));
    for (TLWAction* action :
         {actExportToExcel, actExportToHTML, actExportToPDF, actExportToText, actExportToCSV, actExportToXML})
        BarExport->AddLargeButton(action);
}

// Needs the views and actions from CreateViews, and must run again after a change of the field
// labels, since captions are copied from them here.
void TStatsForm::LocalizeViews() {
    rtExportAndPrinting->SetCaption(text("cSMainTSExport"));
    BarPrinting->SetCaption(text("cSMainBarPrint"));
    BarExport->SetCaption(text("cSMainBarExport"));
    // The series and the columns take the fields' labels (set by Localize).
    for (int item = 0; item < GridChartView->ItemCount(); ++item) {
        const TLWField* field = Q.FindField(GridChartView->ItemFieldName(item));
        // Item 0 is passed over, and an item whose field Q does not have keeps the caption it had.
        if (item > 0 && field)
            GridChartView->SetItemCaption(item, field->DisplayLabel());
    }
    GridChartView->SetDataGroupCaption(text("cSF_Metal"));
    // The values that name no metal: each metal keeps its colour whether they are there or not.
    GridChartView->SetDataGroupApart(text("cSNA"));
    for (int item = 0; item < GridTableView->ItemCount(); ++item) {
        const TLWField* field = Q.FindField(GridTableView->ItemFieldName(item));
        // GroupedField holds whatever category is chosen, so it gets no caption from its field's
        // label here.
        if (field && field->FieldName() != QLatin1String("GroupedField"))
            GridTableView->SetItemCaption(item, field->DisplayLabel());
    }
    // Has to follow the loop, which would otherwise put the label of the field Metal over this
    // caption.
    GridTableView->SetItemCaption(0, text("cSF_Metal"));
    GridTableView->SetGroupByBoxText(text("cSMainGroupByText"));
    const struct {
        TLWAction* Action;
        const char* Id;
    } actions[] = {{actCustomizeColumns, "cSMainactCustomizeColumns"},
                   {actPrintPreview, "cSMainactPrintPreview"},
                   {actPrint, "cSMainactPrint"},
                   {actPrintQuick, "cSMainactPrintQuick"},
                   {actExportToExcel, "cSMainactExportExcel"},
                   {actExportToHTML, "cSMainactExportHTML"},
                   {actExportToPDF, "cSMainactExportPDF"},
                   {actExportToText, "cSMainactExportTxt"},
                   {actExportToCSV, "cSMainactExportCSV"},
                   {actExportToXML, "cSMainactExportXML"}};
    for (const auto& entry : actions)
        entry.Action->setText(text(entry.Id));
    const struct {
        QAction* Action;
        const char* Id;
    } views[] = {{actChartColumn, "cSStatsDlgChartColumn"},    {actPieChart, "cSStatsDlgChartPie"},
                 {actChartLine, "cSStatsDlgChartLine"},        {actChartBar, "cSStatsDlgChartBar"},
                 {actChartArea, "cSStatsDlgChartArea"},        {actTableView, "cSStatsDlgTableView"},
                 {actPivotGridView, "cSStatsDlgPivotGridView"}};
    for (const auto& entry : views)
        entry.Action->setText(text(entry.Id));
}

// Works in a fixed order: stored layouts first, then the grouping that must override them, then
// the stored view. The grids and PivotGrid have to exist by now.
void TStatsForm::RestoreLayout() {
    RestoreGridViewLayout(*GridChartView, SettingsKeyPath);
    RestoreGridViewLayout(*GridTableView, SettingsKeyPath);
    // Unlike the two grid views, the pivot engine is passed with an explicit layout name;
    // SaveLayout must use the same one.
    RestorePivotLayout(PivotGrid->Engine(), SettingsKeyPath, LayoutName(QStringLiteral("PivotGrid")));
    // The grouping by metal and the order by ounces are the table's own, whatever was stored.
    GridTableView->BeginUpdate();
    GridTableView->SetItemGroupIndex(0, 0);
    GridTableView->EndUpdate();
    // Each case checks the button and then calls its click method, because checking alone shows
    // nothing. With 5, svTable, the table button goes down and ShowGridLevel brings up the table.
    // The code 0 and any number outside TStatsView end in the default, the column chart.
    switch (StatsCurrentView) {
    case svPie:
        actPieChart->setChecked(true);
        btnPieChartClick();
        break;
    case svLine:
        actChartLine->setChecked(true);
        btnChartLineClick();
        break;
    case svBar:
        actChartBar->setChecked(true);
        btnChartBarClick();
        break;
    case svArea:
        actChartArea->setChecked(true);
        btnChartAreaClick();
        break;
    case svTable:
        actTableView->setChecked(true);
        btnTableViewClick();
        break;
    case svPivot:
        actPivotGridView->setChecked(true);
        btnPivotGridViewClick();
        break;
    default:
        actChartColumn->setChecked(true);
        btnChartColumnClick();
        break;
    }
}

// Writes the three layouts under the key and names RestoreLayout reads, so the two methods must
// change together. The number of the current view is not stored here.
void TStatsForm::SaveLayout() {
    StoreGridViewLayout(*GridChartView, SettingsKeyPath);
    StoreGridViewLayout(*GridTableView, SettingsKeyPath);
    StorePivotLayout(PivotGrid->Engine(), SettingsKeyPath, LayoutName(QStringLiteral("PivotGrid")));
}

// The pivot grid takes the same place as Grid, so it has to give way before a level of Grid can be
// seen.
void TStatsForm::ShowGridLevel(int level) {
    ShowPivotGrid(false);
    Grid->SetActiveLevel(level);
}

// Takes the diagram as an int because the header only declares TGridChartView forward and so
// cannot name its nested enum; the cast below turns it back.
void TStatsForm::ShowChart(int diagram) {
    ShowGridLevel(GridLevelChartView);
    GridChartView->SetActiveDiagram(TGridChartView::TDiagram(diagram));
}

// On a user's click the button is already down when this runs. The other chart buttons differ only
// in the diagram they pass.
void TStatsForm::btnChartColumnClick() {
    ShowChart(TGridChartView::dgColumn);
}

void TStatsForm::btnPieChartClick() {
    ShowChart(TGridChartView::dgPie);
}

void TStatsForm::btnChartLineClick() {
    ShowChart(TGridChartView::dgLine);
}

void TStatsForm::btnChartBarClick() {
    ShowChart(TGridChartView::dgBar);
}

void TStatsForm::btnChartAreaClick() {
    ShowChart(TGridChartView::dgArea);
}

// Does not check its own button. A caller in code must check actTableView as well, or CurrentView
// goes on reporting the former view.
void TStatsForm::btnTableViewClick() {
    ShowGridLevel(GridLevelTableView);
}

// Leaves actPivotGridView as it is, and GetPrintLink goes by that button: called from code without
// checking it, the pivot grid would show while the chart link prints.
void TStatsForm::btnPivotGridViewClick() {
    ShowPivotGrid(true);
}

// Keeps the buttons in step when the diagram changes by another way than a button. Since
// setChecked does not send triggered, no click method runs and the change cannot come back here in
// a circle.
void TStatsForm::GridChartViewActiveDiagramChanged() {
    switch (GridChartView->ActiveDiagram()) {
    case TGridChartView::dgArea:
        actChartArea->setChecked(true);
        break;
    case TGridChartView::dgBar:
        actChartBar->setChecked(true);
        break;
    case TGridChartView::dgColumn:
        actChartColumn->setChecked(true);
        break;
    case TGridChartView::dgLine:
        actChartLine->setChecked(true);
        break;
    case TGridChartView::dgPie:
        actPieChart->setChecked(true);
        break;
    }
}

int TStatsForm::CurrentView() const {
    // The position in this array is the code returned, so the order must match TStatsView:
    // actTableView at index 5 is svTable. A new view has to be added at the same place in both.
    const QAction* const order[] = {actChartColumn, actPieChart,  actChartLine,    actChartBar,
                                    actChartArea,   actTableView, actPivotGridView};
    for (int code = 0; code < int(std::size(order)); ++code)
        if (order[code]->isChecked())
            return code;
    return -1;
}

// Goes by the button that is down, whereas CustomizeColumns asks PivotGridShown what is on screen.
TStatsForm::TPrintLink TStatsForm::GetPrintLink() const {
    return actPivotGridView->isChecked() ? plPivotGrid : plChart;
}

// The result may be null, and the commands below test it before use.
TGridView* TStatsForm::GridActiveView() const {
    return Grid->ActiveView();
}

QString TStatsForm::ReportTitle() const {
    return windowTitle();
}

// The field list of the pivot grid and the customization of a grid view are separate windows, so
// the choice follows what is shown now.
void TStatsForm::CustomizeColumns() {
    if (PivotGridShown())
        PivotGrid->ShowFieldList();
    else if (TGridView* view = GridActiveView())
        view->ShowCustomization();
}

void TStatsForm::ExportGrid(TGridExportFormat format) {
    TGridView* view = GridActiveView();
    if (!view)
        return;
    // The progress window has the caption of the command that exports to the format.
    QString caption;
    // The PDF action is left out on purpose: it carries no data, which toInt reads as 0, and it
    // could be taken for the format numbered 0.
    for (const TLWAction* action :
         {actExportToCSV, actExportToExcel, actExportToHTML, actExportToText, actExportToXML})
        if (action->data().toInt() == int(format))
            caption = action->text();
    // The dialog does not ask before a file is replaced. The workbook is written in Excel's own
    // format since 2007, as the main window writes it.
    QString fileName;
    // The name goes in empty and comes back through the last argument; the error message and the
    // opening below both use it. A result that is neither Failed nor Written ends the command
    // quietly.
    const TGridExportResult result =
        ExportViewToFile(this, *view, format, caption, ReportTitle(), {}, fileName);
    if (result.Status == TGridExportResult::Failed)
        throw EFCreateError::ForFile(QDir::toNativeSeparators(fileName), result.Error);
    if (result.Status == TGridExportResult::Written)
        ShellOpen(fileName);
}

void TStatsForm::ExportToPDF() {
    // The chart link, whichever view is shown: Grid's view.
    TGridView* view = GridActiveView();
    if (!view)
        return;
    // Two dialogs come first, the options and then the file name; cancelling either ends the
    // command before anything is written.
    TPdfOptionsDialog options(this);
    options.SetTitle(ReportTitle());
    options.SetOpenAfterExport(false);
    // The choice is switched off and hidden because this command does not open the file, so a
    // visible check box would promise something that does not happen.
    options.chkOpenAfterExport->hide();
    if (!options.Execute())
        return;
    TFileDialog dialog;
    dialog.Kind = TFileDialog::Save;
    dialog.Filter = QStringLiteral("PDF Document (*.pdf)|*.pdf;");
    dialog.DefaultExt = QStringLiteral("pdf");
    if (!dialog.Execute(this))
        return;
    const QString fileName = dialog.FileName;
    // Takes the title as the user left it in the dialog. It does not carry over to printing, where
    // the window's title is set again.
    dxComponentPrinterLinkChart->Settings.Title = options.Title();
    TCommandProgress progress(this, text("cSMainactExportPDF"),
                              QStringLiteral("Writing \"%1\"...").arg(QFileInfo(fileName).fileName()));
    // The callback holds progress by reference, so the window object must outlive this call. What
    // Step returns is passed back to the export at each report.
    const TGridExportResult result = dxComponentPrinterLinkChart->ExportPDF(
        *view, fileName, options.Title(),
        [&progress](qint64 done, qint64 total) { return progress.Step(done, total); });
    // Closed before the throw, so the progress window is gone when the error message appears.
    progress.Close();
    if (result.Status == TGridExportResult::Failed)
        throw EFCreateError::ForFile(QDir::toNativeSeparators(fileName), result.Error);
    // The file is not opened afterwards.
}

// The pivot grid has its own link and prints from its engine; only the chart link is given a title
// here.
void TStatsForm::PrintPreview() {
    if (GetPrintLink() == plPivotGrid) {
        dxComponentPrinterLinkPivotGrid.Preview(PivotGrid->Engine(), this);
        return;
    }
    if (TGridView* view = GridActiveView()) {
        dxComponentPrinterLinkChart->Settings.Title = ReportTitle();
        dxComponentPrinterLinkChart->Preview(*view, this);
    }
}

void TStatsForm::Print() {
    TGridView* view = GridActiveView();
    const bool pivot = GetPrintLink() == plPivotGrid;
    // A missing grid view matters only when the chart link prints, so the pivot grid can be
    // printed without one. The test stands before the progress window is made, which then never
    // flashes up for nothing.
    if (!pivot && !view)
        return;
    TCommandProgress progress(this, text("cSMainactPrint"), QStringLiteral("Printing..."));
    const auto step = [&progress](qint64 done, qint64 total) { return progress.Step(done, total); };
    if (pivot) {
        // The pivot branch returns here, so below it view is known not to be null and can be
        // dereferenced.
        dxComponentPrinterLinkPivotGrid.Print(PivotGrid->Engine(), this, step);
        return;
    }
    dxComponentPrinterLinkChart->Settings.Title = ReportTitle();
    dxComponentPrinterLinkChart->Print(*view, this, step);
}

void TStatsForm::PrintQuick() {
    TGridView* view = GridActiveView();
    const bool pivot = GetPrintLink() == plPivotGrid;
    // The printer is asked about only when there is something to print, as the test stops at the
    // first true part. An unready printer ends the command before the progress window appears.
    if ((!pivot && !view) || !DefaultPrinterReady())
        return;
    TCommandProgress progress(this, text("cSMainactPrintQuick"), QStringLiteral("Printing..."));
    const auto step = [&progress](qint64 done, qint64 total) { return progress.Step(done, total); };
    if (pivot) {
        // PrintQuick gets no owner window, unlike Print, which passes this one.
        dxComponentPrinterLinkPivotGrid.PrintQuick(PivotGrid->Engine(), step);
        return;
    }
    // Set anew for each job, as ExportToPDF may have left a title typed by the user.
    dxComponentPrinterLinkChart->Settings.Title = ReportTitle();
    dxComponentPrinterLinkChart->PrintQuick(*view, step);
}
