// The downloader against the loopback server: what counts as success, the status of a failure,
// redirections, time-out and cancel, the request it sends, the proxy of the settings, cookies,
// downloads into files and the connection test.

#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TRecordingProxy.h"
#include "TTestCertificates.h"
#include "uBuildConfig.h"
#include "uCookieStore.h"
#include "uDownloader.h"
#include "uDownloaderQt.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uProxyValues.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <array>
#include <memory>

#include <zlib.h>

namespace {

// An upper limit for waiting on another thread, not a delay: the waits end as soon as their
// condition holds.
constexpr int kWaitMs = 30000;

// The -1 stands for no request made. It differs from 0, the status these tests expect whenever the
// client itself gives up on an answer.
struct TOutcome {
    bool ok = false;
    int status = -1;
    QByteArray body;
};

// Runs one blocking download into memory and gathers what the tests compare. The body is taken
// after failures too, so tests can check that nothing unwanted reached the stream.
TOutcome fetch(TQtDownloader& downloader, const QUrl& url) {
    downloader.SetURL(url.toString());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TOutcome outcome;
    outcome.ok = downloader.DownloadToStream(buffer);
    outcome.status = downloader.LastStatus();
    outcome.body = buffer.data();
    return outcome;
}

// Uses a new downloader without a cookie store. It takes the proxy settings in force at this
// moment, so tests must set them before the call.
TOutcome fetch(const QUrl& url) {
    TQtDownloader downloader(nullptr);
    return fetch(downloader, url);
}

// data as zlib compresses it: 15 + 16 window bits give a gzip member, 15 a zlib stream and -15 raw
// deflate data. Zeros are given by their count, so that a large output is never held here.
QByteArray deflated(const QByteArray& data, int windowBits, qint64 zeros = 0) {
    // Zeroing the structure leaves the allocator fields null, which makes zlib use its own
    // defaults.
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out;
    std::array<char, 64 * 1024> buffer;
    // One piece of 1 MiB is fed again and again, so even a huge run of zeros costs no more memory
    // than this.
    const QByteArray zeroPiece(1024 * 1024, '\0');
    // Feeds one piece of input and collects what comes out. An output buffer filled to the last
    // byte may mean that more is waiting, so the loop goes on until deflate leaves room in it; by
    // then the input is used up as well.
    const auto run = [&](const char* in, qint64 size, int flush) {
        // zlib declares next_in without const but does not write to the input.
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
        zs.avail_in = uInt(size);
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, flush);
            out.append(buffer.data(), qsizetype(buffer.size() - zs.avail_out));
        } while (zs.avail_out == 0);
    };
    run(data.constData(), data.size(), Z_NO_FLUSH);
    // The last piece may be shorter: for 2.5 MiB left is 2.5, 1.5 and 0.5 MiB, which feeds 1, 1
    // and 0.5, and then falls below zero and ends the loop.
    for (qint64 left = zeros; left > 0; left -= zeroPiece.size())
        run(zeroPiece.constData(), qMin<qint64>(left, zeroPiece.size()), Z_NO_FLUSH);
    // Z_FINISH without new input writes out what zlib still holds and the trailer. Without it the
    // data would be a stream cut short.
    run(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    return out;
}

constexpr int Gzip = 15 + 16;
constexpr int Zlib = 15;
constexpr int RawDeflate = -15;

// Hidden and system files are listed too, so a leftover is not missed because of its attributes.
// QDir sorts by name, which lets two lists be compared directly.
QStringList tempFiles() {
    return QDir(TempFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Each test starts its own loopback server and sets the answers before the downloader asks for
// them. Success, LastStatus() and the body show the client's side, while the server's recorded
// requests show what was really sent. The proxy settings and BuildConfig are global to the
// process, so init() and cleanup() bring them back around each test.
class TestDownloader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void untrustedCertificates_data();
    void untrustedCertificates();
    void redirections_data();
    void redirections();
    void stalledAnswerTimesOut();
    void cancelAbortsTheRequestInProgress();
    void requestLineAndUserAgent();
    void getOrPost_data();
    void getOrPost();
    void proxy_data();
    void proxy();
    void environmentProxyNeverApplies();
    void cookiesLiveThroughRedirections();
    void otherSchemesAreRefused();
    void downloadToFile();
    void encodedAnswers_data();
    void encodedAnswers();
    void answersPastTheBoundFail_data();
    void answersPastTheBoundFail();
    void fileDownloadsHaveTheBoundToo();
    void connectionTest_data();
    void connectionTest();
    void connectionTestKeepsTheInterfaceServed();
};

// The loopback server's certificates must be trusted before the first HTTPS request, otherwise
// each ordinary download here would fail like those in untrustedCertificates().
void TestDownloader::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
}

// Runs before each test and each data row. A proxy left over from another test would reach a new
// downloader, because it reads these values when it is made.
void TestDownloader::init() {
    InetAccess = iaDirect;
    ProxyHost.clear();
    ProxyPort = 0;
    ProxyUsername.clear();
    ProxyPassword.clear();
}

// Runs after failed tests as well, so a changed connection test address or proxy does not outlive
// the test that set it.
void TestDownloader::cleanup() {
    BuildConfig::Reset();
    init();
}

// Only 200 counts as success: even 204, which is no error in HTTP, gives false. The status tells
// the failures apart, with the server's own number when an answer arrived whole and 0 when it did
// not.
void TestDownloader::answers_data() {
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<TLoopbackAnswer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");

    const TLoopbackAnswer text = TLoopbackAnswer::Ok(LoopbackFixtures::CompressibleText(), "text/plain");
    QTest::newRow("200") << QByteArray("/a") << text << true << 200;
    QTest::newRow("gzip") << QByteArray("/a") << text.WithEncoding(TContentEncoding::Gzip) << true << 200;
    QTest::newRow("deflate") << QByteArray("/a") << text.WithEncoding(TContentEncoding::Deflate) << true
                             << 200;
    QTest::newRow("404 with a body") << QByteArray("/a") << TLoopbackAnswer::Status(404) << false << 404;
    // The answer is placed on another route, while the test always asks for /a.
    QTest::newRow("no such route") << QByteArray("/elsewhere") << text << false << 404;
    QTest::newRow("204") << QByteArray("/a") << TLoopbackAnswer::Status(204) << false << 204;
    QTest::newRow("400") << QByteArray("/a") << TLoopbackAnswer::Status(400) << false << 400;
    QTest::newRow("500") << QByteArray("/a") << TLoopbackAnswer::Status(500) << false << 500;
    // The answer was to be a 200, but a body that breaks off makes the whole request a failure
    // with status 0.
    QTest::newRow("closed mid-answer")
        << QByteArray("/a") << text.WithMode(TAnswerMode::CloseMidAnswer) << false << 0;
}

void TestDownloader::answers() {
    QFETCH(QByteArray, route);
    QFETCH(TLoopbackAnswer, answer);
    QFETCH(bool, ok);
    QFETCH(int, status);
    const auto server = TLoopbackServer::Started();
    server->SetAnswer(route, answer);

    TQtDownloader downloader(nullptr);
    const TOutcome outcome = fetch(downloader, server->Url(QStringLiteral("/a")));
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.status, status);
    // The busy mark must be cleared after failures just as after success.
    QVERIFY(!downloader.IsBusy());
    if (ok)
        QCOMPARE(outcome.body, answer.body); // compressed answers arrive decoded
    // One request even for the failing rows: the downloader does not try again by itself.
    QCOMPARE(server->RequestCount(), 1);
}

// One certificate has no trusted issuer, the other is for a different host name. Either fault
// alone must be enough to fail.
void TestDownloader::untrustedCertificates_data() {
    QTest::addColumn<TServerIdentity>("identity");
    QTest::newRow("self-signed") << TServerIdentity::SelfSigned;
    QTest::newRow("names another host") << TServerIdentity::WrongHost;
}

void TestDownloader::untrustedCertificates() {
    QFETCH(TServerIdentity, identity);
    const auto server = TLoopbackServer::Started(identity);
    server->SetAnswer("/a", TLoopbackAnswer::Ok("secret"));

    const TOutcome outcome = fetch(server->Url(QStringLiteral("/a")));
    QCOMPARE(outcome.ok, false);
    QCOMPARE(outcome.status, 0);
    QVERIFY(!outcome.body.contains("secret"));
    // The TLS handshake fails before anything is sent over HTTP, so the server never sees the
    // request or its path and query.
    QCOMPARE(server->RequestCount(), 0);
}

// Ten redirections are still followed and the eleventh is one too many. A step from https down to
// http fails at the first hop.
void TestDownloader::redirections_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("toPlainHttp");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("status");

    QTest::newRow("one") << 1 << false << true << 200;
    QTest::newRow("ten") << 10 << false << true << 200;
    QTest::newRow("eleven") << 11 << false << false << 0;
    QTest::newRow("down to http") << 1 << true << false << 0;
}

void TestDownloader::redirections() {
    QFETCH(int, hops);
    QFETCH(bool, toPlainHttp);
    QFETCH(bool, ok);
    QFETCH(int, status);
    const auto server = TLoopbackServer::Started();
    const auto plain = TLoopbackServer::Started(TServerIdentity::Localhost, TLoopbackServer::TScheme::Http);
    TLoopbackAnswer answer = TLoopbackAnswer::Ok("arrived");
    // The server answers with this many redirections before it gives the real answer.
    answer.redirectHops = hops;
    if (toPlainHttp)
        answer.redirectBase = plain->BaseUrl();
    server->SetAnswer("/lgw/search.php", answer);
    // The plain server has a good answer ready. If the client followed the redirection it would
    // succeed, so a failure can only come from its refusal to go there.
    plain->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok("arrived over http"));

    const TOutcome outcome = fetch(server->Url(QStringLiteral("/lgw/search.php?action=search-coins&x=1")));
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.status, status);
    if (ok)
        QCOMPARE(outcome.body, QByteArray("arrived"));
    QCOMPARE(plain->RequestCount(), 0);
}

void TestDownloader::stalledAnswerTimesOut() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/stall", TLoopbackAnswer::Ok("never").WithMode(TAnswerMode::Stall));

    TQtDownloader downloader(nullptr);
    // The default is 20 seconds, given in milliseconds. The test shortens it to 300 so that it
    // need not wait that long.
    QCOMPARE(downloader.SocketTimeout(), 20000);
    downloader.SetSocketTimeout(300);
    const TOutcome outcome = fetch(downloader, server->Url(QStringLiteral("/stall")));
    QCOMPARE(outcome.ok, false);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(server->RequestCount(), 1);
}

// DownloadToStream() blocks its caller, so the request runs in a second thread and this one
// cancels it. The order matters: first the server must hold the request, then the downloader must
// say it is busy, and only then does Cancel() meet a request in progress.
void TestDownloader::cancelAbortsTheRequestInProgress() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/held", TLoopbackAnswer::Ok("late").WithMode(TAnswerMode::Hold));

    TQtDownloader downloader(nullptr);
    downloader.SetURL(server->Url(QStringLiteral("/held")).toString());
    QVERIFY(!downloader.IsBusy());
    downloader.Cancel(); // nothing in progress: no effect on the next request
    // Starts as true, so the false checked below must have been set by the thread.
    bool ok = true;
    // The lambda captures by reference, so the downloader and ok have to live until the thread has
    // ended.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ok = downloader.DownloadToStream(buffer);
    }));
    thread->start();
    // The server has the whole request now and keeps back the answer. Cancelling earlier could
    // come before the request had begun, where it has no effect.
    QVERIFY(server->WaitForHeld(1));
    QTRY_VERIFY_WITH_TIMEOUT(downloader.IsBusy(), kWaitMs);
    downloader.Cancel();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), kWaitMs);
    // Joins the thread, so that what it wrote to ok can be read here.
    thread->wait();
    QCOMPARE(ok, false);
    QCOMPARE(downloader.LastStatus(), 0);
    QVERIFY(!downloader.IsBusy());
    server->Release();
}

void TestDownloader::requestLineAndUserAgent() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok("prices"));

    QVERIFY(fetch(server->Url(QStringLiteral("/lgw/spot.php?currency=USD"))).ok);
    const TRecordedRequest request = server->LastRequest();
    QCOMPARE(request.requestLine, QByteArray("GET /lgw/spot.php?currency=USD HTTP/1.1"));
    // The text is spelled out rather than taken from the downloader, which pins its exact form;
    // only the version follows the build configuration.
    const QByteArray agent = "Ledgerwick [SBB]v" + BuildConfig::Version().toLatin1() + " x64";
    QCOMPARE(request.UserAgent(), agent);
    QCOMPARE(TQtDownloader::UserAgent().toLatin1(), agent);
    // The client's own list, which names at least these two.
    QByteArrayList encodings;
    // The header is a list with commas and optional blanks, so its parts are trimmed and compared
    // one by one. Order and further entries do not matter.
    for (const QByteArray& encoding : request.Header("Accept-Encoding").split(','))
        encodings.append(encoding.trimmed());
    QVERIFY(encodings.contains("gzip"));
    QVERIFY(encodings.contains("deflate"));
    QVERIFY(request.secure);
}

// PostData decides the method. Without it the request is a GET and ContentType is ignored; with it
// the request is a POST, whose type falls back to that of a form when none is given.
void TestDownloader::getOrPost_data() {
    QTest::addColumn<QString>("postData");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("sentType");

    QTest::newRow("no body: GET whatever the type")
        << QString() << QStringLiteral("text/plain") << QByteArray("GET") << QByteArray();
    QTest::newRow("body, no type") << QStringLiteral("a=1&b=%C3%A4") << QString() << QByteArray("POST")
                                   << QByteArray("application/x-www-form-urlencoded");
    QTest::newRow("body and type") << QStringLiteral("{\"a\":1}") << QStringLiteral("application/json")
                                   << QByteArray("POST") << QByteArray("application/json");
}

void TestDownloader::getOrPost() {
    QFETCH(QString, postData);
    QFETCH(QString, contentType);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, sentType);
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok("answer"));

    TQtDownloader downloader(nullptr);
    downloader.PostData = postData;
    downloader.ContentType = contentType;
    QVERIFY(fetch(downloader, server->Url(QStringLiteral("/lgw/search.php"))).ok);
    const TRecordedRequest request = server->LastRequest();
    QCOMPARE(request.method, method);
    QCOMPARE(request.Header("Content-Type"), sentType);
    // The text goes out as UTF-8 and is not escaped again: %C3%A4 arrives just as it was set.
    QCOMPARE(request.body, postData.toUtf8());
}

// Only the value 2 leads through the proxy; 0 and 1 connect directly even though host and port are
// set in each row. A proxy that asks for credentials and gets none makes the request fail.
void TestDownloader::proxy_data() {
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("proxyWantsCredentials");
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("authorization"); // the last one the proxy saw

    // The password holds a colon on purpose. Basic credentials join user and password with one,
    // and only the first colon separates them, so "tester:pa:ss" still means the password "pa:ss".
    const QByteArray basic =
        TRecordingProxy::BasicAuthorization(QStringLiteral("tester"), QStringLiteral("pa:ss"));
    QTest::newRow("0: direct, though a proxy is set")
        << 0 << QStringLiteral("tester") << false << false << true << QByteArray();
    QTest::newRow("1: direct") << 1 << QString() << false << false << true << QByteArray();
    QTest::newRow("2, no user: no credentials") << 2 << QString() << false << true << true << QByteArray();
    QTest::newRow("2 with user: basic credentials")
        << 2 << QStringLiteral("tester") << true << true << true << basic;
    QTest::newRow("2, credentials wanted, no user")
        << 2 << QString() << true << true << false << QByteArray();
}

void TestDownloader::proxy() {
    QFETCH(int, access);
    QFETCH(QString, user);
    QFETCH(bool, proxyWantsCredentials);
    QFETCH(bool, used);
    QFETCH(bool, ok);
    QFETCH(QByteArray, authorization);
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok("prices"));
    TRecordingProxy proxy;
    QVERIFY2(proxy.Start(), qPrintable(proxy.ErrorText()));
    if (proxyWantsCredentials)
        proxy.RequireCredentials(QStringLiteral("tester"), QStringLiteral("pa:ss"));

    // The settings must be in place before the downloader is made. Two of them are reset right
    // after, so a downloader that read them only at the request would go direct and fail the rows
    // that expect the proxy.
    InetAccess = TInetAccess(access);
    ProxyHost = proxy.Host();
    ProxyPort = proxy.Port();
    ProxyUsername = user;
    ProxyPassword = QStringLiteral("pa:ss");
    TQtDownloader downloader(nullptr);
    // The values are read when the downloader is made.
    InetAccess = iaDirect;
    ProxyHost.clear();

    const TOutcome outcome = fetch(downloader, server->Url(QStringLiteral("/lgw/spot.php?currency=USD")));
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(proxy.WasUsed(), used);
    // A refusal by the proxy counts as no answer from the server and gives 0, not the proxy's own
    // status.
    QCOMPARE(outcome.status, ok ? 200 : 0);
    if (used) {
        // For an https address the client asks the proxy for a tunnel, so the proxy sees CONNECT
        // and not the GET inside it.
        QCOMPARE(proxy.Records().first().method, QByteArray("CONNECT"));
        QCOMPARE(proxy.LastProxyAuthorization(), authorization);
    }
    // Without a tunnel the server is never reached.
    QCOMPARE(server->RequestCount(), ok ? 1 : 0);
}

// With access set to direct, neither proxy variables in the environment nor Qt's system
// configuration may bring in a proxy.
void TestDownloader::environmentProxyNeverApplies() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/a", TLoopbackAnswer::Ok("direct"));
    TRecordingProxy proxy;
    QVERIFY2(proxy.Start(), qPrintable(proxy.ErrorText()));
    const QByteArray address = "http://" + proxy.Host().toLatin1() + ':' + QByteArray::number(proxy.Port());
    const QByteArray names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy"};
    for (const QByteArray& name : names)
        qputenv(name.constData(), address);
    // Makes Qt take up the system's proxy settings for connections that name none. Without this
    // the variables might have no effect and the test would prove little.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    const TOutcome outcome = fetch(server->Url(QStringLiteral("/a")));

    // Undone before the checks: a failed QVERIFY leaves the function at once, and the variables
    // would then stay set for the tests that follow.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    for (const QByteArray& name : names)
        qunsetenv(name.constData());
    QVERIFY(outcome.ok);
    QVERIFY(!proxy.WasUsed());
}

void TestDownloader::cookiesLiveThroughRedirections() {
    const auto server = TLoopbackServer::Started();
    TLoopbackAnswer answer = TLoopbackAnswer::Ok("with cookie");
    answer.redirectHops = 1;
    // The cookie has to be taken from the redirecting answer: the first request carries none, and
    // the request to the target must already send it.
    answer.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc123; Path=/; Secure"));
    server->SetAnswer("/c", answer);

    // Declared before the downloader, which holds a pointer to it, so it is destroyed after it.
    TCookieStore store;
    TQtDownloader downloader(&store);
    QVERIFY(fetch(downloader, server->Url(QStringLiteral("/c"))).ok);
    const QList<TRecordedRequest> requests = server->Requests();
    // Qt's client may send a request again on a kept-alive connection that the server closed, so
    // the redirection is found by its target rather than by counting.
    QVERIFY(requests.size() >= 2);
    QVERIFY(!requests.first().HasHeader("Cookie"));
    QCOMPARE(requests.first().path, QByteArray("/c"));
    for (const TRecordedRequest& r : requests)
        if (r.path != "/c")
            QCOMPARE(r.Header("Cookie"), QByteArray("session=abc123"));
    QCOMPARE(requests.last().Header("Cookie"), QByteArray("session=abc123"));
    // The cookie also ends up in the caller's store, once, although more than one answer may have
    // set it.
    QCOMPARE(store.Cookies().size(), 1);
    QCOMPARE(store.Cookies().first().value(), QByteArray("abc123"));
}

// Qt's network classes can load file, data and qrc addresses by themselves, so the downloader has
// to refuse them before it asks. The file really exists and is readable, so the failure does not
// come from a missing target.
void TestDownloader::otherSchemesAreRefused() {
    QTemporaryDir folder;
    const QString local = folder.filePath(QStringLiteral("local.txt"));
    QFile file(local);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("private");
    file.close();

    const QUrl targets[] = {QUrl::fromLocalFile(local), QUrl(QStringLiteral("data:text/plain,private")),
                            QUrl(QStringLiteral("qrc:/ENGLISHLANG"))};
    for (const QUrl& target : targets) {
        const TOutcome outcome = fetch(target);
        QVERIFY2(!outcome.ok, qPrintable(target.toString()));
        QCOMPARE(outcome.status, 0);
        QVERIFY(outcome.body.isEmpty());
    }
}

void TestDownloader::downloadToFile() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/a", TLoopbackAnswer::Ok("new content"));
    server->SetAnswer("/missing", TLoopbackAnswer::Status(404));
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("target.bin"));
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the new content, 26 bytes against 11, so that a file not cut to size would show
    // a rest of the old text.
    old.write("old content that is longer");
    old.close();

    TQtDownloader downloader(nullptr);
    downloader.SetFileName(name);
    downloader.SetURL(server->Url(QStringLiteral("/a")).toString());
    QVERIFY(downloader.DownloadToFile());
    QFile result(name);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), QByteArray("new content"));
    result.close();

    // A failed request leaves the file there, without the old content.
    downloader.SetURL(server->Url(QStringLiteral("/missing")).toString());
    QVERIFY(!downloader.DownloadToFile());
    QCOMPARE(downloader.LastStatus(), 404);
    QVERIFY(QFile::exists(name));
    QVERIFY(result.open(QIODevice::ReadOnly));
    QVERIFY(!result.readAll().contains("new content"));
    result.close();

    // A target that cannot be created is reported by an exception and not by false, which stands
    // for a failed request.
    downloader.SetFileName(folder.filePath(QStringLiteral("no/such/folder/file.bin")));
    QVERIFY_THROWS_EXCEPTION(EFCreateError, downloader.DownloadToFile());
    // The exception leaves DownloadToFile() early, and the busy mark must be cleared on that way
    // too.
    QVERIFY(!downloader.IsBusy());
}

// Bodies decoded by their encoding; one that cannot be decoded, ends early or decodes past the
// bound is a failure of the client, with status 0, whatever the server said.
void TestDownloader::encodedAnswers_data() {
    QTest::addColumn<TLoopbackAnswer>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QByteArray text = LoopbackFixtures::CompressibleText();
    const QByteArray gzip = deflated(text, Gzip);
    const QByteArray zlib = deflated(text, Zlib);
    QTest::newRow("gzip") << TLoopbackAnswer::Encoded(gzip, TContentEncoding::Gzip) << 200 << text;
    QTest::newRow("deflate as a zlib stream")
        << TLoopbackAnswer::Encoded(zlib, TContentEncoding::Deflate) << 200 << text;
    // Servers send either form under the name "deflate", so the client must recognise data without
    // the zlib header as well.
    QTest::newRow("deflate as raw deflate data")
        << TLoopbackAnswer::Encoded(deflated(text, RawDeflate), TContentEncoding::Deflate) << 200 << text;
    // A gzip body may consist of several members in a row. Stopping after the first would lose
    // "and more" without any error.
    QTest::newRow("two gzip members")
        << TLoopbackAnswer::Encoded(gzip + deflated("and more", Gzip), TContentEncoding::Gzip) << 200
        << text + "and more";
    TLoopbackAnswer chunked = TLoopbackAnswer::Encoded(gzip, TContentEncoding::Gzip);
    chunked.chunked = true;
    QTest::newRow("gzip in chunks") << chunked << 200 << text;
    // No text, but a complete member with header and trailer, so this is a success with an empty
    // body, unlike the broken bodies below.
    QTest::newRow("empty gzip") << TLoopbackAnswer::Encoded(deflated({}, Gzip), TContentEncoding::Gzip) << 200
                                << QByteArray();

    QTest::newRow("bad gzip body") << TLoopbackAnswer::Encoded("this is no gzip data", TContentEncoding::Gzip)
                                   << 0 << QByteArray();
    // Fails in both readings of "deflate": 0xFF is no zlib header, and as raw data its low bits
    // name the reserved block type.
    QTest::newRow("bad deflate body")
        << TLoopbackAnswer::Encoded(QByteArray(64, '\xFF'), TContentEncoding::Deflate) << 0 << QByteArray();
    QTest::newRow("gzip cut short") << TLoopbackAnswer::Encoded(gzip.left(gzip.size() / 2),
                                                                TContentEncoding::Gzip)
                                    << 0 << QByteArray();
    // A gzip trailer is eight bytes, a checksum and a length. With four cut off the text itself is
    // all there, yet the stream has not reached its end and must not count as complete.
    QTest::newRow("gzip without its trailer")
        << TLoopbackAnswer::Encoded(gzip.chopped(4), TContentEncoding::Gzip) << 0 << QByteArray();
    QTest::newRow("zlib stream cut short")
        << TLoopbackAnswer::Encoded(zlib.left(zlib.size() / 2), TContentEncoding::Deflate) << 0
        << QByteArray();
    // A zlib header takes two bytes, so a single one does not even settle which form of deflate
    // this is.
    QTest::newRow("one byte of deflate")
        << TLoopbackAnswer::Encoded(zlib.left(1), TContentEncoding::Deflate) << 0 << QByteArray();
    // Zeros compress to a small fraction of their size, so the bound has to be applied to the
    // decoded bytes; the received ones stay far below it.
    QTest::newRow("gzip bomb past the bound")
        << TLoopbackAnswer::Encoded(deflated({}, Gzip, MaxTextAnswerSize + 1), TContentEncoding::Gzip) << 0
        << QByteArray();
    TLoopbackAnswer badError = TLoopbackAnswer::Encoded("this is no gzip data", TContentEncoding::Gzip);
    badError.status = 404;
    QTest::newRow("404 whose body cannot be decoded") << badError << 0 << QByteArray();
}

void TestDownloader::encodedAnswers() {
    QFETCH(TLoopbackAnswer, answer);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/a", answer);

    TQtDownloader downloader(nullptr);
    const TOutcome outcome = fetch(downloader, server->Url(QStringLiteral("/a")));
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.ok, status == 200);
    if (status == 200)
        QCOMPARE(outcome.body, body);
    // Holds for failed answers as well: whatever was written before the failure never exceeds the
    // bound.
    QVERIFY(outcome.body.size() <= MaxTextAnswerSize);
    QVERIFY(!downloader.IsBusy());
}

// The server makes these answers as it sends them: what the client holds is what it read.
void TestDownloader::answersPastTheBoundFail_data() {
    QTest::addColumn<TLoopbackAnswer>("answer");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<bool>("ok");

    // One byte too many, the smallest size that has to fail. The row at the bound itself must
    // still succeed.
    const qint64 past = MaxTextAnswerSize + 1;
    // The second argument chooses chunks. With a length told the client could know in advance that
    // the answer is too large; in chunks it only finds out by counting.
    QTest::newRow("length told") << TLoopbackAnswer::Streamed(past, false) << MaxTextAnswerSize << false;
    QTest::newRow("in chunks") << TLoopbackAnswer::Streamed(past, true) << MaxTextAnswerSize << false;
    QTest::newRow("1 GiB in chunks") << TLoopbackAnswer::Streamed(qint64(1) << 30, true) << MaxTextAnswerSize
                                     << false;
    QTest::newRow("at the bound") << TLoopbackAnswer::Streamed(MaxTextAnswerSize, true) << MaxTextAnswerSize
                                  << true;
    // The same size that failed under the text bound passes here, because the bound belongs to the
    // downloader and not to the answer.
    QTest::newRow("a picture's bound")
        << TLoopbackAnswer::Streamed(past, false) << MaxPictureAnswerSize << true;
    TLoopbackAnswer small = TLoopbackAnswer::Ok(LoopbackFixtures::CompressibleText());
    // The bound is one byte less than the decoded text, while the gzip form on the wire is
    // smaller. Counting received bytes would let this answer through.
    QTest::newRow("a small bound, decoded size")
        << small.WithEncoding(TContentEncoding::Gzip) << qint64(small.body.size() - 1) << false;
}

void TestDownloader::answersPastTheBoundFail() {
    QFETCH(TLoopbackAnswer, answer);
    QFETCH(qint64, bound);
    QFETCH(bool, ok);
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/big", answer);

    TQtDownloader downloader(nullptr);
    // A new downloader starts with the bound for texts; larger answers need it raised before the
    // request.
    QCOMPARE(downloader.MaxAnswerSize, MaxTextAnswerSize);
    downloader.MaxAnswerSize = bound;
    const TOutcome outcome = fetch(downloader, server->Url(QStringLiteral("/big")));
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.status, ok ? 200 : 0);
    QVERIFY(outcome.body.size() <= bound);
    // Streamed answers have no stored body to compare with, so the size and the last byte stand in
    // for it. For a size of n the last byte has index n - 1.
    if (ok && answer.streamedSize > 0) {
        QCOMPARE(outcome.body.size(), answer.streamedSize);
        QCOMPARE(outcome.body.back(), TLoopbackAnswer::StreamedByte(answer.streamedSize - 1));
    }
    // The connection stays usable for the next request.
    server->SetAnswer("/small", TLoopbackAnswer::Ok("small"));
    // The same downloader is used again, with its bound still set, so an answer given up halfway
    // must leave nothing behind that spoils the next one.
    QCOMPARE(fetch(downloader, server->Url(QStringLiteral("/small"))).body, QByteArray("small"));
}

void TestDownloader::fileDownloadsHaveTheBoundToo() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/big", TLoopbackAnswer::Streamed(MaxTextAnswerSize + 1, true));
    QTemporaryDir folder;
    TQtDownloader downloader(nullptr);
    downloader.SetFileName(folder.filePath(QStringLiteral("target.bin")));
    downloader.SetURL(server->Url(QStringLiteral("/big")).toString());
    QVERIFY(!downloader.DownloadToFile());
    QCOMPARE(downloader.LastStatus(), 0);
    // The bound holds for what is on the disk too: writing has to stop there rather than be
    // checked afterwards.
    QVERIFY(QFileInfo(downloader.FileName()).size() <= MaxTextAnswerSize);
}

void TestDownloader::connectionTest_data() {
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<bool>("ok");
    QTest::newRow("page answers 200") << QByteArray("/") << true;
    QTest::newRow("page missing") << QByteArray("/elsewhere") << false;
}

// Points the connection test at a loopback page over plain http. It must ask for the page exactly
// once, report success only for a good answer and leave no temporary file, whichever way it ends.
void TestDownloader::connectionTest() {
    QFETCH(QByteArray, route);
    QFETCH(bool, ok);
    const auto page = TLoopbackServer::Started(TServerIdentity::Localhost, TLoopbackServer::TScheme::Http);
    page->SetAnswer(route, TLoopbackAnswer::Ok("<html>home</html>", "text/html"));
    BuildConfig::SetConnectionTestUrl(page->BaseUrl() + QStringLiteral("/"));
    // Other programs may have files there as well, so the lists before and after are compared
    // instead of expecting an empty one.
    const QStringList before = tempFiles();

    QCOMPARE(TestInternetConnection(), ok);
    QCOMPARE(page->RequestCount(), 1);
    QCOMPARE(page->LastRequest().requestLine, QByteArray("GET / HTTP/1.1"));
    QCOMPARE(tempFiles(), before);

    // Nowhere to connect to.
    page->Stop();
    QCOMPARE(TestInternetConnection(), false);
    QCOMPARE(tempFiles(), before);
}

void TestDownloader::connectionTestKeepsTheInterfaceServed() {
    const auto page = TLoopbackServer::Started(TServerIdentity::Localhost, TLoopbackServer::TScheme::Http);
    page->SetAnswer("/", TLoopbackAnswer::Ok("<html>home</html>", "text/html").WithMode(TAnswerMode::Hold));
    BuildConfig::SetConnectionTestUrl(page->BaseUrl() + QStringLiteral("/"));

    // The held answer is released by a timer of this thread: the test can only succeed when this
    // thread goes on serving its events while it waits.
    bool timerRan = false;
    QTimer release;
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so it
    // keeps asking until the server holds the request.
    release.setInterval(0);
    connect(&release, &QTimer::timeout, this, [&] {
        if (page->HeldCount() > 0) {
            timerRan = true;
            page->Release();
            // One release is enough; stopping the timer also keeps it from firing on with nothing
            // left to do.
            release.stop();
        }
    });
    release.start();
    // Returns only after the page has answered, and that needs the timer above to run inside this
    // call. If the wait blocked the thread, the answer would stay held and the connection test
    // could not succeed.
    QVERIFY(TestInternetConnection());
    QVERIFY(timerRan);
}

QTEST_MAIN(TestDownloader)
#include "tst_downloader.moc"
