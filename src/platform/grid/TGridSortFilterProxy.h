#pragma once

#include "TGridChangeState.h"
#include "TGridProxyModel.h"

#include <QList>
#include <QString>
#include <functional>
#include <vector>

// A flat proxy over a flat (table) model that lets through the rows a filter accepts and sorts them
// by several columns, each ascending or descending, by their sort values (TGridRole::SortValue:
// numbers as numbers, texts without regard to case, Null first); rows that compare equal keep the
// source's order. What a view groups by comes first among the sort columns, so the rows of one
// group follow one another.
//
// It follows its source change by change: rows inserted, removed and moved in the source are
// inserted, removed and moved here, a changed cell of a sort column moves its row, a changed
// filter removes and inserts the rows that leave and come. It resets only with its source. The
// sort values are read once per row and column and kept, so sorting reads the source only for a
// column it did not sort by before.
class TGridSortFilterProxy : public TGridProxyModel, public TGridChangeState {
    Q_OBJECT

public:
    struct TSortKey {
        int Column = 0;
        Qt::SortOrder Order = Qt::AscendingOrder;
        bool operator==(const TSortKey&) const = default;
    };
    // Whether the source row is shown.
    using TRowFilter = std::function<bool(int sourceRow)>;

    explicit TGridSortFilterProxy(QObject* parent = nullptr);
    ~TGridSortFilterProxy() override;

    void setSourceModel(QAbstractItemModel* source) override;

    // The sort columns, most significant first; none keeps the source's order.
    void SetSortKeys(const QList<TSortKey>& keys);
    const QList<TSortKey>& SortKeys() const noexcept { return m_sortKeys; }
    // The filter (none shows every row); the rows it now hides or shows are removed and inserted.
    void SetRowFilter(TRowFilter filter);
    bool HasRowFilter() const noexcept { return bool(m_filter); }
    // The filter's answer may have changed for any row: ask it again for every row.
    void InvalidateFilter();

    // QAbstractProxyModel.
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // One sort column.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    bool Changing() const override { return m_changing > 0; }

    // How two sort values compare here: negative, 0 or positive.
    static int CompareValues(const QVariant& a, const QVariant& b) { return Compare(KeyOf(a), KeyOf(b)); }

    // The source row of a row here, -1 when out of range.
    int SourceRow(int row) const;
    // The row here of a source row, -1 when hidden.
    int RowOfSource(int sourceRow) const;

private:
    // A sort value as compared: Null, a number or a text.
    struct TKey {
        enum TKind : quint8 { NullKey, NumberKey, TextKey };
        TKind Kind = NullKey;
        double Number = 0;
        QString Text;
    };
    static TKey KeyOf(const QVariant& value);
    static int Compare(const TKey& a, const TKey& b);
    bool Less(int sourceA, int sourceB) const;
    TKey ReadKey(int sourceRow, int column) const;
    // The keys of every sort column; those of a column in before are taken over from kept (the
    // keys read for before, in its order) when they cover every row.
    void ReadKeys(const QList<TSortKey>& before, std::vector<std::vector<TKey>>& kept);
    bool Accepts(int sourceRow) const { return !m_filter || m_filter(sourceRow); }
    void Build();
    void Renumber(int fromRow);
    // The rows here that no longer pass leave, the sources listed (ascending) that pass and are not
    // here come; with resort, the rows that stay are sorted again first.
    void RemoveRows(std::vector<int> proxyRows);
    void InsertSourceRows(std::vector<int> sourceRows);
    void Resort();
    void Resync(bool resort);
    void Reposition(int sourceRow);
    bool SortsBy(int firstColumn, int lastColumn) const;

    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void SourceRowsInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsMoved(const QModelIndex& parent, int start, int end, const QModelIndex& destination,
                         int row);
    void SourceLayoutAboutToBeChanged();
    void SourceLayoutChanged();
    void SourceAboutToBeReset();
    void SourceReset();

    QList<TSortKey> m_sortKeys;
    TRowFilter m_filter;
    int m_changing = 0;
    std::vector<int> m_proxyToSource;
    std::vector<int> m_sourceToProxy;      // -1 for rows the filter hides
    std::vector<std::vector<TKey>> m_keys; // by sort key, then source row
    QList<QMetaObject::Connection> m_connections;
    // Source layout changes: our persistent indexes as source indexes.
    QModelIndexList m_layoutProxy;
    QList<QPersistentModelIndex> m_layoutSource;
};
