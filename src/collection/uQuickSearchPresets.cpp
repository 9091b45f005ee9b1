/*
 * Holds the fixed table of ready-made catalogue searches and the table of galleries that offer
 * them, and turns a search into the text of its request. Both tables are built at compile time,
 * never change, and can be reached from other files only through the functions at the end. Mode is
 * the link between them: a caller takes a gallery, asks for the presets of its mode, and later
 * finds a chosen one again by mode and tag. The preset found then builds its own query from its
 * row. Since the functions hand out views and pointers into the tables instead of copies, nobody
 * has to free anything and no call has to come before another.
 */
#include "uQuickSearchPresets.h"

#include <iterator>

namespace {

// Mode, tag, group, caption, tab suffix, metals, item types, keywords, year filter, mint.
constexpr TQuickSearchPreset kPresets[] = {
    // Gold coins.
    {TSearchMode::GoldCoins, 1, "Royal Canadian Mint", "Maple leafs", "Maple leafs", "0", "0,1,2",
     "\"Maple leaf\"", nullptr, 1},
    {TSearchMode::GoldCoins, 2, "Royal Canadian Mint", "Call of the Wild series", "Call of the Wild series",
     "0", "0,1,2", "Call of the Wild", nullptr, 1},
    {TSearchMode::GoldCoins, 3, "Royal Canadian Mint", ".99999 coins", ".99999 Canadian", "0", "0,1,2",
     ".99999", nullptr, 1},
    {TSearchMode::GoldCoins, 4, "Royal Canadian Mint", "2019 coins", "2019 Canadian", "0", "0,1,2", nullptr,
     "years_filter=[2019]", 1},
    {TSearchMode::GoldCoins, 5, "Royal Canadian Mint", "Canada's Flowers", "Canada's Flowers series", "0",
     "0,1,2", "Canada's Flowers", nullptr, 1},
    {TSearchMode::GoldCoins, 6, "Perth Mint", "Kangaroos", "Kangaroo / Nugget", "0", "0,1,2", "Kangaroo",
     nullptr, 2},
    {TSearchMode::GoldCoins, 7, "Perth Mint", "Lunar series", "Lunar series", "0", "0,1,2", "Gold Lunar",
     nullptr, 2},
    {TSearchMode::GoldCoins, 8, "Perth Mint", "Swans series", "Swan series", "0", "0,1,2", "Gold Swan",
     nullptr, 2},
    {TSearchMode::GoldCoins, 9, "Perth Mint", "Bird of Paradise", "Bird of Paradise series", "0", "0,1,2",
     "Bird of Paradise", nullptr, 2},
    {TSearchMode::GoldCoins, 10, "Perth Mint", "2019 coins", "2019 Australian", "0", "0,1,2", nullptr,
     "years_filter=[2019]", 2},
    {TSearchMode::GoldCoins, 11, "The Royal Mint", "Britannias", "Britannias", "0", "0,1,2", "Britannia",
     nullptr, 4},
    {TSearchMode::GoldCoins, 12, "The Royal Mint", "Queen's beasts series", "Queen's Beasts series", "0",
     "0,1,2", "Queen's Beasts", nullptr, 4},
    {TSearchMode::GoldCoins, 13, "The Royal Mint", "Sovereigns", "Sovereigns", "0", "0,1,2", "Gold Sovereign",
     nullptr, 4},
    {TSearchMode::GoldCoins, 14, "The Royal Mint", "Lunar UK", "Lunar UK series", "0", "0,1,2", "Gold Lunar",
     nullptr, 4},
    {TSearchMode::GoldCoins, 15, "The Royal Mint", "2019 coins", "2019 British coins", "0", "0,1,2", nullptr,
     "years_filter=[2019]", 4},
    {TSearchMode::GoldCoins, 16, "Mexican Mint", "Libertads", "Libertads", "0", "0", "Mexican Libertads",
     nullptr, 19},
    {TSearchMode::GoldCoins, 17, "Mexican Mint", "Pesos", "Pesos", "0", "0", "Pesos", nullptr, 19},
    {TSearchMode::GoldCoins, 18, "Mexican Mint", "2019 coins", "2019 Mexican Gold coins", "0", "0", nullptr,
     "years_filter=[2019]", 19},
    {TSearchMode::GoldCoins, 19, "United States Mint", "American Eagles", "US Gold Eagle", "0", "0",
     "Gold Eagle", nullptr, 32},
    {TSearchMode::GoldCoins, 20, "United States Mint", "Buffalos", "US Gold Buffalo", "0", "0",
     "Gold Buffalo", nullptr, 32},
    {TSearchMode::GoldCoins, 21, "United States Mint", "2019 coins", "2019 US Gold coins", "0", "0", nullptr,
     "years_filter=[2019]", 32},
    {TSearchMode::GoldCoins, 22, "United States Mint", "Pre 1933", "US Pre-1933 gold coins", "0", "0",
     nullptr, "years_range=[0,1933]", 32},
    {TSearchMode::GoldCoins, 23, "United States Mint", "First spouses", "US First spouses", "0", "0",
     "First Spouse Coins", nullptr, 32},
    {TSearchMode::GoldCoins, 24, "Other", "Kruggerands", "Krugerrands", "0", "0", "Krugerrands", nullptr, 31},
    {TSearchMode::GoldCoins, 25, "Other", "Philharmonics", "Philharmonics", "0", "0", "Philharmonics",
     nullptr, 3},
    {TSearchMode::GoldCoins, 26, "Other", "Chinese pandas", "Chinese Pandas", "0", "0", "Panda", nullptr, 8},
    {TSearchMode::GoldCoins, 27, "Other", "Elephants", "Somalia Elephants", "0", "0", "Somalia Elephant",
     nullptr, std::nullopt},
    // Silver coins.
    {TSearchMode::SilverCoins, 1, "United States mint", "American Eagles", "American Eagles", "1", "0,1,2",
     "Eagle", nullptr, 32},
    {TSearchMode::SilverCoins, 2, "United States mint", "America the beautiful", "America the beautiful", "1",
     "0,1,2", "America The beautiful", nullptr, 32},
    {TSearchMode::SilverCoins, 3, "United States mint", "Silver dollars", "Silver dollars", "1", "0,1,2",
     "Silver dollar", "years_range=[0,1990]", 32},
    {TSearchMode::SilverCoins, 4, "Royal Canadian Mint (RCM)", "Maple leafs", "Maple leafs", "1", "0,1,2",
     "Maple leaf", nullptr, 1},
    {TSearchMode::SilverCoins, 5, "Royal Canadian Mint (RCM)", "Predator series", "Predator series", "1",
     "0,1,2", "Predator", nullptr, 1},
    {TSearchMode::SilverCoins, 6, "Royal Canadian Mint (RCM)", "Birds of prey series", "Birds of prey series",
     "1", "0,1,2", "Birds of prey", nullptr, 1},
    {TSearchMode::SilverCoins, 7, "Perth Mint", "Kangaroos", "Kangaroos", "1", "0,1,2", "Kangaroo", nullptr,
     2},
    {TSearchMode::SilverCoins, 8, "Perth Mint", "Lunar", "Lunar", "1", "0,1,2", "Lunar", nullptr, 2},
    {TSearchMode::SilverCoins, 9, "Perth Mint", "Swans", "Swans", "1", "0,1,2", "Swan", nullptr, 2},
    {TSearchMode::SilverCoins, 10, "Perth Mint", "Kookaburras", "Kookaburras", "1", "0,1,2", "Kookaburra",
     nullptr, 2},
    {TSearchMode::SilverCoins, 11, "Perth Mint", "Koalas", "Koalas", "1", "0,1,2", "Koala", nullptr, 2},
    {TSearchMode::SilverCoins, 12, "The Royal Mint", "Britannias", "Britannias", "1", "0,1,2", "Britannia",
     nullptr, 4},
    {TSearchMode::SilverCoins, 13, "The Royal Mint", "Queen's beasts", "Queen's beasts", "1", "0,1,2",
     "Queen's Beasts", nullptr, 4},
    {TSearchMode::SilverCoins, 14, "The Royal Mint", "Lunar UK", "Lunar UK", "1", "0,1,2", "Lunar", nullptr,
     4},
    {TSearchMode::SilverCoins, 15, "Mexican Mint", "Libertads", "Libertads", "1", "0,1,2", "Libertad",
     nullptr, 19},
    {TSearchMode::SilverCoins, 16, "Mexican Mint", "Aztecs", "Aztecs", "1", "0,1,2", "Aztec", nullptr, 19},
    {TSearchMode::SilverCoins, 17, "European", "Philharmonics", "Philharmonics", "1", "0,1,2",
     "Philharmonics", nullptr, 3},
    {TSearchMode::SilverCoins, 18, "European", "Dutch lions", "Dutch lions", "1", "0,1,2", "Dutch lion",
     nullptr, std::nullopt},
    {TSearchMode::SilverCoins, 19, "European", "Czech lions", "Czech lions", "1", "0,1,2", "Czech lion",
     nullptr, std::nullopt},
    {TSearchMode::SilverCoins, 20, "African", "Kruggerands", "Kruggerands", "1", "0,1,2", "Krugerrands",
     nullptr, 31},
    {TSearchMode::SilverCoins, 21, "African", "Elephants", "Elephants", "1", "0,1,2", "Somalia Elephant",
     nullptr, std::nullopt},
    // Gold bars.
    {TSearchMode::GoldBars, 1, "Gold bars by mint", "Heraeus", "Argor-Heraeus", "0", "3,4", "bar", nullptr,
     6},
    {TSearchMode::GoldBars, 2, "Gold bars by mint", "Johnson Matthey", "Johnson Matthey", "0", "3,4", "bar",
     nullptr, 17},
    {TSearchMode::GoldBars, 3, "Gold bars by mint", "Austrian mint", "Austrian mint", "0", "3,4", "bar",
     nullptr, 3},
    {TSearchMode::GoldBars, 4, "Gold bars by mint", "APMEX", "APMEX", "0", "3,4", "bar", nullptr, 69},
    {TSearchMode::GoldBars, 5, "Gold bars by mint", "Credit Suisse", "Credit Suisse", "0", "3,4", "bar",
     nullptr, 9},
    {TSearchMode::GoldBars, 6, "Gold bars by mint", "Engelhard", "Engelhard", "0", "3,4", "bar", nullptr, 11},
    {TSearchMode::GoldBars, 7, "Gold bars by mint", "Geiger", "Geiger Edelmetalle", "0", "3,4", "bar",
     nullptr, 12},
    {TSearchMode::GoldBars, 8, "Gold bars by mint", "PAMP Suisse", "PAMP Suisse", "0", "3,4", "bar", nullptr,
     22},
    {TSearchMode::GoldBars, 9, "Gold bars by mint", "Perth Mint", "Perth Mint", "0", "3,4", "bar", nullptr,
     2},
    {TSearchMode::GoldBars, 10, "Gold bars by mint", "Rand refinery", "Rand refinery", "0", "3,4", "rand",
     nullptr, 31},
    {TSearchMode::GoldBars, 11, "Gold bars by mint", "Rotal Canadian Mint (RCM)", "Royal Canadian mint", "0",
     "3,4", "bar", nullptr, 1},
    {TSearchMode::GoldBars, 12, "Gold bars by mint", "Scottsdale mint", "Scottsdale", "0", "3,4", "bar",
     nullptr, 27},
    {TSearchMode::GoldBars, 13, "Gold bars by mint", "Sunshine minting (SMI)", "Sunshine minting", "0", "3,4",
     "bar", nullptr, 29},
    {TSearchMode::GoldBars, 14, "Gold bars by mint", "Valcambi", "Valcambi", "0", "3,4", "bar", nullptr, 33},
    // Silver bars.
    {TSearchMode::SilverBars, 1, "Filver bars by mint", "9Fine mint", "9Fine mint", "1", "3,4", nullptr,
     nullptr, 5},
    {TSearchMode::SilverBars, 2, "Filver bars by mint", "APMEX", "APMEX", "1", "3,4", nullptr, nullptr, 69},
    {TSearchMode::SilverBars, 3, "Filver bars by mint", "Argor Heraeus", "Argor-Heraeus", "1", "3,4", nullptr,
     nullptr, 6},
    {TSearchMode::SilverBars, 4, "Filver bars by mint", "Asahi refining", "Asahi refining", "1", "3,4",
     nullptr, nullptr, 47},
    {TSearchMode::SilverBars, 5, "Filver bars by mint", "Engelhard", "Engelhard", "1", "3,4", nullptr,
     nullptr, 11},
    {TSearchMode::SilverBars, 6, "Filver bars by mint", "Geiger", "Geiger", "1", "3,4", nullptr, nullptr, 12},
    {TSearchMode::SilverBars, 7, "Filver bars by mint", "Johnson Matthey", "Johnson Matthey", "1", "3,4",
     nullptr, nullptr, 17},
    {TSearchMode::SilverBars, 8, "Filver bars by mint", "PAMP Suisse", "PAMP Suisse", "1", "3,4", nullptr,
     nullptr, 22},
    {TSearchMode::SilverBars, 9, "Filver bars by mint", "Perth mint", "Perth mint", "1", "3,4", nullptr,
     nullptr, 2},
    {TSearchMode::SilverBars, 10, "Filver bars by mint", "Royal Canadian Mint (RCM)",
     "Royal Canadian Mint (RCM)", "1", "3,4", nullptr, nullptr, 1},
    {TSearchMode::SilverBars, 11, "Filver bars by mint", "Scottsdale mint", "Scottsdale mint", "1", "3,4",
     nullptr, nullptr, 27},
    {TSearchMode::SilverBars, 12, "Filver bars by mint", "Southern Cross", "Southern Cross", "1", "3,4",
     nullptr, nullptr, -1},
    {TSearchMode::SilverBars, 13, "Filver bars by mint", "Sunshine minting", "Sunshine minting", "1", "3,4",
     nullptr, nullptr, 29},
    {TSearchMode::SilverBars, 14, "Filver bars by mint", "Valcambi", "Valcambi", "1", "3,4", nullptr, nullptr,
     33},
    // Other metals.
    {TSearchMode::OtherMetals, 1, "Platinum coins", "American Eagles", nullptr, "2", "0,1,2", "Eagle",
     nullptr, 32},
    {TSearchMode::OtherMetals, 2, "Platinum coins", "Maple leafs", nullptr, "2", "0,1,2", "Maple leaf",
     nullptr, 1},
    {TSearchMode::OtherMetals, 3, "Platinum coins", "Kangaroos", nullptr, "2", "0,1,2", "Kangaroo", nullptr,
     2},
    {TSearchMode::OtherMetals, 4, "Platinum coins", "Britannias", nullptr, "2", "0,1,2",
     "Platinum Britannias", nullptr, 4},
    {TSearchMode::OtherMetals, 5, "Platinum coins", "Queen's beasts", nullptr, "2", "0,1,2", "Queen's Beasts",
     nullptr, 4},
    {TSearchMode::OtherMetals, 6, "Platinum coins", "Elephants", nullptr, "2", "0,1,2", "Somalia Elephant",
     nullptr, std::nullopt},
    {TSearchMode::OtherMetals, 7, "Platinum coins", "Kruggerands", nullptr, "2", "0,1,2", "Krugerrands",
     nullptr, 31},
    {TSearchMode::OtherMetals, 8, "Platinum coins", "Pandas", nullptr, "2", "0,1,2", "Panda", nullptr, 8},
    {TSearchMode::OtherMetals, 9, "Platinum coins", "Philharmonics", nullptr, "2", "0,1,2", "Philharmonics",
     nullptr, 3},
    {TSearchMode::OtherMetals, 10, "Platinum bars", "Argor Heraeus", nullptr, "2", "3,4", nullptr, nullptr,
     6},
    {TSearchMode::OtherMetals, 11, "Platinum bars", "Credit Suisse", nullptr, "2", "3,4", nullptr, nullptr,
     9},
    {TSearchMode::OtherMetals, 12, "Platinum bars", "APMEX", nullptr, "2", "3,4", nullptr, nullptr, 69},
    {TSearchMode::OtherMetals, 13, "Platinum bars", "Engelhard", nullptr, "2", "3,4", nullptr, nullptr, 11},
    {TSearchMode::OtherMetals, 14, "Platinum bars", "Johnson Matthey", nullptr, "2", "3,4", nullptr, nullptr,
     17},
    {TSearchMode::OtherMetals, 15, "Platinum bars", "PAMP Suisse", nullptr, "2", "3,4", nullptr, nullptr, 22},
    {TSearchMode::OtherMetals, 17, "Platinum bars", "Valcambi", nullptr, "2", "3,4", nullptr, nullptr, 33},
    {TSearchMode::OtherMetals, 18, "Palladium coins", "American Eagles", nullptr, "3", "0,1,2", "Eagle",
     nullptr, 32},
    {TSearchMode::OtherMetals, 19, "Palladium coins", "Maple leafs", nullptr, "3", "0,1,2", "Maple leaf",
     nullptr, 1},
    {TSearchMode::OtherMetals, 20, "Palladium bars", "APMEX", nullptr, "3", "3,4", nullptr, nullptr, 69},
    {TSearchMode::OtherMetals, 21, "Palladium bars", "Credit Suisse", nullptr, "3", "3,4", nullptr, nullptr,
     9},
    {TSearchMode::OtherMetals, 22, "Palladium bars", "Argor Heraeus", nullptr, "3", "3,4", nullptr, nullptr,
     6},
    {TSearchMode::OtherMetals, 23, "Palladium bars", "Johnson Matthey", nullptr, "3", "3,4", nullptr, nullptr,
     17},
    {TSearchMode::OtherMetals, 24, "Palladium bars", "PAMP Suisse", nullptr, "3", "3,4", nullptr, nullptr,
     22},
    {TSearchMode::OtherMetals, 25, "Palladium bars", "Valcambi", nullptr, "3", "3,4", nullptr, nullptr, 33},
};

// The rows add up as 27 gold coins, 21 silver coins, 14 gold bars, 14 silver bars and 24 other
// metals. Adding or dropping a row without changing this number stops the build, which catches a
// row lost in an edit. It checks the count alone: a tag used twice within one mode would still
// compile, and the later of the two rows could then not be found by its tag.
static_assert(std::size(kPresets) == 100);

// Each row gives the mode, the control's name, the caption's language id, the columns and whether
// pictures are shown. A mode stands here once, and its presets are found by that mode alone, so
// the two tables need not be in step by position. The order of the rows is the order callers
// receive. The coin galleries leave the columns to the control with 0, the bar galleries set 4,
// and the other metals set 2 and go without pictures.
constexpr TQuickSearchGallery kGalleries[] = {
    {TSearchMode::GoldCoins, "btnSelectGoldCoins", "cSAddDlgQSGoldCoins", 0, true},
    {TSearchMode::SilverCoins, "btnSelectSilverCoins", "cSAddDlgQSSilverCoins", 0, true},
    {TSearchMode::GoldBars, "btnSelectGoldBars", "cSAddDlgQSGoldBars", 4, true},
    {TSearchMode::SilverBars, "btnSelectSilverBars", "cSAddDlgQSSilverBars", 4, true},
    {TSearchMode::OtherMetals, "btnSelectOtherMetals", "cSAddDlgQSOtherMetals", 2, false},
};

} // namespace

// Joins the parts in a fixed order: metals, item types, keywords, year filter, mint. The first two
// are written for every preset, the other three only where the row has them, each bringing its own
// leading ampersand, so leaving one out never leaves a stray separator behind. The text is built
// anew on each call and belongs to the caller.
QString TQuickSearchPreset::Query() const {
    // Metals and CoinTypes go in without a null check, so every row has to give both. They are
    // already comma-separated lists of codes and need only the brackets: "0" and "0,1,2" become
    // metals=[0]&coin_types=[0,1,2].
    QString query = QStringLiteral("metals=[") + QString::fromUtf8(Metals) +
                    QStringLiteral("]&coin_types=[") + QString::fromUtf8(CoinTypes) + QLatin1Char(']');
    // Quotation marks that belong to the keywords stay in the request: the first gold preset sends
    // "Maple leaf" with its quotes, the silver one sends the same words without them. As nothing
    // is escaped, an ampersand inside the keywords would look like the start of another parameter.
    if (Keywords)
        query += QStringLiteral("&keywords=") + QString::fromUtf8(Keywords);
    // Unlike the other fields, this one carries the parameter's name along with its value, so that
    // one field can serve both years_filter and years_range. Only the ampersand is added here; a
    // row holding a bare year would give a parameter without a name.
    if (YearFilter)
        query += QLatin1Char('&') + QString::fromUtf8(YearFilter);
    // Tests whether a number is present, not what it is: a zero or negative number would be
    // written too. Only std::nullopt leaves the mint out, as for the gold Elephants, whose query
    // ends after the keywords.
    if (Mint)
        query += QStringLiteral("&mints=[") + QString::number(*Mint) + QLatin1Char(']');
    // The silver dollars use every part: metals=[1]&coin_types=[0,1,2]&keywords=Silver
    // dollar&years_range=[0,1990]&mints=[32]. The silver bars of Valcambi have neither keywords
    // nor years: metals=[1]&coin_types=[3,4]&mints=[33].
    return query;
}

// The span views the table itself, so it and pointers to its elements stay valid until the program
// ends.
std::span<const TQuickSearchPreset> QuickSearchPresets() {
    // The span takes its length from the array's type, so it follows the table when rows are
    // added.
    return kPresets;
}

// A view of the static table, in the order of its rows; the caller may keep it.
std::span<const TQuickSearchGallery> QuickSearchGalleries() {
    return kGalleries;
}

const TQuickSearchPreset* FindQuickSearchPreset(TSearchMode mode, int tag) {
    // The loop variable has to be a reference: its address is returned, and a copy would be gone
    // by then. The scan stops at the first match.
    for (const TQuickSearchPreset& preset : kPresets)
        if (preset.Mode == mode && preset.Tag == tag)
            return &preset;
    // Reached for a tag the mode does not use, such as 0, or 16 among the other metals, so the
    // caller has to check the result before using it.
    return nullptr;
}

// Keeps the order of the table, in which the presets of one group stand next to each other. A new
// row therefore belongs beside its group, or that group would come up in two places in the list.
QList<const TQuickSearchPreset*> QuickSearchPresetsOf(TSearchMode mode) {
    // The list is the caller's own, but the pointers in it lead into the static table and must not
    // be deleted.
    QList<const TQuickSearchPreset*> presets;
    for (const TQuickSearchPreset& preset : kPresets)
        if (preset.Mode == mode)
            presets.append(&preset);
    // A position in the list is not the tag less one: among the other metals, index 14 holds tag
    // 15 and index 15 holds tag 17. Use the preset's Tag to identify it. A mode without presets
    // gives an empty list.
    return presets;
}
