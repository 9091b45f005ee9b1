#pragma once

#include "TLoopbackAnswer.h"
#include "TRecordedRequest.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <optional>

// What the loopback server's own thread and the test share: the answers to give and the
// requests seen. Every member is guarded by `mutex`.
struct TLoopbackState {
    struct TRoute {
        QByteArray key; // the route the answer was set for
        TLoopbackAnswer answer;
    };

    mutable QMutex mutex;
    QHash<QByteArray, TLoopbackAnswer> answers; // by "path?query" or by "path"
    QList<TRecordedRequest> requests;
    QHash<QByteArray, int> countByPath;
    int heldCount = 0;
    int connectionCount = 0;

    // The answer for a request target: the route of the exact target first, then that of its path.
    std::optional<TRoute> Resolve(const QByteArray& target) const;
};
