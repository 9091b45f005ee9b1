#pragma once

#include "TGridChangeState.h"
#include "TGridProxyModel.h"
#include "TGridSortFilterProxy.h"
#include "TGridSummaryItem.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// A tree over the sort and filter proxy of a table view: group rows for the values of the grouped
// columns (outermost first), the rows of each group under it, and, when the view wants them, a
// footer row as the last child of every group. Grouping sorts the proxy below by the grouped
// columns first, so the rows of a group follow one another there and a group is a range of its
// rows.
//
// It follows its source change by change: rows inserted into and removed from the source are
// inserted into and removed from their groups, a group that empties is removed and a group for a
// new value is inserted in its place; a row that moves within its group moves, one that changes
// group leaves the old and enters the new. A new grouping, a new order and a change of many group
// values at once are layout changes that keep every index held on a row, and those on groups
// whose values are still grouped by. It resets only with its source.
//
// Group rows number from 0 in the order they are shown, every level included, as the summaries
// number them. Summaries are computed over the rows once they are asked for after a change, then
// the after-summary hook runs.
class TGridGroupProxy : public TGridProxyModel, public TGridChangeState {
    Q_OBJECT

public:
    using TSortKey = TGridSortFilterProxy::TSortKey;
    enum TRowKind { DataRow, GroupRow, FooterRow };

    explicit TGridGroupProxy(QObject* parent = nullptr);
    ~TGridGroupProxy() override;

    // The source must be a TGridSortFilterProxy (or none): grouping sets its order.
    void setSourceModel(QAbstractItemModel* source) override;
    TGridSortFilterProxy* SortProxy() const;

    // Groups by these columns, outermost first, each group in its order; the rows of a group are
    // sorted by sortKeys. One layout change.
    void SetGrouping(const QList<TSortKey>& groupColumns, const QList<TSortKey>& sortKeys);
    const QList<TSortKey>& GroupColumns() const noexcept { return m_groupColumns; }
    const QList<TSortKey>& SortKeys() const noexcept { return m_sortKeys; }
    int GroupDepth() const noexcept { return int(m_groupColumns.size()); }

    // Whether every group ends with a footer row.
    void SetGroupFooters(bool on);
    bool GroupFooters() const noexcept { return m_groupFooters; }
    // The caption a column has in group texts (the header's text without one).
    void SetCaptionProvider(std::function<QString(int column)> provider);

    // Rows.
    TRowKind RowKind(const QModelIndex& index) const;
    // The group number of a group row or of a group's footer row; -1 for data rows.
    int GroupNumber(const QModelIndex& index) const;
    // The level of a group row or footer (0 outermost); data rows lie one below their group.
    int Level(const QModelIndex& index) const;
    int GroupCount() const { return int(m_numbered.size()); }
    // The group row with that number.
    QModelIndex GroupIndex(int group) const;
    // The caption of the grouped column, the group value's text and the group-row summaries.
    QString GroupCaption(const QModelIndex& index) const;
    // The picture of a group row's value (TGridRole::Image of its first record), if it has one.
    QVariant GroupValueImage(const QModelIndex& index) const;
    QString GroupValueText(const QModelIndex& index) const;
    QString GroupSummaryRowText(const QModelIndex& index) const;
    // The number of data rows under a group row.
    int GroupRowCount(const QModelIndex& index) const;
    // Every data row and group row in view order, as if every group were expanded.
    QModelIndexList AllRows() const;

    // Summaries.
    void SetSummaries(const QList<TGridSummaryItem>& groupItems, const QList<TGridSummaryItem>& footerItems);
    const QList<TGridSummaryItem>& GroupSummaryItems() const noexcept { return m_groupItems; }
    const QList<TGridSummaryItem>& FooterSummaryItems() const noexcept { return m_footerItems; }
    // Index of the first item with the tag, -1 when none has it.
    int FindGroupSummary(int tag) const;
    int FindFooterSummary(int tag) const;
    QVariant GroupSummaryValue(int item, int group) const;
    void SetGroupSummaryValue(int item, int group, const QVariant& value);
    QVariant FooterSummaryValue(int item) const;
    void SetFooterSummaryValue(int item, const QVariant& value);
    // Computes the summaries now if a change left them to be computed at the next paint.
    void EnsureSummaries() const;
    // Runs after the summaries have been computed; it may set values.
    void SetAfterSummary(std::function<void(TGridGroupProxy& proxy)> hook);
    // The texts of the footer items shown under a column, one a line.
    QString FooterText(int column) const;
    // The hints (display texts) of those items, one a line.
    QString FooterHint(int column) const;
    // The most footer items under one column: the footer's lines.
    int FooterLines() const;
    int GroupFooterLines() const;

    bool Changing() const override { return m_changing > 0; }

    // QAbstractProxyModel.
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The summaries must be computed again (the footers show other values).
    void SummariesChanged();
    // Around every change of layout and every move of rows: a view may take its selection out
    // before the change and put it back after, where a selection model would keep one persistent
    // index per selected cell or row and give the rows back one range each.
    void Rearranging();
    void Rearranged();

private:
    struct TNode {
        TNode* Parent = nullptr;
        int Level = -1; // -1 for the root
        int RowInParent = 0;
        QVariant Value; // the group value (sort value of the grouped column)
        int First = 0;  // first row below, in the source's numbering (see m_shiftFrom)
        int Count = 0;  // rows below
        int Number = -1;
        std::vector<std::unique_ptr<TNode>> Groups; // empty for leaves
        // The internal id of this node's child rows: the address of a block of 16 bytes a row,
        // which holds the node in its first slot. Qt hashes a persistent index by row * 16 +
        // column + id; with the node's own address the rows of neighbouring groups all fall on
        // the same few hash values and every persistent index costs time in proportion to them
        // all (a large selection over many groups then takes minutes to move or drop).
        std::unique_ptr<TNode*[]> Key;
        size_t KeyRows = 0;
    };
    struct THeld {
        TRowKind Kind = DataRow;
        QPersistentModelIndex Source;
        QVariantList Path;
        int Column = 0;
    };
    using TPath = QVariantList;

    bool IsLeaf(const TNode* node) const { return node->Level == GroupDepth() - 1; }
    void* KeyOf(const TNode* node) const;
    static TNode* Owner(const QModelIndex& index) {
        return *static_cast<TNode* const*>(index.internalPointer());
    }
    int ChildCount(const TNode* node) const;
    bool HasFooter(const TNode* node) const { return m_groupFooters && node->Level >= 0; }
    QModelIndex IndexOf(const TNode* node, int column = 0) const;
    const TNode* NodeOf(const QModelIndex& index) const;
    TNode* LeafAt(int flatRow) const;
    int SourceRowOf(int flatRow) const;
    QVariant GroupValue(int sourceRow, int level) const;
    TPath PathOf(int sourceRow) const;
    // Whether the source row's group values are the path of the leaf group (a list of them each
    // row would cost an allocation a row).
    bool InGroup(int sourceRow, const TNode* leaf) const;
    TPath PathOf(const TNode* node) const;
    TNode* FindGroup(const TPath& path) const;
    void Build();
    void Renumber();
    void GiveKey(TNode* node);
    void AddCount(TNode* node, int delta);
    void InsertFlat(int first, int last);
    void RemoveFlat(int first, int last);
    void Relayout(const std::function<void()>& change, bool keepGroups);
    void HoldPersistentIndexes();
    void RestoreHeldIndexes(const std::function<bool(const THeld&)>& groupKept);
    void InvalidateSummaries();
    void ComputeSummaries();
    QString GroupSummaryTexts(const TNode* node, TGridSummaryItem::TPosition position, int column) const;

    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void SourceRowsInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsAboutToBeMoved(const QModelIndex& parent, int start, int end,
                                  const QModelIndex& destination, int row);
    void SourceRowsMoved(const QModelIndex& parent, int start, int end, const QModelIndex& destination,
                         int row);
    void SourceLayoutAboutToBeChanged();
    void SourceLayoutChanged();
    void SourceAboutToBeReset();
    void SourceReset();

    TNode m_root;
    std::vector<TNode*> m_leaves;   // in row order
    std::vector<TNode*> m_numbered; // group rows by number
    QList<TSortKey> m_groupColumns;
    QList<TSortKey> m_sortKeys;
    bool m_groupFooters = false;
    std::function<QString(int)> m_caption;
    // While the source has rows the tree does not (being inserted) or the tree lacks rows the
    // source still has (being removed): tree rows from m_shiftFrom on stand for source rows
    // m_shiftBy further on.
    int m_shiftFrom = INT_MAX;
    int m_shiftBy = 0;
    // A move within one group, told as a move.
    bool m_movingInGroup = false;
    int m_changing = 0;
    bool m_ownLayout = false;
    QList<THeld> m_held;
    QModelIndexList m_heldIndexes;
    QList<TSortKey> m_heldGrouping;
    // Keys a node outgrew: indexes made with them still find their node.
    std::vector<std::unique_ptr<TNode*[]>> m_retiredKeys;

    QList<TGridSummaryItem> m_groupItems;
    QList<TGridSummaryItem> m_footerItems;
    std::function<void(TGridGroupProxy&)> m_afterSummary;
    bool m_summariesValid = false;
    bool m_computing = false;
    std::vector<QVariantList> m_groupValues; // by item, then group number
    QVariantList m_footerValues;
    QList<QMetaObject::Connection> m_connections;
};
