#pragma once

#include "uVariantTypes.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

// The metal and item-type codes stored in a collection's Metal and CoinType columns. Files written by
// other programs may hold codes outside these lists, so stored values stay plain integers; these names
// are for the places where a code crosses an interface.
enum class TMetal : int { Gold = 0, Silver = 1, Platinum = 2, Palladium = 3, Rhodium = 4, Copper = 5 };
inline constexpr int MetalCount = 6;

enum class TCoinType : int { Coin = 0, RectangularCoin = 1, Round = 2, Bar = 3, DivisibleBar = 4 };
inline constexpr int CoinTypeCount = 5;

// True for the codes the lists above name.
inline constexpr bool IsKnownMetal(int code) {
    return code >= 0 && code < MetalCount;
}
inline constexpr bool IsKnownCoinType(int code) {
    return code >= 0 && code < CoinTypeCount;
}

// The metal code a stored Metal value names, compared as SQLite compares it with the codes: a whole
// number from 0 to 5, also one held as a floating-point number (1.0 equals 1). -1 for anything else:
// Null, a fraction, a text, a blob, a number out of range; such a value names no metal and is never
// counted as one.
inline int MetalCodeOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return -1;
    const int type = value.typeId();
    if (IsWholeNumberType(type)) {
        bool ok = false;
        const qlonglong code = value.toLongLong(&ok);
        return ok && IsKnownMetal(int(std::clamp<qlonglong>(code, -1, MetalCount))) ? int(code) : -1;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double number = value.toDouble();
        return number >= 0 && number < MetalCount && number == std::floor(number) ? int(number) : -1;
    }
    return -1;
}
