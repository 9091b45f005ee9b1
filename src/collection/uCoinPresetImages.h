#pragma once

// The pictures of the catalogue presets in the image list ilCoins (100 x 100 PNG), by index: the
// quick-search galleries of gold coins (mode 2), silver coins (4), gold bars (3) and silver bars
// (5), each preset by its tag, in that order. The gold-coin presets of the year 2019 (tags 4,
// 10, 15, 18, 21) have no picture of their own and show another's (below). The pictures are drawn
// by tools/artwork at build time from this table.

// What a preset's picture shows.
enum class TPresetMotif {
    MapleLeaf,
    Wilderness, // mountains under the moon
    Flower,
    Kangaroo,
    Lunar, // a crescent moon with clouds
    Swan,
    BirdOfParadise,
    Trident,
    CrownShield,
    Crown,
    Lantern,
    Wings,
    Numeral, // the legend's number large in the field
    Eagle,
    Bison,
    StarRing, // a ring of stars around a number
    Cameo,
    Springbok,
    OrganPipes,
    Panda,
    Elephant,
    PawPrint,
    Owl,
    Kookaburra,
    Koala,
    AztecSun,
    LionHead,
    MintedBar, // a struck bar standing upright
    CastBar,   // a poured bar lying down
};

struct TCoinPresetImage {
    int Mode;  // the search mode of the gallery
    int Tag;   // the preset's tag within it
    int Metal; // 0 gold, 1 silver
    TPresetMotif Motif;
    const char* Legend; // the words struck on the coin or bar
    const char* Figure; // a number struck in the field ("1 OZ", "$1", ...)
};

inline constexpr TCoinPresetImage CoinPresetImages[] = {
    // Gold coins.
    {2, 1, 0, TPresetMotif::MapleLeaf, "MAPLE LEAF", "1 OZ"},
    {2, 2, 0, TPresetMotif::Wilderness, "CALL OF THE WILD", "1 OZ"},
    {2, 3, 0, TPresetMotif::MapleLeaf, ".99999 FINE GOLD", "99999"},
    {2, 5, 0, TPresetMotif::Flower, "CANADA'S FLOWERS", "1 OZ"},
    {2, 6, 0, TPresetMotif::Kangaroo, "KANGAROO", "1 OZ"},
    {2, 7, 0, TPresetMotif::Lunar, "LUNAR SERIES", "1 OZ"},
    {2, 8, 0, TPresetMotif::Swan, "SWAN", "1 OZ"},
    {2, 9, 0, TPresetMotif::BirdOfParadise, "BIRD OF PARADISE", "1 OZ"},
    {2, 11, 0, TPresetMotif::Trident, "BRITANNIA", "1 OZ"},
    {2, 12, 0, TPresetMotif::CrownShield, "QUEEN'S BEASTS", "1 OZ"},
    {2, 13, 0, TPresetMotif::Crown, "SOVEREIGN", "1 SOV"},
    {2, 14, 0, TPresetMotif::Lantern, "LUNAR UK", "1 OZ"},
    {2, 16, 0, TPresetMotif::Wings, "LIBERTAD", "1 OZ"},
    {2, 17, 0, TPresetMotif::Numeral, "ESTADOS UNIDOS MEXICANOS", "50"},
    {2, 19, 0, TPresetMotif::Eagle, "AMERICAN EAGLE", "1 OZ"},
    {2, 20, 0, TPresetMotif::Bison, "BUFFALO", "1 OZ"},
    {2, 22, 0, TPresetMotif::StarRing, "LIBERTY", "$20"},
    {2, 23, 0, TPresetMotif::Cameo, "FIRST SPOUSE", "1/2 OZ"},
    {2, 24, 0, TPresetMotif::Springbok, "KRUGERRAND", "1 OZ"},
    {2, 25, 0, TPresetMotif::OrganPipes, "PHILHARMONIC", "1 OZ"},
    {2, 26, 0, TPresetMotif::Panda, "PANDA", "30 G"},
    {2, 27, 0, TPresetMotif::Elephant, "ELEPHANT", "1 OZ"},
    // Silver coins.
    {4, 1, 1, TPresetMotif::Eagle, "AMERICAN EAGLE", "1 OZ"},
    {4, 2, 1, TPresetMotif::Wilderness, "AMERICA THE BEAUTIFUL", "5 OZ"},
    {4, 3, 1, TPresetMotif::StarRing, "LIBERTY", "$1"},
    {4, 4, 1, TPresetMotif::MapleLeaf, "MAPLE LEAF", "1 OZ"},
    {4, 5, 1, TPresetMotif::PawPrint, "PREDATOR", "1 OZ"},
    {4, 6, 1, TPresetMotif::Owl, "BIRDS OF PREY", "1 OZ"},
    {4, 7, 1, TPresetMotif::Kangaroo, "KANGAROO", "1 OZ"},
    {4, 8, 1, TPresetMotif::Lunar, "LUNAR SERIES", "1 OZ"},
    {4, 9, 1, TPresetMotif::Swan, "SWAN", "1 OZ"},
    {4, 10, 1, TPresetMotif::Kookaburra, "KOOKABURRA", "1 OZ"},
    {4, 11, 1, TPresetMotif::Koala, "KOALA", "1 OZ"},
    {4, 12, 1, TPresetMotif::Trident, "BRITANNIA", "1 OZ"},
    {4, 13, 1, TPresetMotif::CrownShield, "QUEEN'S BEASTS", "2 OZ"},
    {4, 14, 1, TPresetMotif::Lantern, "LUNAR UK", "1 OZ"},
    {4, 15, 1, TPresetMotif::Wings, "LIBERTAD", "1 OZ"},
    {4, 16, 1, TPresetMotif::AztecSun, "AZTEC", "1 OZ"},
    {4, 17, 1, TPresetMotif::OrganPipes, "PHILHARMONIC", "1 OZ"},
    {4, 18, 1, TPresetMotif::LionHead, "DUTCH LION", "1 OZ"},
    {4, 19, 1, TPresetMotif::LionHead, "CZECH LION", "1 OZ"},
    {4, 20, 1, TPresetMotif::Springbok, "KRUGERRAND", "1 OZ"},
    {4, 21, 1, TPresetMotif::Elephant, "ELEPHANT", "1 OZ"},
    // Gold bars.
    {3, 1, 0, TPresetMotif::MintedBar, "ARGOR-HERAEUS", "1 OZ"},
    {3, 2, 0, TPresetMotif::CastBar, "JOHNSON MATTHEY", "1 KG"},
    {3, 3, 0, TPresetMotif::MintedBar, "AUSTRIAN MINT", "100 G"},
    {3, 4, 0, TPresetMotif::MintedBar, "APMEX", "1 OZ"},
    {3, 5, 0, TPresetMotif::MintedBar, "CREDIT SUISSE", "1 OZ"},
    {3, 6, 0, TPresetMotif::CastBar, "ENGELHARD", "1 OZ"},
    {3, 7, 0, TPresetMotif::MintedBar, "GEIGER", "50 G"},
    {3, 8, 0, TPresetMotif::MintedBar, "PAMP SUISSE", "1 OZ"},
    {3, 9, 0, TPresetMotif::CastBar, "PERTH MINT", "1 OZ"},
    {3, 10, 0, TPresetMotif::MintedBar, "RAND REFINERY", "1 OZ"},
    {3, 11, 0, TPresetMotif::MintedBar, "ROYAL CANADIAN MINT", "1 OZ"},
    {3, 12, 0, TPresetMotif::CastBar, "SCOTTSDALE", "10 OZ"},
    {3, 13, 0, TPresetMotif::MintedBar, "SUNSHINE MINTING", "1 OZ"},
    {3, 14, 0, TPresetMotif::MintedBar, "VALCAMBI", "100 G"},
    // Silver bars.
    {5, 1, 1, TPresetMotif::CastBar, "9FINE MINT", "10 OZ"},
    {5, 2, 1, TPresetMotif::MintedBar, "APMEX", "10 OZ"},
    {5, 3, 1, TPresetMotif::MintedBar, "ARGOR-HERAEUS", "1 KG"},
    {5, 4, 1, TPresetMotif::CastBar, "ASAHI", "100 OZ"},
    {5, 5, 1, TPresetMotif::CastBar, "ENGELHARD", "10 OZ"},
    {5, 6, 1, TPresetMotif::MintedBar, "GEIGER", "1 KG"},
    {5, 7, 1, TPresetMotif::CastBar, "JOHNSON MATTHEY", "100 OZ"},
    {5, 8, 1, TPresetMotif::MintedBar, "PAMP SUISSE", "10 OZ"},
    {5, 9, 1, TPresetMotif::CastBar, "PERTH MINT", "1 KG"},
    {5, 10, 1, TPresetMotif::MintedBar, "ROYAL CANADIAN MINT", "10 OZ"},
    {5, 11, 1, TPresetMotif::CastBar, "SCOTTSDALE", "10 OZ"},
    {5, 12, 1, TPresetMotif::CastBar, "SOUTHERN CROSS", "1 KG"},
    {5, 13, 1, TPresetMotif::MintedBar, "SUNSHINE MINTING", "10 OZ"},
    {5, 14, 1, TPresetMotif::MintedBar, "VALCAMBI", "1 KG"},
};

inline constexpr int CoinPresetImageCount = int(sizeof(CoinPresetImages) / sizeof(CoinPresetImages[0]));
static_assert(CoinPresetImageCount == 71);

// The index in ilCoins of the picture drawn for a gallery's mode and tag; -1 when none is.
constexpr int CoinPresetOwnImageIndex(int mode, int tag) {
    for (int i = 0; i < CoinPresetImageCount; ++i)
        if (CoinPresetImages[i].Mode == mode && CoinPresetImages[i].Tag == tag)
            return i;
    return -1;
}

// A preset without a picture of its own shows the picture of another one of its mint: the gold
// coins of 2019 show their mint's best-known coin, so that no gallery item stands empty.
struct TCoinPresetSharedImage {
    int Mode;
    int Tag;
    int PictureOfTag;
};

inline constexpr TCoinPresetSharedImage CoinPresetSharedImages[] = {
    {2, 4, 1},   // Royal Canadian Mint: the Maple Leaf
    {2, 10, 6},  // Perth Mint: the Kangaroo
    {2, 15, 11}, // The Royal Mint: the Britannia
    {2, 18, 16}, // Mexican Mint: the Libertad
    {2, 21, 19}, // United States Mint: the American Eagle
};

// The index in ilCoins of the picture a gallery item of a mode and tag shows; -1 for none.
constexpr int CoinPresetImageIndex(int mode, int tag) {
    const int own = CoinPresetOwnImageIndex(mode, tag);
    if (own >= 0)
        return own;
    for (const TCoinPresetSharedImage& shared : CoinPresetSharedImages)
        if (shared.Mode == mode && shared.Tag == tag)
            return CoinPresetOwnImageIndex(mode, shared.PictureOfTag);
    return -1;
}
