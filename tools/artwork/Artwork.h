#pragma once

// Pieces of the artwork builder: each writes its files into the output folder and raises
// std::runtime_error on failure.

#include <QColor>
#include <QImage>
#include <QString>

namespace Artwork {

[[noreturn]] void Fail(const QString& what);
void WriteFile(const QString& path, const QByteArray& bytes);
void WritePng(const QString& path, const QImage& image);
void WriteJpeg(const QString& path, const QImage& image, int quality);
// A transparent image of the size, ready to paint on.
QImage NewImage(int width, int height);

// countries.tsv (code TAB common English name, in code order) and flags16.png (one 16 x 16 flag
// per country in the same order) from Debian's iso-codes data and famfamfam flags.
void BuildCountries(const QString& isoFolder, const QString& flagFolder, const QString& outFolder);
// toolbar16.png and toolbar32.png: the action icons in index order.
void BuildToolbarIcons(const QString& outFolder);
// coins100.png: the catalogue preset pictures, 100 x 100 each, in index order.
void BuildCoinPresets(const QString& outFolder);
// shelf_small.jpg, shelf_medium.jpg, shelf_large.jpg: the shelf view's backgrounds.
void BuildShelves(const QString& outFolder);

} // namespace Artwork
