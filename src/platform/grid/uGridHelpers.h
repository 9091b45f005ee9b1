#pragma once

#include "TGridTypes.h"

class TGridView;

// Record navigation over a view, as the record editors step through the items.
//
// Moves forward a row at a time until the focused record changes or the last row is reached, so
// that rows which do not change the focused record (group rows) are passed over. ThroughGroups
// steps through the rows as the user sees them; without it through the data's rows. A view
// without master-detail levels has the same rows either way.
void GotoNextRecord(TGridView& view, bool throughGroups);
// The same backwards, until the focused record changes or the first row is reached.
void GotoPrevRecord(TGridView& view, bool throughGroups);
// The focused record is the last of the record list (its index + 1 is the record count).
bool IsLastRecordFocused(const TGridView& view);
// The focused record is the first of the record list (index 0).
bool IsFirstRecordFocused(const TGridView& view);

// Sorting of a view, each in one update of the view.
// Every sorted item gets the order; which items sort, and their priority, stay.
void SetSortedItemsOrder(TGridView& view, TGridSortOrder order);
// No item sorts any more.
void ClearViewSorting(TGridView& view);
