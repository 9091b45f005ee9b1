#pragma once

#include <QModelIndex>

class QAbstractItemModel;

// Walking a chain of proxy models (QAbstractProxyModel) between a view's model and the model at
// its bottom.

// The model at the bottom of the chain that starts at model (model itself when it is no proxy).
const QAbstractItemModel* GridBaseModel(const QAbstractItemModel* model);
// index of a model in the chain mapped down to the bottom model; invalid when it stands for no
// row there (a group row, say).
QModelIndex GridBaseIndex(const QModelIndex& index);
// An index of the bottom model mapped up through the chain to top; invalid when top does not
// show it (filtered out) or base does not lie under top.
QModelIndex GridTopIndex(const QAbstractItemModel* top, const QModelIndex& base);
