#pragma once

#include "THttpRequest.h"
#include "TProxyState.h"

#include <QTcpServer>

#include <map>
#include <memory>

class QTcpSocket;

// The recording proxy's socket side, living in the proxy's own thread. It tunnels CONNECT and
// passes plain requests on, to loopback addresses only, one request per client connection.
class TProxyEngine : public QTcpServer {
public:
    explicit TProxyEngine(std::shared_ptr<TProxyState> state);
    ~TProxyEngine() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct TLink {
        QTcpSocket* upstream = nullptr;
        QByteArray buffer;
        bool headRead = false;
    };

    void readFromClient(QTcpSocket* client);
    void open(QTcpSocket* client, TLink& link, const THttpRequest& request);
    void refuse(QTcpSocket* client, const QByteArray& statusLine, const QByteArray& extraHeaders = {});
    void drop(QTcpSocket* client);

    std::shared_ptr<TProxyState> m_state;
    std::map<QTcpSocket*, TLink> m_links;
};
