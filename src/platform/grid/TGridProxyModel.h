#pragma once

#include <QAbstractProxyModel>

// A proxy model keeping its source model at hand. Qt's sourceModel() reads a bindable property,
// which looks for a binding being evaluated on every call; the grid's proxies ask for their
// source once a cell or more, over every row of a collection.
class TGridProxyModel : public QAbstractProxyModel {
public:
    using QAbstractProxyModel::QAbstractProxyModel;

    // As QAbstractProxyModel's, through the source at hand.
    QVariant data(const QModelIndex& proxyIndex, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // The source model, or null (none set, or it was destroyed).
    QAbstractItemModel* Source() const noexcept { return m_source; }
    // Sets the source as QAbstractProxyModel does and follows it until it is destroyed.
    void TakeSource(QAbstractItemModel* source);

private:
    QAbstractItemModel* m_source = nullptr;
    QMetaObject::Connection m_destroyed;
};
