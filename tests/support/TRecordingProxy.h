#pragma once

#include "TProxyState.h"
#include "TServerThread.h"

#include <QString>

#include <memory>

// A plain HTTP proxy on 127.0.0.1 that records what goes through it: CONNECT tunnels (how a
// client reaches an https address through a proxy) and plain requests in absolute form. It
// passes requests on to loopback addresses only and refuses others with 502. It runs in a
// thread of its own, like the loopback server.
class TRecordingProxy {
public:
    TRecordingProxy();
    ~TRecordingProxy();
    TRecordingProxy(const TRecordingProxy&) = delete;
    TRecordingProxy& operator=(const TRecordingProxy&) = delete;

    // Listens on 127.0.0.1 (`port` 0: chosen by the system); false when it cannot (ErrorText()).
    bool Start(quint16 port = 0);
    void Stop();
    quint16 Port() const { return m_host.Port(); }
    // "127.0.0.1"
    QString Host() const;
    const QString& ErrorText() const { return m_error; }

    // From now on admit only requests with "Proxy-Authorization: Basic <base64 of user:password>";
    // others get "407 Proxy Authentication Required" with a Basic challenge, which is what makes a
    // client send its credentials.
    void RequireCredentials(const QString& user, const QString& password);
    // From now on admit every request, with or without credentials.
    void AdmitAll();

    QList<TProxyRecord> Records() const;
    int RequestCount() const;
    bool WasUsed() const { return RequestCount() > 0; }
    // The Proxy-Authorization of the most recent request, empty when it had none.
    QByteArray LastProxyAuthorization() const;
    void ClearRecords();
    // Processes this thread's events until `count` requests were read; false on time-out.
    bool WaitForRequests(int count, int timeoutMs = 20000) const;

    // The value a client sends for the credentials: "Basic <base64 of user:password>".
    static QByteArray BasicAuthorization(const QString& user, const QString& password);

private:
    std::shared_ptr<TProxyState> m_state;
    TServerThread m_host;
    QString m_error;
};
