/*
 * Produces encoded pictures in memory and reads the size or format back from such bytes. Ordinary
 * pictures are drawn as a QImage and pass through Encode. ClaimedPng and GifScreen assemble their
 * files byte by byte instead, because their headers state a size that their pixel data does not
 * have.
 */
#include "PictureSamples.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <zlib.h>

namespace PictureSamples {

QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

QImage Filled(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

QByteArray Encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_ARGB32);
    // max(1, ...) keeps a side of one pixel from dividing by zero. At a width of 5 red runs 0, 63,
    // 127, 191, 255, and columns 3 and 4 are the half transparent ones.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgba(255 * x / std::max(1, width - 1), 255 * y / std::max(1, height - 1), 90,
                                 x * 2 < width ? 255 : 128));
    return Encode(image, format);
}

QSize SizeOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = QImageReader(&buffer).read();
    return image.isNull() ? QSize() : image.size();
}

QByteArray FormatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The buffer has no file name, so the format is detected from the content.
    return QImageReader(&buffer).format();
}

namespace {
// The length counts the data alone, while the checksum covers type and data. A decoder rejects a
// chunk when these disagree.
void AppendChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    png.append(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    png.append(body);
    char crc[4];
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
    png.append(crc, 4);
}
} // namespace

QByteArray ClaimedPng(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // colour type: RGB
    AppendChunk(png, "IHDR", header);
    // One filter byte and a few pixels, compressed: far less than the header promises.
    const QByteArray row(1 + 3 * 16, '\0');
    // compressBound gives the most that 49 bytes can take; compress then sets size to what it
    // used, and the resize below cuts off the rest.
    uLongf size = compressBound(uLong(row.size()));
    QByteArray compressed(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
             reinterpret_cast<const Bytef*>(row.constData()), uLong(row.size()));
    compressed.resize(int(size));
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray GifScreen(quint16 width, quint16 height) {
    QByteArray gif("GIF89a");
    QByteArray screen(7, '\0');
    qToLittleEndian<quint16>(width, screen.data());
    qToLittleEndian<quint16>(height, screen.data() + 2);
    screen[4] = char(0x80); // a global colour table of two colours
    gif += screen;
    // Lengths are passed explicitly because the literals contain zero bytes, where a plain C
    // string would end. The parts add up to 6 + 7 + 6 + 10 + 5 + 1 = 35 bytes.
    gif += QByteArray("\0\0\0\xFF\xFF\xFF", 6);
    // One 1 x 1 frame at the corner, its pixel in colour 0, and the end.
    gif += QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10);
    gif += QByteArray("\x02\x02\x44\x01\0", 5);
    gif += ';';
    return gif;
}

} // namespace PictureSamples
