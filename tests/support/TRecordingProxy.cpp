/*
 * Runs a proxy engine in a server thread and gives the test access to the state both share. Each
 * Start makes a new engine on the same state, so records and the credential rule outlast Stop and
 * a restart. Whatever reads or changes that state locks its mutex, as the engine works in another
 * thread.
 */
#include "TRecordingProxy.h"

#include "TProxyEngine.h"

#include <QTest>

TRecordingProxy::TRecordingProxy()
    : m_state(std::make_shared<TProxyState>()), m_host(QStringLiteral("recording proxy")) {}

TRecordingProxy::~TRecordingProxy() {
    Stop();
}

bool TRecordingProxy::Start(quint16 port) {
    m_error.clear();
    // The host takes over the engine even when listening fails: it then ends its thread, and the
    // engine is deleted with it.
    if (m_host.Start(new TProxyEngine(m_state), port))
        return true;
    m_error = m_host.ErrorText();
    return false;
}

void TRecordingProxy::Stop() {
    m_host.Stop();
}

QString TRecordingProxy::Host() const {
    return QStringLiteral("127.0.0.1");
}

void TRecordingProxy::RequireCredentials(const QString& user, const QString& password) {
    QMutexLocker lock(&m_state->mutex);
    m_state->requireCredentials = true;
    m_state->expectedAuthorization = BasicAuthorization(user, password);
}

void TRecordingProxy::AdmitAll() {
    QMutexLocker lock(&m_state->mutex);
    m_state->requireCredentials = false;
    m_state->expectedAuthorization.clear();
}

QList<TProxyRecord> TRecordingProxy::Records() const {
    QMutexLocker lock(&m_state->mutex);
    // Copied under the lock, so the caller can go through the list while the proxy appends more.
    return m_state->records;
}

int TRecordingProxy::RequestCount() const {
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->records.size());
}

QByteArray TRecordingProxy::LastProxyAuthorization() const {
    QMutexLocker lock(&m_state->mutex);
    return m_state->records.isEmpty() ? QByteArray() : m_state->records.last().proxyAuthorization;
}

void TRecordingProxy::ClearRecords() {
    QMutexLocker lock(&m_state->mutex);
    m_state->records.clear();
}

bool TRecordingProxy::WaitForRequests(int count, int timeoutMs) const {
    // The lock is taken anew for each check, which lets the proxy's thread add records in between.
    return QTest::qWaitFor([&] { return RequestCount() >= count; }, timeoutMs);
}

QByteArray TRecordingProxy::BasicAuthorization(const QString& user, const QString& password) {
    // User "a" with password "b" gives "Basic YTpi".
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}
