/*
 * Parses HTTP requests out of a buffer that grows as data arrives. Take looks for a whole head,
 * checks it, waits for the announced body and only then hands the request over. Header names are
 * matched without regard to case throughout.
 */
#include "THttpRequest.h"

namespace {
constexpr qsizetype kMaxHeadSize = 64 * 1024;
constexpr qsizetype kMaxBodySize = 16 * 1024 * 1024;
} // namespace

QByteArray THttpRequest::Header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool THttpRequest::HasHeader(const QByteArray& name) const {
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool THttpRequest::KeepAlive() const {
    // Without a Connection header this is empty, so HTTP/1.0 closes by default and other versions
    // stay open.
    const QByteArray connection = Header("Connection").toLower();
    if (version == "HTTP/1.0")
        return connection.contains("keep-alive");
    return !connection.contains("close");
}

namespace HttpRequestReader {

TResult Take(QByteArray& buffer, THttpRequest& request) {
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // NeedMore leaves buffer and request untouched, so the caller can append data and call again;
    // a head without an end is refused beyond the limit.
    if (headEnd < 0)
        return buffer.size() > kMaxHeadSize ? TResult::Malformed : TResult::NeedMore;

    THttpRequest parsed;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    parsed.requestLine = lines.first().trimmed();
    const QList<QByteArray> parts = parsed.requestLine.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || !parts[2].startsWith("HTTP/"))
        return TResult::Malformed;
    parsed.method = parts[0];
    parsed.target = parts[1];
    parsed.version = parts[2];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return TResult::Malformed;
        parsed.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    if (parsed.HasHeader("Transfer-Encoding"))
        return TResult::Malformed;

    qsizetype bodySize = 0;
    if (parsed.HasHeader("Content-Length")) {
        bool ok = false;
        bodySize = parsed.Header("Content-Length").toLongLong(&ok);
        if (!ok || bodySize < 0 || bodySize > kMaxBodySize)
            return TResult::Malformed;
    }
    // The 4 is the CRLF CRLF that ends the head: with headEnd at 40 and a Content-Length of 5 the
    // request takes 49 bytes, and whatever follows stays in the buffer for the next call.
    const qsizetype total = headEnd + 4 + bodySize;
    if (buffer.size() < total)
        return TResult::NeedMore;
    parsed.body = buffer.mid(headEnd + 4, bodySize);
    buffer.remove(0, total);
    request = std::move(parsed);
    return TResult::Complete;
}

} // namespace HttpRequestReader
