#include "TLoopbackState.h"

std::optional<TLoopbackState::TRoute> TLoopbackState::Resolve(const QByteArray& target) const {
    QMutexLocker lock(&mutex);
    const qsizetype question = target.indexOf('?');
    for (const QByteArray& key : {target, question < 0 ? QByteArray() : target.left(question)}) {
        const auto found = answers.constFind(key);
        if (!key.isEmpty() && found != answers.constEnd())
            return TRoute{key, *found};
    }
    return std::nullopt;
}
