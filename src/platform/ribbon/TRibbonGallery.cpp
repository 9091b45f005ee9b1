/*
 * Lays out, paints and drives a scrolling grid of captioned pictures arranged in groups. Adding
 * content or changing a size setting calls Relayout, which stores each group's band and cells in
 * unscrolled, left-to-right coordinates. ItemRect then mirrors a cell for right-to-left layouts
 * and takes off the scroll offset; painting, hit testing and tooltips all use it, while focus
 * movement compares the stored cells directly. Clicks by mouse and keyboard both end in ClickItem.
 * The hot, pressed and focused items are (group, item) pairs, with (-1, -1) for none.
 */
#include "TRibbonGallery.h"

#include "uRibbonPaint.h"

#include <QAction>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextLayout>
#include <QToolTip>
#include <climits>

namespace {

constexpr int kPad = 6;
constexpr int kGap = 4;

} // namespace

TRibbonGallery::TRibbonGallery(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the hover highlight
    // would not follow the mouse.
    viewport()->setMouseTracking(true);
    // paintEvent fills only bands and item backgrounds, so the gaps show what lies behind the
    // viewport.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
}

void TRibbonGallery::SetPictureSize(const QSize& size) {
    m_pictureSize = size;
    Relayout();
}

void TRibbonGallery::SetCaptionPosition(TCaptionPosition position) {
    m_captionPosition = position;
    Relayout();
}

void TRibbonGallery::SetMinimumItemWidth(int width) {
    // The floor of 16 keeps every cell's width positive, which Relayout needs when it divides by
    // cell width plus gap.
    m_minimumItemWidth = std::max(16, width);
    Relayout();
}

int TRibbonGallery::AddGroup(const QString& name, const QString& caption) {
    TGroup group;
    group.Name = name;
    group.Caption = caption;
    m_groups.append(group);
    // All groups are laid out again because a second group gives even groups without a caption
    // their band.
    Relayout();
    return int(m_groups.size()) - 1;
}

QString TRibbonGallery::GroupName(int group) const {
    return group >= 0 && group < m_groups.size() ? m_groups[group].Name : QString();
}

QString TRibbonGallery::GroupCaption(int group) const {
    return group >= 0 && group < m_groups.size() ? m_groups[group].Caption : QString();
}

void TRibbonGallery::SetGroupCaption(int group, const QString& caption) {
    if (group < 0 || group >= m_groups.size())
        return;
    m_groups[group].Caption = caption;
    viewport()->update();
}

// Names are not checked for duplicates when added; the first match wins, and -1 means none.
int TRibbonGallery::FindGroup(const QString& name) const {
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].Name == name)
            return i;
    }
    return -1;
}

// Returns the item's index within its group, or -1 when the group does not exist.
int TRibbonGallery::AddItem(int group, const TRibbonGalleryItem& item) {
    if (group < 0 || group >= m_groups.size())
        return -1;
    m_groups[group].Items.append(item);
    // A change of the action, such as being disabled, repaints the viewport, since ItemEnabled
    // asks the action at paint time. qOverload picks the update() without arguments.
    if (item.Action)
        connect(item.Action, &QAction::changed, viewport(), qOverload<>(&QWidget::update));
    Relayout();
    return int(m_groups[group].Items.size()) - 1;
}

int TRibbonGallery::ItemCount(int group) const {
    return group >= 0 && group < m_groups.size() ? int(m_groups[group].Items.size()) : 0;
}

// Unlike the other accessors this one does not check its indexes, so the caller must pass an
// existing group and item.
const TRibbonGalleryItem& TRibbonGallery::Item(int group, int item) const {
    return m_groups.at(group).Items.at(item);
}

void TRibbonGallery::SetItemCaption(int group, int item, const QString& caption) {
    if (group < 0 || group >= m_groups.size() || item < 0 || item >= m_groups[group].Items.size())
        return;
    // A repaint is enough here because a cell's size does not depend on the caption's length.
    m_groups[group].Items[item].Caption = caption;
    viewport()->update();
}

// The gallery, the item's own flag and its action must all agree. An action that has been
// destroyed reads as null, and then only the first two count.
bool TRibbonGallery::ItemEnabled(int group, int item) const {
    const TRibbonGalleryItem& it = Item(group, item);
    if (!isEnabled() || !it.Enabled)
        return false;
    return !it.Action || it.Action->isEnabled();
}

std::pair<int, int> TRibbonGallery::FindItem(const QString& name) const {
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int i = 0; i < m_groups[g].Items.size(); ++i) {
            if (m_groups[g].Items[i].Name == name)
                return {g, i};
        }
    }
    return {-1, -1};
}

int TRibbonGallery::BandHeight() const {
    return fontMetrics().height() + 10;
}

// The smallest cell, before Relayout widens it. With a 32 by 32 picture, a minimum width of 96 and
// a font height of 16, CaptionBelow gives 96 by 80 (6 + 32 + 4 + 2 * 16 + 6), and CaptionBeside
// gives 130 by 44 (32 + 18 + 80 wide, 32 + 12 high).
QSize TRibbonGallery::CellSize() const {
    const QFontMetrics fm(font());
    if (m_captionPosition == CaptionBelow)
        return {std::max(m_minimumItemWidth, m_pictureSize.width() + 2 * kPad),
                kPad + m_pictureSize.height() + 4 + 2 * fm.height() + kPad};
    return {std::max(m_minimumItemWidth, m_pictureSize.width() + 3 * kPad + 80),
            std::max(m_pictureSize.height(), fm.height()) + 2 * kPad};
}

// Must run after every change to the items or sizes, so that Cells has one entry per item;
// MoveFocus and EnsureVisible index it without a check.
void TRibbonGallery::Relayout() {
    const int width = std::max(1, viewport()->width());
    const QSize cell = CellSize();
    // The last column has no gap after it, hence the extra kGap. A width of 450 with 96 wide cells
    // gives 454 / 100 = 4 columns, each stretched to (450 - 12) / 4 = 109. A viewport narrower
    // than one cell still gets one column.
    const int columns = std::max(1, (width + kGap) / (cell.width() + kGap));
    // Columns share the width: they are fitted to it.
    const int cellWidth = std::max(cell.width(), (width - (columns - 1) * kGap) / columns);
    int y = 0;
    for (TGroup& group : m_groups) {
        group.Cells.clear();
        // A group without items takes no room, not even for its caption.
        if (group.Items.isEmpty()) {
            // A null band tells paintEvent to draw no caption.
            group.Band = QRect();
            continue;
        }
        // A single group without a caption gets no band, and its items start at the top.
        if (!group.Caption.isEmpty() || m_groups.size() > 1) {
            group.Band = QRect(0, y, width, BandHeight());
            y += BandHeight() + kGap;
        } else {
            group.Band = QRect();
        }
        for (int i = 0; i < group.Items.size(); ++i) {
            const int col = i % columns;
            const int row = i / columns;
            group.Cells.append(
                QRect(col * (cellWidth + kGap), y + row * (cell.height() + kGap), cellWidth, cell.height()));
        }
        // Rounded up, so a partly filled last row counts: 9 items in 4 columns make 3 rows.
        const int rows = (int(group.Items.size()) + columns - 1) / columns;
        y += rows * (cell.height() + kGap) + kGap;
    }
    m_contentHeight = y;
    // A new range can show or hide the scroll bar, which changes the viewport's width and brings
    // Relayout again through resizeEvent. The range is therefore set only after all cells are
    // stored.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

// Wide enough for four columns at their smallest, and as high as the content up to six cells;
// beyond that the gallery scrolls.
QSize TRibbonGallery::sizeHint() const {
    const QSize cell = CellSize();
    return {4 * (cell.width() + kGap), std::min(m_contentHeight, 6 * cell.height()) + 2};
}

QRect TRibbonGallery::ItemRect(int group, int item) const {
    // Checked against Cells, not Items, because the rectangle is read from there. An unknown item
    // gives a null rectangle, which contains no point.
    if (group < 0 || group >= m_groups.size() || item < 0 || item >= m_groups[group].Cells.size())
        return {};
    return Visual(m_groups[group].Cells[item]).translated(0, -verticalScrollBar()->value());
}

// In a right-to-left layout a cell at x 0, 109 wide, in a 450 wide viewport moves to x 341;
// otherwise it stays put.
QRect TRibbonGallery::Visual(const QRect& contentRect) const {
    // Only the horizontal place is mirrored: the bounding rectangle's height does not matter.
    return QStyle::visualRect(layoutDirection(), QRect(0, 0, viewport()->width(), 1), contentRect);
}

// Takes viewport coordinates. Points on a caption band or in a gap belong to no item and give (-1,
// -1).
std::pair<int, int> TRibbonGallery::ItemAt(const QPoint& pos) const {
    for (int g = 0; g < m_groups.size(); ++g) {
        for (int i = 0; i < m_groups[g].Cells.size(); ++i) {
            if (ItemRect(g, i).contains(pos))
                return {g, i};
        }
    }
    return {-1, -1};
}

void TRibbonGallery::ClickItem(int group, int item) {
    if (group < 0 || group >= m_groups.size() || item < 0 || item >= m_groups[group].Items.size())
        return;
    if (!ItemEnabled(group, item))
        return;
    const QPointer<QAction> action = m_groups[group].Items[item].Action;
    if (action)
        action->trigger();
    // Sent for items with an action too, after the action has run; TRibbonGalleryMenu closes on
    // this signal.
    Q_EMIT ItemClicked(group, item);
}

void TRibbonGallery::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette pal = palette();
    const QColor surface = pal.color(QPalette::Window);
    const QColor text = pal.color(QPalette::WindowText);
    const int scroll = verticalScrollBar()->value();
    const QFontMetrics fm(font());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int g = 0; g < m_groups.size(); ++g) {
        const TGroup& group = m_groups[g];
        if (!group.Band.isNull()) {
            const QRect band = group.Band.translated(0, -scroll);
            p.fillRect(band, RibbonMix(text, surface, 6));
            QFont bold = font();
            bold.setBold(true);
            p.setFont(bold);
            p.setPen(text);
            p.drawText(band.adjusted(kPad, 0, -kPad, 0), Qt::AlignVCenter | Qt::AlignLeading, group.Caption);
            // Back to the normal font, which fm measures; item captions drawn in bold would
            // outgrow the width they were cut to.
            p.setFont(font());
        }
        for (int i = 0; i < group.Items.size(); ++i) {
            const QRect r = ItemRect(g, i);
            // Items scrolled out of view are skipped.
            if (!r.intersects(viewport()->rect()))
                continue;
            const TRibbonGalleryItem& item = group.Items[i];
            const bool enabled = ItemEnabled(g, i);
            const std::pair<int, int> me{g, i};
            TRibbonHot hot = TRibbonHot::None;
            // Pressed goes before hot, and a disabled item shows neither. The pressed look stays
            // while the mouse is dragged off the item, until the button is released.
            if (enabled && m_pressed == me)
                hot = TRibbonHot::Pressed;
            else if (enabled && m_hot == me)
                hot = TRibbonHot::Hot;
            DrawRibbonHotBackground(p, r, pal, hot);
            const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
            const QColor fore =
                pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
            p.setPen(fore);
            if (m_captionPosition == CaptionBelow) {
                const QRect pic(r.center().x() - m_pictureSize.width() / 2, r.top() + kPad,
                                m_pictureSize.width(), m_pictureSize.height());
                if (!item.Picture.isNull())
                    p.drawPixmap(pic, item.Picture.pixmap(m_pictureSize, devicePixelRatioF(), mode));
                const QRect tr(r.left() + 2, pic.bottom() + 4, r.width() - 4, 2 * fm.height());
                // Two lines at most, the second cut with an ellipsis.
                const QString wrapped =
                    fm.elidedText(item.Caption, Qt::ElideRight, 2 * tr.width() - fm.averageCharWidth());
                // The text was cut as if it were one line of twice the width, less one average
                // character for the room lost where it wraps. For a 105 wide rectangle and a 7
                // wide character that is 203 pixels.
                p.drawText(tr, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, wrapped);
            } else {
                QRect pic(0, r.center().y() - m_pictureSize.height() / 2, m_pictureSize.width(),
                          m_pictureSize.height());
                // ItemRect has mirrored the cell as a whole, but the picture's side within it is
                // chosen here. The + 1 is there because right() is the last pixel inside: with
                // r.right() 108, a 32 wide picture starts at 71, ends at 102 and leaves 6 pixels
                // free.
                pic.moveLeft(layoutDirection() == Qt::RightToLeft
                                 ? r.right() - kPad - m_pictureSize.width() + 1
                                 : r.left() + kPad);
                if (!item.Picture.isNull())
                    p.drawPixmap(pic, item.Picture.pixmap(m_pictureSize, devicePixelRatioF(), mode));
                // Both sides are inset first, then the side next to the picture is moved to clear
                // it.
                QRect tr = r.adjusted(kPad, 0, -kPad, 0);
                if (layoutDirection() == Qt::RightToLeft)
                    tr.setRight(pic.left() - kPad);
                else
                    tr.setLeft(pic.right() + 1 + kPad);
                p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeading,
                           fm.elidedText(item.Caption, Qt::ElideRight, tr.width()));
            }
            if (hasFocus() && m_focus == me) {
                QStyleOptionFocusRect fr;
                fr.initFrom(this);
                fr.rect = r.adjusted(1, 1, -1, -1);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, this);
            }
        }
    }
}

// The number of columns depends on the viewport's width, which also changes when the scroll bar
// comes or goes.
void TRibbonGallery::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

void TRibbonGallery::mouseMoveEvent(QMouseEvent* event) {
    const auto at = ItemAt(event->position().toPoint());
    // Repaints only when the mouse crosses into another item or a gap, not on every move.
    if (at != m_hot) {
        m_hot = at;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void TRibbonGallery::leaveEvent(QEvent* event) {
    m_hot = {-1, -1};
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

void TRibbonGallery::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = ItemAt(event->position().toPoint());
        // Pressing beside the items leaves the keyboard focus where it was.
        if (m_pressed.first >= 0)
            m_focus = m_pressed;
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TRibbonGallery::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const auto at = ItemAt(event->position().toPoint());
        const auto pressed = m_pressed;
        // Cleared before the click is carried out, because the slots it runs may do anything,
        // including closing the menu around the gallery.
        m_pressed = {-1, -1};
        viewport()->update();
        // A click needs press and release on the same item. The second test is for a press and
        // release both outside any item, where the pairs are equal too.
        if (at == pressed && at.first >= 0)
            ClickItem(at.first, at.second);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Moves the focus by one step and scrolls it into view. MoveFocus(0, 0) only picks the first item
// if none has the focus yet.
void TRibbonGallery::MoveFocus(int dx, int dy) {
    // Items in reading order, one list over all groups.
    QList<std::pair<int, int>> order;
    for (int g = 0; g < m_groups.size(); ++g)
        for (int i = 0; i < m_groups[g].Items.size(); ++i)
            order.append({g, i});
    if (order.isEmpty())
        return;
    int index = int(order.indexOf(m_focus));
    if (index < 0) {
        m_focus = order.first();
    } else if (dy != 0) {
        // Up and down: the nearest item straight above or below.
        const QRect from = m_groups[m_focus.first].Cells[m_focus.second];
        int best = -1;
        int bestDistance = INT_MAX;
        for (int k = 0; k < order.size(); ++k) {
            const QRect r = m_groups[order[k].first].Cells[order[k].second];
            // Leaves out the items of the same row as well as those on the wrong side.
            if ((dy > 0 && r.top() <= from.top()) || (dy < 0 && r.top() >= from.top()))
                continue;
            // Vertical distance counts four times, so a nearer row is preferred to a better
            // aligned column. With rows 84 apart, the item straight below scores 336 and its
            // neighbour 113 pixels to the side 449. On a tie the earlier item stays.
            const int distance = std::abs(r.top() - from.top()) * 4 + std::abs(r.left() - from.left());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = k;
            }
        }
        // With no row further in that direction the focus stays.
        if (best >= 0)
            m_focus = order[best];
    } else {
        // Reading order runs leftwards in a right-to-left layout, so there the right arrow steps
        // back.
        const int step = layoutDirection() == Qt::RightToLeft ? -dx : dx;
        // Stops at the first and last item without wrapping round; in between, a step passes from
        // row to row and group to group.
        index = std::clamp(index + step, 0, int(order.size()) - 1);
        m_focus = order[index];
    }
    EnsureVisible(m_focus.first, m_focus.second);
    viewport()->update();
}

// Scrolls no further than needed. In a 300 high viewport at scroll 0, a cell from 300 to 379 sets
// the value to 80, which puts its last pixel row at the lower edge.
void TRibbonGallery::EnsureVisible(int group, int item) {
    const QRect cell = m_groups[group].Cells[item];
    QScrollBar* bar = verticalScrollBar();
    if (cell.top() < bar->value())
        bar->setValue(cell.top());
    else if (cell.bottom() > bar->value() + viewport()->height())
        bar->setValue(cell.bottom() - viewport()->height() + 1);
}

void TRibbonGallery::keyPressEvent(QKeyEvent* event) {
    // Handled keys return before the base class sees them, as its own arrow handling would scroll
    // the area instead.
    switch (event->key()) {
    case Qt::Key_Left:
        MoveFocus(-1, 0);
        return;
    case Qt::Key_Right:
        MoveFocus(1, 0);
        return;
    case Qt::Key_Up:
        MoveFocus(0, -1);
        return;
    case Qt::Key_Down:
        MoveFocus(0, 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focus.first >= 0)
            ClickItem(m_focus.first, m_focus.second);
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TRibbonGallery::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Only the first time: later the focus returns to the item that had it before. An empty
    // gallery stays without one.
    if (m_focus.first < 0)
        MoveFocus(0, 0);
    viewport()->update();
}

void TRibbonGallery::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// Tooltip requests for the items arrive at the viewport, with positions already in its
// coordinates.
bool TRibbonGallery::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto at = ItemAt(help->pos());
        if (at.first >= 0) {
            const TRibbonGalleryItem& item = Item(at.first, at.second);
            const QString tip = item.Hint.isEmpty() ? item.Caption : item.Hint;
            // Passing the item's rectangle makes the tip vanish as soon as the mouse leaves that
            // item.
            QToolTip::showText(help->globalPos(), tip, viewport(), ItemRect(at.first, at.second));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
