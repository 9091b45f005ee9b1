#pragma once

#include "TImagePicture.h"

#include <QString>
#include <cstdint>

// Pictures of a catalogue item.
enum TPictureKind : std::uint8_t {
    pkThumbnail = 0,
    pkObverse = 1,
    pkReverse = 2,
    pkSide = 3,
    pkInABox = 4,
    pkOther = 5
};

// A set of picture kinds: bit k stands for kind k, so only kinds below 8 can belong to one
// (obverse to other is 0x3E).
using TPictureKinds = std::uint8_t;

constexpr bool PictureKindInSet(TPictureKind kind, TPictureKinds kinds) {
    return kind < 8 && (kinds & (1u << kind)) != 0;
}

// One picture of a catalogue item and the address it is downloaded from. It starts empty and is
// filled once, when its download arrives.
class TCoverPicture : public TImagePicture {
public:
    TCoverPicture(TPictureKind kind, const QString& url) : Kind(kind), URL(url) {}

    bool IsThumbnail() const { return Kind == pkThumbnail; }
    // No graphic has been loaded into the picture yet.
    bool IsEmpty() const { return Empty(); }

    TPictureKind Kind;
    QString URL;
};
