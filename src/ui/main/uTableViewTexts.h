#pragma once

#include <QString>

class TGridGroupProxy;

// The texts and summaries of the main window's table views.

// The summary tags of the quick-statistics view the return on investment is computed from.
enum : int { QuickStatsTagLiquidation = 100, QuickStatsTagTotalPrice = 200, QuickStatsTagROIPercent = 300 };

// The table view's group text: a sum of weights times quantities in grams as troy ounces, "Total
// weight: %.1f oz" with the user's decimal separator.
QString TableViewTotalWeightText(double grams);
// The quick-statistics view's after-summary step: the return on investment in percent of every
// data group and of the footer, from the liquidation value (tag 100) and the total price (tag 200)
// into the item tagged 300: (L - P) / P * 100, nothing where P is 0 (Null counts as 0).
void QuickStatsAfterSummary(TGridGroupProxy& proxy);
