#pragma once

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
