#include "TGridRoles.h"

#include <QAbstractProxyModel>

TGridPictureSource* FindGridPictureSource(const QAbstractItemModel* model, QModelIndex& index) {
    // A chain of proxies is short; the bound keeps a model that is its own source from looping.
    for (int depth = 0; model && depth < 32; ++depth) {
        if (auto* source = dynamic_cast<TGridPictureSource*>(const_cast<QAbstractItemModel*>(model)))
            return source;
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model);
        if (!proxy)
            return nullptr;
        index = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    return nullptr;
}
