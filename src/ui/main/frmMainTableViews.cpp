// The main window's table views and the filter every view shares.

#include "frmMain.h"

#include "TActionList.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "uItemsFilter.h"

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
