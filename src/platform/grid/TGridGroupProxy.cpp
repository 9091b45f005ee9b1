#include "TGridGroupProxy.h"

#include "TGridRoles.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

bool SameValue(const QVariant& a, const QVariant& b) {
    return TGridSortFilterProxy::CompareValues(a, b) == 0;
}

bool SamePath(const QVariantList& a, const QVariantList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!SameValue(a[i], b[i]))
            return false;
    return true;
}

int CommonPrefix(const QVariantList& a, const QVariantList& b) {
    int n = 0;
    while (n < a.size() && n < b.size() && SameValue(a[n], b[n]))
        ++n;
    return n;
}

bool ValueRole(const QList<int>& roles) {
    return roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole) ||
           roles.contains(TGridRole::SortValue);
}

class TCount {
public:
    explicit TCount(int& counter) : m_counter(counter) { ++m_counter; }
    ~TCount() { --m_counter; }
    TCount(const TCount&) = delete;
    TCount& operator=(const TCount&) = delete;

private:
    int& m_counter;
};

} // namespace

TGridGroupProxy::TGridGroupProxy(QObject* parent) : QAbstractProxyModel(parent) {}

TGridGroupProxy::~TGridGroupProxy() = default;

TGridSortFilterProxy* TGridGroupProxy::SortProxy() const {
    return qobject_cast<TGridSortFilterProxy*>(sourceModel());
}

void TGridGroupProxy::setSourceModel(QAbstractItemModel* source) {
    if (source == sourceModel())
        return;
    Q_ASSERT(!source || qobject_cast<TGridSortFilterProxy*>(source));
    beginResetModel();
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        using M = QAbstractItemModel;
        using P = TGridGroupProxy;
        m_connections = {
            connect(source, &M::dataChanged, this, &P::SourceDataChanged),
            connect(source, &M::headerDataChanged, this, &P::headerDataChanged),
            connect(source, &M::rowsInserted, this, &P::SourceRowsInserted),
            connect(source, &M::rowsAboutToBeRemoved, this, &P::SourceRowsAboutToBeRemoved),
            connect(source, &M::rowsRemoved, this, &P::SourceRowsRemoved),
            connect(source, &M::rowsAboutToBeMoved, this, &P::SourceRowsAboutToBeMoved),
            connect(source, &M::rowsMoved, this, &P::SourceRowsMoved),
            connect(source, &M::layoutAboutToBeChanged, this, &P::SourceLayoutAboutToBeChanged),
            connect(source, &M::layoutChanged, this, &P::SourceLayoutChanged),
            connect(source, &M::modelAboutToBeReset, this, &P::SourceAboutToBeReset),
            connect(source, &M::modelReset, this, &P::SourceReset),
        };
        if (TGridSortFilterProxy* sort = SortProxy())
            sort->SetSortKeys(m_groupColumns + m_sortKeys);
    }
    m_retiredKeys.clear();
    Build();
    InvalidateSummaries();
    endResetModel();
}

// ---- settings ----

void TGridGroupProxy::SetGrouping(const QList<TSortKey>& groupColumns, const QList<TSortKey>& sortKeys) {
    if (groupColumns == m_groupColumns && sortKeys == m_sortKeys)
        return;
    Relayout(
        [&] {
            m_groupColumns = groupColumns;
            m_sortKeys = sortKeys;
            if (TGridSortFilterProxy* sort = SortProxy())
                sort->SetSortKeys(m_groupColumns + m_sortKeys);
        },
        true);
}

void TGridGroupProxy::SetGroupFooters(bool on) {
    if (on == m_groupFooters)
        return;
    Relayout([&] { m_groupFooters = on; }, true);
}

void TGridGroupProxy::SetCaptionProvider(std::function<QString(int column)> provider) {
    m_caption = std::move(provider);
}

// ---- the tree ----

int TGridGroupProxy::ChildCount(const TNode* node) const {
    return (IsLeaf(node) ? node->Count : int(node->Groups.size())) + (HasFooter(node) ? 1 : 0);
}

void* TGridGroupProxy::KeyOf(const TNode* node) const {
    Q_ASSERT(node->Key);
    return node->Key.get();
}

// A block of 16 bytes for each child row and some to spare, so that the hash values of the rows
// of one node fall apart from those of every other node.
void TGridGroupProxy::GiveKey(TNode* node) {
    const size_t rows = size_t(ChildCount(node)) + 1;
    if (node->Key && rows <= node->KeyRows)
        return;
    if (node->Key)
        m_retiredKeys.push_back(std::move(node->Key));
    node->KeyRows = rows * 2 + 8;
    node->Key = std::make_unique<TNode*[]>(node->KeyRows * 2);
    node->Key[0] = node;
}

QModelIndex TGridGroupProxy::IndexOf(const TNode* node, int column) const {
    if (!node || node == &m_root)
        return QModelIndex();
    return createIndex(node->RowInParent, column, KeyOf(node->Parent));
}

const TGridGroupProxy::TNode* TGridGroupProxy::NodeOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const auto* parent = Owner(index);
    if (!IsLeaf(parent) && index.row() < int(parent->Groups.size()))
        return parent->Groups[size_t(index.row())].get();
    return parent;
}

TGridGroupProxy::TRowKind TGridGroupProxy::RowKind(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return DataRow;
    const auto* parent = Owner(index);
    if (IsLeaf(parent))
        return index.row() < parent->Count ? DataRow : FooterRow;
    return index.row() < int(parent->Groups.size()) ? GroupRow : FooterRow;
}

int TGridGroupProxy::GroupNumber(const QModelIndex& index) const {
    if (RowKind(index) == DataRow)
        return -1;
    const TNode* node = NodeOf(index);
    return node ? node->Number : -1;
}

int TGridGroupProxy::Level(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    if (RowKind(index) == DataRow)
        return GroupDepth();
    const TNode* node = NodeOf(index);
    return node ? node->Level : -1;
}

QModelIndex TGridGroupProxy::GroupIndex(int group) const {
    return group >= 0 && size_t(group) < m_numbered.size() ? IndexOf(m_numbered[size_t(group)])
                                                           : QModelIndex();
}

int TGridGroupProxy::GroupRowCount(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    return node ? node->Count : 0;
}

TGridGroupProxy::TNode* TGridGroupProxy::LeafAt(int flatRow) const {
    if (m_leaves.empty())
        return nullptr;
    auto it = std::upper_bound(m_leaves.begin(), m_leaves.end(), flatRow,
                               [](int row, const TNode* leaf) { return row < leaf->First; });
    if (it == m_leaves.begin())
        return nullptr;
    return *(it - 1);
}

int TGridGroupProxy::SourceRowOf(int flatRow) const {
    return flatRow >= m_shiftFrom ? flatRow + m_shiftBy : flatRow;
}

QVariant TGridGroupProxy::GroupValue(int sourceRow, int level) const {
    return sourceModel()->index(sourceRow, m_groupColumns[level].Column).data(TGridRole::SortValue);
}

TGridGroupProxy::TPath TGridGroupProxy::PathOf(int sourceRow) const {
    TPath path;
    for (int level = 0; level < GroupDepth(); ++level)
        path.append(GroupValue(sourceRow, level));
    return path;
}

TGridGroupProxy::TPath TGridGroupProxy::PathOf(const TNode* node) const {
    TPath path;
    for (; node && node->Level >= 0; node = node->Parent)
        path.prepend(node->Value);
    return path;
}

TGridGroupProxy::TNode* TGridGroupProxy::FindGroup(const TPath& path) const {
    const TNode* node = &m_root;
    for (qsizetype level = 0; level < path.size(); ++level) {
        if (node->Level + 1 >= GroupDepth())
            return nullptr;
        const TNode* found = nullptr;
        for (const auto& group : node->Groups)
            if (SameValue(group->Value, path[level])) {
                found = group.get();
                break;
            }
        if (!found)
            return nullptr;
        node = found;
    }
    return node == &m_root ? nullptr : const_cast<TNode*>(node);
}

void TGridGroupProxy::Build() {
    m_shiftFrom = INT_MAX;
    m_shiftBy = 0;
    m_root.Groups.clear();
    m_root.Level = -1;
    m_root.Parent = nullptr;
    m_root.Count = sourceModel() ? sourceModel()->rowCount() : 0;
    const int depth = GroupDepth();
    if (depth > 0 && sourceModel()) {
        std::vector<TNode*> open(size_t(depth), nullptr);
        for (int r = 0; r < m_root.Count; ++r) {
            int level = 0;
            for (; level < depth; ++level) {
                TNode* group = open[size_t(level)];
                if (!group || !SameValue(group->Value, GroupValue(r, level)))
                    break;
            }
            for (int l = level; l < depth; ++l) {
                auto node = std::make_unique<TNode>();
                node->Level = l;
                node->Value = GroupValue(r, l);
                TNode* parent = l == 0 ? &m_root : open[size_t(l - 1)];
                node->Parent = parent;
                open[size_t(l)] = node.get();
                parent->Groups.push_back(std::move(node));
            }
            for (int l = 0; l < depth; ++l)
                ++open[size_t(l)]->Count;
        }
    }
    Renumber();
}

void TGridGroupProxy::Renumber() {
    m_leaves.clear();
    m_numbered.clear();
    // Iterative walk in view order: a group's number comes before those of the groups inside it.
    struct TStep {
        TNode* Node;
        int First;
    };
    std::vector<TStep> stack{{&m_root, 0}};
    while (!stack.empty()) {
        const TStep step = stack.back();
        stack.pop_back();
        TNode* node = step.Node;
        node->First = step.First;
        GiveKey(node);
        if (node->Level >= 0) {
            node->Number = int(m_numbered.size());
            m_numbered.push_back(node);
        }
        if (IsLeaf(node)) {
            m_leaves.push_back(node);
            continue;
        }
        int first = step.First;
        std::vector<TStep> children;
        children.reserve(node->Groups.size());
        for (size_t i = 0; i < node->Groups.size(); ++i) {
            TNode* group = node->Groups[i].get();
            group->Parent = node;
            group->RowInParent = int(i);
            children.push_back({group, first});
            first += group->Count;
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

void TGridGroupProxy::AddCount(TNode* node, int delta) {
    for (; node; node = node->Parent)
        node->Count += delta;
}

void TGridGroupProxy::InsertFlat(int first, int last) {
    // On entry the source holds rows first .. last that the tree lacks; the shift says so.
    m_shiftFrom = first;
    m_shiftBy = last - first + 1;
    const int depth = GroupDepth();
    int x = first;
    while (x <= last) {
        const TPath path = depth > 0 ? PathOf(SourceRowOf(x) - (x >= m_shiftFrom ? m_shiftBy : 0)) : TPath();
        int y = x;
        if (depth == 0)
            y = last;
        else
            while (y < last && SamePath(PathOf(y + 1), path))
                ++y;
        const int count = y - x + 1;
        TNode* leaf = nullptr;
        int child = 0;
        TNode* previous = nullptr;
        TNode* next = nullptr;
        if (depth == 0) {
            leaf = &m_root;
            child = x;
        } else {
            previous = x > 0 ? LeafAt(x - 1) : nullptr;
            next = x < m_root.Count ? LeafAt(x) : nullptr;
            if (previous && SamePath(PathOf(previous), path)) {
                leaf = previous;
                child = x - previous->First;
            } else if (next && SamePath(PathOf(next), path)) {
                leaf = next;
                child = 0;
            }
        }
        if (leaf) {
            beginInsertRows(IndexOf(leaf), child, child + count - 1);
            AddCount(leaf, count);
            Renumber();
        } else {
            // A new group, placed among the groups that share the most of its path.
            const int common = previous ? CommonPrefix(path, PathOf(previous)) : -1;
            const int commonNext = next ? CommonPrefix(path, PathOf(next)) : -1;
            const int level = std::max({0, common, commonNext});
            TNode* parent = &m_root;
            int position = 0;
            const auto ancestor = [](TNode* node, int atLevel) {
                while (node && node->Level > atLevel)
                    node = node->Parent;
                return node;
            };
            if (previous && common >= commonNext) {
                parent = level == 0 ? &m_root : ancestor(previous, level - 1);
                position = ancestor(previous, level)->RowInParent + 1;
            } else if (next) {
                parent = level == 0 ? &m_root : ancestor(next, level - 1);
                position = ancestor(next, level)->RowInParent;
            }
            auto top = std::make_unique<TNode>();
            TNode* chain = top.get();
            chain->Level = level;
            chain->Value = path[level];
            chain->Count = count;
            for (int l = level + 1; l < depth; ++l) {
                auto node = std::make_unique<TNode>();
                node->Level = l;
                node->Value = path[l];
                node->Count = count;
                node->Parent = chain;
                TNode* raw = node.get();
                chain->Groups.push_back(std::move(node));
                chain = raw;
            }
            beginInsertRows(IndexOf(parent), position, position);
            top->Parent = parent;
            parent->Groups.insert(parent->Groups.begin() + position, std::move(top));
            AddCount(parent, count);
            Renumber();
        }
        m_shiftFrom = x + count;
        m_shiftBy -= count;
        endInsertRows();
        x = y + 1;
    }
    m_shiftFrom = INT_MAX;
    m_shiftBy = 0;
}

void TGridGroupProxy::RemoveFlat(int first, int last) {
    // On entry tree and source agree; on return the tree lacks first .. last, which the source
    // still holds (the shift says so until the source has removed them too).
    m_shiftFrom = INT_MAX;
    m_shiftBy = 0;
    const int depth = GroupDepth();
    int y = last;
    while (y >= first) {
        TNode* leaf = LeafAt(y);
        if (!leaf)
            break;
        const int x = std::max(first, leaf->First);
        const int count = y - x + 1;
        if (depth > 0 && count == leaf->Count) {
            // The group empties: it goes, with every group around it that holds nothing else.
            TNode* top = leaf;
            while (top->Parent != &m_root && top->Parent->Count == count)
                top = top->Parent;
            TNode* parent = top->Parent;
            beginRemoveRows(IndexOf(parent), top->RowInParent, top->RowInParent);
            parent->Groups.erase(parent->Groups.begin() + top->RowInParent);
            AddCount(parent, -count);
        } else {
            beginRemoveRows(IndexOf(leaf), x - leaf->First, y - leaf->First);
            AddCount(leaf, -count);
        }
        Renumber();
        m_shiftFrom = x;
        m_shiftBy += count;
        endRemoveRows();
        y = x - 1;
    }
}

// The persistent indexes before a change of layout: data rows by their source index, group rows
// and footers by their group's path of values.
void TGridGroupProxy::HoldPersistentIndexes() {
    m_heldIndexes = persistentIndexList();
    m_held.clear();
    for (const QModelIndex& index : std::as_const(m_heldIndexes)) {
        THeld held;
        held.Kind = RowKind(index);
        held.Column = index.column();
        if (held.Kind == DataRow)
            held.Source = QPersistentModelIndex(mapToSource(index));
        else
            held.Path = PathOf(NodeOf(index));
        m_held.append(held);
    }
}

// Moves the held indexes to where their rows stand after the change and ends it; a group row or
// footer follows its group where groupKept says the group still stands, else it becomes invalid.
void TGridGroupProxy::RestoreHeldIndexes(const std::function<bool(const THeld&)>& groupKept) {
    QModelIndexList after;
    after.reserve(m_held.size());
    for (const THeld& held : std::as_const(m_held)) {
        if (held.Kind == DataRow) {
            after.append(mapFromSource(held.Source));
            continue;
        }
        const TNode* node = groupKept(held) ? FindGroup(held.Path) : nullptr;
        if (!node)
            after.append(QModelIndex());
        else if (held.Kind == GroupRow)
            after.append(IndexOf(node, held.Column));
        else
            after.append(HasFooter(node) ? createIndex(ChildCount(node) - 1, held.Column, KeyOf(node))
                                         : QModelIndex());
    }
    changePersistentIndexList(m_heldIndexes, after);
    m_heldIndexes.clear();
    m_held.clear();
    Q_EMIT layoutChanged({}, VerticalSortHint);
    InvalidateSummaries();
}

// Every change of layout here moves rows and keeps the columns: told as a vertical sort, so that a
// selection model holds one index a selected row rather than one a selected cell.
void TGridGroupProxy::Relayout(const std::function<void()>& change, bool keepGroups) {
    const TCount changing(m_changing);
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    HoldPersistentIndexes();
    m_heldGrouping = m_groupColumns;
    m_ownLayout = true;
    change();
    m_ownLayout = false;
    Build();
    // A group keeps its indexes while the columns up to its level are still grouped by.
    RestoreHeldIndexes([&](const THeld& held) {
        const qsizetype levels = held.Path.size();
        return keepGroups && levels <= m_groupColumns.size() &&
               m_groupColumns.mid(0, levels) == m_heldGrouping.mid(0, levels);
    });
}

// ---- following the source ----

void TGridGroupProxy::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const TCount changing(m_changing);
    const int firstRow = topLeft.row();
    const int lastRow = bottomRight.row();
    if (ValueRole(roles)) {
        const bool grouped =
            std::any_of(m_groupColumns.begin(), m_groupColumns.end(), [&](const TSortKey& k) {
                return k.Column >= topLeft.column() && k.Column <= bottomRight.column();
            });
        if (grouped) {
            // Rows that changed group move there as a change of layout, which keeps them
            // selected and focused (removed and inserted again they would lose both). Rows the
            // sorting below already moved (and this proxy with them) stand in their groups.
            bool moved = false;
            for (int r = firstRow; r <= lastRow && !moved; ++r) {
                const TNode* leaf = LeafAt(r);
                moved = leaf && !SamePath(PathOf(r), PathOf(leaf));
            }
            if (moved)
                Relayout([] {}, true);
        }
        InvalidateSummaries();
    }
    // The changed cells, group by group.
    int r = firstRow;
    while (r <= lastRow) {
        TNode* leaf = LeafAt(r);
        if (!leaf)
            break;
        const int end = std::min(lastRow, leaf->First + leaf->Count - 1);
        if (end < r)
            break;
        Q_EMIT dataChanged(createIndex(r - leaf->First, topLeft.column(), KeyOf(leaf)),
                           createIndex(end - leaf->First, bottomRight.column(), KeyOf(leaf)), roles);
        r = end + 1;
    }
}

void TGridGroupProxy::SourceRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    const TCount changing(m_changing);
    InsertFlat(first, last);
    InvalidateSummaries();
}

void TGridGroupProxy::SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    ++m_changing;
    RemoveFlat(first, last);
}

void TGridGroupProxy::SourceRowsRemoved(const QModelIndex& parent, int, int) {
    if (parent.isValid())
        return;
    m_shiftFrom = INT_MAX;
    m_shiftBy = 0;
    InvalidateSummaries();
    --m_changing;
}

void TGridGroupProxy::SourceRowsAboutToBeMoved(const QModelIndex& parent, int start, int end,
                                               const QModelIndex& destination, int row) {
    if (parent.isValid() || destination.isValid())
        return;
    ++m_changing;
    // A row that stays in its group moves there; anything else leaves its group now and enters
    // its new one once the source has moved it.
    TNode* leaf = LeafAt(start);
    if (start == end && leaf && SamePath(PathOf(start), PathOf(leaf)) && row >= leaf->First &&
        row <= leaf->First + leaf->Count) {
        const QModelIndex parentIndex = IndexOf(leaf);
        m_movingInGroup = beginMoveRows(parentIndex, start - leaf->First, start - leaf->First, parentIndex,
                                        row - leaf->First);
        if (m_movingInGroup)
            return;
        if (row == start || row == start + 1) {
            // Nowhere to go.
            m_movingInGroup = true;
            m_shiftBy = -1;
            return;
        }
    }
    // Into another group: a change of layout, which keeps the rows selected and focused where
    // removing and inserting them would lose both.
    m_movingInGroup = false;
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    HoldPersistentIndexes();
}

void TGridGroupProxy::SourceRowsMoved(const QModelIndex& parent, int, int, const QModelIndex& destination,
                                      int) {
    if (parent.isValid() || destination.isValid())
        return;
    if (m_movingInGroup) {
        m_movingInGroup = false;
        if (m_shiftBy == -1)
            m_shiftBy = 0;
        else
            endMoveRows();
    } else {
        Build();
        RestoreHeldIndexes([](const THeld&) { return true; });
    }
    InvalidateSummaries();
    --m_changing;
}

void TGridGroupProxy::SourceLayoutAboutToBeChanged() {
    if (m_ownLayout)
        return;
    ++m_changing;
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    HoldPersistentIndexes();
}

void TGridGroupProxy::SourceLayoutChanged() {
    if (m_ownLayout)
        return;
    Build();
    RestoreHeldIndexes([](const THeld&) { return true; });
    --m_changing;
}

void TGridGroupProxy::SourceAboutToBeReset() {
    ++m_changing;
    beginResetModel();
}

void TGridGroupProxy::SourceReset() {
    m_retiredKeys.clear();
    Build();
    InvalidateSummaries();
    endResetModel();
    --m_changing;
}

// ---- QAbstractProxyModel ----

QModelIndex TGridGroupProxy::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !sourceModel() ||
        RowKind(proxyIndex) != DataRow)
        return QModelIndex();
    const auto* leaf = Owner(proxyIndex);
    return sourceModel()->index(SourceRowOf(leaf->First + proxyIndex.row()), proxyIndex.column());
}

QModelIndex TGridGroupProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return QModelIndex();
    int flat = sourceIndex.row();
    if (flat >= m_shiftFrom) {
        if (flat < m_shiftFrom + m_shiftBy)
            return QModelIndex(); // a row the tree does not hold (yet, or any more)
        flat -= m_shiftBy;
    }
    TNode* leaf = LeafAt(flat);
    if (!leaf || flat >= leaf->First + leaf->Count)
        return QModelIndex();
    return createIndex(flat - leaf->First, sourceIndex.column(), KeyOf(leaf));
}

QModelIndex TGridGroupProxy::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    const TNode* node = &m_root;
    if (parent.isValid()) {
        if (parent.model() != this || parent.column() != 0 || RowKind(parent) != GroupRow)
            return QModelIndex();
        node = NodeOf(parent);
    }
    if (row >= ChildCount(node))
        return QModelIndex();
    return createIndex(row, column, KeyOf(node));
}

QModelIndex TGridGroupProxy::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.model() != this)
        return QModelIndex();
    const auto* node = Owner(child);
    return IndexOf(node, 0);
}

QModelIndex TGridGroupProxy::sibling(int row, int column, const QModelIndex& idx) const {
    if (!idx.isValid() || row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    const auto* node = Owner(idx);
    if (row >= ChildCount(node))
        return QModelIndex();
    return createIndex(row, column, idx.internalPointer());
}

int TGridGroupProxy::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return ChildCount(&m_root);
    if (parent.model() != this || parent.column() != 0 || RowKind(parent) != GroupRow)
        return 0;
    return ChildCount(NodeOf(parent));
}

int TGridGroupProxy::columnCount(const QModelIndex&) const {
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

bool TGridGroupProxy::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TGridGroupProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return QVariant();
    switch (RowKind(index)) {
    case DataRow:
        return QAbstractProxyModel::data(index, role);
    case GroupRow:
        if (role == Qt::DisplayRole && index.column() == 0) {
            QString text = GroupCaption(index) + QStringLiteral(": ") + GroupValueText(index);
            const QString summaries = GroupSummaryRowText(index);
            if (!summaries.isEmpty())
                text += QStringLiteral("  ") + summaries;
            return text;
        }
        return QVariant();
    case FooterRow:
        if (role == Qt::DisplayRole)
            return GroupSummaryTexts(NodeOf(index), TGridSummaryItem::InGroupFooter, index.column());
        return QVariant();
    }
    return QVariant();
}

Qt::ItemFlags TGridGroupProxy::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (RowKind(index)) {
    case DataRow:
        // A record never has rows under it: a tree's "expand all" then passes it over instead of
        // keeping it as expanded (an index held and a signal for every record).
        return (QAbstractProxyModel::flags(index) & ~Qt::ItemIsEditable) | Qt::ItemNeverHasChildren;
    case GroupRow:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case FooterRow:
        break;
    }
    return Qt::NoItemFlags;
}

QVariant TGridGroupProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!sourceModel() || orientation != Qt::Horizontal)
        return QVariant();
    return sourceModel()->headerData(section, orientation, role);
}

// ---- group texts ----

QString TGridGroupProxy::GroupCaption(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    if (!node || node->Level < 0 || node->Level >= GroupDepth())
        return QString();
    const int column = m_groupColumns[node->Level].Column;
    return m_caption ? m_caption(column) : headerData(column, Qt::Horizontal).toString();
}

QString TGridGroupProxy::GroupValueText(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    if (!node || node->Level < 0 || node->Level >= GroupDepth() || node->Count == 0)
        return QString();
    const int column = m_groupColumns[node->Level].Column;
    return sourceModel()->index(SourceRowOf(node->First), column).data(Qt::DisplayRole).toString();
}

QString TGridGroupProxy::GroupSummaryRowText(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    return node ? GroupSummaryTexts(node, TGridSummaryItem::InGroupRow, -1) : QString();
}

QString TGridGroupProxy::GroupSummaryTexts(const TNode* node, TGridSummaryItem::TPosition position,
                                           int column) const {
    if (!node || node->Number < 0)
        return QString();
    EnsureSummaries();
    QStringList texts;
    for (qsizetype i = 0; i < m_groupItems.size(); ++i) {
        const TGridSummaryItem& item = m_groupItems[i];
        if (item.Position != position || (column >= 0 && item.Shown() != column))
            continue;
        const QString text = item.TextOf(GroupSummaryValue(int(i), node->Number));
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(position == TGridSummaryItem::InGroupRow ? QStringLiteral("  ") : QStringLiteral("\n"));
}

QModelIndexList TGridGroupProxy::AllRows() const {
    QModelIndexList rows;
    std::vector<const TNode*> stack{&m_root};
    // Depth first, in view order: a group row, then what lies inside it.
    std::vector<std::pair<const TNode*, size_t>> walk{{&m_root, 0}};
    while (!walk.empty()) {
        auto& [node, next] = walk.back();
        if (IsLeaf(node)) {
            for (int c = 0; c < node->Count; ++c)
                rows.append(createIndex(c, 0, KeyOf(node)));
            walk.pop_back();
            continue;
        }
        if (next >= node->Groups.size()) {
            walk.pop_back();
            continue;
        }
        const TNode* group = node->Groups[next++].get();
        rows.append(IndexOf(group));
        walk.push_back({group, 0});
    }
    return rows;
}

// ---- summaries ----

void TGridGroupProxy::SetSummaries(const QList<TGridSummaryItem>& groupItems,
                                   const QList<TGridSummaryItem>& footerItems) {
    const bool footerLines = GroupFooterLines() != [&] {
        int lines = 0;
        for (const TGridSummaryItem& item : groupItems)
            if (item.Position == TGridSummaryItem::InGroupFooter)
                lines = 1;
        return lines;
    }();
    m_groupItems = groupItems;
    m_footerItems = footerItems;
    m_summariesValid = false;
    Q_EMIT SummariesChanged();
    if (footerLines && m_groupFooters)
        Relayout([] {}, true);
}

int TGridGroupProxy::FindGroupSummary(int tag) const {
    for (qsizetype i = 0; i < m_groupItems.size(); ++i)
        if (m_groupItems[i].Tag == tag)
            return int(i);
    return -1;
}

int TGridGroupProxy::FindFooterSummary(int tag) const {
    for (qsizetype i = 0; i < m_footerItems.size(); ++i)
        if (m_footerItems[i].Tag == tag)
            return int(i);
    return -1;
}

QVariant TGridGroupProxy::GroupSummaryValue(int item, int group) const {
    EnsureSummaries();
    if (item < 0 || size_t(item) >= m_groupValues.size() || group < 0 ||
        group >= m_groupValues[size_t(item)].size())
        return QVariant();
    return m_groupValues[size_t(item)][group];
}

void TGridGroupProxy::SetGroupSummaryValue(int item, int group, const QVariant& value) {
    EnsureSummaries();
    if (item < 0 || size_t(item) >= m_groupValues.size() || group < 0 ||
        group >= m_groupValues[size_t(item)].size())
        return;
    m_groupValues[size_t(item)][group] = value;
}

QVariant TGridGroupProxy::FooterSummaryValue(int item) const {
    EnsureSummaries();
    return item >= 0 && item < m_footerValues.size() ? m_footerValues[item] : QVariant();
}

void TGridGroupProxy::SetFooterSummaryValue(int item, const QVariant& value) {
    EnsureSummaries();
    if (item >= 0 && item < m_footerValues.size())
        m_footerValues[item] = value;
}

void TGridGroupProxy::SetAfterSummary(std::function<void(TGridGroupProxy& proxy)> hook) {
    m_afterSummary = std::move(hook);
    InvalidateSummaries();
}

QString TGridGroupProxy::FooterText(int column) const {
    EnsureSummaries();
    QStringList texts;
    for (qsizetype i = 0; i < m_footerItems.size(); ++i)
        if (m_footerItems[i].Shown() == column) {
            const QString text = m_footerItems[i].TextOf(FooterSummaryValue(int(i)));
            if (!text.isEmpty())
                texts.append(text);
        }
    return texts.join(QLatin1Char('\n'));
}

QString TGridGroupProxy::FooterHint(int column) const {
    QStringList texts;
    for (const TGridSummaryItem& item : m_footerItems)
        if (item.Shown() == column && !item.DisplayText.isEmpty())
            texts.append(item.DisplayText);
    return texts.join(QLatin1Char('\n'));
}

int TGridGroupProxy::FooterLines() const {
    QHash<int, int> perColumn;
    int lines = 0;
    for (const TGridSummaryItem& item : m_footerItems)
        lines = std::max(lines, ++perColumn[item.Shown()]);
    return lines;
}

int TGridGroupProxy::GroupFooterLines() const {
    QHash<int, int> perColumn;
    int lines = 0;
    for (const TGridSummaryItem& item : m_groupItems)
        if (item.Position == TGridSummaryItem::InGroupFooter)
            lines = std::max(lines, ++perColumn[item.Shown()]);
    return lines;
}

void TGridGroupProxy::InvalidateSummaries() {
    if (!m_summariesValid)
        return;
    m_summariesValid = false;
    Q_EMIT SummariesChanged();
}

void TGridGroupProxy::EnsureSummaries() const {
    if (!m_summariesValid && !m_computing)
        const_cast<TGridGroupProxy*>(this)->ComputeSummaries();
}

void TGridGroupProxy::ComputeSummaries() {
    m_computing = true;
    const size_t groups = m_numbered.size();
    m_groupValues.assign(size_t(m_groupItems.size()), QVariantList(qsizetype(groups)));
    m_footerValues = QVariantList(m_footerItems.size());
    struct TAcc {
        double Sum = 0;
        double Min = 0;
        double Max = 0;
        int Count = 0;
        void Add(double v) {
            Min = Count == 0 ? v : std::min(Min, v);
            Max = Count == 0 ? v : std::max(Max, v);
            Sum += v;
            ++Count;
        }
        void Add(const TAcc& o) {
            if (o.Count == 0)
                return;
            Min = Count == 0 ? o.Min : std::min(Min, o.Min);
            Max = Count == 0 ? o.Max : std::max(Max, o.Max);
            Sum += o.Sum;
            Count += o.Count;
        }
    };
    const auto valueOf = [](TGridSummaryItem::TKind kind, const TAcc& acc, int rows) -> QVariant {
        switch (kind) {
        case TGridSummaryItem::None:
            return QVariant();
        case TGridSummaryItem::Count:
            return QVariant(double(rows));
        case TGridSummaryItem::Sum:
            return acc.Count > 0 ? QVariant(acc.Sum) : QVariant();
        case TGridSummaryItem::Min:
            return acc.Count > 0 ? QVariant(acc.Min) : QVariant();
        case TGridSummaryItem::Max:
            return acc.Count > 0 ? QVariant(acc.Max) : QVariant();
        case TGridSummaryItem::Average:
            return acc.Count > 0 ? QVariant(acc.Sum / acc.Count) : QVariant();
        }
        return QVariant();
    };
    // One pass over the rows per column summed: each leaf's rows, then the groups around it.
    QList<int> columns;
    for (const QList<TGridSummaryItem>* items : {&m_groupItems, &m_footerItems})
        for (const TGridSummaryItem& item : *items)
            if (item.Kind != TGridSummaryItem::None && item.Column >= 0 && !columns.contains(item.Column))
                columns.append(item.Column);
    const QAbstractItemModel* source = sourceModel();
    for (int column : std::as_const(columns)) {
        std::vector<TAcc> perGroup(groups);
        TAcc total;
        for (const TNode* leaf : m_leaves) {
            TAcc acc;
            for (int c = 0; c < leaf->Count && source; ++c) {
                const QVariant v =
                    source->index(SourceRowOf(leaf->First + c), column).data(TGridRole::SortValue);
                if (!v.isValid() || v.isNull())
                    continue;
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok && std::isfinite(d))
                    acc.Add(d);
            }
            if (leaf->Number >= 0)
                perGroup[size_t(leaf->Number)].Add(acc);
            else
                total.Add(acc);
        }
        // Inner groups into outer ones: numbers run outer before inner, so from the last up.
        for (size_t g = groups; g-- > 0;) {
            const TNode* parent = m_numbered[g]->Parent;
            if (parent && parent->Number >= 0)
                perGroup[size_t(parent->Number)].Add(perGroup[g]);
            else
                total.Add(perGroup[g]);
        }
        for (qsizetype i = 0; i < m_groupItems.size(); ++i)
            if (m_groupItems[i].Column == column)
                for (size_t g = 0; g < groups; ++g)
                    m_groupValues[size_t(i)][qsizetype(g)] =
                        valueOf(m_groupItems[i].Kind, perGroup[g], m_numbered[g]->Count);
        for (qsizetype i = 0; i < m_footerItems.size(); ++i)
            if (m_footerItems[i].Column == column)
                m_footerValues[i] = valueOf(m_footerItems[i].Kind, total, m_root.Count);
    }
    m_summariesValid = true;
    if (m_afterSummary)
        m_afterSummary(*this);
    m_computing = false;
}
