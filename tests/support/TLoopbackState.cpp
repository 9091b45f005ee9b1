/*
 * Finds the answer to a request target in the shared tables: Resolve takes a fixed one, Respond
 * asks the responder with the longest matching path start. Both hold the mutex only while reading
 * their table.
 */
#include "TLoopbackState.h"

std::optional<TLoopbackState::TRoute> TLoopbackState::Resolve(const QByteArray& target) const {
    QMutexLocker lock(&mutex);
    const qsizetype question = target.indexOf('?');
    // "/a?x=1" tries "/a?x=1", then "/a"; without "?" the second key is empty and is skipped
    // below.
    for (const QByteArray& key : {target, question < 0 ? QByteArray() : target.left(question)}) {
        const auto found = answers.constFind(key);
        if (!key.isEmpty() && found != answers.constEnd())
            return TRoute{key, *found};
    }
    return std::nullopt;
}

std::optional<TLoopbackState::TRoute> TLoopbackState::Respond(const QByteArray& target) const {
    const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    QByteArray prefix;
    // A copy, so it can still be called after the lock is released, even if the table changes
    // meanwhile.
    TLoopbackResponder responder;
    {
        QMutexLocker lock(&mutex);
        // The hash has no order, so the length test finds the longest start; as `prefix` begins
        // empty, a responder under an empty key is not chosen.
        for (auto it = responders.constBegin(); it != responders.constEnd(); ++it)
            if (path.startsWith(it.key()) && it.key().size() > prefix.size()) {
                prefix = it.key();
                responder = it.value();
            }
    }
    if (!responder)
        return std::nullopt;
    std::optional<TLoopbackAnswer> answer = responder(target);
    if (!answer)
        return std::nullopt;
    return TRoute{prefix, *answer};
}
