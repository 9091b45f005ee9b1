#include "frmAdd.h"
#include "TLWStyle.h"
#include "TLookupComboItem.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TActionList.h"
#include "TCollapsibleSplitter.h"
#include "TGridView.h"
#include "TImageCollection.h"
#include "TLWAction.h"
#include "TNumberItem.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonPopupMenu.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmPic.h"
#include "uAdvSearchPanel.h"
#include "uCatalogueCardModel.h"
#include "uCatalogueDownloads.h"
#include "uCustomCXImageSlider.h"
#include "uDefaults.h"
#include "uDetailPaneModel.h"
#include "uDialogs.h"
#include "uDownloadQueue.h"
#include "uDownloadResultEvent.h"
#include "uDownloader.h"
#include "uGridHelpers.h"
#include "uMessages.h"
#include "uObjs.h"
#include "uSearchResultTab.h"
#include "uZTStrings.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The pictures of an item shown or chosen: obverse, reverse, side, in a box and other.
constexpr TPictureKinds kItemPictureKinds = 0x3E;
// The thumbnail row of every card view, and the height of its cells.
constexpr int kThumbWidth = 150;
constexpr int kCardWidth = 325;

TAddForm::TProxySettingsDialog& proxySettingsDialog() {
    static TAddForm::TProxySettingsDialog dialog;
    return dialog;
}

TAddForm::TSortDialog& sortDialog() {
    static TAddForm::TSortDialog dialog;
    return dialog;
}

// The card row of a view bound to a field; -1 when the view has none.
int itemOf(const TGridView& view, int column) {
    return view.FindItemByFieldName(TCatalogueCardModel::FieldName(column));
}

} // namespace

void InitializeAddForm() {
    TLGWMainForm::SetAddWindowRunner(
        [](QWidget* owner, TSearchMode mode, int tag, const QString& keyword, bool autoSearch) {
            TAddForm form(owner);
            form.SearchMode = mode;
            form.QuickSearchTag = tag;
            form.SearchKeyword = keyword;
            form.AutoSearch = autoSearch;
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

void TAddForm::SetSortDialog(TSortDialog dialog) {
    sortDialog() = std::move(dialog);
}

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
    ActionList->SetIdleUpdates(false);
    // The queue first: it stops its workers and waits for them without calling the window, so
    // nothing reaches a tab or card that is being freed. Results still posted go with the window.
    delete DownloadQueue;
    DownloadQueue = nullptr;
    // The tabs free their views and their cards, and the cards the items they still own.
    SearchGrid->blockSignals(true);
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
    actProxySettings->SetOnExecute([this] {
        if (proxySettingsDialog())
            proxySettingsDialog()(this);
    });
    actTestConnection->SetOnExecute([this] { actTestConnectionExecute(); });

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

    DownloadQueue = new TDownloadQueue(this);
    DownloadQueue->setObjectName(QStringLiteral("DownloadQueue"));
    DownloadQueue->WindowHandle = this;
    DownloadQueue->SetMaxThreads(5);
    DownloadQueue->OnStart = [this](TThreadRunner*) { DownloadsStarted(); };
    DownloadQueue->OnStatus = [this](TCustomDownloader*, int kind, const QString& text) {
        SetStatusText(kind - 1, text);
    };
    DownloadQueue->OnProgress = [this](TDownloadQueue*, int, int, int total) { DownloadProgress(total); };
    DownloadQueue->OnAllDone = [this](TThreadRunner*) { DownloadsDone(); };

    Localize();
    actClearAllTabs->Execute();

    ShowProgressPanel(false);
    SearchMode = TSearchMode::Keywords;
    QuickSearchTag = -1;
    SearchKeyword.clear();
    RebuildTabControl();
    lcAdvSearch->Clear();
}

void TAddForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        m_closed = false;
        FormShow();
    }
}

void TAddForm::FormShow() {
    QCoreApplication::postEvent(this, new QEvent(WM_USER_AFTER_SHOW));
}

void TAddForm::WMAfterShow() {
    UpdateRightPaneData(*EmptyAsset);
    m_paneItem = EmptyAsset;
    if (AutoSearch) {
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
    return true;
}

void TAddForm::FormClose() {
    actStop->Execute();
}

void TAddForm::closeEvent(QCloseEvent* event) {
    // QDialog ends through done(), where the close steps run.
    QDialog::closeEvent(event);
}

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
        const int height = edtSearch->height() - 4;
        const int x =
            edtSearch->layoutDirection() == Qt::RightToLeft ? 2 : edtSearch->width() - button.width() - 2;
        btnSearchOptions->setGeometry(x, 2, button.width(), height);
    } else if (event->type() == QEvent::Wheel) {
        // Card zoom: Ctrl alone with the wheel over a tab's cards.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (IsCardZoomWheel(wheel->modifiers(), wheel->buttons()) && wheel->angleDelta().y() != 0) {
            for (TSearchResultTab* tab : std::as_const(m_tabs)) {
                QWidget* widget = tab->View() ? tab->View()->Widget() : nullptr;
                auto* over = qobject_cast<QWidget*>(watched);
                if (widget && over && (over == widget || widget->isAncestorOf(over)))
                    return ZoomCards(tab, wheel->angleDelta().y() > 0);
            }
        }
    } else if (event->type() == QEvent::ContextMenu) {
        for (TSearchResultTab* tab : std::as_const(m_tabs)) {
            QWidget* widget = tab->View() ? tab->View()->Widget() : nullptr;
            auto* over = qobject_cast<QWidget*>(watched);
            if (widget && over && (over == widget || widget->isAncestorOf(over))) {
                rpmGrid->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The commands ---------------------------------------------------------------------------------

void TAddForm::ActionListUpdate() {
    TAddFormState state;
    state.RunningDownloads = DownloadQueue ? DownloadQueue->RunningCount() : 0;
    const TGridView* view = ViewOf(ActiveTab());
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
    for (TRibbonButton* button : std::as_const(GalleryButtons))
        button->defaultAction()->setEnabled(commands.Galleries);
    btnSearch->setEnabled(commands.Search);
    lcAdvSearch->btnAdvSearch->setEnabled(commands.Search);
}

TSearchRequest TAddForm::CurrentRequest() const {
    TSearchRequest request;
    request.SearchMode = SearchMode;
    request.QuickSearchTag = QuickSearchTag;
    request.SearchKeyword = SearchKeyword;
    request.SearchText = edtSearch->text();
    if (SearchMode == TSearchMode::Keywords)
        request.Filter = lcAdvSearch->Filter();
    return request;
}

QString TAddForm::BuildSearchURL() const {
    return ::BuildSearchURL(CurrentRequest());
}

void TAddForm::StartSearch(TSearchResultTab* tab) {
    // Results never go to the template; with no result tab there is nowhere to show them.
    if (!tab || tab->IsTemplate() || !DownloadQueue)
        return;
    // While downloads run this does nothing, and the new cards come after the old ones.
    actClear->Execute();
    const TSearchRequest request = CurrentRequest();
    tab->Caption = SearchTabCaption(request);
    const int index = int(m_tabs.indexOf(tab));
    if (index >= 0)
        TabControl->setTabText(index, tab->Caption);
    const QString url = ::BuildSearchURL(request);
    // A tab already waiting for the same address would get every card twice.
    if (QueueCatalogueSearch(*DownloadQueue, url, this, tab))
        ++m_pendingSearches[tab->Id()];
    DownloadQueue->Run();
    SearchMode = TSearchMode::Keywords;
}

void TAddForm::GalleryItemClick(TSearchMode mode, TRibbonGallery* gallery, int group, int item) {
    const bool hasItem =
        group >= 0 && group < gallery->GroupCount() && item >= 0 && item < gallery->ItemCount(group);
    const int tag = hasItem ? gallery->Item(group, item).Tag : 0;
    // Galleries search whether or not downloads run, but not while Add and close waits.
    if (!GalleryClickStartsSearch(hasItem, tag) || m_addAndCloseWaiting)
        return;
    SearchMode = mode;
    QuickSearchTag = tag;
    StartSearch(ActiveTab());
}

void TAddForm::actSearchExecute() {
    if (lcAdvSearch->isVisible())
        lcAdvSearch->hide();
    StartSearch(ActiveTab());
}

void TAddForm::ShowSearchOptions() {
    if (lcAdvSearch->isVisible())
        lcAdvSearch->hide();
    else
        lcAdvSearch->DropDown(edtSearch);
}

// Tabs and cards --------------------------------------------------------------------------------

TSearchResultTab* TAddForm::NewResultTab(bool isTemplate) {
    const quint64 id = m_nextTabId++;
    auto* tab =
        new TSearchResultTab(id, QStringLiteral("SearchGridCardView%1").arg(id), isTemplate, SearchGrid);
    TGridView* view = tab->View();
    if (isTemplate) {
        // Read-only cards, 325 pixels wide, sorted by relevance, year and weight, all descending.
        view->BeginUpdate();
        view->SetCardWidth(kCardWidth);
        const int relevance = itemOf(*view, TCatalogueCardModel::colRelevance);
        const int pointer = itemOf(*view, TCatalogueCardModel::colDataPointer);
        view->SetItemVisible(relevance, false);
        view->SetItemVisible(pointer, false);
        view->SetItemCustomizable(pointer, false);
        view->SetItemSorting(relevance, 0, TGridSortOrder::Descending);
        view->SetItemSorting(itemOf(*view, TCatalogueCardModel::colYear), 1, TGridSortOrder::Descending);
        view->SetItemSorting(itemOf(*view, TCatalogueCardModel::colWeight), 2, TGridSortOrder::Descending);
        view->SetItemWidth(itemOf(*view, TCatalogueCardModel::colThumb), kThumbWidth);
        view->EndUpdate();
    } else {
        // A copy of the template: its rows, captions, sorting and card width.
        TGridView* pattern = ViewOf(m_tabs.value(0));
        if (pattern) {
            view->RestoreLayout(pattern->SaveLayout());
            view->BeginUpdate();
            for (int item = 0; item < view->ItemCount() && item < pattern->ItemCount(); ++item) {
                view->SetItemCaption(item, pattern->ItemCaption(item));
                view->SetItemCustomizable(item, pattern->ItemCustomizable(item));
            }
            view->EndUpdate();
        }
        view->SetItemWidth(itemOf(*view, TCatalogueCardModel::colThumb), kThumbWidth);
    }
    SearchGrid->addWidget(view->Widget());
    // Zoom and the cards' menu: the window watches the view and everything in it.
    view->Widget()->installEventFilter(this);
    for (QWidget* child : view->Widget()->findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(view->Events(), &TGridViewEvents::FocusedRecordChanged, this,
            [this, tab] { FocusedRecordChanged(tab); });
    return tab;
}

TSearchResultTab* TAddForm::ActiveTab() const {
    const int index = SearchGrid->currentIndex();
    return index >= 0 && index < m_tabs.size() ? m_tabs[index] : nullptr;
}

TSearchResultTab* TAddForm::FindTab(quint64 id) const {
    for (TSearchResultTab* tab : m_tabs)
        if (tab->Id() == id)
            return tab;
    return nullptr;
}

TGridView* TAddForm::ViewOf(const TSearchResultTab* tab) const {
    return tab ? tab->View() : nullptr;
}

void TAddForm::SetActiveTab(TSearchResultTab* tab) {
    const int index = int(m_tabs.indexOf(tab));
    if (index < 0)
        return;
    SearchGrid->setCurrentIndex(index);
    const QSignalBlocker blocker(TabControl);
    TabControl->setCurrentIndex(index);
}

void TAddForm::RebuildTabControl() {
    const QSignalBlocker blocker(TabControl);
    while (TabControl->count() > 0)
        TabControl->removeTab(TabControl->count() - 1);
    for (TSearchResultTab* tab : std::as_const(m_tabs)) {
        const int index = TabControl->addTab(tab->Caption);
        TabControl->setTabVisible(index, !tab->IsTemplate());
    }
    // The first visible tab.
    for (int index = 0; index < m_tabs.size(); ++index)
        if (!m_tabs[index]->IsTemplate()) {
            SetActiveTab(m_tabs[index]);
            break;
        }
}

void TAddForm::TabControlChange(int index) {
    if (index < 0 || index >= m_tabs.size())
        return;
    SearchGrid->setCurrentIndex(index);
    // The pane follows the focused card of the tab now shown.
    TGridView* view = ViewOf(m_tabs[index]);
    const int record = view ? view->FocusedRecordIndex() : -1;
    const std::shared_ptr<TMetalAsset> item = m_tabs[index]->Model()->Item(record);
    UpdateRightPaneData(item ? *item : *EmptyAsset);
    m_paneItem = item ? item : EmptyAsset;
}

void TAddForm::RemoveTab(TSearchResultTab* tab) {
    const int index = int(m_tabs.indexOf(tab));
    if (index < 0 || tab->IsTemplate())
        return;
    const bool wasActive = ActiveTab() == tab;
    m_pendingSearches.remove(tab->Id());
    m_tabs.removeAt(index);
    {
        const QSignalBlocker blocker(TabControl);
        TabControl->removeTab(index);
    }
    if (m_paneItem && tab->Model()->RowOfItem(m_paneItem.get()) >= 0)
        m_paneItem = EmptyAsset;
    // The view, its cards and the items they still own go with the tab.
    delete tab;
    if (!wasActive)
        return;
    // The tab that took its place, else the one before it, never the template.
    TSearchResultTab* next = index < m_tabs.size() ? m_tabs[index] : m_tabs.value(index - 1);
    if (next && next->IsTemplate())
        next = nullptr;
    if (next) {
        SetActiveTab(next);
        TabControlChange(int(m_tabs.indexOf(next)));
    } else {
        SetActiveTab(m_tabs.value(0));
        UpdateRightPaneData(*EmptyAsset);
        m_paneItem = EmptyAsset;
    }
}

void TAddForm::actNewTabExecute() {
    TSearchResultTab* tab = NewResultTab(false);
    // The caption follows the level's index at its creation; the template is level 0.
    tab->Caption = ResultTabCaption(int(m_tabs.size()));
    m_tabs.append(tab);
    {
        const QSignalBlocker blocker(TabControl);
        TabControl->addTab(tab->Caption);
    }
    SetActiveTab(tab);
    TabControlChange(int(m_tabs.size()) - 1);
}

void TAddForm::actCloseTabExecute() {
    TSearchResultTab* tab = ActiveTab();
    if (tab && !tab->IsTemplate())
        RemoveTab(tab);
    if (m_tabs.size() <= 1)
        close();
}

void TAddForm::actCloseAllTabsExecute() {
    for (int index = int(m_tabs.size()) - 1; index >= 0; --index)
        if (!m_tabs[index]->IsTemplate())
            RemoveTab(m_tabs[index]);
    // Disabled while downloads run: no result tab stays then until they end (DownloadsDone).
    actNewTab->Execute();
}

void TAddForm::ClearCards(TSearchResultTab* tab) {
    if (!tab)
        return;
    if (m_paneItem && tab->Model()->RowOfItem(m_paneItem.get()) >= 0)
        m_paneItem = EmptyAsset;
    tab->Model()->Clear();
}

void TAddForm::actClearExecute() {
    if (TSearchResultTab* tab = ActiveTab())
        ClearCards(tab);
    UpdateRightPaneData(*EmptyAsset);
    m_paneItem = EmptyAsset;
}

void TAddForm::actClearAllTabsExecute() {
    for (TSearchResultTab* tab : std::as_const(m_tabs))
        ClearCards(tab);
    actCloseAllTabs->Execute();
    UpdateRightPaneData(*EmptyAsset);
    m_paneItem = EmptyAsset;
}

void TAddForm::actRemoveSelectionExecute() {
    TSearchResultTab* tab = ActiveTab();
    TGridView* view = ViewOf(tab);
    if (!view)
        return;
    const QList<int> records = view->SelectedRecordIndexes();
    for (int record : records)
        if (m_paneItem && tab->Model()->Item(record) == m_paneItem)
            m_paneItem = EmptyAsset;
    tab->Model()->RemoveCards(records);
}

void TAddForm::SortAllViews(std::function<void(TGridView&)> change) {
    for (TSearchResultTab* tab : std::as_const(m_tabs))
        if (TGridView* view = tab->View())
            change(*view);
}

void TAddForm::actSortDataExecute() {
    // The sort dialog loads from the template and its choice applies to every view, so later tabs
    // sort alike.
    TGridView* pattern = ViewOf(m_tabs.value(0));
    if (!pattern || !sortDialog())
        return;
    QList<TGridView*> views;
    for (TSearchResultTab* tab : std::as_const(m_tabs))
        if (tab->View())
            views.append(tab->View());
    sortDialog()(this, *pattern, views);
}

bool TAddForm::ZoomCards(TSearchResultTab* tab, bool wheelUp) {
    TGridView* view = ViewOf(tab);
    if (!view)
        return false;
    const int width = ZoomedCardWidth(view->CardWidth(), wheelUp);
    view->BeginUpdate();
    view->SetCardWidth(width);
    view->SetItemWidth(itemOf(*view, TCatalogueCardModel::colThumb), CardThumbnailWidth(width));
    view->EndUpdate();
    return true;
}

void TAddForm::FocusedRecordChanged(TSearchResultTab* tab) {
    // Only the tab shown: a tab filled in the background changes nothing of the pane.
    if (tab != ActiveTab())
        return;
    const int record = tab->View()->FocusedRecordIndex();
    if (record < 0)
        return;
    // A chosen card (its item handed over) changes nothing.
    const std::shared_ptr<TMetalAsset> item = tab->Model()->Item(record);
    if (!item)
        return;
    item->DownloadPictures(*DownloadQueue, kItemPictureKinds, this, WM_USER_ITEM_PICTURE, true);
    ImageSlider->GoToImage(0);
    UpdateRightPaneData(*item);
    m_paneItem = item;
}

// Adding ----------------------------------------------------------------------------------------

void TAddForm::AddSelectedItems(bool Run, bool Wait) {
    TSearchResultTab* tab = ActiveTab();
    TGridView* view = ViewOf(tab);
    if (!view)
        return;
    // In the order the cards were selected.
    for (int record : tab->SelectedRecordsInOrder()) {
        std::shared_ptr<TMetalAsset> item = tab->Model()->Item(record);
        if (!item)
            continue;
        item->DownloadPictures(*DownloadQueue, kItemPictureKinds, this, WM_USER_ITEM_PICTURE, false);
        ItemsToAdd.append(item);
        tab->Model()->TakeItem(record);
    }
    if (!Run)
        return;
    DownloadQueue->Run();
    if (Wait)
        DownloadQueue->WaitForAll();
}

void TAddForm::actSaveAndContinueExecute() {
    TSearchResultTab* tab = ActiveTab();
    TGridView* view = ViewOf(tab);
    if (!view)
        return;
    const QList<int> records = view->SelectedRecordIndexes();
    AddSelectedItems(true, false);
    // Their items are the opener's now; the cards go.
    tab->Model()->RemoveCards(records);
}

void TAddForm::actSaveAndCloseExecute() {
    const QPointer<TSearchResultTab> tab = ActiveTab();
    // Nothing that would change the tabs runs while the pictures arrive.
    m_addAndCloseWaiting = true;
    const QPointer<TAddForm> self(this);
    AddSelectedItems(true, true);
    if (!self)
        return;
    m_addAndCloseWaiting = false;
    // The tab the items came from, which may no longer be the one shown.
    if (tab)
        SetActiveTab(tab);
    actCloseTab->Execute();
}

void TAddForm::actStopExecute() {
    DownloadQueue->TerminateAll();
}

void TAddForm::actTestConnectionExecute() {
    if (TestInternetConnection())
        MessageDlgZT(LangText(QStringLiteral("cSInternetOK")), mtInformation, {mbOK}, mbOK);
    else
        MessageDlgZT(LangText(QStringLiteral("cSInternetFail")), mtWarning, {mbOK}, mbOK);
}

// Download queue events --------------------------------------------------------------------------

void TAddForm::ShowProgressPanel(bool visible) {
    if (m_progressPanelVisible == int(visible))
        return;
    m_progressPanelVisible = int(visible);
    StatusBarPanel0->setVisible(visible);
}

bool TAddForm::ProgressPanelVisible() const {
    return m_progressPanelVisible == 1;
}

void TAddForm::SetStatusText(int index, const QString& text) {
    const QString shown = StatusPanelText(text);
    if (index == 0)
        ProgressBar->setFormat(QString(shown).replace(QLatin1Char('%'), QStringLiteral("%%")));
    else if (index == 1)
        StatusBarPanel1->setText(shown);
}

QString TAddForm::StatusText(int index) const {
    if (index == 0)
        return ProgressBar->format().replace(QStringLiteral("%%"), QStringLiteral("%"));
    return index == 1 ? StatusBarPanel1->text() : QString();
}

void TAddForm::DownloadsStarted() {
    ShowProgressPanel(true);
}

void TAddForm::DownloadProgress(int total) {
    if (!m_progress.Report(total))
        return;
    ProgressBar->setMaximum(m_progress.Maximum());
    ProgressBar->setValue(m_progress.Position());
    ProgressBar->setFormat(QString(m_progress.Text()).replace(QLatin1Char('%'), QStringLiteral("%%")));
}

void TAddForm::DownloadsDone() {
    // A search whose worker ended without an answer failed (or was stopped).
    for (auto it = m_pendingSearches.cbegin(); it != m_pendingSearches.cend(); ++it)
        if (it.value() > 0 && FindTab(it.key()))
            m_runProblems.append(LangText(QStringLiteral("cSAddDlgSearchFailed")));
    m_pendingSearches.clear();
    const TSearchResultTab* tab = ActiveTab();
    QString text = DownloadsDoneText(tab ? tab->Model()->CardCount() : 0);
    // What went wrong is told with it, so the user sees why a tab stayed empty.
    m_runProblems.removeDuplicates();
    if (!m_runProblems.isEmpty())
        text += QStringLiteral(". ") + m_runProblems.join(QLatin1Char(' '));
    m_runProblems.clear();
    SetStatusText(1, text);
    ShowProgressPanel(false);
    // Close all tabs while downloads ran left none: a fresh one now that New tab may run.
    if (m_tabs.size() <= 1 && !m_closed)
        actNewTab->Execute();
}

// Window messages --------------------------------------------------------------------------------

void TAddForm::WMSearchResult(TDownloadResultEvent& event) {
    // The lines are taken (and freed) whatever becomes of them.
    const TCatalogueAnswer answer = ReadSearchResult(event);
    auto* tab = qobject_cast<TSearchResultTab*>(event.Target().BorrowedObject());
    if (!tab || !FindTab(tab->Id()))
        return;
    auto pending = m_pendingSearches.find(tab->Id());
    if (pending != m_pendingSearches.end() && --pending.value() <= 0)
        m_pendingSearches.erase(pending);
    const QString problem = answer.StatusText();
    if (!problem.isEmpty())
        m_runProblems.append(problem);
    ParseSearchResponse(answer, tab);
    // The first card in the view's order is selected and focused; focusing it fills the pane.
    TGridView* view = tab->View();
    if (view->RecordCount() > 0 && view->RowCount() > 0) {
        view->ClearSelection();
        view->SetFocusedRowIndex(0);
    }
}

void TAddForm::ParseSearchResponse(const TCatalogueAnswer& answer, TSearchResultTab* tab) {
    // Not a list: no card, nothing queued.
    if (answer.Status != TCatalogueAnswerStatus::Items)
        return;
    TGridView* view = tab->View();
    TCatalogueCardModel* model = tab->Model();
    view->BeginUpdate();
    for (const std::shared_ptr<TMetalAsset>& item : answer.Items) {
        const TImagePicture& blank = DataModuleImages
                                         ? DataModuleImages->BlankPicture(item->Metal, item->CoinType, true)
                                         : TImagePicture();
        const quint64 card = model->AddCard(item, blank);
        for (const QString& url : ThumbnailAddresses(*item)) {
            auto target = std::make_shared<T_WM_USER_METADATA_THUMB_PICTURE_Obj>();
            target->TabId = tab->Id();
            target->CardId = card;
            QueueCatalogueThumbnail(*DownloadQueue, url, this, TDownloadTarget::Handed(std::move(target)));
        }
    }
    view->EndUpdate();
    DownloadQueue->Run();
}

void TAddForm::WMThumbPicture(TDownloadResultEvent& event) {
    const auto target = event.TakeTarget().HandedObject<T_WM_USER_METADATA_THUMB_PICTURE_Obj>();
    const std::unique_ptr<TImagePicture> picture = event.TakePicture();
    if (!target || !picture)
        return;
    // The card by its ids: a closed tab or a removed card is not found, and a sorted one is.
    TSearchResultTab* tab = FindTab(target->TabId);
    const int row = tab ? tab->Model()->RowOfCard(target->CardId) : -1;
    if (row < 0)
        return;
    tab->Model()->SetThumbnail(row, *picture);
    if (const std::shared_ptr<TMetalAsset> item = tab->Model()->Item(row))
        if (TCoverPicture* thumbnail = item->PictureOfKind(pkThumbnail))
            thumbnail->Assign(*picture);
}

void TAddForm::WMItemPicture(TDownloadResultEvent& event) {
    const auto target = event.TakeTarget().HandedObject<TMetalCovertMsgObj>();
    const std::unique_ptr<TImagePicture> picture = event.TakePicture();
    if (!target || !target->Asset || !target->Picture || !picture)
        return;
    // The item holds its pictures; the message holds the item, so it is alive here.
    target->Picture->Assign(*picture);
    TSearchResultTab* tab = ActiveTab();
    TGridView* view = ViewOf(tab);
    const int record = view ? view->FocusedRecordIndex() : -1;
    if (record >= 0 && tab->Model()->Item(record) == target->Asset)
        UpdateRightPaneData(*target->Asset);
}

// The detail pane --------------------------------------------------------------------------------

void TAddForm::SetDefaultPictures(const TMetalAsset& item) {
    if (DataModuleImages) {
        cxImageCollection->SetPicture(0, DataModuleImages->BlankPicture(item.Metal, item.CoinType, true));
        cxImageCollection->SetPicture(1, DataModuleImages->BlankPicture(item.Metal, item.CoinType, false));
    }
    cxImageCollection->SetPicture(2, TImagePicture());
    cxImageCollection->SetPicture(3, TImagePicture());
    for (const auto& picture : item.Pictures) {
        if (picture->IsThumbnail() || picture->IsEmpty())
            continue;
        if (picture->Kind >= pkObverse && picture->Kind <= pkInABox)
            cxImageCollection->SetPicture(int(picture->Kind) - 1, *picture);
    }
}

void TAddForm::UpdateRightPaneData(const TMetalAsset& item) {
    SetDefaultPictures(item);
    const auto column = [this](const char* name) { return m_paneModel->ColumnOf(QString::fromLatin1(name)); };
    const auto set = [this, &column](const char* name, const QVariant& value) {
        m_paneModel->SetValue(column(name), value);
    };

    vgData->BeginUpdate();
    m_paneModel->BeginChange();
    vgData->SetRowCaption(vgData->FindRow(QStringLiteral("vgDataCategoryRowCaption")), item.GetCaption());
    set("vgDataEditorRowCoinType", item.CoinType);
    set("vgDataEditorRowMetal", item.Metal);
    set("vgDataEditorRowName", item.Name);
    set("vgDataEditorRowSeries", item.Series);
    set("vgDataEditorRowYear", item.Year);
    set("vgDataEditorRowWeight", WeightToText(item.WeightG));
    set("vgDataEditorRowPurity", item.Purity);
    set("vgDataEditorRowCountry", item.Country);
    set("vgDataEditorRowObverse", item.ObverseDesc);
    set("vgDataEditorRowReverse", item.ReverseDesc);
    set("vgDataEditorRowFaceValue",
        GeneralFloatText(item.FaceValue) + QLatin1Char(' ') + item.FaceValueCurrency);
    set("vgDataEditorRowThickness", item.Thickness);
    set("vgDataEditorRowDiameter", item.Diameter);
    set("vgDataEditorRowWidth", item.Width);
    set("vgDataEditorRowHeight", item.Height);
    set("vgDataEditorRowEdge", item.Edge);
    set("vgDataEditorRowMintMark", item.MintMark);
    set("vgDataEditorRowMintage", item.Mintage);
    set("vgDataEditorRowArtist", item.Artist);
    set("vgDataEditorRowDesc", item.Description.join(QLatin1Char('\n')));

    // A mint of the open collection shows through the mints list with its logo; another one by
    // its name alone.
    const qint64 mint = DM_InternalData ? DM_InternalData->MintIDByName(item.MintName) : -1;
    QVariant logo;
    if (mint == -1) {
        m_paneModel->SetEditor(column("vgDataEditorRowMint"), nullptr);
        set("vgDataEditorRowMint", item.MintName);
    } else {
        m_paneModel->SetEditor(column("vgDataEditorRowMint"),
                               DataModuleImages ? DataModuleImages->lcbMints : nullptr);
        set("vgDataEditorRowMint", mint);
        logo = DM_InternalData->MintLogo(mint);
    }
    set("vgDataEditorRowMintPic", logo);
    m_paneModel->EndChange();
    UpdateRightPaneRows(item, !IsNullValue(logo) && !logo.toByteArray().isEmpty());
    vgData->EndUpdate();
    ImageSliderChange();
}

void TAddForm::UpdateRightPaneRows(const TMetalAsset& item, bool hasMintLogo) {
    const std::pair<const char*, TDetailRow> rows[] = {
        {"vgDataEditorRowCoinType", TDetailRow::Type},
        {"vgDataEditorRowMetal", TDetailRow::Metal},
        {"vgDataEditorRowName", TDetailRow::Name},
        {"vgDataEditorRowSeries", TDetailRow::Series},
        {"vgDataEditorRowYear", TDetailRow::Year},
        {"vgDataEditorRowWeight", TDetailRow::Weight},
        {"vgDataEditorRowPurity", TDetailRow::Purity},
        {"vgDataEditorRowCountry", TDetailRow::Country},
        {"vgDataEditorRowMint", TDetailRow::Mint},
        {"vgDataEditorRowMintPic", TDetailRow::MintLogo},
        {"vgDataCategoryRowDesc", TDetailRow::DescriptionCategory},
        {"vgDataEditorRowObverse", TDetailRow::Obverse},
        {"vgDataEditorRowReverse", TDetailRow::Reverse},
        {"vgDataEditorRowFaceValue", TDetailRow::FaceValue},
        {"vgDataEditorRowThickness", TDetailRow::Thickness},
        {"vgDataEditorRowDiameter", TDetailRow::Diameter},
        {"vgDataEditorRowWidth", TDetailRow::Width},
        {"vgDataEditorRowHeight", TDetailRow::Height},
        {"vgDataEditorRowEdge", TDetailRow::Edge},
        {"vgDataEditorRowMintMark", TDetailRow::MintMark},
        {"vgDataEditorRowMintage", TDetailRow::Mintage},
        {"vgDataEditorRowArtist", TDetailRow::Artist},
        {"vgDataEditorRowDesc", TDetailRow::Description},
    };
    for (const auto& [name, rule] : rows)
        vgData->SetRowVisible(vgData->FindRow(QString::fromLatin1(name)),
                              DetailRowShown(rule, item, hasMintLogo));
}

void TAddForm::ImageSliderChange() {
    const TImagePicture* current = ImageSlider->CurrentPicture();
    const int index = ImageSlider->ItemIndex();
    if (!current || current->Empty() || index < 0 || index > 3)
        lPicType->clear();
    else
        lPicType->setText(PictureKindName(TPictureKind(index + 1)));
}

void TAddForm::ImageSliderDblClick() {
    const TImagePicture* current = ImageSlider->CurrentPicture();
    if (current && !current->Empty())
        ShowPictureModal(this, *current);
}
