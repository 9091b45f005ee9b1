/*
 * Decodes picture bytes within fixed limits, keeps the result beside the original bytes, and
 * encodes it again when needed. The loading methods end in DecodeFitted, which checks the size a
 * header tells before reading and the real size afterwards, and lets large full-size decodes run
 * one at a time. Members change only after a decode succeeded, apart from the error text. Saving
 * prefers the kept bytes, so m_data has to be empty whenever m_image no longer shows what they
 * hold.
 */
#include "TImagePicture.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <atomic>

namespace {

QMutex largeDecodeLock;
std::atomic<int> largeDecodes{0};
std::atomic<int> mostLargeDecodes{0};

// The screen a GIF's header declares: its decoder paints every frame into an image of that size,
// whatever size it reports for the first frame.
QSize gifScreen(const QByteArray& bytes) {
    // The signature takes six bytes, then width and height follow as two bytes each, low byte
    // first: 0x40 0x01 gives 64 + 256 = 320. The quint8 cast keeps bytes above 127 from turning
    // negative.
    if (bytes.size() < 10 || !(bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")))
        return QSize();
    const auto byte = [&bytes](int i) { return int(quint8(bytes[i])); };
    return QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8);
}

// Scales a picture read whole down to size; a large reduction goes most of the way fast first,
// since a smooth pass over every pixel of a huge picture costs seconds.
QImage scaledDown(const QImage& image, QSize size) {
    if (image.size() == size)
        return image;
    // From 8000 x 6000 to 1000 x 750 both sides shrink more than four times, so the fast pass goes
    // to 2000 x 1500 and the smooth one halves that. If only one side shrinks that much, a single
    // smooth pass does it all.
    if (image.width() > 4 * size.width() && image.height() > 4 * size.height())
        return image.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Holds the program-wide lock for as long as it lives when the decode is large, and does nothing
// otherwise. Being released by the destructor, the lock is also given back on an early return.
class TLargeDecode {
public:
    explicit TLargeDecode(bool large) : m_large(large) {
        if (!m_large)
            return;
        largeDecodeLock.lock();
        const int now = ++largeDecodes;
        int most = mostLargeDecodes.load();
        // A failed exchange loads the current maximum into most, so the loop ends once the stored
        // value is at least now.
        while (now > most && !mostLargeDecodes.compare_exchange_weak(most, now)) {
        }
    }
    ~TLargeDecode() {
        if (!m_large)
            return;
        // Counted down while the lock is still held; after the unlock, the next decode could count
        // this one as running beside it.
        --largeDecodes;
        largeDecodeLock.unlock();
    }
    TLargeDecode(const TLargeDecode&) = delete;
    TLargeDecode& operator=(const TLargeDecode&) = delete;

private:
    bool m_large;
};

QString tooLarge(QSize size) {
    return QStringLiteral("the picture is too large (%1 x %2 pixels)").arg(size.width()).arg(size.height());
}

} // namespace

QImage TImagePicture::DecodeFitted(const QByteArray& bytes, const TFitSize& fit, TDecodeInfo* info) {
    TDecodeInfo local;
    TDecodeInfo& out = info ? *info : local;
    // A caller may reuse its info, so results of an earlier decode are wiped first.
    out = TDecodeInfo();
    const auto fail = [&out](const QString& why) {
        out.Error = why;
        return QImage();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the picture cannot be read"));
    QImageReader reader(&buffer);
    // Also bounds what a reader allocates for a size its header does not tell.
    reader.setAllocationLimit(AllocationLimitMB);
    // Photos keep the orientation the camera noted.
    reader.setAutoTransform(true);
    const QByteArray name = reader.format();
    out.Format = name.toLower();
    if (name.isEmpty())
        return fail(QStringLiteral("the data is no picture of a known format"));
    QSize size = reader.size();
    if (out.Format == "gif" && size.isValid())
        size = size.expandedTo(gifScreen(bytes));
    // Multiplied in 64 bits, since 65536 x 65536 would overflow an int. Exactly MaxPixels, such as
    // 8192 x 8192, still passes.
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        return fail(tooLarge(size));
    const QSize target = size.isValid() && !size.isEmpty() ? fit(size) : QSize();
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && target.isValid() && !target.isEmpty() &&
        target != size)
        reader.setScaledSize(target);
    const bool scaledRead = reader.scaledSize().isValid();
    // A size the header does not tell counts as large, because the memory needed is unknown until
    // the read. 2048 x 2048 is exactly the limit and does not wait.
    const bool large =
        !scaledRead && (!size.isValid() || qint64(size.width()) * size.height() > LargeDecodePixels);
    QImage image;
    {
        // The block also covers the scaling below, during which the full-size image is still in
        // memory.
        const TLargeDecode decode(large);
        if (!reader.read(&image) || image.isNull())
            return fail(QStringLiteral("the %1 picture is damaged or too large (%2)")
                            .arg(QString::fromLatin1(name.toUpper()), reader.errorString()));
        // With 4000 x 3000 fitted to 1000 x 750, an image of 750 x 1000 was turned, so the own
        // size becomes 3000 x 4000. A square target cannot show a turn, and the size then stays as
        // the header told it.
        if (scaledRead) {
            // The camera's orientation may have turned the picture.
            out.Size = image.size() == target || target.transposed() == target ? size : size.transposed();
            return image;
        }
        // Taken from the decoded image, which may differ from the header in size or orientation;
        // hence the second limit check and the second call of fit.
        out.Size = image.size();
        if (qint64(image.width()) * image.height() > MaxPixels)
            return fail(tooLarge(image.size()));
        const QSize fitted = fit(image.size());
        if (fitted.isValid() && !fitted.isEmpty())
            image = scaledDown(image, fitted);
    }
    return image;
}

int TImagePicture::MostLargeDecodesAtOnce() {
    return mostLargeDecodes.load();
}

bool TImagePicture::LoadFromData(const QByteArray& bytes) {
    return LoadFromData(bytes, [](QSize size) { return size; });
}

bool TImagePicture::LoadFromData(const QByteArray& bytes, const TFitSize& fit) {
    TDecodeInfo info;
    const QImage image = DecodeFitted(bytes, fit, &info);
    if (image.isNull()) {
        m_error = info.Error;
        return false;
    }
    m_image = image;
    // Bytes of a picture decoded smaller would bring back the full size on saving, so they are
    // dropped and SaveToData encodes the image instead.
    m_data = image.size() == info.Size ? bytes : QByteArray();
    m_format = info.Format;
    m_error.clear();
    return true;
}

bool TImagePicture::LoadFromStream(QIODevice& stream) {
    return LoadFromData(stream.readAll());
}

bool TImagePicture::LoadFromValue(const QVariant& value) {
    const QByteArray bytes = value.isValid() ? value.toByteArray() : QByteArray();
    if (bytes.isEmpty()) {
        Clear();
        return true;
    }
    return LoadFromData(bytes);
}

void TImagePicture::Assign(const TImagePicture& source) {
    if (&source != this)
        *this = source;
}

void TImagePicture::Clear() {
    m_image = QImage();
    m_data.clear();
    m_format.clear();
    m_error.clear();
}

void TImagePicture::Resize(int width, int height) {
    // Leaving early for an unchanged size keeps the file bytes, which spares a needless encoding
    // on saving.
    if (m_image.isNull() || width < 1 || height < 1 ||
        (width == m_image.width() && height == m_image.height()))
        return;
    m_image = m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The file bytes no longer show this graphic.
    m_data.clear();
}

bool TImagePicture::CanWriteFormat(const QByteArray& format) {
    return !format.isEmpty() && QImageWriter::supportedImageFormats().contains(format.toLower());
}

QByteArray TImagePicture::SaveFormat() const {
    if (m_format.isEmpty())
        return QByteArray();
    return CanWriteFormat(m_format) ? m_format : QByteArrayLiteral("png");
}

QByteArray TImagePicture::SaveToData() const {
    if (m_image.isNull())
        return QByteArray();
    // Returning the loaded bytes avoids the quality loss of encoding a JPEG again; m_error is left
    // as it was.
    if (!m_data.isEmpty())
        return m_data;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, SaveFormat());
    if (!writer.write(m_image)) {
        m_error = QStringLiteral("the picture cannot be encoded as %1 (%2)")
                      .arg(QString::fromLatin1(SaveFormat().toUpper()), writer.errorString());
        return QByteArray();
    }
    m_error.clear();
    return bytes;
}

bool TImagePicture::SaveToStream(QIODevice& stream) const {
    const QByteArray bytes = SaveToData();
    return !bytes.isEmpty() && stream.write(bytes) == bytes.size();
}

QVariant TImagePicture::SaveToValue() const {
    const QByteArray bytes = SaveToData();
    // A failed encoding gives Null too; Empty() tells that case from a picture without a graphic.
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}
