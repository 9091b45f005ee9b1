#include "frmMain.h"

#include "TActionList.h"
#include "TCollapsibleSplitter.h"
#include "TGrid.h"
#include "TGridCardView.h"
#include "TGridReportLink.h"
#include "TGridTableView.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonBackstageNavButton.h"
#include "TRibbonBackstageView.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonPopupMenu.h"
#include "TRibbonTab.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmSplash.h"
#include "uApplication.h"
#include "uDebug.h"
#include "uDefaults.h"
#include "uGridHelpers.h"
#include "uGridLayoutStore.h"
#include "uLWDataSetUtils.h"
#include "uMainFormEvents.h"
#include "uMessages.h"
#include "uRibbonTheme.h"
#include "uSpot.h"
#include "uZTStrings.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <array>

namespace {

std::function<void(const QString&)>& stepObserver() {
    static std::function<void(const QString&)> observer;
    return observer;
}

// The action and "CurrentView" code of each grid level.
constexpr int kLevels = 5;

} // namespace

void TLGWMainForm::SetStepObserver(std::function<void(const QString& step)> observer) {
    stepObserver() = std::move(observer);
}

void TLGWMainForm::Step(const char* name) {
    if (stepObserver())
        stepObserver()(QString::fromLatin1(name));
}

TLGWMainForm::TLGWMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("LGWMainForm"));
    // The caption is the product name and never changes while the program runs; the ribbon shows it
    // with the open file's name.
    setWindowTitle(QStringLiteral("Ledgerwick"));
    resize(1054, 701);
    SetDebugMainWindow(this);
    dxComponentPrinterLinkGrid = std::make_unique<TGridReportLink>();

    CreateActions();
    CreateMenus();
    CreateRibbon();
    CreateBackstage();
    CreateClientArea();
    CreateCardViews();
    ConnectHandlers();
    ConnectCardViews();
    ConnectItemsFilter();
    CreateTableViews();
    ConnectDetailsToViews();
    FormCreate();
}

TLGWMainForm::~TLGWMainForm() {
    // The price list outlives the window: it must not call a window that is gone.
    if (SpotPrices)
        SpotPrices->OnChange = nullptr;
    ActionList->SetIdleUpdates(false);
    SetDebugMainWindow(nullptr);
    // The grid shows the views but does not own them: the window deletes its own, also while
    // another view stands on their level.
    const QList<TGridView*> ownViews{GridThumbsView, GridCardsView, GridShelveView, GridTableView,
                                     GridTableViewROI};
    for (TGridView* view : ownViews) {
        if (view && Grid->LevelOf(view) >= 0)
            Grid->SetLevelView(Grid->LevelOf(view), nullptr);
    }
    for (TGridCardView* view : {GridThumbsView, GridCardsView, GridShelveView})
        delete view;
    for (TGridTableView** view : {&GridTableView, &GridTableViewROI}) {
        delete *view;
        *view = nullptr;
    }
}

void TLGWMainForm::ConnectHandlers() {
    ActionList->SetOnUpdate([this](TLWAction*) { ActionListUpdate(); });

    const std::array<TLWAction*, kLevels> views{actViewThumbs, actViewCards, actViewTable, actViewShelve,
                                                actViewROI};
    for (int level = 0; level < kLevels; ++level)
        views[size_t(level)]->SetOnExecute([this, level] { ShowView(level); });
    connect(Grid, &TGrid::ActiveViewChanged, this, &TLGWMainForm::GridFocusedViewChanged);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmGrid->popup(Grid->mapToGlobal(at)); });

    // Commands on the active view.
    const auto onView = [this](TLWAction* action, std::function<void(TGridView&)> command) {
        action->SetOnExecute([this, command] {
            if (TGridView* view = Grid->ActiveView())
                command(*view);
        });
    };
    const auto onTableView = [this](TLWAction* action, std::function<void(TGridView&)> command) {
        action->SetOnExecute([this, command] {
            TGridView* view = Grid->ActiveView();
            if (view && IsTableView(view))
                command(*view);
        });
    };
    onView(actQuickSearch, [](TGridView& v) { v.ShowFindPanel(); });
    onView(actAdvSearch, [](TGridView& v) { v.ShowFilterBuilder(); });
    onView(actCustomizeColumns, [](TGridView& v) { v.ShowCustomization(); });
    onView(actSelectAll, [](TGridView& v) { v.SelectAll(); });
    onView(actClearSelection, [](TGridView& v) { v.ClearSelection(); });
    onView(actCopyToClipboard, [](TGridView& v) { v.CopyToClipboard(); });
    onTableView(actExpandAll, [](TGridView& v) { v.ExpandAll(); });
    onTableView(actCollapseAll, [](TGridView& v) { v.CollapseAll(); });
    onTableView(actApplyBestFit, [](TGridView& v) { v.ApplyBestFit(); });
    onTableView(actTableViewShowHorScroll,
                [this](TGridView& v) { v.SetColumnAutoWidth(actTableViewShowHorScroll->isChecked()); });
    onView(actSortAsc, [](TGridView& v) { SetSortedItemsOrder(v, TGridSortOrder::Ascending); });
    onView(actSortDesc, [](TGridView& v) { SetSortedItemsOrder(v, TGridSortOrder::Descending); });

    actExit->SetOnExecute([this] { close(); });
    actRefreshSpot->SetOnExecute([] {
        if (SpotPrices)
            SpotPrices->Refresh();
    });
    actRefresh->SetOnExecute([this] {
        if (SpotPrices)
            SpotPrices->Refresh();
        if (DM_InternalData) {
            PostAndRefresh(DM_InternalData->tblMints);
            PostAndRefresh(DM_InternalData->qDS_Items);
        }
        // Rows read back as they were tell the views nothing; the totals are counted all the same.
        ScheduleTotals();
    });

    connect(RibbonBackstageView, &TRibbonBackstageView::AboutToPopup, this,
            &TLGWMainForm::RibbonBackstageViewPopup);
    // The add page's search and the database gallery close the backstage view once they have run.
    const auto hideBackstage = [this] {
        QCoreApplication::postEvent(this, new QEvent(WM_USER_HIDE_BACKSTAGE));
    };
    connect(btnBackstageSearch, &QPushButton::clicked, this, hideBackstage);
    connect(BackstageGalleryAdd, &TRibbonGallery::ItemClicked, this,
            [hideBackstage, this](int group, int item) {
                if (BackstageGalleryAdd->Item(group, item).Tag > 0)
                    hideBackstage();
            });
    connect(BackstageGalleryDBMgmt, &TRibbonGallery::ItemClicked, this, hideBackstage);

    ConnectFileCommands();
    ConnectToolHandlers();
    ConnectStatsOpeners();

    connect(splDetails, &TCollapsibleSplitter::Moved, this, &TLGWMainForm::splDetailsMoved);
    connect(splThumbs, &TCollapsibleSplitter::Moved, this, &TLGWMainForm::splThumbsMoved);
    Grid->installEventFilter(this);
}

// Creation, in this order: look and feel, theme, non-client drawing, first tab, layouts, captions,
// spot-price changes.
void TLGWMainForm::FormCreate() {
    // Scroll bars are the style's own everywhere; there is nothing to switch.
    Step("ScrollBars");
    Step("ApplyTheme");
    ApplyTheme(ThemeIndex, ColorSchemeAccentIndex);
    Step("NonClientDrawing");
    Ribbon->SetSupportNonClientDrawing(ThemeNonClientDrawing);
    Step("ActiveTab");
    Ribbon->SetActiveTab(rtGeneral);
    Step("RestoreLayout");
    RestoreLayout();
    Step("LocalizeUI");
    LocalizeUI();
    Step("SpotPricesOnChange");
    if (SpotPrices)
        SpotPrices->OnChange = [this](TSpotPrices*) { SpotPricesChanged(); };
}

void TLGWMainForm::RestoreLayout() {
    SplashStatus(LangText(QStringLiteral("cSSplashLoadingSettings")));
    for (TGridView* view : Grid->Views())
        RestoreGridViewLayout(*view, SettingsKeyPath);
    move(MainFormLeft, MainFormTop);
    resize(MainFormWidth, MainFormHeight);
    StartMaximized = MainFormMaximized;
    // A closed pane keeps its stored size to open with.
    splDetails->SetPaneSize(FrameWidth);
    if (FrameClosed)
        splDetails->CloseSplitter();
    splThumbs->SetPaneSize(FrameThumbsHeight);
    if (FrameThumbsClosed)
        splThumbs->CloseSplitter();
    // The view chosen last; any other value leaves the first level (thumbnails) shown.
    const std::array<TLWAction*, kLevels> views{actViewThumbs, actViewCards, actViewTable, actViewShelve,
                                                actViewROI};
    if (CurrentView >= 0 && CurrentView < kLevels)
        views[size_t(CurrentView)]->Execute();
    ApplyCustomFields();
}

void TLGWMainForm::StoreLayout() {
    for (TGridView* view : Grid->Views())
        StoreGridViewLayout(*view, SettingsKeyPath);
}

void TLGWMainForm::ApplyCustomFields() {
    ApplyDetailsCustomFields();
    for (TGridView* view : Grid->Views()) {
        view->BeginUpdate();
        for (int i = 0; i < CustomFieldCount; ++i) {
            const TLGWCustomField& field = CustomFields[size_t(i)];
            const int item = view->FindItemByFieldName(QStringLiteral("Custom%1").arg(i + 1));
            if (item < 0)
                continue;
            view->SetItemCaption(item, field.DisplayName);
            view->SetItemCustomizable(item, CustomFieldsEnabled && field.Enabled);
            // Shown as its data type shows: a number, money, a check box.
            view->SetItemEditor(item, DataModuleImages
                                          ? DataModuleImages->CustomFieldRepositoryItem(field.DataType)
                                          : nullptr);
        }
        view->EndUpdate();
    }
}

// The first show, in this order: debug window, window state, price refresh, the remembered file,
// the table views' groups, and the message that frees the splash window.
void TLGWMainForm::FormShow() {
    Step("DebugWindow");
    if (DebugMode)
        ShowDebugWindow();
    Step("WindowState");
    setWindowState(StartMaximized ? (windowState() | Qt::WindowMaximized)
                                  : (windowState() & ~Qt::WindowMaximized));
    Step("SpotPricesRefresh");
    if (SpotPrices)
        SpotPrices->Refresh();
    Step("OpenDatabase");
    OpenRememberedDatabase();
    Step("PostAfterShow");
    QCoreApplication::postEvent(this, new QEvent(WM_USER_AFTER_SHOW));
}

void TLGWMainForm::OpenRememberedDatabase() {
    // A remembered file that is gone is passed over in silence; "DBPath" keeps naming it.
    if (!DM_InternalData || DBPath.isEmpty() || !QFileInfo(DBPath).isFile())
        return;
    // A file that fails to open is reported and start-up goes on with none open; the next start
    // tries it again.
    try {
        PrepareItemsLoad();
        if (DM_InternalData->OpenDatabase(DBPath))
            SetDocumentName(QFileInfo(DBPath).fileName());
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
    Step("ExpandGroups");
    ExpandTableViewGroups();
}

void TLGWMainForm::ExpandTableViewGroups() {
    for (TGridView* view : {TableView(), QuickStatsView()}) {
        if (view)
            view->ExpandAll();
    }
}

void TLGWMainForm::SetGridView(int level, TGridView* view) {
    if (TGridView* old = Grid->LevelView(level))
        disconnect(old->Events(), nullptr, this, nullptr);
    Grid->SetLevelView(level, view);
    if (!view)
        return;
    const auto post = [this](QEvent::Type type) { QCoreApplication::postEvent(this, new QEvent(type)); };
    TGridViewEvents* events = view->Events();
    // A double click on a record opens it in the editor, when editing is enabled.
    connect(events, &TGridViewEvents::RecordDoubleClicked, this, [this] { actEdit->Execute(); });
    if (level == GridLevelTableView || level == GridLevelTableViewROI) {
        connect(events, &TGridViewEvents::GroupingChanged, this, [post] { post(WM_USER_GROUPING_CHANGED); });
        connect(events, &TGridViewEvents::FindPanelVisibilityChanged, this,
                [post] { post(WM_USER_PLACE_CUSTOMIZE_BUTTON); });
        connect(events, &TGridViewEvents::GeometryChanged, this,
                [post] { post(WM_USER_PLACE_CUSTOMIZE_BUTTON); });
    }
    if (level == Grid->ActiveLevel())
        UpdateCustomizeButton();
}

void TLGWMainForm::SetDocumentName(const QString& name) {
    m_documentName = name;
    Ribbon->SetDocumentName(name);
}

bool TLGWMainForm::FormCloseQuery() {
    Step("FormCloseQuery");
    if (!DM_InternalData)
        return true;
    // A failed post is shown and keeps the window open; nothing else runs.
    try {
        PostPendingEdits({&DM_InternalData->tblMints, &DM_InternalData->qDS_Items});
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TLGWMainForm::FormClose() {
    Step("FormClose");
    StoreLayout();
}

void TLGWMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    m_closing = true;
    // Items still arriving are not read: the window that would show them closes.
    if (DM_InternalData)
        DM_InternalData->qDS_Items.StopLoading();
    RibbonBackstageView->CloseView();
    QMainWindow::closeEvent(event);
}

void TLGWMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TLGWMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
    if (RibbonBackstageView->IsOpen())
        RibbonBackstageView->setGeometry(rect());
}

void TLGWMainForm::FormResize() {
    if (!isVisible())
        return;
    MainFormMaximized = isMaximized();
    // A resize may come before the window's state says it is maximised; the normal size is then
    // taken again from the normal geometry when the state changes (changeEvent).
    if (!isMaximized() && !isFullScreen() && !isMinimized()) {
        MainFormWidth = width();
        MainFormHeight = height();
    }
    RepositionDebugWindow();
}

void TLGWMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible()) {
        MainFormMaximized = isMaximized();
        if (isMaximized() && normalGeometry().isValid()) {
            MainFormWidth = normalGeometry().width();
            MainFormHeight = normalGeometry().height();
        }
    }
}

void TLGWMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The position is applied at start-up only; moving the window stores nothing.
    RepositionDebugWindow();
}

void TLGWMainForm::splDetailsMoved() {
    FrameClosed = splDetails->IsClosed();
    if (!FrameClosed)
        FrameWidth = splDetails->PaneSize();
}

void TLGWMainForm::splThumbsMoved() {
    FrameThumbsClosed = splThumbs->IsClosed();
    if (!FrameThumbsClosed)
        FrameThumbsHeight = splThumbs->PaneSize();
}

void TLGWMainForm::ShowView(int level) {
    Grid->SetActiveLevel(level);
    CurrentView = level;
    if (level == GridLevelShelves)
        actThumbSize->Execute();
}

TGridView* TLGWMainForm::TableView() const {
    return Grid->LevelView(GridLevelTableView);
}

TGridView* TLGWMainForm::QuickStatsView() const {
    return Grid->LevelView(GridLevelTableViewROI);
}

bool TLGWMainForm::IsTableView(const TGridView* view) const {
    return view && (view == TableView() || view == QuickStatsView());
}

void TLGWMainForm::ActionListUpdate() {
    TGridView* v = Grid->ActiveView();
    const bool fileOpen = DM_InternalData && DM_InternalData->Connected();
    const bool selection = v && v->SelectedRecordCount() > 0;
    const bool tableView = IsTableView(v);

    actCustomizeColumns->setEnabled(!v || v != Grid->LevelView(GridLevelShelves));
    actThumbSize->setEnabled(v && v == Grid->LevelView(GridLevelShelves));
    actRemoveSelected->setEnabled(selection);
    actExpandAll->setEnabled(tableView);
    actCollapseAll->setEnabled(tableView);
    actQuickSearch->setChecked(v && v->FindPanelVisible());
    actTableViewShowHorScroll->setChecked(tableView && v->ColumnAutoWidth());
    for (TLWAction* action : {actAddManually, actAdd, actEditMints, actStats, actRefresh, actRegenerateThumbs,
                              actDBProperties, actFindDuplicates})
        action->setEnabled(fileOpen);
    actEdit->setEnabled(fileOpen && selection);
    actMultiEdit->setEnabled(fileOpen && selection);
}

void TLGWMainForm::RibbonBackstageViewPopup() {
    const bool fileOpen = DM_InternalData && DM_InternalData->Connected();
    RibbonBackstageView->SetTabEnabled(QStringLiteral("tsAdd"), fileOpen);
    RibbonBackstageView->SetTabEnabled(QStringLiteral("tsExportAndPrinting"), fileOpen);
    if (auto* stats = RibbonBackstageView->CommandButton(QStringLiteral("btnBackstageStats")))
        stats->setEnabled(fileOpen);
    RibbonBackstageView->SetActiveTab(QStringLiteral("tsAdd"));
}

void TLGWMainForm::GridFocusedViewChanged() {
    // The totals are of the items, not of a view: counted again only when the items changed since.
    if (m_totalsStale)
        UpdateTotals();
    UpdateCustomizeButton();
}

void TLGWMainForm::UpdateCustomizeButton() {
    TGridView* v = Grid->ActiveView();
    if (!IsTableView(v)) {
        btnTableViewCustomize->hide();
        return;
    }
    QCoreApplication::postEvent(this, new QEvent(WM_USER_PLACE_CUSTOMIZE_BUTTON));
    btnTableViewCustomize->SetDropDown(v == TableView() ? pmTableViewCustomize : pmQuickStatsCustomize, true);
    btnTableViewCustomize->show();
    btnTableViewCustomize->raise();
}

void TLGWMainForm::PlaceCustomizeButton() {
    TGridView* v = Grid->ActiveView();
    if (!IsTableView(v) || !v->Widget())
        return;
    // The columns end before the button, and the header is high enough to hold it 5 pixels in.
    const QSize button = btnTableViewCustomize->sizeHint();
    if (auto* table = dynamic_cast<TGridTableView*>(v))
        table->SetHeaderReserve(QSize(button.width() + 10, button.height() + 10));
    const QRect header = v->HeaderRect();
    if (header.isEmpty())
        return;
    // At the end of the column headers, 5 pixels inside them: the right end, or the left one
    // where the language reads from right to left.
    const QPoint origin = v->Widget()->mapTo(btnTableViewCustomize->parentWidget(), QPoint(0, 0));
    const int x = v->Widget()->layoutDirection() == Qt::RightToLeft ? header.left() + 5
                                                                    : header.right() + 1 - button.width() - 5;
    btnTableViewCustomize->setGeometry(origin.x() + x, origin.y() + header.top() + 5, button.width(),
                                       std::max(1, header.height() - 10));
}

bool TLGWMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A resized or moved grid (a switch of reading order moves it to the other side) moves the
    // customisation button with the column headers.
    if (watched == Grid && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        QCoreApplication::postEvent(this, new QEvent(WM_USER_PLACE_CUSTOMIZE_BUTTON));
    return QMainWindow::eventFilter(watched, event);
}

void TLGWMainForm::customEvent(QEvent* event) {
    switch (int(event->type())) {
    case WM_USER_AFTER_SHOW:
        WMAfterShow();
        return;
    case WM_USER_APPLY_THEME:
        WMApplyTheme(*static_cast<TApplyThemeEvent*>(event));
        return;
    case WM_USER_RELOCALIZE:
        LocalizeUI();
        return;
    case WM_USER_HIDE_BACKSTAGE:
        RibbonBackstageView->CloseView();
        return;
    case WM_USER_GROUPING_CHANGED:
        WMGroupingChanged();
        return;
    case WM_USER_PLACE_CUSTOMIZE_BUTTON:
        PlaceCustomizeButton();
        return;
    default:
        if (WMApplyPendingTheme(event))
            return;
        break;
    }
    QMainWindow::customEvent(event);
}

void TLGWMainForm::WMAfterShow() {
    Step("AfterShow");
    TSplashForm* splash = SplashForm;
    SplashForm = nullptr;
    delete splash;
}

void TLGWMainForm::WMGroupingChanged() {
    TGridView* v = Grid->ActiveView();
    if (!IsTableView(v))
        return;
    v->BeginUpdate();
    v->ExpandAll();
    v->EndUpdate();
    PlaceCustomizeButton();
}
