#pragma once

#include "uCatalogueSearch.h"

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class TActionList;
class TApplyThemeEvent;
class TCollapsibleSplitter;
class TGrid;
class TGridReportLink;
class TGridCardView;
enum class TGridExportFormat;
class TGridView;
class TGridTableView;
class TLWAction;
class TMetalAsset;
class TRibbon;
class TRibbonBackstageView;
class TRibbonButton;
class TRibbonGallery;
class TRibbonGroup;
class TRibbonPopupMenu;
class TRibbonStatusBar;
class TRibbonStatusBarToolbar;
class TRibbonTab;
class QLineEdit;
class QPushButton;
class QAction;
class QActionGroup;
class TVerticalGrid;
struct TSpotPrice;

// The application's main window: the ribbon with its backstage view, the grid with the five
// collection views, the details pane and the status bar; its creation, first show, resizing and
// closing; the window size, panes and grid layouts stored and restored; which commands are enabled
// when; and the window messages it answers (custom events posted to it).
class TLGWMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TLGWMainForm(QWidget* parent = nullptr);
    ~TLGWMainForm() override;

    // Receives the name of each step of creation, first show and closing as it runs (tests).
    static void SetStepObserver(std::function<void(const QString& step)> observer);

    // Enabled and checked states of the commands (run when the application is idle and before a
    // command executes).
    void ActionListUpdate();
    // Every grid view's layout from and to the settings store.
    void RestoreLayout();
    void StoreLayout();
    // Every caption, from the loaded language, and the reading order.
    void LocalizeUI();
    // A theme and accent on screen (frmMainTheme.cpp): the ribbon's style and colour scheme, the
    // skin of every open window (not the splash window; none for an index outside the themes,
    // where the skin stays as it was), the style module's colours and the window's own colour.
    // A theme posted to the window and not applied yet is dropped: this one comes later.
    void ApplyTheme(int themeIndex, int accent);
    // Custom-field captions in the views.
    void ApplyCustomFields();
    // The customisation button over the table views.
    void UpdateCustomizeButton();
    void PlaceCustomizeButton();
    // Puts a view on its grid level (nullptr takes it off) and listens to it: its grouping,
    // find panel and geometry move the customisation button. The window does not own the view.
    void SetGridView(int level, TGridView* view);
    // The ready-made configurations applied to the table view, its columns fitted afterwards
    // (frmMainPresets.cpp). Nothing is stored; the layout stored at close keeps the result.
    void btnTableViewCustomizationGeneralClick();
    void btnTableViewCustomizationPurchaseDataClick();
    void btnTableViewCustomizationSpecificationClick();
    void btnTableViewCustomizationAllFieldsClick();
    // The three total-weight buttons from the open file's totals per metal.
    void UpdateTotals();
    // The totals are counted again once the events now waiting are handled (many changes at once
    // count them once).
    void ScheduleTotals();
    // While the items arrive: the status bar's progress, the totals.
    void ItemsLoadProgress(int done, int total);
    // Commands that need every item run once they are in, under a busy cursor.
    void WaitForAllItems();
    // Before a collection opens: the active view's first screenful is read first, the rest in the
    // background.
    void PrepareItemsLoad();
    // One spot-price button from a price (nullptr: unchanged).
    void UpdateSpotButton(QAction* button, const TSpotPrice* price);
    void SpotPricesChanged();
    // Swaps the obverse and reverse pictures of the card views.
    void FlipACoin();
    // The thumb size chosen in the list: the setting, and the shelf's picture size.
    void ApplyThumbSize();
    // The open collection's file name shown with the caption.
    void SetDocumentName(const QString& name);
    const QString& DocumentName() const { return m_documentName; }

    // The commands on the collection file (frmMainFile.cpp). Errors of the file work are raised to
    // the application's error handler; a failed write never passes for success.
    void DBNew();
    void DBOpen();
    void DBSaveAs();
    void RemoveSelected();
    void RegenerateThumbs();
    // Export and printing of the active view (frmMainFile.cpp).
    void ExportView(TGridExportFormat format);
    void ExportPDF();
    void PrintView();
    void PrintQuickView();
    void PrintPreviewView();
    // Opening the editors and tools (frmMainTools.cpp).
    // Runs the add-items window modally (created with owner, given the search to start with) and
    // gives the catalogue items chosen there, which then belong to the caller. Registered by the
    // add-items window's unit; tests put their own in its place. Without one nothing opens.
    using TAddWindowRunner = std::function<QList<std::shared_ptr<TMetalAsset>>(
        QWidget* owner, TSearchMode mode, int tag, const QString& keyword, bool autoSearch)>;
    static void SetAddWindowRunner(TAddWindowRunner runner);
    // Opens the add-items window and inserts the items chosen there into the open collection, in
    // order; an item that cannot be inserted is reported with the ones that went in before it.
    void OpenAddWindow(TSearchMode mode, int tag, const QString& keyword, bool autoSearch);
    // Runs the options window modally and gives its modal result. Registered by the options
    // window's unit; without one, "Options" opens nothing.
    using TOptionsWindowRunner = std::function<int(QWidget* owner)>;
    static void SetOptionsWindowRunner(TOptionsWindowRunner runner);
    // After the options window: the previous language again unless it was accepted, then the
    // captions, the caption bar, the focused view, the stored theme and the custom fields.
    void AfterOptionsWindow(bool accepted, const QString& previousLanguage);

    // The grid's printing: the report settings of every print, preview and PDF.
    std::unique_ptr<TGridReportLink> dxComponentPrinterLinkGrid;
    // The window is to be shown maximised (from the settings).
    bool StartMaximized = false;

    // Grid level numbers, as "CurrentView" counts them.
    enum TLevel {
        GridLevelThumbs = 0,
        GridLevelCards,
        GridLevelTableView,
        GridLevelShelves,
        GridLevelTableViewROI
    };

    // Components, by the names the program gives them.
    TRibbon* Ribbon = nullptr;
    TRibbonTab* rtGeneral = nullptr;
    TRibbonTab* rtView = nullptr;
    TRibbonTab* rtDBMgmt = nullptr;
    TRibbonTab* rtPrint = nullptr;
    TRibbonGroup* BarActions = nullptr;
    TRibbonGroup* BarCurrentView = nullptr;
    TRibbonGroup* BarFilterBy = nullptr;
    TRibbonGroup* BarSorting = nullptr;
    TRibbonGroup* BarView = nullptr;
    TRibbonGroup* BarDictionary = nullptr;
    TRibbonGroup* BarDBMgmt = nullptr;
    TRibbonGroup* BarPrint = nullptr;
    TRibbonGroup* BarExport = nullptr;
    TRibbonButton* btnAddDropDown = nullptr;
    TRibbonButton* btnEditDropDown = nullptr;
    TRibbonButton* btnFilterQuick = nullptr;
    TRibbonButton* btnThumbSize = nullptr;

    TRibbonBackstageView* RibbonBackstageView = nullptr;
    QWidget* tsAdd = nullptr;
    QWidget* tsDatabaseManagement = nullptr;
    QWidget* tsExportAndPrinting = nullptr;
    QLabel* lBackstageSearchTop = nullptr;
    QLabel* lBackstageSearchBottom = nullptr;
    QLineEdit* edtBackstageSearch = nullptr;
    QPushButton* btnBackstageSearch = nullptr;
    TRibbonGallery* BackstageGalleryAdd = nullptr;
    TRibbonGallery* BackstageGalleryDBMgmt = nullptr;
    TRibbonGallery* BackstageGalleryExport = nullptr;

    TGrid* Grid = nullptr;
    // The two table views (frmMainTableViews.cpp); the window owns them, the grid shows them.
    TGridTableView* GridTableView = nullptr;
    TGridTableView* GridTableViewROI = nullptr;
    TCollapsibleSplitter* splDetails = nullptr;
    QWidget* pnlExtraInfo = nullptr;
    TCollapsibleSplitter* splThumbs = nullptr;
    QWidget* pnlThumbs = nullptr;
    QLabel* imgFront = nullptr;
    QLabel* imgBack = nullptr;
    TVerticalGrid* vgDetails = nullptr;
    TRibbonButton* btnTableViewCustomize = nullptr;
    // The card views (owned by the window; they stand on their grid levels).
    TGridCardView* GridThumbsView = nullptr;
    TGridCardView* GridCardsView = nullptr;
    TGridCardView* GridShelveView = nullptr;

    TRibbonStatusBar* StatusBar = nullptr;
    TRibbonStatusBarToolbar* BarSpot = nullptr;
    TRibbonStatusBarToolbar* BarCurrentViewStatusBar = nullptr;
    TRibbonStatusBarToolbar* BarTotalOz = nullptr;
    QLabel* lItemsLoading = nullptr;
    QLabel* lSpotPrices = nullptr;
    QAction* btnSpotGold = nullptr;
    QAction* btnSpotSilver = nullptr;
    QAction* btnSpotPlatinum = nullptr;
    QAction* btnSpotPalladium = nullptr;
    QAction* btnSpotRhodium = nullptr;
    QAction* btnSpotCopper = nullptr;
    QAction* btnTotalOzGold = nullptr;
    QAction* btnTotalOzSilver = nullptr;
    QAction* btnTotalOzPlatinum = nullptr;

    TActionList* ActionList = nullptr;
    TRibbonPopupMenu* pmAdd = nullptr;
    TRibbonPopupMenu* pmEditSelected = nullptr;
    TRibbonPopupMenu* pmFilterQuick = nullptr;
    TRibbonPopupMenu* pmThumbSize = nullptr;
    TRibbonPopupMenu* pmGrid = nullptr;
    TRibbonPopupMenu* pmTableViewCustomize = nullptr;
    TRibbonPopupMenu* pmQuickStatsCustomize = nullptr;
    QAction* sepEdit = nullptr;
    QAction* sepMultiEdit = nullptr;
    QAction* sepFilterByMetal = nullptr;
    QAction* sepFilterByType = nullptr;
    QAction* sepConfiguration = nullptr;
    QAction* sepCreateYourOwnConf = nullptr;
    QAction* sepCreateYourOwnConfROI = nullptr;
    QActionGroup* grpThumbSize = nullptr;
    // The ready-made configurations of the table view, in its customisation menu.
    QAction* btnTableViewCustomizationGeneral = nullptr;
    QAction* btnTableViewCustomizationPurchaseData = nullptr;
    QAction* btnTableViewCustomizationSpecification = nullptr;
    QAction* btnTableViewCustomizationAllFields = nullptr;

    TLWAction* actAdd = nullptr;
    TLWAction* actAddManually = nullptr;
    TLWAction* actEdit = nullptr;
    TLWAction* actMultiEdit = nullptr;
    TLWAction* actRemoveSelected = nullptr;
    TLWAction* actRefresh = nullptr;
    TLWAction* actSortData = nullptr;
    TLWAction* actCustomizeColumns = nullptr;
    TLWAction* actQuickSearch = nullptr;
    TLWAction* actAdvSearch = nullptr;
    TLWAction* actSelectAll = nullptr;
    TLWAction* actPrintPreview = nullptr;
    TLWAction* actPrint = nullptr;
    TLWAction* actExit = nullptr;
    TLWAction* actExpandAll = nullptr;
    TLWAction* actCollapseAll = nullptr;
    TLWAction* actThumbSize = nullptr;
    TLWAction* actFilterGold = nullptr;
    TLWAction* actFilterSilver = nullptr;
    TLWAction* actFilterPlatinum = nullptr;
    TLWAction* actFilterPalladium = nullptr;
    TLWAction* actFilterRhodium = nullptr;
    TLWAction* actFilterCopper = nullptr;
    TLWAction* actFilterCoins = nullptr;
    TLWAction* actFilterBars = nullptr;
    TLWAction* actViewThumbs = nullptr;
    TLWAction* actViewCards = nullptr;
    TLWAction* actViewTable = nullptr;
    TLWAction* actViewShelve = nullptr;
    TLWAction* actViewROI = nullptr;
    TLWAction* actSortAsc = nullptr;
    TLWAction* actSortDesc = nullptr;
    TLWAction* actClearSelection = nullptr;
    TLWAction* actApplyBestFit = nullptr;
    TLWAction* actTableViewShowHorScroll = nullptr;
    TLWAction* actCopyToClipboard = nullptr;
    TLWAction* actFlipACoin = nullptr;
    TLWAction* actRefreshSpot = nullptr;
    TLWAction* actDBNew = nullptr;
    TLWAction* actDBOpen = nullptr;
    TLWAction* actDBSaveAs = nullptr;
    TLWAction* actRegenerateThumbs = nullptr;
    TLWAction* actPrintQuick = nullptr;
    TLWAction* actExportHTML = nullptr;
    TLWAction* actExportExcel = nullptr;
    TLWAction* actExportPDF = nullptr;
    TLWAction* actExportTxt = nullptr;
    TLWAction* actExportXML = nullptr;
    TLWAction* actExportCSV = nullptr;
    TLWAction* actOptions = nullptr;
    TLWAction* actStats = nullptr;
    TLWAction* actEditMints = nullptr;
    TLWAction* actDBProperties = nullptr;
    TLWAction* actAbout = nullptr;
    TLWAction* actFindDuplicates = nullptr;
    TLWAction* actSplitMerge = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (frmMainBuild.cpp).
    void CreateActions();
    TLWAction* NewAction(const char* name, const QString& caption, const QKeySequence& shortcut = {});
    void CreateRibbon();
    void CreateBackstage();
    QWidget* CreateBackstageAddPage();
    void CreateClientArea();
    void CreateStatusBar();
    void CreateMenus();
    void CreateTableViewPresets();
    void ConnectHandlers();
    void ConnectFileCommands();

    // Lifecycle.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    void splDetailsMoved();
    void splThumbsMoved();
    void RibbonBackstageViewPopup();
    void GridFocusedViewChanged();
    void OpenRememberedDatabase();
    void ExpandTableViewGroups();
    void ShowView(int level);
    TGridView* TableView() const;
    TGridView* QuickStatsView() const;
    bool IsTableView(const TGridView* view) const;
    static void Step(const char* name);

    // Card views, details pane, totals and spot prices (frmMainCardViews.cpp).
    void CreateCardViews();
    void ConfigureDetailsPane();
    void ConnectCardViews();
    int ShelfPictureItem() const;
    void ApplyDetailsCustomFields();
    void LocalizeDetailsPane();
    void DetailsRecordChanged();
    // The details follow the active view when its rows change (a quick search, a filter).
    void ConnectDetailsToViews();
    void FollowFocusedVisibleRow();
    void UpdateDetailsPictures();
    void ResizeDetailsPictures();
    void ShowDetailsPicture(const QString& fieldName);
    // The filter by metal and item type (frmMainTableViews.cpp).
    void ConnectItemsFilter();
    void ItemsFilterExecute();
    // The table and quick-statistics views over the items, on their levels.
    void CreateTableViews();
    void LocalizeTableViews();
    void ApplyTableViewSummaries();

    // File commands (frmMainFile.cpp).
    bool AskCollectionFile(bool save, const QString& title, QString& fileName);
    bool ConfirmReplace(const QString& fileName);
    void CompactAfterRemove();
    QString ReportTitle() const;
    void PrepareReport();

    // Opening the editors and tools (frmMainTools.cpp).
    void FillBackstageGalleryAdd();
    void ConnectToolHandlers();
    // The statistics window's openers: "Statistics" and the three total-weight buttons
    // (frmMainStats.cpp).
    void ConnectStatsOpeners();
    // Opens the statistics window on the open file once every item is in, pointed at the metal
    // (none for a negative one); nothing while no file is open.
    void OpenStats(int metal);
    void BackstageGalleryAddClick(int group, int item);
    void actAddManuallyExecute();
    void actEditExecute();
    void actMultiEditExecute();
    void actOptionsExecute();
    void actFindDuplicatesExecute();

    // Window messages.
    void WMAfterShow();
    // A theme posted to the window waits until the messages posted with it have been handled, so
    // of a burst of previews only the last is applied (frmMainTheme.cpp).
    void WMApplyTheme(const TApplyThemeEvent& event);
    bool WMApplyPendingTheme(QEvent* event);
    void ApplyThemeNow(int themeIndex, int accent);
    void WMGroupingChanged();

    QString m_documentName;
    bool m_shown = false;
    bool m_totalsPending = false;
    bool m_followPending = false;
    // The items changed after the total buttons were last counted.
    bool m_totalsStale = true;
    bool m_closing = false;
    // The theme posted last and not applied yet.
    bool m_themePending = false;
    int m_pendingTheme = 0;
    int m_pendingAccent = 0;
};
