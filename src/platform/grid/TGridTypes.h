#pragma once

#include <QString>

// Plain types of the grid layer, shared by the view interface, its layouts and its users.

// Order of a sort item.
enum class TGridSortOrder { None = 0, Ascending = 1, Descending = 2 };

// What a view looks like: a table of columns (with group rows), cards whose rows are the items, or
// a chart of its records.
enum class TGridViewKind { Table, Cards, Chart };

// One row a view shows, in the order it shows them.
struct TGridRow {
    enum TKind { Data, Group };
    TKind Kind = Data;
    // Depth: 0 for the outermost group rows; data rows lie one below their group.
    int Level = 0;
    // Data rows: the index of the record in the view's record list. Group rows: -1.
    int RecordIndex = -1;
    // Group rows: the number of the data group, as the group summaries number them. Data rows: -1.
    int GroupIndex = -1;
    // Group rows: the text the row shows (the grouped item's caption and the value's display text).
    QString Text;
    // Group rows: whether the group's rows are shown.
    bool Expanded = false;

    bool IsGroup() const { return Kind == Group; }
};
