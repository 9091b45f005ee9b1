/*
 * Answers data and flags from the source at the mapped index, or with nothing when m_source is
 * null.
 */
#include "TGridProxyModel.h"

void TGridProxyModel::TakeSource(QAbstractItemModel* source) {
    // The old source's signal goes first, or its later destruction would clear the new pointer.
    disconnect(m_destroyed);
    QAbstractProxyModel::setSourceModel(source);
    m_source = QAbstractProxyModel::sourceModel();
    if (m_source)
        m_destroyed = connect(m_source, &QObject::destroyed, this, [this] { m_source = nullptr; });
}

QVariant TGridProxyModel::data(const QModelIndex& proxyIndex, int role) const {
    return m_source ? m_source->data(mapToSource(proxyIndex), role) : QVariant();
}

Qt::ItemFlags TGridProxyModel::flags(const QModelIndex& index) const {
    return m_source ? m_source->flags(mapToSource(index)) : Qt::NoItemFlags;
}
