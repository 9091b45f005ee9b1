/*
 * Sorts rows by a list of column keys: SetKeys stores the list and starts a sort, in which the
 * base class calls lessThan on pairs of rows and the first key whose values differ decides.
 */
#include "TGridCardSortProxy.h"

#include "TGridRoles.h"

namespace {

int compareValues(const QVariant& a, const QVariant& b) {
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    // With only a null the result is 0 - 1 = -1; two nulls give 0 and pass the decision to the
    // next key.
    if (nullA || nullB)
        return int(nullB) - int(nullA);
    bool okA = false, okB = false;
    const int typeA = a.typeId(), typeB = b.typeId();
    const bool textA = typeA == QMetaType::QString, textB = typeB == QMetaType::QString;
    if (!textA && !textB) {
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace

TGridCardSortProxy::TGridCardSortProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(TGridRole::SortValue);
    setDynamicSortFilter(true);
}

void TGridCardSortProxy::SetKeys(const QList<TKey>& keys) {
    m_keys = keys;
    if (m_keys.isEmpty()) {
        sort(-1);
        return;
    }
    // Column 0 and ascending order are the same at each call, and with dynamic sorting sort()
    // returns early when neither has changed: without this line a second set of keys would not
    // take effect.
    invalidate();
    sort(0, Qt::AscendingOrder);
}

bool TGridCardSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QAbstractItemModel* model = sourceModel();
    for (const TKey& key : m_keys) {
        const int c = compareValues(model->index(left.row(), key.Column).data(TGridRole::SortValue),
                                    model->index(right.row(), key.Column).data(TGridRole::SortValue));
        if (c != 0)
            return key.Order == TGridSortOrder::Descending ? c > 0 : c < 0;
    }
    return left.row() < right.row();
}
