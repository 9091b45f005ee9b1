#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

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

    TImagePicture() = default;
    virtual ~TImagePicture() = default;
    TImagePicture(const TImagePicture&) = default;
    TImagePicture& operator=(const TImagePicture&) = default;

    // True while no graphic is loaded.
    bool Empty() const { return m_image.isNull(); }

    // Loads a picture file from bytes. False, with the picture unchanged and the reason in
    // ErrorString(), when they are not a picture of a readable format, are damaged or too large.
    bool LoadFromData(const QByteArray& bytes);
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
