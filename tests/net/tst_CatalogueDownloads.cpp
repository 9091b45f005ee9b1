// The catalogue's road without its window: a request built for a search goes through a download
// queue to the loopback server with the exact address and user agent, its encrypted answer comes
// back as catalogue items, its thumbnails land by their targets, and answers that fail (404,
// undecryptable, stalled, held and stopped) give no items and a status.

#include "TLoopbackCatalogue.h"
#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TTestCertificates.h"
#include "uBuildConfig.h"
#include "uCatalogueDownloads.h"
#include "uCatalogueSearch.h"
#include "uDownloadQueue.h"
#include "uDownloadResultEvent.h"
#include "uDownloaderQt.h"
#include "uMessages.h"
#include "uQuickSearchPresets.h"
#include "uZTStrings.h"

#include <QImage>
#include <QtTest>

#include <memory>

// Lets a whole request travel as a column of a data-driven test, through QVariant.
Q_DECLARE_METATYPE(TSearchRequest)

namespace {

// Upper limit for waits, not a delay: the waiting macros go on as soon as their condition holds.
constexpr int kWaitMs = 30000;

// The window's part: receives search results and thumbnails.
class TWindow : public QObject {
public:
    // One delivered answer with the view it was meant for. The tests compare the view pointer to
    // tell answers apart and do not use the object behind it.
    struct TResult {
        QObject* view = nullptr;
        TCatalogueAnswer answer;
    };
    QList<TResult> results;
    // Thumbnail pictures by the picture name their target carries.
    QHash<QString, QImage> thumbnails;

protected:
    // Results reach the window as posted events, so nothing shows up here until the test's thread
    // handles its event queue. The cast sorts out result events; anything else goes to QObject. A
    // result event counts as handled even if its view is gone or its picture is missing.
    bool event(QEvent* e) override {
        auto* result = dynamic_cast<TDownloadResultEvent*>(e);
        if (!result)
            return QObject::event(e);
        if (e->type() == WM_USER_SEARCH_RESULT) {
            // A view that is gone gets nothing.
            if (QObject* view = result->Target().BorrowedObject())
                results.append({view, ReadSearchResult(*result)});
        } else if (e->type() == WM_USER_METADATA_THUMB_PICTURE) {
            // Thumbnails carry a QString handed over with the target, whereas search results carry
            // a borrowed view. Both name and picture can be absent, and then nothing is stored. A
            // second picture under the same name replaces the first.
            const std::shared_ptr<QString> name = result->TakeTarget().HandedObject<QString>();
            const std::unique_ptr<TImagePicture> picture = result->TakePicture();
            if (name && picture)
                thumbnails.insert(*name, picture->Image());
        }
        return true;
    }
};

// A request as a quick search button would make it: mode and tag pick the preset, and all other
// fields keep their defaults.
TSearchRequest preset(TSearchMode mode, int tag) {
    TSearchRequest request;
    request.SearchMode = mode;
    request.QuickSearchTag = tag;
    return request;
}

// The items' names, for comparing an answer with what the catalogue finds.
QStringList names(const std::vector<std::shared_ptr<TMetalAsset>>& items) {
    QStringList result;
    for (const auto& item : items)
        result.append(item->Name);
    return result;
}

// Turns the catalogue's positions into names in the given order, so a comparison with names()
// checks the order of the items as well as their presence.
QStringList catalogueNames(const QList<int>& indexes) {
    QStringList result;
    for (int index : indexes)
        result.append(TLoopbackCatalogue::Instance()
                          .Items()[index]
                          .toObject()
                          .value(QStringLiteral("Name"))
                          .toString());
    return result;
}

} // namespace

class TestCatalogueDownloads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestGoesOutAsBuilt_data();
    void requestGoesOutAsBuilt();
    void everyPresetFindsItems();
    void sameSearchTwiceForOneView();
    void thumbnailsLandByTheirTargets();
    void answersWithoutItems_data();
    void answersWithoutItems();
    void failedDownloadPostsNothing();
    void stalledAnswer();
    void heldAnswerAndStop();

private:
    // Runs the queue until every worker has ended; the number of OnAllDone calls.
    int runToTheEnd(TDownloadQueue& queue);

    // Made anew for each test function and data row, so request counts start at zero and a canned
    // answer set by one test does not reach the next.
    std::unique_ptr<TLoopbackServer> m_server;
};

// Process-wide setup, done once. The language object must exist before texts are loaded into it,
// and status texts compared later are the English ones. cleanupTestCase takes things down in
// reverse order.
void TestCatalogueDownloads::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    // The server speaks https with a test certificate, which the downloader's TLS would otherwise
    // turn down.
    certificates.TrustInThisProcess();
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
}

void TestCatalogueDownloads::init() {
    m_server = std::make_unique<TLoopbackServer>();
    QString error;
    QVERIFY2(LoopbackFixtures::StartSampleServer(*m_server, &error), qPrintable(error));
}

// QtTest runs this after failed rows too, so neither the server nor changed build settings outlast
// the row that used them.
void TestCatalogueDownloads::cleanup() {
    m_server.reset();
    BuildConfig::Reset();
}

void TestCatalogueDownloads::cleanupTestCase() {
    FinalizeObjs();
    FreeLanguageObject();
}

// Blocks the test's thread until the workers are done and then delivers what they posted, so a
// caller can look at the window right after the return. Searches and thumbnails have to be queued
// before the call. The result is expected to be 1 however many downloads ran.
int TestCatalogueDownloads::runToTheEnd(TDownloadQueue& queue) {
    int allDone = 0;
    queue.OnAllDone = [&allDone](TThreadRunner*) { ++allDone; };
    queue.Run();
    queue.WaitForAll();
    // The results are posted; let them arrive.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The callback holds a reference to the local counter, and callers may use the queue again, so
    // it must not outlive this call.
    queue.OnAllDone = nullptr;
    return allDone;
}

// Each row pairs a request with the target the server must see, byte for byte. The escaped form on
// the wire is what counts, not the text of the built address.
void TestCatalogueDownloads::requestGoesOutAsBuilt_data() {
    QTest::addColumn<TSearchRequest>("request");
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("gold coins 1: quotes and a blank escaped on the wire")
        << preset(TSearchMode::GoldCoins, 1)
        << QByteArray(
               "/lgw/search.php?action=search-coins&metals=[0]&coin_types=[0,1,2]&keywords=%22Maple%20leaf%22"
               "&mints=[1]");
    // The apostrophe goes out as it is while the blank turns into %20, so not all punctuation is
    // escaped.
    QTest::newRow("gold coins 12: an apostrophe")
        << preset(TSearchMode::GoldCoins, 12)
        << QByteArray(
               "/lgw/search.php?action=search-coins&metals=[0]&coin_types=[0,1,2]&keywords=Queen's%20Beasts"
               "&mints=[4]");
    QTest::newRow("silver bars 12: mint -1")
        << preset(TSearchMode::SilverBars, 12)
        << QByteArray("/lgw/search.php?action=search-coins&metals=[1]&coin_types=[3,4]&mints=[-1]");
    // A tag without a preset still gives a valid address. It holds the action and a trailing "&"
    // but no filter, and the server must receive just that.
    QTest::newRow("other metals 16: no preset")
        << preset(TSearchMode::OtherMetals, 16) << QByteArray("/lgw/search.php?action=search-coins&");

    TSearchRequest keywords;
    // Typed text is form-encoded, unlike the presets: a blank becomes "+", "/" becomes %2F,
    // u-umlaut becomes its UTF-8 bytes %C3%BC, and "%" becomes %25. Escaping a second time would
    // turn %2F into %252F.
    keywords.SearchText = QStringLiteral("Krügerrand 1/10 oz \"100%\"");
    // Each digit is a switch for the value equal to its position. "100000" has position 0 on and
    // gives metals=[0]; "11100" below has positions 0 to 2 on and gives coin_types=[0,1,2].
    keywords.Filter.Metals = QStringLiteral("100000");
    keywords.Filter.CoinTypes = QStringLiteral("11100");
    keywords.Filter.MintID = 31;
    // One end of a range is enough to send it. With the upper ends unset, 0.1 gives [0.10,0.00]
    // with two decimals and the year 2000 gives [2000,0].
    keywords.Filter.WeightFrom = 0.1;
    keywords.Filter.YearFrom = 2000;
    QTest::newRow("keywords: escapes made once are not made again")
        << keywords
        << QByteArray(
               "/lgw/search.php?action=search-coins&keywords=Kr%C3%BCgerrand+1%2F10+oz+%22100%25%22"
               "&metals=[0]&coin_types=[0,1,2]&mints=[31]&weight_oz_range=[0.10,0.00]&years_range=[2000,0]");

    // This mode takes its words from SearchKeyword, not SearchText, and sends no filters.
    TSearchRequest caller;
    caller.SearchMode = TSearchMode::CallerKeyword;
    caller.SearchKeyword = QStringLiteral("Maple Leaf");
    QTest::newRow("caller keyword") << caller
                                    << QByteArray("/lgw/search.php?action=search-coins&keywords=Maple+Leaf");
}

void TestCatalogueDownloads::requestGoesOutAsBuilt() {
    QFETCH(TSearchRequest, request);
    QFETCH(QByteArray, target);
    TWindow window;
    // A bare QObject is enough for a view, since only its address is compared when the answer
    // arrives.
    QObject view;
    TDownloadQueue queue;
    queue.SetMaxThreads(5);
    QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(request), &window, &view));
    QCOMPARE(runToTheEnd(queue), 1);

    QCOMPARE(m_server->RequestCount(), 1);
    const TRecordedRequest sent = m_server->LastRequest();
    // Comparing the complete request line also fixes the method and the HTTP version.
    QCOMPARE(sent.requestLine, "GET " + target + " HTTP/1.1");
    QCOMPARE(sent.UserAgent(), TQtDownloader::UserAgent().toUtf8());
    QVERIFY(sent.UserAgent().startsWith("Ledgerwick [SBB]v"));

    // The answer is the catalogue's for exactly that query.
    QCOMPARE(window.results.size(), 1);
    QCOMPARE(window.results[0].view, &view);
    const TCatalogueAnswer& answer = window.results[0].answer;
    // The expected items come from running the recorded query through the catalogue again, so no
    // list of names has to be kept in step with the fixture. A query it cannot read gives no
    // value, hence the check before the dereference.
    const std::optional<QList<int>> found = TLoopbackCatalogue::Instance().Find(sent.query);
    QVERIFY(found.has_value());
    QCOMPARE(names(answer.Items), catalogueNames(*found));
    QCOMPARE(answer.Status, TCatalogueAnswerStatus::Items);
    QCOMPARE(answer.Refused, 0);
    // Picture addresses must lead back to the loopback server. One that named another host would
    // send later thumbnail downloads out of the test.
    for (const auto& item : answer.Items)
        for (const auto& picture : item->Pictures)
            QVERIFY(picture->URL.startsWith(QStringLiteral("https://") + m_server->Host() + "/lgw/Images_"));
}

void TestCatalogueDownloads::everyPresetFindsItems() {
    TWindow window;
    TDownloadQueue queue;
    queue.SetMaxThreads(5);
    // One result view per preset, so each answer is told apart.
    std::vector<std::unique_ptr<QObject>> views;
    // Holds the addresses of the preset entries, so the loop has to bind each by reference; the
    // address of a loop copy would be invalid after its pass.
    QHash<QObject*, const TQuickSearchPreset*> presetOfView;
    for (const TQuickSearchPreset& each : QuickSearchPresets()) {
        views.push_back(std::make_unique<QObject>());
        presetOfView.insert(views.back().get(), &each);
        QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(preset(each.Mode, each.Tag)), &window,
                                     views.back().get()));
    }
    // A hundred downloads on at most five threads still give one OnAllDone call: it marks the end
    // of the run, not of a worker.
    QCOMPARE(runToTheEnd(queue), 1);
    // Equal addresses would join one download, so 100 requests also show that no two presets build
    // the same address.
    QCOMPARE(m_server->RequestCount(), 100);
    QCOMPARE(window.results.size(), 100);
    // Answers may arrive in any order with five threads, so each is matched to its preset by view
    // and not by position.
    for (const TWindow::TResult& result : window.results) {
        const TQuickSearchPreset* each = presetOfView.value(result.view);
        QVERIFY(each);
        QVERIFY2(
            !result.answer.Items.empty(),
            qPrintable(QStringLiteral("mode %1 tag %2 found nothing").arg(int(each->Mode)).arg(each->Tag)));
        // An answer may hold items and still not be whole, so finding some is not enough.
        QVERIFY(result.answer.Complete());
        // Every card is of the preset's metal.
        for (const auto& item : result.answer.Items)
            QCOMPARE(QString::number(item->Metal), QString::fromLatin1(each->Metals));
    }
}

void TestCatalogueDownloads::sameSearchTwiceForOneView() {
    TWindow window;
    QObject first, second;
    TDownloadQueue queue;
    // All four calls use this same address, which is how the queue recognises a search it already
    // has.
    const QString url = BuildSearchURL(preset(TSearchMode::GoldCoins, 19));
    QVERIFY(QueueCatalogueSearch(queue, url, &window, &first));
    // Waiting already: the view would get every card twice.
    QVERIFY(!QueueCatalogueSearch(queue, url, &window, &first));
    // Another tab joins the same download.
    QVERIFY(QueueCatalogueSearch(queue, url, &window, &second));
    // The queue has not been run yet, so the entry is still waiting: one download that serves two
    // targets, the refused repeat not being counted.
    QCOMPARE(queue.ThreadCount(), 1);
    QCOMPARE(queue.FindByURL(url)->TargetCount(), 2);
    QCOMPARE(runToTheEnd(queue), 1);
    QCOMPARE(m_server->RequestCount(), 1);
    QCOMPARE(window.results.size(), 2);
    // Targets of a shared download get their answers in the order they joined, and each gets the
    // complete list of items.
    QCOMPARE(window.results[0].view, &first);
    QCOMPARE(window.results[1].view, &second);
    QCOMPARE(names(window.results[0].answer.Items), names(window.results[1].answer.Items));

    // Once the answer has come, the same search again is a new download.
    QVERIFY(QueueCatalogueSearch(queue, url, &window, &first));
    // The count goes from 1 to 2 requests and from 2 to 3 results. A finished download is neither
    // kept as a cache nor mistaken for one still waiting.
    QCOMPARE(runToTheEnd(queue), 1);
    QCOMPARE(m_server->RequestCount(), 2);
    QCOMPARE(window.results.size(), 3);
}

// Works in two rounds on one queue: a search first, then the thumbnails of the items it found. The
// second round needs the first one's answer, so the queue has to finish in between.
void TestCatalogueDownloads::thumbnailsLandByTheirTargets() {
    TWindow window;
    QObject view;
    TDownloadQueue queue;
    queue.SetMaxThreads(5);
    TSearchRequest request;
    request.SearchText = QStringLiteral("Maple");
    QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(request), &window, &view));
    QCOMPARE(runToTheEnd(queue), 1);
    QCOMPARE(window.results.size(), 1);
    const TCatalogueAnswer answer = window.results[0].answer;
    QVERIFY(answer.Items.size() >= 4);

    QStringList expected;
    for (const auto& item : answer.Items)
        for (const QString& url : ThumbnailAddresses(*item)) {
            // The name is the last part of the address with its escapes undone, so an address
            // ending in "/a%20b.png" gives "a b.png". It has to match the name that
            // IdentifyPicture returns for the image.
            const QString name = QUrl::fromPercentEncoding(url.section(u'/', -1).toUtf8());
            expected.append(name);
            // The name travels as a shared QString, and the window asks for that same type when it
            // takes the target. Here the target is owned along with the event, unlike the borrowed
            // view of a search.
            QueueCatalogueThumbnail(queue, url, &window,
                                    TDownloadTarget::Handed(std::make_shared<QString>(name)));
        }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(runToTheEnd(queue), 1);
    // The window keeps one picture per name, so equal sizes mean that each thumbnail arrived and
    // that no two share a name.
    QCOMPARE(window.thumbnails.size(), expected.size());
    for (const QString& name : expected) {
        // A name that did not arrive gives a null image of height 0, which fails the next check.
        const QImage image = window.thumbnails.value(name);
        QCOMPARE(image.height(), 200);
        // The picture is the one the target names: its colour says so.
        QCOMPARE(TLoopbackCatalogue::Instance().IdentifyPicture(image), name);
    }
}

void TestCatalogueDownloads::answersWithoutItems_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("keys"); // the key texts the server encrypts with: "ours", "swapped", "none"
    QTest::addColumn<int>("status");
    // An empty list is a proper answer that found nothing, so its status is Items although there
    // are none. An empty object is valid JSON too but has the wrong shape, hence NotAList.
    QTest::newRow("[]") << QByteArray("[]") << "ours" << int(TCatalogueAnswerStatus::Items);
    QTest::newRow("{}") << QByteArray("{}") << "ours" << int(TCatalogueAnswerStatus::NotAList);
    // Cut off after a key, so it decrypts well but does not parse. That keeps Unreadable apart
    // from Empty, which the rows below expect when decryption yields no text.
    QTest::newRow("invalid JSON") << QByteArray("[{\"Name\": ") << "ours"
                                  << int(TCatalogueAnswerStatus::Unreadable);
    QTest::newRow("not encrypted") << QByteArray("[{\"Name\": \"plain\"}] and more text to fill blocks")
                                   << "none" << int(TCatalogueAnswerStatus::Empty);
    QTest::newRow("encrypted with other keys")
        << QByteArray("[]") << "swapped" << int(TCatalogueAnswerStatus::Empty);
    QTest::newRow("empty body") << QByteArray() << "none" << int(TCatalogueAnswerStatus::Empty);
}

void TestCatalogueDownloads::answersWithoutItems() {
    QFETCH(QByteArray, body);
    QFETCH(QString, keys);
    QFETCH(int, status);
    const QByteArray key1 = LoopbackFixtures::TestKey1();
    const QByteArray key2 = LoopbackFixtures::TestKey2();
    // Swapped keys are both known to the client but used in the wrong order, which must fail just
    // like text that was not encrypted. For "none" the body goes out as it is.
    const QByteArray wire = keys == u"ours"      ? OpensslTool::EncryptForClient(body, key1, key2)
                            : keys == u"swapped" ? OpensslTool::EncryptForClient(body, key2, key1)
                                                 : body;
    m_server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok(wire));

    TWindow window;
    QObject view;
    TDownloadQueue queue;
    QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(preset(TSearchMode::GoldBars, 8)), &window, &view));
    QCOMPARE(runToTheEnd(queue), 1);
    // An answer without usable items is still posted to the window, unlike a failed download, so
    // the user can be told why the view is empty.
    QCOMPARE(window.results.size(), 1);
    const TCatalogueAnswer& answer = window.results[0].answer;
    QCOMPARE(int(answer.Status), status);
    QVERIFY(answer.Items.empty());
    QVERIFY(!answer.StatusText().isEmpty());
}

void TestCatalogueDownloads::failedDownloadPostsNothing() {
    m_server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Status(404));
    TWindow window;
    QObject view;
    TDownloadQueue queue;
    QStringList statuses;
    // A failing QCOMPARE in here leaves the lambda alone. The text is then not appended, and the
    // comparison of the whole list at the end fails as well.
    queue.OnStatus = [&statuses](TCustomDownloader*, int kind, const QString& text) {
        QCOMPARE(kind, 2);
        statuses.append(text);
    };
    QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(preset(TSearchMode::SilverCoins, 1)), &window, &view));
    // A failed download still ends its worker in the ordinary way, so the end of the run is
    // reported once. The single request checked next shows that a 404 is not tried again.
    QCOMPARE(runToTheEnd(queue), 1);
    QCOMPARE(m_server->RequestCount(), 1);
    QVERIFY(window.results.isEmpty());
    QCOMPARE(statuses, QStringList{QStringLiteral("Downloading data...")});
}

void TestCatalogueDownloads::stalledAnswer() {
    // The server never answers: the request ends at the downloader's time-out, with nothing posted.
    m_server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok("never").WithMode(TAnswerMode::Stall));
    TWindow window;
    QObject view;
    TDownloadQueue queue;
    int allDone = 0;
    queue.OnAllDone = [&allDone](TThreadRunner*) { ++allDone; };
    QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(preset(TSearchMode::GoldCoins, 26)), &window, &view));
    queue.Run();
    // Makes sure the request has reached the server, so that what ends the download is the missing
    // answer and not a failed connection.
    QVERIFY(m_server->WaitForRequests(1));
    // Spins the event loop while it waits. The limit is the downloader's own time-out plus 30000
    // ms, so an end by time-out fits in and a worker that hangs makes the test fail.
    QTRY_COMPARE_WITH_TIMEOUT(allDone, 1, TQtDownloader::DefaultSocketTimeout + kWaitMs);
    // Gives a result that was posted by mistake the chance to arrive before the window is found
    // empty.
    QCoreApplication::processEvents();
    QVERIFY(window.results.isEmpty());
}

void TestCatalogueDownloads::heldAnswerAndStop() {
    // The held answer is a good one: the full catalogue, encrypted with the right keys. Had it
    // been let through, there would be items, so an empty window shows that the stop took effect.
    m_server->SetAnswer("/lgw/search.php",
                        TLoopbackAnswer::Ok(OpensslTool::EncryptForClient(LoopbackFixtures::CatalogueJson(),
                                                                          LoopbackFixtures::TestKey1(),
                                                                          LoopbackFixtures::TestKey2()))
                            .WithMode(TAnswerMode::Hold));
    TWindow window;
    QObject view;
    TDownloadQueue queue;
    int allDone = 0;
    int progress = 0;
    queue.OnAllDone = [&allDone](TThreadRunner*) { ++allDone; };
    queue.OnProgress = [&progress](TDownloadQueue*, int, int, int) { ++progress; };
    QVERIFY(QueueCatalogueSearch(queue, BuildSearchURL(preset(TSearchMode::GoldCoins, 1)), &window, &view));
    queue.Run();
    // The stop has to fall between request and answer, so the test waits until the server holds
    // the request before it goes on.
    QVERIFY(m_server->WaitForHeld(1));
    QCOMPARE(queue.RunningCount(), 1);
    // Termination comes before the release. The other way round, the worker could finish and post
    // its result before it was told to stop.
    queue.TerminateAll();
    // The return value is the number of answers let go; 1 confirms that the request was still held
    // at the time of the stop.
    QCOMPARE(m_server->Release(), 1);
    // A stopped worker still counts towards the end of the run, so OnAllDone is called once here
    // too.
    QTRY_COMPARE_WITH_TIMEOUT(allDone, 1, kWaitMs);
    QCoreApplication::processEvents();
    // Stopped: the answer that came after is not handed on, and a stopped worker reports no progress.
    QVERIFY(window.results.isEmpty());
    QCOMPARE(progress, 0);
    // The stopped download has also left the queue's list, so its address would not be taken for
    // one still waiting.
    QCOMPARE(queue.ThreadCount(), 0);
}

QTEST_MAIN(TestCatalogueDownloads)
#include "tst_CatalogueDownloads.moc"
