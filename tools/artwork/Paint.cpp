/*
 * Draws the parts of small icons through a borrowed QPainter, in a square of 16 units whatever the
 * size in pixels. The constructor moves and scales the painter, and the destructor puts it back,
 * so a canvas is a scope around the drawing calls. Shape, Fill, FillPath and Stroke do the
 * painting that the larger pieces are built from, and each piece is painted from back to front, as
 * later calls cover earlier ones. The scale m_k links units and pixels: sizes meant in pixels are
 * multiplied by Px(), and positions that must be sharp are rounded in pixels.
 */
#include "Paint.h"

#include <QPainterPathStroker>
#include <cmath>

namespace Artwork {

// A size of 32 gives K() = 2 and Px() = 0.5. Px() is one device pixel only if the painter has no
// scaling of its own on entry, and size must not be zero, since Px() divides by the scale.
TCanvas::TCanvas(QPainter& painter, double x, double y, double size) : m_p(painter), m_k(size / 16.0) {
    m_p.save();
    // Moving before scaling keeps x and y in the painter's own coordinates; the other way round
    // they would be multiplied by the scale.
    m_p.translate(x, y);
    m_p.scale(m_k, m_k);
    m_p.setRenderHint(QPainter::Antialiasing);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Pairs with the save in the constructor, so the painter must outlive the canvas, and any save
// made through P() must be restored before this runs.
TCanvas::~TCanvas() {
    m_p.restore();
}

void TCanvas::Fill(const QRectF& r, const QColor& color) {
    m_p.fillRect(r, color);
}

void TCanvas::FillPath(const QPainterPath& path, const QBrush& fill) {
    m_p.fillPath(path, fill);
}

void TCanvas::Shape(const QPainterPath& path, const QBrush& fill, const QColor& outline) {
    m_p.fillPath(path, fill);
    // The outline is the band of the shape within one pixel of its edge: sharp on straight edges
    // that lie on pixel boundaries, smooth on curves.
    QPainterPathStroker stroker;
    // The stroke is centred on the edge, so half of its width falls outside and the intersection
    // cuts it off. At 32 pixels the width is 1 unit, which leaves 0.5 unit, or one pixel, inside;
    // the outline never makes a shape larger.
    stroker.setWidth(2.0 * Px());
    stroker.setJoinStyle(Qt::MiterJoin);
    const QPainterPath band = stroker.createStroke(path).intersected(path);
    m_p.fillPath(band, outline);
}

namespace {
QPainterPath boxPath(const QRectF& r, double radius) {
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}
} // namespace

void TCanvas::Box(const QRectF& r, const QColor& fill, const QColor& outline, double radius) {
    Shape(boxPath(r, radius), fill, outline);
}

void TCanvas::GradientBox(const QRectF& r, const QColor& top, const QColor& bottom, const QColor& outline,
                          double radius) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    Shape(boxPath(r, radius), g, outline);
}

void TCanvas::Stroke(const QPainterPath& path, const QColor& color, double pixels, Qt::PenCapStyle cap) {
    // The painter's scale also applies to the pen, so the width is given in units: 2 pixels at K()
    // = 2 is a pen of 1 unit.
    QPen pen(color, pixels * Px(), Qt::SolidLine, cap, Qt::RoundJoin);
    m_p.strokePath(path, pen);
}

void TCanvas::Line(QPointF a, QPointF b, const QColor& color, double pixels, Qt::PenCapStyle cap) {
    QPainterPath path(a);
    path.lineTo(b);
    Stroke(path, color, pixels, cap);
}

void TCanvas::Ellipse(const QRectF& r, const QBrush& fill, const QColor& outline) {
    QPainterPath path;
    path.addEllipse(r);
    Shape(path, fill, outline);
}

void TCanvas::Text(const QRectF& r, const QString& text, const QColor& color, double pixelHeight, bool bold) {
    m_p.save();
    // The rectangle has to be mapped while the canvas transform is still set. After the reset the
    // font size counts in device pixels, so the glyphs are laid out at their final size and not
    // scaled.
    const QRectF device = m_p.transform().mapRect(r);
    m_p.resetTransform();
    QFont font(QStringLiteral("DejaVu Sans"));
    // QFont accepts only pixel sizes above zero, so a height that rounds to 0, such as 0.3,
    // becomes 1.
    font.setPixelSize(qMax(1, int(std::lround(pixelHeight))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    m_p.setFont(font);
    m_p.setPen(color);
    m_p.drawText(device, Qt::AlignCenter, text);
    m_p.restore();
}

void TCanvas::Document(const QRectF& r, const QColor& fill) {
    // The fold is a whole number of units, so its edges stay on pixel boundaries at 16 and 32
    // pixels if r lies on them: a width of 10 gives 3.2, rounded to 3.
    const double f = std::round(r.width() * 0.32);
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - f, r.top());
    page.lineTo(r.right(), r.top() + f);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    Shape(page, fill, Ink::Outline);
    QPainterPath fold;
    fold.moveTo(r.right() - f, r.top());
    fold.lineTo(r.right() - f, r.top() + f);
    fold.lineTo(r.right(), r.top() + f);
    fold.closeSubpath();
    Shape(fold, Ink::PaperShade, Ink::Outline);
}

void TCanvas::TextLines(const QRectF& r, int count) {
    const double step = r.height() / count;
    for (int i = 0; i < count; ++i) {
        const double y = r.top() + i * step;
        // Each third line is cut to 60 percent, like the end of a paragraph; with a count of 3
        // only the last one is short.
        const double w = (i % 3 == 2) ? r.width() * 0.6 : r.width();
        Fill(QRectF(r.left(), y, w, Large() ? 1.0 : Px()), Ink::Line);
    }
}

// The body's top edge follows the front half of the lid's ellipse, so the lid is painted last to
// close the drum. Arc angles run counterclockwise from the right: 180 to 360 passes through the
// bottom, and 0 to -180 does so from right to left.
void TCanvas::Database(const QRectF& r, const QColor& color, const QColor& dark) {
    const double e = r.height() * 0.28; // height of the drum's ellipse
    QPainterPath body;
    body.moveTo(r.left(), r.top() + e / 2);
    body.lineTo(r.left(), r.bottom() - e / 2);
    body.arcTo(QRectF(r.left(), r.bottom() - e, r.width(), e), 180, 180);
    body.lineTo(r.right(), r.top() + e / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), e), 0, -180);
    body.closeSubpath();
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, color);
    g.setColorAt(0.45, color.lighter(135));
    g.setColorAt(1, color.darker(115));
    Shape(body, g, dark);
    // The bands between the drum's layers.
    for (int i = 1; i <= 2; ++i) {
        // The bands split the side, which is the height less one ellipse, into three layers. For a
        // height of 16, e is 4.48 and the bands' ends lie 6.08 and 9.92 below the top.
        const double y = r.top() + e / 2 + i * (r.height() - e) / 3.0;
        QPainterPath band;
        band.arcMoveTo(QRectF(r.left(), y - e / 2, r.width(), e), 180);
        band.arcTo(QRectF(r.left(), y - e / 2, r.width(), e), 180, 180);
        Stroke(band, dark, 1.0);
    }
    Ellipse(QRectF(r.left(), r.top(), r.width(), e), color.lighter(150), dark);
}

void TCanvas::Coin(const QPointF& c, double radius, const QColor& face, const QColor& dark,
                   const QColor& light) {
    const QRectF outer(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    // The light sits up and left of the centre. The farthest point of the rim is about 1.5 radii
    // from it, within the gradient's 1.6, so the shade deepens right up to the edge.
    QRadialGradient g(c.x() - radius * 0.35, c.y() - radius * 0.35, radius * 1.6);
    g.setColorAt(0, light);
    g.setColorAt(0.55, face);
    g.setColorAt(1, dark);
    Ellipse(outer, g, dark.darker(120));
    const double inner = radius * 0.72;
    QPainterPath ring;
    ring.addEllipse(c, inner, inner);
    Stroke(ring, dark, Large() ? 1.0 : 0.8);
}

void TCanvas::PlusBadge(const QPointF& c, double r) {
    Ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Ink::Green, Ink::GreenDark);
    // Bars one unit wide on pixel boundaries, so the sign stays sharp at 16 pixels.
    const double a = std::round(r * 0.6 * K()) / K();
    Fill(QRectF(c.x() - a, c.y() - 0.5, 2 * a, 1), Qt::white);
    Fill(QRectF(c.x() - 0.5, c.y() - a, 1, 2 * a), Qt::white);
}

void TCanvas::MinusBadge(const QPointF& c, double r) {
    Ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Ink::Red, Ink::RedDark);
    const double a = std::round(r * 0.6 * K()) / K();
    Fill(QRectF(c.x() - a, c.y() - 0.5, 2 * a, 1), Qt::white);
}

void TCanvas::CrossBadge(const QPointF& c, double r) {
    Ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Ink::Red, Ink::RedDark);
    // Along the diagonal 0.42 of the radius on each axis reaches about 0.59 of it, close to the
    // arms of the plus.
    const double a = r * 0.42;
    const double w = Large() ? 2.5 : 1.5;
    Line(QPointF(c.x() - a, c.y() - a), QPointF(c.x() + a, c.y() + a), Qt::white, w, Qt::RoundCap);
    Line(QPointF(c.x() + a, c.y() - a), QPointF(c.x() - a, c.y() + a), Qt::white, w, Qt::RoundCap);
}

// The tip and the end must differ, as the direction is divided by their distance. The point takes
// 1.3 widths and the eraser 0.9, so the body needs a length above 2.2 widths: more than 6.6 units
// for a width of 3.
void TCanvas::Pencil(QPointF tip, QPointF end, double width) {
    const QPointF d = end - tip;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u(d.x() / len, d.y() / len);
    // Half the width at right angles to the axis, so adding and subtracting it gives the two long
    // sides at any slant.
    const QPointF n(-u.y() * width / 2, u.x() * width / 2);
    const double point = width * 1.3;
    const QPointF base = tip + u * point;
    const QPointF ferrule = end - u * (width * 0.9);
    const auto quad = [](QPointF p1, QPointF p2, QPointF p3, QPointF p4) {
        QPainterPath path(p1);
        path.lineTo(p2);
        path.lineTo(p3);
        path.lineTo(p4);
        path.closeSubpath();
        return path;
    };
    // Body.
    const QPainterPath body = quad(base + n, ferrule + n, ferrule - n, base - n);
    QLinearGradient g(base + n, base - n);
    g.setColorAt(0, Ink::Yellow.lighter(115));
    g.setColorAt(1, Ink::Orange);
    Shape(body, g, Ink::OrangeDark);
    // Eraser end.
    Shape(quad(ferrule + n, end + n, end - n, ferrule - n), QColor(0xe7, 0x8a, 0x9a),
          QColor(0x9c, 0x4a, 0x58));
    // Sharpened wood and lead.
    QPainterPath wood;
    wood.moveTo(tip);
    wood.lineTo(base + n);
    wood.lineTo(base - n);
    wood.closeSubpath();
    Shape(wood, QColor(0xf3, 0xd9, 0xb1), QColor(0x8a, 0x6a, 0x40));
    QPainterPath lead;
    lead.moveTo(tip);
    // The same factor 0.4 along the axis and across it keeps the lead's sides on the sloping sides
    // of the wood.
    lead.lineTo(tip + u * (point * 0.4) + n * 0.4);
    lead.lineTo(tip + u * (point * 0.4) - n * 0.4);
    lead.closeSubpath();
    FillPath(lead, QColor(0x40, 0x40, 0x40));
}

void TCanvas::Magnifier(const QPointF& c, double r) {
    // The cosine of 45 degrees puts the handle's start on the rim. The lens is painted afterwards
    // and covers the round cap that reaches into it.
    const double h = r * 0.7071;
    Line(QPointF(c.x() + h, c.y() + h), QPointF(c.x() + r * 1.75, c.y() + r * 1.75), QColor(0x4a, 0x4a, 0x4a),
         Large() ? 3.5 : 2.0, Qt::RoundCap);
    QRadialGradient glass(c.x() - r * 0.3, c.y() - r * 0.3, r * 1.3);
    glass.setColorAt(0, QColor(0xff, 0xff, 0xff, 240));
    glass.setColorAt(1, Ink::BlueLight);
    QPainterPath lens;
    lens.addEllipse(c, r, r);
    FillPath(lens, glass);
    Stroke(lens, QColor(0x4a, 0x4a, 0x4a), Large() ? 2.0 : 1.3);
}

void TCanvas::Gear(const QPointF& c, double r, const QColor& color, const QColor& dark) {
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = (i / double(teeth * 4)) * 2 * M_PI - M_PI / 2;
        // Four points make one tooth: 1 and 2 lie on the outer radius, 3 and the next 0 on the
        // inner one, which gives flat tips, flat gaps and sloping flanks. The 32 points are 11.25
        // degrees apart, starting at the top.
        const bool out = (i % 4 == 1) || (i % 4 == 2);
        const double rr = out ? r : r * 0.76;
        const QPointF p(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            gear.moveTo(p);
        else
            gear.lineTo(p);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, r * 0.32, r * 0.32);
    // Cutting the hole out of the path leaves the background visible through it and lets Shape
    // outline its rim too.
    gear = gear.subtracted(hole);
    QLinearGradient g(c.x(), c.y() - r, c.x(), c.y() + r);
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color.darker(110));
    Shape(gear, g, dark);
}

void TCanvas::Triangle(const QRectF& r, int direction, const QColor& fill, const QColor& outline) {
    QPainterPath t;
    switch (direction) {
    case 1:
        t.moveTo(r.left(), r.top());
        t.lineTo(r.right(), r.center().y());
        t.lineTo(r.left(), r.bottom());
        break;
    case -1:
        t.moveTo(r.right(), r.top());
        t.lineTo(r.left(), r.center().y());
        t.lineTo(r.right(), r.bottom());
        break;
    case 2:
        t.moveTo(r.left(), r.top());
        t.lineTo(r.right(), r.top());
        t.lineTo(r.center().x(), r.bottom());
        break;
    // Up is the fallback, so -2 and any value without a case of its own end here.
    default:
        t.moveTo(r.left(), r.bottom());
        t.lineTo(r.center().x(), r.top());
        t.lineTo(r.right(), r.bottom());
        break;
    }
    t.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, fill.lighter(120));
    g.setColorAt(1, fill);
    Shape(t, g, outline);
}

// The parts overlap on purpose: the body starts at 0.3 of the height and hides the foot of the
// upper sheet, which ends at 0.4, while the lower sheet starts at 0.62 and covers the body's lower
// edge at 0.75.
void TCanvas::Printer(const QRectF& r) {
    const double w = r.width(), h = r.height();
    // Paper in, the body, paper out.
    Box(QRectF(r.left() + w * 0.22, r.top(), w * 0.56, h * 0.4), Ink::Paper, Ink::Outline);
    GradientBox(QRectF(r.left(), r.top() + h * 0.3, w, h * 0.45), QColor(0x9a, 0xa1, 0xaa),
                QColor(0x6b, 0x72, 0x7b), QColor(0x46, 0x4b, 0x52), Large() ? 1.5 : 0.8);
    Fill(QRectF(r.right() - w * 0.2, r.top() + h * 0.4, w * 0.1, Large() ? 1.5 : 1), Ink::Green.lighter(130));
    Box(QRectF(r.left() + w * 0.22, r.top() + h * 0.62, w * 0.56, h * 0.38), Ink::Paper, Ink::Outline);
    if (Large())
        TextLines(QRectF(r.left() + w * 0.3, r.top() + h * 0.75, w * 0.4, h * 0.2), 3);
}

void TCanvas::Table(const QRectF& r, int columns, int rows, const QColor& header) {
    Box(r, Ink::Paper, Ink::Outline);
    // The header counts as one more row, and the outline's two pixels are left out. A height of 14
    // at K() = 1 with 3 rows gives 12 / 4 = 3 units each.
    const double rowH = (r.height() - 2 * Px()) / (rows + 1);
    Fill(QRectF(r.left() + Px(), r.top() + Px(), r.width() - 2 * Px(), rowH), header);
    for (int i = 1; i <= rows; ++i) {
        // Rounding to whole pixels keeps the rules from blurring when the rows do not divide
        // evenly: 4.3 at K() = 2 becomes 4.5. The first rule lies directly under the header.
        const double y = std::round((r.top() + Px() + i * rowH) * K()) / K();
        Fill(QRectF(r.left() + Px(), y, r.width() - 2 * Px(), Px()), Ink::Line);
    }
    for (int c = 1; c < columns; ++c) {
        const double x = std::round((r.left() + c * r.width() / columns) * K()) / K();
        Fill(QRectF(x, r.top() + Px(), Px(), r.height() - 2 * Px()), Ink::Line);
    }
}

} // namespace Artwork
