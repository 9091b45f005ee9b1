/*
 * Accepts client connections and relays each to an upstream socket on loopback. Every client has a
 * link with its upstream socket, the bytes still waiting and whether its head was read.
 * readFromClient collects bytes until a request is complete, open records it and refuses it or
 * connects, and from then on bytes pass both ways unread. A client without an entry in the link
 * map is finished, which is what readFromClient, drop and the connected callback check first. The
 * links belong to the engine's thread; records and credentials are shared under the state's mutex.
 */
#include "TProxyEngine.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

namespace {

// Any host name other than "localhost" gives a null address and so counts as not loopback; no name
// is looked up.
bool isLoopback(const QString& host) {
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Headers meant for the proxy, not for the server behind it.
bool isHopHeader(const QByteArray& name) {
    return name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0 ||
           name.compare("Proxy-Connection", Qt::CaseInsensitive) == 0 ||
           name.compare("Connection", Qt::CaseInsensitive) == 0;
}

} // namespace

TProxyEngine::TProxyEngine(std::shared_ptr<TProxyState> state) : m_state(std::move(state)) {}

TProxyEngine::~TProxyEngine() {
    close();
    // The signals are cut before each delete, because a socket that closes while being destroyed
    // can emit disconnected, and drop would then erase from the map this loop walks.
    for (auto& [client, link] : m_links) {
        client->disconnect(this);
        if (link.upstream) {
            link.upstream->disconnect(this);
            delete link.upstream;
        }
        delete client;
    }
}

void TProxyEngine::incomingConnection(qintptr descriptor) {
    auto* client = new QTcpSocket(this);
    if (!client->setSocketDescriptor(descriptor)) {
        delete client;
        return;
    }
    m_links[client];
    connect(client, &QTcpSocket::readyRead, this, [this, client] { readFromClient(client); });
    connect(client, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
}

void TProxyEngine::readFromClient(QTcpSocket* client) {
    const auto found = m_links.find(client);
    if (found == m_links.end())
        return;
    TLink& link = found->second;
    // Until the upstream socket is connected, bytes wait in the link's buffer, which the connected
    // callback sends on.
    if (link.headRead) {
        // Tunnelling (or passing a plain request's body on): bytes go through unread.
        if (link.upstream && link.upstream->state() == QAbstractSocket::ConnectedState)
            link.upstream->write(client->readAll());
        else
            link.buffer += client->readAll();
        return;
    }
    link.buffer += client->readAll();
    THttpRequest request;
    switch (HttpRequestReader::Take(link.buffer, request)) {
    case HttpRequestReader::TResult::NeedMore:
        return;
    case HttpRequestReader::TResult::Malformed:
        // Set before refusing, so that bytes still arriving are not parsed as another request.
        link.headRead = true;
        refuse(client, "HTTP/1.1 400 Bad Request");
        return;
    case HttpRequestReader::TResult::Complete:
        link.headRead = true;
        open(client, link, request);
        return;
    }
}

void TProxyEngine::open(QTcpSocket* client, TLink& link, const THttpRequest& request) {
    TProxyRecord record{request.method, request.target, request.Header("Proxy-Authorization"), false};
    bool credentialsRight = true;
    {
        QMutexLocker lock(&m_state->mutex);
        credentialsRight =
            !m_state->requireCredentials || record.proxyAuthorization == m_state->expectedAuthorization;
    }

    const bool tunnel = request.method == "CONNECT";
    QString host;
    int port = -1;
    QByteArray forwarded;
    if (tunnel) {
        const qsizetype colon = request.target.lastIndexOf(':');
        host = QString::fromLatin1(request.target.left(colon));
        port = colon < 0 ? -1 : request.target.mid(colon + 1).toInt();
    } else {
        const QUrl url(QString::fromLatin1(request.target));
        host = url.host();
        port = url.port(80);
        forwarded = request.method + ' ' + url.path(QUrl::FullyEncoded).toLatin1();
        if (url.hasQuery())
            forwarded += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        forwarded += ' ' + request.version + "\r\n";
        for (const auto& [name, value] : request.headers)
            if (!isHopHeader(name))
                forwarded += name + ": " + value + "\r\n";
        // Replaces the client's own Connection header, skipped above. The server closes after its
        // answer, and that closes the client's connection too, which keeps it to one request.
        forwarded += "Connection: close\r\n\r\n" + request.body;
    }
    record.admitted = credentialsRight && port > 0 && isLoopback(host);
    {
        // Recorded before any reply is written, so refused requests are listed too, and a test
        // that has its reply finds the record already there.
        QMutexLocker lock(&m_state->mutex);
        m_state->records.append(record);
    }
    // Credentials are judged first: a request with wrong ones gets 407 even when its target is not
    // on loopback.
    if (!credentialsRight) {
        refuse(client, "HTTP/1.1 407 Proxy Authentication Required",
               "Proxy-Authenticate: Basic realm=\"Ledgerwick test proxy\"\r\n");
        return;
    }
    if (!record.admitted) {
        refuse(client, "HTTP/1.1 502 Bad Gateway");
        return;
    }

    auto* upstream = new QTcpSocket(this);
    link.upstream = upstream;
    // Runs later from the event loop, when `request` is gone, so the head to forward is captured
    // by value.
    connect(upstream, &QTcpSocket::connected, this, [this, client, upstream, tunnel, forwarded] {
        const auto found = m_links.find(client);
        if (found == m_links.end())
            return;
        if (tunnel)
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        else
            upstream->write(forwarded);
        // Bytes that came while connecting go out before readFromClient starts writing directly,
        // so their order is kept.
        upstream->write(found->second.buffer);
        found->second.buffer.clear();
    });
    connect(upstream, &QTcpSocket::readyRead, this,
            [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, this, [client] { client->disconnectFromHost(); });
    connect(upstream, &QTcpSocket::errorOccurred, this,
            [this, client, upstream](QAbstractSocket::SocketError error) {
                // An ordinary close by the server is reported as an error as well. The
                // disconnected callback deals with it; a 502 here would land behind an answer
                // already relayed.
                if (error == QAbstractSocket::RemoteHostClosedError)
                    return;
                upstream->disconnect(this);
                refuse(client, "HTTP/1.1 502 Bad Gateway");
            });
    upstream->connectToHost(host == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                                               : QHostAddress(host),
                            quint16(port));
}

void TProxyEngine::refuse(QTcpSocket* client, const QByteArray& statusLine, const QByteArray& extraHeaders) {
    client->write(statusLine + "\r\n" + extraHeaders +
                  "Content-Length: 0\r\nConnection: close\r\nProxy-Connection: close\r\n\r\n");
    // Closes only after the pending bytes are written, so the reply still reaches the client.
    client->disconnectFromHost();
}

void TProxyEngine::drop(QTcpSocket* client) {
    const auto found = m_links.find(client);
    if (found == m_links.end())
        return;
    // Taken out before the erase destroys the link. With the entry gone, a second call for the
    // same client returns at once.
    QTcpSocket* upstream = found->second.upstream;
    m_links.erase(found);
    client->disconnect(this);
    // drop runs inside a signal of this very socket, so deletion has to wait for the event loop.
    client->deleteLater();
    if (upstream) {
        upstream->disconnect(this);
        upstream->disconnectFromHost();
        upstream->deleteLater();
    }
}
