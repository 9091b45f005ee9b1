/*
 * Follows proxy models from a view's model towards the one at the bottom, to find that model, to
 * translate indexes in either direction, or to ask whether a model on the way is changing. The
 * walks share one depth bound and hold no state between calls.
 */
#include "uGridModelChain.h"

#include "TGridChangeState.h"

#include <QAbstractProxyModel>
#include <QVarLengthArray>

namespace {

// Chains are short; the bound keeps a model that is its own source from looping.
constexpr int MaxDepth = 32;

} // namespace

const QAbstractItemModel* GridBaseModel(const QAbstractItemModel* model) {
    for (int depth = 0; model && depth < MaxDepth; ++depth) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        // A proxy without a source model counts as the bottom itself, so the result is null only
        // when null was passed in.
        if (!proxy || !proxy->sourceModel())
            return model;
        model = proxy->sourceModel();
    }
    return model;
}

QModelIndex GridBaseIndex(const QModelIndex& index) {
    QModelIndex at = index;
    for (int depth = 0; at.isValid() && depth < MaxDepth; ++depth) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(at.model());
        if (!proxy || !proxy->sourceModel())
            return at;
        // A proxy row with no source row maps to an invalid index, which ends the loop and becomes
        // the result.
        at = proxy->mapToSource(at);
    }
    return QModelIndex();
}

QModelIndex GridTopIndex(const QAbstractItemModel* top, const QModelIndex& base) {
    if (!base.isValid())
        return QModelIndex();
    // Proxies link only downwards, so they are collected from the top first and then applied in
    // reverse. For top A over B over the base, the index goes through B, then A.
    QVarLengthArray<const QAbstractProxyModel*, 8> chain;
    const QAbstractItemModel* model = top;
    for (int depth = 0; model && model != base.model() && depth < MaxDepth; ++depth) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        if (!proxy)
            return QModelIndex();
        chain.append(proxy);
        model = proxy->sourceModel();
    }
    // Reached with another model when the chain ran out or hit the depth bound before meeting the
    // index's model.
    if (model != base.model())
        return QModelIndex();
    QModelIndex at = base;
    for (qsizetype i = chain.size() - 1; i >= 0 && at.isValid(); --i)
        at = chain[i]->mapFromSource(at);
    return at;
}

// Asks the given model and those below it, the bottom one included, and stops at the first that
// reports a change. A null model gives false.
bool GridChainChanging(const QAbstractItemModel* model) {
    for (int depth = 0; model && depth < MaxDepth; ++depth) {
        if (const auto* state = dynamic_cast<const TGridChangeState*>(model); state && state->Changing())
            return true;
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        if (!proxy)
            return false;
        model = proxy->sourceModel();
    }
    return false;
}
