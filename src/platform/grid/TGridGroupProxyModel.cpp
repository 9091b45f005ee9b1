// The group proxy as an item model: indexes mapped to and from the source, rows, data and group texts.
#include "TGridGroupProxy.h"
#include "TGridRoles.h"

// ---- QAbstractProxyModel ----

QModelIndex TGridGroupProxy::mapToSource(const QModelIndex& proxyIndex) const {
    // An index carries in its internal pointer the node its row lies in, so a data row maps
    // through its leaf: with First at 10, row 2 is flat row 12, which SourceRowOf turns into a
    // source row. Group and footer rows stand for no source row and map to nothing.
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !Source() || RowKind(proxyIndex) != DataRow)
        return QModelIndex();
    const auto* leaf = Owner(proxyIndex);
    return Source()->index(SourceRowOf(leaf->First + proxyIndex.row()), proxyIndex.column());
}

QModelIndex TGridGroupProxy::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != Source())
        return QModelIndex();
    // The tree's flat rows can differ from the source's by m_shiftBy from m_shiftFrom on. With
    // m_shiftFrom 5 and m_shiftBy 2, source row 4 is flat row 4, rows 5 and 6 map to nothing and
    // row 7 is flat row 5.
    int flat = sourceIndex.row();
    if (flat >= m_shiftFrom) {
        if (flat < m_shiftFrom + m_shiftBy)
            return QModelIndex(); // a row the tree does not hold (yet, or any more)
        flat -= m_shiftBy;
    }
    TNode* leaf = LeafAt(flat);
    // The end is checked too, since the offset returned below must be a row inside the leaf.
    if (!leaf || flat >= leaf->First + leaf->Count)
        return QModelIndex();
    return createIndex(flat - leaf->First, sourceIndex.column(), KeyOf(leaf));
}

QModelIndex TGridGroupProxy::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    const TNode* node = &m_root;
    if (parent.isValid()) {
        // Children hang under column 0 of a group row; data and footer rows have none.
        if (parent.model() != this || parent.column() != 0 || RowKind(parent) != GroupRow)
            return QModelIndex();
        node = NodeOf(parent);
    }
    if (row >= ChildCount(node))
        return QModelIndex();
    // The pointer stored is the node that holds the row, not the group the row itself may show.
    // parent() and sibling() rely on this.
    return createIndex(row, column, KeyOf(node));
}

QModelIndex TGridGroupProxy::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.model() != this)
        return QModelIndex();
    // The node that holds the child has a group row of its own, and that row is the parent.
    const auto* node = Owner(child);
    return IndexOf(node, 0);
}

QModelIndex TGridGroupProxy::sibling(int row, int column, const QModelIndex& idx) const {
    if (!idx.isValid() || row < 0 || column < 0 || column >= columnCount())
        return QModelIndex();
    const auto* node = Owner(idx);
    if (row >= ChildCount(node))
        return QModelIndex();
    // Rows side by side lie in the same node, so the pointer is reused and only row and column
    // change.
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
    return Source() ? Source()->columnCount() : 0;
}

bool TGridGroupProxy::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TGridGroupProxy::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return QVariant();
    switch (RowKind(index)) {
    case DataRow:
        // The base class maps the index with mapToSource and reads the source there.
        return TGridProxyModel::data(index, role);
    case GroupRow:
        if (role == Qt::DisplayRole && index.column() == 0) {
            // With the caption Country, the value France and one summary text Sum=5, the row reads
            // "Country: France  Sum=5".
            QString text = GroupCaption(index) + QStringLiteral(": ") + GroupValueText(index);
            const QString summaries = GroupSummaryRowText(index);
            if (!summaries.isEmpty())
                text += QStringLiteral("  ") + summaries;
            return text;
        }
        // The group's value with a picture of its own (a country's flag) lends it to the row.
        if (role == TGridRole::Image && index.column() == 0)
            return GroupValueImage(index);
        return QVariant();
    case FooterRow:
        // A footer shows its summaries under their own columns, while a group row puts them into
        // the text of column 0.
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
        return (TGridProxyModel::flags(index) & ~Qt::ItemIsEditable) | Qt::ItemNeverHasChildren;
    case GroupRow:
        // Group rows can be selected but not edited; footer rows get no flags and so cannot be
        // selected either.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case FooterRow:
        break;
    }
    return Qt::NoItemFlags;
}

QVariant TGridGroupProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!Source() || orientation != Qt::Horizontal)
        return QVariant();
    return Source()->headerData(section, orientation, role);
}

// ---- group texts ----

QString TGridGroupProxy::GroupCaption(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    // The level picks the entry in m_groupColumns below, so it is checked first.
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
    // The group's first record speaks for the whole group. A group without records was turned away
    // above, as First would then name a row outside it.
    return Source()->index(SourceRowOf(node->First), column).data(Qt::DisplayRole).toString();
}

QVariant TGridGroupProxy::GroupValueImage(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    if (!node || node->Level < 0 || node->Level >= GroupDepth() || node->Count == 0)
        return QVariant();
    const int column = m_groupColumns[node->Level].Column;
    return Source()->index(SourceRowOf(node->First), column).data(TGridRole::Image);
}

QString TGridGroupProxy::GroupSummaryRowText(const QModelIndex& index) const {
    const TNode* node = RowKind(index) == GroupRow ? NodeOf(index) : nullptr;
    return node ? GroupSummaryTexts(node, TGridSummaryItem::InGroupRow, -1) : QString();
}

QString TGridGroupProxy::GroupSummaryTexts(const TNode* node, TGridSummaryItem::TPosition position,
                                           int column) const {
    // Number is the group's place in the lists of values; a node with a negative one has no values
    // to show.
    if (!node || node->Number < 0)
        return QString();
    EnsureSummaries();
    QStringList texts;
    for (qsizetype i = 0; i < m_groupItems.size(); ++i) {
        const TGridSummaryItem& item = m_groupItems[i];
        // A column of -1 takes the items of all columns, as the group row needs.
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
        // Groups A with two records and B with one give A, its two records, B and its record.
        // Footer rows are not listed.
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
        // node and next refer into walk. The group is taken and next advanced before push_back,
        // which may move the elements and leave both references dangling.
        const TNode* group = node->Groups[next++].get();
        rows.append(IndexOf(group));
        walk.push_back({group, 0});
    }
    return rows;
}
