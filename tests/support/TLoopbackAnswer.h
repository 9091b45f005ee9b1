#pragma once

#include "THttpRequest.h"

#include <QByteArray>
#include <QString>

// How the loopback server treats a request once it has read it.
enum class TAnswerMode {
    Answer,        // answer at once
    Stall,         // keep the connection open and never answer (time-outs)
    Hold,          // answer only when the test calls TLoopbackServer::Release
    CloseMidAnswer // send the head and half the body, then close the connection
};

// How the body goes over the wire; the server compresses it and names the encoding.
enum class TContentEncoding { Identity, Gzip, Deflate };

// What the loopback server answers for one route.
struct TLoopbackAnswer {
    int status = 200;
    QByteArray contentType = "application/octet-stream";
    QByteArray body;
    TContentEncoding encoding = TContentEncoding::Identity;
    // Further headers, sent with this answer and with each of its redirections.
    THttpHeaders headers;
    // Number of "302 Found" answers the client is sent through before it gets this one.
    int redirectHops = 0;
    // Scheme, host and port the redirections point to, such as another server's BaseUrl()
    // (an "http://" one to test a step down from https); empty: this server.
    QString redirectBase;
    TAnswerMode mode = TAnswerMode::Answer;

    static TLoopbackAnswer Ok(const QByteArray& body,
                              const QByteArray& contentType = "application/octet-stream");
    // An answer with this status and a small HTML body (none for 204 and 304).
    static TLoopbackAnswer Status(int status);

    // This answer with another mode or encoding.
    TLoopbackAnswer WithMode(TAnswerMode newMode) const;
    TLoopbackAnswer WithEncoding(TContentEncoding newEncoding) const;
};
