#pragma once

#include "TGridTypes.h"

#include <QList>
#include <QSortFilterProxyModel>

// The rows of a model sorted by several columns at once, by their sort values (TGridRole::
// SortValue): Null first, numbers as numbers, texts without regard to letter case. Rows that
// compare equal keep the source's order. No keys: the source's order.
class TGridCardSortProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    struct TKey {
        int Column;
        TGridSortOrder Order;
    };

    explicit TGridCardSortProxy(QObject* parent = nullptr);
    void SetKeys(const QList<TKey>& keys);
    const QList<TKey>& Keys() const { return m_keys; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QList<TKey> m_keys;
};
