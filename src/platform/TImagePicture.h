#pragma once

#include <QByteArray>
#include <QImage>

class QIODevice;

// A picture that holds one graphic of any common format (PNG, JPEG, GIF, TIFF, BMP, icon, ...), or
// none. It keeps the file bytes it was loaded from, so it can be stored again in its own format,
// beside the decoded image. Copies share their data; any thread may load or copy its own picture.
class TImagePicture {
public:
    TImagePicture() = default;
    virtual ~TImagePicture() = default;
    TImagePicture(const TImagePicture&) = default;
    TImagePicture& operator=(const TImagePicture&) = default;

    // True while no graphic is loaded.
    bool Empty() const { return m_image.isNull(); }

    // Loads a picture file from bytes. False, with the picture unchanged, when they are not a
    // picture of a readable format.
    bool LoadFromData(const QByteArray& bytes);
    // The same with the rest of the stream from its position.
    bool LoadFromStream(QIODevice& stream);
    // Takes the graphic of source (none when source is empty).
    void Assign(const TImagePicture& source);
    void Clear();

    const QImage& Image() const { return m_image; }
    // The file bytes as loaded; empty when the picture is empty.
    const QByteArray& Data() const { return m_data; }
    // The format's name in lower case ("png", "jpeg", ...); empty when the picture is empty.
    const QByteArray& Format() const { return m_format; }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

private:
    QImage m_image;
    QByteArray m_data;
    QByteArray m_format;
};
