#include "uGridHelpers.h"

#include "TGridView.h"

namespace {

void step(TGridView& view, int direction) {
    int remembered = view.FocusedRecordIndex();
    for (;;) {
        const int row = view.FocusedRowIndex();
        const bool atEnd = direction > 0 ? row >= view.RowCount() - 1 : row <= 0;
        if (atEnd || view.FocusedRecordIndex() != remembered)
            return;
        remembered = view.FocusedRecordIndex();
        view.SetFocusedRowIndex(row + direction);
        // A view that refuses the move would otherwise keep us here.
        if (view.FocusedRowIndex() == row)
            return;
    }
}

} // namespace

void GotoNextRecord(TGridView& view, bool /*throughGroups*/) {
    step(view, +1);
}

void GotoPrevRecord(TGridView& view, bool /*throughGroups*/) {
    step(view, -1);
}

bool IsLastRecordFocused(const TGridView& view) {
    return view.FocusedRecordIndex() + 1 == view.RecordCount();
}

bool IsFirstRecordFocused(const TGridView& view) {
    return view.FocusedRecordIndex() == 0;
}

void SetSortedItemsOrder(TGridView& view, TGridSortOrder order) {
    view.BeginUpdate();
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemSortIndex(item) >= 0)
            view.SetItemSorting(item, view.ItemSortIndex(item), order);
    view.EndUpdate();
}

void ClearViewSorting(TGridView& view) {
    view.BeginUpdate();
    for (int item = 0; item < view.ItemCount(); ++item)
        if (view.ItemSortIndex(item) >= 0)
            view.SetItemSorting(item, -1, TGridSortOrder::None);
    view.EndUpdate();
}
