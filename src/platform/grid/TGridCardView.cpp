/*
 * Shows the records of a source model as cards of one size, with a sorting and filtering proxy
 * between the model and the list. A row is a position in the proxy and a record a row of the
 * source; RecordOfRow and RowOfRecord translate. Whatever changes the shape of the cards ends in
 * Relayout, sort settings go to ApplySorting, and the find text and the filter meet in
 * ApplyRowFilter. All three read m_items and m_columns, so FindColumns has to run first when
 * fields or the model change. BeginUpdate and EndUpdate hold back Relayout and ApplySorting, but
 * not ApplyRowFilter.
 */
#include "TGridCardView.h"

#include "TGridCardDelegate.h"
#include "TGridCustomizationForm.h"
#include "TGridDataController.h"
#include "TGridDataLink.h"
#include "TGridEditorCell.h"
#include "TGridFilterBar.h"
#include "TGridFilterBuilder.h"
#include "TGridFindPanel.h"
#include "TGridRoles.h"
#include "TGridSortFilterProxy.h"
#include "TLWStyle.h"
#include "TLWStyleSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Makes a text fit one cell of tab-separated lines. The pair \r\n is replaced first, so that
// "a\r\nb" becomes "a b" with one space; replacing the single characters first would leave two.
QString flatText(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace

TGridCardView::TGridCardView(const QString& name, QWidget* parent) : QListView(parent) {
    setObjectName(name);
    m_sort = new TGridSortFilterProxy(this);
    m_delegate = new TGridCardDelegate(this);
    setItemDelegate(m_delegate);
    // Icon mode with every cell the same size: the list places the cards by arithmetic alone and
    // asks the delegate for one size, never for every record's.
    setViewMode(QListView::IconMode);
    // Comes after setViewMode, since icon mode by itself lets the user drag items to other places.
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setLayoutMode(QListView::SinglePass);
    // The room between cards is part of the cell: Relayout adds m_indent to the cell's size and
    // CardRectInCell takes it off again. Spacing here would be added on top of that.
    setSpacing(0);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // paintEvent fills the whole background itself, with the style's picture or colour.
    viewport()->setAutoFillBackground(false);
    // The list stays on the proxy, and SetSourceModel changes only what lies beneath it. The
    // selection model therefore outlives a change of source, and a data link attached to it keeps
    // working.
    QListView::setModel(m_sort);
    m_findPanel = new TGridFindPanel(this);
    connect(m_findPanel, &TGridFindPanel::TextChanged, this, [this] { ApplyRowFilter(); });
    connect(m_findPanel, &TGridFindPanel::CloseRequested, this, [this] { HideFindPanel(); });
    m_filterBar = new TGridFilterBar(this);
    connect(m_filterBar, &TGridFilterBar::ClearRequested, this, [this] { SetFilter({}); });
    connect(m_filterBar, &TGridFilterBar::FilterOnToggled, this, [this](bool on) {
        // Switching off keeps m_filter, so switching on again brings the same conditions back;
        // ApplyRowFilter passes an empty filter in the meantime.
        m_filterEnabled = on;
        ApplyRowFilter();
    });
    connect(m_filterBar, &TGridFilterBar::EditRequested, this, [this] { ShowFilterBuilder(); });
    // The filter knows its columns by their number in the source. The text names them as the cards
    // do, by the caption of the first item on that column, and falls back to the model's header
    // for a column without an item.
    m_filterBar->SetTextSource([this] {
        return m_filter.IsEmpty() ? QString() : m_filter.Text([this](int column) {
            for (int i = 0; i < m_items.size(); ++i)
                if (m_columns[i] == column)
                    return ItemCaption(i);
            return m_source ? m_source->headerData(column, Qt::Horizontal).toString() : QString();
        });
    });
    // Resets and removals are reported from the proxy's signals, while changed and inserted rows
    // are reported by the dataChanged and rowsInserted overrides. Connected after setModel, these
    // run once the list has dealt with the change itself, as Qt calls slots in the order of
    // connection.
    connect(m_sort, &QAbstractItemModel::modelReset, this, [this] { Q_EMIT Events()->DataChanged(); });
    connect(m_sort, &QAbstractItemModel::layoutChanged, this, [this] { viewport()->update(); });
    connect(m_sort, &QAbstractItemModel::rowsRemoved, this, [this] { Q_EMIT Events()->DataChanged(); });
    Relayout();
}

TGridCardView::~TGridCardView() {
    // The child widgets are destroyed by the base class, after the members of this class are gone.
    // A signal or a request for the filter text at that point would run a lambda on a half
    // destroyed view, so the ties are cut here.
    disconnect(m_findPanel, nullptr, this, nullptr);
    disconnect(m_filterBar, nullptr, this, nullptr);
    m_filterBar->SetTextSource({});
    for (const QMetaObject::Connection& c : m_styleConnections)
        disconnect(c);
}

void TGridCardView::SetDataController(TGridDataController* controller) {
    // The old link is detached before m_controller changes, so that two links never share the
    // selection model. A controller that is not a TGridDataLink is just stored, and nullptr only
    // detaches.
    if (auto* old = dynamic_cast<TGridDataLink*>(m_controller.get()))
        old->Detach(selectionModel());
    m_controller = controller;
    if (auto* link = dynamic_cast<TGridDataLink*>(controller))
        link->Attach(selectionModel());
}

void TGridCardView::SetSourceModel(QAbstractItemModel* model) {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    // The proxy gets the model before ModelChanged runs, so that the sort keys computed there are
    // column numbers of the new model. With nullptr all items end up with column -1 and show no
    // data.
    m_sort->setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { ModelChanged(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ModelChanged(); });
        connect(model, &QAbstractItemModel::columnsInserted, this, [this] { ModelChanged(); });
        connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { ModelChanged(); });
        connect(model, &QAbstractItemModel::columnsMoved, this, [this] { ModelChanged(); });
    }
    ModelChanged();
}

QAbstractItemModel* TGridCardView::SourceModel() const {
    return m_source;
}

void TGridCardView::ModelChanged() {
    // The order matters: ApplySorting takes its keys from m_columns, and Relayout reads captions
    // from the header of the column found.
    FindColumns();
    ApplySorting();
    Relayout();
}

int TGridCardView::AddItem(const QString& fieldName, TGridCardItemKind kind) {
    TGridCardItem item;
    item.FieldName = fieldName;
    item.Kind = kind;
    item.CaptionVisible = kind == TGridCardItemKind::Text;
    item.Lines = kind == TGridCardItemKind::Picture ? 0 : 1;
    // An item's number is its index in m_items and m_columns, so the two must grow together.
    // m_order holds the same numbers in the order shown, and moving an item changes m_order alone:
    // numbers handed out stay good.
    m_items.append(item);
    m_order.append(int(m_items.size()) - 1);
    m_columns.append(-1);
    FindColumns();
    Relayout();
    return int(m_items.size()) - 1;
}

void TGridCardView::SetItemFieldName(int item, const QString& fieldName) {
    if (m_items[item].FieldName == fieldName)
        return;
    // The item number is not checked: it must be one that AddItem returned. A sorted item may now
    // lie on another column or on none, hence the new sort as well as the new layout.
    m_items[item].FieldName = fieldName;
    FindColumns();
    ApplySorting();
    Relayout();
}

void TGridCardView::SetItemKind(int item, TGridCardItemKind kind) {
    // Only the kind changes. Lines and CaptionVisible keep their values, unlike in AddItem, which
    // picks them to suit the kind.
    m_items[item].Kind = kind;
    Relayout();
}

void TGridCardView::SetItemCaptionVisible(int item, bool visible) {
    m_items[item].CaptionVisible = visible;
    Relayout();
}

void TGridCardView::SetItemLines(int item, int lines) {
    m_items[item].Lines = std::max(0, lines);
    Relayout();
}

void TGridCardView::SetItemHeight(int item, int height) {
    m_items[item].Height = std::max(0, height);
    Relayout();
}

void TGridCardView::SetItemBeginsLayer(int item, bool begins, int width) {
    m_items[item].BeginsLayer = begins;
    m_items[item].Width = std::max(0, width);
    Relayout();
}

void TGridCardView::SetCardIndent(int indent) {
    m_indent = std::max(0, indent);
    Relayout();
}

void TGridCardView::SetStretchCards(bool stretch) {
    m_stretch = stretch;
    Relayout();
}

void TGridCardView::SetPicturesAtMostSquare(bool on) {
    m_squarePictures = on;
    Relayout();
}

void TGridCardView::SetRowPitch(int pitch, int baseline) {
    m_pitch = std::max(0, pitch);
    m_baseline = std::max(0, baseline);
    Relayout();
}

void TGridCardView::SetStyles(const TLWStyleSheet* sheet) {
    m_styles = sheet;
    ConnectStyles();
    Relayout();
}

void TGridCardView::ConnectStyles() {
    // The old connections go first; otherwise styles of the former sheet would still trigger a
    // layout, and setting the same sheet twice would connect each style twice.
    for (const QMetaObject::Connection& c : m_styleConnections)
        disconnect(c);
    m_styleConnections.clear();
    if (!m_styles)
        return;
    for (TLWStyle* style : {m_styles->Background, m_styles->Content, m_styles->Selection, m_styles->Inactive,
                            m_styles->CardBorder, m_styles->CaptionRow}) {
        // A change of colour alone also goes through Relayout: it finds the cell size unchanged
        // and just repaints.
        if (style)
            m_styleConnections.append(connect(style, &TLWStyle::Changed, this, [this] { Relayout(); }));
    }
}

void TGridCardView::SetNoDataText(const QString& text) {
    m_noDataText = text;
    viewport()->update();
}

void TGridCardView::SetFocusRectAlways(bool on) {
    m_focusRectAlways = on;
    viewport()->update();
}

// Rounds to whole pixels after each step, as single steps of the wheel would: 200 with 2 steps
// gives 220, then 242. Going back does not return exactly: 242 with -2 steps gives 218, then 196.
// The width never falls below MinCardWidth.
int TGridCardView::ZoomedCardWidth(int width, int steps) {
    double w = width;
    for (int i = 0; i < std::abs(steps); ++i)
        w = std::max(double(MinCardWidth), std::nearbyint(w * (steps > 0 ? 1.1 : 0.9)));
    return int(w);
}

QFont TGridCardView::ContentFont() const {
    const TLWStyle* content = m_styles ? m_styles->Content : nullptr;
    return content && content->HasFont() ? content->Font() : font();
}

int TGridCardView::ColumnOfItem(int item) const {
    // -1 stands both for a number out of range and for an item whose field the model does not
    // have, so callers need just one test.
    return item >= 0 && item < m_columns.size() ? m_columns[item] : -1;
}

int TGridCardView::RecordOfRow(int row) const {
    if (row < 0 || row >= m_sort->rowCount())
        return -1;
    return m_sort->mapToSource(m_sort->index(row, 0)).row();
}

int TGridCardView::RowOfRecord(int record) const {
    if (!m_source || record < 0 || record >= m_source->rowCount())
        return -1;
    // A record that the filter hides has no row: mapFromSource then gives an invalid index, whose
    // row() is -1.
    return m_sort->mapFromSource(m_source->index(record, 0)).row();
}

void TGridCardView::FindColumns() {
    QHash<QString, int> byName;
    if (m_source) {
        const int count = m_source->columnCount();
        for (int c = 0; c < count; ++c) {
            const QString name = m_source->headerData(c, Qt::Horizontal, TGridRole::FieldName).toString();
            // Of several columns with the same field name the first one counts. Columns without a
            // name are left out, so that an item with an empty field name gets -1 and not some
            // unnamed column.
            if (!name.isEmpty() && !byName.contains(name))
                byName.insert(name, c);
        }
    }
    for (int i = 0; i < m_items.size(); ++i)
        m_columns[i] = byName.value(m_items[i].FieldName, -1);
}

void TGridCardView::ApplySorting() {
    // Inside BeginUpdate and EndUpdate the sort is only noted. Several calls of SetItemSorting
    // then cost one sort, with the final keys.
    if (m_updateDepth > 0) {
        m_sortPending = true;
        return;
    }
    m_sortPending = false;
    QList<int> sorted;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].SortIndex >= 0 && m_items[i].SortOrder != TGridSortOrder::None && m_columns[i] >= 0)
            sorted.append(i);
    }
    // SortIndex gives the rank of a key and may have gaps or repeats. Equal ranks keep the order
    // of item numbers: items 0, 1 and 2 with ranks 1, 0 and 1 give the keys 1, 0, 2.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](int a, int b) { return m_items[a].SortIndex < m_items[b].SortIndex; });
    QList<TGridSortFilterProxy::TSortKey> keys;
    for (int i : sorted)
        keys.append({m_columns[i], m_items[i].SortOrder == TGridSortOrder::Descending ? Qt::DescendingOrder
                                                                                      : Qt::AscendingOrder});
    m_sort->SetSortKeys(keys);
}

QList<int> TGridCardView::ShownItems() const {
    QList<int> shown;
    for (int item : m_order) {
        if (m_items[item].Visible)
            shown.append(item);
    }
    return shown;
}

void TGridCardView::Relayout() {
    if (m_updateDepth > 0) {
        m_relayoutPending = true;
        return;
    }
    m_relayoutPending = false;
    // The captions shown: an item's own, else the field's label in the model.
    QList<TGridCardItem> items = m_items;
    // Filled into the copy on purpose. Stored in m_items, the model's label would pass for the
    // item's own caption, and a later change of the header would no longer show.
    for (int i = 0; i < items.size(); ++i)
        items[i].Caption = ItemCaption(i);
    const QFontMetrics metrics(ContentFont());
    const int room = viewport()->width() - m_indent;
    int width = m_cardWidth;
    if (m_stretch && room > 0) {
        // Fits as many cards as the set width allows and shares out what is left. With a viewport
        // of 650, an indent of 10 and cards of 200, room is 640 and perRow 640 / 210 = 3, so the
        // width is 640 / 3 - 10 = 203. The three cells take 639 pixels, and the indent kept out of
        // room stays free at the right.
        const int perRow = std::max(1, room / (m_cardWidth + m_indent));
        width = std::max(int(MinCardWidth), room / perRow - m_indent);
    }
    // The width between the paddings: a card of 203 leaves 203 - 2 * (1 + 4) = 193, which then
    // bounds the height of pictures. The bound is at least 1, since 0 would mean no bound at all.
    const int inner = width - 2 * (TGridCardLayout::Border + TGridCardLayout::Padding);
    m_layout =
        TGridCardLayout(items, ShownItems(), width, metrics, m_squarePictures ? std::max(1, inner) : 0);
    // With a pitch the rows of cards stand at that fixed distance. A card higher than the pitch
    // makes the cell grow, so that it does not run into the row below.
    const int height = m_pitch > 0 ? std::max(m_pitch, m_layout.Height()) : m_layout.Height() + m_indent;
    const QSize cell(m_layout.Width() + m_indent, height);
    const bool resized = cell != m_cell;
    m_cell = cell;
    if (resized) {
        // The list keeps the size of its cells until it lays them out again.
        scheduleDelayedItemsLayout();
        // The list scrolls by pixels, so one step is set to a sixth of a cell: 50 pixels for a
        // cell 300 high.
        verticalScrollBar()->setSingleStep(std::max(1, m_cell.height() / 6));
    }
    viewport()->update();
}

QRect TGridCardView::CardRectInCell(const QRect& cell) const {
    const int x = cell.left() + m_indent;
    int y = cell.top() + m_indent;
    // Stands the card's bottom edge m_baseline above the end of the pitch: with a pitch of 200, a
    // baseline of 20 and a card of 150, it starts 30 below the cell's top and ends at 180. A card
    // too high for that starts at the top of the cell.
    if (m_pitch > 0)
        y = std::max(cell.top(), cell.top() + m_pitch - m_baseline - m_layout.Height());
    return QRect(x, y, m_layout.Width(), m_layout.Height());
}

QRect TGridCardView::visualRect(const QModelIndex& index) const {
    const QRect cell = QListView::visualRect(index);
    // An empty rectangle is passed on as it is; moved by the indent and given the card's size, it
    // would look like a real card.
    return cell.isEmpty() ? cell : CardRectInCell(cell);
}

QModelIndex TGridCardView::indexAt(const QPoint& point) const {
    const QModelIndex index = QListView::indexAt(point);
    // The base class finds the cell. A point in the gap around the card belongs to no card, so
    // clicks there hit nothing.
    return index.isValid() && visualRect(index).contains(point) ? index : QModelIndex();
}

QString TGridCardView::ItemFieldName(int item) const {
    return m_items[item].FieldName;
}

QString TGridCardView::ItemCaption(int item) const {
    if (!m_items[item].Caption.isEmpty())
        return m_items[item].Caption;
    const int column = ColumnOfItem(item);
    return column >= 0 && m_source ? m_source->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                                   : m_items[item].FieldName;
}

void TGridCardView::SetItemCaption(int item, const QString& caption) {
    m_items[item].Caption = caption;
    Relayout();
}

bool TGridCardView::ItemVisible(int item) const {
    return m_items[item].Visible;
}

void TGridCardView::SetItemVisible(int item, bool visible) {
    if (m_items[item].Visible == visible)
        return;
    m_items[item].Visible = visible;
    Relayout();
    // The find panel searches the rows shown.
    if (!FindText().trimmed().isEmpty())
        ApplyRowFilter();
}

int TGridCardView::ItemPosition(int item) const {
    return int(m_order.indexOf(item));
}

void TGridCardView::SetItemPosition(int item, int position) {
    const int from = int(m_order.indexOf(item));
    if (from < 0)
        return;
    // Positions count hidden items too, as m_order holds them all. The item found above proves
    // that the list is not empty, so the upper bound is at least 0. Moving item 0 to position 2 in
    // 0, 1, 2, 3 gives 1, 2, 0, 3.
    const int to = std::clamp(position, 0, int(m_order.size()) - 1);
    if (from == to)
        return;
    m_order.move(from, to);
    Relayout();
}

int TGridCardView::ItemWidth(int item) const {
    return m_items[item].Width;
}

void TGridCardView::SetItemWidth(int item, int width) {
    m_items[item].Width = std::max(0, width);
    Relayout();
}

bool TGridCardView::ItemCustomizable(int item) const {
    return m_items[item].Customizable;
}

void TGridCardView::SetItemCustomizable(int item, bool customizable) {
    // Needs no layout: the flag is read when the filter builder or the customisation form is
    // opened.
    m_items[item].Customizable = customizable;
}

int TGridCardView::ItemSortIndex(int item) const {
    return m_items[item].SortIndex;
}

TGridSortOrder TGridCardView::ItemSortOrder(int item) const {
    return m_items[item].SortOrder;
}

void TGridCardView::SetItemSorting(int item, int sortIndex, TGridSortOrder order) {
    // An index without an order, or an order without an index, means unsorted. Both fields are
    // reset together, so that the comparison below recognises an item that was unsorted already.
    // The ranks of other items are not renumbered.
    if (sortIndex < 0 || order == TGridSortOrder::None) {
        sortIndex = -1;
        order = TGridSortOrder::None;
    }
    TGridCardItem& it = m_items[item];
    if (it.SortIndex == sortIndex && it.SortOrder == order)
        return;
    it.SortIndex = sortIndex;
    it.SortOrder = order;
    ApplySorting();
}

void TGridCardView::BeginUpdate() {
    ++m_updateDepth;
}

void TGridCardView::EndUpdate() {
    // Calls may nest, and only the outermost EndUpdate does the pending work. One call too many
    // returns at the first test, before the counter could go below 0.
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_sortPending)
        ApplySorting();
    if (m_relayoutPending)
        Relayout();
}

void TGridCardView::SetCardWidth(int width) {
    width = std::clamp(width, int(MinCardWidth), TGridViewLayout::MaxWidth);
    if (width == m_cardWidth)
        return;
    m_cardWidth = width;
    Relayout();
}

int TGridCardView::RecordCount() const {
    return m_source ? m_source->rowCount() : 0;
}

int TGridCardView::FocusedRecordIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_sort->mapToSource(current).row() : -1;
}

void TGridCardView::SetFocusedRecordIndex(int record) {
    SetFocusedRowIndex(RowOfRecord(record));
}

qint64 TGridCardView::RecordKey(int record) const {
    if (!m_source || record < 0 || record >= m_source->rowCount())
        return -1;
    // A record whose key is missing gives 0, as an empty QVariant converts to that; -1 is kept for
    // a record that does not exist.
    return m_source->index(record, 0).data(TGridRole::Key).toLongLong();
}

bool TGridCardView::ItemIsPicture(int item) const {
    return item >= 0 && item < m_items.size() && m_items[item].Kind == TGridCardItemKind::Picture;
}

bool TGridCardView::ItemCaptionVisible(int item) const {
    return item >= 0 && item < m_items.size() && m_items[item].Kind == TGridCardItemKind::Text &&
           m_items[item].CaptionVisible;
}

QString TGridCardView::DisplayText(int record, int item) const {
    const int column = ColumnOfItem(item);
    if (!m_source || column < 0 || record < 0 || record >= m_source->rowCount())
        return QString();
    return TGridEditorCell::Text(m_items[item].Editor, m_source->index(record, column));
}

const TEditRepositoryItem* TGridCardView::ItemEditor(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].Editor : nullptr;
}

void TGridCardView::SetItemEditor(int item, const TEditRepositoryItem* editor) {
    if (item < 0 || item >= m_items.size() || m_items[item].Editor == editor)
        return;
    m_items[item].Editor = editor;
    viewport()->update();
}

QVariant TGridCardView::Value(int record, int item) const {
    const int column = ColumnOfItem(item);
    if (!m_source || column < 0 || record < 0 || record >= m_source->rowCount())
        return QVariant();
    return m_source->index(record, column).data(TGridRole::EditValue);
}

int TGridCardView::RowCount() const {
    return m_sort->rowCount();
}

TGridRow TGridCardView::Row(int row) const {
    TGridRow r;
    r.RecordIndex = RecordOfRow(row);
    return r;
}

int TGridCardView::FocusedRowIndex() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TGridCardView::SetFocusedRowIndex(int row) {
    if (row < 0 || row >= m_sort->rowCount()) {
        // NoUpdate takes away the focus but leaves the selection. SetFocusedRecordIndex ends here
        // too when the filter hides the record, since its row is then -1.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_sort->index(row, modelColumn());
    // Focused on purpose: the card scrolls into view, a hidden view's when it shows.
    m_focusing = true;
    // currentChanged runs inside this call and reads m_focusing. While it is set, a first focus is
    // not taken for rows just opened, and auto scroll stays on.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_focusing = false;
    scrollTo(index);
}

QList<TGridRow> TGridCardView::AllRows() const {
    QList<TGridRow> rows;
    const int count = RowCount();
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.append(Row(row));
    return rows;
}

int TGridCardView::SelectedRecordCount() const {
    int count = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        count += range.height();
    return count;
}

QList<int> TGridCardView::SelectedRecordIndexes() const {
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // std::unique drops only neighbours that are equal, so the rows are sorted first. The second
    // sort is needed because the proxy's order is not the source's: rows 0, 1, 2 that show records
    // 5, 2, 9 are returned as 2, 5, 9.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> records;
    records.reserve(rows.size());
    for (int row : rows)
        records.append(RecordOfRow(row));
    std::sort(records.begin(), records.end());
    return records;
}

void TGridCardView::SelectAll() {
    selectAll();
}

void TGridCardView::ClearSelection() {
    selectionModel()->clearSelection();
}

bool TGridCardView::IsEditing() const {
    return m_controller && m_controller->IsEditing();
}

void TGridCardView::PostEditing() {
    if (m_controller)
        m_controller->PostEditing();
}

void TGridCardView::CancelEditing() {
    if (m_controller)
        m_controller->CancelEditing();
}

void TGridCardView::DeleteSelection() {
    if (m_controller)
        m_controller->DeleteRecords(SelectedRecordIndexes());
}

void TGridCardView::AppendRecord() {
    // The new record becomes the data's current one, and the focus follows it there.
    if (m_controller)
        m_controller->AppendRecord();
}

void TGridCardView::DeleteFocusedRecord() {
    const int record = FocusedRecordIndex();
    if (m_controller && record >= 0)
        m_controller->DeleteRecords({record});
}

// Gives a line of captions, then one line per selected card, with tabs between the cells. The
// lines follow the order on screen, not the record numbers as in SelectedRecordIndexes. Pictures,
// hidden items and items without a column are left out; flatText keeps line breaks and tabs in a
// value from splitting a cell.
QString TGridCardView::SelectionText() const {
    QList<int> items;
    for (int item : ShownItems()) {
        if (m_items[item].Kind != TGridCardItemKind::Picture && ColumnOfItem(item) >= 0)
            items.append(item);
    }
    QStringList lines;
    QStringList header;
    for (int item : items)
        header.append(flatText(ItemCaption(item)));
    lines.append(header.join(QLatin1Char('\t')));
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        const int record = RecordOfRow(row);
        QStringList cells;
        for (int item : items)
            cells.append(flatText(DisplayText(record, item)));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void TGridCardView::CopyToClipboard() {
    // Without this test the clipboard would be overwritten with the line of captions alone.
    if (SelectedRecordCount() == 0)
        return;
    QApplication::clipboard()->setText(SelectionText());
}

void TGridCardView::resizeEvent(QResizeEvent* event) {
    PlacePanels();
    // Only stretched cards depend on the width of the viewport; others keep their size, and the
    // list merely wraps them anew. PlacePanels runs first, as it sets the margins around the
    // viewport.
    if (m_stretch)
        Relayout();
    QListView::resizeEvent(event);
    Q_EMIT Events()->GeometryChanged();
}

void TGridCardView::paintEvent(QPaintEvent* event) {
    {
        // The block ends this painter before the base class paints the cards: only one painter may
        // be active on a widget at a time.
        QPainter painter(viewport());
        const TLWStyle* background = m_styles ? m_styles->Background : nullptr;
        if (background && !background->Bitmap().isNull()) {
            // The picture scrolls with the cards, so that each row stands on its shelf.
            painter.setBrushOrigin(-horizontalOffset(), -verticalOffset());
            painter.fillRect(event->rect(), QBrush(background->Bitmap()));
        } else {
            painter.fillRect(event->rect(), background && background->HasColor()
                                                ? background->Color()
                                                : palette().color(QPalette::Base));
        }
    }
    QListView::paintEvent(event);
    // Drawn after the base class, so that the text lies over the background. Rows that are all
    // filtered out count as no data as well.
    if (m_sort->rowCount() == 0 && !m_noDataText.isEmpty()) {
        QPainter painter(viewport());
        const TLWStyle* background = m_styles ? m_styles->Background : nullptr;
        painter.setPen(background && background->HasTextColor() && background->Bitmap().isNull()
                           ? background->TextColor()
                           : palette().color(QPalette::Disabled, QPalette::Text));
        if (background && !background->Bitmap().isNull())
            painter.setPen(Qt::white);
        painter.drawText(viewport()->rect().adjusted(8, 16, -8, -8), Qt::AlignHCenter | Qt::AlignTop,
                         m_noDataText);
    }
}

void TGridCardView::wheelEvent(QWheelEvent* event) {
    // Exactly Ctrl, no other key and no button: the wheel zooms the cards instead of scrolling.
    if (m_zoom && event->modifiers() == Qt::ControlModifier && event->buttons() == Qt::NoButton) {
        // A touchpad sends small deltas: they count once they add up to a whole step.
        m_wheelRest += event->angleDelta().y();
        // The division rounds towards 0 and the rest is kept with its sign. Deltas of 50, 50 and
        // 50 add up to 150: one step of 120 is taken and 30 remain for the next event. The event
        // is accepted without a step too, so that a small delta does not scroll.
        const int steps = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
        m_wheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
        if (steps != 0)
            SetCardWidth(ZoomedCardWidth(m_cardWidth, steps));
        event->accept();
        return;
    }
    // Scrolling in between drops the part of a step collected so far, so that it does not count in
    // a later zoom.
    m_wheelRest = 0;
    QListView::wheelEvent(event);
}

void TGridCardView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Find)) {
        ShowFindPanel();
        event->accept();
        return;
    }
    // Copying must not reach the base class, which would put the text of the current index alone
    // on the clipboard. With m_copyKeys off the event is ignored, so that a parent widget may use
    // the key.
    const bool copy = event->matches(QKeySequence::Copy) ||
                      (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier);
    if (copy) {
        if (!m_copyKeys) {
            event->ignore();
            return;
        }
        CopyToClipboard();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TGridCardView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The card is looked up before the base class runs, as its signals may lead to changes in the
    // rows under the mouse.
    const QModelIndex hit = indexAt(event->position().toPoint());
    QListView::mouseDoubleClickEvent(event);
    if (hit.isValid() && event->button() == Qt::LeftButton)
        Q_EMIT Events()->RecordDoubleClicked();
}

void TGridCardView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    // The heights of the rows come from the font's metrics, so a new font needs a new layout. A
    // font set by the content style is reported through ConnectStyles instead.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Relayout();
}

void TGridCardView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The first focused card of rows just shown (a collection opened or read again) is the data's
    // current record, wherever the view sorts it: the view opens at its top with its first row
    // whole rather than scrolled to that card, now or when it shows. Later moves scroll as usual.
    const bool opening = !previous.isValid() && !m_focusing && hasAutoScroll();
    if (opening)
        setAutoScroll(false);
    QListView::currentChanged(current, previous);
    if (opening)
        setAutoScroll(true);
    Q_EMIT Events()->FocusedRecordChanged();
}

void TGridCardView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    Q_EMIT Events()->SelectionChanged();
}

void TGridCardView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                const QList<int>& roles) {
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A card shows every column of its row: repaint the cards of the rows, whatever the columns.
    if (topLeft.row() == bottomRight.row()) {
        const QRect card = visualRect(model()->index(topLeft.row(), modelColumn()));
        // New values never change the size of a card, which depends on items, font and width
        // alone. Repainting is enough, and a card out of view needs nothing.
        if (card.intersects(viewport()->rect()))
            viewport()->update(card);
    } else {
        viewport()->update();
    }
    // A change of the picture role alone is repainted above but not reported as changed data.
    if (!(roles.size() == 1 && roles.first() == TGridRole::Picture))
        Q_EMIT Events()->DataChanged();
}

void TGridCardView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QListView::rowsInserted(parent, start, end);
    Q_EMIT Events()->DataChanged();
}

// ---- find panel, filter and customisation ----

bool TGridCardView::FindPanelVisible() const {
    // isHidden() asks about the panel itself. isVisible() would also be false while the view's
    // window is not shown, and the panel would then get no room.
    return !m_findPanel->isHidden();
}

void TGridCardView::ShowFindPanel() {
    const bool was = FindPanelVisible();
    m_findPanel->Open();
    PlacePanels();
    if (!was)
        Q_EMIT Events()->FindPanelVisibilityChanged();
}

void TGridCardView::HideFindPanel() {
    if (!FindPanelVisible())
        return;
    // ApplyRowFilter reads the panel's text whether or not the panel is shown. Left in place, the
    // text would go on hiding cards with no sign of the reason.
    m_findPanel->SetText(QString());
    m_findPanel->hide();
    PlacePanels();
    setFocus();
    Q_EMIT Events()->FindPanelVisibilityChanged();
}

void TGridCardView::SetFindText(const QString& text) {
    m_findPanel->SetText(text);
}

QString TGridCardView::FindText() const {
    return m_findPanel->Text();
}

void TGridCardView::SetFilter(const TGridFilter& filter) {
    m_filter = filter;
    // A new filter takes effect at once, even if the last one was switched off. The bar is brought
    // up to date before PlacePanels, which measures it, and m_filter is set before the bar's text,
    // whose source reads it.
    m_filterEnabled = true;
    m_filterBar->SetFilterOn(true);
    m_filterBar->UpdateText();
    PlacePanels();
    ApplyRowFilter();
}

void TGridCardView::ApplyRowFilter() {
    // The find text is looked for in these columns alone, so that no card is kept for a match the
    // user cannot see. The filter's conditions are passed separately and may name other columns.
    QList<int> columns;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_columns[i] >= 0 && m_items[i].Visible && m_items[i].Kind != TGridCardItemKind::Picture)
            columns.append(m_columns[i]);
    m_sort->SetRowFilter(TGridFilter::RowFilter(m_source, columns, m_findPanel->Text(),
                                                m_filterEnabled ? m_filter : TGridFilter{}));
}

void TGridCardView::PlacePanels() {
    const int top = FindPanelVisible() ? m_findPanel->sizeHint().height() : 0;
    const int bottom = m_filterBar->isHidden() ? 0 : m_filterBar->sizeHint().height();
    setViewportMargins(0, top, 0, bottom);
    const QRect area = contentsRect();
    m_findPanel->setGeometry(area.left(), area.top(), area.width(), top);
    // QRect::bottom() is the last row of pixels inside, hence the + 1: in an area from 0 to 399 a
    // bar 30 high starts at 399 + 1 - 30 = 370. A panel that is not shown counts with height 0 and
    // leaves its room to the cards.
    m_filterBar->setGeometry(area.left(), area.bottom() + 1 - bottom, area.width(), bottom);
}

void TGridCardView::ShowFilterBuilder() {
    QList<QPair<int, QString>> columns;
    // Offers the columns in the order of the cards. A hidden item is offered only if the user
    // could show it; one that is hidden and not customizable stays unknown to the user.
    for (int item : std::as_const(m_order))
        if (m_columns[item] >= 0 && m_items[item].Kind != TGridCardItemKind::Picture &&
            (m_items[item].Visible || m_items[item].Customizable))
            columns.append({m_columns[item], ItemCaption(item)});
    TGridFilterBuilder::Run(columns, m_filter, this,
                            [this](const TGridFilter& filter) { SetFilter(filter); });
}

// The card rows the user may show or hide.
void TGridCardView::ShowCustomization() {
    QList<int> offered;
    // Items whose field the model lacks are left out, as they would have nothing to show.
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Customizable && m_columns[i] >= 0)
            offered.append(i);
    TGridCustomizationForm::Run(*this, offered, tr("Card rows shown:", "cSGridCardRowsShown"), this);
}
