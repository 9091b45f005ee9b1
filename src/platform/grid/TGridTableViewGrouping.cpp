// The table view's grouping and sorting: the group-by box, header clicks, group rows and summaries.
#include "TGridTableView.h"

#include "TGridSortFilterProxy.h"
#include "TGridTableViewParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

// Turns the grouping and sort state kept in m_items into keys for the group proxy, and mirrors it
// in the header's arrow and the group-by box. Clicks, drops and box buttons change an item's
// GroupIndex, SortIndex or SortOrder; ApplyGrouping then rebuilds the rest from those fields.
// Items and model columns are numbered apart: m_columns, parallel to m_items, gives an item's
// column, negative when it has none. Which groups stand open is remembered as text paths, from
// which RestoreExpanded opens them again.
Qt::SortOrder QtOrder(TGridSortOrder order) {
    return order == TGridSortOrder::Descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

} // namespace

// Returns item numbers, not columns, outermost group first. Its size serves callers as the index
// for the next, innermost group.
QList<int> TGridTableView::ItemsByGroupIndex() const {
    QList<int> items;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].GroupIndex >= 0)
            items.append(i);
    // GroupIndex values 1, -1, 0 give items 2, 0. Stable, so items that share an index keep their
    // order in m_items.
    std::stable_sort(items.begin(), items.end(),
                     [this](int a, int b) { return m_items[a].GroupIndex < m_items[b].GroupIndex; });
    return items;
}

// An item needs both an index and an order to count: SortIndex 0 with order None is left out.
QList<int> TGridTableView::ItemsBySortIndex() const {
    QList<int> items;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].SortIndex >= 0 && m_items[i].SortOrder != TGridSortOrder::None)
            items.append(i);
    std::stable_sort(items.begin(), items.end(),
                     [this](int a, int b) { return m_items[a].SortIndex < m_items[b].SortIndex; });
    return items;
}

void TGridTableView::ApplyGrouping() {
    // Inside an update only the flag is set; proxy, arrow and box keep their old state, so code
    // running there must not expect them to match m_items yet.
    if (m_updateDepth > 0) {
        m_groupingPending = true;
        return;
    }
    QList<TGridSortFilterProxy::TSortKey> groups, sorts;
    // A grouped item with order None still gets a key: QtOrder makes anything but Descending
    // ascending.
    for (int item : ItemsByGroupIndex())
        if (m_columns[item] >= 0)
            groups.append({m_columns[item], QtOrder(m_items[item].SortOrder)});
    const QList<int> sortItems = ItemsBySortIndex();
    // Grouped columns already sort through their group key, so they are not added a second time
    // here.
    for (int item : sortItems)
        if (m_columns[item] >= 0 && m_items[item].GroupIndex < 0)
            sorts.append({m_columns[item], QtOrder(m_items[item].SortOrder)});
    // Compared before SetGrouping hands the proxy the new keys. A change to the sort columns alone
    // leaves the groups equal and sends no GroupingChanged.
    const bool regrouped = groups != m_group->GroupColumns();
    m_group->SetGrouping(groups, sorts);
    // The header shows the first sort column that is not grouped by.
    int indicator = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    for (int item : sortItems)
        if (m_items[item].GroupIndex < 0 && m_columns[item] >= 0) {
            indicator = m_columns[item];
            order = QtOrder(m_items[item].SortOrder);
            break;
        }
    // With -1 no section matches in the header's paintSection, so no arrow is drawn.
    m_header->setSortIndicator(indicator, order);
    // Group rows at the top level get their expand arrow too; an ungrouped list has no indent.
    m_tree->setRootIsDecorated(!groups.isEmpty() && !m_alwaysExpanded);
    // The box is rebuilt before the signal goes out, so a listener finds it in step with the new
    // groups.
    UpdateGroupByBox();
    if (regrouped)
        Q_EMIT Events()->GroupingChanged();
}

void TGridTableView::UpdateGroupByBox() {
    // Buttons of the grouped columns, outermost first, then the box's text: centred when the box
    // holds a column, at the left when it is empty.
    while (QLayoutItem* child = m_groupBoxLayout->takeAt(0)) {
        // Later: the button may be the one whose click brought us here. Hidden now, so that it
        // does not stand over the new ones until then.
        if (child->widget() && child->widget() != m_groupBoxLabel) {
            child->widget()->hide();
            child->widget()->deleteLater();
        }
        // takeAt hands over the layout item, which must be deleted here; that does not delete its
        // widget, so the label survives to be added again below.
        delete child;
    }
    const QList<int> grouped = ItemsByGroupIndex();
    for (int item : grouped) {
        auto* button = new QToolButton(m_groupBox);
        const bool descending = m_items[item].SortOrder == TGridSortOrder::Descending;
        button->setText(ItemCaption(item) +
                        (descending ? QStringLiteral("  \u25BC") : QStringLiteral("  \u25B2")));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setToolTip(tr("Click to change the order; right click to stop grouping by this column",
                              "cSGridGroupButtonHint"));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QToolButton::clicked, this, [this, item] {
            const bool down = m_items[item].SortOrder == TGridSortOrder::Descending;
            // An order of None counts as ascending, as it does in QtOrder, so the first click on
            // such a button gives descending.
            m_items[item].SortOrder = down ? TGridSortOrder::Ascending : TGridSortOrder::Descending;
            ApplyGrouping();
        });
        connect(button, &QToolButton::customContextMenuRequested, this,
                [this, item, button](const QPoint& pos) {
                    QMenu menu;
                    menu.addAction(tr("Ungroup", "cSGridUngroup"), this,
                                   [this, item] { SetItemGroupIndex(item, -1); });
                    menu.exec(button->mapToGlobal(pos));
                });
        m_groupBoxLayout->addWidget(button);
    }
    if (!grouped.isEmpty())
        m_groupBoxLayout->addStretch();
    m_groupBoxLabel->setText(m_groupByText);
    // With no groups the label takes the free width through its factor of 1; otherwise the
    // stretches on both sides of it hold it in the middle.
    m_groupBoxLayout->addWidget(m_groupBoxLabel, grouped.isEmpty() ? 1 : 0);
    m_groupBoxLayout->addStretch();
    m_groupBoxLabel->setAlignment(Qt::AlignVCenter | (grouped.isEmpty() ? Qt::AlignLeft : Qt::AlignHCenter));
}

void TGridTableView::SetGroupByBoxText(const QString& text) {
    // Kept as well as shown, because UpdateGroupByBox sets the label from it at each rebuild.
    m_groupByText = text;
    m_groupBoxLabel->setText(text);
}

bool TGridTableView::GroupByBoxVisible() const {
    return !m_groupBox->isHidden();
}

void TGridTableView::SetGroupByBoxVisible(bool visible) {
    // While grouping is fixed a request to show the box is dropped, not remembered; ending the
    // fixed state does not bring the box back either.
    m_groupBox->setVisible(visible && !m_groupingFixed);
}

void TGridTableView::SetGroupingFixed(bool on) {
    m_groupingFixed = on;
    if (on)
        m_groupBox->hide();
}

void TGridTableView::SetGroupedItemsVisible(bool on) {
    m_groupedItemsVisible = on;
    ApplySections();
}

void TGridTableView::SetFooterVisible(bool visible) {
    m_footer->setVisible(visible);
}

bool TGridTableView::FooterVisible() const {
    return !m_footer->isHidden();
}

void TGridTableView::SetGroupFooters(bool on) {
    m_group->SetGroupFooters(on);
}

void TGridTableView::SetSummaries(const QList<TGridSummaryItem>& groupItems,
                                  const QList<TGridSummaryItem>& footerItems) {
    m_group->SetSummaries(groupItems, footerItems);
    // The footer's height follows its number of summary lines, so the layout must ask for its size
    // again; the repaint covers new summaries that need the same height.
    m_footer->updateGeometry();
    m_footer->update();
}

void TGridTableView::SetAfterSummary(std::function<void(TGridGroupProxy& proxy)> hook) {
    m_group->SetAfterSummary(std::move(hook));
}

void TGridTableView::HeaderClicked(int column) {
    // The header sets this flag before it passes the mouse release on, so a drop on the group-by
    // box does not also sort. ApplyGrouping puts back the arrow that the header may have flipped
    // by itself.
    if (m_header->m_dropped) {
        m_header->m_dropped = false;
        ApplyGrouping();
        return;
    }
    const int item = ItemOfColumn(column);
    if (item < 0) {
        ApplyGrouping();
        return;
    }
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    TItem& clicked = m_items[item];
    const bool sorted = clicked.SortIndex >= 0 && clicked.SortOrder != TGridSortOrder::None;
    // Repeated clicks go ascending, descending, ascending; they never clear the sort, which takes
    // Ctrl.
    const TGridSortOrder next = sorted && clicked.SortOrder == TGridSortOrder::Ascending
                                    ? TGridSortOrder::Descending
                                    : TGridSortOrder::Ascending;
    // Several items may change below; until EndUpdate, ApplyGrouping only marks itself pending
    // instead of regrouping for each.
    BeginUpdate();
    // Ctrl is tested first, so Ctrl with Shift also removes the sort. With Shift, a new column
    // after two sorted ones gets index 2, while one already sorted keeps its index.
    if (keys & Qt::ControlModifier) {
        SetItemSorting(item, -1, TGridSortOrder::None);
    } else if (keys & Qt::ShiftModifier) {
        // Another sort column after those there are, or the other order of one that is there.
        SetItemSorting(item, sorted ? clicked.SortIndex : int(ItemsBySortIndex().size()), next);
    } else {
        // The only sort column, besides the grouped ones.
        for (int i = 0; i < m_items.size(); ++i)
            if (i != item && m_items[i].GroupIndex < 0 && m_items[i].SortIndex >= 0)
                SetItemSorting(i, -1, TGridSortOrder::None);
        // A grouped item may hold index 0 as well; that does no harm, since ApplyGrouping leaves
        // grouped items out of the sort keys.
        SetItemSorting(item, 0, next);
    }
    EndUpdate();
}

void TGridTableView::HeaderDroppedOnGroupBox(int column) {
    const int item = ItemOfColumn(column);
    if (item < 0 || m_items[item].GroupIndex >= 0 || m_groupingFixed)
        return;
    // The new group goes innermost: with two groups there already, it gets index 2.
    SetItemGroupIndex(item, int(ItemsByGroupIndex().size()));
}

int TGridTableView::GroupCount() const {
    return m_group->GroupCount();
}

void TGridTableView::ExpandAll() {
    m_expandNewGroups = true;
    // Forgotten here because RestoreExpanded would otherwise keep these groups closed in spite of
    // m_expandNewGroups.
    m_collapsed.clear();
    m_tree->expandAll();
    for (const QModelIndex& index : m_group->AllRows())
        if (m_group->RowKind(index) == TGridGroupProxy::GroupRow)
            m_expanded.insert(GroupPath(index));
}

void TGridTableView::SetGroupsAlwaysExpanded(bool on) {
    m_alwaysExpanded = on;
    m_tree->setItemsExpandable(!on);
    // The same condition as in ApplyGrouping; the two must agree, or the arrows would change at
    // the next regrouping.
    m_tree->setRootIsDecorated(!on && !ItemsByGroupIndex().isEmpty());
    if (on)
        ExpandAll();
}

void TGridTableView::CollapseAll() {
    // The user could not open the groups again, since SetGroupsAlwaysExpanded turned off expanding
    // by hand.
    if (m_alwaysExpanded)
        return;
    m_expandNewGroups = false;
    m_tree->collapseAll();
    m_expanded.clear();
}

// Walks up from the row and prepends each level, so a City group inside a Country group reads
// "Country=France", the separator, "City=Paris". Being text, the path outlives the model index,
// but sibling groups with equal caption and value text share one.
QString TGridTableView::GroupPath(const QModelIndex& index) const {
    QStringList parts;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        parts.prepend(m_group->GroupCaption(i) + QLatin1Char('=') + m_group->GroupValueText(i));
    return parts.join(QLatin1Char('\x1f'));
}

// Takes the rows first to last, both included, under the parent. It goes down only into groups it
// opens; an empty group gives last = -1 and the loop does not run.
void TGridTableView::RestoreExpanded(const QModelIndex& parent, int first, int last) {
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = m_group->index(r, 0, parent);
        if (m_group->RowKind(index) != TGridGroupProxy::GroupRow)
            continue;
        // After "expand all", a group first seen later (rows still arriving, an edit) comes
        // expanded like the others.
        if (!m_expanded.contains(GroupPath(index))) {
            if (!m_expandNewGroups || m_collapsed.contains(GroupPath(index)))
                continue;
            m_expanded.insert(GroupPath(index));
        }
        m_tree->expand(index);
        RestoreExpanded(index, 0, m_group->rowCount(index) - 1);
    }
}

QString TGridTableView::GroupFooterText(int group, int item) const {
    const int column = ColumnOfItem(item);
    const QModelIndex row = m_group->GroupIndex(group);
    // Without group footers the group's last child would not be a footer, and its data would be
    // returned as a summary.
    if (column < 0 || !row.isValid() || !m_group->GroupFooters())
        return {};
    // The footer is the group's last child: with 4 child rows it is row 3.
    const QModelIndex footer = m_group->index(m_group->rowCount(row) - 1, column, row);
    return footer.data().toString();
}

QString TGridTableView::FooterText(int item) const {
    const int column = ColumnOfItem(item);
    // A hidden footer gives an empty text even when the column has a summary.
    return column >= 0 && FooterVisible() ? m_group->FooterText(column) : QString();
}
