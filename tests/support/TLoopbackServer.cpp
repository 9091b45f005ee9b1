/*
 * The test's side of the loopback server: it keeps the shared state and starts and stops the
 * engine that answers from it in another thread. Setters, counters and request lists work on the
 * state under its mutex, so they can be used while the server runs. The state is made once per
 * server object, so answers and recorded requests survive Stop and a new Start. Scheme, identity
 * and certificates are read in Start and do not affect an engine already running.
 */
#include "TLoopbackServer.h"

#include "TLoopbackEngine.h"
#include "TLoopbackState.h"

#include <QSslConfiguration>
#include <QTest>

TLoopbackServer::TLoopbackServer(QObject* parent)
    : QObject(parent), m_state(std::make_shared<TLoopbackState>()),
      m_host(QStringLiteral("loopback server")) {}

TLoopbackServer::~TLoopbackServer() {
    Stop();
}

std::unique_ptr<TLoopbackServer> TLoopbackServer::Started(TServerIdentity identity, TScheme scheme) {
    auto server = std::make_unique<TLoopbackServer>();
    server->SetIdentity(identity);
    server->SetScheme(scheme);
    // The server is handed back even when it failed to start, never as null; IsListening tells the
    // two cases apart.
    if (!server->Start())
        qWarning("loopback server: %s", qPrintable(server->ErrorText()));
    return server;
}

bool TLoopbackServer::Start(quint16 port) {
    Stop();
    m_error.clear();
    std::optional<QSslConfiguration> tls;
    if (m_scheme == TScheme::Https) {
        const TTestCertificates& certificates =
            m_certificates ? *m_certificates : TTestCertificates::Instance();
        if (!certificates.IsValid()) {
            m_error = certificates.ErrorText();
            return false;
        }
        const TCertificateAndKey& identity = certificates.Server(m_identity);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(identity.certificate);
        configuration.setPrivateKey(identity.key);
        // This concerns the client's certificate, which the server does not ask for; how the
        // client checks the server's is not affected.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls = configuration;
    }

    // The engine calls these in the server's thread; the signals go out in this object's thread.
    // The engine ends before this object does (Stop in the destructor), and a call still queued
    // when this object goes is dropped with it.
    TLoopbackEngine::TCallbacks callbacks;
    callbacks.requestRead = [this](const TRecordedRequest& request) {
        // The inner lambda copies the request, because the reference is no longer valid when the
        // queued call runs.
        QMetaObject::invokeMethod(
            this, [this, request] { Q_EMIT requestReceived(request); }, Qt::QueuedConnection);
    };
    callbacks.answerHeld = [this](const QByteArray& route) {
        QMetaObject::invokeMethod(
            this, [this, route] { Q_EMIT answerHeld(route); }, Qt::QueuedConnection);
    };

    m_engine = new TLoopbackEngine(m_state, tls, callbacks);
    if (!m_host.Start(m_engine, port)) {
        m_engine = nullptr;
        m_error = m_host.ErrorText();
        return false;
    }
    return true;
}

void TLoopbackServer::Stop() {
    m_host.Stop();
    m_engine = nullptr;
    QMutexLocker lock(&m_state->mutex);
    // The engine's destructor disconnects its sockets without going through drop, so the count of
    // held answers has to be reset here.
    m_state->heldCount = 0;
}

QString TLoopbackServer::Host() const {
    return QStringLiteral("127.0.0.1:%1").arg(Port());
}

QString TLoopbackServer::BaseUrl() const {
    return (m_scheme == TScheme::Https ? QStringLiteral("https://") : QStringLiteral("http://")) + Host();
}

QUrl TLoopbackServer::Url(const QString& target) const {
    return QUrl(BaseUrl() + target);
}

void TLoopbackServer::SetAnswer(const QByteArray& route, const TLoopbackAnswer& answer) {
    // Replaces an earlier answer of the same route. An answer already held keeps the copy it was
    // queued with.
    QMutexLocker lock(&m_state->mutex);
    m_state->answers.insert(route, answer);
}

void TLoopbackServer::SetResponder(const QByteArray& pathStart, TLoopbackResponder responder) {
    // The responder is called for requests in the server's thread, so data it shares with the test
    // needs its own protection.
    QMutexLocker lock(&m_state->mutex);
    m_state->responders.insert(pathStart, std::move(responder));
}

void TLoopbackServer::RemoveResponder(const QByteArray& pathStart) {
    QMutexLocker lock(&m_state->mutex);
    m_state->responders.remove(pathStart);
}

TLoopbackAnswer TLoopbackServer::Answer(const QByteArray& route) const {
    QMutexLocker lock(&m_state->mutex);
    // Only this exact key is looked up: a route with a query does not fall back to the answer of
    // its path.
    return m_state->answers.value(route);
}

void TLoopbackServer::RemoveAnswer(const QByteArray& route) {
    QMutexLocker lock(&m_state->mutex);
    m_state->answers.remove(route);
}

void TLoopbackServer::ClearAnswers() {
    QMutexLocker lock(&m_state->mutex);
    m_state->answers.clear();
    m_state->responders.clear();
}

QList<TRecordedRequest> TLoopbackServer::Requests() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

int TLoopbackServer::RequestCount() const {
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->requests.size());
}

int TLoopbackServer::RequestCount(const QByteArray& path) const {
    QMutexLocker lock(&m_state->mutex);
    // Counted without the query: "/lgw/spot.php?currency=EUR" adds to "/lgw/spot.php". A path not
    // asked for gives 0.
    return m_state->countByPath.value(path);
}

TRecordedRequest TLoopbackServer::LastRequest() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests.isEmpty() ? TRecordedRequest() : m_state->requests.last();
}

void TLoopbackServer::ClearRequests() {
    QMutexLocker lock(&m_state->mutex);
    // Both go under one lock, so the total and the counts by path stay in step. The connection
    // count is kept.
    m_state->requests.clear();
    m_state->countByPath.clear();
}

int TLoopbackServer::ConnectionCount() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->connectionCount;
}

int TLoopbackServer::HeldCount() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->heldCount;
}

int TLoopbackServer::Release(const QByteArray& route) {
    int released = 0;
    // The engine's sockets and held answers may be used only in its own thread, so the call is run
    // there; the lambda writes to a local, so Run has to wait for it.
    m_host.Run([&] { released = m_engine->Release(route); });
    return released;
}

bool TLoopbackServer::WaitForRequests(int count, int timeoutMs) const {
    // The count is a total, not an increase: with 3 requests recorded, waiting for one more takes
    // 4. A request is recorded before it is answered, so the answer may still be under way when
    // this returns.
    return QTest::qWaitFor([&] { return RequestCount() >= count; }, timeoutMs);
}

bool TLoopbackServer::WaitForHeld(int count, int timeoutMs) const {
    return QTest::qWaitFor([&] { return HeldCount() >= count; }, timeoutMs);
}
