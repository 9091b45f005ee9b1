/*
 * Paints the grip with its arrow button and turns mouse input into ToggleRequested, leaving the
 * toggling itself to the connected splitter. Other presses go on to QSplitterHandle, which does
 * the dragging. The arrow is worked out from the splitter's state at each paint, so the splitter
 * has to call update() on the handle after changing that state.
 */
#include "TCollapsibleSplitterHandle.h"

#include "TCollapsibleSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TCollapsibleSplitterHandle::TCollapsibleSplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent) {
    // Without tracking, move events come only while a button is held and the hover highlight would
    // not follow the pointer.
    setMouseTracking(true);
}

QSize TCollapsibleSplitterHandle::sizeHint() const {
    const QSize base = QSplitterHandle::sizeHint();
    return orientation() == Qt::Horizontal ? QSize(std::max(base.width(), 8), base.height())
                                           : QSize(base.width(), std::max(base.height(), 8));
}

// Centred along the handle and as thick as it: a height of 300 puts the button at 130. Below a
// length of 40 the offset turns negative and the button's ends are cut off.
QRect TCollapsibleSplitterHandle::ButtonRect() const {
    const int length = 40;
    if (orientation() == Qt::Horizontal)
        return {0, (height() - length) / 2, width(), length};
    return {(width() - length) / 2, 0, length, height()};
}

void TCollapsibleSplitterHandle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const QRect button = ButtonRect();
    p.fillRect(button, m_hot ? pal.color(QPalette::Midlight) : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Mid));
    // The outline is drawn one pixel beyond the rectangle's width and height, hence the
    // adjustment.
    p.drawRect(button.adjusted(0, 0, -1, -1));
    // The arrow points the way the pane will go: towards its side to close it, away to open it.
    auto* splitter = qobject_cast<TCollapsibleSplitter*>(this->splitter());
    const bool closed = splitter && splitter->IsClosed();
    const bool paneAtEnd = !splitter || splitter->PaneIndex() == 1;
    // An open pane at index 1 gives true, towards the end; closing it gives false. For index 0
    // both are reversed.
    bool towardsEnd = paneAtEnd != closed;
    const QPointF c = QRectF(button).center();
    QPainterPath arrow;
    if (orientation() == Qt::Horizontal) {
        // Right-to-left layout places the first pane on the right, so the direction is mirrored.
        if (layoutDirection() == Qt::RightToLeft)
            towardsEnd = !towardsEnd;
        const qreal d = towardsEnd ? 1.0 : -1.0;
        // With the centre at x = 4 and d = 1, the base lies at x = 2 and the tip at x = 6.
        arrow.moveTo(c.x() - d * 2, c.y() - 4);
        arrow.lineTo(c.x() + d * 2, c.y());
        arrow.lineTo(c.x() - d * 2, c.y() + 4);
    } else {
        const qreal d = towardsEnd ? 1.0 : -1.0;
        arrow.moveTo(c.x() - 4, c.y() - d * 2);
        arrow.lineTo(c.x(), c.y() + d * 2);
        arrow.lineTo(c.x() + 4, c.y() - d * 2);
    }
    arrow.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(QPalette::ButtonText));
    p.drawPath(arrow);
}

void TCollapsibleSplitterHandle::mousePressEvent(QMouseEvent* event) {
    // The press is not passed to the base class, so no drag starts from the button.
    if (event->button() == Qt::LeftButton && ButtonRect().contains(event->position().toPoint())) {
        Q_EMIT ToggleRequested();
        event->accept();
        return;
    }
    QSplitterHandle::mousePressEvent(event);
}

void TCollapsibleSplitterHandle::mouseMoveEvent(QMouseEvent* event) {
    const bool hot = ButtonRect().contains(event->position().toPoint());
    if (hot != m_hot) {
        m_hot = hot;
        setCursor(hot ? Qt::PointingHandCursor
                      : (orientation() == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor));
        update();
    }
    QSplitterHandle::mouseMoveEvent(event);
}

// Works anywhere on the handle. The default handler would treat the double-click as another press.
void TCollapsibleSplitterHandle::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT ToggleRequested();
        event->accept();
        return;
    }
    QSplitterHandle::mouseDoubleClickEvent(event);
}

// No move event reports the pointer leaving, so the highlight is dropped here.
void TCollapsibleSplitterHandle::leaveEvent(QEvent* event) {
    m_hot = false;
    update();
    QSplitterHandle::leaveEvent(event);
}
