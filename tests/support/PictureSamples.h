#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <QColor>

// Encoded pictures for tests.
namespace PictureSamples {

// image encoded in format ("png", "jpeg", ...).
QByteArray Encode(const QImage& image, const char* format);
// A width x height picture of one opaque colour.
QImage Filled(int width, int height, const QColor& color);

// A width x height picture in format ("png", "jpeg", "gif", "bmp", ...): a colour ramp, so that
// scaling it changes its bytes; half transparent on the right where the format keeps alpha.
QByteArray Encoded(int width, int height, const char* format);
// The decoded size and format of encoded bytes; an invalid size when they are no picture.
QSize SizeOf(const QByteArray& bytes);
QByteArray FormatOf(const QByteArray& bytes);
// A PNG whose header claims width x height pixels, with one row of image data: what a hostile
// file looks like to a decoder that trusts the header.
QByteArray ClaimedPng(quint32 width, quint32 height);
// A 35-byte GIF whose screen is width x height pixels and whose one frame is a single pixel: a
// decoder reports the frame's size and then paints it into an image the size of the screen.
QByteArray GifScreen(quint16 width, quint16 height);

} // namespace PictureSamples
