// Draws the blank pictures the program shows for an item without photos: an empty coin face of
// each metal, obverse and reverse, and an empty bar of each metal. Every picture is a 450 x 450
// PNG with a transparent background.
//
//   lw_mkblankpictures <output folder>
//
// Writes coin-<metal>-obverse.png, coin-<metal>-reverse.png and bar-<metal>.png for the metals
// gold, silver, platinum, palladium, rhodium and copper. Nothing but shapes and gradients is
// drawn (no fonts), so every machine makes the same pixels.

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

constexpr int kSize = 450;

// The colours of one metal: the brightest highlight, the body and the deepest shade.
struct Metal {
    const char* name;
    QColor light, body, dark;
};

const Metal kMetals[] = {
    {"gold", QColor(0xFF, 0xF1, 0xB0), QColor(0xD9, 0xAE, 0x3C), QColor(0x7A, 0x55, 0x0C)},
    {"silver", QColor(0xFF, 0xFF, 0xFF), QColor(0xC4, 0xC7, 0xCC), QColor(0x5E, 0x63, 0x6B)},
    {"platinum", QColor(0xFA, 0xFB, 0xFD), QColor(0xD3, 0xD6, 0xDB), QColor(0x6E, 0x74, 0x7E)},
    {"palladium", QColor(0xF2, 0xF1, 0xEE), QColor(0xB4, 0xB1, 0xAA), QColor(0x55, 0x52, 0x4C)},
    {"rhodium", QColor(0xF4, 0xFA, 0xFF), QColor(0xC6, 0xD6, 0xE8), QColor(0x46, 0x5C, 0x78)},
    {"copper", QColor(0xFF, 0xD1, 0xAE), QColor(0xC0, 0x6E, 0x3A), QColor(0x5C, 0x2A, 0x10)},
};

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// A soft shadow under a shape: concentric copies of it, each fainter and larger.
void drawShadow(QPainter& p, const QPainterPath& shape, const QPointF& offset) {
    p.save();
    p.setPen(Qt::NoPen);
    p.translate(offset);
    constexpr int steps = 10;
    for (int i = steps; i >= 1; --i) {
        QPainterPathStroker stroker;
        stroker.setWidth(2.0 * i);
        stroker.setJoinStyle(Qt::RoundJoin);
        p.setBrush(QColor(0, 0, 0, 6));
        p.drawPath(stroker.createStroke(shape).united(shape));
    }
    p.restore();
}

// Light falls from the upper left everywhere: a raised surface is bright there and dark at the
// lower right, a sunk one the other way round.
QLinearGradient slope(const QRectF& r, const Metal& m, bool raised) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, raised ? m.light : m.dark);
    g.setColorAt(0.5, m.body);
    g.setColorAt(1, raised ? m.dark : m.light);
    return g;
}

QRectF circle(double radius) {
    const double c = kSize / 2.0;
    return QRectF(c - radius, c - radius, 2 * radius, 2 * radius);
}

void drawCoin(QPainter& p, const Metal& m, bool obverse) {
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    constexpr double outer = 212, rimInner = 186, field = 178;

    QPainterPath disc;
    disc.addEllipse(circle(outer));
    drawShadow(p, disc, QPointF(5, 7));

    // The edge of the piece and the raised rim.
    p.setPen(QPen(withAlpha(m.dark, 200), 1.5));
    p.setBrush(slope(circle(outer), m, true));
    p.drawEllipse(circle(outer));
    p.setPen(Qt::NoPen);
    QRadialGradient rimSheen(centre, outer);
    rimSheen.setColorAt(0.80, withAlpha(m.light, 0));
    rimSheen.setColorAt(0.93, withAlpha(m.light, 90));
    rimSheen.setColorAt(1.00, withAlpha(m.dark, 40));
    p.setBrush(rimSheen);
    p.drawEllipse(circle(outer));

    // The inner wall of the rim drops to the field: lit where the rim's outside is shaded.
    p.setBrush(slope(circle(rimInner), m, false));
    p.drawEllipse(circle(rimInner));

    // The field, slightly domed, with a broad highlight towards the light.
    QRadialGradient dome(centre.x() - 60, centre.y() - 70, field * 1.35);
    dome.setColorAt(0, mix(m.light, m.body, 0.25));
    dome.setColorAt(0.55, m.body);
    dome.setColorAt(1, mix(m.body, m.dark, 0.45));
    p.setBrush(dome);
    p.drawEllipse(circle(field));

    if (obverse) {
        // A beaded border inside the rim; each bead is a small dome of its own.
        constexpr int beads = 96;
        constexpr double ring = field - 12, bead = 4.2;
        for (int i = 0; i < beads; ++i) {
            const double a = 2 * M_PI * i / beads;
            const QPointF at(centre.x() + ring * std::cos(a), centre.y() + ring * std::sin(a));
            QRadialGradient g(at.x() - bead * 0.4, at.y() - bead * 0.4, bead * 1.4);
            g.setColorAt(0, m.light);
            g.setColorAt(0.6, m.body);
            g.setColorAt(1, m.dark);
            p.setBrush(g);
            p.drawEllipse(at, bead, bead);
        }
        // A plain raised medallion in the middle, where the design would be struck.
        const QRectF medallion = circle(112);
        p.setPen(QPen(withAlpha(m.dark, 110), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(medallion.translated(1.5, 1.5));
        p.setPen(QPen(withAlpha(m.light, 170), 3));
        p.drawEllipse(medallion.translated(-1.5, -1.5));
    } else {
        // Fine lathe rings, as on a polished blank, and a sunk inner ring.
        p.setBrush(Qt::NoBrush);
        for (double r = 24; r < field - 20; r += 9) {
            p.setPen(QPen(withAlpha(m.dark, 22), 1.2));
            p.drawEllipse(circle(r));
            p.setPen(QPen(withAlpha(m.light, 30), 1.0));
            p.drawEllipse(circle(r + 2.5));
        }
        const QRectF inner = circle(field - 18);
        p.setPen(QPen(withAlpha(m.light, 170), 3));
        p.drawEllipse(inner.translated(1.5, 1.5));
        p.setPen(QPen(withAlpha(m.dark, 130), 3));
        p.drawEllipse(inner.translated(-1.5, -1.5));
    }

    // A glint on the upper left of the rim.
    QRadialGradient glint(centre.x() - 120, centre.y() - 130, 90);
    glint.setColorAt(0, withAlpha(Qt::white, 120));
    glint.setColorAt(1, withAlpha(Qt::white, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glint);
    QPainterPath rim;
    rim.addEllipse(circle(outer));
    QPainterPath hole;
    hole.addEllipse(circle(rimInner));
    p.drawPath(rim.subtracted(hole));
}

// A cast bar seen from above: a flat top, four sloping sides and a sunk panel where the
// stamp would go.
void drawBar(QPainter& p, const Metal& m) {
    const QRectF base(40, 112, 370, 226);
    const QRectF top = base.adjusted(30, 26, -30, -26);

    QPainterPath outline;
    outline.addRoundedRect(base, 16, 16);
    drawShadow(p, outline, QPointF(6, 9));

    p.setPen(QPen(withAlpha(m.dark, 210), 1.5));
    p.setBrush(m.body);
    p.drawRoundedRect(base, 16, 16);

    // The four sides, each lit by how it faces the light.
    const QPointF b0 = base.topLeft(), b1 = base.topRight(), b2 = base.bottomRight(), b3 = base.bottomLeft();
    const QPointF t0 = top.topLeft(), t1 = top.topRight(), t2 = top.bottomRight(), t3 = top.bottomLeft();
    struct Side {
        QPolygonF shape;
        QColor colour;
    };
    const Side sides[] = {
        {QPolygonF({b0, b1, t1, t0}), mix(m.body, m.light, 0.55)}, // upper: towards the light
        {QPolygonF({b0, t0, t3, b3}), mix(m.body, m.light, 0.25)}, // left
        {QPolygonF({b1, b2, t2, t1}), mix(m.body, m.dark, 0.40)},  // right
        {QPolygonF({b3, t3, t2, b2}), mix(m.body, m.dark, 0.60)},  // lower: away from it
    };
    p.save();
    p.setClipPath(outline);
    p.setPen(Qt::NoPen);
    for (const Side& s : sides) {
        p.setBrush(s.colour);
        p.drawPolygon(s.shape);
    }
    // The edges where the sides meet the top.
    p.setPen(QPen(withAlpha(m.dark, 90), 1.2));
    for (const auto& [from, to] : {std::pair{b0, t0}, {b1, t1}, {b2, t2}, {b3, t3}})
        p.drawLine(from, to);
    p.restore();

    // The top, with a sheen across it.
    QLinearGradient sheen(top.topLeft(), top.bottomRight());
    sheen.setColorAt(0, mix(m.light, m.body, 0.2));
    sheen.setColorAt(0.45, m.body);
    sheen.setColorAt(0.55, mix(m.body, m.light, 0.35));
    sheen.setColorAt(1, mix(m.body, m.dark, 0.35));
    p.setPen(QPen(withAlpha(m.light, 160), 1.5));
    p.setBrush(sheen);
    p.drawRoundedRect(top, 6, 6);

    // The sunk panel: shaded on its upper left wall, lit on its lower right one.
    const QRectF panel = top.adjusted(26, 24, -26, -24);
    p.setPen(Qt::NoPen);
    p.setBrush(slope(panel, m, false));
    p.drawRoundedRect(panel, 10, 10);
    QLinearGradient floor(panel.topLeft(), panel.bottomRight());
    floor.setColorAt(0, mix(m.body, m.dark, 0.15));
    floor.setColorAt(1, mix(m.body, m.light, 0.15));
    p.setBrush(floor);
    p.drawRoundedRect(panel.adjusted(5, 5, -5, -5), 7, 7);
}

void save(const QImage& image, const QString& path) {
    QFile file(path + QStringLiteral(".tmp"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    QImageWriter writer(&file, "png");
    if (!writer.write(image))
        fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
    file.close();
    QFile::remove(path);
    if (!file.rename(path))
        fail(QStringLiteral("cannot move the result to %1").arg(path));
}

template <typename Draw> void paint(const QString& path, Draw&& draw) {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    save(image.convertToFormat(QImage::Format_ARGB32), path);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: lw_mkblankpictures <output folder>\n");
        return 2;
    }
    const QDir out(args.at(1));
    try {
        if (!QDir().mkpath(out.path()))
            fail(QStringLiteral("cannot make the folder %1").arg(out.path()));
        for (const Metal& m : kMetals) {
            const QString name = QLatin1String(m.name);
            paint(out.filePath(QStringLiteral("coin-%1-obverse.png").arg(name)),
                  [&](QPainter& p) { drawCoin(p, m, true); });
            paint(out.filePath(QStringLiteral("coin-%1-reverse.png").arg(name)),
                  [&](QPainter& p) { drawCoin(p, m, false); });
            paint(out.filePath(QStringLiteral("bar-%1.png").arg(name)), [&](QPainter& p) { drawBar(p, m); });
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lw_mkblankpictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
