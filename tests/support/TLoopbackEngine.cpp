/*
 * Takes connections, cuts requests out of their bytes, records them in the shared state and writes
 * back the answers set there. Data runs from readFrom through handle, which picks the answer, to
 * send. A connection marked busy has no further request read, so its answers leave in the order of
 * its requests. Held answers wait in m_held until Release sends them and reads on. Connections and
 * held answers are used in the engine's thread alone; the test's thread sees only the state, under
 * its mutex.
 */
#include "TLoopbackEngine.h"

#include <QSslSocket>

#include <zlib.h>

namespace {

const QByteArray kRedirectPrefix = "/lw-redirect/";

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The body as it goes over the wire: a gzip member or a zlib stream (what HTTP calls "deflate").
QByteArray encode(const QByteArray& body, TContentEncoding encoding) {
    if (encoding == TContentEncoding::Identity)
        return body;
    z_stream stream{};
    // zlib takes 15 + 16 = 31 as the largest window with a gzip header and trailer, and plain 15
    // as the same window in a zlib wrapper.
    const int windowBits = encoding == TContentEncoding::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst-case size, so a single call with Z_FINISH can compress the
    // whole body and end the stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(body.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = uInt(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// In HTTP, 1xx, 204 and 304 answers have no body; send then leaves out the content headers too.
bool hasNoBody(int status) {
    return status < 200 || status == 204 || status == 304;
}

// "/lw-redirect/<hops left>/<target>": the hops still to go and the target they lead to.
bool splitHop(const QByteArray& target, int& hopsLeft, QByteArray& inner) {
    if (!target.startsWith(kRedirectPrefix))
        return false;
    // The inner target keeps its leading slash: "/lw-redirect/2/lgw/spot.php?x=1" gives 2 hops and
    // "/lgw/spot.php?x=1".
    const qsizetype slash = target.indexOf('/', kRedirectPrefix.size());
    if (slash < 0)
        return false;
    bool ok = false;
    hopsLeft = target.mid(kRedirectPrefix.size(), slash - kRedirectPrefix.size()).toInt(&ok);
    inner = target.mid(slash);
    return ok && hopsLeft >= 0;
}

} // namespace

TLoopbackEngine::TLoopbackEngine(std::shared_ptr<TLoopbackState> state, std::optional<QSslConfiguration> tls,
                                 TCallbacks callbacks)
    : m_state(std::move(state)), m_tls(std::move(tls)), m_callbacks(std::move(callbacks)) {}

TLoopbackEngine::~TLoopbackEngine() {
    close();
    // The sockets would otherwise report their end to a half-destroyed server.
    for (auto& [socket, connection] : m_connections) {
        // Deleting an open socket emits disconnected; still connected here, that would run drop,
        // which erases from the map this loop is walking.
        socket->disconnect(this);
        delete socket;
    }
}

void TLoopbackEngine::incomingConnection(qintptr descriptor) {
    QTcpSocket* socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    {
        QMutexLocker lock(&m_state->mutex);
        m_connections[socket].id = ++m_state->connectionCount;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        // This signal and disconnected can report the same end; drop acts on the first and ignores
        // the second. An error that leaves the socket connected changes nothing here.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            drop(socket);
    });
    if (m_tls) {
        auto* secure = static_cast<QSslSocket*>(socket);
        secure->setSslConfiguration(*m_tls);
        secure->startServerEncryption();
    }
}

void TLoopbackEngine::readFrom(QTcpSocket* socket) {
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    found->second.buffer += socket->readAll();
    while (true) {
        // Looked up anew on each pass, since answering a request can cut the connection and drop
        // then erases its entry. The loop serves clients that send several requests without
        // waiting.
        found = m_connections.find(socket);
        if (found == m_connections.end() || found->second.busy)
            return;
        THttpRequest request;
        switch (HttpRequestReader::Take(found->second.buffer, request)) {
        case HttpRequestReader::TResult::NeedMore:
            return;
        case HttpRequestReader::TResult::Malformed:
            found->second.busy = true;
            send(socket, TLoopbackAnswer::Status(400), false, false);
            return;
        case HttpRequestReader::TResult::Complete:
            handle(socket, found->second, request);
            break;
        }
    }
}

void TLoopbackEngine::handle(QTcpSocket* socket, TConnection& connection, const THttpRequest& request) {
    TRecordedRequest recorded;
    static_cast<THttpRequest&>(recorded) = request;
    recorded.connection = connection.id;
    recorded.secure = m_tls.has_value();
    const qsizetype question = request.target.indexOf('?');
    recorded.path = question < 0 ? request.target : request.target.left(question);
    recorded.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    {
        QMutexLocker lock(&m_state->mutex);
        // Serials start at 1, and again at 1 once the list has been cleared. A redirection hop is
        // counted under its own "/lw-redirect/..." path, not under the target it leads to.
        recorded.serial = int(m_state->requests.size()) + 1;
        m_state->requests.append(recorded);
        ++m_state->countByPath[recorded.path];
    }
    if (m_callbacks.requestRead)
        m_callbacks.requestRead(recorded);

    const bool keepAlive = request.KeepAlive();
    const bool head = request.method == "HEAD";
    int hopsLeft = 0;
    QByteArray target = request.target;
    const bool isHop = splitHop(request.target, hopsLeft, target);
    // A fixed answer goes before a responder. For a hop, both are asked for the target behind it.
    std::optional<TLoopbackState::TRoute> route = m_state->Resolve(target);
    if (!route)
        route = m_state->Respond(target);

    // Redirections: the first request of a chain, or a hop with more to go.
    const int redirectsToGo = isHop ? hopsLeft : (route ? route->answer.redirectHops : 0);
    // With redirectHops 2, "/a" leads to "/lw-redirect/1/a", then to "/lw-redirect/0/a", where the
    // answer itself follows. A hop goes by the number in its target, not by redirectHops, or the
    // chain would start anew each time. A hop whose target has no answer is still redirected; the
    // 404 comes at the end of the chain.
    if (redirectsToGo > 0) {
        QString base =
            route && !route->answer.redirectBase.isEmpty() ? route->answer.redirectBase : baseUrl();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        TLoopbackAnswer redirect = TLoopbackAnswer::Status(302);
        if (route)
            redirect.headers = route->answer.headers;
        send(socket, redirect, keepAlive, head,
             base.toUtf8() + kRedirectPrefix + QByteArray::number(redirectsToGo - 1) + target);
        return;
    }
    if (!route) {
        send(socket, TLoopbackAnswer::Status(404), keepAlive, head);
        return;
    }

    switch (route->answer.mode) {
    case TAnswerMode::Answer:
        send(socket, route->answer, keepAlive, head);
        break;
    case TAnswerMode::Stall:
        connection.busy = true;
        break;
    case TAnswerMode::Hold:
        connection.busy = true;
        m_held.append({socket, route->key, route->answer, keepAlive, head});
        // The count is updated before the callback, so a test told of the held answer already
        // finds it counted.
        setHeldCount();
        if (m_callbacks.answerHeld)
            m_callbacks.answerHeld(route->key);
        break;
    case TAnswerMode::CloseMidAnswer:
        // Set before send, whose abort can run drop and erase the entry that connection refers to;
        // connection must not be touched after that call.
        connection.busy = true;
        send(socket, route->answer, false, head);
        break;
    }
}

void TLoopbackEngine::send(QTcpSocket* socket, const TLoopbackAnswer& answer, bool keepAlive, bool head,
                           const QByteArray& location) {
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    const bool noBody = hasNoBody(answer.status);
    const QByteArray body = noBody ? QByteArray() : encode(answer.body, answer.encoding);

    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!noBody) {
        out += "Content-Type: " + answer.contentType + "\r\n";
        // The length is that of the whole encoded body, also for HEAD and for a cut answer: a
        // 5-byte body announces 5 bytes but sends 2, so the client can tell that the answer broke
        // off.
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        if (answer.encoding == TContentEncoding::Gzip)
            out += "Content-Encoding: gzip\r\n";
        else if (answer.encoding == TContentEncoding::Deflate)
            out += "Content-Encoding: deflate\r\n";
    }
    if (!location.isEmpty())
        out += "Location: " + location + "\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (!head) {
        // Cut mid-answer: half the body, and never all of a non-empty one.
        out += answer.mode == TAnswerMode::CloseMidAnswer ? body.left(body.size() / 2) : body;
    }
    socket->write(out);
    if (answer.mode == TAnswerMode::CloseMidAnswer) {
        // Cut the connection without the orderly end of a TLS session, as a failing peer does.
        socket->flush();
        // abort throws away unsent bytes, so the flush has to come first for the half answer to
        // get out.
        socket->abort();
        return;
    }
    // busy keeps requests already buffered from being answered on a closing connection.
    // disconnectFromHost lets the written bytes go out before it closes.
    if (!keepAlive) {
        auto found = m_connections.find(socket);
        if (found != m_connections.end())
            found->second.busy = true;
        socket->disconnectFromHost();
    }
}

// Must run in the engine's thread. Taking an entry out moves the next one to position i, so i
// advances only past entries of other routes.
int TLoopbackEngine::Release(const QByteArray& route) {
    int released = 0;
    for (qsizetype i = 0; i < m_held.size();) {
        if (!route.isEmpty() && m_held[i].route != route) {
            ++i;
            continue;
        }
        const THeld held = m_held.takeAt(i);
        QTcpSocket* socket = held.socket.data();
        const auto found = socket ? m_connections.find(socket) : m_connections.end();
        if (found == m_connections.end())
            continue;
        ++released;
        // Cleared before send, because send sets it again when the connection is to close.
        found->second.busy = false;
        TLoopbackAnswer answer = held.answer;
        answer.mode = TAnswerMode::Answer;
        send(socket, answer, held.keepAlive, held.head);
        // Requests that came behind the held one on this connection.
        readFrom(socket);
    }
    setHeldCount();
    return released;
}

void TLoopbackEngine::drop(QTcpSocket* socket) {
    if (m_connections.erase(socket) == 0)
        return;
    socket->disconnect(this);
    // Deleted later, because this can run inside a signal of the same socket, and while send or
    // Release still uses the pointer.
    socket->deleteLater();
    // A client that gave up no longer waits for its held answer.
    m_held.removeIf([socket](const THeld& held) { return held.socket == socket; });
    setHeldCount();
}

QString TLoopbackEngine::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(serverPort());
}

void TLoopbackEngine::setHeldCount() {
    QMutexLocker lock(&m_state->mutex);
    m_state->heldCount = int(m_held.size());
}
