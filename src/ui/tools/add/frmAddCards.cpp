// The add-items window's result tabs and their cards, and adding the chosen cards' items.
#include "frmAdd.h"

#include "TActionList.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "uCatalogueCardModel.h"
#include "uCustomCXImageSlider.h"
#include "uDownloadQueue.h"
#include "uMessages.h"
#include "uObjs.h"
#include "uSearchResultTab.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// The pictures of an item shown or chosen: obverse, reverse, side, in a box and other.
constexpr TPictureKinds kItemPictureKinds = 0x3E;
// The thumbnail row of every card view, and the height of its cells.
constexpr int kThumbWidth = 150;
constexpr int kCardWidth = 325;

TAddForm::TSortDialog& sortDialog() {
    static TAddForm::TSortDialog dialog;
    return dialog;
}

// The card row of a view bound to a field; -1 when the view has none.
int itemOf(const TGridView& view, int column) {
    return view.FindItemByFieldName(TCatalogueCardModel::FieldName(column));
}

} // namespace

void TAddForm::SetSortDialog(TSortDialog dialog) {
    sortDialog() = std::move(dialog);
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
