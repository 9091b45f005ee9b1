// The add-items window against the loopback catalogue server: gallery and keyword searches with the
// exact request, tabs of sorted cards whose thumbnails land on their own cards however the cards
// change meanwhile, full pictures for the focused card, adding in click order, the hand-over to an
// opener, answers that bring no cards, Stop, closing while downloads run, tab commands and zoom,
// and what a card shows: its rows with values, the flag, the bold caption, hints and no-data text.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "FlagProbe.h"
#include "MessageDlgAnswer.h"
#include "TActionList.h"
#include "TGridCardView.h"
#include "TImageCollection.h"
#include "TLWAction.h"
#include "TLoopbackAnswer.h"
#include "TLoopbackCatalogue.h"
#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TRibbonGallery.h"
#include "TTestCertificates.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmStyles.h"
#include "frmAdd.h"
#include "uAdvSearchPanel.h"
#include "uBuildConfig.h"
#include "uCatalogueCardModel.h"
#include "uDownloadQueue.h"
#include "uDownloaderQt.h"
#include "uObjs.h"
#include "uSearchResultTab.h"
#include "uZTStrings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// An upper limit for waiting, not a delay: the waits end as soon as their condition holds.
constexpr int kWaitMs = 30000;

// The picture file name at the end of an address.
QString fileOf(const QString& url) {
    // Section -1 is the part after the last slash, so ".../Images_Thumbs/a.jpg" gives "a.jpg"; a
    // text without a slash comes back whole.
    return url.section(QLatin1Char('/'), -1);
}

// The name of the picture an item's thumbnail was made from; empty without one.
QString thumbnailName(const TMetalAsset& item) {
    const TCoverPicture* thumbnail = item.PictureOfKind(pkThumbnail);
    return thumbnail ? fileOf(thumbnail->URL) : QString();
}

TGridCardView* cardsOf(TSearchResultTab* tab) {
    // Gives null both without a tab and when the tab's view is of another type.
    return tab ? dynamic_cast<TGridCardView*>(tab->View()) : nullptr;
}

} // namespace

// Language, styles and the image module are set up once for the whole run, while init() gives each
// test its own server. A test usually opens a window with NewForm(), starts a search, waits with
// WaitUntilIdle() and then compares the window with what the server recorded and the catalogue
// holds.
class TestAddForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void aGalleryClickSearchesOnceAndFillsTheTab();
    void thumbnailsLandOnTheirCardsWhileCardsChange();
    void enterInTheSearchBoxSearchesByKeywords();
    void addSelectedTakesTheCardsInClickOrder();
    void addAndCloseOnTheLastTabHandsTheItemsToTheOpener();
    // Qt Test pairs this with the function of the same name without _data and runs that once per
    // row.
    void answersWithoutCards_data();
    void answersWithoutCards();
    void aStalledAnswerEndsWithAStatus();
    void aHeldAnswerWithStopReachesTheEnd();
    void closingWhileDownloadsRun();
    void tabCommandsAndCaptions();
    void ctrlWheelZoomsTheCards();
    void testConnection();
    void theDetailPaneShowsTheRowsThatHaveValues_data();
    void theDetailPaneShowsTheRowsThatHaveValues();
    void cardsShowTheirValuesOnly();
    void emptyTabsSayTheyHaveNoData();

private:
    // A window as the opener makes it, shown.
    std::unique_ptr<TAddForm> NewForm();
    // Clicks the gallery item of the preset with that tag.
    static void ClickPreset(TRibbonGallery* gallery, int tag);
    // Waits until the window's downloads have all ended and their results have arrived.
    static bool WaitUntilIdle(TAddForm& form);
    static TSearchResultTab* ActiveTab(TAddForm& form) { return form.ActiveTab(); }
    // Searches the keywords from the search box and waits for the answer.
    static bool SearchFor(TAddForm& form, const QString& keywords);

    std::unique_ptr<TLoopbackServer> m_server;
    // Owns the module; the global DataModuleImages only borrows it between initTestCase() and
    // cleanupTestCase().
    std::unique_ptr<TDataModuleImages> m_images;
};

void TestAddForm::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
}

// Undoes initTestCase() in reverse order. The global pointer is cleared before the module is
// destroyed, so it does not dangle in between.
void TestAddForm::cleanupTestCase() {
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FinalizeObjs();
    FreeLanguageObject();
}

// A new server for each test, so request counts start at zero and answers replaced by one test do
// not reach the next.
void TestAddForm::init() {
    m_server = std::make_unique<TLoopbackServer>();
    QString error;
    QVERIFY2(LoopbackFixtures::StartSampleServer(*m_server, &error), qPrintable(error));
}

void TestAddForm::cleanup() {
    m_server.reset();
    // This configuration is shared by the whole process, and testConnection() puts the address of
    // a server in it that is gone by now.
    BuildConfig::Reset();
}

std::unique_ptr<TAddForm> TestAddForm::NewForm() {
    auto form = std::make_unique<TAddForm>();
    form->show();
    // The after-show step.
    QCoreApplication::sendPostedEvents(form.get());
    return form;
}

// Tags are looked up within one gallery: 8 is used with both the silver bars and the other metals
// here, so the gallery decides which search it means.
void TestAddForm::ClickPreset(TRibbonGallery* gallery, int tag) {
    for (int group = 0; group < gallery->GroupCount(); ++group)
        for (int item = 0; item < gallery->ItemCount(group); ++item)
            if (gallery->Item(group, item).Tag == tag) {
                gallery->ClickItem(group, item);
                return;
            }
    // QFAIL returns from this helper only; the calling test goes on to its next check.
    QFAIL("no gallery item has that tag");
}

bool TestAddForm::WaitUntilIdle(TAddForm& form) {
    // The downloader's own socket timeout is added, so that a stalled answer can run into that
    // timeout before this wait gives up.
    QDeadlineTimer deadline(kWaitMs + TQtDownloader::DefaultSocketTimeout);
    while (!deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Both conditions are needed: the threads must be gone and the window must have taken note
        // of it by hiding its progress panel.
        if (form.DownloadQueue->ThreadCount() == 0 && !form.ProgressPanelVisible()) {
            // The last results may still be posted.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return true;
        }
        // Handles events while it waits, and keeps the loop from using a whole processor.
        QTest::qWait(5);
    }
    return false;
}

void TestAddForm::aGalleryClickSearchesOnceAndFillsTheTab() {
    const std::unique_ptr<TAddForm> form = NewForm();
    QCOMPARE(form->TabControl->tabText(1), QStringLiteral("Tab #1"));
    ClickPreset(form->btnSelectSilverBars, 8);
    QVERIFY(WaitUntilIdle(*form));

    // One request, exactly as built, with the program's user agent.
    QCOMPARE(m_server->RequestCount("/lgw/search.php"), 1);
    TRecordedRequest sent;
    // The server records picture requests in the same list, so the search has to be picked out;
    // the count above makes it the only one.
    for (const TRecordedRequest& request : m_server->Requests())
        if (request.requestLine.contains("/lgw/search.php"))
            sent = request;
    QCOMPARE(sent.requestLine,
             QByteArray(
                 "GET /lgw/search.php?action=search-coins&metals=[1]&coin_types=[3,4]&mints=[22] HTTP/1.1"));
    QCOMPARE(sent.UserAgent(), TQtDownloader::UserAgent().toUtf8());
    QCOMPARE(form->TabControl->tabText(1), QStringLiteral("Silver bars: PAMP Suisse"));
    QCOMPARE(form->SearchMode, TSearchMode::Keywords);
    QCOMPARE(form->QuickSearchTag, 8);

    // Every item found is a card, sorted by relevance, year and weight, all descending.
    TSearchResultTab* tab = ActiveTab(*form);
    TGridCardView* view = cardsOf(tab);
    QVERIFY(view);
    // The expected number comes from running the same query on the catalogue, not from a fixed
    // figure. At least three items are asked for so that the order check below has pairs to
    // compare.
    const std::optional<QList<int>> found = TLoopbackCatalogue::Instance().Find(sent.query);
    QVERIFY(found && found->size() >= 3);
    QCOMPARE(tab->Model()->CardCount(), found->size());
    QCOMPARE(view->RowCount(), found->size());
    // Comparing neighbours is enough, as the order carries over from pair to pair. RecordOfRow()
    // translates a place in the view into the model's record, which sorting the view does not
    // move.
    for (int row = 1; row < view->RowCount(); ++row) {
        const auto before = tab->Model()->Item(view->RecordOfRow(row - 1));
        const auto after = tab->Model()->Item(view->RecordOfRow(row));
        // Tuples compare from the left: (5, 1990, 31.1) stands before (4, 2020, 100), and the year
        // counts only where the relevance is equal.
        const auto key = [](const TMetalAsset& item) {
            return std::make_tuple(item.Relevance, item.Year, item.WeightG);
        };
        QVERIFY2(key(*before) >= key(*after), qPrintable(before->Name + " before " + after->Name));
    }

    // Each card shows its own thumbnail.
    int withThumbnail = 0;
    for (int record = 0; record < tab->Model()->CardCount(); ++record) {
        const QString name = thumbnailName(*tab->Model()->Item(record));
        if (name.isEmpty())
            continue;
        ++withThumbnail;
        // The picture is recognised from the image itself, so a thumbnail that landed on a
        // neighbour's card fails here.
        QCOMPARE(TLoopbackCatalogue::Instance().IdentifyPicture(tab->Model()->Thumbnail(record).Image()),
                 name);
    }
    // Guards against a loop that passed because no item had a thumbnail.
    QVERIFY(withThumbnail >= 2);

    // The first card is selected and focused, and its full pictures came for the pane.
    QCOMPARE(view->FocusedRowIndex(), 0);
    QCOMPARE(view->SelectedRecordIndexes(), QList<int>{view->RecordOfRow(0)});
    const std::shared_ptr<TMetalAsset> first = tab->Model()->Item(view->RecordOfRow(0));
    // Compares addresses: the pane shows the item the model holds, not a copy of it.
    QCOMPARE(form->PaneItem(), first.get());
    const TCoverPicture* obverse = first->PictureOfKind(pkObverse);
    QVERIFY(obverse && !obverse->IsEmpty());
    QCOMPARE(TLoopbackCatalogue::Instance().IdentifyPicture(obverse->Image()), fileOf(obverse->URL));
    QCOMPARE(TLoopbackCatalogue::Instance().IdentifyPicture(form->cxImageCollection->Picture(0).Image()),
             fileOf(obverse->URL));
    QCOMPARE(form->StatusText(1), QStringLiteral(" Download complete. Found %1 item(s)").arg(found->size()));
    QVERIFY(!form->ProgressPanelVisible());
}

void TestAddForm::thumbnailsLandOnTheirCardsWhileCardsChange() {
    // Every thumbnail is held until the cards have been removed and sorted the other way.
    const TLoopbackCatalogue& catalogue = TLoopbackCatalogue::Instance();
    // Each thumbnail gets the answer it would normally have, only held back, so the test decides
    // when it arrives.
    for (const QJsonValue& value : catalogue.Items()) {
        const QString name = value.toObject().value(QStringLiteral("PhotoFront")).toString();
        if (!name.isEmpty())
            m_server->SetAnswer("/lgw/Images_Thumbs/" + name.toUtf8(),
                                TLoopbackAnswer::Ok(LoopbackFixtures::ThumbnailPicture(name),
                                                    LoopbackFixtures::PictureContentType(name))
                                    .WithMode(TAnswerMode::Hold));
    }
    const std::unique_ptr<TAddForm> form = NewForm();
    ClickPreset(form->btnSelectSilverBars, 8);
    TSearchResultTab* tab = ActiveTab(*form);
    // Waits for the cards alone; WaitUntilIdle() could not succeed while the thumbnails are held.
    QTRY_VERIFY_WITH_TIMEOUT(tab->Model()->CardCount() >= 4, kWaitMs);
    // At least one download must be on its way, or the changes below would not happen in the
    // middle of one.
    QVERIFY(m_server->WaitForHeld(1));

    // The first card in the view goes, and the others are shown the other way round.
    TGridCardView* view = cardsOf(tab);
    const int cards = tab->Model()->CardCount();
    // A weak pointer, so that the test does not itself keep the item alive and expired() can show
    // when the last owner let go.
    const std::weak_ptr<TMetalAsset> removed = tab->Model()->Item(view->RecordOfRow(0));
    // Clears the automatic selection of the first search result, so that exactly one card is
    // removed.
    view->ClearSelection();
    view->selectionModel()->select(view->model()->index(0, view->modelColumn()), QItemSelectionModel::Select);
    QVERIFY(form->actRemoveSelection->Execute());
    QCOMPARE(tab->Model()->CardCount(), cards - 1);
    form->actSortAsc->Execute();

    QDeadlineTimer deadline(kWaitMs);
    // Repeated because a request that arrives after one release is held in its turn.
    while (form->DownloadQueue->ThreadCount() > 0 && !deadline.hasExpired()) {
        m_server->Release();
        QTest::qWait(10);
    }
    QVERIFY(WaitUntilIdle(*form));
    // The removed card's item went once its last picture download let go of it.
    QVERIFY(removed.expired());
    // Removing a card shifts the records: if record 0 went, the former record 3 is now 2, and a
    // picture delivered by its old number would show on the wrong card. Cards without a thumbnail
    // must have stayed blank for the same reason.
    for (int record = 0; record < tab->Model()->CardCount(); ++record) {
        const QString name = thumbnailName(*tab->Model()->Item(record));
        const QString shown = catalogue.IdentifyPicture(tab->Model()->Thumbnail(record).Image());
        if (name.isEmpty())
            QVERIFY(shown.isEmpty());
        else
            QCOMPARE(shown, name);
    }
}

void TestAddForm::enterInTheSearchBoxSearchesByKeywords() {
    const std::unique_ptr<TAddForm> form = NewForm();
    // The focus is checked only if the window is active, since some platforms do not activate a
    // window just because it is shown.
    QVERIFY(form->edtSearch->hasFocus() || !form->isActiveWindow());

    // Blank: Search is disabled and Enter asks nothing.
    form->edtSearch->setText(QStringLiteral("  \t "));
    QTest::keyClick(form->edtSearch, Qt::Key_Return);
    QCOMPARE(m_server->RequestCount("/lgw/search.php"), 0);
    // Brings the enabled states up to date by hand before they are read.
    form->ActionListUpdate();
    QVERIFY(!form->actSearch->isEnabled());

    form->edtSearch->setText(QStringLiteral("Maple Leaf 1/10"));
    QTest::keyClick(form->edtSearch, Qt::Key_Return);
    QVERIFY(WaitUntilIdle(*form));
    QCOMPARE(m_server->RequestCount("/lgw/search.php"), 1);
    // The search comes first in the list, because the picture requests follow from its answer.
    // Blanks are sent as "+" and the slash as "%2F".
    QCOMPARE(m_server->Requests().first().requestLine,
             QByteArray("GET /lgw/search.php?action=search-coins&keywords=Maple+Leaf+1%2F10 HTTP/1.1"));
    QCOMPARE(form->TabControl->tabText(1), QStringLiteral("Keyword search: Maple Leaf 1/10"));
}

void TestAddForm::addSelectedTakesTheCardsInClickOrder() {
    const std::unique_ptr<TAddForm> form = NewForm();
    ClickPreset(form->btnSelectSilverBars, 8);
    QVERIFY(WaitUntilIdle(*form));
    TSearchResultTab* tab = ActiveTab(*form);
    TGridCardView* view = cardsOf(tab);
    const int cards = tab->Model()->CardCount();
    QVERIFY(cards >= 4);

    // Clicked in the order third, first, second (as the view shows them).
    view->ClearSelection();
    QList<std::shared_ptr<TMetalAsset>> expected;
    // The order differs from the view's on purpose: had the window collected the cards from top to
    // bottom, the list would read 0, 1, 2 and the comparison would fail.
    for (int row : {2, 0, 1}) {
        view->selectionModel()->select(view->model()->index(row, view->modelColumn()),
                                       QItemSelectionModel::Select);
        expected.append(tab->Model()->Item(view->RecordOfRow(row)));
    }
    // Taken before the removal, after which row 3 would be a different card or none.
    const std::shared_ptr<TMetalAsset> staying = tab->Model()->Item(view->RecordOfRow(3));
    form->ActionListUpdate();
    QVERIFY(form->actSaveAndContinue->isEnabled());
    QVERIFY(form->actSaveAndContinue->Execute());
    // Shared pointers compare by address, so this checks the order and also that the very same
    // items were handed over.
    QCOMPARE(form->ItemsToAdd, expected);
    QCOMPARE(tab->Model()->CardCount(), cards - 3);
    QVERIFY(tab->Model()->RowOfItem(staying.get()) >= 0);
    for (const auto& item : expected)
        QCOMPARE(tab->Model()->RowOfItem(item.get()), -1);

    // Their pictures keep arriving into the items handed over.
    QVERIFY(WaitUntilIdle(*form));
    // as_const keeps the loop from detaching the list. Items without an obverse picture in the
    // catalogue are passed over.
    for (const auto& item : std::as_const(form->ItemsToAdd))
        if (const TCoverPicture* obverse = item->PictureOfKind(pkObverse))
            QVERIFY(!obverse->IsEmpty());
}

void TestAddForm::addAndCloseOnTheLastTabHandsTheItemsToTheOpener() {
    // A small opener: it sets the fields, shows the window modally and takes the items after.
    QList<std::shared_ptr<TMetalAsset>> received;
    // Starts as true, so the check at the end also fails if no download started during the wait
    // and the callback never ran.
    bool stateDuringWait = true;
    {
        TAddForm form;
        // These three fields make the window search by itself on opening.
        form.SearchMode = TSearchMode::OtherMetals;
        form.QuickSearchTag = 8;
        form.AutoSearch = true;
        // exec() blocks until the window closes, so the steps have to run from a timer inside its
        // event loop.
        QTimer::singleShot(0, &form, [&] {
            TSearchResultTab* tab = form.ActiveTab();
            QTRY_VERIFY_WITH_TIMEOUT(tab->Model()->CardCount() >= 2 && form.DownloadQueue->ThreadCount() == 0,
                                     kWaitMs);
            TGridCardView* view = cardsOf(tab);
            view->SelectAll();
            // While Add and close waits, nothing may change the tabs.
            form.DownloadQueue->OnStart = [&](TThreadRunner*) {
                form.ActionListUpdate();
                stateDuringWait = form.actNewTab->isEnabled() || form.actCloseTab->isEnabled() ||
                                  form.actClearAllTabs->isEnabled() || form.actSaveAndClose->isEnabled();
            };
            QVERIFY(form.actSaveAndClose->Execute());
        });
        // The result is Rejected although items were chosen, so an opener must go by ItemsToAdd
        // and not by the return value.
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        // The one tab left is the hidden one at index 0.
        QCOMPARE(form.TabControl->count(), 1);
        received = form.ItemsToAdd;
    }
    QVERIFY(!stateDuringWait);
    QVERIFY(received.size() >= 2);
    // Every item came with the pictures the catalogue has for it, and is the opener's alone now.
    for (const auto& item : received) {
        // The window was destroyed with the block above, so a count of 1 shows that no model, pane
        // or download still holds the item.
        QCOMPARE(item.use_count(), 1);
        const TCoverPicture* obverse = item->PictureOfKind(pkObverse);
        if (obverse) {
            QVERIFY(!obverse->IsEmpty());
            QCOMPARE(TLoopbackCatalogue::Instance().IdentifyPicture(obverse->Image()), fileOf(obverse->URL));
        }
    }
}

void TestAddForm::answersWithoutCards_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys"); // "ours", "swapped", "none"; "404" for a missing page
    QTest::newRow("[]") << QByteArray("[]") << "ours";
    QTest::newRow("{}") << QByteArray("{}") << "ours";
    QTest::newRow("invalid JSON") << QByteArray("[{\"Name\": ") << "ours";
    QTest::newRow("undecryptable") << QByteArray("[]") << "swapped";
    // Well-formed JSON with a usable item: it would give a card if the window read the answer
    // without decrypting it.
    QTest::newRow("not encrypted") << QByteArray("[{\"Name\": \"plain\"}]") << "none";
    QTest::newRow("404") << QByteArray() << "404";
}

void TestAddForm::answersWithoutCards() {
    QFETCH(QByteArray, body);
    QFETCH(QString, keys);
    const QByteArray key1 = LoopbackFixtures::TestKey1();
    const QByteArray key2 = LoopbackFixtures::TestKey2();
    if (keys == u"404")
        m_server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Status(404));
    else
        m_server->SetAnswer(
            "/lgw/search.php",
            TLoopbackAnswer::Ok(keys == u"ours"      ? OpensslTool::EncryptForClient(body, key1, key2)
                                : keys == u"swapped" ? OpensslTool::EncryptForClient(body, key2, key1)
                                                     : body));
    const std::unique_ptr<TAddForm> form = NewForm();
    ClickPreset(form->btnSelectOtherMetals, 8);
    QVERIFY(WaitUntilIdle(*form));
    // Still one request: a bad answer is not asked for again.
    QCOMPARE(m_server->RequestCount("/lgw/search.php"), 1);
    QCOMPARE(ActiveTab(*form)->Model()->CardCount(), 0);
    QCOMPARE(form->TabControl->tabText(1), QStringLiteral("Other metals"));
    // The count, and why there are no cards, in plain words.
    const QString status = form->StatusText(1);
    QVERIFY2(status.startsWith(QStringLiteral(" Download complete. Found 0 item(s). ")), qPrintable(status));
    // The fixed beginning is 37 characters long, so more than 45 in all means that at least 9
    // characters of explanation follow.
    QVERIFY(status.size() > 45);
    // Without cards the pane falls back to the shared empty item, compared here by address.
    QCOMPARE(form->PaneItem(), EmptyAsset.get());
}

void TestAddForm::aStalledAnswerEndsWithAStatus() {
    m_server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok("never").WithMode(TAnswerMode::Stall));
    const std::unique_ptr<TAddForm> form = NewForm();
    ClickPreset(form->btnSelectGoldCoins, 26);
    // The search is now known to be running, so the states checked next are those of a busy
    // window.
    QVERIFY(m_server->WaitForRequests(1));
    form->ActionListUpdate();
    QVERIFY(form->actStop->isEnabled());
    QVERIFY(!form->actSearch->isEnabled());
    // Nothing releases this answer; the download ends through the downloader's own timeout, which
    // WaitUntilIdle() allows for.
    QVERIFY(WaitUntilIdle(*form));
    QCOMPARE(ActiveTab(*form)->Model()->CardCount(), 0);
    QVERIFY(form->StatusText(1).startsWith(QStringLiteral(" Download complete. Found 0 item(s). ")));
}

void TestAddForm::aHeldAnswerWithStopReachesTheEnd() {
    // The held answer is a good one with the whole catalogue, so finding no cards at the end shows
    // that Stop discarded it.
    m_server->SetAnswer("/lgw/search.php",
                        TLoopbackAnswer::Ok(OpensslTool::EncryptForClient(LoopbackFixtures::CatalogueJson(),
                                                                          LoopbackFixtures::TestKey1(),
                                                                          LoopbackFixtures::TestKey2()))
                            .WithMode(TAnswerMode::Hold));
    const std::unique_ptr<TAddForm> form = NewForm();
    ClickPreset(form->btnSelectGoldCoins, 1);
    // Waits until the request is at the server, so that Stop meets a running download and not one
    // still to begin.
    QVERIFY(m_server->WaitForHeld(1));
    QVERIFY(form->ProgressPanelVisible());
    QVERIFY(form->actStop->Execute());
    // Exactly one answer was still held, so the download had not ended in some other way before.
    QCOMPARE(m_server->Release(), 1);
    QVERIFY(WaitUntilIdle(*form));
    QCOMPARE(ActiveTab(*form)->Model()->CardCount(), 0);
    QVERIFY(form->StatusText(1).startsWith(QStringLiteral(" Download complete. Found 0 item(s)")));
    form->ActionListUpdate();
    QVERIFY(!form->actStop->isEnabled());
    QVERIFY(form->actNewTab->isEnabled());
}

void TestAddForm::closingWhileDownloadsRun() {
    for (const QString& name : TLoopbackCatalogue::Instance().PictureNames())
        m_server->SetAnswer("/lgw/Images_Thumbs/" + name.toUtf8(),
                            TLoopbackAnswer::Ok(LoopbackFixtures::ThumbnailPicture(name),
                                                LoopbackFixtures::PictureContentType(name))
                                .WithMode(TAnswerMode::Hold));
    // The raw pointer is taken over from the unique_ptr because the test deletes the window
    // itself; QPointer turns null when that has happened.
    QPointer<TAddForm> form = NewForm().release();
    ClickPreset(form->btnSelectGoldCoins, 1);
    TSearchResultTab* tab = ActiveTab(*form);
    QTRY_VERIFY_WITH_TIMEOUT(tab->Model()->CardCount() > 0, kWaitMs);
    QVERIFY(m_server->WaitForHeld(1));
    // Close tab while thumbnails are on their way: the window has no result tab left and closes.
    QVERIFY(form->actCloseTab->Execute());
    QVERIFY(!form->isVisible());
    // Runs while the window is being destroyed if its destructor handles events, and otherwise in
    // the wait at the end. With the server as context, the call is dropped if the server goes
    // first.
    QTimer::singleShot(50, m_server.get(), [this] { m_server->Release(); });
    delete form;
    QVERIFY(!form);
    m_server->Release();
    // Leaves time for late results, so that one still addressed to the destroyed window would show
    // up within this test.
    QTest::qWait(50);
}

void TestAddForm::tabCommandsAndCaptions() {
    const std::unique_ptr<TAddForm> form = NewForm();
    QVERIFY(form->actNewTab->Execute());
    QVERIFY(form->actNewTab->Execute());
    // Four tabs: the hidden one at index 0, the first result tab and the two just made.
    QCOMPARE(form->TabControl->count(), 4);
    QCOMPARE(form->TabControl->tabText(3), QStringLiteral("Tab #3"));
    QCOMPARE(form->TabControl->currentIndex(), 3);
    // The caption follows the level's index when the tab was made.
    form->TabControl->setCurrentIndex(1);
    QCOMPARE(form->ActiveTab(), form->Tabs().at(1));
    // Closing index 1 moves the old "Tab #3" to index 2. The next new tab is made at index 3 and
    // is captioned "Tab #3" as well, so two tabs share that caption.
    QVERIFY(form->actCloseTab->Execute());
    QVERIFY(form->actNewTab->Execute());
    QCOMPARE(form->TabControl->count(), 4);
    QCOMPARE(form->TabControl->tabText(2), QStringLiteral("Tab #3"));
    QCOMPARE(form->TabControl->tabText(3), QStringLiteral("Tab #3"));
    QVERIFY(!form->TabControl->isTabVisible(0));

    // Close all tabs leaves one fresh tab; closing the last one closes the window.
    QVERIFY(form->actCloseAllTabs->Execute());
    // Again the hidden tab is counted, so two means one result tab.
    QCOMPARE(form->TabControl->count(), 2);
    QCOMPARE(form->TabControl->tabText(1), QStringLiteral("Tab #1"));
    QVERIFY(form->isVisible());
    QVERIFY(form->actCloseTab->Execute());
    QVERIFY(!form->isVisible());
}

void TestAddForm::ctrlWheelZoomsTheCards() {
    const std::unique_ptr<TAddForm> form = NewForm();
    TGridCardView* view = cardsOf(ActiveTab(*form));
    QCOMPARE(view->CardWidth(), 325);
    const int thumb = view->FindItemByFieldName(QStringLiteral("Thumb"));
    QCOMPARE(view->ItemWidth(thumb), 150);
    // Sends the wheel event straight to the viewport; 120 is one notch of an ordinary wheel, and a
    // negative value turns it towards the user.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(20, 20);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    // One notch down takes 5% off the width: 325 × 0.95 = 308.75, rounded to 309. The thumbnail
    // becomes 40% of the new card width, 309 × 0.4 = 123.6, whatever it was before.
    wheel(-120, Qt::ControlModifier);
    QCOMPARE(view->CardWidth(), 309);      // 308.75
    QCOMPARE(view->ItemWidth(thumb), 124); // 123.6
    // Counts from the rounded width, 309 × 1.05 = 324.45, so one notch down and one up do not lead
    // back to 325. The thumbnail follows with 324 × 0.4 = 129.6.
    wheel(120, Qt::ControlModifier);
    QCOMPARE(view->CardWidth(), 324);      // 324.45
    QCOMPARE(view->ItemWidth(thumb), 130); // 129.6
    // Neither a second modifier key nor a wheel turn without Ctrl may zoom.
    wheel(120, Qt::ControlModifier | Qt::ShiftModifier);
    wheel(-120, Qt::NoModifier);
    QCOMPARE(view->CardWidth(), 324);
}

void TestAddForm::testConnection() {
    const std::unique_ptr<TAddForm> form = NewForm();
    // Answers the message boxes and keeps their texts; without it a modal box would hold up the
    // test.
    TMessageDlgAnswerer answerer;
    BuildConfig::SetConnectionTestUrl(m_server->BaseUrl() + QStringLiteral("/lgw/spot.php"));
    QVERIFY(form->actTestConnection->Execute());
    QCOMPARE(answerer.Last().Text, QStringLiteral("Internet connection OK"));
    // The address stays the same but nothing listens there any more, which gives the failing case
    // without depending on a real network.
    m_server->Stop();
    QVERIFY(form->actTestConnection->Execute());
    QCOMPARE(answerer.Last().Text, QStringLiteral("Internet connection FAIL"));
    QCOMPARE(answerer.Seen().size(), 2);
}

void TestAddForm::theDetailPaneShowsTheRowsThatHaveValues_data() {
    QTest::addColumn<int>("coinType");
    QTest::addColumn<QString>("mint");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    // The rows both item types have in common, so that each test row lists only what sets its type
    // apart.
    const QStringList always{"vgDataCategoryRowCaption", "vgDataEditorRowCoinType", "vgDataEditorRowMetal",
                             "vgDataEditorRowName",      "vgDataEditorRowYear",     "vgDataEditorRowWeight",
                             "vgDataEditorRowMint",      "vgDataEditorRowMintMark", "vgDataCategoryRowDesc",
                             "vgDataEditorRowThickness"};
    // The item in the test has values for both shapes, so the type alone decides between width and
    // height on one side and diameter and edge on the other. Series and mintage are left unset and
    // must be hidden, and an unknown mint has no logo.
    QTest::newRow("bar") << 3 << "Nowhere Mint"
                         << always + QStringList{"vgDataEditorRowWidth", "vgDataEditorRowHeight"}
                         << QStringList{"vgDataEditorRowDiameter", "vgDataEditorRowEdge",
                                        "vgDataEditorRowMintPic", "vgDataEditorRowSeries",
                                        "vgDataEditorRowMintage"};
    QTest::newRow("divisible bar") << 4 << "Nowhere Mint"
                                   << always + QStringList{"vgDataEditorRowDiameter", "vgDataEditorRowEdge"}
                                   << QStringList{"vgDataEditorRowWidth", "vgDataEditorRowHeight",
                                                  "vgDataEditorRowMintPic"};
}

void TestAddForm::theDetailPaneShowsTheRowsThatHaveValues() {
    QFETCH(int, coinType);
    QFETCH(QString, mint);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    const std::unique_ptr<TAddForm> form = NewForm();
    // The empty item: the caption row alone, and the blank gold coin.
    QCOMPARE(form->PaneItem(), EmptyAsset.get());
    // Row 0 is the caption row.
    QCOMPARE(form->vgData->ShownRows(), QList<int>{0});
    QVERIFY(!form->cxImageCollection->Picture(0).Empty());
    QVERIFY(form->cxImageCollection->Picture(2).Empty());

    // Built by hand and given straight to the pane, so this test needs no search and no answer
    // from the server.
    TMetalAsset item;
    item.Name = QStringLiteral("Test bar");
    item.Metal = 1;
    item.CoinType = coinType;
    item.Year = 2020;
    item.WeightG = 31.1035;
    item.MintName = mint;
    item.MintMark = true;
    item.Thickness = 2;
    item.Diameter = 30;
    item.Edge = QStringLiteral("Plain");
    item.Width = 20;
    item.Height = 40;
    form->UpdateRightPaneData(item);
    TVerticalGrid* pane = form->vgData;
    for (const QString& name : shown)
        QVERIFY2(pane->RowVisible(pane->FindRow(name)), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!pane->RowVisible(pane->FindRow(name)), qPrintable(name));
    QCOMPARE(pane->RowCaption(0), item.GetCaption());
    // Every row's caption comes from the language; the mint's logo has none, never a row's name.
    QVERIFY(pane->RowCaption(pane->FindRow(QStringLiteral("vgDataEditorRowMintPic"))).isEmpty());
    QCOMPARE(pane->RowCaption(pane->FindRow(QStringLiteral("vgDataEditorRowMint"))), QStringLiteral("Mint"));
    // A mint the collection does not know shows by its name.
    QCOMPARE(pane->RowText(pane->FindRow(QStringLiteral("vgDataEditorRowMint"))), mint);
    QCOMPARE(pane->RowText(pane->FindRow(QStringLiteral("vgDataEditorRowName"))), item.Name);
}

// The result of the wait is passed on, so callers check it with QVERIFY; it says nothing about
// whether anything was found.
bool TestAddForm::SearchFor(TAddForm& form, const QString& keywords) {
    form.edtSearch->setText(keywords);
    QTest::keyClick(form.edtSearch, Qt::Key_Return);
    return WaitUntilIdle(form);
}

void TestAddForm::cardsShowTheirValuesOnly() {
    // One item the answer says little of, with a name longer than its row; one that has it all.
    const QString longName =
        QStringLiteral("Maple Leaf <b>1 oz</b> & a name far longer than any card is wide");
    // The lower-case "weight" ranks the cards, apart from "WeightG", which is the item's mass.
    // With 5 against 1 the sparse item takes row 0; by year alone the full one would come first.
    QJsonObject sparse{{"Name", longName},   {"Metal", 1},      {"CoinType", 0},
                       {"WeightG", 31.1035}, {"Country", "CA"}, {"weight", 5}};
    QJsonObject full{
        {"Name", "Krugerrand"}, {"Metal", 0},        {"CoinType", 0},      {"WeightG", 31.1035},
        {"Year", 2020},         {"Purity", ".9167"}, {"MintName", "Rand"}, {"Series", "Krugerrand"},
        {"Country", "ZA"},      {"weight", 1}};
    const QByteArray body = QJsonDocument(QJsonArray{sparse, full}).toJson(QJsonDocument::Compact);
    m_server->SetAnswer("/lgw/search.php",
                        TLoopbackAnswer::Ok(OpensslTool::EncryptForClient(body, LoopbackFixtures::TestKey1(),
                                                                          LoopbackFixtures::TestKey2())));
    const std::unique_ptr<TAddForm> form = NewForm();
    QVERIFY(SearchFor(*form, QStringLiteral("maple")));
    TSearchResultTab* tab = ActiveTab(*form);
    TGridCardView* view = cardsOf(tab);
    QCOMPARE(view->RowCount(), 2);
    // Removes the highlight before the cards are painted for the flag checks. The focus stays, so
    // the pane still shows the first card.
    view->ClearSelection();
    QCoreApplication::processEvents();

    // Each card's rows, by field: the sparse one has no Year, Purity, Mint or Series, and the rows
    // after them move up.
    const auto rows = [view](int row) {
        QStringList fields;
        for (const TGridCardLayout::TPlace& place : view->CardPlaces(view->model()->index(row, 0)))
            fields << view->ItemFieldName(place.Item);
        return fields;
    };
    QCOMPARE(rows(0), QStringList({"Thumb", "Caption", "Name", "Weight", "Country"}));
    QCOMPARE(rows(1), QStringList({"Thumb", "Caption", "Name", "Weight", "Year", "Purity", "Mint", "Series",
                                   "Country"}));
    // Gives the place relative to its card; a field that the card does not show gives a default
    // place.
    const auto place = [view](int row, const char* field) {
        const int item = view->FindItemByFieldName(QString::fromLatin1(field));
        for (const TGridCardLayout::TPlace& p : view->CardPlaces(view->model()->index(row, 0)))
            if (p.Item == item)
                return p;
        return TGridCardLayout::TPlace();
    };
    // Country comes straight after Weight on the sparse card, where the full card has its Year, so
    // both lie at the same height.
    QCOMPARE(place(0, "Country").Value.top(), place(1, "Year").Value.top());

    // The country's flag before its name, on both cards; the caption in bold.
    const QImage shot = view->viewport()->grab().toImage();
    for (const auto& [row, code] : {std::pair{0, "CA"}, std::pair{1, "ZA"}}) {
        // Places are relative to the card, so they are moved by the card's corner to find them in
        // the picture of the whole viewport.
        const QRect card = view->visualRect(view->model()->index(row, 0));
        const QRect country = place(row, "Country").Value.translated(card.topLeft());
        QVERIFY2(FlagShownIn(shot, country, QString::fromLatin1(code)), code);
        // The counter-check: the name must not pass as a flag, or the check before it would prove
        // nothing.
        QVERIFY(!FlagShownIn(shot, place(row, "Name").Value.translated(card.topLeft()),
                             QString::fromLatin1(code)));
    }
    // The detail pane of the focused card shows the flag too.
    TVerticalGrid& pane = *form->vgData;
    QCOMPARE(form->PaneItem(), tab->Model()->Item(view->RecordOfRow(0)).get());
    const int countryRow = pane.FindRow(QStringLiteral("vgDataEditorRowCountry"));
    // RowRect() is relative to what is visible, so adding its top to the scroll position brings
    // the row to the upper edge, as far as the range allows.
    pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->value() + pane.RowRect(countryRow).top());
    QVERIFY(FlagShownIn(pane.viewport()->grab().toImage(), pane.RowRect(countryRow), QStringLiteral("CA")));
    QVERIFY(view->ItemFont(view->FindItemByFieldName(QStringLiteral("Caption"))).bold());
    QVERIFY(!view->ItemFont(view->FindItemByFieldName(QStringLiteral("Name"))).bold());

    // A row cut short shows its whole text as a hint, never as markup; a row shown whole shows none.
    const auto hover = [view, &place](int row, const char* field) {
        const QRect card = view->visualRect(view->model()->index(row, 0));
        const QPoint at = place(row, field).Value.translated(card.topLeft()).center();
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
    };
    // The row shown whole goes first, while no hint is up yet that could be mistaken for its own.
    hover(0, "Weight");
    QVERIFY(!QToolTip::isVisible());
    hover(0, "Name");
    QVERIFY(QToolTip::isVisible());
    // The name contains "<b>" and "&". Read back as rich text it equals the original only if these
    // were escaped; as markup the tags would have vanished.
    QCOMPARE(QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText(), longName);
    // The tooltip is shared by the whole process and would stay up for the next test.
    QToolTip::hideText();
}

void TestAddForm::emptyTabsSayTheyHaveNoData() {
    // On opening, and after a search that finds nothing.
    const std::unique_ptr<TAddForm> form = NewForm();
    const auto saysNoData = [&form] {
        TGridCardView* view = cardsOf(ActiveTab(*form));
        if (!view || view->RowCount() != 0 || view->NoDataText() != QStringLiteral("< No data to display >"))
            return false;
        // The text is painted: the viewport is not bare.
        const QImage shot = view->viewport()->grab().toImage();
        // The colour near the lower left corner stands for the background. Any pixel in the top 60
        // rows that differs from it counts as painted text.
        const QRgb back = shot.pixel(1, shot.height() - 2);
        for (int y = 0; y < std::min(60, shot.height()); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != back)
                    return true;
        return false;
    };
    QVERIFY(saysNoData());
    QVERIFY(SearchFor(*form, QStringLiteral("nothing is called this")));
    // Shows that the search was really sent, so the empty tab is the result of an answer.
    QCOMPARE(m_server->RequestCount("/lgw/search.php"), 1);
    QVERIFY(saysNoData());
    QVERIFY(form->actNewTab->Execute());
    QVERIFY(saysNoData());
}

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// to be found.
QTEST_MAIN(TestAddForm)
#include "tst_AddForm.moc"
