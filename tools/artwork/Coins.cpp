// The catalogue preset pictures: struck coins with a motif in relief and their legend, and
// minted or cast bars with their stamp, 100 x 100 pixels each on a transparent ground, in the
// index order of src/collection/uCoinPresetImages.h.

#include "Artwork.h"
#include "uCoinPresetImages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRandomGenerator>
#include <cmath>
#include <vector>

namespace Artwork {

namespace {

// Edge length of one picture's cell. The drawing code below writes its coordinates out for a cell
// of 100, such as the centre at 50, so changing this value alone would move the cells but not
// scale what is in them.
constexpr int Size = 100;

// The four shades all drawing for one metal uses, from the lit edge down to the outline and
// shadow.
struct TMetalTones {
    QColor Light, Mid, Dark, Deep;
};

// Metal 0 gets the yellow shades and any other value the grey ones. The bar stamps make the same
// split when they choose between FINE GOLD and FINE SILVER.
TMetalTones tones(int metal) {
    if (metal == 0)
        return {QColor(0xff, 0xf0, 0xb4), QColor(0xe8, 0xbd, 0x55), QColor(0xa8, 0x78, 0x1c),
                QColor(0x6e, 0x4b, 0x0c)};
    return {QColor(0xff, 0xff, 0xff), QColor(0xd3, 0xd8, 0xdf), QColor(0x8c, 0x95, 0xa1),
            QColor(0x55, 0x5d, 0x68)};
}

// A path from a small subset of SVG path data: absolute M, L, Q, C and Z with numbers between.
QPainterPath svg(const char* data) {
    QPainterPath path;
    // Tokens are split at spaces only, so each letter and each number needs a space around it;
    // "M24,66" would not be understood.
    const QStringList tokens = QString::fromLatin1(data).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int i = 0;
    // Takes one token and steps on. The callers store each number in its own variable of one
    // declaration, which fixes the order from left to right; as arguments of a single call the
    // order would be unspecified and x and y could swap.
    const auto num = [&] { return tokens.at(i++).toDouble(); };
    QChar command;
    // The command stays in force until the next letter, so "L 1 2 3 4" draws two lines.
    while (i < tokens.size()) {
        const QString t = tokens.at(i);
        if (t.at(0).isLetter()) {
            command = t.at(0);
            ++i;
            if (command == QLatin1Char('Z')) {
                path.closeSubpath();
                // Z takes no numbers. Going on to the branches below would end in Fail(), which is
                // also where a number straight after Z, a number before the first letter or an
                // unknown letter ends up.
                continue;
            }
        }
        if (command == QLatin1Char('M')) {
            const double x = num(), y = num();
            path.moveTo(x, y);
            // Further pairs after a move are lines, as in SVG: "M 0 0 5 5" moves to the origin and
            // draws a line to (5, 5).
            command = QLatin1Char('L');
        } else if (command == QLatin1Char('L')) {
            const double x = num(), y = num();
            path.lineTo(x, y);
        } else if (command == QLatin1Char('Q')) {
            const double cx = num(), cy = num(), x = num(), y = num();
            path.quadTo(cx, cy, x, y);
        } else if (command == QLatin1Char('C')) {
            const double c1x = num(), c1y = num(), c2x = num(), c2y = num(), x = num(), y = num();
            path.cubicTo(c1x, c1y, c2x, c2y, x, y);
        } else {
            Fail(QStringLiteral("bad path data: %1").arg(QLatin1String(data)));
        }
    }
    return path;
}

// A closed outline from its right half (from the top of the middle line to its bottom),
// mirrored about x = 50.
QPainterPath mirrored(const std::vector<QPointF>& half) {
    // Needs at least one point. The first and last points should lie on x = 50, because they are
    // not mirrored.
    QPainterPath path(half.front());
    for (size_t i = 1; i < half.size(); ++i)
        path.lineTo(half[i]);
    // Runs from the last point but one back to the second. With four points the index takes the
    // values 2 and 1, so the two on the middle line are not repeated.
    for (size_t i = half.size() - 1; i-- > 1;)
        path.lineTo(QPointF(100 - half[i].x(), half[i].y()));
    path.closeSubpath();
    return path;
}

QPainterPath circle(double x, double y, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(x, y), r, r);
    return p;
}

QPainterPath ellipse(double x, double y, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(x, y), rx, ry);
    return p;
}

// Turns a line into an area with rounded ends, so that it can be added to or cut from a motif and
// shaded by relief() like any other shape. The ends reach half the width beyond the line.
QPainterPath strokeOf(const QPainterPath& line, double width) {
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(line);
}

// Makes 2 * points corners that alternate between the outer and the inner radius. The first points
// straight up, because y grows downwards and the angle starts at -90 degrees. A five-pointed star
// has 10 corners, 36 degrees apart. `turn` is in radians.
QPainterPath star(double x, double y, double outer, double inner, int points, double turn = 0) {
    QPainterPath p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + turn + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF q(x + r * std::cos(a), y + r * std::sin(a));
        if (i == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    p.closeSubpath();
    return p;
}

QFont stampFont(double pixels, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes are whole numbers of at least 1, so sizes are rounded here: 6.2 becomes 6 and
    // 4.8 becomes 5.
    font.setPixelSize(qMax(1, int(std::lround(pixels))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The outline of text as a path, centred on (x, y).
QPainterPath textPath(const QString& text, double x, double y, double pixels, bool bold = true) {
    QPainterPath p;
    const QFont font = stampFont(pixels, bold);
    const QFontMetricsF fm(font);
    // addText() places the baseline, not the middle. With an ascent of 10 and a descent of 2 the
    // baseline goes 4 below y, and the text then reaches from y - 6 to y + 6.
    p.addText(x - fm.horizontalAdvance(text) / 2, y + (fm.ascent() - fm.descent()) / 2, font, text);
    return p;
}

// A raised shape: its shadow below right, its light edge above left, then its face.
void relief(QPainter& p, const QPainterPath& shape, const TMetalTones& t, bool deep = false) {
    // The three fills must keep this order: the face covers both shifted copies except for a thin
    // sliver at the lower right and the upper left. `deep` only makes the shadow stronger.
    p.fillPath(shape.translated(0.9, 1.1),
               QColor(t.Deep.red(), t.Deep.green(), t.Deep.blue(), deep ? 200 : 150));
    p.fillPath(shape.translated(-0.7, -0.7), t.Light);
    // The face's shading runs across the shape's own bounds, so small letters and large motifs
    // both go from the lighter to the darker tone in full.
    const QRectF b = shape.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, t.Mid.lighter(112));
    g.setColorAt(1, t.Dark.lighter(112));
    p.fillPath(shape, g);
}

// Letters struck along the upper rim, centred on the top.
void arcLegend(QPainter& p, const QString& text, double radius, const TMetalTones& t, double pixels) {
    const QFont font = stampFont(pixels);
    const QFontMetricsF fm(font);
    const double spacing = 0.6;
    // The whole length is measured first, so that the text can begin half of it to the left of the
    // top.
    double total = 0;
    for (const QChar ch : text)
        total += fm.horizontalAdvance(ch) + spacing;
    // Length divided by radius gives an angle: 69 pixels at a radius of 34.5 span 2 radians, so
    // the first letter begins at -1.
    double angle = -total / radius / 2; // radians from the top, left to right
    for (const QChar ch : text) {
        const double w = fm.horizontalAdvance(ch);
        const double a = angle + (w / 2) / radius;
        QTransform tr;
        // The angle counts clockwise from the top, hence the sine for x and the negative cosine
        // for y: angle 0 lies at (50, 50 - radius).
        tr.translate(50 + radius * std::sin(a), 50 - radius * std::cos(a));
        tr.rotateRadians(a);
        QPainterPath glyph;
        // Centred on the origin, so that the transform turns the letter about its own middle
        // before moving it to the rim.
        glyph.addText(-w / 2, fm.ascent() / 2 - 0.5, font, QString(ch));
        // The outline is transformed first and shaded afterwards. Rotating the painter instead
        // would turn each letter's shadow with it, and the light would no longer come from one
        // side.
        relief(p, tr.map(glyph), t);
        angle += (w + spacing) / radius;
    }
}

// Paints the coin from the ground up, each disc a little smaller than the one before, so the
// visible edges are what the later discs leave uncovered.
void coinBlank(QPainter& p, const TMetalTones& t) {
    // Soft shadow on the ground.
    QRadialGradient shadow(52, 53, 49);
    // Stops are fractions of the radius of 49: the shadow begins to fade at about 41.7 and is gone
    // at the edge.
    shadow.setColorAt(0.85, QColor(0, 0, 0, 70));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillPath(circle(52, 53, 49), shadow);
    // The rim, lit from the upper left.
    QConicalGradient rim(50, 50, 135);
    // The gradient starts at 135 degrees, the upper left, and runs once round. The light tone
    // stands at both 0 and 1 so that no seam shows, and the darkest part at 0.5 falls on the lower
    // right.
    rim.setColorAt(0, t.Light);
    rim.setColorAt(0.25, t.Mid);
    rim.setColorAt(0.5, t.Dark);
    rim.setColorAt(0.75, t.Mid);
    rim.setColorAt(1, t.Light);
    // Being 0.7 wider than the rim, this disc remains as a thin dark outline.
    p.fillPath(circle(50, 50, 47.5), t.Deep);
    p.fillPath(circle(50, 50, 46.8), rim);
    // The field, slightly dished.
    QRadialGradient field(42, 40, 52);
    field.setColorAt(0, t.Light);
    field.setColorAt(0.55, t.Mid);
    field.setColorAt(1, t.Dark);
    // Half a pixel of this disc stays visible around the field and separates it from the rim.
    p.fillPath(circle(50, 50, 41.5), t.Dark);
    p.fillPath(circle(50, 50, 41), field);
    // A ring of beads inside the rim.
    for (int i = 0; i < 72; ++i) {
        // One bead every 5 degrees, at radius 39, just inside the field's edge at 41.
        const double a = i * 2 * M_PI / 72;
        p.fillPath(circle(50 + 39 * std::cos(a), 50 + 39 * std::sin(a), 0.55), t.Dark);
    }
}

// Returns the motif's outline in the coordinates of a single cell, for the caller to shade. Cuts
// are made with subtracted(), whereas addPath() just appends another outline. A path is filled by
// the odd-even rule by default, so the order of cutting and adding matters: a part added after a
// cut can fill the inside of the hole.
QPainterPath motifPath(TPresetMotif motif) {
    switch (motif) {
    case TPresetMotif::MapleLeaf:
        return mirrored({{50, 24},
                         {54, 33},
                         {59, 31},
                         {57, 42},
                         {65, 36},
                         {67, 41},
                         {74, 39},
                         {70, 48},
                         {73, 50},
                         {62, 58},
                         {64, 63},
                         {52.5, 61},
                         {52, 72},
                         {50, 72}});
    case TPresetMotif::Wilderness: {
        QPainterPath p = svg("M 24 66 L 38 42 L 44 50 L 54 34 L 64 48 L 68 44 L 78 66 Z");
        // Taking a slightly shifted circle out of another leaves a crescent moon; the Lunar motif
        // is made the same way.
        p.addPath(circle(68, 31, 6).subtracted(circle(71, 29, 5.5)));
        return p;
    }
    case TPresetMotif::Flower: {
        QPainterPath p;
        for (int i = 0; i < 6; ++i) {
            QTransform tr;
            // The transform called last acts first: the petal is turned about the origin, where
            // its inner tip lies, and then moved to the flower's centre. Moving it first would
            // swing it around the corner of the cell.
            tr.translate(50, 48);
            tr.rotate(i * 60);
            p.addPath(tr.map(ellipse(0, -11, 6, 11)));
        }
        p = p.simplified();
        // Cuts a hole of radius 6 and puts back a disc of 4.5, which leaves a groove 1.5 wide
        // around the flower's centre.
        return p.subtracted(circle(50, 48, 6)).united(circle(50, 48, 4.5));
    }
    case TPresetMotif::Kangaroo:
        return svg(
            "M 22 72 Q 30 66 40 62 Q 34 52 40 44 Q 46 34 58 36 Q 62 30 64 26 L 63 19 L 67 25 L 69 20 L 69 27 "
            "Q 76 30 79 35 Q 74 38 68 38 Q 66 44 68 48 L 74 51 L 73 53 L 66 51 Q 63 56 58 58 Q 56 64 60 68 "
            "L 72 71 L 72 74 L 52 74 Q 48 70 46 66 Q 36 70 22 74 Z");
    case TPresetMotif::Lunar: {
        QPainterPath p = circle(50, 44, 17).subtracted(circle(58, 39, 15));
        p.addPath(strokeOf(svg("M 36 64 Q 44 58 50 64 Q 56 70 64 64"), 3.2));
        p.addPath(strokeOf(svg("M 56 56 Q 62 52 68 56"), 2.6));
        p.addPath(star(66, 28, 4, 1.7, 5));
        return p;
    }
    case TPresetMotif::Swan: {
        QPainterPath p =
            svg("M 40 64 Q 32 60 36 52 Q 30 44 32 36 Q 33 29 30 30 L 24 33 L 30 27 Q 36 22 40 28 "
                "Q 42 34 40 42 Q 40 50 48 50 Q 60 46 70 50 L 78 44 Q 78 58 70 64 Q 56 68 40 64 Z");
        p.addPath(strokeOf(svg("M 26 71 Q 32 68 38 71 Q 44 74 50 71 Q 56 68 62 71 Q 68 74 74 71"), 2.2));
        return p;
    }
    case TPresetMotif::BirdOfParadise: {
        QPainterPath p =
            svg("M 34 40 L 28 42 L 34 37 Q 36 30 43 31 Q 52 32 56 40 Q 60 48 54 54 Q 46 56 42 50 "
                "Q 38 46 34 40 Z");
        p.addPath(strokeOf(svg("M 54 52 Q 66 60 62 72"), 2.4));
        p.addPath(strokeOf(svg("M 55 50 Q 72 52 74 66"), 2.4));
        p.addPath(strokeOf(svg("M 52 54 Q 56 66 48 72"), 2.0));
        p.addPath(strokeOf(svg("M 26 58 Q 50 62 76 56"), 2.6));
        return p;
    }
    case TPresetMotif::Trident: {
        QPainterPath p = svg("M 48 40 L 52 40 L 52 74 L 48 74 Z");
        p.addPath(svg("M 36 26 L 40 26 L 40 38 Q 40 42 44 42 L 56 42 Q 60 42 60 38 L 60 26 L 64 26 L 64 40 "
                      "Q 64 46 58 46 L 42 46 Q 36 46 36 40 Z"));
        p.addPath(svg("M 48 24 L 50 18 L 52 24 L 52 42 L 48 42 Z"));
        p.addPath(svg("M 34 28 L 38 20 L 42 28 Z"));
        p.addPath(svg("M 58 28 L 62 20 L 66 28 Z"));
        return p.simplified();
    }
    case TPresetMotif::CrownShield: {
        QPainterPath shield = svg("M 36 40 L 64 40 L 64 56 Q 64 68 50 74 Q 36 68 36 56 Z");
        shield = shield.subtracted(svg("M 40 44 L 60 44 L 60 56 Q 60 65 50 70 Q 40 65 40 56 Z"));
        shield.addPath(star(50, 56, 7, 3, 5));
        shield.addPath(svg("M 38 36 L 36 24 L 43 30 L 50 20 L 57 30 L 64 24 L 62 36 Z"));
        return shield;
    }
    case TPresetMotif::Crown: {
        QPainterPath p = svg("M 32 62 L 28 36 L 39 46 L 50 28 L 61 46 L 72 36 L 68 62 Z");
        p.addPath(svg("M 32 64 L 68 64 L 68 70 L 32 70 Z"));
        p.addPath(circle(28, 34, 2.6));
        p.addPath(circle(50, 26, 2.8));
        p.addPath(circle(72, 34, 2.6));
        return p.simplified()
            .subtracted(circle(50, 54, 3))
            .subtracted(circle(40, 56, 2))
            .subtracted(circle(60, 56, 2));
    }
    case TPresetMotif::Lantern: {
        QPainterPath p = ellipse(50, 48, 17, 14);
        // The ribs are grooves cut out of the body. The middle one runs from 34 to 62, exactly the
        // body's height of 48 - 14 to 48 + 14.
        p = p.subtracted(strokeOf(svg("M 44 35 Q 38 48 44 61"), 1.6));
        p = p.subtracted(strokeOf(svg("M 56 35 Q 62 48 56 61"), 1.6));
        p = p.subtracted(strokeOf(svg("M 50 34 L 50 62"), 1.6));
        p.addPath(svg("M 42 31 L 58 31 L 58 35 L 42 35 Z"));
        p.addPath(svg("M 42 61 L 58 61 L 58 65 L 42 65 Z"));
        p.addPath(strokeOf(svg("M 50 24 L 50 31"), 1.8));
        p.addPath(svg("M 47 65 L 53 65 L 55 76 L 45 76 Z"));
        return p;
    }
    case TPresetMotif::Wings: {
        std::vector<QPointF> half = {{50, 36}, {56, 30}, {66, 24}, {78, 22}, {74, 28}, {80, 30}, {74, 35},
                                     {78, 38}, {71, 42}, {73, 46}, {64, 48}, {58, 50}, {54, 62}, {50, 66}};
        QPainterPath p = mirrored(half);
        p.addPath(circle(50, 30, 4));
        return p;
    }
    // These two are built in drawCoin() from the figure and the stars, so they have no outline
    // here.
    case TPresetMotif::Numeral:
    case TPresetMotif::StarRing:
        return QPainterPath();
    case TPresetMotif::Eagle: {
        std::vector<QPointF> half = {{50, 24}, {54, 25}, {55, 30}, {54, 34}, {60, 33}, {67, 28}, {79, 24},
                                     {75, 30}, {80, 32}, {74, 36}, {78, 39}, {71, 42}, {74, 45}, {64, 46},
                                     {58, 49}, {56, 55}, {61, 66}, {55, 63}, {50, 70}};
        QPainterPath p = mirrored(half);
        // The beak, and the eye cut on the next line, come after the mirroring and so appear on
        // one side only.
        p.addPath(svg("M 45 28 L 40 31 L 45 31 Z"));
        return p.simplified().subtracted(circle(52, 28, 1.1));
    }
    case TPresetMotif::Bison:
        return svg("M 28 50 Q 26 44 30 40 Q 32 34 38 34 L 36 29 L 41 33 Q 48 24 60 28 Q 72 30 76 40 L 80 42 "
                   "L 77 45 "
                   "Q 78 52 76 56 L 77 68 L 72 68 L 71 59 Q 62 61 53 58 L 51 68 L 46 68 L 45 58 Q 39 58 36 "
                   "56 "
                   "Q 32 57 30 54 Z")
            .subtracted(circle(34, 41, 1.2));
    case TPresetMotif::Cameo: {
        // The difference of the two ellipses is a frame 2.5 wide; the head added next stands free
        // inside it.
        QPainterPath frame = ellipse(50, 49, 18, 22).subtracted(ellipse(50, 49, 15.5, 19.5));
        frame.addPath(svg("M 46 68 Q 43 62 46 57 Q 41 51 44 44 Q 47 34 55 35 Q 61 37 61 44 L 64 49 L 61 50 "
                          "Q 62 53 60 55 Q 61 58 56 59 Q 55 64 58 68 Z"));
        frame.addPath(circle(45, 38, 5));
        return frame;
    }
    case TPresetMotif::Springbok:
        return svg(
            "M 30 52 Q 40 44 56 46 Q 62 44 64 38 L 61 27 L 65 35 L 67 27 L 67 37 Q 72 38 75 42 Q 71 45 67 44 "
            "Q 66 50 62 54 L 73 61 L 72 64 L 60 58 Q 52 61 46 58 L 35 67 L 33 65 L 40 56 Q 33 57 30 53 "
            "L 27 51 Z");
    case TPresetMotif::OrganPipes: {
        QPainterPath p;
        const double heights[] = {22, 28, 34, 40, 34, 28, 22};
        for (int i = 0; i < 7; ++i) {
            const double x = 30 + i * 6;
            // All pipes stand on y = 64 and differ only at the top, the tallest starting at 24.
            // They are 4.6 wide at steps of 6, which leaves gaps of 1.4.
            const double top = 64 - heights[i];
            QPainterPath pipe;
            pipe.addRoundedRect(QRectF(x, top, 4.6, heights[i]), 2, 2);
            // Cuts a small triangular mouth below the top of the pipe. For the first pipe, x = 30
            // and top = 42 give "M 31 48 L 33.6 48 L 32.3 50.5 Z". The temporary byte array lives
            // until the whole expression is done, so the pointer handed to svg() stays valid.
            pipe = pipe.subtracted(svg(QStringLiteral("M %1 %2 L %3 %2 L %4 %5 Z")
                                           .arg(x + 1)
                                           .arg(top + 6)
                                           .arg(x + 3.6)
                                           .arg(x + 2.3)
                                           .arg(top + 8.5)
                                           .toLatin1()
                                           .constData()));
            p.addPath(pipe);
        }
        p.addPath(svg("M 27 64 L 73 64 L 73 69 L 27 69 Z"));
        return p;
    }
    case TPresetMotif::Panda: {
        // Only the raised head and ears. drawCoin() paints the dark patches on top at fixed places
        // that match these, such as the ears at (38, 37) and (62, 37), so both have to be moved
        // together.
        QPainterPath p = circle(50, 50, 16);
        p.addPath(circle(38, 37, 6));
        p.addPath(circle(62, 37, 6));
        return p.simplified();
    }
    case TPresetMotif::Elephant: {
        QPainterPath p =
            svg("M 30 70 Q 26 60 30 50 Q 30 40 38 36 Q 46 30 56 34 Q 70 34 76 44 Q 80 52 76 58 L 76 70 "
                "L 70 70 L 70 62 L 63 62 L 63 70 L 57 70 L 57 60 Q 49 60 45 56 L 42 53 Q 36 57 36 64 "
                "L 36 70 Z");
        return p.subtracted(circle(38, 42, 1.2));
    }
    case TPresetMotif::PawPrint: {
        QPainterPath p = svg("M 38 62 Q 38 50 50 48 Q 62 50 62 62 Q 62 70 50 68 Q 38 70 38 62 Z");
        p.addPath(ellipse(36, 46, 4.5, 6));
        p.addPath(ellipse(45, 37, 4.5, 6.5));
        p.addPath(ellipse(55, 37, 4.5, 6.5));
        p.addPath(ellipse(64, 46, 4.5, 6));
        return p;
    }
    case TPresetMotif::Owl: {
        QPainterPath p =
            svg("M 36 34 L 38 24 L 44 30 Q 50 28 56 30 L 62 24 L 64 34 Q 68 48 64 62 Q 58 72 50 72 "
                "Q 42 72 36 62 Q 32 48 36 34 Z");
        // The eyes are cut out first and the pupils added afterwards, inside the holes; the other
        // way round the cut would remove them.
        p = p.subtracted(circle(43, 40, 5.5)).subtracted(circle(57, 40, 5.5));
        p.addPath(circle(43, 40, 2.4));
        p.addPath(circle(57, 40, 2.4));
        p = p.subtracted(svg("M 48 46 L 52 46 L 50 51 Z"));
        return p;
    }
    case TPresetMotif::Kookaburra: {
        QPainterPath p =
            svg("M 28 42 L 40 36 Q 44 28 52 30 Q 58 32 58 40 Q 64 46 66 56 L 75 66 L 68 66 Q 60 62 52 60 "
                "Q 44 56 44 46 L 40 42 Z");
        p = p.subtracted(circle(49, 35, 1.4));
        p.addPath(strokeOf(svg("M 26 64 Q 50 58 78 62"), 3));
        return p;
    }
    case TPresetMotif::Koala: {
        QPainterPath p = circle(50, 51, 15);
        p.addPath(circle(35, 40, 8));
        p.addPath(circle(65, 40, 8));
        p = p.simplified().subtracted(circle(44, 48, 1.8)).subtracted(circle(56, 48, 1.8));
        // The hole is one pixel larger all round than the nose put back into it, which leaves a
        // fine groove.
        p = p.subtracted(ellipse(50, 56, 5, 6.5));
        p.addPath(ellipse(50, 56, 4, 5.5));
        return p;
    }
    case TPresetMotif::AztecSun: {
        QPainterPath p = star(50, 48, 22, 15, 16);
        // The cut of radius 14 lies just inside the inner corners of the rays at 15, so a ring one
        // pixel thick still holds them together.
        p = p.subtracted(circle(50, 48, 14));
        p.addPath(circle(50, 48, 11).subtracted(circle(50, 48, 9.5)));
        p.addPath(circle(50, 48, 7));
        return p.subtracted(circle(47.5, 46.5, 1.1)).subtracted(circle(52.5, 46.5, 1.1));
    }
    case TPresetMotif::LionHead: {
        QPainterPath mane = star(50, 48, 21, 16, 14);
        QPainterPath face = circle(50, 50, 12);
        // The opening's radius of 13.5 is larger than the face's 12, and its centre lies one pixel
        // higher. The gap is therefore 2.5 at the top and 0.5 at the bottom.
        QPainterPath p = mane.subtracted(circle(50, 49, 13.5));
        p.addPath(face);
        p = p.subtracted(circle(45.5, 46, 1.4)).subtracted(circle(54.5, 46, 1.4));
        p = p.subtracted(svg("M 47 52 L 53 52 L 50 56 Z"));
        return p;
    }
    // Bars are drawn by their own functions and have no motif. Every motif is listed and there is
    // no default branch, which lets a compiler warn when a new one is left out.
    case TPresetMotif::MintedBar:
    case TPresetMotif::CastBar:
        break;
    }
    return QPainterPath();
}

void drawCoin(QPainter& p, const TCoinPresetImage& preset) {
    const TMetalTones t = tones(preset.Metal);
    coinBlank(p, t);
    const QString legend = QString::fromLatin1(preset.Legend);
    const QString figure = QString::fromLatin1(preset.Figure);
    // A legend of more than 16 characters is struck smaller, to take up less of the rim. After
    // rounding in stampFont() the two sizes are 5 and 6 pixels.
    arcLegend(p, legend, 34.5, t, legend.size() > 16 ? 5.2 : 6.2);
    switch (preset.Motif) {
    case TPresetMotif::Numeral:
        relief(p, textPath(figure, 50, 50, 24), t, true);
        relief(p, strokeOf(svg("M 30 66 Q 50 74 70 66"), 2.2), t);
        break;
    case TPresetMotif::StarRing:
        // Thirteen stars along the lower arc of the field.
        for (int i = 0; i < 13; ++i) {
            // Runs from 20 to 160 degrees in 12 equal steps. As y grows downwards, the seventh
            // star (i = 6) at 90 degrees is the lowest one.
            const double a = (20 + 140 * i / 12.0) * M_PI / 180;
            relief(p, star(50 + 29 * std::cos(a), 48 + 29 * std::sin(a), 2.4, 1.0, 5), t);
        }
        relief(p, textPath(figure, 50, 54, 18), t, true);
        break;
    case TPresetMotif::Panda:
        relief(p, motifPath(preset.Motif), t, true);
        // The dark patches of the panda, struck deeper.
        p.fillPath(ellipse(44, 48, 4, 5) + ellipse(56, 48, 4, 5) + ellipse(50, 56, 3, 2.2), t.Dark);
        // The glints lie within the eye patches and so have to be painted after them.
        p.fillPath(circle(44, 48, 1.3) + circle(56, 48, 1.3), t.Light);
        p.fillPath(circle(38, 37, 4) + circle(62, 37, 4), t.Dark);
        break;
    default:
        relief(p, motifPath(preset.Motif), t, true);
        relief(p, textPath(figure, 50, 80.5, 6.2), t);
        break;
    }
}

// Rough grain for a poured surface, the same on every build.
void grain(QPainter& p, const QPainterPath& area, const QColor& color, quint32 seed) {
    // The generator is seeded by the caller, and each position is drawn in a statement of its own,
    // so the same seed gives the same specks in the same order.
    QRandomGenerator random(seed);
    p.save();
    // Positions are picked in the bounding rectangle, which is larger than a sloping face; the
    // clip drops the specks outside it. It replaces the clip of the picture's cell until restore()
    // brings that back.
    p.setClipPath(area);
    const QRectF b = area.boundingRect();
    for (int i = 0; i < 260; ++i) {
        const double x = b.left() + random.bounded(b.width());
        const double y = b.top() + random.bounded(b.height());
        QColor c = color;
        // The opacity lies between 20 and 59 out of 255, so the specks only tint the metal.
        c.setAlpha(20 + random.bounded(40));
        p.fillRect(QRectF(x, y, 1.0 + random.bounded(2.0), 0.8), c);
    }
    p.restore();
}

// The lines of a bar's stamp, each (text, pixel height).
void stamp(QPainter& p, const QList<QPair<QString, double>>& lines, const QRectF& box, const TMetalTones& t) {
    double total = 0;
    for (const auto& l : lines)
        total += l.second * 1.25;
    // Starts half the total height above the middle. On a cast bar with one name line, 6.2 + 4.8 +
    // 7.5 at 1.25 each make 23.1, so in a box centred on 46 the first line begins at about 34.4.
    double y = box.center().y() - total / 2;
    for (const auto& l : lines) {
        // Taken from the size asked for, not the reduced one, so a line that is struck smaller
        // keeps its full height and the lines below stay in place.
        const double h = l.second * 1.25;
        // A name too long for the bar is struck smaller.
        double pixels = l.second;
        // Two pixels are kept free on each side. On the minted bar's face of 45 that leaves 41, so
        // a line that measures 82 at 8 pixels is struck at 4.
        const double width = QFontMetricsF(stampFont(pixels)).horizontalAdvance(l.first);
        if (width > box.width() - 4)
            pixels *= (box.width() - 4) / width;
        // Pressed into the metal: dark above left, light below right.
        const QPainterPath text = textPath(l.first, box.center().x(), y + h / 2, pixels);
        // The light copy goes down first and shows only where the dark letters don't cover it.
        p.fillPath(text.translated(0.6, 0.7), t.Light);
        p.fillPath(text, t.Dark);
        y += h;
    }
}

QList<QPair<QString, double>> barLines(const TCoinPresetImage& preset, double nameSize) {
    QList<QPair<QString, double>> lines;
    // With three or more words the last one gets a line to itself. Two words are split only if
    // they come to more than 11 characters with the space: 5 + 1 + 5 stays on one line, 5 + 1 + 6
    // becomes two.
    const QStringList words = QString::fromLatin1(preset.Legend).split(QLatin1Char(' '));
    // The maker's name on up to two lines.
    if (words.size() >= 3)
        lines << qMakePair(words.mid(0, words.size() - 1).join(QLatin1Char(' ')), nameSize)
              << qMakePair(words.last(), nameSize);
    else if (words.size() == 2 && words.join(QLatin1Char(' ')).size() > 11)
        lines << qMakePair(words[0], nameSize) << qMakePair(words[1], nameSize);
    else
        lines << qMakePair(words.join(QLatin1Char(' ')), nameSize);
    return lines;
}

void drawMintedBar(QPainter& p, const TCoinPresetImage& preset) {
    const TMetalTones t = tones(preset.Metal);
    const QRectF bar(23, 8, 54, 84);
    QPainterPath shadow;
    shadow.addRoundedRect(bar.translated(2.5, 3), 6, 6);
    p.fillPath(shadow, QColor(0, 0, 0, 60));
    QPainterPath outer;
    outer.addRoundedRect(bar, 6, 6);
    QLinearGradient edge(bar.topLeft(), bar.bottomRight());
    edge.setColorAt(0, t.Light);
    edge.setColorAt(0.5, t.Mid);
    edge.setColorAt(1, t.Dark);
    // The full outline in the deepest tone; the rim painted over it is 0.7 smaller on each side
    // and leaves a thin dark border.
    p.fillPath(outer, t.Deep);
    QPainterPath rim;
    rim.addRoundedRect(bar.adjusted(0.7, 0.7, -0.7, -0.7), 5.5, 5.5);
    p.fillPath(rim, edge);
    // Leaves a face of 45 x 75, which also bounds the stamp below.
    const QRectF face = bar.adjusted(4.5, 4.5, -4.5, -4.5);
    QPainterPath field;
    field.addRoundedRect(face, 3, 3);
    QLinearGradient shine(face.topLeft(), face.bottomRight());
    shine.setColorAt(0, t.Light);
    // The change of tone between 0.45 and 0.55 is short, which gives the polished face a visible
    // streak of light across its middle.
    shine.setColorAt(0.45, t.Mid.lighter(108));
    shine.setColorAt(0.55, t.Mid);
    shine.setColorAt(1, t.Dark.lighter(120));
    // The reverse of relief(): dark at the upper left and light at the lower right make the field
    // look sunk into the bar. Both copies must be painted before the field itself.
    p.fillPath(field.translated(-0.6, -0.6), t.Dark);
    p.fillPath(field.translated(0.6, 0.6), t.Light);
    p.fillPath(field, shine);

    QList<QPair<QString, double>> lines = barLines(preset, 6.0);
    // These lines follow the name in this order. With a name on two lines the sizes add up to
    // 39.6, which at 1.25 is 49.5 high and fits the 71 left for the stamp.
    lines << qMakePair(QStringLiteral("\u2605"), 7.0)
          << qMakePair(QString::fromLatin1(preset.Metal == 0 ? "FINE GOLD" : "FINE SILVER"), 4.6)
          << qMakePair(QString::fromLatin1(preset.Metal == 0 ? "999.9" : "999.0"), 8.0)
          << qMakePair(QString::fromLatin1(preset.Figure), 8.0);
    stamp(p, lines, face.adjusted(0, 2, 0, -2), t);
}

void drawCastBar(QPainter& p, const TCoinPresetImage& preset, quint32 seed) {
    const TMetalTones t = tones(preset.Metal);
    // Seen from above the front: a top face and the sloping front.
    const QPolygonF top({QPointF(14, 30), QPointF(86, 30), QPointF(80, 62), QPointF(20, 62)});
    // The faces share corners, for example (20, 62) and (80, 62) with the top, so that they meet
    // without gaps. A corner that is moved has to be moved in every face that uses it.
    const QPolygonF front({QPointF(20, 62), QPointF(80, 62), QPointF(90, 76), QPointF(10, 76)});
    const QPolygonF sideL({QPointF(14, 30), QPointF(20, 62), QPointF(10, 76), QPointF(6, 42)});
    const QPolygonF sideR({QPointF(86, 30), QPointF(94, 42), QPointF(90, 76), QPointF(80, 62)});
    QPainterPath shadow;
    shadow.addEllipse(QRectF(8, 70, 88, 12));
    p.fillPath(shadow, QColor(0, 0, 0, 55));
    // Fills and outlines one face and hands back its path, which grain() then needs as its clip.
    const auto face = [&](const QPolygonF& poly, const QColor& a, const QColor& b) {
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        QLinearGradient g(poly.boundingRect().topLeft(), poly.boundingRect().bottomRight());
        g.setColorAt(0, a);
        g.setColorAt(1, b);
        p.fillPath(path, g);
        p.strokePath(path, QPen(t.Deep, 0.6));
        return path;
    };
    // The sides are painted first, so the outlines of the front and the top lie over theirs along
    // the shared edges.
    face(sideL, t.Mid, t.Dark);
    face(sideR, t.Dark, t.Deep);
    const QPainterPath frontPath = face(front, t.Mid, t.Dark);
    grain(p, frontPath, t.Deep, seed);
    const QPainterPath topPath = face(top, t.Light, t.Mid);
    // Another seed than for the front, so the two surfaces don't repeat one pattern.
    grain(p, topPath, t.Dark, seed + 1);
    QList<QPair<QString, double>> lines = barLines(preset, 6.2);
    lines << qMakePair(QString::fromLatin1(preset.Metal == 0 ? "999.9 FINE GOLD" : "999 FINE SILVER"), 4.8)
          << qMakePair(QString::fromLatin1(preset.Figure), 7.5);
    // The box lies within the height of the top face. Less the 4 pixels that stamp() keeps free,
    // its width is 60, as wide as the face's narrow lower edge from 20 to 80.
    stamp(p, lines, QRectF(18, 31, 64, 30), t);
}

} // namespace

// Paints all presets side by side in one image, picture i starting at x = i * 100, so the order of
// CoinPresetImages decides which picture an index shows.
void BuildCoinPresets(const QString& outFolder) {
    QImage strip = NewImage(Size * CoinPresetImageCount, Size);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < CoinPresetImageCount; ++i) {
        const TCoinPresetImage& preset = CoinPresetImages[i];
        p.save();
        // Moves the origin to the cell, so the drawing functions can work from 0 to 100 whatever
        // the index.
        p.translate(i * Size, 0);
        // Set after the move and therefore relative to the cell. It keeps a picture out of its
        // neighbour: the coin's shadow, centred at 52 with a radius of 49, reaches to 101.
        p.setClipRect(0, 0, Size, Size);
        if (preset.Motif == TPresetMotif::MintedBar)
            drawMintedBar(p, preset);
        else if (preset.Motif == TPresetMotif::CastBar)
            drawCastBar(p, preset, quint32(1000 + i));
        else
            drawCoin(p, preset);
        // Undoes both the move and the clip; otherwise the offsets of successive pictures would
        // add up.
        p.restore();
    }
    // The painter has to finish with the image before the image is written out.
    p.end();
    WritePng(outFolder + QStringLiteral("/coins100.png"), strip);
}

} // namespace Artwork
