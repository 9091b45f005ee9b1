#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;
class QPalette;
class QWidget;

// Drawing shared by the ribbon's widgets. Colours come from the widget's palette: Highlight is the
// accent, Window the surface the widget lies on.

// over laid on base at percent per cent (0: base, 100: over).
QColor RibbonMix(const QColor& over, const QColor& base, int percent);

enum class TRibbonHot { None, Hot, Pressed, Checked, CheckedHot };

// The background of a button-like area in the given state (nothing for None).
void DrawRibbonHotBackground(QPainter& painter, const QRectF& rect, const QPalette& palette, TRibbonHot hot);

// A small arrow pointing down (or, with right, sideways: to the reading direction's end), centred in
// rect, in the colour given.
void DrawRibbonArrow(QPainter& painter, const QRectF& rect, const QColor& color, bool sideways = false,
                     bool rightToLeft = false);

// The accent, darkened when it is too light for text on a light surface (or light text on it).
QColor RibbonReadableAccent(const QColor& accent);
// A colour for text on surface: the colour itself where it reads (4.5 : 1), else the same hue
// taken lighter on a dark surface or darker on a light one until it does.
QColor RibbonReadableOn(const QColor& color, const QColor& surface);

// The picture of an icon at a logical size for the widget's screen (sharp on high-density screens).
QPixmap RibbonIconPixmap(const QIcon& icon, int size, const QWidget* widget, QIcon::Mode mode);
