/*
 * Keeps a list of icons addressed by index, with one nominal cell size for the whole list. Images
 * are brought to that size on the way in, whereas icons are stored as given and rendered at that
 * size when a pixmap or image is asked for. An index outside the list yields an empty result or no
 * action.
 */
#include "TImageList.h"

#include <QPainter>

// Sides of at least 1 keep the divisions in AddStrip from dividing by zero.
TImageList::TImageList(int width, int height) : m_size(qMax(1, width), qMax(1, height)) {}

int TImageList::Add(const QIcon& icon) {
    m_icons.push_back(icon);
    return Count() - 1;
}

int TImageList::AddImage(const QImage& image) {
    if (image.size() == m_size)
        return Add(QIcon(QPixmap::fromImage(image)));
    QImage entry(m_size, QImage::Format_ARGB32_Premultiplied);
    entry.fill(Qt::transparent);
    if (!image.isNull()) {
        // Larger images are shrunk, smaller ones are centred unscaled. In a 16x16 list, a 32x16
        // image becomes 16x8 and is drawn at (0, 4). A null image leaves the cell transparent but
        // still takes an index.
        const QImage fitted = image.width() > m_size.width() || image.height() > m_size.height()
                                  ? image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        QPainter painter(&entry);
        painter.drawImage((m_size.width() - fitted.width()) / 2, (m_size.height() - fitted.height()) / 2,
                          fitted);
    }
    return Add(QIcon(QPixmap::fromImage(entry)));
}

int TImageList::AddStrip(const QImage& strip) {
    // Width must be a whole number of cells: with 16x16 cells, 64x16 adds four entries, while
    // 60x16 adds none.
    if (strip.isNull() || strip.height() != m_size.height() || strip.width() % m_size.width() != 0)
        return 0;
    const int count = strip.width() / m_size.width();
    for (int i = 0; i < count; ++i)
        Add(QIcon(QPixmap::fromImage(strip.copy(i * m_size.width(), 0, m_size.width(), m_size.height()))));
    return count;
}

void TImageList::Replace(int index, const QIcon& icon) {
    if (index >= 0 && index < Count())
        m_icons[size_t(index)] = icon;
}

void TImageList::Clear() {
    m_icons.clear();
}

QIcon TImageList::Icon(int index) const {
    return index >= 0 && index < Count() ? m_icons[size_t(index)] : QIcon();
}

QPixmap TImageList::Pixmap(int index) const {
    return index >= 0 && index < Count() ? m_icons[size_t(index)].pixmap(m_size) : QPixmap();
}

// The rescaled image is not padded to the cell, so a 32x16 pixmap in a 16x16 list comes back as
// 16x8.
QImage TImageList::Image(int index) const {
    const QPixmap pixmap = Pixmap(index);
    if (pixmap.isNull())
        return QImage();
    QImage image = pixmap.toImage();
    // A themed icon may come at another size than asked for (or with a device pixel ratio).
    if (image.size() != m_size)
        image = image.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
