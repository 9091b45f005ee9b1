/*
 * Looks for a country's flag in a screenshot by trying the flag's image at each position where it
 * fits into the region and comparing pixels.
 */
#include "FlagProbe.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TImageComboItem.h"
#include "dmImages.h"

#include <QIcon>

namespace {

bool flagAt(const QImage& shot, const QImage& flag, const QPoint& at) {
    int opaque = 0;
    for (int y = 0; y < flag.height(); ++y)
        for (int x = 0; x < flag.width(); ++x) {
            const QRgb pixel = flag.pixel(x, y);
            // The background shows through pixels that are not fully opaque, so they prove
            // nothing.
            if (qAlpha(pixel) != 255)
                continue;
            ++opaque;
            if ((shot.pixel(at.x() + x, at.y() + y) & 0xFFFFFF) != (pixel & 0xFFFFFF))
                return false;
        }
    // A flag without opaque pixels would otherwise match everywhere.
    return opaque > 0;
}

} // namespace

bool FlagShownIn(const QImage& shot, const QRect& region, const QString& countryCode) {
    if (!DataModuleImages)
        return false;
    const QIcon icon = DataModuleImages->ImageComboBoxItemCountries->DisplayImage(countryCode);
    if (icon.isNull())
        return false;
    const QImage flag = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage image = shot.convertToFormat(QImage::Format_ARGB32);
    // Clipping to the shot keeps the pixel reads inside the image.
    const QRect within = region & image.rect();
    // The bottom and right of a QRect are inclusive, hence the - 1: a flag 16 wide in columns 0 to
    // 19 is tried at 0 to 4.
    for (int y = within.top(); y + flag.height() - 1 <= within.bottom(); ++y)
        for (int x = within.left(); x + flag.width() - 1 <= within.right(); ++x)
            if (flagAt(image, flag, {x, y}))
                return true;
    return false;
}
