// The main window while a collection's items arrive: what is read first, the progress in the
// status bar, and commands that wait for every item.

#include "frmMain.h"

#include "TGrid.h"
#include "TGridSortFilterProxy.h"
#include "TGridView.h"
#include "TRibbonStatusBar.h"
#include "dmInternalData.h"
#include "uFormat.h"
#include "uWaitCursor.h"
#include "uZTStrings.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <map>

namespace {

// Rows read before the others: at least a screenful of any view, at most what is read at once
// without the user noticing.
constexpr int FewestFirstRows = 20;
constexpr int MostFirstRows = 300;
// A card shows about this many lines of text.
constexpr int CardLines = 8;

// The first screenful of view: its rows in its order (groups, then sorting).
TLWFirstScreen FirstScreenOf(TGridView& view, const TLWDataSet& items) {
    TLWFirstScreen screen;
    screen.Compare = TGridSortFilterProxy::CompareValues;
    std::map<int, TLWFirstScreen::TOrder> groups, sorts;
    for (int item = 0; item < view.ItemCount(); ++item) {
        const TLWFirstScreen::TOrder order{view.ItemFieldName(item),
                                           view.ItemSortOrder(item) == TGridSortOrder::Descending};
        if (view.IsTableView() && view.ItemGroupIndex(item) >= 0)
            groups[view.ItemGroupIndex(item)] = order;
        else if (view.ItemSortIndex(item) >= 0)
            sorts[view.ItemSortIndex(item)] = order;
    }
    for (const auto& [index, order] : groups)
        screen.Order << order;
    for (const auto& [index, order] : sorts)
        screen.Order << order;
    // The items filter reads the metal and the kind of each item.
    if (items.Filtered())
        screen.FilterFields = {QStringLiteral("Metal"), QStringLiteral("CoinType")};
    const QWidget* widget = view.Widget();
    const int line = QFontMetrics(widget->font()).height() + 6;
    int rows = widget->height() / std::max(1, line) + 1;
    if (view.CardWidth() > 0)
        rows = (widget->width() / view.CardWidth() + 1) * (widget->height() / (line * CardLines) + 1);
    screen.Rows = std::clamp(rows, FewestFirstRows, MostFirstRows);
    return screen;
}

} // namespace

void TLGWMainForm::PrepareItemsLoad() {
    if (!DM_InternalData)
        return;
    DM_InternalData->SetLoadInBackground(true);
    TLWDataSet& items = DM_InternalData->qDS_Items;
    if (TGridView* view = Grid->ActiveView())
        items.SetFirstScreen(FirstScreenOf(*view, items));
    connect(&items, &TLWDataSet::LoadProgress, this, &TLGWMainForm::ItemsLoadProgress, Qt::UniqueConnection);
}

void TLGWMainForm::ItemsLoadProgress(int done, int total) {
    const bool loading = DM_InternalData && DM_InternalData->qDS_Items.Loading();
    if (loading) {
        const double percent = total > 0 ? 100.0 * done / total : 0;
        lItemsLoading->setText(FormatText(LangText(QStringLiteral("cSMainStatusBarLoadingFmt")), {percent}));
    }
    lItemsLoading->setVisible(loading);
    UpdateTotals();
}

void TLGWMainForm::WaitForAllItems() {
    if (!DM_InternalData || !DM_InternalData->qDS_Items.Loading())
        return;
    TWaitCursor wait;
    DM_InternalData->qDS_Items.WaitForAll();
}
