// The action icons, drawn in a square of 16 units at 16 and at 32 pixels, in the index order of
// src/collection/uToolbarImages.h.

#include "Artwork.h"
#include "Paint.h"
#include "uToolbarImages.h"

#include <cmath>
#include <functional>
#include <map>

namespace Artwork {

namespace {

using TIcon = std::function<void(TCanvas&)>;

// Builds a closed outline with straight edges. The points are joined in the order given, so a
// caller must list the corners by walking round the shape; the edge from the last point back to
// the first is added here and needs no repeated point.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& p : points) {
        if (first)
            path.moveTo(p);
        else
            path.lineTo(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// A page with a coloured label across its lower half (the export formats).
void labelledPage(TCanvas& c, const QColor& color, const QString& label, bool lines = true) {
    // The page spans x 2.5 to 13.5 and is drawn first, because the label has to lie over its lower
    // half.
    c.Document(QRectF(2.5, 0.5, 11, 15));
    if (lines)
        c.TextLines(QRectF(4.5, 3.5, 5.5, 3), 3);
    // The label starts at x 0.5, two units left of the page, and ends at 13.5, flush with the
    // page's right edge. The text lines end at y 6.5, so they stay clear of its top at 8.
    c.Box(QRectF(0.5, 8, 13, 6.5), color, color.darker(140), c.Large() ? 0.75 : 0.5);
    // The text gets the same rectangle as the box, so both must be changed together. The letter
    // size is given apart for each image size because 8.5 and 5.0 are not in the ratio of 2 to 1.
    c.Text(QRectF(0.5, 8, 13, 6.5), label, Qt::white, c.Large() ? 8.5 : 5.0);
}

void sheetGrid(TCanvas& c, const QRectF& r) {
    c.Table(r, 3, 4, Ink::Green.lighter(160));
}

// A card of the cards view with a picture and text lines.
void card(TCanvas& c, const QRectF& r) {
    // Everything inside is placed from the rectangle, so one function serves the large card of the
    // edit icon and the small ones of the lists. The text is r.width() - s - 4 wide, so a card
    // must be wider than 0.55 times its height plus 4 units; 11 x 7 leaves 3.15.
    c.Box(r, Ink::Paper, Ink::Outline, c.Large() ? 1 : 0.5);
    const double s = r.height() * 0.55;
    // The coin's diameter. A card 8 units high gives 4.4, so the radius is 2.2 and the coin is
    // centred on half the height.
    c.Coin(QPointF(r.left() + 1 + s / 2 + c.Px(), r.top() + r.height() / 2), s / 2, Ink::Gold, Ink::GoldDark,
           Ink::GoldLight);
    // The text begins s + 2.5 from the left edge, beyond the coin, and ends 1.5 units before the
    // right edge.
    c.TextLines(QRectF(r.left() + s + 2.5, r.top() + r.height() * 0.3, r.width() - s - 4, r.height() * 0.5),
                2);
}

// Draws the two halves of a ring round the centre. Each arc is built, stroked and given its head
// before the next one starts, and the second is the first turned by 180 degrees.
void arrowCircle(TCanvas& c, const QPointF& centre, double radius, const QColor& color, const QColor& dark) {
    // Two arcs, each ending in an arrow head.
    for (int half = 0; half < 2; ++half) {
        // Qt counts arc angles in degrees counter-clockwise from three o'clock. The arcs run from
        // 100 to 240 and from 280 to 420, which is 60, so a gap of 40 degrees stays open between
        // them at either end.
        const double start = half == 0 ? 100 : 280;
        QPainterPath arc;
        // Moves to the start of the arc without drawing. With arcTo alone, a straight line would
        // run from the path's origin to the arc.
        arc.arcMoveTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start);
        arc.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, 140);
        // The wide dark stroke goes first and the narrower coloured one over it, which leaves a
        // dark rim on both sides. Swapped, the dark stroke would hide the colour.
        c.Stroke(arc, dark, c.Large() ? 4.6 : 3.0, Qt::FlatCap);
        c.Stroke(arc, color, c.Large() ? 2.6 : 1.4, Qt::FlatCap);
        const double a = (start + 140) * M_PI / 180.0;
        // The end point of the arc on the circle. The sine is subtracted because y grows downwards
        // while the angles grow counter-clockwise: at 240 degrees and radius 5.6 round (8, 8) this
        // is about (5.2, 12.85).
        const QPointF tip(centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a));
        const QPointF along(std::sin(a), std::cos(a));   // direction of travel
        const QPointF across(std::cos(a), -std::sin(a)); // outwards
        const double h = radius * 0.62;
        c.Shape(polygon({tip + along * h, tip + across * h * 0.8, tip - across * h * 0.8}), color, dark);
    }
}

// Stacks the parts by shares of the height: roof 0 to 0.32, beam 0.32 to 0.44, columns 0.44 to
// 0.82, base 0.82 to 1. Each part begins where the one above ends, so changing one share means
// changing its neighbour too, or a gap or an overlap appears.
void mintBuilding(TCanvas& c, const QRectF& r) {
    const double w = r.width(), h = r.height();
    const QColor stone(0xe9, 0xe4, 0xd8), dark(0x7a, 0x6f, 0x5c);
    c.Shape(polygon({QPointF(r.left(), r.top() + h * 0.32), QPointF(r.center().x(), r.top()),
                     QPointF(r.right(), r.top() + h * 0.32)}),
            stone, dark);
    c.Box(QRectF(r.left() + w * 0.04, r.top() + h * 0.32, w * 0.92, h * 0.12), stone, dark);
    const int columns = 4;
    for (int i = 0; i < columns; ++i) {
        // Column centres are spread evenly from 10 to 90 percent of the width, and 0.06 is half a
        // column. For a width of 15 from x 0.5 the left edges are 1.1, 5.1, 9.1 and 13.1. The
        // divisor is columns - 1, so at least two columns are needed.
        const double x = r.left() + w * 0.1 + i * w * 0.8 / (columns - 1) - w * 0.06;
        // The left edge is rounded to a whole multiple of 1 / c.K(), so that all the columns start
        // at the same place within the grid and look alike; 1.1 becomes 1.0 when c.K() is 1 or 2.
        c.Box(QRectF(std::round(x * c.K()) / c.K(), r.top() + h * 0.44, w * 0.12, h * 0.38), stone, dark);
    }
    c.Box(QRectF(r.left(), r.bottom() - h * 0.18, w, h * 0.18), stone, dark);
    // The coin takes the heights 0.12 to 0.28, which keeps it above the roof's lower edge at 0.32.
    c.Coin(QPointF(r.center().x(), r.top() + h * 0.2), h * 0.08, Ink::Gold, Ink::GoldDark, Ink::GoldLight);
}

// Draws a disk in any rectangle, all inner parts as shares of its sides. The body comes first,
// since the shutter and the label are laid over it.
void floppy(TCanvas& c, const QRectF& r, const QColor& color) {
    QPainterPath disk;
    // The size of the bevel at the top right corner. It is taken from the width for both
    // directions, so the cut is at 45 degrees even in a rectangle that is not square.
    const double cut = r.width() * 0.18;
    disk.moveTo(r.left(), r.top());
    disk.lineTo(r.right() - cut, r.top());
    disk.lineTo(r.right(), r.top() + cut);
    disk.lineTo(r.right(), r.bottom());
    disk.lineTo(r.left(), r.bottom());
    disk.closeSubpath();
    c.Shape(disk, color, color.darker(150));
    // Shutter and label.
    c.Box(QRectF(r.left() + r.width() * 0.25, r.top(), r.width() * 0.48, r.height() * 0.33), Ink::Silver,
          Ink::SilverDark);
    // The slot in the shutter. The shutter covers 0.25 to 0.73 of the width and the top 0.33 of
    // the height; the slot, at 0.55 to 0.65 and 0.06 to 0.26, has to stay inside that.
    c.Fill(
        QRectF(r.left() + r.width() * 0.55, r.top() + r.height() * 0.06, r.width() * 0.1, r.height() * 0.2),
        Ink::SilverDark);
    c.Box(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5, r.width() * 0.7, r.height() * 0.5),
          Ink::Paper, color.darker(150));
    // The label gets its writing at the large size alone; at 13 units of disk the two lines share
    // less than 4 units of height.
    if (c.Large())
        c.TextLines(QRectF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.64, r.width() * 0.5,
                           r.height() * 0.3),
                    2);
}

// Paints from back to front: the back with its tab, then a sheet of paper if the folder is open,
// then the front. The order is what makes the paper look as if it were inside.
void folder(TCanvas& c, const QRectF& r, bool open) {
    const double w = r.width(), h = r.height();
    QPainterPath back;
    // The outline starts 12 percent below the top of the rectangle. The tab is level up to 38
    // percent of the width, then slopes down to the back's upper edge at 25 percent of the height.
    back.moveTo(r.left(), r.top() + h * 0.12);
    back.lineTo(r.left() + w * 0.38, r.top() + h * 0.12);
    back.lineTo(r.left() + w * 0.46, r.top() + h * 0.25);
    back.lineTo(r.right(), r.top() + h * 0.25);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    c.Shape(back, Ink::YellowDark.lighter(115), Ink::YellowDark.darker(120));
    if (open) {
        // The sheet reaches from 0.3 to 0.8 of the height and the flap begins at 0.45, so just the
        // top strip of the paper stays visible.
        c.Box(QRectF(r.left() + w * 0.12, r.top() + h * 0.3, w * 0.7, h * 0.5), Ink::Paper, Ink::Outline);
        // Both x values are equal, so the colour changes from top to bottom only. The gradient is
        // given in the drawing's coordinates, not relative to the flap, and must follow the flap
        // if that moves.
        QLinearGradient g(0, r.top() + h * 0.45, 0, r.bottom());
        g.setColorAt(0, Ink::Yellow.lighter(115));
        g.setColorAt(1, Ink::Yellow);
        c.Shape(polygon({QPointF(r.left() + w * 0.16, r.top() + h * 0.45),
                         QPointF(r.right() + w * 0.06, r.top() + h * 0.45),
                         QPointF(r.right() - w * 0.1, r.bottom()), QPointF(r.left(), r.bottom())}),
                g, Ink::YellowDark.darker(110));
    } else {
        QLinearGradient g(0, r.top() + h * 0.35, 0, r.bottom());
        g.setColorAt(0, Ink::Yellow.lighter(115));
        g.setColorAt(1, Ink::Yellow);
        c.Box(QRectF(r.left(), r.top() + h * 0.35, w, h * 0.65), Ink::Yellow, Ink::YellowDark.darker(110));
    }
}

// The cone narrows to the middle fifth of the width at half the height, and the spout goes down
// from there. Its left side ends 12 percent higher than the right, which cuts the spout off at a
// slant. The gradient runs from left to right, so the light side is the left one.
void funnel(TCanvas& c, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, Ink::Blue.lighter(140));
    g.setColorAt(1, Ink::Blue);
    c.Shape(
        polygon({r.topLeft(), r.topRight(), QPointF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.5),
                 QPointF(r.left() + r.width() * 0.6, r.bottom()),
                 QPointF(r.left() + r.width() * 0.4, r.bottom() - r.height() * 0.12),
                 QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.5)}),
        g, Ink::BlueDark);
}

// Draws three bars standing on the bottom of the rectangle, each in a third of the width. Shared
// by the statistics icon and the column chart.
void bars(TCanvas& c, const QRectF& r) {
    const QColor colors[] = {Ink::Blue, Ink::Orange, Ink::Green};
    const double heights[] = {0.55, 1.0, 0.75};
    const double w = r.width() / 3.0;
    for (int i = 0; i < 3; ++i) {
        // Heights are rounded to whole units, so every bar's top has the same fraction as the
        // common bottom edge. With 11 units of height the bars are 6, 11 and 8 high instead of
        // 6.05, 11 and 8.25.
        const double h = std::round(r.height() * heights[i]);
        // The space between the bars differs by size. For a third of 4 units the large image has
        // bars of 3 with half a unit free on both sides; the small one has bars of 3.5 that start
        // at the left of their third.
        c.GradientBox(
            QRectF(r.left() + i * w + (c.Large() ? 0.5 : 0), r.bottom() - h, w - (c.Large() ? 1 : 0.5), h),
            colors[i].lighter(130), colors[i], colors[i].darker(150));
    }
}

// The two axes of a chart along the left and the bottom.
void chartAxes(TCanvas& c) {
    // The axes take x 0.5 to 1.5 and y 14.5 to 15.5, crossing in the corner. The chart icons call
    // this first and keep their bars and areas at x 2 or more and y 14.5 or less.
    c.Fill(QRectF(0.5, 0.5, 1, 15), Ink::Outline);
    c.Fill(QRectF(0.5, 14.5, 15, 1), Ink::Outline);
}

// Just the two letters change places with the order; the arrow is the same in both icons, so the
// pair reads from top to bottom.
void sortLetters(TCanvas& c, bool ascending) {
    const QString top = ascending ? QStringLiteral("A") : QStringLiteral("Z");
    const QString bottom = ascending ? QStringLiteral("Z") : QStringLiteral("A");
    c.Text(QRectF(0, 0, 8, 8), top, Ink::BlueDark, c.Large() ? 13 : 7.5);
    c.Text(QRectF(0, 8, 8, 8), bottom, Ink::BlueDark, c.Large() ? 13 : 7.5);
    // The shaft ends at 13, two units below the top of the arrow head at 11. The head is drawn
    // afterwards and covers the end of the shaft.
    c.Line(QPointF(12, 1.5), QPointF(12, 13), Ink::Outline, c.Large() ? 2 : 1.2);
    c.Triangle(QRectF(9, 11, 6, 4.5), 2, Ink::Green, Ink::GreenDark);
}

void pictureFrame(TCanvas& c, const QRectF& r) {
    c.Box(r, Ink::Paper, Ink::Outline);
    // The picture lies 1.5 units inside the frame on each side, so the frame must be more than 3
    // units wide and high. Sky, hills and sun are all placed from this inner rectangle.
    const QRectF in = r.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient sky(in.topLeft(), in.bottomLeft());
    sky.setColorAt(0, Ink::BlueLight);
    sky.setColorAt(1, Ink::Paper);
    // Goes straight to the painter, because the sky is a plain area without an outline. It must
    // come before the hills and the sun, which it would otherwise cover.
    c.P().fillRect(in, sky);
    QPainterPath hills =
        polygon({QPointF(in.left(), in.bottom()), QPointF(in.left(), in.bottom() - in.height() * 0.3),
                 QPointF(in.left() + in.width() * 0.35, in.top() + in.height() * 0.35),
                 QPointF(in.left() + in.width() * 0.6, in.bottom() - in.height() * 0.35),
                 QPointF(in.left() + in.width() * 0.75, in.bottom() - in.height() * 0.5),
                 QPointF(in.right(), in.bottom() - in.height() * 0.2), in.bottomRight()});
    c.FillPath(hills, Ink::Green);
    // The width is used for both sides of the rectangle, so the disc stays round in a picture that
    // is not square. It is 1.8 units across in a picture 9 wide.
    c.Ellipse(QRectF(in.right() - in.width() * 0.32, in.top() + in.height() * 0.1, in.width() * 0.2,
                     in.width() * 0.2),
              Ink::Yellow, Ink::YellowDark);
}

// Two group rows with their boxes: minus boxes for rows shown open, plus boxes for closed ones.
void treeRows(TCanvas& c, bool expanded) {
    for (int i = 0; i < 2; ++i) {
        // The rows start at 1.5 and 9, and a box is 6 units high, which leaves 1.5 units between
        // the two boxes.
        const double y = i == 0 ? 1.5 : 9;
        c.Box(QRectF(0.5, y, 6, 6), Ink::Paper, Ink::Outline);
        c.Line(QPointF(2, y + 3), QPointF(5, y + 3), Ink::BlueDark, c.Large() ? 2 : 1);
        // The upright stroke crosses the level one at its middle, (3.5, y + 3), and turns the
        // minus into a plus. Both are 3 units long.
        if (!expanded)
            c.Line(QPointF(3.5, y + 1.5), QPointF(3.5, y + 4.5), Ink::BlueDark, c.Large() ? 2 : 1);
        c.Fill(QRectF(8, y + 1.5, 7.5, c.Large() ? 1.5 : 1), Ink::Outline);
        // An open row shows one entry below it, set in by 1.5 units and in a lighter colour than
        // the row itself.
        if (expanded)
            c.Fill(QRectF(9.5, y + 4.5, 6, c.Large() ? 1 : 1), Ink::Line);
    }
}

// Gives a drawing for each toolbar index. The functions capture nothing and read the image size
// from the canvas, so the same map serves both strips. A second drawing for the same index would
// silently replace the first; the map is then one short, which BuildToolbarIcons notices. A new
// toolbar index needs an entry here.
std::map<int, TIcon> icons() {
    std::map<int, TIcon> m;
    m[tiDBNew] = [](TCanvas& c) {
        c.Database(QRectF(1.5, 1, 11, 13.5), Ink::Blue, Ink::BlueDark);
        // The plus and cross badges of the icons share this place and size, so they do not jump
        // about between neighbouring buttons. A badge is drawn last because it lies over the
        // picture.
        c.PlusBadge(QPointF(12.5, 12.5), 3.5);
    };
    m[tiDBOpen] = [](TCanvas& c) { folder(c, QRectF(0.5, 1.5, 15, 13), true); };
    m[tiDBSaveAs] = [](TCanvas& c) {
        floppy(c, QRectF(0.5, 0.5, 13, 13), Ink::Blue);
        // The icons for editing things use these same end points, which put a pencil at 45 degrees
        // into the lower right corner. The one exception is tiEdit, where the pencil is the whole
        // icon.
        c.Pencil(QPointF(7.5, 15.2), QPointF(15.5, 7.2), 3.0);
    };
    m[tiDBProperties] = [](TCanvas& c) {
        c.Database(QRectF(1.5, 1, 11, 13.5), Ink::Blue, Ink::BlueDark);
        c.Gear(QPointF(12, 12), 4, Ink::Gray, QColor(0x45, 0x4a, 0x50));
    };
    m[tiDelete] = [](TCanvas& c) {
        const double w = c.Large() ? 4.2 : 2.6;
        // Both dark strokes come before both red ones. If each stroke were finished in turn, the
        // dark rim of the second would cut across the red of the first where they cross. The extra
        // 1.5 of width leaves a rim of 0.75 on each side.
        c.Line(QPointF(3, 3), QPointF(13, 13), Ink::RedDark, w + 1.5, Qt::RoundCap);
        c.Line(QPointF(13, 3), QPointF(3, 13), Ink::RedDark, w + 1.5, Qt::RoundCap);
        c.Line(QPointF(3, 3), QPointF(13, 13), Ink::Red, w, Qt::RoundCap);
        c.Line(QPointF(13, 3), QPointF(3, 13), Ink::Red, w, Qt::RoundCap);
    };
    m[tiExportText] = [](TCanvas& c) {
        c.Document(QRectF(2.5, 0.5, 11, 15));
        c.TextLines(QRectF(4.5, 4.5, 7, 9), 6);
    };
    m[tiExportXML] = [](TCanvas& c) { labelledPage(c, Ink::Orange, QStringLiteral("</>")); };
    m[tiExportPDF] = [](TCanvas& c) { labelledPage(c, Ink::Red, QStringLiteral("PDF")); };
    m[tiExportExcel] = [](TCanvas& c) {
        // The sheet starts at x 4.5 and the square with the letter ends at 8.5, so the square,
        // drawn later, hides the sheet's left part.
        sheetGrid(c, QRectF(4.5, 1.5, 11, 13));
        c.Box(QRectF(0.5, 4, 8, 8), Ink::Green, Ink::GreenDark, c.Large() ? 0.75 : 0.4);
        c.Text(QRectF(0.5, 4, 8, 8), QStringLiteral("X"), Qt::white, c.Large() ? 12 : 6.5);
    };
    m[tiExportHTML] = [](TCanvas& c) {
        c.Document(QRectF(2.5, 0.5, 11, 15));
        const QPointF g(8, 10);
        const double r = 4.2;
        // The light spot sits one unit up and left of the centre. The far edge of the globe is
        // then 4.2 + 1.41 = 5.61 away, within the gradient's radius of 5.88, so the shading goes
        // on right to the edge.
        QRadialGradient globe(g.x() - 1, g.y() - 1, r * 1.4);
        globe.setColorAt(0, Ink::BlueLight);
        globe.setColorAt(1, Ink::Blue);
        c.Ellipse(QRectF(g.x() - r, g.y() - r, 2 * r, 2 * r), globe, Ink::BlueDark);
        QPainterPath meridian;
        // A narrow ellipse of the globe's full height, which touches it at the top and bottom and
        // stands for two meridians at once. The straight line after it is the equator.
        meridian.addEllipse(QRectF(g.x() - r * 0.45, g.y() - r, r * 0.9, 2 * r));
        c.Stroke(meridian, Ink::Paper, 1);
        c.Line(QPointF(g.x() - r, g.y()), QPointF(g.x() + r, g.y()), Ink::Paper, 1);
    };
    m[tiExportCSV] = [](TCanvas& c) { labelledPage(c, Ink::Green, QStringLiteral("CSV")); };
    m[tiAddItem] = [](TCanvas& c) {
        c.Coin(QPointF(7, 7), 6.3, Ink::Gold, Ink::GoldDark, Ink::GoldLight);
        c.PlusBadge(QPointF(12.5, 12.5), 3.5);
    };
    m[tiAddManually] = [](TCanvas& c) {
        c.Coin(QPointF(7, 7), 6.3, Ink::Silver, Ink::SilverDark, Ink::Paper);
        c.Pencil(QPointF(7.5, 15.2), QPointF(15.5, 7.2), 3.0);
    };
    m[tiEditItem] = [](TCanvas& c) {
        card(c, QRectF(0.5, 2.5, 14, 9));
        c.Pencil(QPointF(7.5, 15.2), QPointF(15.5, 7.2), 3.0);
    };
    m[tiMultiEdit] = [](TCanvas& c) {
        // Three cards from back to front, each one unit further left and two further down. The
        // rear two are empty boxes, since little more than their upper edges stays visible behind
        // the front card.
        c.Box(QRectF(2.5, 0.5, 13, 7), Ink::Paper, Ink::Outline, c.Large() ? 1 : 0.5);
        c.Box(QRectF(1.5, 2.5, 13, 7), Ink::Paper, Ink::Outline, c.Large() ? 1 : 0.5);
        card(c, QRectF(0.5, 4.5, 13, 8));
        c.Pencil(QPointF(7.5, 15.2), QPointF(15.5, 7.2), 3.0);
    };
    m[tiMints] = [](TCanvas& c) { mintBuilding(c, QRectF(0.5, 0.5, 15, 15)); };
    m[tiStatistics] = [](TCanvas& c) {
        bars(c, QRectF(2, 2, 12, 12));
        c.Fill(QRectF(0.5, 14.5, 15, c.Px() * (c.Large() ? 2 : 1)), Ink::Outline);
    };
    m[tiAdd] = [](TCanvas& c) {
        // Twelve corners, clockwise from the top left of the upper arm. The arms are 4 units thick
        // and reach from 1.5 to 14.5, which centres the plus on (8, 8); the gradient below uses
        // the same two limits.
        const QPainterPath plus =
            polygon({QPointF(6, 1.5), QPointF(10, 1.5), QPointF(10, 6), QPointF(14.5, 6), QPointF(14.5, 10),
                     QPointF(10, 10), QPointF(10, 14.5), QPointF(6, 14.5), QPointF(6, 10), QPointF(1.5, 10),
                     QPointF(1.5, 6), QPointF(6, 6)});
        QLinearGradient g(0, 1.5, 0, 14.5);
        g.setColorAt(0, Ink::Green.lighter(130));
        g.setColorAt(1, Ink::Green);
        c.Shape(plus, g, Ink::GreenDark);
    };
    m[tiRemove] = [](TCanvas& c) {
        // Has the measures of the level arm of the plus in tiAdd, x 1.5 to 14.5 and y 6 to 10, so
        // the two buttons match.
        c.GradientBox(QRectF(1.5, 6, 13, 4), Ink::Red.lighter(130), Ink::Red, Ink::RedDark);
    };
    m[tiEdit] = [](TCanvas& c) { c.Pencil(QPointF(1, 15), QPointF(15, 1), 4.2); };
    m[tiNew] = [](TCanvas& c) {
        c.Document(QRectF(1.5, 0.5, 11, 14));
        c.PlusBadge(QPointF(12.5, 12.5), 3.5);
    };
    m[tiDeleteRecord] = [](TCanvas& c) {
        c.Document(QRectF(1.5, 0.5, 11, 14));
        c.TextLines(QRectF(3.5, 4.5, 5, 5), 3);
        c.CrossBadge(QPointF(12.5, 12.5), 3.5);
    };
    m[tiCancel] = [](TCanvas& c) {
        // An arrow that turns back to the left.
        QPainterPath hook;
        // Starts at x 6, half a unit inside the arrow head, whose base is at 6.5. The head is
        // drawn last and hides the flat end of the stroke. The base is centred on y 5, the height
        // of this upper part of the hook.
        hook.moveTo(6, 5);
        hook.lineTo(9.5, 5);
        hook.cubicTo(13.5, 5, 14.5, 8, 14.5, 9.5);
        hook.cubicTo(14.5, 12.5, 12, 14, 9.5, 14);
        hook.lineTo(5, 14);
        c.Stroke(hook, Ink::BlueDark, c.Large() ? 5 : 3.4, Qt::FlatCap);
        c.Stroke(hook, Ink::Blue, c.Large() ? 3 : 1.6, Qt::FlatCap);
        c.Shape(polygon({QPointF(0.8, 5), QPointF(6.5, 0.8), QPointF(6.5, 9.2)}), Ink::Blue, Ink::BlueDark);
    };
    m[tiOptions] = [](TCanvas& c) { c.Gear(QPointF(8, 8), 7.3, Ink::Gray, QColor(0x45, 0x4a, 0x50)); };
    m[tiRefresh] = [](TCanvas& c) { arrowCircle(c, QPointF(8, 8), 5.6, Ink::Green, Ink::GreenDark); };
    m[tiExit] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 0.5, 9, 15), QColor(0x9c, 0x6b, 0x3d), QColor(0x5e, 0x3d, 0x1f));
        // The open leaf of the door over the dark opening. Its right edge starts two units lower
        // than the left one, which makes it look turned towards the viewer.
        c.Shape(polygon({QPointF(0.5, 0.5), QPointF(6.5, 2.5), QPointF(6.5, 15.5), QPointF(0.5, 15.5)}),
                QColor(0xc0, 0x8a, 0x55), QColor(0x5e, 0x3d, 0x1f));
        c.Ellipse(QRectF(4.5, 8, 1.5, 1.5), Ink::Gold, Ink::GoldDark);
        // The shaft runs to x 12.5 and the head begins at 11.5, so the head covers the join. Dark
        // and light strokes make the rim as in arrowCircle.
        c.Line(QPointF(8.5, 8), QPointF(12.5, 8), Ink::GreenDark, c.Large() ? 4.6 : 3.2);
        c.Line(QPointF(8.5, 8), QPointF(12.5, 8), Ink::Green, c.Large() ? 2.6 : 1.4);
        c.Shape(polygon({QPointF(11.5, 4), QPointF(15.7, 8), QPointF(11.5, 12)}), Ink::Green, Ink::GreenDark);
    };
    // tiFirst and tiLast are mirror images about x 8, and so are tiPrior and tiNext: the bar at 2
    // to 4.5 here is at 11.5 to 14 there. A change to one of a pair has to be mirrored in the
    // other.
    m[tiFirst] = [](TCanvas& c) {
        c.Box(QRectF(2, 3, 2.5, 10), Ink::Blue, Ink::BlueDark);
        c.Triangle(QRectF(5, 3, 8.5, 10), -1, Ink::Blue, Ink::BlueDark);
    };
    m[tiPrior] = [](TCanvas& c) { c.Triangle(QRectF(3.5, 3, 8.5, 10), -1, Ink::Blue, Ink::BlueDark); };
    m[tiNext] = [](TCanvas& c) { c.Triangle(QRectF(4, 3, 8.5, 10), 1, Ink::Blue, Ink::BlueDark); };
    m[tiLast] = [](TCanvas& c) {
        c.Triangle(QRectF(2.5, 3, 8.5, 10), 1, Ink::Blue, Ink::BlueDark);
        c.Box(QRectF(11.5, 3, 2.5, 10), Ink::Blue, Ink::BlueDark);
    };
    m[tiPrint] = [](TCanvas& c) { c.Printer(QRectF(0.5, 1.5, 15, 13)); };
    m[tiQuickPrint] = [](TCanvas& c) {
        c.Printer(QRectF(0.5, 2.5, 13, 12));
        // The lightning flash is drawn after the printer, which is smaller than in tiPrint and set
        // lower to make room for it at the top right.
        c.Shape(polygon({QPointF(12, 0.5), QPointF(15.5, 0.5), QPointF(13.8, 4), QPointF(15.5, 4),
                         QPointF(10.5, 10), QPointF(12, 5.5), QPointF(10.5, 5.5)}),
                Ink::Yellow, Ink::OrangeDark);
    };
    m[tiPrintPreview] = [](TCanvas& c) {
        c.Document(QRectF(0.5, 0.5, 11, 14));
        c.TextLines(QRectF(2.5, 3.5, 5, 4), 3);
        c.Magnifier(QPointF(9, 9.5), 3.6);
    };
    m[tiViewThumbs] = [](TCanvas& c) {
        for (int i = 0; i < 4; ++i) {
            // The remainder gives the column and the whole-number division the row, so i = 3 lands
            // at (8.5, 8.5). Squares of 7 units at steps of 8 leave a gap of one. The left column
            // is gold, the right one silver.
            const QRectF r(0.5 + (i % 2) * 8, 0.5 + (i / 2) * 8, 7, 7);
            c.Box(r, Ink::Paper, Ink::Outline);
            c.Coin(r.center(), 2.6, i % 2 ? Ink::Silver : Ink::Gold, i % 2 ? Ink::SilverDark : Ink::GoldDark,
                   i % 2 ? Ink::Paper : Ink::GoldLight);
        }
    };
    m[tiViewCards] = [](TCanvas& c) {
        card(c, QRectF(0.5, 0.5, 15, 7));
        card(c, QRectF(0.5, 8.5, 15, 7));
    };
    m[tiViewTable] = [](TCanvas& c) { c.Table(QRectF(0.5, 1.5, 15, 13), 3, 4, Ink::BlueLight); };
    m[tiViewShelf] = [](TCanvas& c) {
        const QColor wood(0xb9, 0x7a, 0x45), woodDark(0x6e, 0x43, 0x20);
        for (int row = 0; row < 2; ++row) {
            const double y = row * 8;
            // The coins reach down to y + 6.6, slightly below the board's upper edge at y + 6.5.
            // The board is drawn after them, so they stand on it without a gap.
            c.Coin(QPointF(4, y + 3.8), 2.8, Ink::Gold, Ink::GoldDark, Ink::GoldLight);
            c.Coin(QPointF(11.5, y + 3.8), 2.8, Ink::Silver, Ink::SilverDark, Ink::Paper);
            c.GradientBox(QRectF(0.5, y + 6.5, 15, 2), wood.lighter(115), wood, woodDark);
        }
    };
    m[tiSaveAndClose] = [](TCanvas& c) { floppy(c, QRectF(1.5, 1.5, 13, 13), Ink::Blue); };
    m[tiViewQuickStats] = [](TCanvas& c) {
        c.Table(QRectF(0.5, 0.5, 12, 11), 2, 3, Ink::BlueLight);
        c.Box(QRectF(7.5, 7.5, 8, 8), Ink::Orange, Ink::OrangeDark, c.Large() ? 1 : 0.5);
        // The character is U+03A3, the Greek capital sigma used as the sign for a sum, given by
        // its number so that the source needs no character outside ASCII.
        c.Text(QRectF(7.5, 7.5, 8, 8), QString(QChar(0x03A3)), Qt::white, c.Large() ? 12 : 7);
    };
    m[tiSortData] = [](TCanvas& c) {
        // Rows that grow from short to long, and the arrow of the order.
        for (int i = 0; i < 4; ++i)
            c.GradientBox(QRectF(6.5, 1.5 + i * 3.5, 3 + i * 2.25, 2.5), Ink::BlueLight, Ink::Blue,
                          Ink::BlueDark);
        c.Line(QPointF(3, 1.5), QPointF(3, 11), Ink::Outline, c.Large() ? 2 : 1.2);
        c.Triangle(QRectF(0.5, 10, 5, 5), 2, Ink::Green, Ink::GreenDark);
    };
    m[tiCustomizeColumns] = [](TCanvas& c) {
        c.Table(QRectF(0.5, 0.5, 13, 12), 3, 3, Ink::BlueLight);
        c.Gear(QPointF(12, 12), 4, Ink::Gray, QColor(0x45, 0x4a, 0x50));
    };
    m[tiQuickSearch] = [](TCanvas& c) { c.Magnifier(QPointF(6.5, 6.5), 4.8); };
    m[tiAdvancedSearch] = [](TCanvas& c) { funnel(c, QRectF(1, 1.5, 14, 13)); };
    m[tiSelectAll] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 0.5, 15, 15), Ink::BlueLight.lighter(110), Ink::Blue);
        c.TextLines(QRectF(3, 4, 10, 8), 4);
        QPainterPath frame;
        frame.addRect(QRectF(1.5, 1.5, 13, 13));
        c.P().save();
        c.Stroke(frame, Ink::BlueDark, 1);
        c.P().restore();
    };
    m[tiClearSelection] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 0.5, 12, 12), Ink::Paper, Ink::Outline);
        c.TextLines(QRectF(2.5, 3.5, 8, 6), 3);
        c.CrossBadge(QPointF(12.5, 12.5), 3.5);
    };
    m[tiFieldList] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 0.5, 15, 15), Ink::Paper, Ink::Outline);
        for (int i = 0; i < 4; ++i) {
            // The lines are one unit high and start half a unit down, which centres them on the
            // square marks of 2 units.
            const double y = 2.5 + i * 3;
            c.Fill(QRectF(2.5, y, 2, 2), Ink::Blue);
            c.Fill(QRectF(6, y + 0.5, 7.5, c.Large() ? 1 : 1), Ink::Outline);
        }
    };
    // The flag tells how the rows look, not what the button does: expanding shows closed rows with
    // plus boxes, collapsing shows open ones with minus boxes.
    m[tiExpandAll] = [](TCanvas& c) { treeRows(c, false); };
    m[tiCollapseAll] = [](TCanvas& c) { treeRows(c, true); };
    m[tiSortAscending] = [](TCanvas& c) { sortLetters(c, true); };
    m[tiSortDescending] = [](TCanvas& c) { sortLetters(c, false); };
    m[tiBestFit] = [](TCanvas& c) {
        c.Box(QRectF(4.5, 0.5, 7, 15), Ink::Paper, Ink::Outline);
        // The heading band keeps c.Px() away from the box's edges at the left, right and top, so
        // that it does not paint over the outline.
        c.Fill(QRectF(4.5 + c.Px(), 0.5 + c.Px(), 7 - 2 * c.Px(), 3), Ink::BlueLight);
        c.Triangle(QRectF(0.2, 5.5, 3.8, 5), -1, Ink::Green, Ink::GreenDark);
        c.Triangle(QRectF(12, 5.5, 3.8, 5), 1, Ink::Green, Ink::GreenDark);
    };
    m[tiColumnsAutoWidth] = [](TCanvas& c) {
        c.Table(QRectF(0.5, 0.5, 15, 10), 3, 2, Ink::BlueLight);
        // The line runs one unit into both arrow heads, which are drawn afterwards and hide its
        // ends.
        c.Line(QPointF(2.5, 13.5), QPointF(13.5, 13.5), Ink::GreenDark, c.Large() ? 2 : 1);
        c.Triangle(QRectF(0.5, 11.5, 3, 4), -1, Ink::Green, Ink::GreenDark);
        c.Triangle(QRectF(12.5, 11.5, 3, 4), 1, Ink::Green, Ink::GreenDark);
    };
    m[tiCopy] = [](TCanvas& c) {
        c.Document(QRectF(0.5, 0.5, 9, 11));
        c.Document(QRectF(6.5, 4.5, 9, 11));
        c.TextLines(QRectF(8, 8.5, 5, 5), 3);
    };
    m[tiThumbSize] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 8.5, 6, 6), Ink::Paper, Ink::Outline);
        c.Coin(QPointF(3.5, 11.5), 2, Ink::Gold, Ink::GoldDark, Ink::GoldLight);
        c.Box(QRectF(6.5, 0.5, 9, 9), Ink::Paper, Ink::Outline);
        c.Coin(QPointF(11, 5), 3.4, Ink::Gold, Ink::GoldDark, Ink::GoldLight);
        c.Line(QPointF(8, 15), QPointF(15, 15), Ink::Outline, 1);
        c.Triangle(QRectF(12.5, 11, 3, 3.5), -2, Ink::Green, Ink::GreenDark);
    };
    m[tiRegenerateThumbs] = [](TCanvas& c) {
        pictureFrame(c, QRectF(0.5, 0.5, 12, 10));
        arrowCircle(c, QPointF(11.5, 11.5), 3.4, Ink::Green, Ink::GreenDark);
    };
    m[tiFindDuplicates] = [](TCanvas& c) {
        card(c, QRectF(0.5, 0.5, 11, 7));
        card(c, QRectF(0.5, 5.5, 11, 7));
        c.Magnifier(QPointF(11, 10.5), 3.3);
    };
    m[tiCopyMove] = [](TCanvas& c) {
        c.Database(QRectF(0.5, 0.5, 7, 9), Ink::Blue, Ink::BlueDark);
        c.Database(QRectF(8.5, 6.5, 7, 9), Ink::Orange, Ink::OrangeDark);
        // Two lines that meet at (3, 13.5) make the bend from the first database down and across
        // to the second. The arrow head starts at 5.5, before the line's end at 6, to cover it.
        c.Line(QPointF(3, 11.5), QPointF(3, 13.5), Ink::GreenDark, c.Large() ? 2 : 1.2);
        c.Line(QPointF(3, 13.5), QPointF(6, 13.5), Ink::GreenDark, c.Large() ? 2 : 1.2);
        c.Triangle(QRectF(5.5, 11.5, 2.8, 4), 1, Ink::Green, Ink::GreenDark);
    };
    m[tiPriceDown] = [](TCanvas& c) { c.Triangle(QRectF(2, 4, 12, 9), 2, Ink::Red, Ink::RedDark); };
    m[tiPriceUp] = [](TCanvas& c) { c.Triangle(QRectF(2, 3, 12, 9), -2, Ink::Green, Ink::GreenDark); };
    m[tiAbout] = [](TCanvas& c) {
        // The light centre lies up and left of the disc's middle. Beyond 10 units from it, near
        // the lower right edge, the gradient has ended and the blue is even.
        QRadialGradient g(6, 5, 10);
        g.setColorAt(0, Ink::Blue.lighter(140));
        g.setColorAt(1, Ink::Blue);
        c.Ellipse(QRectF(0.5, 0.5, 15, 15), g, Ink::BlueDark);
        c.Text(QRectF(0.5, 0.5, 15, 15), QStringLiteral("i"), Qt::white, c.Large() ? 22 : 12);
    };
    m[tiFlipCoin] = [](TCanvas& c) {
        c.Coin(QPointF(5.5, 5.5), 5, Ink::Gold, Ink::GoldDark, Ink::GoldLight);
        c.Coin(QPointF(10.5, 10.5), 5, Ink::Silver, Ink::SilverDark, Ink::Paper);
        QPainterPath turn;
        turn.moveTo(12, 1.5);
        turn.quadTo(15, 1.5, 15, 4.5);
        c.Stroke(turn, Ink::GreenDark, c.Large() ? 2 : 1.2);
        c.Triangle(QRectF(13.2, 4, 3.6, 2.8), 2, Ink::Green, Ink::GreenDark);
    };
    m[tiSearch] = [](TCanvas& c) {
        // The same gradient as in tiAbout on a smaller disc: its far edge is 6.5 units from the
        // light centre, so the globe stays lighter and does not reach the full blue.
        QRadialGradient g(6, 5, 10);
        g.setColorAt(0, Ink::BlueLight);
        g.setColorAt(1, Ink::Blue);
        c.Ellipse(QRectF(0.5, 0.5, 11, 11), g, Ink::BlueDark);
        QPainterPath lines;
        lines.addEllipse(QRectF(3.5, 0.5, 5, 11));
        c.Stroke(lines, Ink::Paper, 1);
        c.Line(QPointF(0.5, 6), QPointF(11.5, 6), Ink::Paper, 1);
        c.Magnifier(QPointF(10.5, 10.5), 2.8);
    };
    m[tiStop] = [](TCanvas& c) {
        // Where the corners are cut, 4 units in from the edges at 0.5 and 15.5. The two values add
        // up to 16, which keeps the sign centred; moving one means moving the other.
        const double a = 4.5, b = 11.5;
        const QPainterPath octagon =
            polygon({QPointF(a, 0.5), QPointF(b, 0.5), QPointF(15.5, a), QPointF(15.5, b), QPointF(b, 15.5),
                     QPointF(a, 15.5), QPointF(0.5, b), QPointF(0.5, a)});
        QLinearGradient g(0, 0, 0, 16);
        g.setColorAt(0, Ink::Red.lighter(125));
        g.setColorAt(1, Ink::Red);
        c.Shape(octagon, g, Ink::RedDark);
        c.Box(QRectF(4, 6.5, 8, 3), Qt::white, Ink::RedDark);
    };
    m[tiClearResults] = [](TCanvas& c) {
        card(c, QRectF(0.5, 0.5, 13, 6));
        card(c, QRectF(0.5, 7.5, 13, 6));
        c.CrossBadge(QPointF(12.5, 12.5), 3.5);
    };
    m[tiChartColumn] = [](TCanvas& c) {
        chartAxes(c);
        bars(c, QRectF(3, 3, 12, 11));
    };
    m[tiChartPie] = [](TCanvas& c) {
        // Three slices, the smallest pulled out a little.
        const QRectF disc(1, 1.5, 13, 13);
        // Angles in degrees, counter-clockwise from three o'clock. Each slice starts where another
        // ends: 90 to 290, 290 to 400, which is 40, and 40 to 90. The spans must add up to 360, or
        // the pie shows a gap or an overlap.
        const struct {
            double Start, Span;
            QColor Fill;
            double Out;
        } slices[] = {{90, 200, Ink::Blue, 0}, {290, 110, Ink::Orange, 0}, {40, 50, Ink::Green, 1.3}};
        for (const auto& slice : slices) {
            // The angle of the slice's middle, along which it is pulled out. For the green slice
            // it is 65 degrees, so 1.3 units become about 0.55 to the right and 1.18 up; the
            // others have no distance and stay in place.
            const double a = (slice.Start + slice.Span / 2) * M_PI / 180;
            const QRectF r = disc.translated(slice.Out * std::cos(a), -slice.Out * std::sin(a));
            QPainterPath path;
            // From the moved centre, arcTo adds the first straight side on its way to the arc, and
            // closing the path adds the second. Starting from the centre of the unmoved disc would
            // distort the pulled-out slice.
            path.moveTo(r.center());
            path.arcTo(r, slice.Start, slice.Span);
            path.closeSubpath();
            c.Shape(path, slice.Fill, slice.Fill.darker(150));
        }
    };
    m[tiChartLine] = [](TCanvas& c) {
        chartAxes(c);
        const QPointF points[] = {{3, 11}, {6.5, 6.5}, {10, 9}, {14.5, 2.5}};
        QPainterPath line;
        line.moveTo(points[0]);
        // The loop visits the first point again, which adds no length to the line. The marks are
        // drawn in a loop of their own afterwards, so the line does not run across them.
        for (const QPointF& p : points)
            line.lineTo(p);
        c.Stroke(line, Ink::BlueDark, c.Large() ? 3 : 2);
        c.Stroke(line, Ink::Blue, c.Large() ? 1.6 : 1);
        for (const QPointF& p : points)
            c.Ellipse(QRectF(p.x() - 1.3, p.y() - 1.3, 2.6, 2.6), Ink::Orange, Ink::OrangeDark);
    };
    m[tiChartBar] = [](TCanvas& c) {
        chartAxes(c);
        const QColor colors[] = {Ink::Blue, Ink::Orange, Ink::Green};
        const double lengths[] = {0.6, 1.0, 0.8};
        const double h = 11.0 / 3;
        for (int i = 0; i < 3; ++i) {
            // Rounded to whole units like the heights in bars: 7.5, 12.5 and 10 become 8, 13 and
            // 10. The longest bar therefore ends at x 15.
            const double w = std::round(12.5 * lengths[i]);
            c.GradientBox(QRectF(2, 1.5 + i * h + (c.Large() ? 0.5 : 0), w, h - (c.Large() ? 1 : 0.5)),
                          colors[i].lighter(130), colors[i], colors[i].darker(150));
        }
    };
    m[tiChartArea] = [](TCanvas& c) {
        chartAxes(c);
        // The outline goes up the left side, along the curve and back down to y 14.5, the upper
        // edge of the axis, so the area stands on the axis. The gradient's limits are the highest
        // and lowest points of this outline.
        const QPainterPath profile =
            polygon({QPointF(2, 14.5), QPointF(2, 10), QPointF(5.5, 5.5), QPointF(9, 8.5), QPointF(12, 4),
                     QPointF(15.5, 2), QPointF(15.5, 14.5)});
        QLinearGradient g(0, 2, 0, 14.5);
        g.setColorAt(0, Ink::Green.lighter(140));
        g.setColorAt(1, Ink::Green);
        c.Shape(profile, g, Ink::GreenDark);
    };
    m[tiPivotGrid] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 0.5, 15, 15), Ink::Paper, Ink::Outline);
        c.Fill(QRectF(0.5 + c.Px(), 0.5 + c.Px(), 14 - c.Px(), 4), Ink::BlueLight);
        c.Fill(QRectF(0.5 + c.Px(), 4.5, 4, 11 - c.Px()), Ink::Orange.lighter(160));
        // The lines come after the coloured bands and mark their inner edges. The two at 4.5 cross
        // the whole table; the two at 10 start at 4.5 and so divide the cells but not the
        // headings.
        c.Fill(QRectF(4.5, 0.5 + c.Px(), c.Px(), 15 - 2 * c.Px()), Ink::Line);
        c.Fill(QRectF(0.5 + c.Px(), 4.5, 15 - 2 * c.Px(), c.Px()), Ink::Line);
        c.Fill(QRectF(10, 4.5, c.Px(), 11 - c.Px()), Ink::Line);
        c.Fill(QRectF(4.5, 10, 11 - c.Px(), c.Px()), Ink::Line);
    };
    m[tiEditPickList] = [](TCanvas& c) {
        c.Box(QRectF(0.5, 0.5, 12, 14), Ink::Paper, Ink::Outline);
        for (int i = 0; i < 4; ++i) {
            const double y = 2.5 + i * 3;
            c.Fill(QRectF(2.5, y, 1.5, 1.5), Ink::Blue);
            c.Fill(QRectF(5, y + 0.25, 5.5, 1), Ink::Outline);
        }
        c.Pencil(QPointF(7.5, 15.2), QPointF(15.5, 7.2), 3.0);
    };
    return m;
}

// Draws all icons side by side in one image, the icon of index i at x i * size; at 32 pixels index
// 3 starts at 96. Whoever cuts the strip up relies on this order. The map must hold each index
// from 0 to ToolbarImageCount - 1, since at() throws for a missing one.
QImage strip(int size, const std::map<int, TIcon>& drawings) {
    QImage image = NewImage(size * ToolbarImageCount, size);
    QPainter painter(&image);
    for (int i = 0; i < ToolbarImageCount; ++i) {
        // A new canvas for each icon moves the origin to its cell, which lets every drawing use
        // the same coordinates from 0 to 16.
        TCanvas canvas(painter, i * size, 0, size);
        drawings.at(i)(canvas);
    }
    return image;
}

} // namespace

void BuildToolbarIcons(const QString& outFolder) {
    const std::map<int, TIcon> drawings = icons();
    // With no negative index, the right number of entries and the right highest index together
    // mean that none is missing: for a count of 5, the indexes 0, 1, 2, 3 and 5 have the right
    // number but the wrong end. The size is compared first, so an empty map does not get as far as
    // rbegin().
    if (int(drawings.size()) != ToolbarImageCount || drawings.rbegin()->first != ToolbarImageCount - 1)
        Fail(QStringLiteral("the icon drawings do not match the toolbar table"));
    // Both strips are drawn afresh from the same map instead of scaling one to the other, because
    // many drawings choose their line widths and letter sizes by image size.
    WritePng(outFolder + QStringLiteral("/toolbar16.png"), strip(16, drawings));
    WritePng(outFolder + QStringLiteral("/toolbar32.png"), strip(32, drawings));
}

} // namespace Artwork
