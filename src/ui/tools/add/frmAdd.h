#pragma once

#include "uAddFormRules.h"
#include "uCatalogueSearch.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TActionList;
class TAdvSearchPanel;
class TCatalogueAnswer;
class TCollapsibleSplitter;
class TDownloadQueue;
class TDetailPaneModel;
class TDownloadResultEvent;
class TGridView;
class TImageCollection;
class TLWAction;
class TMetalAsset;
class TRibbon;
class TRibbonButton;
class TRibbonGallery;
class TRibbonGroup;
class TRibbonPopupMenu;
class TRibbonStatusBar;
class TRibbonTab;
class TSearchResultTab;
struct TQuickSearchGallery;
class TVerticalGrid;
class TZTcxCustomImageSlider;

// The target of one thumbnail download: the card it is for, named by the ids of its tab and of the
// card itself, which no other tab or card of the window ever takes. A thumbnail whose tab or card
// is gone when it arrives finds no card and is dropped.
struct T_WM_USER_METADATA_THUMB_PICTURE_Obj {
    quint64 TabId = 0;
    quint64 CardId = 0;
};

// The add-items window: searches the makers' online catalogue by keywords or by the quick-search
// presets of its galleries, shows each search's results as cards in a tab of their own, downloads
// the cards' thumbnails and, for the focused card, its pictures, shows the focused item in the
// detail pane, and hands the chosen items to the opener.
//
// The opener creates the window, sets SearchMode, QuickSearchTag, SearchKeyword and AutoSearch,
// shows it modally and, once it has closed, takes the items of ItemsToAdd (with the pictures that
// arrived): they are the opener's from then on. Every handler runs on the user-interface thread;
// download results arrive as posted window messages, matched to their tab and card by ids.
class TAddForm : public QDialog {
    Q_OBJECT

public:
    explicit TAddForm(QWidget* owner = nullptr);
    ~TAddForm() override;

    // Public fields.
    TZTcxCustomImageSlider* ImageSlider = nullptr;
    TDownloadQueue* DownloadQueue = nullptr;
    // The items chosen for adding, in the order chosen.
    QList<std::shared_ptr<TMetalAsset>> ItemsToAdd;
    TSearchMode SearchMode = TSearchMode::Keywords;
    int QuickSearchTag = -1;
    QString SearchKeyword;
    bool AutoSearch = false;

    // Starts a search whose results go to the tab (every caller passes the active tab).
    void StartSearch(TSearchResultTab* tab);
    // The request the fields and controls make now, and its address.
    TSearchRequest CurrentRequest() const;
    QString BuildSearchURL() const;
    // The enabled states of the commands.
    void ActionListUpdate();
    // Moves the selected cards' items of the active tab to ItemsToAdd and queues their pictures;
    // Run starts the queue, Wait then waits for every download of the window.
    void AddSelectedItems(bool Run, bool Wait);
    // Fills the detail pane for an item.
    void UpdateRightPaneData(const TMetalAsset& item);
    void ShowProgressPanel(bool visible);
    void SetStatusText(int index, const QString& text);

    // The result tabs, the template (level 0) first.
    const QList<TSearchResultTab*>& Tabs() const { return m_tabs; }
    TSearchResultTab* ActiveTab() const;
    // The tab with that id; nullptr when it is gone.
    TSearchResultTab* FindTab(quint64 id) const;
    // The view of a tab; the template's view is the hidden pattern every new tab copies.
    TGridView* ViewOf(const TSearchResultTab* tab) const;
    // The texts of the two status panels and the progress bar.
    QString StatusText(int index) const;
    bool ProgressPanelVisible() const;
    const TDownloadProgress& Progress() const { return m_progress; }
    // The item the detail pane shows, and the values its rows show.
    const TMetalAsset* PaneItem() const { return m_paneItem.get(); }
    const TDetailPaneModel* PaneModel() const { return m_paneModel; }

    // The windows this one opens that are built elsewhere register themselves here: the options
    // window on its proxy page, and the sort dialog (loaded from the template view, applied to
    // every view on OK; true for OK).
    using TProxySettingsDialog = std::function<void(QWidget* owner)>;
    using TSortDialog =
        std::function<bool(QWidget* owner, TGridView& source, const QList<TGridView*>& views)>;
    static void SetProxySettingsDialog(TProxySettingsDialog dialog);
    static void SetSortDialog(TSortDialog dialog);

    // Components, by the names the program gives them.
    TRibbon* Ribbon = nullptr;
    TRibbonTab* rtSearchOnline = nullptr;
    TRibbonTab* rtOptions = nullptr;
    TRibbonGroup* BarActions = nullptr;
    TRibbonGroup* BarQuickSearch = nullptr;
    TRibbonGroup* BarSorting = nullptr;
    TRibbonGroup* BarOptions = nullptr;
    TRibbonButton* btnClearDropDown = nullptr;
    TRibbonGallery* btnSelectGoldCoins = nullptr;
    TRibbonGallery* btnSelectSilverCoins = nullptr;
    TRibbonGallery* btnSelectGoldBars = nullptr;
    TRibbonGallery* btnSelectSilverBars = nullptr;
    TRibbonGallery* btnSelectOtherMetals = nullptr;
    QList<TRibbonButton*> GalleryButtons;
    TRibbonPopupMenu* pmClear = nullptr;
    QAction* sepClear = nullptr;
    TRibbonPopupMenu* rpmGrid = nullptr;
    QAction* sepSelection = nullptr;
    QAction* sepGridClear = nullptr;
    TRibbonPopupMenu* rpmTabs = nullptr;

    QWidget* pnlMain = nullptr;
    QWidget* pnlSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QToolButton* btnSearchOptions = nullptr;
    QPushButton* btnSearch = nullptr;
    TAdvSearchPanel* lcAdvSearch = nullptr;
    QTabBar* TabControl = nullptr;
    QStackedWidget* SearchGrid = nullptr;
    TCollapsibleSplitter* splRight = nullptr;
    QWidget* pnlRight = nullptr;
    TCollapsibleSplitter* cxSplitter1 = nullptr;
    QWidget* pnlPic = nullptr;
    QLabel* lPicType = nullptr;
    TImageCollection* cxImageCollection = nullptr;
    TVerticalGrid* vgData = nullptr;
    TRibbonStatusBar* StatusBar = nullptr;
    QWidget* StatusBarPanel0 = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* StatusBarPanel1 = nullptr;

    TActionList* ActionList = nullptr;
    TLWAction* actSearch = nullptr;
    TLWAction* actNewTab = nullptr;
    TLWAction* actCloseTab = nullptr;
    TLWAction* actCloseAllTabs = nullptr;
    TLWAction* actClear = nullptr;
    TLWAction* actClearAllTabs = nullptr;
    TLWAction* actSelectAll = nullptr;
    TLWAction* actClearSelection = nullptr;
    TLWAction* actRemoveSelection = nullptr;
    TLWAction* actSortData = nullptr;
    TLWAction* actSortAsc = nullptr;
    TLWAction* actSortDesc = nullptr;
    TLWAction* actClearSorting = nullptr;
    TLWAction* actSaveAndContinue = nullptr;
    TLWAction* actSaveAndClose = nullptr;
    TLWAction* actStop = nullptr;
    TLWAction* actProxySettings = nullptr;
    TLWAction* actTestConnection = nullptr;
    TLWAction* actHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
    void done(int result) override;

private:
    // Building the window (frmAddBuild.cpp).
    void CreateActions();
    TLWAction* NewAction(const char* name, const QString& caption, int image,
                         const QKeySequence& shortcut = {});
    void CreateMenus();
    void CreateRibbon();
    TRibbonGallery* CreateGallery(const TQuickSearchGallery& gallery);
    void CreateClientArea();
    QWidget* CreateSearchPanel(QWidget* parent);
    QWidget* CreateDetailPane(QWidget* parent);
    void CreateStatusBar();
    void ConnectHandlers();
    // Every text from the language, and the reading order (frmAddBuild.cpp).
    void Localize();
    void ApplyTheme();

    // Lifecycle.
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();

    // Searching.
    void GalleryItemClick(TSearchMode mode, TRibbonGallery* gallery, int group, int item);
    void actSearchExecute();
    void ShowSearchOptions();

    // Tabs and cards.
    TSearchResultTab* NewResultTab(bool isTemplate);
    void RemoveTab(TSearchResultTab* tab);
    void RebuildTabControl();
    void SetActiveTab(TSearchResultTab* tab);
    void actNewTabExecute();
    void actCloseTabExecute();
    void actCloseAllTabsExecute();
    void actClearExecute();
    void actClearAllTabsExecute();
    void actRemoveSelectionExecute();
    void SortAllViews(std::function<void(TGridView&)> change);
    void actSortDataExecute();
    void ClearCards(TSearchResultTab* tab);
    void TabControlChange(int index);
    void FocusedRecordChanged(TSearchResultTab* tab);
    bool ZoomCards(TSearchResultTab* tab, bool wheelUp);

    // Adding.
    void actSaveAndContinueExecute();
    void actSaveAndCloseExecute();
    void actStopExecute();
    void actTestConnectionExecute();

    // Download queue events.
    void DownloadsStarted();
    void DownloadProgress(int total);
    void DownloadsDone();

    // Window messages.
    void WMAfterShow();
    void WMSearchResult(TDownloadResultEvent& event);
    void ParseSearchResponse(const TCatalogueAnswer& answer, TSearchResultTab* tab);
    void WMThumbPicture(TDownloadResultEvent& event);
    void WMItemPicture(TDownloadResultEvent& event);

    // The detail pane.
    void SetDefaultPictures(const TMetalAsset& item);
    void UpdateRightPaneRows(const TMetalAsset& item, bool hasMintLogo);
    void ImageSliderChange();
    void ImageSliderDblClick();

    QList<TSearchResultTab*> m_tabs;
    TDetailPaneModel* m_paneModel = nullptr;
    quint64 m_nextTabId = 1;
    TDownloadProgress m_progress;
    std::shared_ptr<TMetalAsset> m_paneItem;
    // Searches queued and not yet answered, counted by tab id: those still waiting when the queue
    // empties got no answer.
    QHash<quint64, int> m_pendingSearches;
    // What went wrong with the answers of the current run, told with the status at its end.
    QStringList m_runProblems;
    // Add and close tab waits for the pictures of the chosen items.
    bool m_addAndCloseWaiting = false;
    bool m_shown = false;
    bool m_closed = false;
    int m_progressPanelVisible = -1;
};

// Unit start: the main window opens this window for its Add commands (modally, with the search to
// start with) and takes the chosen items from it. Unit end: it no longer does.
void InitializeAddForm();
void FinalizeAddForm();
