#pragma once

#include "TPivotReport.h"
#include "uLWDataSet.h"
#include "uLWDataSetModel.h"
#include "uStatsQueries.h"
#include "uStatsShadow.h"

#include <QDialog>
#include <QList>
#include <functional>

class QAction;
class QActionGroup;
class QSplitter;
class TGridTableView;
class TPivotEngine;
class TPivotGrid;
class TRibbon;
class TRibbonButton;
class TRibbonGroup;
class TRibbonPopupMenu;
class TRibbonStatusBar;
class TRibbonTab;
class TStatsPanelModel;
class TVerticalGrid;

// The statistics window: the open collection's items grouped by metal and a chosen category
// (mint, series, year and fifteen more) with their totals, and on the right a panel of summaries
// and breakdowns per metal. Modal; made by the main window with every item in memory and freed by
// it. Its statements run on the collection's connection over vCoinsStats, which is a shadow in
// the temp schema while the window lives (TStatsShadow).
//
// The grouped rows are shown in a table grouped by metal; the charts, the pivot grid and the
// window's export and print commands come later and take the same rows.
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

    // Fills the per-metal panel; once, during creation.
    void FillMetalSummary();
    // Runs the grouped query for the chosen category.
    void btnCategoryClick();
    // The calculated fields of a row of Q.
    void QCalcFields(TLWDataSet& ds);
    // The text of a category value in the charts.
    static QString GridChartViewCategoriesGetValueDisplayText(const QVariant& value);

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
    TGridTableView* GridTableView = nullptr;
    TRibbonStatusBar* StatusBar = nullptr;
    // Every item of the collection, those the main window's filter hides too; read when first shown.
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
    void DeclareQFields();
    void Localize();
    void ApplyTheme();
    void RestoreLayout();
    void SaveLayout();
    // The drill state on the rows of Q: the table shows the chosen metal's first row.
    void ApplyDrill();

    QList<TCategoryField> m_categories;
    TStatsShadow m_shadow;
    TStatsPanelModel* m_panel = nullptr;
    TDrill m_drill;
    bool m_shown = false;
    bool m_destroyed = false;
};
