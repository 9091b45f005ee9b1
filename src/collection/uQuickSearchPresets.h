#pragma once

#include "uCatalogueSearch.h"
#include "uCoinPresetImages.h"

#include <QList>
#include <QString>
#include <optional>
#include <span>

// One ready-made catalogue search of the add-items window's quick-search galleries, keyed by its
// gallery's search mode and its tag. The texts are fixed (not taken from the language) and go into
// the request exactly as they stand, typing slips included.
struct TQuickSearchPreset {
    TSearchMode Mode;
    int Tag;
    const char* Group;   // header of the gallery group the item stands in
    const char* Caption; // the gallery item's caption
    // Appended to the gallery's caption prefix on the result tab; nullptr for none.
    const char* TabSuffix;
    const char* Metals;    // the metal codes inside "metals=[...]"
    const char* CoinTypes; // the item-type codes inside "coin_types=[...]"
    const char* Keywords;  // nullptr: the query has no keywords
    // "years_filter=[2019]", "years_range=[0,1933]" or "years_range=[0,1990]"; nullptr for none.
    const char* YearFilter;
    // The catalogue's own mint number; none for a preset without a mint filter.
    std::optional<int> Mint;

    // "metals=[M]&coin_types=[C]", then "&keywords=K", "&" + the year filter and "&mints=[N]"
    // where the preset has them; nothing is encoded.
    QString Query() const;
    // The picture of the item in the image module's preset image list ilCoins; -1 for none.
    int ImageIndex() const { return CoinPresetImageIndex(int(Mode), Tag); }
};

// One of the five quick-search galleries of the add-items window's ribbon.
struct TQuickSearchGallery {
    TSearchMode Mode;
    const char* Name;      // the gallery control
    const char* CaptionId; // its caption's language id
    // Columns of the gallery's items; 0 leaves it to the gallery.
    int Columns;
    // The items show their pictures from ilCoins.
    bool ShowsPictures;
};

// Every preset: the gold coins, silver coins, gold bars, silver bars and other metals, each gallery
// in tag order (the other metals have no tag 16).
std::span<const TQuickSearchPreset> QuickSearchPresets();
// The galleries in the order the ribbon shows them: gold coins, silver coins, gold bars, silver
// bars, other metals.
std::span<const TQuickSearchGallery> QuickSearchGalleries();
// The preset of a gallery's mode and tag; nullptr when there is none.
const TQuickSearchPreset* FindQuickSearchPreset(TSearchMode mode, int tag);
// The presets of one gallery in the order it shows them.
QList<const TQuickSearchPreset*> QuickSearchPresetsOf(TSearchMode mode);
// The number of pictures of presets in ilCoins.
constexpr int QuickSearchImageCount = CoinPresetImageCount;
