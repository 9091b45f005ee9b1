/*
 * Makes thumbnails from stored photos and supplies the blank pictures for items without one.
 * ThumbnailSize fixes the height and scales the width; MakeThumbnail uses it both while decoding
 * and for the final resize. The blanks are loaded together on the first call of BlankPicture and
 * shared from then on.
 */
#include "uPictureRules.h"

#include "uResources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

QSize ThumbnailSize(int width, int height) {
    if (height < 1)
        return QSize();
    const double factor = double(height) / ThumbnailHeight;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double scaled = std::nearbyint(double(std::max(width, 0)) / factor);
    // Capped while still a double, because converting a larger number to int is undefined. For
    // example, a picture twice the thumbnail height and 301 wide gives 150.5, which rounds to 150.
    return QSize(int(std::min(scaled, double(std::numeric_limits<int>::max()))), ThumbnailHeight);
}

QVariant MakeThumbnail(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty())
        return QVariant();
    // A very narrow picture keeps at least one pixel of width and a very wide one is cut to the
    // maximum, so its proportions are not kept.
    const auto thumbnailOf = [](QSize pictureSize) {
        const QSize size = ThumbnailSize(pictureSize.width(), pictureSize.height());
        return QSize(std::clamp(size.width(), 1, MaxThumbnailWidth), size.height());
    };
    // Decoded at the thumbnail's size where the format allows it: a photo is never held whole.
    TImagePicture picture;
    if (!picture.LoadFromData(bytes, thumbnailOf))
        throw EPictureError(QStringLiteral("Cannot make a thumbnail: %1.").arg(picture.ErrorString()));
    // Worked out again from the decoded image, whose size may differ from the one asked for.
    const QSize size = thumbnailOf(picture.Image().size());
    picture.Resize(size.width(), size.height());
    const QByteArray thumbnail = picture.SaveToData();
    if (thumbnail.isEmpty())
        throw EPictureError(QStringLiteral("Cannot make a thumbnail: %1.").arg(picture.ErrorString()));
    return QVariant(thumbnail);
}

namespace {

// In the order of the TMetal codes, which index it.
constexpr const char* MetalResourceNames[MetalCount] = {"GOLD",      "SILVER",  "PLATINUM",
                                                        "PALLADIUM", "RHODIUM", "COPPER"};

// The pictures, by metal: obverse, reverse and bar.
struct TBlankPictures {
    std::array<std::array<TImagePicture, 3>, MetalCount> Pictures;

    TBlankPictures() {
        for (int metal = 0; metal < MetalCount; ++metal) {
            const QString name = QString::fromLatin1(MetalResourceNames[metal]);
            const QString names[3] = {QStringLiteral("BLANK_COIN_%1_OBVERSE").arg(name),
                                      QStringLiteral("BLANK_COIN_%1_REVERSE").arg(name),
                                      QStringLiteral("BLANK_BAR_%1").arg(name)};
            for (int i = 0; i < 3; ++i)
                // Built with the program; a missing one leaves an empty picture, not a failure.
                if (ResourceExists(names[i]))
                    Pictures[size_t(metal)][size_t(i)].LoadFromData(LoadResourceBytes(names[i]));
        }
    }
};

} // namespace

const TImagePicture& BlankPicture(TMetal metal, TCoinType coinType, bool obverse) {
    // Lives until the program ends, so the references returned stay valid.
    static const TBlankPictures blanks;
    const int code = int(metal);
    const size_t side = obverse ? 0 : 1;
    const auto& gold = blanks.Pictures[size_t(TMetal::Gold)];
    switch (coinType) {
    case TCoinType::Coin:
    case TCoinType::RectangularCoin:
    case TCoinType::Round:
        return IsKnownMetal(code) ? blanks.Pictures[size_t(code)][side] : gold[side];
    case TCoinType::Bar:
    case TCoinType::DivisibleBar:
        // Bars have one picture for both sides. An unknown metal gets the gold coin's side
        // instead.
        return IsKnownMetal(code) ? blanks.Pictures[size_t(code)][2] : gold[side];
    }
    // Reached by item type codes outside the enumeration, which files may hold.
    return gold[side];
}
