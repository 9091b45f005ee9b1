#pragma once

#include "TGridControllerRef.h"
#include "TGridFilter.h"
#include "TGridGroupProxy.h"
#include "TGridSummaryItem.h"
#include "TGridView.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <vector>

class QAbstractItemModel;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class QTreeView;
class TGridDataController;
class TGridFilterBar;
class TGridFindPanel;
class TGridSortFilterProxy;

// A table view: the records of an item model as rows of columns, grouped into group rows by the
// columns dragged into its group-by box, sorted by several columns, filtered by its find panel and
// by the filter built in its filter builder (shown in the filter bar under the rows), with group
// footers and a footer with summaries when asked for. It works on any model whose columns carry
// the grid roles (TGridRoles.h): an item is bound to a column by its field name, and the model's
// columns that are no item stay hidden.
//
// Records are the rows of the source model. Several records may be selected; the focused one is the
// current index, which a data link (TGridDataLink) keeps in step with the data's current record.
// Nothing walks every row to paint or size what is not visible.
//
// User-interface thread only.
class TGridTableView : public QWidget, public TGridView {
    Q_OBJECT

public:
    explicit TGridTableView(const QString& name, QWidget* parent = nullptr);
    ~TGridTableView() override;

    // The records (nullptr shows none). The view does not own the model.
    void SetSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* SourceModel() const;
    // What the view asks of the data beyond its rows; a TGridDataLink also has the view's focused
    // row follow the data's current record and back. The view does not own it.
    void SetDataController(TGridDataController* controller);

    // Items: each a column, in the order added, visible and 100 pixels wide at first.
    int AddItem(const QString& fieldName, bool visible = true);
    // The header's hint of an item's column.
    void SetItemHint(int item, const QString& hint);
    // A fitted column that never gets narrower than its content needs (the rows in view): short
    // values such as numbers stay readable while a long text column gives way.
    void SetItemFitWhole(int item, bool whole);
    // The caption the group rows and the group-by box give an item (its caption without one).
    void SetItemGroupCaption(int item, const QString& caption);

    // Looks and parts.
    void SetGroupByBoxText(const QString& text);
    QString GroupByBoxText() const { return m_groupByText; }
    bool GroupByBoxVisible() const;
    void SetGroupByBoxVisible(bool visible);
    // Grouping set by the program only: the user cannot group or ungroup (no group-by box, no
    // grouping entries in the header menu) nor build a filter.
    void SetGroupingFixed(bool on);
    bool GroupingFixed() const { return m_groupingFixed; }
    // Grouped columns keep their place among the columns instead of leaving them.
    void SetGroupedItemsVisible(bool on);
    bool GroupedItemsVisible() const { return m_groupedItemsVisible; }
    // A footer under the rows with the footer summaries; group footers under every group.
    void SetFooterVisible(bool visible);
    bool FooterVisible() const;
    void SetGroupFooters(bool on);
    // Every group shown expanded, with no way to collapse one.
    void SetGroupsAlwaysExpanded(bool on);
    bool GroupsAlwaysExpanded() const { return m_alwaysExpanded; }
    // Summaries: the group items (in the group row or the group footer) and the footer items.
    void SetSummaries(const QList<TGridSummaryItem>& groupItems, const QList<TGridSummaryItem>& footerItems);
    // Runs once the summaries have been computed; it may set their values.
    void SetAfterSummary(std::function<void(TGridGroupProxy& proxy)> hook);
    // The text the view shows while it has no rows.
    QString NoDataText() const { return m_noDataText; }
    // Room kept free at the right end of the column headers for a button drawn over them: no
    // column reaches into its width, and the header is at least its height.
    void SetHeaderReserve(const QSize& reserve);
    QSize HeaderReserve() const { return m_headerReserve; }
    // Column captions wrap over several lines instead of ending with an ellipsis; fitted columns
    // are at least as wide as their caption's longest word.
    void SetHeaderWordWrap(bool on);

    // The filter built in the filter builder (shown in the filter bar); empty shows every row.
    void SetFilter(const TGridFilter& filter);
    const TGridFilter& Filter() const { return m_filter; }
    QString FilterText() const;
    // The text searched for in the find panel (every visible column's display text).
    void SetFindText(const QString& text);
    QString FindText() const;

    // The chain: the tree, the grouping proxy over the sort and filter proxy over the source.
    QTreeView* Tree() const;
    TGridGroupProxy* GroupProxy() const { return m_group; }
    TGridSortFilterProxy* SortProxy() const { return m_sort; }
    // The source model's column of an item; -1 when the model has no such field.
    int ColumnOfItem(int item) const;
    // The item bound to a source column; -1 for none.
    int ItemOfColumn(int column) const;
    // The menu of the header: sorting, grouping, best fit, column visibility.
    QMenu* HeaderMenu(int item);
    // The column customisation dialog's test hook: called with the dialog instead of showing it.
    static void SetCustomizationTestHook(std::function<void(QWidget& dialog)> hook);

    // TGridView.
    QString Name() const override { return objectName(); }
    TGridViewKind Kind() const override { return TGridViewKind::Table; }
    QWidget* Widget() override { return this; }
    int ItemCount() const override { return int(m_items.size()); }
    QString ItemFieldName(int item) const override;
    QString ItemCaption(int item) const override;
    void SetItemCaption(int item, const QString& caption) override;
    bool ItemVisible(int item) const override;
    void SetItemVisible(int item, bool visible) override;
    int ItemPosition(int item) const override;
    void SetItemPosition(int item, int position) override;
    int ItemWidth(int item) const override;
    void SetItemWidth(int item, int width) override;
    bool ItemCustomizable(int item) const override;
    void SetItemCustomizable(int item, bool customizable) override;
    int ItemSortIndex(int item) const override;
    TGridSortOrder ItemSortOrder(int item) const override;
    void SetItemSorting(int item, int sortIndex, TGridSortOrder order) override;
    int ItemGroupIndex(int item) const override;
    void SetItemGroupIndex(int item, int groupIndex) override;
    void BeginUpdate() override;
    void EndUpdate() override;

    int RecordCount() const override;
    int FocusedRecordIndex() const override;
    bool RecordShown(int record) const override { return RecordIndex(record).isValid(); }
    void SetFocusedRecordIndex(int record) override;
    qint64 RecordKey(int record) const override;
    QString DisplayText(int record, int item) const override;
    QVariant Value(int record, int item) const override;

    int RowCount() const override;
    TGridRow Row(int row) const override;
    int FocusedRowIndex() const override;
    void SetFocusedRowIndex(int row) override;
    QList<TGridRow> AllRows() const override;
    int GroupCount() const override;
    void ExpandAll() override;
    void CollapseAll() override;

    int SelectedRecordCount() const override;
    QList<int> SelectedRecordIndexes() const override;
    void SelectAll() override;
    void ClearSelection() override;

    bool IsEditing() const override;
    void PostEditing() override;
    void CancelEditing() override;
    void DeleteSelection() override;
    void AppendRecord() override;
    void DeleteFocusedRecord() override;

    bool FindPanelVisible() const override;
    void ShowFindPanel() override;
    void HideFindPanel() override;
    void ShowFilterBuilder() override;
    void ShowCustomization() override;
    bool ColumnAutoWidth() const override { return m_autoWidth; }
    void SetColumnAutoWidth(bool on) override;
    void ApplyBestFit() override;
    QRect HeaderRect() const override;
    const TEditRepositoryItem* ItemEditor(int item) const override;
    void SetItemEditor(int item, const TEditRepositoryItem* editor) override;
    void SetNoDataText(const QString& text) override;
    void CopyToClipboard() override;

    QString GroupFooterText(int group, int item) const override;
    QString FooterText(int item) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TItem {
        QString FieldName;
        QString Caption;
        QString GroupCaption;
        QString Hint;
        bool Visible = true;
        bool Customizable = true;
        int Width = 100;
        // The width was dragged by the user: fitting weighs it instead of the best fit.
        bool UserWidth = false;
        bool FitWhole = false;
        int SortIndex = -1;
        TGridSortOrder SortOrder = TGridSortOrder::None;
        int GroupIndex = -1;
        const TEditRepositoryItem* Editor = nullptr;
    };
    class TCellDelegate;
    class TTree;
    class THeader;
    class TFooter;

    void FindColumns();
    void ApplySections();
    void ApplyGrouping();
    void ApplyRowFilter();
    void UpdateGroupByBox();
    void UpdateFilterBar();
    void FitColumns();
    void ScheduleFit();
    int BestFitWidth(int column) const;
    // The narrowest a fitted column may be: its header's minimum, and its summaries' widest line.
    int MinimumColumnWidth(int column) const;
    void HeaderClicked(int column);
    void HeaderDroppedOnGroupBox(int column);
    QList<int> ItemsByGroupIndex() const;
    QList<int> ItemsBySortIndex() const;
    // The visible rows (group rows included) in view order.
    QModelIndexList VisibleRows() const;
    TGridRow RowOf(const QModelIndex& index) const;
    QModelIndex RecordIndex(int record, int column = 0) const;
    int RecordOf(const QModelIndex& index) const;
    void NotifyData();
    // A group row's values from the outermost in, as the expanded groups are remembered by.
    QString GroupPath(const QModelIndex& index) const;
    void RestoreExpanded(const QModelIndex& parent, int first, int last);
    void HoldSelection();
    void RestoreSelection();
    void PersistHeldRecords();
    void UpdateFooter();
    void SchedulePrepare();
    void Prepare();

    QList<TItem> m_items;
    QList<int> m_columns; // source column of each item, -1 when missing
    QList<int> m_order;   // items in the order shown
    QPointer<QAbstractItemModel> m_source;
    TGridSortFilterProxy* m_sort = nullptr;
    TGridGroupProxy* m_group = nullptr;
    TTree* m_tree = nullptr;
    // The selection taken out while the grouping proxy rearranges its rows: records by their
    // row in the source, held as persistent indexes only once the source's rows change under
    // them (a persistent index each costs more than the rearranging itself); group and footer
    // rows by their own index.
    std::vector<int> m_heldRecordRows;
    std::vector<QPersistentModelIndex> m_heldRecords;
    std::vector<QPersistentModelIndex> m_heldOtherRows;
    int m_rearranging = 0;
    bool m_selectionHeld = false;
    THeader* m_header = nullptr;
    TFooter* m_footer = nullptr;
    QWidget* m_groupBox = nullptr;
    QTimer* m_prepareTimer = nullptr;
    QTimer* m_fitTimer = nullptr;
    // The rows' best width per column when the table was last shown.
    mutable QHash<int, int> m_bestFit;
    QHBoxLayout* m_groupBoxLayout = nullptr;
    QLabel* m_groupBoxLabel = nullptr;
    TGridFindPanel* m_findPanel = nullptr;
    TGridFilterBar* m_filterBar = nullptr;
    TGridControllerRef m_controller;
    QString m_groupByText;
    QString m_noDataText;
    TGridFilter m_filter;
    QSet<QString> m_expanded;
    // Groups the user collapsed, and whether groups not seen yet come expanded ("expand all").
    QSet<QString> m_collapsed;
    bool m_expandNewGroups = false;
    bool m_alwaysExpanded = false;
    bool m_filterEnabled = true;
    bool m_groupingFixed = false;
    bool m_groupedItemsVisible = false;
    bool m_autoWidth = true;
    QSize m_headerReserve{0, 0};
    int m_updateDepth = 0;
    bool m_sectionsPending = false;
    bool m_groupingPending = false;
    bool m_applying = false;
};
