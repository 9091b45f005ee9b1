// How the group proxy follows its source: rows inserted, removed and moved, changed values, and
// changes of layout that keep the persistent indexes on their rows and groups.
#include "TGridGroupProxy.h"

#include "TGridGroupProxyPrivate.h"
#include "TGridRoles.h"

#include <algorithm>

using namespace GridGroupProxyPrivate;

namespace {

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

} // namespace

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
    const TGridChangeCount changing(m_changing);
    Q_EMIT Rearranging();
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
    Q_EMIT Rearranged();
}

// ---- following the source ----

void TGridGroupProxy::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const TGridChangeCount changing(m_changing);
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
                moved = leaf && !InGroup(r, leaf);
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
    const TGridChangeCount changing(m_changing);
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
    Q_EMIT Rearranging();
    // A row that stays in its group moves there; anything else leaves its group now and enters
    // its new one once the source has moved it.
    TNode* leaf = LeafAt(start);
    if (start == end && leaf && InGroup(start, leaf) && row >= leaf->First &&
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
    Q_EMIT Rearranged();
    InvalidateSummaries();
    --m_changing;
}

void TGridGroupProxy::SourceLayoutAboutToBeChanged() {
    if (m_ownLayout)
        return;
    ++m_changing;
    Q_EMIT Rearranging();
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    HoldPersistentIndexes();
}

void TGridGroupProxy::SourceLayoutChanged() {
    if (m_ownLayout)
        return;
    Build();
    RestoreHeldIndexes([](const THeld&) { return true; });
    Q_EMIT Rearranged();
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
