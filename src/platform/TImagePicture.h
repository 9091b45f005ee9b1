#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>

class QIODevice;

// A picture that holds one graphic of any common format (PNG, JPEG, GIF, TIFF, BMP, icon, ...), or
// none. It keeps the file bytes it was loaded from, so it can be stored again in its own format,
// beside the decoded image. Copies share their data; any thread may load or copy its own picture.
//
// Pictures come from files and the network: decoding is bounded. A picture of more than
// MaxPixels pixels, or one whose decoding would allocate more than AllocationLimitMB, is refused
// like a damaged one, with the reason in ErrorString().
class TImagePicture {
public:
    // 64 Mi pixels: a 4-byte-per-pixel image of 256 MiB.
    static constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;
    static constexpr int AllocationLimitMB = 256;
    // A decode of more pixels than this at full size (4 Mi pixels, 16 MiB) waits while another
    // one runs: a handful of large pictures decoded side by side would hold a gigabyte.
    static constexpr qint64 LargeDecodePixels = qint64(4) * 1024 * 1024;

    // The size a picture of its own size is to be decoded to (proportions are the caller's).
    using TFitSize = std::function<QSize(QSize pictureSize)>;
    // What DecodeFitted found out besides the image.
    struct TDecodeInfo {
        QByteArray Format; // lower case; empty when the bytes are no picture
        QSize Size;        // the picture's own size, once known
        QString Error;     // why no image came out
    };
    // Decodes bytes at the size fit gives for the picture's own size. A decoder that can scale
    // while reading (JPEG) reads only that size; any other reads the picture whole and it is then
    // scaled, and a large one (LargeDecodePixels) waits for any other large full-size decode in
    // the program to end. The picture's own size is the larger of what its decoder reports and,
    // for a GIF, the screen its header declares, into which the decoder paints. A null image
    // (the reason in info) when the bytes are no picture, are damaged, or lie beyond MaxPixels
    // or AllocationLimitMB.
    static QImage DecodeFitted(const QByteArray& bytes, const TFitSize& fit, TDecodeInfo* info = nullptr);
    // The most large full-size decodes that have run at once in this program.
    static int MostLargeDecodesAtOnce();

    TImagePicture() = default;
    virtual ~TImagePicture() = default;
    TImagePicture(const TImagePicture&) = default;
    TImagePicture& operator=(const TImagePicture&) = default;

    // True while no graphic is loaded.
    bool Empty() const { return m_image.isNull(); }

    // Loads a picture file from bytes. False, with the picture unchanged and the reason in
    // ErrorString(), when they are not a picture of a readable format, are damaged or too large.
    bool LoadFromData(const QByteArray& bytes);
    // The same, decoded at the size fit gives (see DecodeFitted); the file bytes are kept only when
    // that is the picture's own size.
    bool LoadFromData(const QByteArray& bytes, const TFitSize& fit);
    // The same with the rest of the stream from its position.
    bool LoadFromStream(QIODevice& stream);
    // Loads the value of a picture field: Null (or no bytes) empties the picture; bytes load as
    // by LoadFromData.
    bool LoadFromValue(const QVariant& value);
    // Takes the graphic of source (none when source is empty).
    void Assign(const TImagePicture& source);
    void Clear();
    // Why the last load failed; empty after a load that succeeded.
    const QString& ErrorString() const { return m_error; }

    // Scales the graphic to width x height (smoothly; the aspect is the caller's). Nothing
    // happens to an empty picture or for a size below 1 x 1.
    void Resize(int width, int height);

    // The picture as a file in its own format: the bytes it was loaded from while it is
    // unchanged, otherwise the graphic encoded again in SaveFormat(). Empty for an empty picture
    // or when encoding fails (ErrorString() then tells why).
    QByteArray SaveToData() const;
    // Writes SaveToData() to the stream; false when there is nothing to write or the stream
    // takes less.
    bool SaveToStream(QIODevice& stream) const;
    // SaveToData() as a field value: Null for an empty picture.
    QVariant SaveToValue() const;

    const QImage& Image() const { return m_image; }
    // The file bytes as loaded; empty when the picture is empty or was changed since.
    const QByteArray& Data() const { return m_data; }
    // The format's name in lower case ("png", "jpeg", "gif", ...); empty when the picture is empty.
    const QByteArray& Format() const { return m_format; }
    // The format a changed picture is encoded in: its own, or PNG for a format that cannot be
    // written (GIF among them).
    QByteArray SaveFormat() const;
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    // Whether pictures of the format (lower case) can be encoded here.
    static bool CanWriteFormat(const QByteArray& format);

private:
    QImage m_image;
    QByteArray m_data;
    QByteArray m_format;
    mutable QString m_error;
};
