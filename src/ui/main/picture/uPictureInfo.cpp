/*
 * Describes a picture for the viewer: its format name, status line, save filters, window size and
 * whether it lies within the size bounds. Names and extensions come from one constant table,
 * looked up by the format the picture reports. The status line gets its size by producing the same
 * bytes that a save would write, so the two agree. The bounds check works on raw bytes and can run
 * before anything is decoded.
 */
#include "uPictureInfo.h"

#include "TImagePicture.h"
#include "uFileUtils.h"
#include "uFormat.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {

struct TFormatInfo {
    const char* format; // as the image reader reports it
    const char* name;   // shown in the status line
    // Separated by single spaces; the first one becomes the default extension when saving.
    const char* extensions;
};

// Formats the viewer names; Qt reads no metafiles, but they keep their names should a plug-in
// bring them.
constexpr TFormatInfo kFormats[] = {
    {"bmp", "Bitmap", "bmp dib"}, {"dib", "Bitmap", "dib bmp"}, {"jpeg", "JPEG", "jpg jpeg jpe"},
    {"jpg", "JPEG", "jpg jpeg"},  {"png", "PNG", "png"},        {"tiff", "TIFF", "tif tiff"},
    {"tif", "TIFF", "tif tiff"},  {"gif", "GIF", "gif"},        {"emf", "EMF", "emf"},
    {"exif", "EXIF", "jpg jpeg"}, {"ico", "Icon", "ico"},       {"cur", "Icon", "cur"},
    {"wmf", "WMF", "wmf"},
};

const TFormatInfo* formatInfo(const QByteArray& format) {
    for (const TFormatInfo& info : kFormats)
        if (format == info.format)
            return &info;
    return nullptr;
}

// The format of the picture saved in its own format: the bytes it was loaded from, or the format
// a changed picture is encoded in; a bitmap for a graphic without a format.
QByteArray saveFormat(const TImagePicture& picture) {
    if (picture.Format().isEmpty())
        return QByteArrayLiteral("bmp");
    return picture.Data().isEmpty() ? picture.SaveFormat() : picture.Format();
}

QStringList extensionsOf(const TImagePicture& picture) {
    const QByteArray format = saveFormat(picture);
    if (const TFormatInfo* info = formatInfo(format))
        return QString::fromLatin1(info->extensions).split(QLatin1Char(' '));
    // A format outside the table serves as its own extension. The list therefore has at least one
    // entry, which PictureFileExtension relies on when it takes the first.
    return {QString::fromLatin1(format)};
}

} // namespace

QString PictureFormatName(const TImagePicture& picture) {
    if (picture.Empty())
        return QStringLiteral("Unknown");
    // A picture without a format is named "BMP", while one that reports "bmp" gets "Bitmap" from
    // the table.
    if (picture.Format().isEmpty())
        return QStringLiteral("BMP");
    if (const TFormatInfo* info = formatInfo(picture.Format()))
        return QString::fromLatin1(info->name);
    return QStringLiteral("Unknown");
}

QByteArray PictureOwnFormatData(const TImagePicture& picture) {
    // Only a non-empty picture without a format goes on to the bitmap encoding below.
    if (picture.Empty() || !picture.Format().isEmpty())
        return picture.SaveToData();
    // A graphic without a file format is held as a bitmap.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "bmp").write(picture.Image()))
        return {};
    return bytes;
}

QString PictureStatusLine(const QString& formatName, int width, int height, qint64 encodedSize) {
    return FormatText(QStringLiteral("%s: %dpx x %dpx. %s"),
                      {formatName, width, height, FormatFileSize(encodedSize)});
}

QString PictureStatusLine(const TImagePicture& picture) {
    // May encode the whole picture just to learn its size, so this costs more than formatting a
    // text.
    return PictureStatusLine(PictureFormatName(picture), picture.Width(), picture.Height(),
                             PictureOwnFormatData(picture).size());
}

QSize PictureWindowSize(const QSize& picture, int statusBarHeight, const QSize& screen,
                        const QSize& minimum) {
    constexpr int kMinSide = 50;
    constexpr int kScreenMargin = 50;
    // The sums are made in 64 bits so that a huge picture side cannot overflow int before it is
    // capped.
    qint64 width = qMax<qint64>(qint64(picture.width()) + 25, minimum.width());
    qint64 height = qMax<qint64>(qint64(picture.height()) + statusBarHeight + 35, minimum.height());
    // The screen limit comes after the minimum and so wins over it. On a 1920 x 1040 screen, a
    // 1900 x 1000 picture with a status bar 20 high wants 1925 x 1055 and gets 1870 x 990.
    width = qMin<qint64>(width, qint64(screen.width()) - kScreenMargin);
    height = qMin<qint64>(height, qint64(screen.height()) - kScreenMargin);
    // The last bound wins over both others: a screen 80 wide would leave 30, and the result is 50.
    return QSize(int(qMax<qint64>(width, kMinSide)), int(qMax<qint64>(height, kMinSide)));
}

bool PictureWithinBounds(qint64 byteCount, const QSize& announced) {
    if (byteCount <= 0 || byteCount > kMaxPictureBytes)
        return false;
    // An invalid size means that the size is not known; then the byte count alone decides.
    if (!announced.isValid())
        return true;
    return announced.width() <= kMaxPictureSide && announced.height() <= kMaxPictureSide;
}

bool PictureDataWithinBounds(const QByteArray& bytes) {
    // Passing an invalid size tests the byte count alone, so empty or oversized data is refused
    // before a reader is set up.
    if (!PictureWithinBounds(bytes.size(), QSize()))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader takes the size from the header without decoding the pixels. It returns an
    // invalid size where the format does not offer one, and the data then passes.
    return PictureWithinBounds(bytes.size(), reader.size());
}

QStringList PictureSaveFilters(const TImagePicture& picture) {
    const QByteArray format = saveFormat(picture);
    const TFormatInfo* info = formatInfo(format);
    const QString description =
        info ? QString::fromLatin1(info->name) : QString::fromLatin1(format).toUpper();
    QStringList patterns;
    // For "jpeg" the first filter becomes "JPEG image (*.jpg *.jpeg *.jpe)"; a format outside the
    // table, say "webp", gives "WEBP image (*.webp)".
    for (const QString& extension : extensionsOf(picture))
        patterns.append(QStringLiteral("*.") + extension);
    return {QStringLiteral("%1 image (%2)").arg(description, patterns.join(QLatin1Char(' '))),
            QStringLiteral("All files (*)")};
}

QString PictureFileExtension(const TImagePicture& picture) {
    return extensionsOf(picture).constFirst();
}
