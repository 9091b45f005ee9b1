// The loopback server, its certificates, its encrypted sample answers and the recording proxy,
// seen from an ordinary Qt network client.

#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TRecordingProxy.h"
#include "TTestCertificates.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslError>
#include <QTest>

#include <memory>

namespace {

// Longest wait for a network event, in milliseconds. The waits poll and end as soon as their
// condition holds, so only a failing run uses the whole time.
constexpr int kWaitMs = 30000;
const QByteArray kUserAgent = "Ledgerwick [SBB]v1.0.0.1 x64";

// A copy of what a reply held, so that a test can go on reading it after the reply itself has been
// handed to deleteLater.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when no HTTP answer came at all, as after a failed handshake: the missing attribute
    // is an invalid QVariant, which toInt turns into 0.
    int status = 0;
    QByteArray body;
    QByteArray contentEncoding;
    // The errors of the client's whole life up to this reply, not of this one reply alone, since
    // Client gathers them in one list.
    QList<QSslError::SslError> sslErrors;
    // False when the wait ran out; the other members then show an unfinished reply.
    bool finished = false;
};

// One GET as the program makes it: its own user agent, no proxy unless one is given, at most
// ten redirections.
class Client {
public:
    // NoProxy is set explicitly, so a proxy configured for the application or the system cannot
    // come between the test and the loopback address.
    explicit Client(const QNetworkProxy& proxy = QNetworkProxy(QNetworkProxy::NoProxy)) {
        m_manager.setProxy(proxy);
    }

    // Sends the request without waiting, so several can be under way on one manager. Each reply
    // goes to finish afterwards, which collects the result and deletes it.
    QNetworkReply* start(const QUrl& url) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
        // No redirect policy is set here, so whether a redirection is followed or refused rests on
        // Qt's default; only the number is limited.
        request.setMaximumRedirectsAllowed(10);
        QNetworkReply* reply = m_manager.get(request);
        // The errors are only noted. Nothing calls ignoreSslErrors, so a bad certificate still
        // ends the handshake. The lambda writes into this client, which therefore has to outlive
        // its running replies.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this](const QList<QSslError>& errors) {
            for (const QSslError& e : errors)
                m_sslErrors.append(e.error());
        });
        return reply;
    }

    // Runs the event loop until the reply is finished, which also moves the client's other replies
    // forward. The reply must not be used after this call.
    Fetched finish(QNetworkReply* reply) {
        Fetched result;
        // A timeout is stored instead of checked here, because QVERIFY leaves a function with a
        // plain return and so cannot stand in one that returns a value.
        result.finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, kWaitMs);
        result.error = reply->error();
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An aborted reply is already closed, and reading from a closed device makes Qt print a
        // warning.
        result.body = reply->isOpen() ? reply->readAll() : QByteArray();
        // Qt decodes a compressed body by itself but leaves this header in place, so the test can
        // still tell what travelled on the wire.
        result.contentEncoding = reply->rawHeader("Content-Encoding");
        result.sslErrors = m_sslErrors;
        reply->deleteLater();
        return result;
    }

    Fetched get(const QUrl& url) { return finish(start(url)); }

private:
    QNetworkAccessManager m_manager;
    // Filled by the lambda in start and never cleared, so a test that needs the errors of one
    // request makes its own Client.
    QList<QSslError::SslError> m_sslErrors;
};

} // namespace

// Each test starts its own servers, so request counts and serial numbers begin afresh and no
// answer leaks from one test into the next. Qt Test runs initTestCase first, and the https tests
// depend on the trust it sets up. A slot ending in _data fills the table for the slot of the same
// name, which then runs once for each row.
class TestLoopbackServer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void getIsAnsweredAndRecorded();
    void certificates_data();
    void certificates();
    void answers_data();
    void answers();
    void redirections_data();
    void redirections();
    void heldAndStalledAnswers();
    void encryption_data();
    void encryption();
    void sampleAnswers();
    void proxy_data();
    void proxy();
};

// When a check fails here, Qt Test skips the remaining tests, which would otherwise fail one after
// another at the handshake.
void TestLoopbackServer::initTestCase() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    // This has to happen before the first request, because requests without a configuration of
    // their own take their authorities from the default one; the next check looks there for the
    // same reason.
    certificates.TrustInThisProcess();
    QVERIFY(
        QSslConfiguration::defaultConfiguration().caCertificates().contains(certificates.CaCertificate()));
}

// Follows two plain requests from the client's result to the server's record of them, and shows
// how the server picks an answer when two routes fit.
void TestLoopbackServer::getIsAnsweredAndRecorded() {
    const auto server = TLoopbackServer::Started();
    QVERIFY(server->IsListening());
    QVERIFY(server->Port() != 0);
    // The port is known only once the server runs, so every expected address in these tests is put
    // together from Port() or BaseUrl().
    QCOMPARE(server->BaseUrl(), QStringLiteral("https://127.0.0.1:%1").arg(server->Port()));
    // A route without a query answers any query on its path, while one with a query answers just
    // that and takes precedence. USD thus gets the first answer, and EUR, which fits both, gets
    // the second.
    server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok("usd-or-any", "text/plain"));
    server->SetAnswer("/lgw/spot.php?currency=EUR", TLoopbackAnswer::Ok("eur-only", "text/plain"));

    Client client;
    const Fetched usd = client.get(server->Url(QStringLiteral("/lgw/spot.php?currency=USD")));
    QCOMPARE(usd.error, QNetworkReply::NoError);
    QCOMPARE(usd.status, 200);
    QCOMPARE(usd.body, QByteArray("usd-or-any"));
    QCOMPARE(client.get(server->Url(QStringLiteral("/lgw/spot.php?currency=EUR"))).body,
             QByteArray("eur-only"));

    // This local list keeps the records alive for the reference taken below.
    const QList<TRecordedRequest> requests = server->Requests();
    QCOMPARE(requests.size(), 2);
    const TRecordedRequest& first = requests.first();
    // Serial numbers start at 1, not 0.
    QCOMPARE(first.serial, 1);
    QVERIFY(first.secure);
    QCOMPARE(first.requestLine, QByteArray("GET /lgw/spot.php?currency=USD HTTP/1.1"));
    QCOMPARE(first.method, QByteArray("GET"));
    QCOMPARE(first.path, QByteArray("/lgw/spot.php"));
    QCOMPARE(first.query, QByteArray("currency=USD"));
    QCOMPARE(first.UserAgent(), kUserAgent);
    // The Host header carries the port because it is not the default one for https.
    QCOMPARE(first.Header("host"), QStringLiteral("127.0.0.1:%1").arg(server->Port()).toLatin1());
    // A count by path leaves the query out, so the USD and the EUR request both belong to it.
    QCOMPARE(server->RequestCount("/lgw/spot.php"), 2);
    QCOMPARE(server->RequestCount("/lgw/search.php"), 0);
    // Both requests went over one kept-alive connection.
    QCOMPARE(requests.last().connection, first.connection);
    QCOMPARE(server->ConnectionCount(), 1);
}

void TestLoopbackServer::certificates_data() {
    QTest::addColumn<TServerIdentity>("identity");
    // The enumerators travel as int, which Qt Test can store and print without a registered type.
    QTest::addColumn<int>("sslError"); // QSslError::NoError: trusted

    QTest::newRow("signed by the test authority") << TServerIdentity::Localhost << int(QSslError::NoError);
    QTest::newRow("names another host") << TServerIdentity::WrongHost << int(QSslError::HostNameMismatch);
    QTest::newRow("self-signed") << TServerIdentity::SelfSigned << int(QSslError::SelfSignedCertificate);
}

// Looks at each certificate from both ends: the error the client reports, and whether a request
// got as far as the server.
void TestLoopbackServer::certificates() {
    QFETCH(TServerIdentity, identity);
    QFETCH(int, sslError);
    const auto server = TLoopbackServer::Started(identity);
    QVERIFY(server->IsListening());
    server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok("prices"));

    Client client;
    const Fetched fetched = client.get(server->Url(QStringLiteral("/lgw/spot.php?currency=USD")));
    QVERIFY(fetched.finished);
    if (sslError == QSslError::NoError) {
        QCOMPARE(fetched.error, QNetworkReply::NoError);
        QVERIFY(fetched.sslErrors.isEmpty());
        // One request here and none in the other branch: HTTP starts only after the handshake, so
        // a refused certificate means that not even the request line was sent.
        QCOMPARE(server->RequestCount(), 1);
    } else {
        // Both bad certificates end in this same network error, so only the list of SSL errors
        // tells them apart. It is searched, not compared whole, as one certificate can raise
        // several errors.
        QCOMPARE(fetched.error, QNetworkReply::SslHandshakeFailedError);
        QVERIFY2(fetched.sslErrors.contains(QSslError::SslError(sslError)), "the expected certificate error");
        QCOMPARE(server->RequestCount(), 0);
    }
}

// The route column says where the server puts the answer; the client asks for /a in every row. The
// body column counts only in rows that expect no error.
void TestLoopbackServer::answers_data() {
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<TLoopbackAnswer>("answer");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QByteArray text = LoopbackFixtures::CompressibleText();
    // A const base for the rows below: WithEncoding and WithMode give back changed copies and
    // leave this one as it is.
    const TLoopbackAnswer ok = TLoopbackAnswer::Ok(text, "text/plain");
    QTest::newRow("200") << QByteArray("/a") << ok << int(QNetworkReply::NoError) << 200 << text;
    // The answer sits under a path nobody asks for, so the 404 comes from the server's own
    // handling of an unknown route.
    QTest::newRow("no answer set: 404")
        << QByteArray("/elsewhere") << ok << int(QNetworkReply::ContentNotFoundError) << 404 << QByteArray();
    QTest::newRow("404") << QByteArray("/a") << TLoopbackAnswer::Status(404)
                         << int(QNetworkReply::ContentNotFoundError) << 404 << QByteArray();
    QTest::newRow("204") << QByteArray("/a") << TLoopbackAnswer::Status(204) << int(QNetworkReply::NoError)
                         << 204 << QByteArray();
    QTest::newRow("500") << QByteArray("/a") << TLoopbackAnswer::Status(500)
                         << int(QNetworkReply::InternalServerError) << 500 << QByteArray();
    QTest::newRow("gzip") << QByteArray("/a") << ok.WithEncoding(TContentEncoding::Gzip)
                          << int(QNetworkReply::NoError) << 200 << text;
    QTest::newRow("deflate") << QByteArray("/a") << ok.WithEncoding(TContentEncoding::Deflate)
                             << int(QNetworkReply::NoError) << 200 << text;
    // The status line and headers arrive before the connection drops, which is why the status is
    // 200 although the reply ends in an error.
    QTest::newRow("closed mid-answer") << QByteArray("/a") << ok.WithMode(TAnswerMode::CloseMidAnswer)
                                       << int(QNetworkReply::RemoteHostClosedError) << 200 << QByteArray();
}

void TestLoopbackServer::answers() {
    QFETCH(QByteArray, route);
    QFETCH(TLoopbackAnswer, answer);
    QFETCH(int, error);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    const auto server = TLoopbackServer::Started();
    server->SetAnswer(route, answer);

    Client client;
    const Fetched fetched = client.get(server->Url(QStringLiteral("/a")));
    QVERIFY(fetched.finished);
    QCOMPARE(int(fetched.error), error);
    QCOMPARE(fetched.status, status);
    // After an error the body may be an error text or a fragment, and the table makes no statement
    // about it.
    if (error == QNetworkReply::NoError)
        QCOMPARE(fetched.body, body);
    // Compressed on the wire, decoded by the client.
    const QByteArray encodings[] = {"", "gzip", "deflate"};
    // The array is indexed by the enumerator's number, so its order must match TContentEncoding:
    // Gzip is 1 and gives "gzip". Rows answered by a 404, a 204 or a 500 are left out.
    if (route == "/a" && status == 200)
        QCOMPARE(fetched.contentEncoding, encodings[int(answer.encoding)]);
    // The request is recorded even when no answer is set for it, and a connection cut mid-answer
    // does not make the client ask again.
    QCOMPARE(server->RequestCount("/a"), 1);
}

// The last column counts requests at the https server, the first one included. Ten hops make 1 +
// 10 = 11. With eleven hops the client follows ten and refuses the next, so the count is again 11.
// A step down to http is refused at once, leaving 1.
void TestLoopbackServer::redirections_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("toPlainHttp");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("requests");

    QTest::newRow("one") << 1 << false << int(QNetworkReply::NoError) << 2;
    QTest::newRow("ten") << 10 << false << int(QNetworkReply::NoError) << 11;
    QTest::newRow("eleven") << 11 << false << int(QNetworkReply::TooManyRedirectsError) << 11;
    QTest::newRow("down to http") << 1 << true << int(QNetworkReply::InsecureRedirectError) << 1;
}

void TestLoopbackServer::redirections() {
    QFETCH(int, hops);
    QFETCH(bool, toPlainHttp);
    QFETCH(int, error);
    QFETCH(int, requests);
    const auto server = TLoopbackServer::Started();
    // Runs in every row, so that the check for zero requests on it also covers the redirections
    // that stay on https.
    const auto plain = TLoopbackServer::Started(TServerIdentity::Localhost, TLoopbackServer::TScheme::Http);
    QVERIFY(plain->IsListening());
    TLoopbackAnswer answer = TLoopbackAnswer::Ok("arrived");
    // The server makes the intermediate hops itself and gives the "arrived" answer only when none
    // is left.
    answer.redirectHops = hops;
    if (toPlainHttp)
        answer.redirectBase = plain->BaseUrl();
    server->SetAnswer("/lgw/search.php", answer);
    plain->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok("arrived over http"));

    Client client;
    const Fetched fetched =
        client.get(server->Url(QStringLiteral("/lgw/search.php?action=search-coins&keywords=x")));
    QVERIFY(fetched.finished);
    QCOMPARE(int(fetched.error), error);
    if (error == QNetworkReply::NoError) {
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.body, QByteArray("arrived"));
    }
    QCOMPARE(server->RequestCount(), requests);
    // Hops are requested under paths of their own, so the original path counts once however long
    // the chain is.
    QCOMPARE(server->RequestCount("/lgw/search.php"), 1);
    // Every hop keeps the original target, query included.
    QVERIFY(server->LastRequest().target.endsWith("/lgw/search.php?action=search-coins&keywords=x"));
    QCOMPARE(plain->RequestCount(), 0);

    // The plain server would have answered: the refusal is the client's.
    if (toPlainHttp) {
        // Asks the plain server directly for the address of a last hop. It finds the answer set
        // for /lgw/search.php behind the hop prefix, so the zero count above cannot come from a
        // server that was unable to answer.
        Client direct;
        QCOMPARE(direct.get(QUrl(plain->BaseUrl() + QStringLiteral("/lw-redirect/0/lgw/search.php"))).body,
                 QByteArray("arrived over http"));
    }
}

// Hold and Stall both leave a request waiting, but only a held one can be completed by Release. A
// stalled one stays open until the client gives up.
void TestLoopbackServer::heldAndStalledAnswers() {
    const auto server = TLoopbackServer::Started();
    server->SetAnswer("/lgw/Images_Large/a.jpg",
                      TLoopbackAnswer::Ok("picture", "image/jpeg").WithMode(TAnswerMode::Hold));
    server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok("prices").WithMode(TAnswerMode::Stall));
    server->SetAnswer("/lgw/search.php", TLoopbackAnswer::Ok("items"));
    // The spy has to exist before the first request, or the signal could pass unseen.
    QSignalSpy held(server.get(), &TLoopbackServer::answerHeld);

    Client client;
    // Both replies are started without waiting. Over HTTP/1.1 a waiting answer occupies its
    // connection, so Qt opens further ones for the requests that follow.
    QNetworkReply* heldReply = client.start(server->Url(QStringLiteral("/lgw/Images_Large/a.jpg")));
    QNetworkReply* stalledReply = client.start(server->Url(QStringLiteral("/lgw/spot.php?currency=USD")));
    // Both waits are needed: once the held and the stalled request are known to have arrived, the
    // next request really is the later one.
    QVERIFY(server->WaitForHeld(1));
    QVERIFY(server->WaitForRequests(2));
    // Polled with the event loop running, so that a signal still in the queue can reach the spy.
    QTRY_COMPARE_WITH_TIMEOUT(held.count(), 1, kWaitMs);
    QCOMPARE(held.first().first().toByteArray(), QByteArray("/lgw/Images_Large/a.jpg"));

    // A later request is answered while the first two still wait.
    QCOMPARE(client.get(server->Url(QStringLiteral("/lgw/search.php"))).body, QByteArray("items"));
    QVERIFY(!heldReply->isFinished());
    QVERIFY(!stalledReply->isFinished());

    // Release returns how many answers it let go. The stalled one does not count as held, hence 0.
    QCOMPARE(server->Release("/lgw/spot.php"), 0);
    QCOMPARE(server->Release("/lgw/Images_Large/a.jpg"), 1);
    QCOMPARE(server->HeldCount(), 0);
    const Fetched released = client.finish(heldReply);
    QVERIFY(released.finished);
    QCOMPARE(released.error, QNetworkReply::NoError);
    QCOMPARE(released.body, QByteArray("picture"));

    QVERIFY(!stalledReply->isFinished());
    // Aborting finishes the reply straight away, so finish returns without waiting and merely
    // collects the error and deletes the reply.
    stalledReply->abort();
    QCOMPARE(client.finish(stalledReply).error, QNetworkReply::OperationCanceledError);
}

// The sizes matter here: nothing at all, less than a block, exactly 16 bytes, and text whose
// characters take more than one byte in UTF-8.
void TestLoopbackServer::encryption_data() {
    QTest::addColumn<QByteArray>("plain");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("[]") << QByteArray("[]");
    QTest::newRow("one whole block") << QByteArray("0123456789abcdef");
    QTest::newRow("UTF-8") << QStringLiteral("[{\"Name\":\"Krügerrand – ½ oz\"}]").toUtf8();
    QTest::newRow("spot prices") << LoopbackFixtures::SpotPricesJson();
}

// Checks the layout of an encrypted body, the way back to the text, and the derivation of the key.
void TestLoopbackServer::encryption() {
    QFETCH(QByteArray, plain);
    const QByteArray key1 = LoopbackFixtures::TestKey1();
    const QByteArray key2 = LoopbackFixtures::TestKey2();
    // A fixed vector of 16 bytes makes the start of the body predictable; the last part of the
    // test leaves it out.
    const QByteArray iv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

    QString error;
    const QByteArray body = OpensslTool::EncryptForClient(plain, key1, key2, iv, &error);
    // Empty output can only mean failure, since even an empty text gives 16 bytes of vector and 16
    // of padding, 32 in all.
    QVERIFY2(!body.isEmpty(), qPrintable(error));
    // The vector travels in clear in front of the encrypted text, where the receiver finds it. For
    // the row of 16 characters the body is 16 + (16 / 16 + 1) * 16 = 48 bytes.
    QCOMPARE(body.left(16), iv);
    // PKCS #7 always pads, by a whole block when the text fills its last one.
    QCOMPARE(body.size(), 16 + (plain.size() / 16 + 1) * 16);
    // The optional keeps a failed decryption apart from a text that is empty, as it is in the
    // first row.
    const std::optional<QByteArray> decrypted = OpensslTool::DecryptFromServer(body, key1, key2, &error);
    QVERIFY2(decrypted.has_value(), qPrintable(error));
    QCOMPARE(*decrypted, plain);

    // The key is SHA-256 of the second key text followed by the first, as openssl computes it.
    const std::optional<QByteArray> digest = OpensslTool::Run(
        {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-binary")}, key2 + key1);
    QVERIFY(digest.has_value());
    QCOMPARE(OpensslTool::ExchangeKey(key1, key2), *digest);
    // The key texts in the other roles give another key.
    QVERIFY(OpensslTool::DecryptFromServer(body, key2, key1) != std::optional<QByteArray>(plain));

    // A fresh vector each time: other bodies, the same text.
    const QByteArray again = OpensslTool::EncryptForClient(plain, key1, key2);
    QVERIFY(again.left(16) != body.left(16));
    // The "?" stands in for a failure. With an empty default the row with the empty text would
    // pass even if decryption failed.
    QCOMPARE(OpensslTool::DecryptFromServer(again, key1, key2).value_or("?"), plain);
}

// Reads the installed sample answers back as the program would: fetched over https, decrypted,
// then parsed.
void TestLoopbackServer::sampleAnswers() {
    const auto server = TLoopbackServer::Started();
    QString error;
    QVERIFY2(LoopbackFixtures::InstallSampleAnswers(*server, LoopbackFixtures::TestKey1(),
                                                    LoopbackFixtures::TestKey2(), &error),
             qPrintable(error));
    Client client;
    // A failure anywhere gives an empty text, which parses to an empty array, so it shows up in
    // the comparisons below and not here.
    const auto decrypted = [&](const QString& target) {
        const Fetched fetched = client.get(server->Url(target));
        return OpensslTool::DecryptFromServer(fetched.body, LoopbackFixtures::TestKey1(),
                                              LoopbackFixtures::TestKey2())
            .value_or(QByteArray());
    };

    const QJsonArray prices =
        QJsonDocument::fromJson(decrypted(QStringLiteral("/lgw/spot.php?currency=EUR"))).array();
    QStringList codes;
    for (const QJsonValue& price : prices) {
        const QJsonObject quote = price.toObject();
        codes.append(quote.value(QStringLiteral("BaseCurrency")).toString());
        // The two numbers are JSON numbers, whereas the date and the percentage are text; a reader
        // that took all four alike would lose some of them.
        QVERIFY(quote.value(QStringLiteral("Price")).isDouble());
        QVERIFY(quote.value(QStringLiteral("ChangeAbs")).isDouble());
        QVERIFY(quote.value(QStringLiteral("DateC")).isString());
        QVERIFY(quote.value(QStringLiteral("ChangePerc")).isString());
    }
    // The written-out list fixes both the codes and their order. The next line ties the fixture's
    // own list to it, which other tests use in its place.
    QCOMPARE(codes, (QStringList{"XAU", "XAG", "XPT", "XPD", "XRH", "XCU"}));
    QCOMPARE(codes, LoopbackFixtures::SpotMetalCodes());

    const QJsonDocument catalogue = QJsonDocument::fromJson(
        decrypted(QStringLiteral("/lgw/search.php?action=search-coins&keywords=Maple")));
    QVERIFY(catalogue.isArray());
    QVERIFY(catalogue.array().size() >= 3);

    const QStringList names = LoopbackFixtures::PictureNames();
    // Makes sure that the loop below really sees four names; over an empty list it would pass
    // without checking anything.
    QVERIFY(names.size() > 4);
    // A few of them: every picture is drawn when first asked for.
    for (const QString& name : names.mid(0, 4)) {
        const Fetched thumbnail = client.get(server->Url(QStringLiteral("/lgw/Images_Thumbs/") + name));
        const Fetched large = client.get(server->Url(QStringLiteral("/lgw/Images_Large/") + name));
        QCOMPARE(thumbnail.status, 200);
        // Data that is no picture gives a null image of height 0, so the height also proves that
        // the bytes can be decoded.
        QCOMPARE(QImage::fromData(thumbnail.body).height(), 200);
        QCOMPARE(QImage::fromData(large.body).height(), 800);
    }
}

void TestLoopbackServer::proxy_data() {
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("proxyWantsCredentials");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("error");
    // One entry for each request that reached the proxy; an empty one means that it carried no
    // authorization. Qt sends credentials only after the proxy has asked for them, so a successful
    // login takes two entries.
    QTest::addColumn<QByteArrayList>("authorizations"); // as the proxy saw them, in order

    // The password contains a colon on purpose: Basic authorization ends the user name at the
    // first colon, and later ones belong to the password.
    const QByteArray basic =
        TRecordingProxy::BasicAuthorization(QStringLiteral("tester"), QStringLiteral("s3cret:x"));
    QTest::newRow("tunnel, no credentials")
        << true << false << QString() << int(QNetworkReply::NoError) << QByteArrayList{QByteArray()};
    QTest::newRow("tunnel, basic credentials")
        << true << true << QStringLiteral("tester") << int(QNetworkReply::NoError)
        << QByteArrayList{QByteArray(), basic};
    // With no user to offer, the client cannot repeat the refused request, so one entry is all the
    // proxy sees.
    QTest::newRow("tunnel, credentials wanted, none given")
        << true << true << QString() << int(QNetworkReply::ProxyAuthenticationRequiredError)
        << QByteArrayList{QByteArray()};
    QTest::newRow("plain request, basic credentials")
        << false << true << QStringLiteral("tester") << int(QNetworkReply::NoError)
        << QByteArrayList{QByteArray(), basic};
}

// Compares three views of one request: the client's result, the proxy's records and the server's
// count.
void TestLoopbackServer::proxy() {
    QFETCH(bool, https);
    QFETCH(bool, proxyWantsCredentials);
    QFETCH(QString, user);
    QFETCH(int, error);
    QFETCH(QByteArrayList, authorizations);
    const auto server = TLoopbackServer::Started(
        TServerIdentity::Localhost, https ? TLoopbackServer::TScheme::Https : TLoopbackServer::TScheme::Http);
    server->SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok("through the proxy"));
    TRecordingProxy proxy;
    // The proxy has to be running before its host and port are read for the client below.
    QVERIFY2(proxy.Start(), qPrintable(proxy.ErrorText()));
    if (proxyWantsCredentials)
        proxy.RequireCredentials(QStringLiteral("tester"), QStringLiteral("s3cret:x"));

    // An empty user goes with an empty password, so the client has no credentials at all in those
    // rows.
    Client client(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.Host(), proxy.Port(), user,
                                user.isEmpty() ? QString() : QStringLiteral("s3cret:x")));
    const Fetched fetched = client.get(server->Url(QStringLiteral("/lgw/spot.php?currency=USD")));
    QVERIFY(fetched.finished);
    QCOMPARE(int(fetched.error), error);

    const QList<TProxyRecord> records = proxy.Records();
    QByteArrayList seen;
    for (const TProxyRecord& record : records) {
        seen.append(record.proxyAuthorization);
        // For https the client asks the proxy for a tunnel with CONNECT, while a plain request is
        // sent to the proxy itself as a GET.
        QCOMPARE(record.method, https ? QByteArray("CONNECT") : QByteArray("GET"));
        // A tunnel is asked for by host and port alone, so the proxy does not learn the path. A
        // plain request names the complete address, query included.
        QCOMPARE(record.target,
                 https ? server->Host().toLatin1()
                       : (server->BaseUrl() + QStringLiteral("/lgw/spot.php?currency=USD")).toLatin1());
    }
    // Compares number and order together, so a repeated or missing attempt fails as well.
    QCOMPARE(seen, authorizations);
    QCOMPARE(proxy.WasUsed(), true);
    if (error == QNetworkReply::NoError) {
        QCOMPARE(fetched.body, QByteArray("through the proxy"));
        // Only the last record has to be admitted; where credentials are wanted, the one before it
        // was turned away.
        QVERIFY(records.last().admitted);
        QCOMPARE(server->RequestCount(), 1);
        // The server sees no trace of the proxy's credentials.
        QVERIFY(!server->LastRequest().HasHeader("Proxy-Authorization"));
    } else {
        // A refused tunnel leaves nothing for the server to see.
        QCOMPARE(server->RequestCount(), 0);
    }
}

QTEST_MAIN(TestLoopbackServer)
#include "tst_loopbackserver.moc"
