/*
 * Shared drawing for ribbon parts, built on one colour rule: RibbonMix blends two colours by whole
 * per cents, and both the state backgrounds and the search for readable text use it. The drawing
 * functions save and restore the painter, so the caller's pen, brush and render hints survive a
 * call.
 */
#include "uRibbonPaint.h"

#include "TRibbonColorScheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

QColor RibbonMix(const QColor& over, const QColor& base, int percent) {
    // Whole-number arithmetic cuts toward zero: 14 per cent of 0 over 255 gives 255 - 35 = 220.
    // The percentage is not clamped, so callers keep it within 0 to 100. Alpha is dropped and the
    // result is opaque.
    const auto mix = [percent](int a, int b) { return b + (a - b) * percent / 100; };
    const QColor o = over.toRgb();
    const QColor b = base.toRgb();
    return QColor(mix(o.red(), b.red()), mix(o.green(), b.green()), mix(o.blue(), b.blue()));
}

void DrawRibbonHotBackground(QPainter& painter, const QRectF& rect, const QPalette& palette, TRibbonHot hot) {
    if (hot == TRibbonHot::None)
        return;
    const QColor accent = palette.color(QPalette::Highlight);
    const QColor surface = palette.color(QPalette::Window);
    // These starting values are the look of Hot, whose case changes nothing.
    int fill = 14;
    int border = 40;
    switch (hot) {
    case TRibbonHot::Hot:
        break;
    case TRibbonHot::Pressed:
        fill = 32;
        border = 60;
        break;
    case TRibbonHot::Checked:
        fill = 22;
        border = 50;
        break;
    case TRibbonHot::CheckedHot:
        fill = 30;
        border = 60;
        break;
    case TRibbonHot::None:
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(RibbonMix(accent, surface, border), 1.0));
    painter.setBrush(RibbonMix(accent, surface, fill));
    // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp and
    // inside rect.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 2.0, 2.0);
    painter.restore();
}

void DrawRibbonArrow(QPainter& painter, const QRectF& rect, const QColor& color, bool sideways,
                     bool rightToLeft) {
    const qreal w = 7.0;
    const qreal h = 4.0;
    // Only the centre of rect matters; the arrow is 7 by 4 whatever the size of rect. Around (10,
    // 10) the downward arrow has its base at y 8 and its tip at y 12.
    const QPointF c = rect.center();
    QPainterPath path;
    if (!sideways) {
        path.moveTo(c.x() - w / 2, c.y() - h / 2);
        path.lineTo(c.x() + w / 2, c.y() - h / 2);
        path.lineTo(c.x(), c.y() + h / 2);
    } else {
        // d mirrors the arrow horizontally: with 1 the tip lies right of the centre, with -1 left
        // of it.
        const qreal d = rightToLeft ? -1.0 : 1.0;
        path.moveTo(c.x() - d * h / 2, c.y() - w / 2);
        path.lineTo(c.x() - d * h / 2, c.y() + w / 2);
        path.lineTo(c.x() + d * h / 2, c.y());
    }
    path.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
}

QPixmap RibbonIconPixmap(const QIcon& icon, int size, const QWidget* widget, QIcon::Mode mode) {
    // Without a widget the ratio is 1. At a ratio of 2, a size of 16 asks for up to 32 device
    // pixels.
    const qreal dpr = widget ? widget->devicePixelRatioF() : 1.0;
    return icon.pixmap(QSize(size, size), dpr, mode);
}

QColor RibbonReadableAccent(const QColor& accent) {
    return qGray(accent.rgb()) > 150 ? accent.darker(125) : accent;
}

QColor RibbonReadableOn(const QColor& color, const QColor& surface) {
    QColor text = color.toRgb();
    const bool darkSurface = surface.toRgb().lightness() < 128;
    // Each step moves a tenth of the way to white or black: at most a few dozen steps.
    for (int step = 0; step < 40 && TRibbonColorScheme::Contrast(text, surface) < 4.5; ++step)
        text = darkSurface ? RibbonMix(Qt::white, text, 10) : RibbonMix(Qt::black, text, 10);
    return text;
}
