// The main window's table views and the filter every view shares.

#include "frmMain.h"
#include "uViewItemFields.h"

#include "TActionList.h"
#include "TCurrencyItem.h"
#include "TGrid.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TSpinItem.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "uFormat.h"
#include "uItemsFilter.h"
#include "uLWDataSetBinder.h"
#include "uTableViewTexts.h"
#include "uZTStrings.h"

#include <array>

namespace {

// The display text of a repository item for a summary value (a Null value shows nothing).
std::function<QString(double)>
EditorText(std::function<const TEditRepositoryItem*(const TDataModuleImages&)> item) {
    return [item](double value) {
        const TEditRepositoryItem* editor = DataModuleImages ? item(*DataModuleImages) : nullptr;
        return editor ? editor->DisplayText(value) : QString::number(value, 'f', 2);
    };
}

int AddItems(TGridTableView& view, const QStringList& visible) {
    // The visible ones first, in their order, then every other one hidden.
    for (const QString& field : visible)
        view.AddItem(field, true);
    for (const QString& field : ViewItemFields(false))
        if (!visible.contains(field))
            view.AddItem(field, false);
    return view.ItemCount();
}

} // namespace

void TLGWMainForm::CreateTableViews() {
    TLWDataSetModel* items = DM_InternalData ? &DM_InternalData->dsMain : nullptr;

    // The table: grouped by metal, then mint (both hidden), with the total weight in each group row.
    GridTableView = new TGridTableView(QStringLiteral("GridTableView"), Grid);
    TGridTableView& table = *GridTableView;
    AddItems(table, {QStringLiteral("Name"), QStringLiteral("Series"), QStringLiteral("Year"),
                     QStringLiteral("WeightG"), QStringLiteral("CoinType"), QStringLiteral("Purity"),
                     QStringLiteral("Qty"), QStringLiteral("Country"), QStringLiteral("Price")});
    table.SetSourceModel(items);
    table.BeginUpdate();
    table.SetItemGroupIndex(table.FindItemByFieldName(QStringLiteral("Metal")), 0);
    table.SetItemGroupIndex(table.FindItemByFieldName(QStringLiteral("MintID")), 1);
    table.EndUpdate();

    // Quick statistics: grouped by metal, sums per group footer and in the footer, and the return
    // on investment computed from them.
    GridTableViewROI = new TGridTableView(QStringLiteral("GridTableViewROI"), Grid);
    TGridTableView& stats = *GridTableViewROI;
    const QStringList statsColumns = {
        QStringLiteral("Caption"), QStringLiteral("TotalPrice"),   QStringLiteral("ExpectedPremium"),
        QStringLiteral("Qty"),     QStringLiteral("WeightOZxQty"), QStringLiteral("LiquidationValuexQty"),
        QStringLiteral("ROIxQty"), QStringLiteral("ROIPercent")};
    AddItems(stats, statsColumns);
    const std::array<int, 8> widths{117, 100, 41, 39, 52, 50, 50, 100};
    for (size_t i = 0; i < widths.size(); ++i)
        stats.SetItemWidth(int(i), widths[i]);
    stats.SetSourceModel(items);
    stats.SetItemGroupIndex(stats.FindItemByFieldName(QStringLiteral("Metal")), 0);
    stats.SetFooterVisible(true);
    stats.SetGroupFooters(true);
    // Its columns are narrow: their captions wrap rather than end in an ellipsis.
    stats.SetHeaderWordWrap(true);

    ApplyTableViewSummaries();
    if (items)
        connect(items, &QAbstractItemModel::modelReset, this, [this] { ApplyTableViewSummaries(); });
    for (TGridTableView* view : {GridTableView, GridTableViewROI}) {
        SetCheckBoxEditors(*view);
        view->SetDataController(items ? &TLWDataSetBinder::Of(*items) : nullptr);
        view->SetColumnAutoWidth(true);
    }
    SetGridView(GridLevelTableView, GridTableView);
    SetGridView(GridLevelTableViewROI, GridTableViewROI);
    LocalizeTableViews();
}

// The summaries name their columns by the items model's fields, which it has once a file is open.
void TLGWMainForm::ApplyTableViewSummaries() {
    TLWDataSetModel* items = DM_InternalData ? &DM_InternalData->dsMain : nullptr;
    if (!GridTableView || !GridTableViewROI)
        return;
    TGridTableView& table = *GridTableView;
    TGridTableView& stats = *GridTableViewROI;
    {
        TGridSummaryItem weight;
        weight.Kind = TGridSummaryItem::Sum;
        weight.Column = items ? items->ColumnOfField(QStringLiteral("WeightGxQty")) : -1;
        weight.Position = TGridSummaryItem::InGroupRow;
        weight.DisplayText = QStringLiteral("Total weight");
        weight.Text = [](double grams) { return TableViewTotalWeightText(grams); };
        table.SetSummaries({weight}, {});
    }
    {
        const auto column = [items](const char* field) {
            return items ? items->ColumnOfField(QString::fromLatin1(field)) : -1;
        };
        const auto sum = [&](const char* field, int tag, const QString& caption,
                             std::function<QString(double)> text) {
            TGridSummaryItem item;
            item.Kind = TGridSummaryItem::Sum;
            item.Column = column(field);
            item.Tag = tag;
            item.DisplayText = caption;
            item.Text = std::move(text);
            return item;
        };
        const auto currency = EditorText([](const TDataModuleImages& m) { return m.edUsersCurrency; });
        const auto ounces = EditorText([](const TDataModuleImages& m) { return m.seWeightOz; });
        const auto percentText = EditorText([](const TDataModuleImages& m) { return m.edPercent; });
        TGridSummaryItem roi;
        roi.Kind = TGridSummaryItem::None;
        roi.Column = column("ROIPercent");
        roi.Tag = QuickStatsTagROIPercent;
        roi.Text = percentText;
        const QList<TGridSummaryItem> summaries = {
            sum("LiquidationValuexQty", QuickStatsTagLiquidation, QStringLiteral("Total liquidation value"),
                currency),
            sum("ROIxQty", 0, QStringLiteral("Total ROI"), currency),
            sum("SpotValuexQty", 0, QStringLiteral("Total spot value"), currency),
            sum("WeightOZxQty", 0, QString(), ounces),
            sum("TotalPrice", QuickStatsTagTotalPrice, QString(), currency),
            roi,
        };
        stats.SetAfterSummary(&QuickStatsAfterSummary);
        stats.SetSummaries(summaries, summaries);
    }
}

void TLGWMainForm::LocalizeTableViews() {
    for (TGridTableView* view : {GridTableView, GridTableViewROI}) {
        if (!view)
            continue;
        view->SetGroupByBoxText(LangText(QStringLiteral("cSMainGroupByText")));
        view->SetNoDataText(LangText(QStringLiteral("cSNoDataToDisplay")));
    }
    if (GridTableViewROI) {
        const int item = GridTableViewROI->FindItemByFieldName(QStringLiteral("LiquidationValuexQty"));
        GridTableViewROI->SetItemHint(
            item, QStringLiteral(
                      "Net liquidation value. Calculation: (Spot price * Weight + Expected premium) * Qty"));
    }
}

void TLGWMainForm::ConnectItemsFilter() {
    for (TLWAction* filter : {actFilterGold, actFilterSilver, actFilterPlatinum, actFilterPalladium,
                              actFilterRhodium, actFilterCopper, actFilterCoins, actFilterBars})
        filter->SetOnExecute([this] { ItemsFilterExecute(); });
}

// The checked boxes become the items query's filter, which every view shows at once. The views
// hear of the rows that leave and come, so groups, selection and the focused item stay.
void TLGWMainForm::ItemsFilterExecute() {
    TItemsFilter filter;
    const TLWAction* metals[] = {actFilterGold,      actFilterSilver,  actFilterPlatinum,
                                 actFilterPalladium, actFilterRhodium, actFilterCopper};
    for (int metal = 0; metal < MetalCount; ++metal)
        filter.Metals[size_t(metal)] = metals[metal]->isChecked();
    filter.Coins = actFilterCoins->isChecked();
    filter.Bars = actFilterBars->isChecked();
    if (DM_InternalData)
        ApplyItemsFilter(DM_InternalData->qDS_Items, filter);
}
