#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <vector>

// A list of pictures of one size, addressed by index, as the windows' actions, buttons and list
// boxes take them. Each entry is an icon, so that a themed icon can stand in an entry and still
// be drawn at the list's size.
class TImageList {
public:
    TImageList(int width, int height);

    int Width() const noexcept { return m_size.width(); }
    int Height() const noexcept { return m_size.height(); }
    QSize Size() const noexcept { return m_size; }
    int Count() const noexcept { return int(m_icons.size()); }

    // Appends an entry; returns its index.
    int Add(const QIcon& icon);
    // Appends a picture, centred on a transparent square of the list's size when it is smaller
    // and scaled down (aspect kept) when it is larger.
    int AddImage(const QImage& image);
    // Cuts a strip of pictures of the list's size laid out left to right and appends each; a
    // strip whose width is no multiple of the list's width, or whose height differs, adds nothing.
    // Returns the number of entries added.
    int AddStrip(const QImage& strip);
    void Replace(int index, const QIcon& icon);
    void Clear();

    // The entry; a null icon for an index out of range.
    QIcon Icon(int index) const;
    // The entry drawn at the list's size; a null pixmap for an index out of range.
    QPixmap Pixmap(int index) const;
    // The same as an image of the list's size.
    QImage Image(int index) const;

private:
    QSize m_size;
    std::vector<QIcon> m_icons;
};
