/*
 * Shows the rows of a flat source model filtered and sorted, without copying their values.
 * m_proxyToSource lists the accepted source rows in view order, m_sourceToProxy is its inverse
 * with -1 for hidden rows, and m_keys holds, per sort key, one comparison key for each source row.
 * Build makes these tables from scratch; later changes of settings or source go through
 * RemoveRows, InsertSourceRows, Resort and Reposition, which announce them to the views and
 * renumber the inverse. Comparisons read m_keys and not the model, so keys must be refreshed
 * before rows are placed.
 */
#include "TGridSortFilterProxy.h"

#include "TGridRoles.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace {

// Up to this many changed rows are placed one by one; more are placed in one pass.
constexpr int RowByRowLimit = 64;

} // namespace

TGridSortFilterProxy::TGridSortFilterProxy(QObject* parent) : TGridProxyModel(parent) {}

TGridSortFilterProxy::~TGridSortFilterProxy() = default;

void TGridSortFilterProxy::setSourceModel(QAbstractItemModel* source) {
    if (source == Source())
        return;
    beginResetModel();
    // Drops the connections made here; the one to the source's destruction is looked after by
    // TakeSource.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    TakeSource(source);
    if (source) {
        using M = QAbstractItemModel;
        using P = TGridSortFilterProxy;
        m_connections = {
            connect(source, &M::dataChanged, this, &P::SourceDataChanged),
            connect(source, &M::headerDataChanged, this, &P::headerDataChanged),
            connect(source, &M::rowsInserted, this, &P::SourceRowsInserted),
            connect(source, &M::rowsAboutToBeRemoved, this, &P::SourceRowsAboutToBeRemoved),
            connect(source, &M::rowsRemoved, this, &P::SourceRowsRemoved),
            connect(source, &M::rowsMoved, this, &P::SourceRowsMoved),
            connect(source, &M::layoutAboutToBeChanged, this, &P::SourceLayoutAboutToBeChanged),
            connect(source, &M::layoutChanged, this, &P::SourceLayoutChanged),
            connect(source, &M::modelAboutToBeReset, this, &P::SourceAboutToBeReset),
            connect(source, &M::modelReset, this, &P::SourceReset),
            // Columns change only with a new set of fields: taken as a reset.
            connect(source, &M::columnsAboutToBeInserted, this, &P::SourceAboutToBeReset),
            connect(source, &M::columnsInserted, this, &P::SourceReset),
            connect(source, &M::columnsAboutToBeRemoved, this, &P::SourceAboutToBeReset),
            connect(source, &M::columnsRemoved, this, &P::SourceReset),
            connect(source, &M::columnsAboutToBeMoved, this, &P::SourceAboutToBeReset),
            connect(source, &M::columnsMoved, this, &P::SourceReset),
        };
    }
    // Build reads through Source(), so it has to follow TakeSource, and it has to end before the
    // reset does, as views read the new rows at once.
    Build();
    endResetModel();
}

// ---- keys ----

TGridSortFilterProxy::TKey TGridSortFilterProxy::KeyOf(const QVariant& value) {
    // A null or invalid value leaves the key as constructed, without number or text.
    TKey key;
    if (!value.isValid() || value.isNull())
        return key;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        // Numbers, dates and times all become a double here, so that sorting compares plain
        // numbers instead of variants.
        key.Kind = TKey::NumberKey;
        key.Number = value.toDouble();
        break;
    case QMetaType::QDate:
        key.Kind = TKey::NumberKey;
        // A date counts in whole days: 1 January 2000 becomes 2451545, the day after it 2451546.
        key.Number = double(value.toDate().toJulianDay());
        break;
    case QMetaType::QDateTime:
        key.Kind = TKey::NumberKey;
        key.Number = double(value.toDateTime().toMSecsSinceEpoch());
        break;
    default:
        key.Kind = TKey::TextKey;
        key.Text = value.toString();
        break;
    }
    return key;
}

int TGridSortFilterProxy::Compare(const TKey& a, const TKey& b) {
    // Keys of different kinds are ordered by their kind alone; their contents are not looked at.
    if (a.Kind != b.Kind)
        return a.Kind < b.Kind ? -1 : 1;
    switch (a.Kind) {
    case TKey::NullKey:
        return 0;
    case TKey::NumberKey:
        return a.Number < b.Number ? -1 : (b.Number < a.Number ? 1 : 0);
    case TKey::TextKey:
        // Case decides only between texts that are otherwise equal: "apple" and "Apple" stay
        // together, with "Apple" first, and both come before "Banana".
        if (const int c = a.Text.compare(b.Text, Qt::CaseInsensitive))
            return c;
        return a.Text.compare(b.Text, Qt::CaseSensitive);
    }
    return 0;
}

bool TGridSortFilterProxy::Less(int sourceA, int sourceB) const {
    // The first sort key that tells the rows apart decides. Both arguments are source rows, as
    // m_keys is indexed by them.
    for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
        const std::vector<TKey>& keys = m_keys[size_t(k)];
        const int c = Compare(keys[size_t(sourceA)], keys[size_t(sourceB)]);
        if (c != 0)
            return m_sortKeys[k].Order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    // Ties go by source row, ascending even under a descending key: with 5, 7 and 5 in rows 0, 1
    // and 2, descending order is 1, 0, 2. Two different rows thus do not compare equal, which
    // gives each a definite place.
    return sourceA < sourceB;
}

TGridSortFilterProxy::TKey TGridSortFilterProxy::ReadKey(int sourceRow, int column) const {
    // Callers must have a source; it is not checked here.
    const QAbstractItemModel* source = Source();
    return KeyOf(source->index(sourceRow, column).data(TGridRole::SortValue));
}

void TGridSortFilterProxy::ReadKeys(const QList<TSortKey>& before, std::vector<std::vector<TKey>>& kept) {
    const QAbstractItemModel* source = Source();
    const int rows = source ? source->rowCount() : 0;
    const int columns = source ? source->columnCount() : 0;
    m_keys.assign(size_t(m_sortKeys.size()), {});
    for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
        std::vector<TKey>& keys = m_keys[size_t(k)];
        const int column = m_sortKeys[k].Column;
        // Keys do not depend on the sort direction, so a match of the column is enough to take
        // them over. The size must fit as well, or the keys would belong to another set of rows.
        for (qsizetype b = 0; b < before.size() && size_t(b) < kept.size(); ++b)
            if (before[b].Column == column && kept[size_t(b)].size() == size_t(rows)) {
                keys = std::move(kept[size_t(b)]);
                // Emptied so that a column named twice in the new sort keys does not take
                // moved-out keys; the second one reads the model.
                kept[size_t(b)].clear();
                break;
            }
        if (keys.size() == size_t(rows))
            continue;
        // The list gets its full length even for a column that does not exist, because Less
        // indexes it by source row. Such a column then has equal keys throughout and the next sort
        // key decides.
        keys.assign(size_t(rows), TKey());
        if (column < 0 || column >= columns)
            continue;
        for (int r = 0; r < rows; ++r)
            keys[size_t(r)] = ReadKey(r, column);
    }
}

bool TGridSortFilterProxy::SortsBy(int firstColumn, int lastColumn) const {
    // Both ends of the column range count as inside.
    return std::any_of(m_sortKeys.begin(), m_sortKeys.end(),
                       [&](const TSortKey& k) { return k.Column >= firstColumn && k.Column <= lastColumn; });
}

// ---- building ----

void TGridSortFilterProxy::Build() {
    // Sends no signals of its own: callers wrap it in a model reset or a layout change.
    const QAbstractItemModel* source = Source();
    const int rows = source ? source->rowCount() : 0;
    std::vector<std::vector<TKey>> none;
    // With no earlier keys to take over, the keys of every sort column are read anew.
    ReadKeys({}, none);
    m_proxyToSource.clear();
    m_proxyToSource.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r)
        if (Accepts(r))
            m_proxyToSource.push_back(r);
    if (!m_sortKeys.isEmpty())
        std::stable_sort(m_proxyToSource.begin(), m_proxyToSource.end(),
                         [this](int a, int b) { return Less(a, b); });
    // Renumber writes visible rows only, so hidden ones need their -1 first. If rows 0, 2 and 3 of
    // four are accepted and sorted as 3, 0, 2, the inverse becomes 1, -1, 2, 0.
    m_sourceToProxy.assign(size_t(rows), -1);
    Renumber(0);
}

void TGridSortFilterProxy::Renumber(int fromRow) {
    // Rows before fromRow keep their numbers. Entries of rows that left the view are not touched;
    // whoever removes them sets the -1.
    for (size_t p = size_t(std::max(0, fromRow)); p < m_proxyToSource.size(); ++p)
        m_sourceToProxy[size_t(m_proxyToSource[p])] = int(p);
}

void TGridSortFilterProxy::RemoveRows(std::vector<int> proxyRows) {
    if (proxyRows.empty())
        return;
    // The rows are proxy rows and must be distinct: a repeated number would form a run of its own
    // and remove a further row. 2, 3 and 7 are removed as 7, then 2 to 3.
    std::sort(proxyRows.begin(), proxyRows.end());
    // Runs from the last, so that the rows of the runs before keep their numbers.
    size_t end = proxyRows.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && proxyRows[begin - 1] + 1 == proxyRows[begin])
            --begin;
        const int first = proxyRows[begin];
        const int last = proxyRows[end - 1];
        beginRemoveRows(QModelIndex(), first, last);
        // Done before the erase, while m_proxyToSource still tells which source rows are leaving.
        for (int p = first; p <= last; ++p)
            m_sourceToProxy[size_t(m_proxyToSource[size_t(p)])] = -1;
        m_proxyToSource.erase(m_proxyToSource.begin() + first, m_proxyToSource.begin() + last + 1);
        Renumber(first);
        endRemoveRows();
        end = begin;
    }
}

void TGridSortFilterProxy::InsertSourceRows(std::vector<int> sourceRows) {
    // Rows shown already or turned down by the filter drop out here, so callers may pass every
    // candidate without checking.
    sourceRows.erase(std::remove_if(sourceRows.begin(), sourceRows.end(),
                                    [this](int s) { return m_sourceToProxy[size_t(s)] >= 0 || !Accepts(s); }),
                     sourceRows.end());
    if (sourceRows.empty())
        return;
    const auto less = [this](int a, int b) { return Less(a, b); };
    std::stable_sort(sourceRows.begin(), sourceRows.end(), less);
    // One merge of the sorted newcomers into the sorted rows: each run of newcomers that ends up
    // side by side is inserted at once, from the first run on.
    size_t next = 0;
    size_t at = 0;
    while (next < sourceRows.size()) {
        // The newcomers are sorted, so the next one cannot belong before the last one placed and
        // the search starts there.
        at = size_t(std::upper_bound(m_proxyToSource.begin() + ptrdiff_t(at), m_proxyToSource.end(),
                                     sourceRows[next], less) -
                    m_proxyToSource.begin());
        size_t runEnd = next + 1;
        if (at < m_proxyToSource.size()) {
            // Newcomers that sort before the row now at this place join the run. Adding 20, 30 and
            // 50 to 10 and 40 inserts 20 and 30 together at rows 1 to 2, then 50 at row 4.
            const int bound = m_proxyToSource[at];
            while (runEnd < sourceRows.size() && less(sourceRows[runEnd], bound))
                ++runEnd;
        } else {
            runEnd = sourceRows.size();
        }
        const int first = int(at);
        const int count = int(runEnd - next);
        beginInsertRows(QModelIndex(), first, first + count - 1);
        m_proxyToSource.insert(m_proxyToSource.begin() + ptrdiff_t(at), sourceRows.begin() + ptrdiff_t(next),
                               sourceRows.begin() + ptrdiff_t(runEnd));
        // The inverse has to be right before endInsertRows, since its listeners may map indexes
        // straight away.
        Renumber(first);
        endInsertRows();
        at += size_t(count);
        next = runEnd;
    }
}

void TGridSortFilterProxy::Resort() {
    const auto less = [this](int a, int b) { return Less(a, b); };
    // When the order holds already, views get no layout change. Without sort keys, Less restores
    // the source's order.
    if (std::is_sorted(m_proxyToSource.begin(), m_proxyToSource.end(), less))
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Collected after the signal, because listeners may create persistent indexes while handling
    // it.
    const QModelIndexList before = persistentIndexList();
    QList<int> sources;
    sources.reserve(before.size());
    // A persistent index is followed by its source row, which sorting does not change, and found
    // again through the inverse afterwards.
    for (const QModelIndex& index : before)
        sources.append(index.row() >= 0 && size_t(index.row()) < m_proxyToSource.size()
                           ? m_proxyToSource[size_t(index.row())]
                           : -1);
    std::stable_sort(m_proxyToSource.begin(), m_proxyToSource.end(), less);
    Renumber(0);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = sources[i] >= 0 ? m_sourceToProxy[size_t(sources[i])] : -1;
        after.append(row >= 0 ? createIndex(row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TGridSortFilterProxy::Resync(bool resort) {
    std::vector<int> leaving;
    // Leaving rows go first, so that sorting has less to do; newcomers come last, since
    // InsertSourceRows searches rows that must be sorted by then.
    for (size_t p = 0; p < m_proxyToSource.size(); ++p)
        if (!Accepts(m_proxyToSource[p]))
            leaving.push_back(int(p));
    RemoveRows(std::move(leaving));
    if (resort)
        Resort();
    std::vector<int> coming;
    // Collects all hidden rows; InsertSourceRows picks out those the filter accepts now.
    for (size_t s = 0; s < m_sourceToProxy.size(); ++s)
        if (m_sourceToProxy[s] < 0)
            coming.push_back(int(s));
    InsertSourceRows(std::move(coming));
}

void TGridSortFilterProxy::Reposition(int sourceRow) {
    // A row can enter the view, leave it, stay or move. The caller has refreshed its keys before,
    // as the comparisons below read them.
    const int row = m_sourceToProxy[size_t(sourceRow)];
    const bool accepted = Accepts(sourceRow);
    if (row < 0) {
        if (accepted)
            InsertSourceRows({sourceRow});
        return;
    }
    if (!accepted) {
        RemoveRows({row});
        return;
    }
    const auto less = [this](int a, int b) { return Less(a, b); };
    // Comparing with the two neighbours is enough to see that the row may stay, without a search
    // or a signal.
    const bool afterPrevious = row == 0 || less(m_proxyToSource[size_t(row - 1)], sourceRow);
    const bool beforeNext =
        size_t(row + 1) >= m_proxyToSource.size() || less(sourceRow, m_proxyToSource[size_t(row + 1)]);
    if (afterPrevious && beforeNext)
        return;
    // Its place among the others, counted without it.
    int to;
    // Searches just the side on which the order broke. If the first of 10, 20, 30, 40 becomes 35,
    // the search stops at 40 in row 3; less one for the row itself, to is 2.
    if (!afterPrevious)
        to = int(std::upper_bound(m_proxyToSource.begin(), m_proxyToSource.begin() + row, sourceRow, less) -
                 m_proxyToSource.begin());
    else
        to = int(std::upper_bound(m_proxyToSource.begin() + row + 1, m_proxyToSource.end(), sourceRow, less) -
                 m_proxyToSource.begin()) -
             1;
    // Qt counts the destination before the move.
    if (!beginMoveRows(QModelIndex(), row, row, QModelIndex(), to > row ? to + 1 : to))
        return;
    if (to > row)
        std::rotate(m_proxyToSource.begin() + row, m_proxyToSource.begin() + row + 1,
                    m_proxyToSource.begin() + to + 1);
    else
        std::rotate(m_proxyToSource.begin() + to, m_proxyToSource.begin() + row,
                    m_proxyToSource.begin() + row + 1);
    // Rows above the lower of the two places did not shift.
    Renumber(std::min(row, to));
    endMoveRows();
}

// ---- settings ----

void TGridSortFilterProxy::SetSortKeys(const QList<TSortKey>& keys) {
    const TGridChangeCount change(m_changing);
    if (keys == m_sortKeys)
        return;
    // The keys of a column sorted by before follow every change of the rows, so they are taken
    // over rather than read from the model again.
    std::vector<std::vector<TKey>> kept = std::move(m_keys);
    const QList<TSortKey> before = m_sortKeys;
    m_sortKeys = keys;
    // Brings m_keys back in step with m_sortKeys, entry by entry, before Resort compares with
    // them.
    ReadKeys(before, kept);
    Resort();
}

void TGridSortFilterProxy::SetRowFilter(TRowFilter filter) {
    const TGridChangeCount change(m_changing);
    // Two empty filters need no work. Otherwise the rows are checked again, as the new filter is
    // not compared with the old one.
    if (!filter && !m_filter)
        return;
    m_filter = std::move(filter);
    // A filter changes which rows show, not their order, so nothing is sorted again.
    Resync(false);
}

void TGridSortFilterProxy::InvalidateFilter() {
    const TGridChangeCount change(m_changing);
    // For a filter that stays the same but now answers differently: its rows are asked about
    // again.
    Resync(false);
}

void TGridSortFilterProxy::sort(int column, Qt::SortOrder order) {
    // A negative column clears the sort keys, which brings back the source's order.
    SetSortKeys(column < 0 ? QList<TSortKey>() : QList<TSortKey>{{column, order}});
}

// ---- mapping ----

QModelIndex TGridSortFilterProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || !Source() || proxyIndex.model() != this)
        return QModelIndex();
    // SourceRow checks the range, so an index left over from a longer list maps to nothing.
    const int row = SourceRow(proxyIndex.row());
    return row < 0 ? QModelIndex() : Source()->index(row, proxyIndex.column());
}

QModelIndex TGridSortFilterProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    // The proxy is flat, so rows below another source row have no place in it.
    if (!sourceIndex.isValid() || sourceIndex.model() != Source() || sourceIndex.parent().isValid())
        return QModelIndex();
    const int row = RowOfSource(sourceIndex.row());
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

int TGridSortFilterProxy::SourceRow(int row) const {
    return row >= 0 && size_t(row) < m_proxyToSource.size() ? m_proxyToSource[size_t(row)] : -1;
}

int TGridSortFilterProxy::RowOfSource(int sourceRow) const {
    return sourceRow >= 0 && size_t(sourceRow) < m_sourceToProxy.size() ? m_sourceToProxy[size_t(sourceRow)]
                                                                        : -1;
}

QModelIndex TGridSortFilterProxy::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TGridSortFilterProxy::parent(const QModelIndex&) const {
    return QModelIndex();
}

QModelIndex TGridSortFilterProxy::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

int TGridSortFilterProxy::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_proxyToSource.size());
}

int TGridSortFilterProxy::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !Source() ? 0 : Source()->columnCount();
}

bool TGridSortFilterProxy::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && !m_proxyToSource.empty() && columnCount() > 0;
}

QVariant TGridSortFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!Source())
        return QVariant();
    if (orientation == Qt::Horizontal)
        return Source()->headerData(section, orientation, role);
    // A row's header travels with the row: the section is a proxy row and is turned into its
    // source row first.
    const int row = SourceRow(section);
    return row < 0 ? QVariant() : Source()->headerData(row, orientation, role);
}

// ---- following the source ----

void TGridSortFilterProxy::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                             const QList<int>& roles) {
    const TGridChangeCount change(m_changing);
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid())
        return;
    const int firstRow = topLeft.row();
    const int lastRow = bottomRight.row();
    // An empty list of roles means that anything may have changed. A change of pictures alone is
    // passed on without sorting or filtering.
    const bool values = roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole) ||
                        roles.contains(TGridRole::SortValue);
    const bool order = values && SortsBy(topLeft.column(), bottomRight.column());
    const bool filter = values && m_filter;
    // Keys of all changed rows are read before the first row is placed, since a row may be
    // compared with another that changed too.
    if (order) {
        for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
            const int column = m_sortKeys[k].Column;
            if (column < topLeft.column() || column > bottomRight.column())
                continue;
            for (int r = firstRow; r <= lastRow; ++r)
                m_keys[size_t(k)][size_t(r)] = ReadKey(r, column);
        }
    }
    const int count = lastRow - firstRow + 1;
    if (order || filter) {
        // A few rows move singly, which keeps the signals small; beyond the limit one pass over
        // everything replaces the many searches and moves.
        if (count <= RowByRowLimit) {
            for (int r = firstRow; r <= lastRow; ++r)
                Reposition(r);
        } else {
            Resync(order);
        }
    }
    // The changed cells, where they are now.
    int low = -1, high = -1;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int row = m_sourceToProxy[size_t(r)];
        if (row < 0)
            continue;
        // Up to the limit, each visible row gets its own signal. Beyond it one signal spans the
        // lowest to the highest: rows scattered between 3 and 250 are reported as 3 to 250,
        // unchanged ones included.
        if (count <= RowByRowLimit) {
            Q_EMIT dataChanged(index(row, topLeft.column()), index(row, bottomRight.column()), roles);
            continue;
        }
        low = low < 0 ? row : std::min(low, row);
        high = std::max(high, row);
    }
    if (low >= 0)
        Q_EMIT dataChanged(index(low, topLeft.column()), index(high, bottomRight.column()), roles);
}

void TGridSortFilterProxy::SourceRowsInserted(const QModelIndex& parent, int first, int last) {
    const TGridChangeCount change(m_changing);
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // The source has its new rows already, so the numbers held move up first: after two rows
    // inserted at 3, source row 5 is 7. The view itself has not changed yet.
    for (int& s : m_proxyToSource)
        if (s >= first)
            s += count;
    // The new rows start as hidden, which is what InsertSourceRows expects of rows still to be
    // placed.
    m_sourceToProxy.insert(m_sourceToProxy.begin() + first, size_t(count), -1);
    for (qsizetype k = 0; k < m_sortKeys.size(); ++k) {
        std::vector<TKey>& keys = m_keys[size_t(k)];
        std::vector<TKey> added;
        added.resize(size_t(count));
        // Their keys must be in place before InsertSourceRows compares them.
        for (int r = first; r <= last; ++r)
            added[size_t(r - first)] = ReadKey(r, m_sortKeys[k].Column);
        keys.insert(keys.begin() + first, std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
    }
    std::vector<int> rows;
    rows.reserve(size_t(count));
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    InsertSourceRows(std::move(rows));
}

void TGridSortFilterProxy::SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    const TGridChangeCount change(m_changing);
    if (parent.isValid())
        return;
    // The rows leave the view while the source still has them, so listeners can read them and the
    // tables still use the old numbers.
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        if (const int row = m_sourceToProxy[size_t(r)]; row >= 0)
            rows.push_back(row);
    RemoveRows(std::move(rows));
}

void TGridSortFilterProxy::SourceRowsRemoved(const QModelIndex& parent, int first, int last) {
    const TGridChangeCount change(m_changing);
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // No signals here, as the view dropped these rows beforehand. What remains is to close the gap
    // in the tables: after rows 3 to 4 are removed, source row 7 becomes 5.
    m_sourceToProxy.erase(m_sourceToProxy.begin() + first, m_sourceToProxy.begin() + last + 1);
    for (std::vector<TKey>& keys : m_keys)
        keys.erase(keys.begin() + first, keys.begin() + last + 1);
    for (int& s : m_proxyToSource)
        if (s > last)
            s -= count;
}

void TGridSortFilterProxy::SourceRowsMoved(const QModelIndex& parent, int start, int end,
                                           const QModelIndex& destination, int row) {
    const TGridChangeCount change(m_changing);
    if (parent.isValid() || destination.isValid())
        return;
    const int count = end - start + 1;
    // The new number of every source row.
    const auto moved = [&](int s) {
        if (s >= start && s <= end)
            return row > end ? s + (row - end - 1) : row + (s - start);
        if (row > end && s > end && s < row)
            return s - count;
        if (row < start && s >= row && s < start)
            return s + count;
        return s;
    };
    // The view's order is kept at first; just the source numbers in it are replaced.
    for (int& s : m_proxyToSource)
        s = moved(s);
    // Moves the entries of a list kept per source row in the same way as moved() renumbers the
    // rows.
    const auto rotate = [&](auto& v) {
        if (row > end)
            std::rotate(v.begin() + start, v.begin() + end + 1, v.begin() + row);
        else
            std::rotate(v.begin() + row, v.begin() + start, v.begin() + end + 1);
    };
    rotate(m_sourceToProxy);
    for (std::vector<TKey>& keys : m_keys)
        rotate(keys);
    Renumber(0);
    // Rows that compare equal follow the source's order, which changed for the moved rows.
    const int newStart = moved(start);
    for (int s = newStart; s < newStart + count; ++s)
        Reposition(s);
}

void TGridSortFilterProxy::SourceLayoutAboutToBeChanged() {
    // Counted up until SourceLayoutChanged counts it down, so the two signals must come in pairs.
    ++m_changing;
    Q_EMIT layoutAboutToBeChanged();
    m_layoutProxy = persistentIndexList();
    m_layoutSource.clear();
    // The source keeps its own persistent indexes right through the change, so the proxy's are
    // remembered as source indexes, mapped while the tables are still the old ones.
    for (const QModelIndex& index : std::as_const(m_layoutProxy))
        m_layoutSource.append(QPersistentModelIndex(mapToSource(index)));
}

void TGridSortFilterProxy::SourceLayoutChanged() {
    // The tables must be rebuilt first, because mapFromSource below looks the remembered rows up
    // in them.
    Build();
    QModelIndexList after;
    // Goes in the order of m_layoutProxy, so that old and new indexes pair up. A row that is gone
    // or hidden gives an invalid index.
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSource))
        after.append(mapFromSource(source));
    changePersistentIndexList(m_layoutProxy, after);
    m_layoutProxy.clear();
    m_layoutSource.clear();
    Q_EMIT layoutChanged();
    --m_changing;
}

void TGridSortFilterProxy::SourceAboutToBeReset() {
    // Held until SourceReset, which ends both the count and the reset. Column changes use the same
    // pair.
    ++m_changing;
    beginResetModel();
}

void TGridSortFilterProxy::SourceReset() {
    // Rebuilt before the reset ends, so that views asking for rows at that moment find the new
    // ones.
    Build();
    endResetModel();
    --m_changing;
}
