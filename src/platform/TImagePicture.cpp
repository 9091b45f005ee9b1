#include "TImagePicture.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>

bool TImagePicture::LoadFromData(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    QImage image;
    if (format.isEmpty() || !reader.read(&image) || image.isNull())
        return false;
    m_image = image;
    m_data = bytes;
    m_format = format.toLower();
    return true;
}

bool TImagePicture::LoadFromStream(QIODevice& stream) {
    return LoadFromData(stream.readAll());
}

void TImagePicture::Assign(const TImagePicture& source) {
    if (&source != this)
        *this = source;
}

void TImagePicture::Clear() {
    m_image = QImage();
    m_data.clear();
    m_format.clear();
}
