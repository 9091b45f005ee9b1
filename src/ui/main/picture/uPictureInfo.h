#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

class TImagePicture;

// What the picture viewer shows about a picture and how large its window is, apart from the
// window so that it can be tested without one.

// Bounds on a picture handed to the viewer as bytes, beyond those of the picture class: larger
// inputs are refused before they are decoded, and no side is longer than a window can scroll.
constexpr qint64 kMaxPictureBytes = qint64(256) << 20;
constexpr int kMaxPictureSide = 32767;

// The name shown for a picture's format: "Bitmap", "JPEG", "PNG", "TIFF", "GIF", "EMF", "EXIF",
// "Icon", "WMF"; "BMP" for a graphic held in memory without a file format; "Unknown" for any
// other format.
QString PictureFormatName(const TImagePicture& picture);
// The picture saved in its own format (TImagePicture::SaveToData); a bitmap for a graphic without
// a format. Empty for an empty picture.
QByteArray PictureOwnFormatData(const TImagePicture& picture);
// "JPEG: 800px x 600px. 146.5 Kb": format name, size in pixels and the size of the picture saved
// in its own format.
QString PictureStatusLine(const QString& formatName, int width, int height, qint64 encodedSize);
QString PictureStatusLine(const TImagePicture& picture);
// Outer size of the viewer's window for a picture: the picture plus 25 pixels across and plus the
// status bar and 35 pixels down, at least minimum (what the status line and the zoom track bar
// need) and at least 50 x 50, but never more than the screen less 50 each way, so the title bar
// and its close box stay on the screen.
QSize PictureWindowSize(const QSize& picture, int statusBarHeight, const QSize& screen,
                        const QSize& minimum = QSize(50, 50));
// Whether bytes of that many bytes, with the size in pixels their header announces (invalid when
// it announces none), lie within the bounds above.
bool PictureWithinBounds(qint64 byteCount, const QSize& announced);
// The same for picture bytes, reading no more than their header.
bool PictureDataWithinBounds(const QByteArray& bytes);
// The save dialog's filters for the picture's own format, that format's first, then all files;
// and the extension a file name without one gets.
QStringList PictureSaveFilters(const TImagePicture& picture);
QString PictureFileExtension(const TImagePicture& picture);
