/*
 * Paints a flat accent-coloured button and turns key presses into clicks. The same caption drives
 * both size and drawing, and the pressed, hovered and plain looks differ only in the shade of the
 * accent.
 */
#include "TRibbonApplicationButton.h"

#include "uRibbonPaint.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TRibbonApplicationButton::TRibbonApplicationButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("RibbonApplicationButton"));
    // Reached with Alt and its key tip, not by Tab.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
}

QSize TRibbonApplicationButton::sizeHint() const {
    const QFontMetrics fm(font());
    QString caption = text();
    caption.remove(QLatin1Char('&'));
    // The caption is measured without its mnemonic marks, which are not drawn as characters. A
    // caption 40 pixels wide gives 68, while one of 20 gives 48 and is raised to 56.
    return {std::max(fm.horizontalAdvance(caption) + 28, 56), fm.height() + 10};
}

void TRibbonApplicationButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A light accent is darkened until the caption on it reads well.
    const QColor accent = RibbonReadableAccent(palette().color(QPalette::Highlight));
    QColor fill = accent;
    // Pressed is tested first, since a button held down is usually under the mouse too.
    if (isDown())
        fill = accent.darker(115);
    else if (underMouse())
        fill = accent.lighter(115);
    p.fillRect(rect(), fill);
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = rect().adjusted(2, 2, -2, -2);
        fr.backgroundColor = fill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

void TRibbonApplicationButton::keyPressEvent(QKeyEvent* event) {
    // Down opens it as it would a menu; Space is left to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Down) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
