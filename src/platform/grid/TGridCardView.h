#pragma once

#include "TGridCardItem.h"
#include "TGridCardLayout.h"
#include "TGridControllerRef.h"
#include "TGridFilter.h"
#include "TGridView.h"

#include <QListView>
#include <QPointer>

class QAbstractItemModel;
class TGridCardDelegate;
class TGridSortFilterProxy;
class TGridDataController;
class TGridFilterBar;
class TGridFindPanel;
struct TLWStyleSheet;

// A card view: the records of an item model as cards laid out in rows that wrap at the view's
// width, each card showing the rows of the view's items (pictures, labels, captioned texts). It
// works on any model whose columns carry the grid roles (TGridRoles.h): a column is found by its
// field name, texts come from the display role, sorting from the sort value, pictures from the
// model's picture source, decoded only for the cards painted.
//
// Every card has the same layout, computed once per width and font; nothing walks every record to
// size or paint the view. Records are the rows of the source model; the view shows them sorted by
// its sort items in a proxy of its own. Several records may be selected; the focused one is the
// current index.
//
// User-interface thread only.
class TGridCardView : public QListView, public TGridView {
    Q_OBJECT

public:
    explicit TGridCardView(const QString& name, QWidget* parent = nullptr);
    ~TGridCardView() override;

    // The records (nullptr shows none). The view does not own the model.
    void SetSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* SourceModel() const;
    // What the view asks of the data beyond its rows (nullptr: nothing is edited or deleted). The
    // view does not own it.
    // A TGridDataLink also keeps the view's focused record and the data's current record in step.
    void SetDataController(TGridDataController* controller);

    // Items: each a row of every card, in the order added; visible and placed as added.
    int AddItem(const QString& fieldName, TGridCardItemKind kind = TGridCardItemKind::Text);
    const TGridCardItem& Item(int item) const { return m_items[item]; }
    // Binds an item to another field (the item keeps everything else).
    void SetItemFieldName(int item, const QString& fieldName);
    void SetItemKind(int item, TGridCardItemKind kind);
    void SetItemCaptionVisible(int item, bool visible);
    void SetItemLines(int item, int lines);
    void SetItemHeight(int item, int height);
    // The item begins a layer of the card, width pixels wide (0: a share of what is left).
    void SetItemBeginsLayer(int item, bool begins, int width = 0);
    // The item's values in the bold face of the cards' font.
    void SetItemBold(int item, bool bold);
    // The font an item's values are drawn in.
    QFont ItemFont(int item) const;

    // Looks.
    // Room between the cards and around them.
    int CardIndent() const { return m_indent; }
    void SetCardIndent(int indent);
    // Cards widened so that a row of them fills the view's width.
    bool StretchCards() const { return m_stretch; }
    void SetStretchCards(bool stretch);
    // A picture is never higher than the card is wide.
    void SetPicturesAtMostSquare(bool on);
    // Shelves: rows of cards pitch pixels apart, each card standing baseline pixels above its row's
    // bottom; the background picture tiles with the rows. 0 lays the rows out by the cards' height.
    void SetRowPitch(int pitch, int baseline);
    int RowPitch() const { return m_pitch; }
    // The styles of the parts (background, cards, selection, borders, caption rows); nullptr for
    // the widget's own palette. The view repaints when a style changes; the sheet must outlive
    // the view.
    void SetStyles(const TLWStyleSheet* sheet);
    // Text shown while the view has no records.
    void SetNoDataText(const QString& text);
    QString NoDataText() const { return m_noDataText; }
    // Off: a text or label row whose value shows no text is left out of its card, and the rows
    // below it in its layer move up (every card keeps the same size).
    void SetEmptyRowsShown(bool on);
    // A text or label row cut short shows its whole text as a hint when the mouse rests on it.
    void SetCellHints(bool on) { m_cellHints = on; }
    // Ctrl+C and Ctrl+Insert copy the selected records.
    void SetCopyKeysEnabled(bool on) { m_copyKeys = on; }
    // The focused card keeps its focus frame while the view has no keyboard focus.
    void SetFocusRectAlways(bool on);
    // Ctrl + mouse wheel (and nothing else held) changes the card width by ZoomFactor per step.
    void SetZoomEnabled(bool on) { m_zoom = on; }

    // The narrowest card.
    static constexpr int MinCardWidth = 40;
    // The card width after steps wheel steps (positive up, negative down) from width: each step
    // multiplies by 1.1 or 0.9 and rounds to the nearest whole pixel, halves to even; never below
    // MinCardWidth.
    static int ZoomedCardWidth(int width, int steps);

    // The layout every card shares, and a card's size, at the width cards have now.
    const TGridCardLayout& CardLayout() const { return m_layout; }
    // The rows of the card of a row of the view as placed: the shared layout, less the empty rows
    // while they are not shown.
    QList<TGridCardLayout::TPlace> CardPlaces(const QModelIndex& index) const;
    // The hint at a point of the viewport: the whole text of the row cut short there; empty where
    // no row is cut short.
    QString CellHint(const QPoint& point) const;
    QSize CardSize() const { return {m_layout.Width(), m_layout.Height()}; }
    // The size of the cell each card takes in the flow (card and its room).
    QSize CellSize() const { return m_cell; }
    // The source model's column of an item; -1 when the model has no such field.
    int ColumnOfItem(int item) const;
    // The source model's record of a row of the view; -1 for none.
    int RecordOfRow(int row) const;
    int RowOfRecord(int record) const;
    const TLWStyleSheet* Styles() const { return m_styles; }
    QFont ContentFont() const;

    // TGridView.
    QString Name() const override { return objectName(); }
    TGridViewKind Kind() const override { return TGridViewKind::Cards; }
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
    int ItemGroupIndex(int) const override { return -1; }
    void SetItemGroupIndex(int, int) override {}
    void BeginUpdate() override;
    void EndUpdate() override;
    bool ItemIsPicture(int item) const override;
    const TEditRepositoryItem* ItemEditor(int item) const override;
    void SetItemEditor(int item, const TEditRepositoryItem* editor) override;
    bool ItemCaptionVisible(int item) const override;
    int CardWidth() const override { return m_cardWidth; }
    void SetCardWidth(int width) override;

    int RecordCount() const override;
    int FocusedRecordIndex() const override;
    bool RecordShown(int record) const override { return RowOfRecord(record) >= 0; }
    void SetFocusedRecordIndex(int record) override;
    qint64 RecordKey(int record) const override;
    QString DisplayText(int record, int item) const override;
    QVariant Value(int record, int item) const override;

    int RowCount() const override;
    TGridRow Row(int row) const override;
    int FocusedRowIndex() const override;
    void SetFocusedRowIndex(int row) override;
    QList<TGridRow> AllRows() const override;
    int GroupCount() const override { return 0; }
    void ExpandAll() override {}
    void CollapseAll() override {}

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
    // The text searched for in the find panel (every visible text row's display text).
    void SetFindText(const QString& text);
    QString FindText() const;
    // The filter built in the filter builder (shown in the filter bar under the cards); empty
    // shows every record.
    void SetFilter(const TGridFilter& filter);
    const TGridFilter& Filter() const { return m_filter; }
    // The selected records in view order: a line of the visible text items' captions, then a line
    // per record with their display texts, separated by tabs.
    QString SelectionText() const;
    void CopyToClipboard() override;

    // Where a card of a row lies in the viewport; an empty rectangle for an invalid index.
    QRect visualRect(const QModelIndex& index) const override;
    // The row whose card (not the room around it) holds the point.
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class TGridCardDelegate;

    // The visible items in the order they are shown.
    QList<int> ShownItems() const;
    void FindColumns();
    void ApplySorting();
    // Computes the layout and the cells again and lays the cards out (at once, or at the end of
    // an update).
    void Relayout();
    // The card's rectangle within its cell.
    QRect CardRectInCell(const QRect& cell) const;
    void ConnectStyles();
    void ModelChanged();
    // The find panel's text and the built filter decide together which records the view shows.
    void ApplyRowFilter();
    // The find panel over the cards and the filter bar under them, outside the cards' viewport.
    void PlacePanels();

    QList<TGridCardItem> m_items;
    QList<int> m_order;   // item numbers in display order
    QList<int> m_columns; // source column of each item, -1 when missing
    QPointer<QAbstractItemModel> m_source;
    TGridSortFilterProxy* m_sort = nullptr;
    TGridCardDelegate* m_delegate = nullptr;
    TGridControllerRef m_controller;
    const TLWStyleSheet* m_styles = nullptr;
    QList<QMetaObject::Connection> m_styleConnections;

    TGridCardLayout m_layout;
    QSize m_cell;
    int m_cardWidth = 200;
    int m_indent = 7;
    bool m_stretch = false;
    bool m_squarePictures = false;
    int m_pitch = 0;
    int m_baseline = 0;
    QString m_noDataText;
    TGridFindPanel* m_findPanel = nullptr;
    TGridFilterBar* m_filterBar = nullptr;
    TGridFilter m_filter;
    bool m_filterEnabled = true;
    bool m_copyKeys = true;
    bool m_focusRectAlways = false;
    bool m_emptyRowsShown = true;
    bool m_cellHints = false;
    bool m_zoom = false;
    int m_wheelRest = 0; // wheel delta not yet a whole step
    int m_updateDepth = 0;
    bool m_relayoutPending = false;
    bool m_sortPending = false;
    bool m_focusing = false; // SetFocusedRowIndex sets the current card
};
