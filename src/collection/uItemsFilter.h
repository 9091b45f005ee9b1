#pragma once

#include "uMetalTypes.h"

#include <QString>
#include <QVariant>
#include <array>

class TLWDataSet;

// The filter of the collection views by metal and item type: a box per metal, one for coins (item
// types 0 to 2) and one for bars (3 and 4). Every box is checked at first.
//
// Its text is the filter as the items query states it, "(Metal IN (-1, 0, 1, 2, 3, 4, 5)) AND
// (CoinType IN (-1, 0, 1, 2, 3, 4))" with everything checked: -1 and the code of each checked
// metal in the order of the codes, then -1 and the codes of the checked item types.
//
// An item whose metal or item type is no code of the lists (files written by other programs hold
// such codes, and either may be Null) stays visible while every box of that list is checked: the
// program names no such code, so nothing the user unchecked concerns it. Once a box of the list is
// unchecked, only the listed codes of the checked boxes pass.
struct TItemsFilter {
    std::array<bool, MetalCount> Metals{true, true, true, true, true, true};
    bool Coins = true;
    bool Bars = true;

    QString Text() const;
    bool AllMetals() const;
    bool AllTypes() const;
    // Whether an item with these stored values passes.
    bool Passes(const QVariant& metal, const QVariant& coinType) const;

    bool operator==(const TItemsFilter&) const = default;
};

// Makes the filter the items data set's row filter and switches filtering on. The views learn of
// the rows that leave and come; the current row stays when it passes.
void ApplyItemsFilter(TLWDataSet& items, const TItemsFilter& filter);
