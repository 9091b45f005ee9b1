/*
 * Works out two figures for the table views: a weight in troy ounces, put into the loaded
 * language's text, and a return in percent. The latter reads sums the proxy already holds and
 * writes its result back there, so it has to run after they are computed.
 */
#include "uTableViewTexts.h"

#include "TGridGroupProxy.h"
#include "uFormat.h"
#include "uZTStrings.h"

namespace {
// Grams in a troy ounce.
constexpr double GramsPerTroyOunce = 31.1035;
} // namespace

QString TableViewTotalWeightText(double grams) {
    return FormatText(LangText(QStringLiteral("cSMainTableViewTotalWeightFmt")), {grams / GramsPerTroyOunce});
}

void QuickStatsAfterSummary(TGridGroupProxy& proxy) {
    const auto percent = [](const QVariant& liquidation, const QVariant& paid) -> QVariant {
        const double l = liquidation.isNull() ? 0 : liquidation.toDouble();
        const double p = paid.isNull() ? 0 : paid.toDouble();
        // An invalid QVariant leaves the item without a value and avoids dividing by zero.
        if (p == 0)
            return QVariant();
        // Liquidation 120 and price 100 give 20; a null liquidation with price 100 gives -100.
        return (l - p) / p * 100;
    };
    const int gl = proxy.FindGroupSummary(QuickStatsTagLiquidation);
    const int gp = proxy.FindGroupSummary(QuickStatsTagTotalPrice);
    const int gr = proxy.FindGroupSummary(QuickStatsTagROIPercent);
    if (gl >= 0 && gp >= 0 && gr >= 0)
        for (int g = 0; g < proxy.GroupCount(); ++g)
            proxy.SetGroupSummaryValue(
                gr, g, percent(proxy.GroupSummaryValue(gl, g), proxy.GroupSummaryValue(gp, g)));
    const int fl = proxy.FindFooterSummary(QuickStatsTagLiquidation);
    const int fp = proxy.FindFooterSummary(QuickStatsTagTotalPrice);
    const int fr = proxy.FindFooterSummary(QuickStatsTagROIPercent);
    if (fl >= 0 && fp >= 0 && fr >= 0)
        proxy.SetFooterSummaryValue(fr, percent(proxy.FooterSummaryValue(fl), proxy.FooterSummaryValue(fp)));
}
