#pragma once

// Drawing helpers shared by the artwork: shapes in a design square of 16 units that is drawn at
// 16 or 32 pixels (and larger for the presets). Outlines are one device pixel wide at every
// size, so the small icons stay sharp and the large ones fine.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace Artwork {

// The palette of the icons.
namespace Ink {
inline const QColor Outline(0x5f, 0x63, 0x68);
inline const QColor Paper(0xff, 0xff, 0xff);
inline const QColor PaperShade(0xe8, 0xec, 0xf0);
inline const QColor Line(0x9a, 0xa3, 0xad);
inline const QColor Blue(0x2b, 0x79, 0xd0);
inline const QColor BlueDark(0x1c, 0x55, 0x99);
inline const QColor BlueLight(0x9c, 0xc8, 0xf2);
inline const QColor Green(0x3b, 0x9c, 0x3f);
inline const QColor GreenDark(0x25, 0x6e, 0x29);
inline const QColor Red(0xd8, 0x3b, 0x2b);
inline const QColor RedDark(0x9e, 0x25, 0x19);
inline const QColor Orange(0xef, 0x8c, 0x1c);
inline const QColor OrangeDark(0xb5, 0x62, 0x0b);
inline const QColor Yellow(0xf6, 0xc3, 0x43);
inline const QColor YellowDark(0xc4, 0x8f, 0x15);
inline const QColor Gold(0xe3, 0xb0, 0x3c);
inline const QColor GoldDark(0xa8, 0x7a, 0x1a);
inline const QColor GoldLight(0xfb, 0xe3, 0x96);
inline const QColor Silver(0xc3, 0xc9, 0xd1);
inline const QColor SilverDark(0x7d, 0x86, 0x92);
inline const QColor Purple(0x86, 0x53, 0xb0);
inline const QColor Gray(0x80, 0x86, 0x8e);
inline const QColor GrayLight(0xd5, 0xd9, 0xde);
} // namespace Ink

class TCanvas {
public:
    // Paints into the square of side size at (x, y) of painter's device.
    TCanvas(QPainter& painter, double x, double y, double size);
    ~TCanvas();

    QPainter& P() { return m_p; }
    // Pixels per unit.
    double K() const { return m_k; }
    // One device pixel in units.
    double Px() const { return 1.0 / m_k; }
    bool Large() const { return m_k >= 2.0; }

    // A rectangle filled with fill inside a one-pixel outline (radius in units, 0 for square).
    void Box(const QRectF& r, const QColor& fill, const QColor& outline, double radius = 0);
    // A vertical gradient from top to bottom colour in a one-pixel outline.
    void GradientBox(const QRectF& r, const QColor& top, const QColor& bottom, const QColor& outline,
                     double radius = 0);
    void Fill(const QRectF& r, const QColor& color);
    // A path filled and outlined with a one-pixel line.
    void Shape(const QPainterPath& path, const QBrush& fill, const QColor& outline);
    void FillPath(const QPainterPath& path, const QBrush& fill);
    // A line of the given width in device pixels.
    void Stroke(const QPainterPath& path, const QColor& color, double pixels = 1.0,
                Qt::PenCapStyle cap = Qt::RoundCap);
    void Line(QPointF a, QPointF b, const QColor& color, double pixels = 1.0,
              Qt::PenCapStyle cap = Qt::FlatCap);
    void Ellipse(const QRectF& r, const QBrush& fill, const QColor& outline);
    // Text centred in r, of the pixel height given, bold or not.
    void Text(const QRectF& r, const QString& text, const QColor& color, double pixelHeight,
              bool bold = true);

    // Common pieces.
    // A sheet of paper with its top-right corner folded.
    void Document(const QRectF& r, const QColor& fill = Ink::Paper);
    // Grey lines of text on a document.
    void TextLines(const QRectF& r, int count);
    // A database drum.
    void Database(const QRectF& r, const QColor& color, const QColor& dark);
    // A coin seen from the front.
    void Coin(const QPointF& centre, double radius, const QColor& face, const QColor& dark,
              const QColor& light);
    // Round badges at the bottom right of an icon.
    void PlusBadge(const QPointF& centre, double radius);
    void MinusBadge(const QPointF& centre, double radius);
    void CrossBadge(const QPointF& centre, double radius);
    // A pencil from tip to end.
    void Pencil(QPointF tip, QPointF end, double width);
    void Magnifier(const QPointF& centre, double radius);
    void Gear(const QPointF& centre, double radius, const QColor& color, const QColor& dark);
    // A filled triangle arrow head pointing in the direction (1 right, -1 left, 2 down, -2 up).
    void Triangle(const QRectF& r, int direction, const QColor& fill, const QColor& outline);
    void Printer(const QRectF& r);
    void Table(const QRectF& r, int columns, int rows, const QColor& header);

private:
    QPainter& m_p;
    double m_k;
};

} // namespace Artwork
