#pragma once

#include "TGridTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TGridView;

// A ready-made table-view configuration: the columns to show in their order, the columns to group
// by (outermost first) and the sort columns (most significant first), all by field name. Its owner
// fills the lists and applies it to any table view; it knows nothing of the window the view sits in.
class TTableViewCustomizationConf {
public:
    TTableViewCustomizationConf() = default;

    QStringList Columns;
    QStringList GroupBy;
    QList<QPair<QString, TGridSortOrder>> Sorting;

    // Makes the view show exactly this configuration, in one update of the view (one regrouping,
    // one sort): every column is reset first (hidden, not grouped, not sorted), so nothing of the
    // view's earlier state stays. Names match a column's field name exactly, letter case included;
    // a name the view has no column for is passed over in silence and still takes its place in
    // the counting of positions. The view reports a grouping change afterwards, as for a change
    // made by the user. With bestFit, the visible columns are fitted to their content once the
    // view has been laid out with them: the fit is posted behind what the change itself posted
    // (the window's handling of the grouping change), so the caller's event loop is not run here.
    void Apply(TGridView& view, bool bestFit) const;
};
