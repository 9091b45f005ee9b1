/*
 * Draws and drives one entry of a navigation column in one of three kinds, fixed at construction.
 * The kind decides whether the entry can stay checked, how large it asks to be, and whether an
 * arrow or a caption is painted. Keys either click the entry or move the focus along, and the
 * owner reacts to the ordinary clicked signal.
 */
#include "TRibbonBackstageNavButton.h"

#include "uRibbonPaint.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

TRibbonBackstageNavButton::TRibbonBackstageNavButton(TKind kind, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind) {
    setText(caption);
    setCheckable(kind == Tab);
    // Auto-exclusive buttons under one parent uncheck each other, so the tabs must share a parent
    // for one to stay checked at a time.
    setAutoExclusive(kind == Tab);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, true);
}

QSize TRibbonBackstageNavButton::sizeHint() const {
    const QFontMetrics fm(font());
    if (m_kind == Back)
        return {48, 52};
    // The painted caption loses 34 pixels to its margins, and a tab draws it 1.1 times larger than
    // measured here. A tab caption of 100 gets 148, which leaves 114 for about 110.
    return {fm.horizontalAdvance(text()) + 48, fm.height() + (m_kind == Tab ? 22 : 16)};
}

void TRibbonBackstageNavButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The navigation lies on the accent colour: Highlight, with HighlightedText for the captions.
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor captionColor = palette().color(QPalette::HighlightedText);
    const bool enabled = isEnabled();
    // Checked comes before hovered, so the chosen tab keeps its look under the mouse.
    if (enabled && (isChecked() || isDown()))
        p.fillRect(rect(), RibbonMix(Qt::black, accent, isDown() ? 28 : 20));
    else if (enabled && underMouse())
        p.fillRect(rect(), RibbonMix(Qt::white, accent, 16));
    QColor fore = captionColor;
    if (!enabled)
        fore = RibbonMix(captionColor, accent, 45);
    if (m_kind == Back) {
        // An arrow in a circle, pointing back against the reading direction.
        const QRectF circle(QRectF(rect()).center() - QPointF(13, 13), QSizeF(26, 26));
        p.setPen(QPen(fore, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        // The sign mirrors the horizontal offsets only. From left to right the tip lies 6 pixels
        // left of the centre, from right to left 6 pixels right of it.
        const qreal d = layoutDirection() == Qt::RightToLeft ? -1.0 : 1.0;
        const QPointF c = circle.center();
        QPainterPath arrow;
        arrow.moveTo(c + QPointF(d * 6, 0));
        arrow.lineTo(c - QPointF(d * 6, 0));
        arrow.moveTo(c - QPointF(d * 1, 5));
        arrow.lineTo(c - QPointF(d * 6, 0));
        arrow.lineTo(c - QPointF(d * 1, -5));
        p.drawPath(arrow);
    } else {
        p.setPen(fore);
        QFont f = font();
        if (m_kind == Tab)
            f.setPointSizeF(f.pointSizeF() * 1.1);
        p.setFont(f);
        p.drawText(rect().adjusted(22, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextShowMnemonic,
                   text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = rect().adjusted(3, 2, -3, -2);
        fr.backgroundColor = accent;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

void TRibbonBackstageNavButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    // Up and Down walk the tab order like Shift+Tab and Tab. Taking them before the base class
    // moves the focus without choosing a tab.
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return;
    default:
        break;
    }
    QAbstractButton::keyPressEvent(event);
}
