#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// What the add-items window's next search asks the online catalogue for (its field SearchMode).
// 2 to 6 run the quick-search preset numbered by QuickSearchTag in that gallery.
enum class TSearchMode : std::uint8_t {
    Keywords = 0,      // the search box and the filter panel
    CallerKeyword = 1, // the keyword the opener handed over
    GoldCoins = 2,
    GoldBars = 3,
    SilverCoins = 4,
    SilverBars = 5,
    OtherMetals = 6
};

// The unit of both weight bounds of the filter panel (the item index of its unit list).
enum class TWeightUnit : int { TroyOunce = 0, Gram = 1 };

// The values of the filter panel. An empty bound counts as 0, so the bounds are plain numbers.
struct TSearchFilter {
    // One character per metal in code order, "1" where ticked: "000000" when nothing is.
    QString Metals = QStringLiteral("000000");
    // One character per item type in code order: "00000" when nothing is ticked.
    QString CoinTypes = QStringLiteral("00000");
    // The chosen mint's ID; none when no mint is chosen.
    std::optional<qint64> MintID;
    double WeightFrom = 0.0;
    double WeightTo = 0.0;
    TWeightUnit WeightUnit = TWeightUnit::TroyOunce;
    int YearFrom = 0;
    int YearTo = 0;

    // Every value emptied; the unit stays (the panel's Clear button).
    void Clear();
};

// Everything a request address is built from: the window's public fields and its controls.
struct TSearchRequest {
    TSearchMode SearchMode = TSearchMode::Keywords;
    int QuickSearchTag = -1;
    // The keyword of mode 1.
    QString SearchKeyword;
    // The search box's text as typed (mode 0).
    QString SearchText;
    // The filter panel (mode 0 only).
    TSearchFilter Filter;
};

// The 0-based positions of the "1"s of a metals value text in increasing order, in decimal joined
// by ","; empty when nothing is ticked or the text has not exactly six characters.
QString GetMetalsFilter(const QString& metals);
// The same for an item-types value text of exactly five characters.
QString GetCoinTypesFilter(const QString& coinTypes);

// The full address of a catalogue search: "https://" + host + "/lgw/search.php?action=search-coins&"
// + the query of the request's mode. The keywords of modes 0 and 1 are form-encoded; a preset's
// texts go exactly as the preset has them; a preset that does not exist gives an empty query, so
// the address ends with "&". host empty: the build's catalogue server.
QString BuildSearchURL(const TSearchRequest& request, const QString& host = QString());

// The caption of the result tab that a search of this request fills (prefix from the language).
QString SearchTabCaption(const TSearchRequest& request);

// The search command: enabled only while none of the window's downloads runs and the search box
// holds more than blanks and control characters.
bool SearchActionEnabled(int runningDownloads, const QString& searchText);
// A gallery click starts a search only when it names an item whose tag is above 0.
bool GalleryClickStartsSearch(bool hasItem, int tag);
// The unit list of the filter panel knows only its two items; any other index changes nothing.
std::optional<TWeightUnit> WeightUnitOfIndex(int index);
