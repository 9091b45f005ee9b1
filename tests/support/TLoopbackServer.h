#pragma once

#include "TLoopbackAnswer.h"
#include "TLoopbackState.h"
#include "TRecordedRequest.h"
#include "TServerThread.h"
#include "TTestCertificates.h"

#include <QObject>
#include <QUrl>

#include <memory>

class TLoopbackEngine;

// An HTTP/1.1 server on 127.0.0.1 for tests and manual runs, over TLS by default. It runs in a
// thread of its own, so it answers whatever the test's threads are doing (a synchronous
// download, a worker waiting for a hand-over). Answers are set per route: a path such as
// "/lgw/spot.php" answers every query on it, a path with its query such as
// "/lgw/spot.php?currency=EUR" only that one and before the path's own answer; a responder makes
// the answers of a whole folder per request. A target without an answer gets 404. Every request
// is recorded.
//
// Redirections of an answer go through targets "/lw-redirect/<hops left>/<original target>",
// which any loopback server follows with its own answer of the original target.
class TLoopbackServer : public QObject {
    Q_OBJECT
public:
    enum class TScheme { Https, Http };

    explicit TLoopbackServer(QObject* parent = nullptr);
    ~TLoopbackServer() override;

    // A server started on a port the system chooses; a failure to start is reported as a warning
    // (the server then does not listen).
    static std::unique_ptr<TLoopbackServer> Started(TServerIdentity identity = TServerIdentity::Localhost,
                                                    TScheme scheme = TScheme::Https);

    // Set-up before Start. Https with the "localhost" certificate of TTestCertificates::Instance()
    // unless told otherwise.
    void SetScheme(TScheme scheme) { m_scheme = scheme; }
    void SetIdentity(TServerIdentity identity) { m_identity = identity; }
    void SetCertificates(const TTestCertificates* certificates) { m_certificates = certificates; }

    // Listens on 127.0.0.1 at `port` (0: a port the system chooses). False when it cannot;
    // ErrorText() says why.
    bool Start(quint16 port = 0);
    void Stop();
    bool IsListening() const { return m_host.IsRunning(); }
    const QString& ErrorText() const { return m_error; }

    quint16 Port() const { return m_host.Port(); }
    // "127.0.0.1:<port>": the server host as a build or BuildConfig::SetServerHost takes it.
    QString Host() const;
    // "https://127.0.0.1:<port>" (or "http://...").
    QString BaseUrl() const;
    // BaseUrl() followed by a target such as "/lgw/spot.php?currency=USD".
    QUrl Url(const QString& target) const;

    void SetAnswer(const QByteArray& route, const TLoopbackAnswer& answer);
    // Answers made per request for every target whose path starts with pathStart and that has no
    // answer set (see TLoopbackResponder); the longest matching start wins.
    void SetResponder(const QByteArray& pathStart, TLoopbackResponder responder);
    void RemoveResponder(const QByteArray& pathStart);
    // The answer set for a route, or the default answer when none is.
    TLoopbackAnswer Answer(const QByteArray& route) const;
    void RemoveAnswer(const QByteArray& route);
    // Fixed answers and responders alike.
    void ClearAnswers();

    QList<TRecordedRequest> Requests() const;
    // Requests read since the last ClearRequests; with a path ("/lgw/spot.php"), only those whose target has
    // that path.
    int RequestCount() const;
    int RequestCount(const QByteArray& path) const;
    // The most recent request, or an empty one.
    TRecordedRequest LastRequest() const;
    void ClearRequests();
    // Connections accepted so far.
    int ConnectionCount() const;

    // Answers of the mode Hold waiting for Release, and Release itself: sends the held answers of
    // one route (every held answer for an empty route) and gives how many were sent.
    int HeldCount() const;
    int Release(const QByteArray& route = {});

    // Process this thread's events until the server has read `count` requests in all, or has
    // `count` answers held; false when `timeoutMs` passes first.
    bool WaitForRequests(int count, int timeoutMs = 20000) const;
    bool WaitForHeld(int count, int timeoutMs = 20000) const;

Q_SIGNALS:
    // Emitted in the thread that created the server.
    void requestReceived(const TRecordedRequest& request);
    void answerHeld(const QByteArray& route);

private:
    TScheme m_scheme = TScheme::Https;
    TServerIdentity m_identity = TServerIdentity::Localhost;
    const TTestCertificates* m_certificates = nullptr;
    std::shared_ptr<TLoopbackState> m_state;
    TServerThread m_host;
    TLoopbackEngine* m_engine = nullptr; // lives in m_host's thread while it runs
    QString m_error;
};
