#pragma once

#include "TLoopbackAnswer.h"
#include "TRecordedRequest.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>
#include <optional>

// Makes the answer for a request target ("path?query", as sent) when no fixed answer is set for it;
// no value: the server answers 404. Called in the server's own thread.
using TLoopbackResponder = std::function<std::optional<TLoopbackAnswer>(const QByteArray& target)>;

// What the loopback server's own thread and the test share: the answers to give and the
// requests seen. Every member is guarded by `mutex`.
struct TLoopbackState {
    struct TRoute {
        QByteArray key; // the route the answer was set for
        TLoopbackAnswer answer;
    };

    mutable QMutex mutex;
    QHash<QByteArray, TLoopbackAnswer> answers;       // by "path?query" or by "path"
    QHash<QByteArray, TLoopbackResponder> responders; // by the start of the path
    QList<TRecordedRequest> requests;
    QHash<QByteArray, int> countByPath;
    int heldCount = 0;
    int connectionCount = 0;

    // The answer for a request target: the route of the exact target first, then that of its path.
    std::optional<TRoute> Resolve(const QByteArray& target) const;
    // The answer of the responder set for the longest start of the target's path, when it gives
    // one; the route is that start. The responder runs without the lock held.
    std::optional<TRoute> Respond(const QByteArray& target) const;
};
