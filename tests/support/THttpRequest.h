#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

using THttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// One HTTP/1.1 request as it came over the wire.
struct THttpRequest {
    QByteArray requestLine; // "GET /lgw/spot.php?currency=USD HTTP/1.1"
    QByteArray method;
    QByteArray target;    // as sent: path and query, or an absolute address or host:port for a proxy
    QByteArray version;   // "HTTP/1.1"
    THttpHeaders headers; // in the order sent, names as spelled
    QByteArray body;

    // The first value of a header, its name matched without regard to case; empty when absent.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
    // Whether the client wants the connection kept open after the answer.
    bool KeepAlive() const;
};

// Reads requests off the front of a connection's buffer.
namespace HttpRequestReader {

enum class TResult { NeedMore, Complete, Malformed };

// Takes one whole request (head and a Content-Length body) from the front of `buffer`.
// A request body in chunks is not accepted (Malformed): no client of ours sends one.
TResult Take(QByteArray& buffer, THttpRequest& request);

} // namespace HttpRequestReader
