#pragma once

#include "THttpRequest.h"

#include <QMetaType>

// A request as the loopback server recorded it.
struct TRecordedRequest : THttpRequest {
    int serial = 0;     // 1 for the first request after the server started or its records were cleared
    int connection = 0; // the connection it came on (1, 2, ... in the order of accepting)
    bool secure = false;
    QByteArray path;  // the target up to "?"
    QByteArray query; // the target after "?", empty when it has none

    QByteArray UserAgent() const { return Header("User-Agent"); }
};

Q_DECLARE_METATYPE(TRecordedRequest)
