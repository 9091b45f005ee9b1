#include "TImagePicture.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>

bool TImagePicture::LoadFromData(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the picture cannot be read");
        return false;
    }
    QImageReader reader(&buffer);
    // Also bounds what a reader allocates for a size its header does not tell.
    reader.setAllocationLimit(AllocationLimitMB);
    // Photos keep the orientation the camera noted.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (format.isEmpty()) {
        m_error = QStringLiteral("the data is no picture of a known format");
        return false;
    }
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels) {
        m_error =
            QStringLiteral("the picture is too large (%1 x %2 pixels)").arg(size.width()).arg(size.height());
        return false;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        m_error = QStringLiteral("the %1 picture is damaged or too large (%2)")
                      .arg(QString::fromLatin1(format.toUpper()), reader.errorString());
        return false;
    }
    if (qint64(image.width()) * image.height() > MaxPixels) {
        m_error = QStringLiteral("the picture is too large (%1 x %2 pixels)")
                      .arg(image.width())
                      .arg(image.height());
        return false;
    }
    m_image = image;
    m_data = bytes;
    m_format = format.toLower();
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
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}
