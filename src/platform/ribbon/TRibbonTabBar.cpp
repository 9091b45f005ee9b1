/*
 * Sizes and paints the ribbon's tabs itself, leaving selection and scrolling to QTabBar. Tabs get
 * the width of their text plus a fixed margin. paintEvent draws the bottom line first and then
 * each tab over it, so that the current tab can break the line and join the panel below.
 */
#include "TRibbonTabBar.h"

#include <QToolButton>

#include "uRibbonPaint.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TRibbonTabBar::TRibbonTabBar(QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("RibbonTabBar"));
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setMouseTracking(true);
    // Reached with Alt and its key tips, not by Tab; its scroll buttons neither.
    setFocusPolicy(Qt::NoFocus);
    // QTabBar creates its scroll buttons in its own constructor, so they can be found here.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
}

QSize TRibbonTabBar::tabSizeHint(int index) const {
    const QFontMetrics fm(font());
    QString text = tabText(index);
    // The ampersand marks the mnemonic and takes no room when drawn. A text 40 wide in a font 16
    // high gives a 64 by 26 tab.
    text.remove(QLatin1Char('&'));
    return {fm.horizontalAdvance(text) + 24, fm.height() + 10};
}

QSize TRibbonTabBar::minimumTabSizeHint(int index) const {
    // The same as the full size, so tabs don't shrink and cut their text.
    return tabSizeHint(index);
}

void TRibbonTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette pal = palette();
    const QColor surface = pal.color(QPalette::Window);
    const QColor panel = pal.color(QPalette::Base);
    const QColor line = RibbonMix(pal.color(QPalette::WindowText), surface, 18);
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    p.setPen(line);
    p.drawLine(0, height() - 1, width(), height() - 1);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool current = i == currentIndex();
        const bool enabled = isTabEnabled(i) && isEnabled();
        const bool hot = enabled && underMouse() && r.contains(mouse);
        if (current) {
            // The active tab is open to the panel below.
            p.fillRect(r.adjusted(0, 0, 0, 0), panel);
            p.setPen(line);
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(panel);
            // Keeps the bottom open between the side lines: a tab from x 10 to 59 is open from 11
            // to 58.
            p.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
        } else if (hot) {
            // Stops one row above the tab's bottom, so the line stays whole under a tab that is
            // only hovered.
            p.fillRect(r.adjusted(1, 2, -1, -1), RibbonMix(panel, surface, 60));
        }
        QColor text = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        if (current && enabled)
            text = RibbonReadableOn(RibbonReadableAccent(pal.color(QPalette::Highlight)), panel);
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
        if (current && hasFocus()) {
            QStyleOptionFocusRect fr;
            fr.initFrom(this);
            fr.rect = r.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
        }
    }
}
