#pragma once

#include "TGridTypes.h"
#include "TGridViewEvents.h"
#include "TGridViewLayout.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

class QPainter;
class QRectF;
class QSizeF;
class QWidget;
class TEditRepositoryItem;

// A view of records in a grid: the main window's thumbnails, cards, table, shelf and quick
// statistics views, and later the editors', the catalogue's and the statistics window's grids.
// Windows, editors and tools work on "a view" through this interface only.
//
// Items are the columns of a table view and the rows of a card; each is bound to one field by name.
// Records are numbered by their place in the view's record list (the order of the data the view
// shows, before the view sorts and groups it); rows are what the view shows, in its order, group
// rows included. Every view over the same data shares the focused record.
//
// User-interface thread only.
class TGridView {
public:
    TGridView() = default;
    virtual ~TGridView();
    TGridView(const TGridView&) = delete;
    TGridView& operator=(const TGridView&) = delete;

    // Identity.
    // The view's name: also the name of its stored layout.
    virtual QString Name() const = 0;
    virtual TGridViewKind Kind() const = 0;
    bool IsTableView() const { return Kind() == TGridViewKind::Table; }
    // The widget that shows the view.
    virtual QWidget* Widget() = 0;
    // Where the view reports its changes.
    TGridViewEvents* Events() { return &m_events; }

    // Items, numbered 0 .. ItemCount() - 1 in item order (the order they were created in).
    virtual int ItemCount() const = 0;
    virtual QString ItemFieldName(int item) const = 0;
    virtual QString ItemCaption(int item) const = 0;
    virtual void SetItemCaption(int item, const QString& caption) = 0;
    virtual bool ItemVisible(int item) const = 0;
    virtual void SetItemVisible(int item, bool visible) = 0;
    // Place of the item among all items as the view shows them, from 0.
    virtual int ItemPosition(int item) const = 0;
    // Moves the item to that place; the items between shift by one.
    virtual void SetItemPosition(int item, int position) = 0;
    virtual int ItemWidth(int item) const = 0;
    virtual void SetItemWidth(int item, int width) = 0;
    // Whether the customisation form offers the item.
    virtual bool ItemCustomizable(int item) const = 0;
    virtual void SetItemCustomizable(int item, bool customizable) = 0;
    // Sorting: place among the sort items (-1 none) and order.
    virtual int ItemSortIndex(int item) const = 0;
    virtual TGridSortOrder ItemSortOrder(int item) const = 0;
    virtual void SetItemSorting(int item, int sortIndex, TGridSortOrder order) = 0;
    // Grouping: place among the grouping items, -1 when not grouped by it. Card views group by
    // nothing and ignore it.
    virtual int ItemGroupIndex(int item) const = 0;
    virtual void SetItemGroupIndex(int item, int groupIndex) = 0;
    // Changes between these calls are applied at once at the end: one regrouping, one sort, one
    // repaint. Calls nest.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The editor an item's values are shown with (the editor's text and alignment, a check box for a
    // yes/no editor); nullptr shows the model's display text. The view does not own it.
    virtual const TEditRepositoryItem* ItemEditor(int /*item*/) const { return nullptr; }
    virtual void SetItemEditor(int /*item*/, const TEditRepositoryItem* /*editor*/) {}
    // Card views: the width of a card; -1 for table views.
    virtual int CardWidth() const { return -1; }
    virtual void SetCardWidth(int /*width*/) {}

    // The first item, in item order, bound to exactly that field name (letters in the same case);
    // -1 when there is none.
    int FindItemByFieldName(const QString& fieldName) const;

    // Records.
    virtual int RecordCount() const = 0;
    // The focused record, -1 when there is none.
    virtual int FocusedRecordIndex() const = 0;
    // The record passes the view's filters (quick search, filter builder): it has a row, in a
    // collapsed group or not.
    virtual bool RecordShown(int record) const { return record >= 0 && record < RecordCount(); }
    virtual void SetFocusedRecordIndex(int record) = 0;
    // The key of a record.
    virtual qint64 RecordKey(int record) const = 0;
    // What a cell shows, as every view, export and print shows it; and its raw value.
    virtual QString DisplayText(int record, int item) const = 0;
    virtual QVariant Value(int record, int item) const = 0;

    // Rows as the view shows them now (the rows of collapsed groups are not among them).
    virtual int RowCount() const = 0;
    virtual TGridRow Row(int row) const = 0;
    // The focused row, -1 when there is none. Focusing a data row focuses its record; focusing a
    // group row leaves the focused record as it was.
    virtual int FocusedRowIndex() const = 0;
    virtual void SetFocusedRowIndex(int row) = 0;
    // Every row in view order as if every group were expanded: what export and printing write.
    virtual QList<TGridRow> AllRows() const = 0;
    // The number of data groups, at every level, numbered from 0 as the group summaries number them.
    virtual int GroupCount() const = 0;
    virtual void ExpandAll() = 0;
    virtual void CollapseAll() = 0;

    // Selection (several records may be selected; the focused one stays selected when the view
    // loses the focus).
    virtual int SelectedRecordCount() const = 0;
    // The selected records, lowest first.
    virtual QList<int> SelectedRecordIndexes() const = 0;
    virtual void SelectAll() = 0;
    virtual void ClearSelection() = 0;

    // Edit state of the data under the view: a record is being edited or inserted.
    virtual bool IsEditing() const = 0;
    // Posts that edit; nothing when there is none. Errors of the data reach the caller.
    virtual void PostEditing() = 0;
    virtual void CancelEditing() = 0;
    // Deletes the selected records from the data.
    virtual void DeleteSelection() = 0;
    // Appends a new record to the data and focuses it; the data is then inserting it (IsEditing).
    // Errors of the data reach the caller.
    virtual void AppendRecord() = 0;
    // Deletes the focused record from the data (whatever is selected); nothing when no record is
    // focused. Errors of the data reach the caller.
    virtual void DeleteFocusedRecord() = 0;

    // Commands on the view.
    virtual bool FindPanelVisible() const = 0;
    virtual void ShowFindPanel() = 0;
    virtual void HideFindPanel() = 0;
    // The filter builder dialog for the view.
    virtual void ShowFilterBuilder() = 0;
    // The customisation form (hidden items can be shown there).
    virtual void ShowCustomization() = 0;
    // Table views: columns fitted to the view's width; the others have none.
    virtual bool ColumnAutoWidth() const { return false; }
    virtual void SetColumnAutoWidth(bool /*on*/) {}
    // Table views: every visible column as wide as its content.
    virtual void ApplyBestFit() {}
    // The column header row in the widget's coordinates; empty when the view has none.
    virtual QRect HeaderRect() const { return {}; }
    // The text the view shows while it has no rows.
    virtual void SetNoDataText(const QString& /*text*/) {}
    // Printing and export. What a view that says nothing here gives: no item is a picture, every card
    // row shows its caption, and there are no summaries.
    // Whether the item shows a picture (printed as one; exports write its display text).
    virtual bool ItemIsPicture(int /*item*/) const { return false; }
    // The picture of a cell fitted into size (aspect kept), decoded now; a null image when the cell
    // has none. By default decoded from the bytes of the cell's value, for items that are pictures.
    virtual QImage CellPicture(int record, int item, const QSize& size) const;
    // Card views: whether the card row shows its caption before its value.
    virtual bool ItemCaptionVisible(int /*item*/) const { return true; }
    // The summaries shown under an item in the footer of a data group (numbered as TGridRow's
    // GroupIndex) and in the view's footer, as text, one summary a line; empty when none.
    virtual QString GroupFooterText(int /*group*/, int /*item*/) const { return {}; }
    virtual QString FooterText(int /*item*/) const { return {}; }
    // Views that print as a picture of themselves (charts) rather than as lines: the height the
    // picture takes at width (both in the view's pixels), at most maxHeight; and the picture
    // painted into target, laid out at the logical size.
    virtual bool PaintsReport() const { return false; }
    virtual double ReportHeight(double /*width*/, double maxHeight) const { return maxHeight; }
    virtual void PaintReport(QPainter& /*painter*/, const QRectF& /*target*/,
                             const QSizeF& /*logical*/) const {}

    // Copies what the view's kind copies (a table view its focused cell, a card view the selected
    // records) to the clipboard.
    virtual void CopyToClipboard() = 0;

    // Layout by field name: visible items, order, widths, sorting, grouping and the card width.
    TGridViewLayout SaveLayout() const;
    // Applies a layout in one update. Stored items whose field the view has not are passed over;
    // items the layout does not name keep their state.
    void RestoreLayout(const TGridViewLayout& layout);

private:
    TGridViewEvents m_events;
};
