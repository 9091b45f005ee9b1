#pragma once

#include <QString>
#include <QVariant>
#include <functional>

// One summary of a table view: a value computed over the rows of each group (shown in the group
// row or in the group footer) or over every row the view shows (shown in the view's footer).
struct TGridSummaryItem {
    enum TKind { None, Sum, Count, Min, Max, Average };
    enum TPosition { InGroupRow, InGroupFooter };

    // None computes nothing: the value is whatever the after-summary hook sets (Null until then).
    TKind Kind = Sum;
    // The column whose sort values are summed (numbers; Null values are passed over).
    int Column = -1;
    // The column under which a footer shows it; -1 for Column.
    int ShowColumn = -1;
    // For the after-summary hook to find it by.
    int Tag = 0;
    // Group summaries only: where the group shows it.
    TPosition Position = InGroupFooter;
    // What the value is ("Total weight"), shown as the footer cell's hint.
    QString DisplayText;
    // The text of a value that is not Null; without one, the number as the locale writes it. A Null
    // value shows nothing.
    std::function<QString(double value)> Text;

    int Shown() const { return ShowColumn >= 0 ? ShowColumn : Column; }
    // The text a value shows.
    QString TextOf(const QVariant& value) const;
};
