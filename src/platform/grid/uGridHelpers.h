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

// Record navigation by what the view shows: its rows in its order, after its sorting, filtering
// and grouping. Group rows and rows of collapsed groups are passed over. Each gives a row number
// for SetFocusedRowIndex, -1 when there is none.
//
// The data row before the focused row (from the last row when no row is focused), passing over
// rows of the focused record.
int PriorRecordRow(const TGridView& view);
// The data row after the focused row (from the first row when no row is focused).
int NextRecordRow(const TGridView& view);
// The first and the last data row the view shows.
int FirstRecordRow(const TGridView& view);
int LastRecordRow(const TGridView& view);

// Sorting of a view, each in one update of the view.
// Every sorted item gets the order; which items sort, and their priority, stay.
void SetSortedItemsOrder(TGridView& view, TGridSortOrder order);
// No item sorts any more.
void ClearViewSorting(TGridView& view);
