/*
 * Moves through a view's records and changes its sorting using the view interface alone. There are
 * two ways to navigate: one moves the focus row by row and watches the focused record, the other
 * searches the rows and returns a number without touching the focus.
 */
#include "uGridHelpers.h"

#include "TGridView.h"

namespace {

// With rows record 4, group, record 5 and the focus on the first, the group row leaves record 4
// focused, so the loop goes on and stops at record 5. With no row focused (-1), a forward step
// enters at row 0 and a backward step does nothing.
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

// The first data row from row on, in steps of direction, that shows another record than skip
// (-1 passes over none); -1 when there is none.
int dataRowFrom(const TGridView& view, int row, int direction, int skip) {
    // A start outside the rows ends the search at once, so callers may pass -1 or the row count
    // unchecked, as happens at either end or in an empty view.
    const int count = view.RowCount();
    for (; row >= 0 && row < count; row += direction) {
        const TGridRow r = view.Row(row);
        if (!r.IsGroup() && r.RecordIndex >= 0 && r.RecordIndex != skip)
            return row;
    }
    return -1;
}

} // namespace

void GotoNextRecord(TGridView& view, bool /*throughGroups*/) {
    step(view, +1);
}

void GotoPrevRecord(TGridView& view, bool /*throughGroups*/) {
    step(view, -1);
}

// Compares places in the record list, not rows, so in a sorted view the last record may be shown
// elsewhere. With no records and no focus, -1 + 1 equals 0 and the answer is true.
bool IsLastRecordFocused(const TGridView& view) {
    return view.FocusedRecordIndex() + 1 == view.RecordCount();
}

bool IsFirstRecordFocused(const TGridView& view) {
    return view.FocusedRecordIndex() == 0;
}

int PriorRecordRow(const TGridView& view) {
    const int focused = view.FocusedRowIndex();
    if (focused < 0)
        return LastRecordRow(view);
    return dataRowFrom(view, focused - 1, -1, view.FocusedRecordIndex());
}

int NextRecordRow(const TGridView& view) {
    const int focused = view.FocusedRowIndex();
    if (focused < 0)
        return FirstRecordRow(view);
    return dataRowFrom(view, focused + 1, +1, view.FocusedRecordIndex());
}

int FirstRecordRow(const TGridView& view) {
    return dataRowFrom(view, 0, +1, -1);
}

int LastRecordRow(const TGridView& view) {
    return dataRowFrom(view, view.RowCount() - 1, -1, -1);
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
