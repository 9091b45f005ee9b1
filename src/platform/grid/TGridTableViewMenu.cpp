// The table view's header menu, find panel, filter and column chooser.
#include "TGridTableView.h"

#include "TGridCustomizationForm.h"
#include "TGridFilterBar.h"
#include "TGridFilterBuilder.h"
#include "TGridFindPanel.h"
#include "TGridSortFilterProxy.h"
#include "TGridTableViewParts.h"

#include <QMenu>

#include <algorithm>

// Builds the header's context menu and carries out what it offers, together with the find panel,
// the filter and the column chooser. Sorting and grouping entries go through SetItemSorting and
// SetItemGroupIndex, as header clicks do. The find text and the built filter meet in
// ApplyRowFilter, which gives the sort proxy one row filter made from both. Menu texts and enabled
// states are fixed when the menu is built, while the actions read the items again when chosen.
QMenu* TGridTableView::HeaderMenu(int item) {
    auto* menu = new QMenu(this);
    // The header opens the menu with popup, which returns at once, so the menu has to outlive the
    // call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A negative item, as from a right click beside the columns, leaves only the entries that
    // concern the whole grid.
    if (item >= 0) {
        menu->addAction(tr("Sort Ascending", "cSGridSortAscending"), this, [this, item] {
            BeginUpdate();
            // A sorted column keeps its place, so index 2 stays 2; an unsorted one, at -1, gets 0.
            // Unlike a plain header click, this does not clear the other sort columns.
            SetItemSorting(item, std::max(0, m_items[item].SortIndex), TGridSortOrder::Ascending);
            EndUpdate();
        });
        menu->addAction(tr("Sort Descending", "cSGridSortDescending"), this, [this, item] {
            BeginUpdate();
            SetItemSorting(item, std::max(0, m_items[item].SortIndex), TGridSortOrder::Descending);
            EndUpdate();
        });
        menu->addAction(tr("Clear Sorting", "cSGridClearSorting"), this,
                        [this, item] { SetItemSorting(item, -1, TGridSortOrder::None); })
            ->setEnabled(m_items[item].SortIndex >= 0);
        if (!m_groupingFixed) {
            menu->addSeparator();
            if (m_items[item].GroupIndex < 0)
                menu->addAction(tr("Group By This Column", "cSGridGroupByThisColumn"), this,
                                [this, item] { SetItemGroupIndex(item, int(ItemsByGroupIndex().size())); });
            else
                menu->addAction(tr("Ungroup", "cSGridUngroup"), this,
                                [this, item] { SetItemGroupIndex(item, -1); });
            // The action asks again whether the box is hidden, so it toggles the state at the time
            // of the choice.
            menu->addAction(m_groupBox->isHidden() ? tr("Show Group By Box", "cSGridShowGroupByBox")
                                                   : tr("Hide Group By Box", "cSGridHideGroupByBox"),
                            this, [this] { SetGroupByBoxVisible(m_groupBox->isHidden()); });
        }
        menu->addSeparator();
        // ShowCustomization offers only customizable columns too, so a column removed here can be
        // brought back there.
        menu->addAction(tr("Remove This Column", "cSGridRemoveThisColumn"), this,
                        [this, item] { SetItemVisible(item, false); })
            ->setEnabled(m_items[item].Customizable);
    }
    menu->addAction(tr("Column Chooser", "cSGridColumnChooser"), this, [this] { ShowCustomization(); });
    menu->addAction(tr("Best Fit (all columns)", "cSGridBestFitAll"), this, [this] { ApplyBestFit(); });
    menu->addSeparator();
    // Fixed grouping takes away the filter editor as well, not just the grouping entries.
    if (!m_groupingFixed)
        menu->addAction(tr("Filter Editor...", "cSGridFilterEditor"), this, [this] { ShowFilterBuilder(); });
    menu->addAction(tr("Show Find Panel", "cSGridShowFindPanel"), this, [this] { ShowFindPanel(); });
    return menu;
}

// ---- find panel and filter ----

bool TGridTableView::FindPanelVisible() const {
    return !m_findPanel->isHidden();
}

void TGridTableView::ShowFindPanel() {
    // Read before Open, so that opening a panel already shown sends no signal.
    const bool was = FindPanelVisible();
    m_findPanel->Open();
    if (!was)
        Q_EMIT Events()->FindPanelVisibilityChanged();
}

void TGridTableView::HideFindPanel() {
    if (!FindPanelVisible())
        return;
    // ApplyRowFilter reads the panel's text whether or not the panel is shown, so text left behind
    // would go on filtering rows out of sight.
    m_findPanel->SetText(QString());
    m_findPanel->hide();
    m_tree->setFocus();
    Q_EMIT Events()->FindPanelVisibilityChanged();
}

void TGridTableView::SetFindText(const QString& text) {
    m_findPanel->SetText(text);
}

QString TGridTableView::FindText() const {
    return m_findPanel->Text();
}

void TGridTableView::SetFilter(const TGridFilter& filter) {
    m_filter = filter;
    // Setting a filter also turns it on, even if the last one had been switched off; the bar's
    // switch is set to match.
    m_filterEnabled = true;
    m_filterBar->SetFilterOn(true);
    UpdateFilterBar();
    ApplyRowFilter();
}

QString TGridTableView::FilterText() const {
    return m_filter.Text([this](int column) {
        const int item = ItemOfColumn(column);
        // A column without an item has no caption of its own, so the model's header text stands
        // in.
        return item >= 0 ? ItemCaption(item) : m_sort->headerData(column, Qt::Horizontal).toString();
    });
}

void TGridTableView::UpdateFilterBar() {
    m_filterBar->UpdateText();
}

// The find panel's text and the built filter decide together which rows the sort proxy lets
// through; the proxy removes and inserts the rows that change, so groups keep their state.
void TGridTableView::ApplyRowFilter() {
    // Only columns shown at this moment are handed to the row filter, so showing or hiding one
    // counts from the next call.
    QList<int> columns;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_columns[i] >= 0 && m_items[i].Visible)
            columns.append(m_columns[i]);
    // Switched off, an empty filter is passed instead and m_filter stays as it is, ready to be
    // turned on again.
    m_sort->SetRowFilter(TGridFilter::RowFilter(m_source, columns, m_findPanel->Text(),
                                                m_filterEnabled ? m_filter : TGridFilter{}));
}

// Wider than the list in ApplyRowFilter: a hidden column is offered too if the user could show it.
void TGridTableView::ShowFilterBuilder() {
    QList<QPair<int, QString>> columns;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_columns[i] >= 0 && (m_items[i].Visible || m_items[i].Customizable))
            columns.append({m_columns[i], ItemCaption(i)});
    // Starts from m_filter even while it is switched off; accepting goes through SetFilter and so
    // turns filtering on.
    TGridFilterBuilder::Run(columns, m_filter, this,
                            [this](const TGridFilter& filter) { SetFilter(filter); });
}

void TGridTableView::SetCustomizationTestHook(std::function<void(QWidget& dialog)> hook) {
    TGridCustomizationForm::SetTestHook(std::move(hook));
}

// The columns the user may show or hide, each with a box; checked shows the column.
void TGridTableView::ShowCustomization() {
    // Holds item numbers, whereas ShowFilterBuilder passes model columns; the two must not be
    // mixed up.
    QList<int> offered;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].Customizable && m_columns[i] >= 0)
            offered.append(i);
    TGridCustomizationForm::Run(*this, offered, tr("Columns shown:", "cSGridColumnsShown"), this);
}
