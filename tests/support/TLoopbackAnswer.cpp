/*
 * Builds answers for the loopback server. The static makers start from a default answer and set
 * what their case needs, while the With methods change a copy, so calls can be chained and one
 * base answer reused.
 */
#include "TLoopbackAnswer.h"

TLoopbackAnswer TLoopbackAnswer::Ok(const QByteArray& body, const QByteArray& contentType) {
    TLoopbackAnswer answer;
    answer.body = body;
    answer.contentType = contentType;
    return answer;
}

TLoopbackAnswer TLoopbackAnswer::Status(int status) {
    TLoopbackAnswer answer;
    answer.status = status;
    answer.contentType = "text/html; charset=utf-8";
    // HTTP allows no body with 204 and 304, so these keep the default empty one.
    if (status != 204 && status != 304)
        answer.body = "<html><body><h1>" + QByteArray::number(status) + "</h1></body></html>\n";
    return answer;
}

TLoopbackAnswer TLoopbackAnswer::Encoded(const QByteArray& wireBody, TContentEncoding encoding) {
    TLoopbackAnswer answer = Ok(wireBody, "text/plain");
    answer.encoding = encoding;
    answer.bodyIsEncoded = true;
    return answer;
}

TLoopbackAnswer TLoopbackAnswer::Streamed(qint64 size, bool chunked) {
    TLoopbackAnswer answer = Ok(QByteArray(), "text/plain");
    answer.streamedSize = size;
    answer.chunked = chunked;
    return answer;
}

TLoopbackAnswer TLoopbackAnswer::WithMode(TAnswerMode newMode) const {
    TLoopbackAnswer answer = *this;
    answer.mode = newMode;
    return answer;
}

TLoopbackAnswer TLoopbackAnswer::WithEncoding(TContentEncoding newEncoding) const {
    TLoopbackAnswer answer = *this;
    answer.encoding = newEncoding;
    return answer;
}
