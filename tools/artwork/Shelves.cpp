// The shelf view's backgrounds: a walnut back wall with a shelf board along the bottom, one row
// of cards high. Each picture tiles without a seam side by side and above one another; the
// three heights fit the shelf view's three thumbnail sizes.

#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

namespace Artwork {

namespace {

constexpr int Width = 512;
constexpr int BoardWidth = 128; // the wall's boards, four to a tile
constexpr int ShelfHeight = 24;

QColor mix(const QColor& a, const QColor& b, double f) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                            float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}

// Smooth noise on a grid that wraps around, so that what is drawn from it tiles.
class TNoise {
public:
    TNoise(int columns, int rows, quint32 seed) : m_columns(columns), m_rows(rows) {
        QRandomGenerator random(seed);
        m_values.resize(size_t(columns * rows));
        for (double& v : m_values)
            v = random.generateDouble();
    }
    // u, v in grid cells; the grid repeats.
    double At(double u, double v) const {
        const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
        const double fx = smooth(u - x0), fy = smooth(v - y0);
        const double a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1), d = cell(x0 + 1, y0 + 1);
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    double cell(int x, int y) const {
        x = ((x % m_columns) + m_columns) % m_columns;
        y = ((y % m_rows) + m_rows) % m_rows;
        return m_values[size_t(y * m_columns + x)];
    }
    int m_columns, m_rows;
    std::vector<double> m_values;
};

// Wood grain along x in the band [top, top + height): it repeats after the tile's width.
void horizontalGrain(QImage& img, int top, int height, const QColor& light, const QColor& dark,
                     quint32 seed) {
    const TNoise fibres(6, 48, seed);
    const TNoise streaks(3, 12, seed + 1);
    for (int y = top; y < top + height; ++y) {
        const double v = double(y - top) / height;
        for (int x = 0; x < Width; ++x) {
            const double u = double(x) / Width;
            const double f = fibres.At(u * 6, v * 48 * height / 24.0) * 0.6 + streaks.At(u * 3, v * 12) * 0.4;
            const double rings = 0.5 + 0.5 * std::sin(f * 16.0);
            img.setPixelColor(x, y, mix(light, dark, 0.2 + 0.45 * f * f + 0.2 * rings));
        }
    }
}

// Vertical boards with a fibrous grain and a groove between them.
void wall(QImage& img, int height, quint32 seed) {
    const QColor light(0x86, 0x58, 0x34), dark(0x47, 0x29, 0x14);
    QRandomGenerator random(seed);
    for (int b = 0; b < Width / BoardWidth; ++b) {
        const double tone = 0.9 + random.bounded(0.22);
        // Fine fibres: many cells across, few along the board; a slow bend of the whole grain.
        const TNoise fibres(64, 4, seed * 31 + quint32(b));
        const TNoise streaks(16, 2, seed * 37 + quint32(b));
        const TNoise bend(1, 3, seed * 41 + quint32(b));
        for (int y = 0; y < height; ++y) {
            const double v = double(y) / height;
            const double shift = (bend.At(0, v * 3) - 0.5) * 10;
            for (int x = 0; x < BoardWidth; ++x) {
                const double u = (x + shift) / BoardWidth;
                const double f = fibres.At(u * 64, v * 4) * 0.55 + streaks.At(u * 16, v * 2) * 0.45;
                const double rings = 0.5 + 0.5 * std::sin(f * 18.0);
                QColor c = mix(light, dark, 0.25 + 0.5 * f * f + 0.15 * rings);
                c = QColor::fromRgbF(float(qMin(1.0, c.redF() * tone)), float(qMin(1.0, c.greenF() * tone)),
                                     float(qMin(1.0, c.blueF() * tone)));
                img.setPixelColor(b * BoardWidth + x, y, c);
            }
        }
    }
    QPainter p(&img);
    for (int b = 0; b < Width / BoardWidth; ++b) {
        const int x = b * BoardWidth;
        p.fillRect(x, 0, 1, height, QColor(0x22, 0x12, 0x07));
        p.fillRect(x + 1, 0, 1, height, QColor(0xa0, 0x70, 0x46, 110));
    }
    // The shelf above casts a soft shadow onto the top of the wall.
    QLinearGradient shade(0, 0, 0, 18);
    shade.setColorAt(0, QColor(0, 0, 0, 170));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(0, 0, Width, 18, shade);
    // And the wall behind the board below lies in its own shade.
    QLinearGradient low(0, height - 12, 0, height);
    low.setColorAt(0, QColor(0, 0, 0, 0));
    low.setColorAt(1, QColor(0, 0, 0, 100));
    p.fillRect(0, height - 12, Width, 12, low);
}

QImage shelf(int height, quint32 seed) {
    QImage img(Width, height, QImage::Format_RGB32);
    const int wallHeight = height - ShelfHeight;
    QImage back(Width, wallHeight, QImage::Format_RGB32);
    wall(back, wallHeight, seed);
    QPainter(&img).drawImage(0, 0, back);
    // The board: its top seen from above, then its front edge.
    const int topDepth = 7;
    horizontalGrain(img, wallHeight, topDepth, QColor(0xd9, 0xa4, 0x6c), QColor(0xb0, 0x74, 0x40), seed + 7);
    horizontalGrain(img, wallHeight + topDepth, ShelfHeight - topDepth, QColor(0xb8, 0x7a, 0x45),
                    QColor(0x86, 0x50, 0x28), seed + 11);
    QPainter p(&img);
    p.fillRect(0, wallHeight, Width, 1, QColor(0x3a, 0x22, 0x10));
    p.fillRect(0, wallHeight + topDepth, Width, 1, QColor(0xe6, 0xb8, 0x82));
    QLinearGradient edge(0, wallHeight + topDepth, 0, height);
    edge.setColorAt(0, QColor(255, 255, 255, 40));
    edge.setColorAt(0.6, QColor(0, 0, 0, 0));
    edge.setColorAt(1, QColor(0, 0, 0, 110));
    p.fillRect(0, wallHeight + topDepth + 1, Width, ShelfHeight - topDepth - 1, edge);
    p.fillRect(0, height - 1, Width, 1, QColor(0x2a, 0x17, 0x09));
    return img;
}

} // namespace

void BuildShelves(const QString& outFolder) {
    WriteJpeg(outFolder + QStringLiteral("/shelf_small.jpg"), shelf(112, 11), 90);
    WriteJpeg(outFolder + QStringLiteral("/shelf_medium.jpg"), shelf(192, 23), 90);
    WriteJpeg(outFolder + QStringLiteral("/shelf_large.jpg"), shelf(272, 37), 90);
}

} // namespace Artwork
