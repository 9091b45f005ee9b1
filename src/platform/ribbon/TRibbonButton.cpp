/*
 * Measures, paints and handles input for a tool button that mirrors one action, without using the
 * style's own tool button drawing. The action's text is turned into one or two stored lines, and
 * the size hint and the painting both work from those lines, so they must be rebuilt whenever the
 * text or font changes. One arrow rectangle decides both what lights up under the mouse and where
 * a press opens the menu. The last mouse position is kept between events so that painting knows
 * which part of a split button is hovered.
 */
#include "TRibbonButton.h"

#include "uRibbonPaint.h"

#include <QAction>
#include <QActionEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Size hints, caption and arrow rectangles and painting all compute from these same numbers. A
// size changed in one place alone would cut captions or move the arrow off the part that reacts to
// it.
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kSmallHeight = 22;
constexpr int kArrowWidth = 13;
constexpr int kPad = 3;

// The caption without its mnemonic marks, as it is painted.
QString plainCaption(QString text) {
    // A doubled mark means a literal one, so it is parked as a control character while the single
    // marks are removed. "R&&D &Tools" becomes "R&D Tools".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

} // namespace

TRibbonButton::TRibbonButton(QAction* action, TButtonSize size, QWidget* parent)
    : QToolButton(parent), m_size(size) {
    setAutoRaise(true);
    setMouseTracking(true);
    // The ribbon is reached with Alt and its key tips, never by Tab through the window.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(size == Large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(size == Large ? kLargeIcon : kSmallIcon, size == Large ? kLargeIcon : kSmallIcon));
    if (action) {
        setDefaultAction(action);
        setObjectName(QStringLiteral("btn_") + action->objectName());
    }
    // Runs without an action too, so that the caption lines are filled before the first size hint
    // or paint.
    TakeFromAction();
}

void TRibbonButton::SetCaptionVisible(bool visible) {
    m_captionVisible = visible;
    updateGeometry();
    update();
}

void TRibbonButton::SetDropDown(QMenu* menu, bool split) {
    setMenu(menu);
    // Split implies a menu: passing null clears both, and the button becomes a plain one again.
    m_split = menu && split;
    setPopupMode(m_split ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    updateGeometry();
    update();
}

void TRibbonButton::TakeFromAction() {
    QAction* action = defaultAction();
    const QString caption = action ? action->text() : text();
    // The full text with its mnemonic marks is stored; only the tooltip and the painted lines lose
    // them. "&Save" with the shortcut Ctrl+S gives the tooltip "Save (Ctrl+S)".
    setText(caption);
    QString tip = plainCaption(caption);
    if (action && !action->shortcut().isEmpty())
        tip +=
            QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
    setToolTip(tip);
    BreakCaption();
    updateGeometry();
    update();
}

void TRibbonButton::BreakCaption() {
    const QString caption = plainCaption(text());
    // The whole caption on one line is the fallback. Small buttons, captions without a space and
    // captions up to 60 pixels wide keep it.
    m_lines = QStringList{caption};
    if (m_size != Large || !caption.contains(QLatin1Char(' ')))
        return;
    // Two lines whose longer one is as short as possible.
    const QFontMetrics fm(font());
    int best = fm.horizontalAdvance(caption);
    if (best <= kLargeIcon + 28)
        return;
    // Each space is tried as the break. Take "Insert Page Break" with words 34, 26 and 30 wide and
    // spaces of 4, 98 in all. Breaking after "Insert" gives 34 and 60, so 60; breaking after
    // "Page" gives 64 and 30, so 64. The first wins. On a tie the earlier break stays, as only a
    // shorter result replaces it.
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char(' '))
            continue;
        const QString a = caption.left(i);
        const QString b = caption.mid(i + 1);
        const int w = std::max(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
        if (w < best) {
            best = w;
            m_lines = QStringList{a, b};
        }
    }
}

int TRibbonButton::LineHeight() const {
    return fontMetrics().height();
}

QSize TRibbonButton::sizeHint() const {
    const QFontMetrics fm(font());
    if (m_size == Large) {
        int width = kLargeIcon;
        for (int i = 0; i < m_lines.size(); ++i) {
            int w = fm.horizontalAdvance(m_lines[i]);
            // The arrow of a drop-down follows the last line.
            if (menu() && i == m_lines.size() - 1)
                w += kArrowWidth;
            width = std::max(width, w);
        }
        if (menu() && m_lines.size() == 1)
            width = std::max(width, fm.horizontalAdvance(m_lines[0]));
        // Room for two lines is kept even when the caption needs one, so large buttons with the
        // same font are equally tall. With a line height of 16 this is 3 + 32 + 4 + 32 + 3 = 74.
        const int height = kPad + kLargeIcon + 4 + 2 * LineHeight() + kPad;
        return {std::max(width + 4 * kPad, 42), height};
    }
    int width = kPad + kSmallIcon + kPad;
    // A caption of 50 without a menu gives 22 + 50 + 5 = 77. SmallCaptionRect then has 51 pixels
    // to draw it in, so it is not cut at the hinted width.
    if (m_captionVisible && !m_lines.isEmpty() && !m_lines[0].isEmpty())
        width += fm.horizontalAdvance(m_lines[0]) + kPad + 2;
    if (menu())
        width += kArrowWidth;
    return {width, std::max(kSmallHeight, fm.height() + 6)};
}

QSize TRibbonButton::minimumSizeHint() const {
    QSize size = sizeHint();
    if (m_size == Small && m_captionElided && m_captionVisible && !m_lines.isEmpty() &&
        !m_lines[0].isEmpty()) {
        const QFontMetrics fm(font());
        const int caption = fm.horizontalAdvance(m_lines[0]);
        const int ellipsis = fm.horizontalAdvance(QString(QChar(0x2026)));
        // Only the caption shrinks, and no further than the ellipsis. With a caption of 50 and an
        // ellipsis of 10, a hint of 77 has a minimum of 37. A caption narrower than the ellipsis
        // takes nothing off.
        size.setWidth(size.width() - std::max(0, caption - ellipsis));
    }
    return size;
}

void TRibbonButton::SetCaptionElided(bool elided) {
    m_captionElided = elided;
    updateGeometry();
    update();
}

QRect TRibbonButton::SmallCaptionRect() const {
    const QRect all = rect();
    QRect content = all.adjusted(kPad, 0, -kPad, 0);
    // The arrow strip reaches the button's edge, so the padding already taken there is given back.
    // At a width of 90 the caption area ends at 77, where the arrow begins.
    if (menu())
        content.setWidth(content.width() - kArrowWidth + kPad);
    content = QStyle::visualRect(layoutDirection(), all, content);
    const QRect iconRect = QStyle::visualRect(
        layoutDirection(), all, QRect(kPad + 1, (height() - kSmallIcon) / 2, kSmallIcon, kSmallIcon));
    QRect tr = content;
    // The area was mirrored as a whole, so the side next to the picture is the right one when
    // reading from right to left.
    if (layoutDirection() == Qt::RightToLeft)
        tr.setRight(iconRect.left() - kPad);
    else
        tr.setLeft(iconRect.right() + 1 + kPad);
    return tr;
}

QString TRibbonButton::ShownCaption() const {
    if (m_lines.isEmpty() || !m_captionVisible)
        return {};
    // Only small buttons are elided; the others return their lines joined by a line break.
    if (m_size != Small || !m_captionElided)
        return DisplayText();
    // A caption cut mid-letter reads as a wrong number; a cut one ends in an ellipsis.
    return QFontMetrics(font()).elidedText(m_lines[0], Qt::ElideRight,
                                           std::max(0, SmallCaptionRect().width()));
}

QRect TRibbonButton::ArrowRect() const {
    if (!menu())
        return {};
    QRect r;
    if (m_size == Large) {
        // Without a split the whole button counts as the arrow, which lets the press and hover
        // code use one test for both cases.
        if (!m_split)
            return rect();
        // The caption and arrow part below the picture.
        r = QRect(0, kPad + kLargeIcon + 2, width(), height() - (kPad + kLargeIcon + 2));
        return r;
    }
    if (!m_split)
        return rect();
    // Laid out for left to right, then mirrored, so the arrow lies at the left edge when reading
    // from right to left.
    r = QRect(width() - kArrowWidth, 0, kArrowWidth, height());
    return QStyle::visualRect(layoutDirection(), rect(), r);
}

void TRibbonButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool enabled = isEnabled();
    const bool hover = enabled && underMouse();
    const bool pressed = isDown();
    const bool checked = isChecked();
    const QRect all = rect();
    const QRect arrow = ArrowRect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    // Background: the part under the mouse lights up; a split button shows its two parts.
    auto stateOf = [&](bool partHover, bool partDown) {
        // Pressed outranks checked, so a checked button still shows that it is being held down.
        if (partDown)
            return TRibbonHot::Pressed;
        if (checked)
            return partHover ? TRibbonHot::CheckedHot : TRibbonHot::Checked;
        return partHover ? TRibbonHot::Hot : TRibbonHot::None;
    };
    if (m_split && hover) {
        const bool overArrow = arrow.contains(m_mouse);
        // The whole button is lit first and the hovered part is drawn over it, which makes both
        // parts visible. A press shows on the main part only while the mouse is not over the
        // arrow.
        DrawRibbonHotBackground(p, all, palette(), TRibbonHot::Hot);
        const QRect main = m_size == Large ? QRect(0, 0, width(), arrow.top())
                                           : QStyle::visualRect(layoutDirection(), all,
                                                                QRect(0, 0, width() - kArrowWidth, height()));
        DrawRibbonHotBackground(p, overArrow ? QRectF(arrow) : QRectF(main), palette(),
                                stateOf(true, pressed && !overArrow));
    } else {
        DrawRibbonHotBackground(p, all, palette(), stateOf(hover, pressed));
    }

    const QIcon::Mode mode = !enabled ? QIcon::Disabled : QIcon::Normal;
    const QColor textColor =
        palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    p.setPen(textColor);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    if (m_size == Large) {
        const QRect iconRect((width() - kLargeIcon) / 2, kPad, kLargeIcon, kLargeIcon);
        if (!icon().isNull())
            p.drawPixmap(iconRect, RibbonIconPixmap(icon(), kLargeIcon, this, mode));
        int y = kPad + kLargeIcon + 4;
        const QFontMetrics fm(font());
        for (int i = 0; i < m_lines.size(); ++i) {
            const bool last = i == m_lines.size() - 1;
            const int tw = fm.horizontalAdvance(m_lines[i]);
            const int extra = menu() && last ? kArrowWidth : 0;
            // Caption and arrow are centred as one block. With a width of 80, a caption of 40 and
            // the arrow's 13, the block starts at 13 and the arrow at 53. From right to left the
            // arrow takes 13 and the caption moves to 26.
            int x = (width() - tw - extra) / 2;
            QRect tr(x, y, tw, LineHeight());
            if (rtl && extra)
                tr.moveLeft(x + extra);
            p.drawText(tr, Qt::AlignCenter | Qt::TextHideMnemonic, m_lines[i]);
            if (extra) {
                const QRect ar(rtl ? tr.left() - kArrowWidth : tr.right() + 1, y, kArrowWidth, LineHeight());
                DrawRibbonArrow(p, ar, textColor);
            }
            y += LineHeight();
        }
        // A drop-down whose caption fits on one line shows its arrow on the second.
        if (menu() && m_lines.size() == 1 && m_lines[0].isEmpty())
            DrawRibbonArrow(p, QRect(0, y, width(), LineHeight()), textColor);
    } else {
        // Must match the picture rectangle in SmallCaptionRect, which places the caption beside
        // it.
        const QRect iconRect = QStyle::visualRect(
            layoutDirection(), all, QRect(kPad + 1, (height() - kSmallIcon) / 2, kSmallIcon, kSmallIcon));
        if (!icon().isNull())
            p.drawPixmap(iconRect, RibbonIconPixmap(icon(), kSmallIcon, this, mode));
        if (m_captionVisible && !m_lines.isEmpty())
            p.drawText(SmallCaptionRect(), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextHideMnemonic,
                       ShownCaption());
        if (menu()) {
            const QRect ar = QStyle::visualRect(layoutDirection(), all,
                                                QRect(width() - kArrowWidth, 0, kArrowWidth, height()));
            DrawRibbonArrow(p, ar, textColor);
        }
    }

    if (hasFocus()) {
        QStyleOptionFocusRect fr;
        fr.initFrom(this);
        fr.rect = all.adjusted(1, 1, -1, -1);
        fr.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
    }
}

void TRibbonButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && menu()) {
        // Opens on press, not on release, as menus do.
        if (!m_split || ArrowRect().contains(event->position().toPoint())) {
            showMenu();
            return;
        }
        // The main part of a split button is a plain button.
        QAbstractButton::mousePressEvent(event);
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TRibbonButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // A repaint is needed only when the mouse crosses between the two parts of a split button. The
    // old position must be compared before it is overwritten. Mouse tracking, set in the
    // constructor, delivers these moves without a button held.
    const bool arrowChanged = ArrowRect().contains(pos) != ArrowRect().contains(m_mouse);
    m_mouse = pos;
    if (m_split && arrowChanged)
        update();
    QToolButton::mouseMoveEvent(event);
}

void TRibbonButton::leaveEvent(QEvent* event) {
    // A point outside the button, so no part counts as hovered until the next move.
    m_mouse = QPoint(-1, -1);
    QToolButton::leaveEvent(event);
    update();
}

void TRibbonButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Down and F4 open a menu in either mode. Space and Enter open it only when the button is not
    // split, since a split button uses them for its action.
    if (menu() && (key == Qt::Key_Down || key == Qt::Key_F4 ||
                   (!m_split && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)))) {
        showMenu();
        return;
    }
    if (!menu() || m_split) {
        // Space is not handled here because the base class already clicks on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            animateClick();
            return;
        }
    }
    QToolButton::keyPressEvent(event);
}

void TRibbonButton::actionEvent(QActionEvent* event) {
    // The base class goes first: on a change it copies the default action's text and tooltip into
    // the button again, which would overwrite what TakeFromAction sets.
    QToolButton::actionEvent(event);
    if (event->action() == defaultAction())
        TakeFromAction();
}

void TRibbonButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The break was chosen from widths in the old font, so it is worked out again before the
        // layout asks for a new size.
        BreakCaption();
        updateGeometry();
    }
}
