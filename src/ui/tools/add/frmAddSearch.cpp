// The add-items window's searching: the request, its answer and pictures, the downloads' progress.
#include "frmAdd.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TActionList.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TRibbonGallery.h"
#include "dmImages.h"
#include "uAdvSearchPanel.h"
#include "uCatalogueCardModel.h"
#include "uCatalogueDownloads.h"
#include "uDialogs.h"
#include "uDownloadQueue.h"
#include "uDownloadResultEvent.h"
#include "uDownloader.h"
#include "uObjs.h"
#include "uSearchResultTab.h"
#include "uZTStrings.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>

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
