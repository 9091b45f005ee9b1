/*
 * Works out an item's worth and returns at a spot price and composes its title, keeping no state
 * between calls.
 */
#include "uItemValues.h"

#include "uDefaults.h"

TItemValues ItemValues(double spot, double weightG, double expectedPremium, double price, double qty,
                       double totalPrice) {
    TItemValues v;
    // Guards the division by the total price below. With one item worth 1100 at liquidation and
    // 1000 paid, ROIPercent is 10; with nothing paid, all three returns stay empty.
    const bool valid = spot > 0 && totalPrice > 0;
    v.SpotValue = spot * weightG / GramsPerTroyOunce;
    v.LiquidationValue = expectedPremium + spot * weightG / GramsPerTroyOunce;
    v.SpotValuexQty = qty * v.SpotValue;
    v.LiquidationValuexQty = qty * v.LiquidationValue;
    if (valid) {
        v.ROI = v.LiquidationValue - price;
        v.ROIxQty = v.LiquidationValuexQty - totalPrice;
        v.ROIPercent = (v.LiquidationValuexQty - totalPrice) / totalPrice * 100;
    }
    return v;
}

QString ItemCaption(const QString& name, double weightG, qint64 year, int metal, int coinType) {
    QString caption = name + QLatin1Char(' ') + WeightToText(weightG) + QLatin1Char(' ');
    if (year != 0)
        caption += QString::number(year) + QLatin1Char(' ');
    return caption + MetalName(metal) + QLatin1Char(' ') + CoinTypeName(coinType);
}
