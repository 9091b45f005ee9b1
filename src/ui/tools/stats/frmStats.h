#pragma once

#include "TGridExporter.h"
#include "TPivotReport.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"
#include "uStatsQueries.h"
#include "uStatsShadow.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QSplitter;
class QStackedWidget;
class TStatsPanelRun;
class TActionList;
class TGrid;
class TGridChartView;
class TGridReportLink;
class TGridTableView;
class TPivotEngine;
class TPivotGrid;
class TGridView;
class TLWAction;
class TRibbon;
class TRibbonButton;
class TRibbonGroup;
class TRibbonPopupMenu;
class TRibbonStatusBar;
class TRibbonTab;
class TStatsGuard;
class TStatsPanelModel;
class TVerticalGrid;

// The statistics window: the open collection's items grouped by metal and a chosen category
// (mint, series, year and fifteen more) with their totals, and on the right a panel of summaries
// and breakdowns per metal. Modal; made by the main window with every item in memory and freed by
// it. Its statements run on the collection's connection over vCoinsStats, which is a shadow in
// the temp schema while the window lives (TStatsShadow).
//
// The grouped rows are shown as one of five charts or as a table grouped by metal (frmStatsViews.cpp
// holds the views, their layouts, export and printing); the pivot grid over every item takes the
// same place as the chart-and-table grid.
class TStatsForm : public QDialog {
    Q_OBJECT

public:
    // The view codes of the setting "Stats.CurrentView".
    enum TStatsView { svColumn = 0, svPie, svLine, svBar, svArea, svTable, svPivot };

    // Which part of the grouped rows the window opens on: ActiveValue, the metal's name, is the
    // metal shown, and ActiveLevel 1 is that metal's breakdown by the category (0: all metals).
    struct TDrill {
        QString ActiveValue;
        int ActiveLevel = 0;
    };

    // Builds the window on the open collection: the shadow, the panel, the categories, the saved
    // layout and category. Errors of the database are raised; what was made is dropped.
    explicit TStatsForm(QWidget* owner = nullptr);
    // Stores the layout and the chosen category, drops the shadow.
    ~TStatsForm() override;

    // Points the window at one metal; nothing for a negative one.
    void SelectMetal(int metal);
    const TDrill& Drill() const { return m_drill; }

    // Reads the metals and starts the per-metal panel's statements on other threads where the
    // shadow allows; once, during creation, before FillMetalSummary.
    void StartMetalSummary();
    // Fills the per-metal panel with the statements' rows, running them here when they did not run
    // on other threads; once, during creation.
    void FillMetalSummary();
    // Runs the grouped query for the chosen category.
    void btnCategoryClick();
    // The calculated fields of a row of Q.
    void QCalcFields(TLWDataSet& ds);
    // The text of a category value in the charts.
    static QString GridChartViewCategoriesGetValueDisplayText(const QVariant& value);
    // The caption of a metal value as the file holds it: the metal's name, or "N/A" for a value
    // that names no metal (Null, a fraction, a text, a number outside the codes).
    static QString MetalCaption(const QVariant& metal);

    // The chosen entry of the category list; -1 for none.
    int ChosenCategory() const;
    void SetChosenCategory(int index);
    const QList<TCategoryField>& Categories() const { return m_categories; }
    TStatsShadow::TFill ShadowFill() const { return m_shadow.Fill(); }

    // Shows the window modally. Tests replace the modal run with a hook that gets the window.
    int ShowModal();
    using TShowModalHook = std::function<int(TStatsForm& form)>;
    static void SetShowModalHook(TShowModalHook hook);

    // The name under which a view of this window keeps its stored layout: apart from the main
    // window's views of the same name.
    static QString LayoutName(const QString& viewName);

    // Shows the pivot grid in the place of the chart-and-table grid, or that grid again.
    void ShowPivotGrid(bool show);
    bool PivotGridShown() const;
    // The view buttons: a chart button shows Grid at its chart level with its diagram, the table
    // button Grid at its table level, the pivot button the pivot grid.
    void btnChartColumnClick();
    void btnPieChartClick();
    void btnChartLineClick();
    void btnChartBarClick();
    void btnChartAreaClick();
    void btnTableViewClick();
    void btnPivotGridViewClick();
    // The chart's diagram changed (also from its toolbox): its button goes down.
    void GridChartViewActiveDiagramChanged();
    // The view whose button is down, tested in the order of the codes; -1 when none is.
    int CurrentView() const;
    // Which report link prints: the pivot grid's while its button is down, else the chart link
    // (Grid's shown view).
    enum TPrintLink { plChart, plPivotGrid };
    TPrintLink GetPrintLink() const;
    TGridReportLink& ChartLink() const { return *dxComponentPrinterLinkChart; }
    // The export commands write Grid's shown view, whichever view is shown.
    void ExportGrid(TGridExportFormat format);
    void ExportToPDF();
    void PrintPreview();
    void Print();
    void PrintQuick();
    void CustomizeColumns();
    // The view of Grid that is shown (chart or table).
    TGridView* GridActiveView() const;

    // Components.
    TRibbon* Ribbon = nullptr;
    TRibbonTab* rtGeneral = nullptr;
    TRibbonGroup* BarGeneral = nullptr;
    QAction* actCategory = nullptr;
    TRibbonButton* btnCategory = nullptr;
    TRibbonPopupMenu* pmCategory = nullptr;
    QActionGroup* grpCategory = nullptr;
    QSplitter* Splitter = nullptr;
    QWidget* pnlRight = nullptr;
    TVerticalGrid* VG = nullptr;
    // The views: Grid (chart and table) and, on the same place, the pivot grid.
    QStackedWidget* pnlViews = nullptr;
    TGrid* Grid = nullptr;
    int GridLevelChartView = -1;
    int GridLevelTableView = -1;
    TGridChartView* GridChartView = nullptr;
    TGridTableView* GridTableView = nullptr;
    // The view buttons, one checked at a time.
    QActionGroup* grpViews = nullptr;
    QAction* actChartColumn = nullptr;
    QAction* actPieChart = nullptr;
    QAction* actChartLine = nullptr;
    QAction* actChartBar = nullptr;
    QAction* actChartArea = nullptr;
    QAction* actTableView = nullptr;
    QAction* actPivotGridView = nullptr;
    TRibbonButton* btnChartColumn = nullptr;
    TRibbonButton* btnPieChart = nullptr;
    TRibbonButton* btnChartLine = nullptr;
    TRibbonButton* btnChartBar = nullptr;
    TRibbonButton* btnChartArea = nullptr;
    TRibbonButton* btnTableView = nullptr;
    TRibbonButton* btnPivotGridView = nullptr;
    TRibbonTab* rtExportAndPrinting = nullptr;
    TRibbonGroup* BarPrinting = nullptr;
    TRibbonGroup* BarExport = nullptr;
    TActionList* ActionList = nullptr;
    TLWAction* actCustomizeColumns = nullptr;
    TLWAction* actPrintPreview = nullptr;
    TLWAction* actPrint = nullptr;
    TLWAction* actPrintQuick = nullptr;
    TLWAction* actExportToExcel = nullptr;
    TLWAction* actExportToHTML = nullptr;
    TLWAction* actExportToPDF = nullptr;
    TLWAction* actExportToText = nullptr;
    TLWAction* actExportToCSV = nullptr;
    TLWAction* actExportToXML = nullptr;
    TRibbonStatusBar* StatusBar = nullptr;
    // Every item of the collection, those the main window's filter hides too; read when first shown.
    // A page of pnlViews beside Grid.
    TPivotGrid* PivotGrid = nullptr;
    // Letter, every row and column of the pivot grid.
    TPivotReportLink dxComponentPrinterLinkPivotGrid;
    TLWDataSet Q;
    TLWDataSetModel dsQ{&Q};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreatePivotGrid();
    static void LoadPivotGrid(TPivotEngine& engine);
    // The views, their buttons and the commands of the export tab (frmStatsViews.cpp).
    void CreateViews();
    void CreateViewActions();
    void ApplyTableSummaries();
    void FreeViews();
    void LocalizeViews();
    // Shows Grid (level) or the pivot grid.
    void ShowGridLevel(int level);
    void ShowChart(int diagram);
    QString ReportTitle() const;
    void DeclareQFields();
    void Localize();
    void ApplyTheme();
    void RestoreLayout();
    void SaveLayout();
    // The drill state on the rows of Q: the table shows the chosen metal's first row.
    void ApplyDrill();

    // Runs work, which runs statements, under a guard (uStatsGuard.h): one for the whole of work
    // however deep the calls nest.
    void RunGuarded(const std::function<void()>& work);
    // Tells the guard, when there is one, of the statement about to run.
    void NoteStatement(const QString& sql);

    QList<TCategoryField> m_categories;
    TStatsGuard* m_guard = nullptr;
    TStatsShadow m_shadow;
    // The panel's metals (their codes, and Null for N/A) and their statements, from StartMetalSummary to
    // FillMetalSummary: each metal's first statement (and the end of the last), and the run of the
    // statements on other threads.
    QList<QVariant> m_summaryMetals;
    QList<TStatsPanelStatement> m_summaryStatements;
    QList<qsizetype> m_summaryFirsts;
    std::unique_ptr<TStatsPanelRun> m_summaryRun;
    TStatsPanelModel* m_panel = nullptr;
    TDrill m_drill;
    std::unique_ptr<TGridReportLink> dxComponentPrinterLinkChart;
    bool m_shown = false;
    bool m_destroyed = false;
};
