// The group proxy's set-up and settings, and its tree: nodes, their keys, building and numbering.
#include "TGridGroupProxy.h"

#include "TGridGroupProxyPrivate.h"
#include "TGridRoles.h"

#include <algorithm>

using namespace GridGroupProxyPrivate;

TGridGroupProxy::TGridGroupProxy(QObject* parent) : TGridProxyModel(parent) {}

TGridGroupProxy::~TGridGroupProxy() = default;

// Null when there is no source or the source is of another type, so callers test the result.
TGridSortFilterProxy* TGridGroupProxy::SortProxy() const {
    return qobject_cast<TGridSortFilterProxy*>(Source());
}

void TGridGroupProxy::setSourceModel(QAbstractItemModel* source) {
    if (source == Source())
        return;
    Q_ASSERT(!source || qobject_cast<TGridSortFilterProxy*>(source));
    // The exchange of source, connections and tree lies inside one model reset, so views drop
    // their old indexes and do not see a half-built tree.
    beginResetModel();
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    TakeSource(source);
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
        // The group columns lead the sort order, which brings rows with equal group values
        // together. Build depends on that.
        if (TGridSortFilterProxy* sort = SortProxy())
            sort->SetSortKeys(m_groupColumns + m_sortKeys);
    }
    // Retired keys are kept for the sake of indexes handed out earlier. The reset makes those
    // invalid, so the memory can go.
    m_retiredKeys.clear();
    Build();
    InvalidateSummaries();
    endResetModel();
}

// ---- settings ----

void TGridGroupProxy::SetGrouping(const QList<TSortKey>& groupColumns, const QList<TSortKey>& sortKeys) {
    // Leaving early when nothing changes avoids a needless new sort and layout.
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
    // A footer is an extra child row, so the switch changes row counts and has to go through a new
    // layout.
    Relayout([&] { m_groupFooters = on; }, true);
}

void TGridGroupProxy::SetCaptionProvider(std::function<QString(int column)> provider) {
    m_caption = std::move(provider);
}

// ---- the tree ----

int TGridGroupProxy::ChildCount(const TNode* node) const {
    // A leaf holds data rows and other nodes hold groups, with a footer as the last child in
    // either case. A leaf of 5 rows with a footer has 6 children, and the footer is row 5.
    return (IsLeaf(node) ? node->Count : int(node->Groups.size())) + (HasFooter(node) ? 1 : 0);
}

// The address of the key serves as the internal pointer of the child rows' indexes, so it must
// stay the same while such indexes are in use. The node must have been through GiveKey first.
void* TGridGroupProxy::KeyOf(const TNode* node) const {
    Q_ASSERT(node->Key);
    return node->Key.get();
}

// A block of 16 bytes for each child row and some to spare, so that the hash values of the rows
// of one node fall apart from those of every other node.
void TGridGroupProxy::GiveKey(TNode* node) {
    // Qt's hash of an index adds 16 times the row to the internal pointer, hence 16 bytes a row
    // with 8-byte pointers. A node with 10 children needs 11 rows and gets room for 30, so it
    // keeps the same key until it has 30 children.
    const size_t rows = size_t(ChildCount(node)) + 1;
    if (node->Key && rows <= node->KeyRows)
        return;
    // The outgrown block is set aside, not freed, so its address cannot be handed to another node
    // while older indexes still carry it.
    if (node->Key)
        m_retiredKeys.push_back(std::move(node->Key));
    node->KeyRows = rows * 2 + 8;
    node->Key = std::make_unique<TNode*[]>(node->KeyRows * 2);
    // The first slot leads from a key back to its node.
    node->Key[0] = node;
}

// The root maps to the invalid index, as Qt expects of the top level. For other nodes, RowInParent
// and the parent's key must be current, which Renumber sees to.
QModelIndex TGridGroupProxy::IndexOf(const TNode* node, int column) const {
    if (!node || node == &m_root)
        return QModelIndex();
    return createIndex(node->RowInParent, column, KeyOf(node->Parent));
}

// A group row gives the group itself, while a data row or footer gives the node that holds it.
// Under a node with 3 groups and a footer, row 1 is the second group and row 3 gives the node.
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

// A group's footer gives the same number as the group's own row.
int TGridGroupProxy::GroupNumber(const QModelIndex& index) const {
    if (RowKind(index) == DataRow)
        return -1;
    const TNode* node = NodeOf(index);
    return node ? node->Number : -1;
}

int TGridGroupProxy::Level(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    // Data rows lie one level below the innermost groups: with two group columns the groups have
    // levels 0 and 1 and the data rows level 2.
    if (RowKind(index) == DataRow)
        return GroupDepth();
    const TNode* node = NodeOf(index);
    return node ? node->Level : -1;
}

QModelIndex TGridGroupProxy::GroupIndex(int group) const {
    return group >= 0 && size_t(group) < m_numbered.size() ? IndexOf(m_numbered[size_t(group)])
                                                           : QModelIndex();
}

// Counts the data rows at any depth below the group, not its direct child rows, and leaves footers
// out.
int TGridGroupProxy::GroupRowCount(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    return node ? node->Count : 0;
}

TGridGroupProxy::TNode* TGridGroupProxy::LeafAt(int flatRow) const {
    if (m_leaves.empty())
        return nullptr;
    // Finds the first leaf that starts after the row and steps back one. With leaves starting at
    // 0, 3 and 7, row 5 stops at 7 and yields the leaf at 3. This needs the leaves in ascending
    // order of First, as Renumber stores them. A row past the end yields the last leaf.
    auto it = std::upper_bound(m_leaves.begin(), m_leaves.end(), flatRow,
                               [](int row, const TNode* leaf) { return row < leaf->First; });
    if (it == m_leaves.begin())
        return nullptr;
    return *(it - 1);
}

// Translates a row as the tree counts it into a row of the source while the two differ. With
// m_shiftFrom 4 and m_shiftBy 2, row 3 stays 3 and row 5 becomes 7. Build sets m_shiftFrom to
// INT_MAX, which in practice switches the shift off.
int TGridGroupProxy::SourceRowOf(int flatRow) const {
    return flatRow >= m_shiftFrom ? flatRow + m_shiftBy : flatRow;
}

// Needs a source and a level below GroupDepth; neither is checked here.
QVariant TGridGroupProxy::GroupValue(int sourceRow, int level) const {
    return Source()->index(sourceRow, m_groupColumns[level].Column).data(TGridRole::SortValue);
}

TGridGroupProxy::TPath TGridGroupProxy::PathOf(int sourceRow) const {
    TPath path;
    for (int level = 0; level < GroupDepth(); ++level)
        path.append(GroupValue(sourceRow, level));
    return path;
}

bool TGridGroupProxy::InGroup(int sourceRow, const TNode* leaf) const {
    // Only a node at the innermost level can hold data rows directly. Without grouping that is the
    // root at level -1, for which the loop below does not run and every row belongs.
    if (!leaf || leaf->Level != GroupDepth() - 1)
        return false;
    // All levels are compared, because the same inner value can occur under different outer
    // groups.
    for (const TNode* node = leaf; node->Level >= 0; node = node->Parent)
        if (!SameValue(node->Value, GroupValue(sourceRow, node->Level)))
            return false;
    return true;
}

TGridGroupProxy::TPath TGridGroupProxy::PathOf(const TNode* node) const {
    TPath path;
    // The walk goes from the inside out, so prepending puts the outermost value first. The root
    // and null give an empty path.
    for (; node && node->Level >= 0; node = node->Parent)
        path.prepend(node->Value);
    return path;
}

// Follows the values down from the root, one level per entry. A path shorter than the grouping
// finds an outer group, while an empty path, a path that is too long or a value not present gives
// null.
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

// One pass over the sorted source rows, comparing each row only with the groups open at that
// moment. A value that came back after a different one would start a second group, so the source
// must be sorted by the group columns. First, numbers and keys are left to Renumber at the end.
void TGridGroupProxy::Build() {
    m_shiftFrom = INT_MAX;
    m_shiftBy = 0;
    m_root.Groups.clear();
    m_root.Level = -1;
    m_root.Parent = nullptr;
    m_root.Count = Source() ? Source()->rowCount() : 0;
    const int depth = GroupDepth();
    if (depth > 0 && Source()) {
        // Holds the current group of each level. The pointers stay good as Groups grows, because
        // the nodes are owned through unique_ptr and do not move themselves.
        std::vector<TNode*> open(size_t(depth), nullptr);
        for (int r = 0; r < m_root.Count; ++r) {
            int level = 0;
            for (; level < depth; ++level) {
                TNode* group = open[size_t(level)];
                if (!group || !SameValue(group->Value, GroupValue(r, level)))
                    break;
            }
            // From the first level that differs, all deeper groups start anew, even where their
            // value is equal. Rows (A,x), (A,y), (B,y) give A with x and y, then B with a y of its
            // own.
            for (int l = level; l < depth; ++l) {
                auto node = std::make_unique<TNode>();
                node->Level = l;
                node->Value = GroupValue(r, l);
                TNode* parent = l == 0 ? &m_root : open[size_t(l - 1)];
                node->Parent = parent;
                open[size_t(l)] = node.get();
                parent->Groups.push_back(std::move(node));
            }
            // A row counts in its group at every level, so in that example A has 2 and its x and y
            // have 1 each.
            for (int l = 0; l < depth; ++l)
                ++open[size_t(l)]->Count;
        }
    }
    Renumber();
}

// Derives from Groups and Count what the lookups need: First, Number, Parent, RowInParent, the
// keys, m_numbered and m_leaves. The counts must be right beforehand, since both First and the key
// sizes come from them.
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
        // Given before any index can be made for the node's children, since IndexOf takes the
        // parent's key.
        GiveKey(node);
        if (node->Level >= 0) {
            node->Number = int(m_numbered.size());
            m_numbered.push_back(node);
        }
        if (IsLeaf(node)) {
            m_leaves.push_back(node);
            continue;
        }
        // Children share out their parent's range in order: with counts 2 and 1 from row 0, they
        // start at 0 and 2.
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
        // Pushed in reverse, so the first child is taken off the stack first and its whole subtree
        // is numbered before its next sibling. In the example under Build the numbers are A 0, x
        // 1, y 2, B 3 and B's y 4.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}
