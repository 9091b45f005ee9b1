// Download workers and the download queue against the loopback server: one download per address,
// one result per target, the ownership of targets, status and progress reports, stop requests,
// the encrypted text worker and the pictures of catalogue items.

#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TTestCertificates.h"
#include "uBuildConfig.h"
#include "uDownloadQueue.h"
#include "uDownloadResultEvent.h"
#include "uDownloader.h"
#include "uEncryptedDownloader.h"
#include "uMessages.h"
#include "uObjs.h"
#include "uPictureDownloader.h"
#include "uTextDownloader.h"
#include "uZTStrings.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

// Upper limit for waits that poll. The QTRY macros return as soon as their condition holds, so a
// generous value costs time only when a test fails.
constexpr int kWaitMs = 30000;

// What a window received: one entry per result message, in order.
struct TReceived {
    // The event type as a number, which is the message number given to AddDownload.
    int message = 0;
    // Set for the result of a text worker; such an entry has no picture.
    std::shared_ptr<QStringList> lines;
    std::shared_ptr<TImagePicture> picture;
    // Holding an entry also holds an object handed over through its target, so clearing the
    // received list can destroy that object.
    TDownloadTarget target;
};

// Stands in for a window. It needs no Q_OBJECT macro because it only overrides event() and
// declares no signals or slots.
class TReceiver : public QObject {
public:
    QList<TReceived> received;

protected:
    bool event(QEvent* e) override {
        // The cast picks results out by class instead of by number, since the tests use several
        // message numbers. Other events go on to QObject.
        auto* result = dynamic_cast<TDownloadResultEvent*>(e);
        if (!result)
            return QObject::event(e);
        TReceived entry;
        entry.message = int(e->type());
        entry.lines = result->TakeLines();
        entry.picture = result->TakePicture();
        entry.target = result->TakeTarget();
        received.append(entry);
        return true;
    }
};

// Makes a plain picture of the given size as PNG bytes. Tests that check Width() or Height() later
// can tell from the size that the right picture arrived.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

} // namespace

// Each test sets the server's answers, fills a queue, runs it and waits for it, then checks both
// what the windows received and how many requests the server saw. Qt Test calls init() and
// cleanup() around every test function and every data row, so no answers or request counts carry
// over from one to the next.
class TestDownloadQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void splitLines_data();
    void splitLines();
    void twoRequestsForOneAddressMakeOneDownload();
    void targetJoinsAWorkerStillDownloading();
    void targetAfterThePostGetsAFreshDownload();
    void findByURLIsExact();
    void withoutReceiverNothingIsPosted_data();
    void withoutReceiverNothingIsPosted();
    void failedDownloadsPostNothing_data();
    void failedDownloadsPostNothing();
    void resultsForAWindowThatIsGoneAreDropped();
    void statusTexts();
    void progressReports();
    void stoppedWorkersReportNoProgress();
    void encryptedAnswers_data();
    void encryptedAnswers();
    void encryptedRequestBody();
    void picturesOfAnItem();
    void picturesMayBeLargerThanTexts();

private:
    // The queue looks workers up by the exact address text, so adding and finding both build the
    // address here.
    QString url(const QString& target) const { return m_server->Url(target).toString(); }

    std::unique_ptr<TLoopbackServer> m_server;
};

// Runs once, before the first test. The certificates come first because the tests depend on the
// process trusting them, and the English texts must be loaded for statusTexts() to compare
// against. A failed QVERIFY leaves the function at that line.
void TestDownloadQueue::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeObjs();
}

// A new server for each test starts with no recorded requests, which is what the RequestCount()
// checks rely on. The host and the two exchange keys are set process-wide, so they must be in
// place before a worker runs.
void TestDownloadQueue::init() {
    m_server = std::make_unique<TLoopbackServer>();
    QVERIFY2(m_server->Start(), qPrintable(m_server->ErrorText()));
    BuildConfig::SetServerHost(m_server->Host());
    BuildConfig::SetExchangeKeys(LoopbackFixtures::TestKey1(), LoopbackFixtures::TestKey2());
}

// Runs after failed tests as well, so changed settings do not reach the next test.
void TestDownloadQueue::cleanup() {
    m_server.reset();
    BuildConfig::Reset();
}

void TestDownloadQueue::cleanupTestCase() {
    FinalizeObjs();
    FreeLanguageObject();
}

// A break ends a line and does not open a new one: "[1,\n2]\n" gives two lines, not three. A break
// alone therefore gives one empty line, while empty input gives no line at all. A leading
// byte-order mark is dropped.
void TestDownloadQueue::splitLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");
    const QStringList two{QStringLiteral("[1,"), QStringLiteral("2]")};
    QTest::newRow("CR LF") << QByteArray("[1,\r\n2]") << two;
    QTest::newRow("with a byte-order mark") << QByteArray("\xEF\xBB\xBF[1,\r\n2]") << two;
    QTest::newRow("LF, break at the end") << QByteArray("[1,\n2]\n") << two;
    QTest::newRow("CR") << QByteArray("[1,\r2]\r\n") << two;
    QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("nothing") << QByteArray() << QStringList();
    QTest::newRow("a break alone") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("UTF-8") << QByteArray("Kr\xC3\xBCgerrand") << QStringList{QStringLiteral("Krügerrand")};
}

void TestDownloadQueue::splitLines() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TTextDownloader::SplitLines(text), lines);
    // Joining ends every line with CR LF, the last one too, whatever breaks the input had:
    // "[1,\n2]" comes back as "[1,\r\n2]\r\n". An empty list gives an empty string, which keeps it
    // distinct from a list holding one empty line.
    QCOMPARE(TTextDownloader::JoinLines(lines), lines.isEmpty() ? QString() : lines.join("\r\n") + "\r\n");
}

void TestDownloadQueue::twoRequestsForOneAddressMakeOneDownload() {
    m_server->SetAnswer("/lgw/a.txt", TLoopbackAnswer::Ok("\xEF\xBB\xBFone\r\ntwo\n", "text/plain"));
    TReceiver window;
    QObject viewA, viewB;
    TDownloadQueue queue;
    // With room for five workers, a single request to the server shows that the two calls were
    // merged and not merely queued one behind the other.
    queue.SetMaxThreads(5);
    int textReady = 0;
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/a.txt"), QString(), WM_USER_SEARCH_RESULT, &window,
                      TDownloadTarget::Borrowed(&viewA));
    // The first request's worker class, message and window stand.
    queue.AddDownload(&TPictureDownloader::Create, url("/lgw/a.txt"), QString(), WM_USER_ITEM_PICTURE,
                      nullptr, TDownloadTarget::Borrowed(&viewB));
    QCOMPARE(queue.ThreadCount(), 1);
    // The cast succeeds only if the worker is still the text worker of the first call, although
    // the second call asked for a picture worker.
    auto* worker = dynamic_cast<TTextDownloader*>(queue.FindByURL(url("/lgw/a.txt")));
    QVERIFY(worker);
    QCOMPARE(worker->TargetCount(), 2);
    // The handler belongs to the worker and not to a target, so it runs once even with two
    // targets. It has to be set before Run().
    worker->OnTextReady = [&](TCustomDownloader*, const QStringList& list) {
        ++textReady;
        QCOMPARE(list, (QStringList{"one", "two"}));
    };
    queue.Run();
    queue.WaitForAll();

    // Results reach the window as posted events, so waiting for the workers is not enough; this
    // spins the event loop until both have been delivered.
    QTRY_COMPARE_WITH_TIMEOUT(window.received.size(), 2, kWaitMs);
    QCOMPARE(m_server->RequestCount(), 1);
    QCOMPARE(textReady, 1);
    QCOMPARE(window.received[0].target.BorrowedObject(), &viewA);
    QCOMPARE(window.received[1].target.BorrowedObject(), &viewB);
    // The second call named no window and another message, yet both entries arrive here under the
    // first call's message.
    for (const TReceived& entry : std::as_const(window.received)) {
        QCOMPARE(entry.message, int(WM_USER_SEARCH_RESULT));
        QVERIFY(entry.lines);
        QVERIFY(!entry.picture);
        QCOMPARE(*entry.lines, (QStringList{"one", "two"}));
    }
    // This compares the pointers, not the texts: each message carries its own list, so a receiver
    // that changes its lines does not affect the other.
    QVERIFY(window.received[0].lines != window.received[1].lines);
    QVERIFY(queue.Idle());
}

void TestDownloadQueue::targetJoinsAWorkerStillDownloading() {
    // Hold keeps the answer back until Release(), so the second request is certain to come while
    // the first worker is still downloading.
    m_server->SetAnswer("/lgw/b.txt", TLoopbackAnswer::Ok("b", "text/plain").WithMode(TAnswerMode::Hold));
    TReceiver window;
    TDownloadQueue queue;
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/b.txt"), QString(), WM_USER_SEARCH_RESULT, &window,
                      TDownloadTarget::Borrowed(&window));
    queue.Run();
    QVERIFY(m_server->WaitForHeld(1));
    // An empty target still counts as one and gets its own message, hence two results from one
    // request.
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/b.txt"), QString(), WM_USER_SEARCH_RESULT, &window,
                      TDownloadTarget());
    QCOMPARE(queue.ThreadCount(), 1);
    QCOMPARE(m_server->Release(), 1);
    queue.WaitForAll();
    QTRY_COMPARE_WITH_TIMEOUT(window.received.size(), 2, kWaitMs);
    QCOMPARE(m_server->RequestCount(), 1);
}

// Covers the gap between a worker posting its results and leaving the queue. A target that joined
// it then would never be served, so AddDownload has to start a second worker for the same address.
void TestDownloadQueue::targetAfterThePostGetsAFreshDownload() {
    m_server->SetAnswer("/lgw/c.txt", TLoopbackAnswer::Ok("c", "text/plain"));
    TReceiver window;
    QObject late;
    TDownloadQueue queue;
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/c.txt"), QString(), WM_USER_SEARCH_RESULT, &window,
                      TDownloadTarget::Borrowed(&window));
    auto* first = dynamic_cast<TTextDownloader*>(queue.FindByURL(url("/lgw/c.txt")));
    // The first worker has posted and is still listed while its text handler runs.
    first->OnTextReady = [&](TCustomDownloader* sender, const QStringList&) {
        QVERIFY(static_cast<TCustomDownloader*>(sender)->Posted());
        // The lookup still finds the finished worker, so being listed is not enough for a new
        // target to join it; whether it has posted decides.
        QCOMPARE(queue.FindByURL(url("/lgw/c.txt")), sender);
        queue.AddDownload(&TTextDownloader::Create, url("/lgw/c.txt"), QString(), WM_USER_SEARCH_RESULT,
                          &window, TDownloadTarget::Borrowed(&late));
    };
    queue.Run();
    // The wait also covers the worker that was added from inside the handler, which is why the
    // count is 0 at the end.
    queue.WaitForAll();
    QTRY_COMPARE_WITH_TIMEOUT(window.received.size(), 2, kWaitMs);
    QCOMPARE(window.received[1].target.BorrowedObject(), &late);
    QCOMPARE(m_server->RequestCount(), 2);
    QCOMPARE(queue.ThreadCount(), 0);
}

// Addresses that differ only in case make two workers, and a trailing space is enough to find
// none.
void TestDownloadQueue::findByURLIsExact() {
    TDownloadQueue queue;
    queue.AddDownload(&TTextDownloader::Create, QStringLiteral("https://host/A"), QString(), 0, nullptr, {});
    queue.AddDownload(&TTextDownloader::Create, QStringLiteral("https://host/a"), QString(), 0, nullptr, {});
    QCOMPARE(queue.ThreadCount(), 2);
    QCOMPARE(queue.FindByURL(QStringLiteral("https://host/a"))->URL, QStringLiteral("https://host/a"));
    QVERIFY(!queue.FindByURL(QStringLiteral("https://host/a ")));
    // Never started: the queue frees them when it goes.
}

// Either lack alone must be enough to keep the result from being posted.
void TestDownloadQueue::withoutReceiverNothingIsPosted_data() {
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("message");
    QTest::newRow("no window") << false << int(WM_USER_ITEM_PICTURE);
    QTest::newRow("message 0") << true << 0;
}

void TestDownloadQueue::withoutReceiverNothingIsPosted() {
    QFETCH(bool, window);
    QFETCH(int, message);
    m_server->SetAnswer("/lgw/t.txt", TLoopbackAnswer::Ok("t", "text/plain"));
    m_server->SetAnswer("/lgw/Images_Large/p.png", TLoopbackAnswer::Ok(png(8, 6), "image/png"));
    TReceiver receiver;
    TDownloadQueue queue;
    queue.SetMaxThreads(2);
    auto handed = std::make_shared<QString>(QStringLiteral("message object"));
    // The weak pointer watches the object without owning it. As the shared pointer is moved into
    // the target below, expiry shows that the queue's side has released it.
    const std::weak_ptr<QString> watch = handed;
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/t.txt"), QString(), message,
                      window ? &receiver : nullptr, TDownloadTarget::Borrowed(&receiver));
    queue.AddDownload(&TPictureDownloader::Create, url("/lgw/Images_Large/p.png"), QString(), message,
                      window ? &receiver : nullptr, TDownloadTarget::Handed(std::move(handed)));
    bool textReady = false;
    dynamic_cast<TTextDownloader*>(queue.FindByURL(url("/lgw/t.txt")))->OnTextReady =
        [&](TCustomDownloader*, const QStringList&) { textReady = true; };
    queue.Run();
    queue.WaitForAll();

    // Both downloads still take place and the text handler still runs; only the messages are left
    // out.
    QCOMPARE(m_server->RequestCount(), 2);
    QVERIFY(textReady);
    // Delivers whatever may have been posted; without this the list would be empty even if a
    // message were on its way.
    QCoreApplication::processEvents();
    QVERIFY(receiver.received.isEmpty());
    // The picture worker lets its handed-over target go when it ends.
    QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), kWaitMs);
}

// Status 204 is a success but brings no content, and it counts as a failed text download. In the
// last row the content type claims a picture and the bytes are not one, so the bytes decide.
void TestDownloadQueue::failedDownloadsPostNothing_data() {
    QTest::addColumn<TLoopbackAnswer>("answer");
    QTest::addColumn<bool>("picture");
    QTest::newRow("text: 404") << TLoopbackAnswer::Status(404) << false;
    QTest::newRow("text: 204") << TLoopbackAnswer::Status(204) << false;
    QTest::newRow("picture: 500") << TLoopbackAnswer::Status(500) << true;
    QTest::newRow("picture: not a picture") << TLoopbackAnswer::Ok("<html>no</html>", "image/png") << true;
}

void TestDownloadQueue::failedDownloadsPostNothing() {
    QFETCH(TLoopbackAnswer, answer);
    QFETCH(bool, picture);
    m_server->SetAnswer("/lgw/x", answer);
    TReceiver window;
    auto view = std::make_unique<QObject>();
    auto handed = picture ? std::make_shared<int>(7) : nullptr;
    // In the text rows nothing is handed over, so this pointer is empty and counts as expired from
    // the start. The check at the end therefore bears only on the picture rows.
    const std::weak_ptr<int> watch = handed;
    TDownloadQueue queue;
    queue.AddDownload(picture ? &TPictureDownloader::Create : &TTextDownloader::Create, url("/lgw/x"),
                      QString(), WM_USER_SEARCH_RESULT, &window,
                      picture ? TDownloadTarget::Handed(std::move(handed))
                              : TDownloadTarget::Borrowed(view.get()));
    bool textReady = false;
    // For a picture worker the cast gives null and no handler is set.
    if (auto* text = dynamic_cast<TTextDownloader*>(queue.FindByURL(url("/lgw/x"))))
        text->OnTextReady = [&](TCustomDownloader*, const QStringList&) { textReady = true; };
    queue.Run();
    queue.WaitForAll();
    QCOMPARE(m_server->RequestCount(), 1);
    QCoreApplication::processEvents();
    QVERIFY(window.received.isEmpty());
    QVERIFY(!textReady);
    QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), kWaitMs);
    // A borrowed object stays with its owner: the test still holds the view and reads it after the
    // worker has ended.
    QCOMPARE(view->objectName(), QString()); // still there and untouched
}

// The answer is held until the window has been destroyed, so the result comes for a receiver that
// no longer exists. The handed-over object must still be released, or it would leak with the
// dropped message.
void TestDownloadQueue::resultsForAWindowThatIsGoneAreDropped() {
    m_server->SetAnswer("/lgw/Images_Thumbs/g.png",
                        TLoopbackAnswer::Ok(png(4, 4), "image/png").WithMode(TAnswerMode::Hold));
    auto window = std::make_unique<TReceiver>();
    auto handed = std::make_shared<int>(1);
    const std::weak_ptr<int> watch = handed;
    TDownloadQueue queue;
    queue.AddDownload(&TPictureDownloader::Create, url("/lgw/Images_Thumbs/g.png"), QString(),
                      WM_USER_METADATA_THUMB_PICTURE, window.get(),
                      TDownloadTarget::Handed(std::move(handed)));
    queue.Run();
    QVERIFY(m_server->WaitForHeld(1));
    window.reset();
    m_server->Release();
    queue.WaitForAll();
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), kWaitMs);
}

void TestDownloadQueue::statusTexts() {
    m_server->SetAnswer("/lgw/s.txt", TLoopbackAnswer::Ok("s", "text/plain"));
    m_server->SetAnswer("/lgw/Images_Large/s.png", TLoopbackAnswer::Ok(png(2, 2), "image/png"));
    QList<std::tuple<TCustomDownloader*, int, QString>> reports;
    TDownloadQueue queue;
    queue.OnStatus = [&](TCustomDownloader* sender, int kind, const QString& text) {
        // Status reports arrive on the main thread, not on the worker's, so a handler may touch
        // the user interface.
        QCOMPARE(QThread::currentThread(), qApp->thread());
        reports.append({sender, kind, text});
    };
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/s.txt"), QString(), 0, nullptr, {});
    queue.AddDownload(&TPictureDownloader::Create, url("/lgw/Images_Large/s.png"), QString(), 0, nullptr, {});
    // Both pointers are taken before the run and afterwards only compared with the reported
    // senders, never followed, because finished workers leave the queue.
    TCustomDownloader* text = queue.FindByURL(url("/lgw/s.txt"));
    TCustomDownloader* picture = queue.FindByURL(url("/lgw/Images_Large/s.png"));
    queue.Run();
    queue.WaitForAll();
    // Each worker reports once. The order is that of the AddDownload calls, since this queue keeps
    // its default thread limit.
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports[0] == std::make_tuple(text, 2, QStringLiteral("Downloading data...")));
    QVERIFY(
        reports[1] ==
        std::make_tuple(picture, 2, QStringLiteral("Downloading image: ") + url("/lgw/Images_Large/s.png")));
}

// With the default limit one worker runs at a time. Each start gives one report of waiting,
// running and total, where total is the sum of the other two: 2+1=3, then 1+1=2, then 0+1=1.
// Finished workers no longer count, and there is no closing report of zeros.
void TestDownloadQueue::progressReports() {
    for (const char* name : {"/lgw/1.txt", "/lgw/2.txt", "/lgw/3.txt"})
        m_server->SetAnswer(name, TLoopbackAnswer::Ok(name, "text/plain"));
    QList<QList<int>> progress;
    int allDone = 0;
    TDownloadQueue queue;
    queue.OnProgress = [&](TDownloadQueue* sender, int waiting, int running, int total) {
        QCOMPARE(sender, &queue);
        progress.append({waiting, running, total});
    };
    queue.OnAllDone = [&](TThreadRunner*) { ++allDone; };
    for (const char* name : {"/lgw/1.txt", "/lgw/2.txt", "/lgw/3.txt"})
        queue.AddDownload(&TTextDownloader::Create, url(QLatin1String(name)), QString(), 0, nullptr, {});
    queue.Run();
    queue.WaitForAll();
    QCOMPARE(progress, (QList<QList<int>>{{2, 1, 3}, {1, 1, 2}, {0, 1, 1}}));
    QCOMPARE(allDone, 1);
    // First and last request show that the workers start in the order they were added.
    QCOMPARE(m_server->Requests().first().target, QByteArray("/lgw/1.txt"));
    QCOMPARE(m_server->Requests().last().target, QByteArray("/lgw/3.txt"));
}

// Workers told to stop before the run send no request and report no progress, but the queue still
// reports once that all is done and still releases the handed-over object.
void TestDownloadQueue::stoppedWorkersReportNoProgress() {
    TReceiver window;
    auto handed = std::make_shared<int>(3);
    const std::weak_ptr<int> watch = handed;
    int progress = 0;
    int allDone = 0;
    TDownloadQueue queue;
    queue.SetMaxThreads(5);
    queue.OnProgress = [&](TDownloadQueue*, int, int, int) { ++progress; };
    queue.OnAllDone = [&](TThreadRunner*) { ++allDone; };
    queue.AddDownload(&TTextDownloader::Create, url("/lgw/s1"), QString(), WM_USER_SEARCH_RESULT, &window,
                      {});
    queue.AddDownload(&TPictureDownloader::Create, url("/lgw/s2"), QString(), WM_USER_ITEM_PICTURE, &window,
                      TDownloadTarget::Handed(std::move(handed)));
    // The stop request must come before Run(), so that no worker can reach the server first.
    queue.TerminateAll();
    queue.Run();
    queue.WaitForAll();
    QCOMPARE(progress, 0);
    QCOMPARE(allDone, 1);
    QCOMPARE(m_server->RequestCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), kWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(window.received.isEmpty());
}

// The first two rows decrypt to text, which is then split as in splitLines(). The other three
// cannot be decrypted: nothing follows the vector, the last three bytes are cut off, or the two
// keys are swapped.
void TestDownloadQueue::encryptedAnswers_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("lines");
    const QByteArray key1 = LoopbackFixtures::TestKey1();
    const QByteArray key2 = LoopbackFixtures::TestKey2();
    const QByteArray iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
    QTest::newRow("[]") << OpensslTool::EncryptForClient("[]", key1, key2) << QStringList{"[]"};
    QTest::newRow("two lines with a mark")
        << OpensslTool::EncryptForClient("\xEF\xBB\xBF[1,\r\n2]", key1, key2) << QStringList{"[1,", "2]"};
    QTest::newRow("only a vector") << iv << QStringList();
    QTest::newRow("ragged") << OpensslTool::EncryptForClient("[1,2,3]", key1, key2).chopped(3)
                            << QStringList();
    // What comes out under the wrong keys depends on the vector too, so it is passed in here to
    // keep it the same from run to run.
    QTest::newRow("other keys") << OpensslTool::EncryptForClient("[]", key2, key1, iv) << QStringList();
}

// An answer that cannot be decrypted differs from a failed download: the window still gets its one
// message and the handler its one call, both with an empty list.
void TestDownloadQueue::encryptedAnswers() {
    QFETCH(QByteArray, body);
    QFETCH(QStringList, lines);
    QVERIFY(!body.isEmpty());
    // The answer is set for the path alone, while the worker asks for the same path with a query.
    m_server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok(body));
    TReceiver window;
    TDownloadQueue queue;
    queue.AddDownload(&TEncryptedTextDownloader::Create, url("/lgw/search.php?action=search-coins&q=x"),
                      QString(), WM_USER_SEARCH_RESULT, &window, TDownloadTarget::Borrowed(&window));
    QList<QStringList> handed;
    dynamic_cast<TTextDownloader*>(queue.FindByURL(url("/lgw/search.php?action=search-coins&q=x")))
        ->OnTextReady = [&](TCustomDownloader*, const QStringList& list) { handed.append(list); };
    queue.Run();
    queue.WaitForAll();
    QTRY_COMPARE_WITH_TIMEOUT(window.received.size(), 1, kWaitMs);
    QCOMPARE(*window.received.first().lines, lines);
    QCOMPARE(handed, QList<QStringList>{lines});
    const TRecordedRequest request = m_server->LastRequest();
    // Without request text the worker sends a GET, and the query goes out unchanged and readable.
    QCOMPARE(request.requestLine, QByteArray("GET /lgw/search.php?action=search-coins&q=x HTTP/1.1"));
}

// Request text turns the download into a POST with an encrypted body. The "½" lies outside ASCII
// and takes two bytes in UTF-8, so the comparison would show a wrong text encoding.
void TestDownloadQueue::encryptedRequestBody() {
    m_server->SetAnswer("/lgw/search.php",
                        TLoopbackAnswer::Ok(OpensslTool::EncryptForClient("[]", LoopbackFixtures::TestKey1(),
                                                                          LoopbackFixtures::TestKey2())));
    TDownloadQueue queue;
    const QString request = QStringLiteral("keywords=Maple Leaf ½");
    queue.AddDownload(&TEncryptedTextDownloader::Create, url("/lgw/search.php"), request, 0, nullptr, {});
    queue.Run();
    queue.WaitForAll();
    const TRecordedRequest sent = m_server->LastRequest();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // The body is Base64 broken into lines with CR LF. The breaks are taken out of a copy, since
    // replace() changes the array it is called on.
    const QByteArray body = QByteArray::fromBase64(QByteArray(sent.body).replace("\r\n", ""));
    // If decryption fails, the "?" makes the comparison fail with a readable value instead of
    // reading an empty optional.
    QCOMPARE(OpensslTool::DecryptFromServer(body, LoopbackFixtures::TestKey1(), LoopbackFixtures::TestKey2())
                 .value_or("?"),
             request.toUtf8());
}

// Of the five pictures only obverse and reverse are fetched: the thumbnail is not downloaded with
// this mask, the side picture has no address and the last one already has its data.
void TestDownloadQueue::picturesOfAnItem() {
    const QString base = m_server->BaseUrl() + QStringLiteral("/lgw/Images_Large/");
    for (const char* name : {"o.png", "r.png", "t.png", "loaded.png"})
        m_server->SetAnswer("/lgw/Images_Large/" + QByteArray(name),
                            TLoopbackAnswer::Ok(png(10, 20), "image/png").WithMode(TAnswerMode::Hold));
    auto item = std::make_shared<TMetalAsset>();
    item->Pictures.push_back(std::make_unique<TCoverPicture>(pkThumbnail, base + "t.png"));
    item->Pictures.push_back(std::make_unique<TCoverPicture>(pkObverse, base + "o.png"));
    item->Pictures.push_back(std::make_unique<TCoverPicture>(pkReverse, base + "r.png"));
    item->Pictures.push_back(std::make_unique<TCoverPicture>(pkSide, QString()));
    item->Pictures.push_back(std::make_unique<TCoverPicture>(pkInABox, base + "loaded.png"));
    QVERIFY(item->Pictures.back()->LoadFromData(png(1, 1)));
    const std::weak_ptr<TMetalAsset> watch = item;

    TReceiver window;
    TDownloadQueue queue;
    queue.SetMaxThreads(5);
    // Both calls want the same two addresses, so the second adds targets to the workers of the
    // first: 2 workers with 2 targets each make 4 messages from 2 requests. There is no Run()
    // here, as DownloadPictures gets the queue going.
    item->DownloadPictures(queue, 0x3E, &window, WM_USER_ITEM_PICTURE, false);
    QCOMPARE(queue.ThreadCount(), 2);
    item->DownloadPictures(queue, 0x3E, &window, WM_USER_ITEM_PICTURE, true);
    QCOMPARE(queue.ThreadCount(), 2);
    QVERIFY(m_server->WaitForHeld(2));
    // The window lets the item go while its downloads run: they keep it.
    item.reset();
    QVERIFY(!watch.expired());
    QCOMPARE(m_server->Release(), 2);
    queue.WaitForAll();

    QTRY_COMPARE_WITH_TIMEOUT(window.received.size(), 4, kWaitMs);
    QCOMPARE(m_server->RequestCount(), 2);
    QStringList kinds;
    for (const TReceived& entry : std::as_const(window.received)) {
        QCOMPARE(entry.message, int(WM_USER_ITEM_PICTURE));
        // The handed-over object holds the item together with the picture the download was for, so
        // the receiver needs no lookup of its own.
        const auto target = entry.target.HandedObject<TMetalCovertMsgObj>();
        QVERIFY(target);
        QCOMPARE(target->Asset, watch.lock());
        QVERIFY(entry.picture);
        QCOMPARE(entry.picture->Height(), 20);
        // The receiver, not the worker, puts the downloaded data into the item's picture.
        target->Picture->Assign(*entry.picture);
        QVERIFY(!target->Picture->IsEmpty());
        kinds.append(PictureKindName(target->Picture->Kind));
    }
    // The two workers end in either order; each posts to its targets in the order they came.
    kinds.sort();
    QCOMPARE(kinds, (QStringList{"Obverse", "Obverse", "Reverse", "Reverse"}));
    QVERIFY(watch.lock()->PictureOfKind(pkThumbnail)->IsEmpty());
    // By now the received targets are the last owners of the item, so clearing them destroys it;
    // an owner left anywhere else would show in the next check.
    window.received.clear();
    QVERIFY(watch.expired());
}

// A picture of some 20 MB arrives; a text answer of that size is refused.
void TestDownloadQueue::picturesMayBeLargerThanTexts() {
    // BMP stores the pixels uncompressed, so the size is predictable: 3000 pixels of 3 bytes make
    // rows of 9000 bytes, and 2400 rows make 21,600,000 bytes plus a header. A one-coloured PNG
    // would shrink to far less.
    QImage image(3000, 2400, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QBuffer bitmap;
    bitmap.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&bitmap, "BMP"));
    // Both limits are checked first, because the test proves something only while the size lies
    // between them.
    QVERIFY(bitmap.data().size() > MaxTextAnswerSize);
    QVERIFY(bitmap.data().size() < MaxPictureAnswerSize);
    m_server->SetAnswer("/lgw/Images_Large/big.bmp", TLoopbackAnswer::Ok(bitmap.data(), "image/bmp"));
    // QBuffer ignores setData() while it is open, so it must be closed before its large array can
    // be dropped.
    bitmap.close();
    bitmap.setData(QByteArray());

    TReceiver window;
    // Declared outside both blocks, so the borrowed view outlives the queues and the messages that
    // refer to it.
    QObject view;
    bool textReady = false;
    {
        TDownloadQueue queue;
        queue.AddDownload(&TTextDownloader::Create, url("/lgw/Images_Large/big.bmp"), QString(),
                          WM_USER_SEARCH_RESULT, &window, TDownloadTarget::Borrowed(&view));
        dynamic_cast<TTextDownloader*>(queue.FindByURL(url("/lgw/Images_Large/big.bmp")))->OnTextReady =
            [&](TCustomDownloader*, const QStringList&) { textReady = true; };
        queue.Run();
        queue.WaitForAll();
    }
    QCoreApplication::processEvents();
    QVERIFY(!textReady);
    QVERIFY(window.received.isEmpty());

    {
        // A new queue asks for the same address again, this time with the worker that has the
        // larger limit.
        TDownloadQueue queue;
        queue.AddDownload(&TPictureDownloader::Create, url("/lgw/Images_Large/big.bmp"), QString(),
                          WM_USER_ITEM_PICTURE, &window, TDownloadTarget::Borrowed(&view));
        queue.Run();
        queue.WaitForAll();
    }
    // The queue is already gone here; a posted result does not need it in order to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(window.received.size(), 1, kWaitMs);
    QVERIFY(window.received.first().picture);
    QCOMPARE(window.received.first().picture->Width(), 3000);
}

// Supplies main() with an application object, which the posted events and the calls on the main
// thread depend on.
QTEST_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
