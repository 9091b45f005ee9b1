// Builds the pictures the program carries: country flags and names, action icons, catalogue
// preset pictures and shelf backgrounds. They are drawn here (the flags come from Debian's
// famfamfam-flag-png, the names from iso-codes), so the same sources always give the same files.
//
//   lw_mkartwork <output folder> <iso-codes json folder> <flag folder>

#include "Artwork.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace Artwork {

void Fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        Fail(QStringLiteral("cannot write %1").arg(path));
}

namespace {
QByteArray encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        Fail(QStringLiteral("cannot encode %1").arg(QLatin1String(format)));
    return bytes;
}
} // namespace

void WritePng(const QString& path, const QImage& image) {
    WriteFile(path, encode(image, "png", -1));
}

void WriteJpeg(const QString& path, const QImage& image, int quality) {
    WriteFile(path, encode(image.convertToFormat(QImage::Format_RGB32), "jpeg", quality));
}

QImage NewImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace Artwork

int main(int argc, char** argv) {
    // Text is drawn with the fonts of the build machine's DejaVu package; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: lw_mkartwork <output folder> <iso-codes json folder> <flag folder>\n");
        return 2;
    }
    try {
        const QString out = args[1];
        if (!QDir().mkpath(out))
            Artwork::Fail(QStringLiteral("cannot make %1").arg(out));
        Artwork::BuildCountries(args[2], args[3], out);
        Artwork::BuildToolbarIcons(out);
        Artwork::BuildCoinPresets(out);
        Artwork::BuildShelves(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lw_mkartwork: %s\n", e.what());
        return 1;
    }
    return 0;
}
