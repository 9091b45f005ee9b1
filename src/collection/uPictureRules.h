#pragma once

#include "TImagePicture.h"
#include "uErrors.h"
#include "uMetalTypes.h"

#include <QSize>
#include <QVariant>

// The picture rules of the items: thumbnails 200 pixels high in the picture's own format, and
// the blank pictures shown for items without photos.

// A picture that cannot be decoded (unknown format, damaged, too large) or encoded.
class EPictureError : public ELWException {
    using ELWException::ELWException;
};

// Every thumbnail is this many pixels high.
inline constexpr int ThumbnailHeight = 200;
// A thumbnail is at most this many pixels wide: a picture more than 20 times as wide as it is
// high is squeezed to it, not drawn kilometres wide.
inline constexpr int MaxThumbnailWidth = 20 * ThumbnailHeight;

// The size of the thumbnail of a picture of width x height: 200 high, the width scaled alike and
// rounded to the nearest whole pixel, halves to the even one (450 x 450 gives 200 x 200, 1000 x
// 600 gives 333 x 200, 301 x 400 gives 150 x 200). An invalid size for a height below 1.
QSize ThumbnailSize(int width, int height);

// The thumbnail of an encoded picture, encoded in the picture's own format (a format that
// cannot be written, GIF among them, gives PNG). Null, or no bytes, gives Null. Raises
// EPictureError for bytes that are no readable picture or one too large to decode.
QVariant MakeThumbnail(const QVariant& value);

// The blank picture of a metal and item type: the coin face of the metal and side for the coin
// types (coin, rectangular coin, round), the bar of the metal for the bar types (the side does
// not matter); any other metal or type gives the gold coin of the side asked for. Each is a
// 450 x 450 PNG with transparency. The picture lives as long as the program.
const TImagePicture& BlankPicture(TMetal metal, TCoinType coinType, bool obverse);
