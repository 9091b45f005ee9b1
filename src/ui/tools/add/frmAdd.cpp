// The add-items window: creating it, wiring its commands, showing, closing and its events.
#include "frmAdd.h"

#include "TActionList.h"
#include "TGridView.h"
#include "TImageCollection.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TRibbonPopupMenu.h"
#include "frmMain.h"
#include "uAdvSearchPanel.h"
#include "uCustomCXImageSlider.h"
#include "uDownloadQueue.h"
#include "uDownloadResultEvent.h"
#include "uGridHelpers.h"
#include "uMessages.h"
#include "uObjs.h"
#include "uSearchResultTab.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Made at the first call and shared by all add windows, so the dialog can be set before a window
// exists.
TAddForm::TProxySettingsDialog& proxySettingsDialog() {
    static TAddForm::TProxySettingsDialog dialog;
    return dialog;
}

} // namespace

void InitializeAddForm() {
    TLGWMainForm::SetAddWindowRunner(
        [](QWidget* owner, TSearchMode mode, int tag, const QString& keyword, bool autoSearch) {
            TAddForm form(owner);
            // These values must follow the construction, because FormCreate sets the mode, tag and
            // keyword to their defaults and would overwrite them.
            form.SearchMode = mode;
            form.QuickSearchTag = tag;
            form.SearchKeyword = keyword;
            form.AutoSearch = autoSearch;
            // Blocks until the window is closed. The result of exec is not looked at: whatever
            // ItemsToAdd holds is handed over, however the window ended.
            form.exec();
            // The items are the opener's now; the window frees only its list.
            QList<std::shared_ptr<TMetalAsset>> items;
            items.swap(form.ItemsToAdd);
            return items;
        });
}

void FinalizeAddForm() {
    TLGWMainForm::SetAddWindowRunner({});
}

void TAddForm::SetProxySettingsDialog(TProxySettingsDialog dialog) {
    proxySettingsDialog() = std::move(dialog);
}

// The order of the calls matters. ConnectHandlers and FormCreate use the actions and controls made
// before them, and FormCreate executes actClearAllTabs, which does nothing useful until
// ConnectHandlers has given it its handler.
TAddForm::TAddForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AddForm"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(1019, 701);
    setMinimumSize(805, 366);

    CreateActions();
    CreateMenus();
    CreateRibbon();
    CreateClientArea();
    ConnectHandlers();
    FormCreate();
}

TAddForm::~TAddForm() {
    // Idle updates end first, since ActionListUpdate reads the queue and the active tab's view,
    // both of which are freed below.
    ActionList->SetIdleUpdates(false);
    // The queue first: it stops its workers and waits for them without calling the window, so
    // nothing reaches a tab or card that is being freed. Results still posted go with the window.
    delete DownloadQueue;
    DownloadQueue = nullptr;
    // The tabs free their views and their cards, and the cards the items they still own.
    SearchGrid->blockSignals(true);
    // Removing tabs or cards could otherwise signal a change and lead TabControlChange to a tab
    // that is already gone.
    TabControl->blockSignals(true);
    qDeleteAll(m_tabs);
    m_tabs.clear();
}

void TAddForm::ConnectHandlers() {
    ActionList->SetOnUpdate([this](TLWAction*) { ActionListUpdate(); });

    actSearch->SetOnExecute([this] { actSearchExecute(); });
    actNewTab->SetOnExecute([this] { actNewTabExecute(); });
    actCloseTab->SetOnExecute([this] { actCloseTabExecute(); });
    actCloseAllTabs->SetOnExecute([this] { actCloseAllTabsExecute(); });
    actClear->SetOnExecute([this] { actClearExecute(); });
    actClearAllTabs->SetOnExecute([this] { actClearAllTabsExecute(); });
    // ViewOf may give null, so this command and the next do nothing when the active tab has no
    // view.
    actSelectAll->SetOnExecute([this] {
        if (TGridView* view = ViewOf(ActiveTab()))
            view->SelectAll();
    });
    actClearSelection->SetOnExecute([this] {
        if (TGridView* view = ViewOf(ActiveTab()))
            view->ClearSelection();
    });
    actRemoveSelection->SetOnExecute([this] { actRemoveSelectionExecute(); });
    actSortData->SetOnExecute([this] { actSortDataExecute(); });
    actSortAsc->SetOnExecute(
        [this] { SortAllViews([](TGridView& v) { SetSortedItemsOrder(v, TGridSortOrder::Ascending); }); });
    actSortDesc->SetOnExecute(
        [this] { SortAllViews([](TGridView& v) { SetSortedItemsOrder(v, TGridSortOrder::Descending); }); });
    actClearSorting->SetOnExecute([this] { SortAllViews(ClearViewSorting); });
    actSaveAndContinue->SetOnExecute([this] { actSaveAndContinueExecute(); });
    actSaveAndClose->SetOnExecute([this] { actSaveAndCloseExecute(); });
    actStop->SetOnExecute([this] { actStopExecute(); });
    // The dialog is optional: while none has been set, the command does nothing.
    actProxySettings->SetOnExecute([this] {
        if (proxySettingsDialog())
            proxySettingsDialog()(this);
    });
    actTestConnection->SetOnExecute([this] { actTestConnectionExecute(); });

    // The Enter key, the search button and the filter panel all go through actSearch, so a search
    // has one entry point whatever started it.
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { actSearch->Execute(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { actSearch->Execute(); });
    connect(btnSearchOptions, &QToolButton::clicked, this, &TAddForm::ShowSearchOptions);
    connect(lcAdvSearch, &TAdvSearchPanel::SearchClicked, this, [this] { actSearch->Execute(); });
    connect(TabControl, &QTabBar::currentChanged, this, &TAddForm::TabControlChange);
    connect(TabControl, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { rpmTabs->popup(TabControl->mapToGlobal(at)); });
}

// Creation, in this order: slider, template level hidden, theme, active ribbon tab, queue,
// captions, tabs, fields, tab strip, filter panel, the search box's button.
void TAddForm::FormCreate() {
    ImageSlider = new TZTcxCustomImageSlider(pnlPic);
    ImageSlider->setObjectName(QStringLiteral("ImageSlider"));
    ImageSlider->SetImages(cxImageCollection);
    ImageSlider->SetFitMode(TImageSlider::TFitMode::ProportionalStretch);
    ImageSlider->SetSkipEmpty(true);
    ImageSlider->setCursor(Qt::PointingHandCursor);
    // The slider takes all the height the picture-kind label leaves.
    static_cast<QBoxLayout*>(pnlPic->layout())->addWidget(ImageSlider, 1);
    connect(ImageSlider, &TImageSlider::Change, this, &TAddForm::ImageSliderChange);
    connect(ImageSlider, &TImageSlider::DblClick, this, &TAddForm::ImageSliderDblClick);

    // Level 0: the template every result tab copies, never shown and never given results.
    m_tabs.append(NewResultTab(true));

    ApplyTheme();
    Ribbon->SetActiveTab(rtSearchOnline);

    // The queue comes into being after the action list has its update handler, which is why
    // ActionListUpdate allows for a null queue.
    DownloadQueue = new TDownloadQueue(this);
    DownloadQueue->setObjectName(QStringLiteral("DownloadQueue"));
    DownloadQueue->WindowHandle = this;
    DownloadQueue->SetMaxThreads(5);
    DownloadQueue->OnStart = [this](TThreadRunner*) { DownloadsStarted(); };
    // Kinds count from 1 and status panels from 0, so a text of kind 1 goes to panel 0.
    DownloadQueue->OnStatus = [this](TCustomDownloader*, int kind, const QString& text) {
        SetStatusText(kind - 1, text);
    };
    DownloadQueue->OnProgress = [this](TDownloadQueue*, int, int, int total) { DownloadProgress(total); };
    DownloadQueue->OnAllDone = [this](TThreadRunner*) { DownloadsDone(); };

    Localize();
    actClearAllTabs->Execute();

    ShowProgressPanel(false);
    // Starting values for a window opened by hand; the runner in InitializeAddForm replaces them
    // before exec.
    SearchMode = TSearchMode::Keywords;
    QuickSearchTag = -1;
    SearchKeyword.clear();
    RebuildTabControl();
    lcAdvSearch->Clear();
}

void TAddForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the desktop, for example when a minimised window is restored,
    // and must not start the search again. m_shown stays set until done, so FormShow runs once for
    // each opening.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        m_closed = false;
        FormShow();
    }
}

void TAddForm::FormShow() {
    // Posted rather than called, so the show event is finished and the event loop is running
    // before WMAfterShow fills the pane or starts a search.
    QCoreApplication::postEvent(this, new QEvent(WM_USER_AFTER_SHOW));
}

void TAddForm::WMAfterShow() {
    // The right pane starts on the empty item, and m_paneItem records the same item so that the
    // two agree.
    UpdateRightPaneData(*EmptyAsset);
    m_paneItem = EmptyAsset;
    if (AutoSearch) {
        // The tab is read once, so the search and the focus concern the same tab.
        TSearchResultTab* tab = ActiveTab();
        StartSearch(tab);
        if (TGridView* view = ViewOf(tab))
            view->Widget()->setFocus();
    } else {
        edtSearch->setFocus();
    }
}

bool TAddForm::FormCloseQuery() {
    // Clears the active tab only while no download runs; the window closes in every case.
    actClear->Execute();
    // done ignores this value, so returning false would not keep the window open.
    return true;
}

void TAddForm::FormClose() {
    // Comes after FormCloseQuery, so a close during downloads attempts the clear while they still
    // run, and stops them only then.
    actStop->Execute();
}

void TAddForm::closeEvent(QCloseEvent* event) {
    // QDialog ends through done(), where the close steps run.
    QDialog::closeEvent(event);
}

// Accepting, rejecting and closing the dialog all end here. m_closed is set before the steps, so a
// second call, even one made from within them, does not repeat them. Clearing m_shown lets a later
// showing run FormShow again.
void TAddForm::done(int result) {
    if (!m_closed) {
        m_closed = true;
        lcAdvSearch->hide();
        FormCloseQuery();
        FormClose();
    }
    m_shown = false;
    QDialog::done(result);
}

// Posted events are delivered in the window's own thread, so the handlers may touch tabs and cards
// directly. An event with a result's number but of another class fails the cast and is dropped
// without a word.
void TAddForm::customEvent(QEvent* event) {
    switch (int(event->type())) {
    case WM_USER_AFTER_SHOW:
        WMAfterShow();
        return;
    case WM_USER_SEARCH_RESULT:
        if (auto* result = dynamic_cast<TDownloadResultEvent*>(event))
            WMSearchResult(*result);
        return;
    case WM_USER_METADATA_THUMB_PICTURE:
        if (auto* result = dynamic_cast<TDownloadResultEvent*>(event))
            WMThumbPicture(*result);
        return;
    case WM_USER_ITEM_PICTURE:
        if (auto* result = dynamic_cast<TDownloadResultEvent*>(event))
            WMItemPicture(*result);
        return;
    default:
        break;
    }
    QDialog::customEvent(event);
}

bool TAddForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtSearch && event->type() == QEvent::Resize) {
        // The filter panel's button sits inside the search box, at its right end.
        const QSize button = btnSearchOptions->sizeHint();
        // Two pixels stay free on each side: in a box 300 wide and 26 high, a button 20 wide gets
        // x 278, y 2 and height 22. In a right-to-left layout x is 2. The event then goes on to
        // the base class, so the box still handles its own resize.
        const int height = edtSearch->height() - 4;
        const int x =
            edtSearch->layoutDirection() == Qt::RightToLeft ? 2 : edtSearch->width() - button.width() - 2;
        btnSearchOptions->setGeometry(x, 2, button.width(), height);
    } else if (event->type() == QEvent::Wheel) {
        // Card zoom: Ctrl alone with the wheel over a tab's cards.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A purely horizontal turn has a y of 0 and is passed on, since it gives no zoom
        // direction.
        if (IsCardZoomWheel(wheel->modifiers(), wheel->buttons()) && wheel->angleDelta().y() != 0) {
            for (TSearchResultTab* tab : std::as_const(m_tabs)) {
                QWidget* widget = tab->View() ? tab->View()->Widget() : nullptr;
                auto* over = qobject_cast<QWidget*>(watched);
                // The event may be meant for a child of the view's widget, so descendants count as
                // well. The result of ZoomCards decides whether the wheel event stops here or also
                // scrolls.
                if (widget && over && (over == widget || widget->isAncestorOf(over)))
                    return ZoomCards(tab, wheel->angleDelta().y() > 0);
            }
        }
    } else if (event->type() == QEvent::ContextMenu) {
        for (TSearchResultTab* tab : std::as_const(m_tabs)) {
            QWidget* widget = tab->View() ? tab->View()->Widget() : nullptr;
            auto* over = qobject_cast<QWidget*>(watched);
            if (widget && over && (over == widget || widget->isAncestorOf(over))) {
                // The menu opens at the event's global position, and returning true keeps the
                // widget below from handling the request as well.
                rpmGrid->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The commands ---------------------------------------------------------------------------------

void TAddForm::ActionListUpdate() {
    // Collects the window's state as plain values, lets TAddFormCommands::Of decide from them
    // alone, and then applies the answers. A new rule belongs in Of; a new input needs a field in
    // the state and a line here.
    TAddFormState state;
    state.RunningDownloads = DownloadQueue ? DownloadQueue->RunningCount() : 0;
    const TGridView* view = ViewOf(ActiveTab());
    // A tab without a view counts as having no selected cards.
    state.SelectedCards = view ? view->SelectedRecordCount() : 0;
    state.AddAndCloseWaiting = m_addAndCloseWaiting;
    state.SearchText = edtSearch->text();
    const TAddFormCommands commands = TAddFormCommands::Of(state);
    actSearch->setEnabled(commands.Search);
    actNewTab->setEnabled(commands.NewTab);
    actCloseTab->setEnabled(commands.CloseTab);
    actCloseAllTabs->setEnabled(commands.CloseAllTabs);
    actClear->setEnabled(commands.Clear);
    actClearAllTabs->setEnabled(commands.ClearAllTabs);
    actRemoveSelection->setEnabled(commands.RemoveSelection);
    actSaveAndContinue->setEnabled(commands.AddSelected);
    actSaveAndClose->setEnabled(commands.AddAndClose);
    actStop->setEnabled(commands.Stop);
    // Gallery buttons are switched through their default action, all with the same answer.
    for (TRibbonButton* button : std::as_const(GalleryButtons))
        button->defaultAction()->setEnabled(commands.Galleries);
    // These two buttons are plain widgets that call actSearch from their click handlers, so
    // disabling the action does not grey them and they need the same answer set separately.
    btnSearch->setEnabled(commands.Search);
    lcAdvSearch->btnAdvSearch->setEnabled(commands.Search);
}
