#pragma once

#include "TLoopbackState.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTcpSocket;

// The loopback server's socket side. It lives in the server's own thread; the test reaches it
// only through the shared state and through calls queued to that thread.
class TLoopbackEngine : public QTcpServer {
public:
    struct TCallbacks {
        std::function<void(const TRecordedRequest&)> requestRead;
        std::function<void(const QByteArray& route)> answerHeld;
    };

    // `tls` null: plain HTTP.
    TLoopbackEngine(std::shared_ptr<TLoopbackState> state, std::optional<QSslConfiguration> tls,
                    TCallbacks callbacks);
    ~TLoopbackEngine() override;

    // Sends the held answers of a route (all of them for an empty route); gives how many.
    int Release(const QByteArray& route);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // A streamed body still being sent.
    struct TStream {
        qint64 left = 0;
        qint64 offset = 0;
        bool chunked = false;
        bool keepAlive = true;
    };
    struct TConnection {
        int id = 0;
        QByteArray buffer;
        bool busy = false; // an answer is stalled, held or streaming: read no further request
        std::optional<TStream> stream;
    };
    struct THeld {
        QPointer<QTcpSocket> socket;
        QByteArray route;
        TLoopbackAnswer answer;
        bool keepAlive = true;
        bool head = false;
    };

    void readFrom(QTcpSocket* socket);
    void handle(QTcpSocket* socket, TConnection& connection, const THttpRequest& request);
    void send(QTcpSocket* socket, const TLoopbackAnswer& answer, bool keepAlive, bool head,
              const QByteArray& location = {});
    void drop(QTcpSocket* socket);
    // Sends more of a streamed body while the connection takes it; ends the answer when all is sent.
    void pump(QTcpSocket* socket);
    // After an answer: closes the connection, or goes on with the requests behind it.
    void finishAnswer(QTcpSocket* socket, bool keepAlive);
    QString baseUrl() const;
    void setHeldCount();

    std::shared_ptr<TLoopbackState> m_state;
    std::optional<QSslConfiguration> m_tls;
    TCallbacks m_callbacks;
    std::map<QTcpSocket*, TConnection> m_connections;
    QList<THeld> m_held;
};
