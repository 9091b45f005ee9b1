#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// What an item is worth at a spot price, and the totals of the items of one metal.

// The values of one item of a metal priced spot for one troy ounce. Stored values that are Null
// count as 0 here. The returns exist only when there is a spot price and something was paid
// (a total price above 0).
struct TItemValues {
    double SpotValue = 0.0;        // spot × weight in troy ounces
    double LiquidationValue = 0.0; // expected premium + spot value
    double SpotValuexQty = 0.0;
    double LiquidationValuexQty = 0.0;
    std::optional<double> ROI;        // liquidation value − price
    std::optional<double> ROIxQty;    // liquidation value × quantity − total price
    std::optional<double> ROIPercent; // ROIxQty in percent of the total price
};

TItemValues ItemValues(double spot, double weightG, double expectedPremium, double price, double qty,
                       double totalPrice);

// An item's title: its name, weight as text, year (unless 0), metal name and item type name,
// separated by single blanks.
QString ItemCaption(const QString& name, double weightG, qint64 year, int metal, int coinType);

// Totals of the items of one metal by the rules of the file's view vCoinsStats: a term with a
// Null factor is left out, a sum of no terms is Null, a division by 0 is Null.
struct TMetalTotals {
    qint64 Metal = 0;
    std::optional<double> TotalWeightG;    // Σ WeightG × Qty
    std::optional<double> TotalWeightOZ;   // Σ WeightG / 31.1035 × Qty
    std::optional<double> TotalPaid;       // Σ Price × Qty
    std::optional<double> AvgPricePerOz;   // TotalPaid / TotalWeightOZ
    std::optional<double> AvgPricePerGram; // TotalPaid / TotalWeightG
};
