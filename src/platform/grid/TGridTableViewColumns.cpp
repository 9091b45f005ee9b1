// The table view's items and their columns: binding, captions, order, widths and fitting to the width.
#include "TGridTableView.h"

#include "TGridRoles.h"
#include "TGridTableViewParts.h"

#include <QTimer>

#include <algorithm>

// m_items, m_columns and m_order grow together, so an item's index fits all three lists. The item
// starts unbound at -1 and FindColumns looks its column up. ApplySections runs here as well
// because FindColumns calls it only when a binding changed.
int TGridTableView::AddItem(const QString& fieldName, bool visible) {
    TItem item;
    item.FieldName = fieldName;
    item.Visible = visible;
    m_items.append(item);
    m_columns.append(-1);
    m_order.append(int(m_items.size()) - 1);
    FindColumns();
    ApplySections();
    return int(m_items.size()) - 1;
}

void TGridTableView::SetItemHint(int item, const QString& hint) {
    if (item >= 0 && item < m_items.size())
        m_items[item].Hint = hint;
}

void TGridTableView::SetItemGroupCaption(int item, const QString& caption) {
    if (item >= 0 && item < m_items.size())
        m_items[item].GroupCaption = caption;
}

// Rebinds every item to a source column by field name. Without a source the map stays empty and
// each item falls back to -1. If two columns carry the same field name, the later one replaces the
// earlier in the map.
void TGridTableView::FindColumns() {
    QHash<QString, int> byName;
    if (m_source) {
        const int count = m_source->columnCount();
        for (int c = 0; c < count; ++c)
            byName.insert(m_source->headerData(c, Qt::Horizontal, TGridRole::FieldName).toString(), c);
    }
    bool changed = false;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = byName.value(m_items[i].FieldName, -1);
        changed = changed || column != m_columns[i];
        m_columns[i] = column;
    }
    // Sections and grouping both depend on the column numbers, so they are applied again only when
    // at least one binding moved.
    if (changed) {
        ApplySections();
        ApplyGrouping();
    }
    m_header->viewport()->update();
}

int TGridTableView::ColumnOfItem(int item) const {
    return item >= 0 && item < m_columns.size() ? m_columns[item] : -1;
}

int TGridTableView::ItemOfColumn(int column) const {
    // Unbound items hold -1 in m_columns, so a search for -1 would return the first of them
    // instead of no item.
    if (column < 0)
        return -1;
    const qsizetype i = m_columns.indexOf(column);
    return int(i);
}

// Shows the columns of the visible items that are not grouped by, in the items' order and
// widths; every other column of the model is hidden.
void TGridTableView::ApplySections() {
    // Between BeginUpdate and EndUpdate the work is only noted; EndUpdate then runs it once,
    // however many setters asked for it.
    if (m_updateDepth > 0) {
        m_sectionsPending = true;
        return;
    }
    if (!m_source || m_applying)
        return;
    // While this flag is set, ApplySections and FitColumns return at once, so a call that comes
    // back here during the section changes cannot start a second pass.
    m_applying = true;
    const int count = m_source->columnCount();
    QList<bool> shown(count, false);
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = m_columns[i];
        if (column < 0 || column >= count)
            continue;
        // A grouped item leaves the columns unless grouped items are to stay visible; its own
        // Visible flag is untouched, so ungrouping brings the column back.
        shown[column] = m_items[i].Visible && (m_groupedItemsVisible || m_items[i].GroupIndex < 0);
        m_header->resizeSection(column, m_items[i].Width);
    }
    for (int c = 0; c < count; ++c)
        m_header->setSectionHidden(c, !shown[c]);
    // The header shows the items' columns in the items' order.
    int visual = 0;
    // Places are filled from the left. For the order of columns 2, 0, 1 over a header showing 0,
    // 1, 2, the first step moves column 2 to place 0 and the rest already stand right. Hidden
    // columns take a place too, so one shown again appears where m_order has it.
    for (int item : std::as_const(m_order)) {
        const int column = m_columns[item];
        if (column < 0 || column >= count)
            continue;
        if (m_header->visualIndex(column) != visual)
            m_header->moveSection(m_header->visualIndex(column), visual);
        ++visual;
    }
    // The flag must be cleared before FitColumns, which does nothing while it is set.
    m_applying = false;
    if (m_autoWidth)
        FitColumns();
    else if (m_header->WordWrap())
        m_tree->Relayout();
    if (m_footer)
        UpdateFooter();
}

// Starting a QTimer that is already running restarts it, so a burst of requests leads to one
// timeout. A view that is not visible schedules nothing.
void TGridTableView::ScheduleFit() {
    if (m_autoWidth && isVisible())
        m_fitTimer->start();
}

// What a column would like: its caption and the rows in view, measured while the table is shown
// (a hidden tree would lay out every row to answer) and remembered for when it is not.
int TGridTableView::BestFitWidth(int column) const {
    // A caption that wraps needs its longest word, not its whole length on one line.
    int width = m_header->WordWrap() ? m_header->MinimumWidth(column) : m_header->BestWidth(column);
    if (m_tree->isVisible()) {
        const int content = m_tree->ContentWidth(column);
        // The measured width is stored without the caption's, which is asked of the header each
        // time. With a caption of 80 and content of 120 the answer is 120, also later while the
        // tree is hidden. A column not measured yet counts as 0.
        m_bestFit.insert(column, content);
        width = std::max(width, content);
    } else {
        width = std::max(width, m_bestFit.value(column, 0));
    }
    return std::max(width, m_header->minimumSectionSize());
}

// Columns fitted to the width: each visible column gets its share of the viewport's width (less
// the room kept at the header's right end) in proportion to the width it would like (its best
// fit, or the width the user dragged it to), but never less than its header's minimum; the
// others share what is left.
void TGridTableView::FitColumns() {
    if (!m_autoWidth || m_applying || !m_source)
        return;
    const int available = m_tree->viewport()->width() - m_headerReserve.width();
    if (available <= 0)
        return;
    QList<int> columns;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = m_columns[i];
        if (column >= 0 && !m_header->isSectionHidden(column))
            columns.append(column);
    }
    if (columns.isEmpty())
        return;
    // Left to right in view order, the last one takes what rounding left.
    std::sort(columns.begin(), columns.end(),
              [this](int a, int b) { return m_header->visualIndex(a) < m_header->visualIndex(b); });
    QHash<int, qint64> wanted;
    for (int column : std::as_const(columns)) {
        const TItem& item = m_items[ItemOfColumn(column)];
        // A weight of at least 1 keeps the total above zero as long as one column is still free,
        // so the divisions below are defined. The 64-bit type leaves room for weight times width.
        wanted.insert(column, std::max(1, item.UserWidth ? item.Width : BestFitWidth(column)));
    }
    const auto weight = [&wanted](int column) { return wanted.value(column); };
    QHash<int, int> minimum;
    for (int column : std::as_const(columns)) {
        const bool whole = m_items[ItemOfColumn(column)].FitWhole;
        minimum.insert(column, whole ? std::max(MinimumColumnWidth(column), BestFitWidth(column))
                                     : MinimumColumnWidth(column));
    }
    // A column whose share would fall below its minimum is held at it and the others share what
    // is left, until every share is wide enough.
    QHash<int, int> fixed;
    int room = available;
    qint64 total = 0;
    // For 300 pixels, weights 100, 100, 400 and minimums 60, 40, 40, the first shares are 50, 50,
    // 200. The first column is held at 60, and the next pass shares 240 pixels by weights 100 and
    // 400, giving 48 and 192. Each repeated pass fixes at least one more column, so the loop ends,
    // and its last pass leaves room and total matching the final set of fixed columns.
    for (bool changed = true; changed;) {
        changed = false;
        room = available;
        total = 0;
        for (int column : std::as_const(columns)) {
            if (fixed.contains(column))
                room -= fixed.value(column);
            else
                total += weight(column);
        }
        for (int column : std::as_const(columns)) {
            if (!fixed.contains(column) &&
                weight(column) * std::max(0, room) / total < minimum.value(column)) {
                fixed.insert(column, minimum.value(column));
                changed = true;
            }
        }
    }
    m_applying = true;
    int used = 0;
    // Integer division drops fractions, so the last free column in view order takes the remainder:
    // three equal weights over 100 pixels give 33, 33 and 34. When every column is fixed this
    // stays -1, no share is computed, and the columns may be wider than the view.
    int lastFree = -1;
    for (int column : std::as_const(columns))
        if (!fixed.contains(column))
            lastFree = column;
    for (int column : std::as_const(columns)) {
        int size = fixed.value(column, -1);
        if (size < 0) {
            size = column == lastFree ? std::max(0, room - used)
                                      : int(weight(column) * std::max(0, room) / total);
            used += size;
            size = std::max(size, minimum.value(column));
        }
        // Only the header section is resized; the item's Width keeps its value, which
        // ApplySections goes back to when automatic widths are turned off.
        m_header->resizeSection(column, size);
    }
    m_applying = false;
    if (m_header->WordWrap())
        m_tree->Relayout();
}

// ---- items ----

QString TGridTableView::ItemFieldName(int item) const {
    return m_items.value(item).FieldName;
}

// The item's own caption wins, then the model's header text. The field name serves only when the
// item has no column to ask.
QString TGridTableView::ItemCaption(int item) const {
    if (item < 0 || item >= m_items.size())
        return {};
    if (!m_items[item].Caption.isEmpty())
        return m_items[item].Caption;
    const int column = m_columns[item];
    return column >= 0 && m_source ? m_source->headerData(column, Qt::Horizontal).toString()
                                   : m_items[item].FieldName;
}

void TGridTableView::SetItemCaption(int item, const QString& caption) {
    if (item < 0 || item >= m_items.size())
        return;
    m_items[item].Caption = caption;
    const int column = m_columns[item];
    // The caption is kept in the item, not in the model, so the header has to be told here. An
    // unbound item has no section to refresh.
    if (column >= 0)
        m_header->headerDataChanged(Qt::Horizontal, column, column);
    UpdateGroupByBox();
}

// An index out of range reads a default TItem, so the answer is then true; ItemCustomizable
// answers the same way.
bool TGridTableView::ItemVisible(int item) const {
    return m_items.value(item).Visible;
}

void TGridTableView::SetItemVisible(int item, bool visible) {
    if (item < 0 || item >= m_items.size() || m_items[item].Visible == visible)
        return;
    m_items[item].Visible = visible;
    ApplySections();
    // The find panel searches the columns shown.
    if (!FindText().trimmed().isEmpty())
        ApplyRowFilter();
}

int TGridTableView::ItemPosition(int item) const {
    return int(m_order.indexOf(item));
}

void TGridTableView::SetItemPosition(int item, int position) {
    if (item < 0 || item >= m_items.size())
        return;
    // The item is taken out first, so the position counts among the remaining items, hidden ones
    // included. Moving item 1 to position 2 in 0, 1, 2, 3 leaves 0, 2, 3 and then gives 0, 2, 1,
    // 3. Positions out of range go to the nearest end.
    m_order.removeAll(item);
    m_order.insert(std::clamp<qsizetype>(position, 0, m_order.size()), item);
    ApplySections();
}

int TGridTableView::ItemWidth(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].Width : 0;
}

void TGridTableView::SetItemFitWhole(int item, bool whole) {
    if (item < 0 || item >= m_items.size())
        return;
    m_items[item].FitWhole = whole;
    ScheduleFit();
}

// Sets the stored width without marking it as dragged by the user. With automatic widths on,
// FitColumns reads Width only for items with UserWidth set and otherwise weighs the best fit.
void TGridTableView::SetItemWidth(int item, int width) {
    if (item < 0 || item >= m_items.size() || width <= 0)
        return;
    m_items[item].Width = width;
    ApplySections();
}

bool TGridTableView::ItemCustomizable(int item) const {
    return m_items.value(item).Customizable;
}

void TGridTableView::SetItemCustomizable(int item, bool customizable) {
    if (item >= 0 && item < m_items.size())
        m_items[item].Customizable = customizable;
}

// An item that is grouped but not sorted by has an order and no sort index, so it also gives -1
// here.
int TGridTableView::ItemSortIndex(int item) const {
    return item >= 0 && item < m_items.size() && m_items[item].SortOrder != TGridSortOrder::None
               ? m_items[item].SortIndex
               : -1;
}

TGridSortOrder TGridTableView::ItemSortOrder(int item) const {
    return m_items.value(item).SortOrder;
}

// Takes the item out of the sort list, puts it back at the wanted place if it is to be sorted, and
// numbers the list again from 0 without gaps. With A, B, C sorted, moving C to 0 gives C 0, A 1, B
// 2. A negative index or the order None removes the item from the sorting.
void TGridTableView::SetItemSorting(int item, int sortIndex, TGridSortOrder order) {
    if (item < 0 || item >= m_items.size())
        return;
    QList<int> sorted = ItemsBySortIndex();
    sorted.removeAll(item);
    if (sortIndex >= 0 && order != TGridSortOrder::None)
        sorted.insert(std::clamp<qsizetype>(sortIndex, 0, sorted.size()), item);
    else if (m_items[item].GroupIndex < 0)
        m_items[item].SortOrder = TGridSortOrder::None;
    // Cleared before the renumbering, which reaches only items in the list, so a removed item ends
    // with no index. If it is still grouped it keeps its order, which gives the group rows their
    // direction.
    m_items[item].SortIndex = -1;
    if (sortIndex >= 0 && order != TGridSortOrder::None)
        m_items[item].SortOrder = order;
    for (qsizetype k = 0; k < sorted.size(); ++k)
        m_items[sorted[k]].SortIndex = int(k);
    ApplyGrouping();
}

int TGridTableView::ItemGroupIndex(int item) const {
    return item >= 0 && item < m_items.size() ? m_items[item].GroupIndex : -1;
}

// Works like SetItemSorting on the grouping list: with A and B grouped, C at 0 gives C 0, A 1, B
// 2, and ungrouping A then leaves C 0, B 1.
void TGridTableView::SetItemGroupIndex(int item, int groupIndex) {
    if (item < 0 || item >= m_items.size())
        return;
    QList<int> grouped = ItemsByGroupIndex();
    grouped.removeAll(item);
    if (groupIndex >= 0) {
        grouped.insert(std::clamp<qsizetype>(groupIndex, 0, grouped.size()), item);
        // A grouped item needs a direction, so an unsorted one becomes ascending. On ungrouping
        // the order is dropped again, unless the item is still in the sort list.
        if (m_items[item].SortOrder == TGridSortOrder::None)
            m_items[item].SortOrder = TGridSortOrder::Ascending;
    } else if (m_items[item].SortIndex < 0) {
        m_items[item].SortOrder = TGridSortOrder::None;
    }
    m_items[item].GroupIndex = -1;
    for (qsizetype k = 0; k < grouped.size(); ++k)
        m_items[grouped[k]].GroupIndex = int(k);
    // Grouping can hide or show the item's column, so the sections are applied as well as the
    // grouping.
    ApplySections();
    ApplyGrouping();
}

void TGridTableView::BeginUpdate() {
    ++m_updateDepth;
}

// Calls nest, and only the outermost one applies what was put off. A call without a matching
// BeginUpdate does nothing. The depth is already 0 when ApplySections runs, otherwise it would
// just be put off again.
void TGridTableView::EndUpdate() {
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    if (m_sectionsPending) {
        m_sectionsPending = false;
        ApplySections();
    }
    if (m_groupingPending) {
        m_groupingPending = false;
        ApplyGrouping();
    }
}

// ---- widths, copying, geometry ----

void TGridTableView::SetColumnAutoWidth(bool on) {
    if (m_autoWidth == on)
        return;
    m_autoWidth = on;
    m_tree->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Turning it on shares out the current width; turning it off returns each section to its
    // item's stored width.
    if (on)
        FitColumns();
    else
        ApplySections();
}

void TGridTableView::ApplyBestFit() {
    // sizeHintForColumn measures the rows in view only; the header's text counts too.
    m_applying = true;
    for (int i = 0; i < m_items.size(); ++i) {
        const int column = m_columns[i];
        if (column < 0 || m_header->isSectionHidden(column))
            continue;
        const int width = std::max(m_tree->ContentWidth(column), m_header->BestWidth(column));
        // The result is stored in the item and the dragged mark is cleared. Without automatic
        // widths the column keeps this size; with them, FitColumns weighs the column by its best
        // fit again.
        m_items[i].Width = std::max(width, m_header->minimumSectionSize());
        m_items[i].UserWidth = false;
        m_header->resizeSection(column, m_items[i].Width);
    }
    m_applying = false;
    if (m_autoWidth)
        FitColumns();
}

// Starts from the header's minimum and widens it for the summaries, line by line. A header minimum
// of 40 with footer lines of 35 and 62 pixels gives 72, the widest line plus 10.
int TGridTableView::MinimumColumnWidth(int column) const {
    int width = m_header->MinimumWidth(column);
    if (!FooterVisible() && !m_group->GroupFooters())
        return width;
    // The summaries under the column are read whole: the footer's and the first groups' footers.
    const QFontMetrics metrics(m_tree->font());
    const auto widest = [&](const QString& text) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            width = std::max(width, metrics.horizontalAdvance(line) + 10);
    };
    if (FooterVisible())
        widest(m_group->FooterText(column));
    if (m_group->GroupFooters()) {
        // At most 256 groups are read, which bounds the cost of each fit however many groups there
        // are. A wider footer in a later group does not count.
        const int groups = std::min(m_group->GroupCount(), 256);
        for (int g = 0; g < groups; ++g) {
            const QModelIndex row = m_group->GroupIndex(g);
            const int rows = row.isValid() ? m_group->rowCount(row) : 0;
            // With group footers on, the footer is the last child row of its group. A group
            // without child rows has none to measure.
            if (rows > 0)
                widest(m_group->index(rows - 1, column, row).data().toString());
        }
    }
    return width;
}

void TGridTableView::SetHeaderReserve(const QSize& reserve) {
    if (reserve == m_headerReserve)
        return;
    // FitColumns takes the reserve's width off the viewport's: 800 pixels with a reserve of 24
    // leaves 776 to share. Both the header and this member must have the new value before the fit.
    m_headerReserve = reserve;
    m_header->SetReserve(reserve);
    m_tree->Relayout();
    FitColumns();
}

void TGridTableView::SetHeaderWordWrap(bool on) {
    // Wrapping changes what BestFitWidth takes for a caption, its longest word or its whole
    // length, so the columns are shared out again.
    m_header->SetWordWrap(on);
    m_tree->Relayout();
    FitColumns();
}

// The rectangle is in this widget's coordinates, and empty when the header itself has been hidden.
QRect TGridTableView::HeaderRect() const {
    if (m_header->isHidden())
        return {};
    return QRect(m_header->mapTo(this, QPoint(0, 0)), m_header->size());
}

void TGridTableView::SetNoDataText(const QString& text) {
    m_noDataText = text;
    m_tree->viewport()->update();
}
