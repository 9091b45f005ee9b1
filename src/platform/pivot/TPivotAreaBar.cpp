/*
 * Shows the fields of one pivot area as a line of buttons, or those in no area as a column, and
 * turns mouse actions into calls on the grid. Reload copies the field numbers from the engine, and
 * from then on a button is known by its place in that list. Painting, hit tests and drop places
 * all take their layout from ButtonRect, so they agree. A press only remembers the place; a move
 * then starts a drag, or a release acts as a click. A drop is handed to the grid as a queued call.
 */
#include "TPivotAreaBar.h"

#include "TPivotGrid.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// ButtonWidth reserves this padding and these glyph widths and paintEvent takes them off again, so
// both must go on using the same constants.
constexpr int Margin = 3;
constexpr int Spacing = 4;
constexpr int TextPadding = 6;
constexpr int SortGlyphWidth = 12;
constexpr int FilterGlyphWidth = 16;

// Fills a triangle 7 wide around the middle of box, whatever the size of box; the point reaches
// half a pixel further out than the base.
void PaintTriangle(QPainter& painter, const QRectF& box, bool down, const QColor& color) {
    const QPointF c = box.center();
    const double w = 3.5;
    QPainterPath path;
    if (down) {
        path.moveTo(c.x() - w, c.y() - w / 2);
        path.lineTo(c.x() + w, c.y() - w / 2);
        path.lineTo(c.x(), c.y() + w / 2 + 0.5);
    } else {
        path.moveTo(c.x() - w, c.y() + w / 2);
        path.lineTo(c.x() + w, c.y() + w / 2);
        path.lineTo(c.x(), c.y() - w / 2 - 0.5);
    }
    path.closeSubpath();
    painter.fillPath(path, color);
}

} // namespace

TPivotAreaBar::TPivotAreaBar(TPivotGrid& grid, int area, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_area(area) {
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves arrive only while a button is held, and the hover highlight would
    // not follow the mouse.
    setMouseTracking(true);
    QSizePolicy policy(Vertical() ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                       Vertical() ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    // Only the filter bar may grow in height when its buttons wrap, so the layout has to ask it
    // for heightForWidth; hasHeightForWidth gives the same answer.
    policy.setHeightForWidth(m_area == int(TPivotArea::Filter));
    setSizePolicy(policy);
    Reload();
}

int TPivotAreaBar::ButtonHeight(const QFontMetrics& metrics) {
    return metrics.height() + 8;
}

// m_hover is dropped because its place may now hold another field. m_pressed is left as it is, so
// StartDrag and mouseReleaseEvent check its range again.
void TPivotAreaBar::Reload() {
    m_hover = -1;
    const TPivotEngine& engine = m_grid.Engine();
    if (Vertical()) {
        m_fields.clear();
        for (int i = 0; i < engine.FieldCount(); ++i)
            if (!engine.Field(i).Visible)
                m_fields << i;
        // Compares by the user's locale; the sort is stable, so fields with equal captions stay in
        // the engine's order.
        std::stable_sort(m_fields.begin(), m_fields.end(), [&engine](int a, int b) {
            return QString::localeAwareCompare(engine.Field(a).Caption, engine.Field(b).Caption) < 0;
        });
    } else {
        m_fields = engine.AreaFields(TPivotArea(m_area));
    }
    updateGeometry();
    update();
}

// Works by place: a button beyond the end of the list falls back to its caption's width. Equal
// widths return early and cost no new layout.
void TPivotAreaBar::SetFixedWidths(const QList<int>& widths) {
    if (m_fixedWidths == widths)
        return;
    m_fixedWidths = widths;
    updateGeometry();
    update();
}

// A fixed width less Spacing, but at least 24; otherwise the room paintEvent needs. A caption 60
// wide takes 60 + 12 + 12 + 16 + 6 = 106 pixels in the row or column area and 94 in the filter or
// data area.
int TPivotAreaBar::ButtonWidth(int place) const {
    if (Vertical())
        return width() - 2 * Margin;
    if (place < m_fixedWidths.size())
        return std::max(24, m_fixedWidths[place] - Spacing);
    const TPivotField& field = m_grid.Engine().Field(m_fields[place]);
    const bool sorts = m_area == int(TPivotArea::Row) || m_area == int(TPivotArea::Column);
    // A few pixels more than the text's advance: an exact fit may still be cut with an ellipsis.
    return fontMetrics().horizontalAdvance(field.Caption) + 2 * TextPadding + (sorts ? SortGlyphWidth : 0) +
           FilterGlyphWidth + 6;
}

int TPivotAreaBar::Rows(int width) const {
    if (Vertical() || !m_fixedWidths.isEmpty())
        return 1;
    int rows = 1;
    int x = Margin;
    for (int i = 0; i < m_fields.size(); ++i) {
        const int w = ButtonWidth(i);
        // x > Margin keeps a button wider than the bar on the line it starts, instead of leaving
        // an empty line before it.
        if (x > Margin && x + w > width - Margin) {
            ++rows;
            x = Margin;
        }
        x += w + Spacing;
    }
    return rows;
}

bool TPivotAreaBar::hasHeightForWidth() const {
    // The data and column areas share a line, whose height their grid sets.
    return m_area == int(TPivotArea::Filter);
}

// Lines are 2 pixels apart, as in ButtonRect: with buttons 24 high, two lines need 48 + 2 + 6 =
// 56.
int TPivotAreaBar::heightForWidth(int width) const {
    const int h = ButtonHeight(fontMetrics());
    const int rows = Rows(width);
    return rows * h + (rows - 1) * 2 + 2 * Margin;
}

// Works from left to right and mirrors the result at the end; the vertical list has equal margins
// on both sides and needs no mirroring. place must be a valid index, because the flowing loop ends
// only on reaching it.
QRect TPivotAreaBar::ButtonRect(int place) const {
    const int h = ButtonHeight(fontMetrics());
    if (Vertical())
        return QRect(Margin, Margin + place * (h + 2), ButtonWidth(place), h);
    int x = Margin;
    QRect rect;
    // Each button starts Margin into its header column: widths 100 and 60 put the second one at x
    // = 103, 56 wide.
    if (!m_fixedWidths.isEmpty()) {
        for (int i = 0; i < place; ++i)
            x += (i < m_fixedWidths.size() ? m_fixedWidths[i] : ButtonWidth(i) + Spacing);
        rect = QRect(x, (height() - h) / 2, ButtonWidth(place), h);
    } else {
        // The buttons flow on to further lines when the bar is too narrow for them.
        int y = Margin;
        for (int i = 0;; ++i) {
            const int w = ButtonWidth(i);
            if (x > Margin && x + w > width() - Margin) {
                x = Margin;
                y += h + 2;
            }
            if (i == place) {
                rect = QRect(x, y, w, h);
                break;
            }
            x += w + Spacing;
        }
        // A single line is centred, since the layout may give the bar more height than it asks
        // for.
        if (Rows(width()) == 1)
            rect.moveTop((height() - h) / 2);
    }
    // In a bar 200 wide, x 3 to 52 becomes 147 to 196, the same 3 pixels from the other edge.
    if (layoutDirection() == Qt::RightToLeft)
        rect.moveLeft(width() - rect.right() - 1);
    return rect;
}

// The glyph sits inside the button's border at its trailing end; paintEvent draws there and
// mouseReleaseEvent tests clicks against it.
QRect TPivotAreaBar::FilterGlyphRect(int place) const {
    const QRect button = ButtonRect(place);
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(button.left() + 1, button.top() + 1, FilterGlyphWidth, button.height() - 2);
    return QRect(button.right() - FilterGlyphWidth, button.top() + 1, FilterGlyphWidth, button.height() - 2);
}

// Gives -1 for the gaps between buttons and the space after them.
int TPivotAreaBar::PlaceAt(const QPoint& pos) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (ButtonRect(i).contains(pos))
            return i;
    return -1;
}

// Gives 0 up to the number of fields: the place of the first button whose middle lies beyond pos
// in reading order, or the end.
int TPivotAreaBar::InsertPlaceAt(const QPoint& pos) const {
    const bool lines = !Vertical() && Rows(width()) > 1;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QRect r = ButtonRect(i);
        if (lines && pos.y() > r.bottom() + 1)
            continue;
        // pos is above this line: past the last middle of the line before, or over the top line.
        // Either way the field goes before this button.
        if (lines && pos.y() < r.top() - 1)
            return i;
        if (Vertical() ? pos.y() < r.center().y()
                       : (layoutDirection() == Qt::RightToLeft ? pos.x() > r.center().x()
                                                               : pos.x() < r.center().x()))
            return i;
    }
    return int(m_fields.size());
}

QString TPivotAreaBar::HintText() const {
    // The field list's -1 is no TPivotArea value and reaches the default branch.
    switch (m_area) {
    case int(TPivotArea::Filter):
        return tr("Drop Filter Fields Here", "cSPivotDropFilterFields");
    case int(TPivotArea::Column):
        return tr("Drop Column Fields Here", "cSPivotDropColumnFields");
    case int(TPivotArea::Row):
        return tr("Drop Row Fields Here", "cSPivotDropRowFields");
    case int(TPivotArea::Data):
        return tr("Drop Data Items Here", "cSPivotDropDataItems");
    default:
        return tr("Drag a field here to hide it", "cSPivotDragToHide");
    }
}

// Asks for all buttons on one line; a narrower filter bar then gets its height from
// heightForWidth. The vertical list returns first because its ButtonWidth depends on the current
// width.
QSize TPivotAreaBar::sizeHint() const {
    const int h = ButtonHeight(fontMetrics()) + 2 * Margin;
    if (Vertical())
        return QSize(200, 240);
    int w = 2 * Margin;
    for (int i = 0; i < m_fields.size(); ++i)
        w += (i < m_fixedWidths.size() ? m_fixedWidths[i] : ButtonWidth(i) + Spacing);
    if (m_fields.isEmpty())
        w += fontMetrics().horizontalAdvance(HintText()) + 2 * TextPadding;
    return QSize(w, h);
}

QSize TPivotAreaBar::minimumSizeHint() const {
    return QSize(40, ButtonHeight(fontMetrics()) + 2 * Margin);
}

void TPivotAreaBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // AlignLeading in the texts below follows the painter's direction, so it is set to the
    // widget's.
    painter.setLayoutDirection(layoutDirection());
    const QPalette& pal = palette();
    painter.fillRect(rect(), Vertical() ? pal.base() : pal.window());
    const QColor lineColor = pal.color(QPalette::Mid);
    if (m_fields.isEmpty()) {
        painter.setPen(pal.color(QPalette::PlaceholderText));
        const QRect text = rect().adjusted(TextPadding + Margin, Margin, -TextPadding, -Margin);
        painter.drawText(
            text,
            int(Qt::AlignVCenter | (Vertical() ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeading)) |
                Qt::TextWordWrap,
            HintText());
    }
    const TPivotEngine& engine = m_grid.Engine();
    const bool sorts = m_area == int(TPivotArea::Row) || m_area == int(TPivotArea::Column);
    for (int i = 0; i < m_fields.size(); ++i) {
        const TPivotField& field = engine.Field(m_fields[i]);
        const QRect r = ButtonRect(i);
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        const bool hot = i == m_hover;
        fill.setColorAt(0, pal.color(QPalette::Button).lighter(hot ? 112 : 106));
        // darker(100) leaves a colour as it is, so a hovered button is lighter at the top and not
        // darkened at the bottom.
        fill.setColorAt(1, pal.color(QPalette::Button).darker(hot ? 100 : 104));
        painter.setPen(lineColor);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        const QRect glyph = FilterGlyphRect(i);
        // A single excluded value is enough to count as filtered and give the glyph its tint.
        const bool filtered = !engine.ExcludedValues(m_fields[i]).isEmpty();
        if (filtered) {
            painter.fillRect(glyph.adjusted(1, 1, -1, -1), pal.color(QPalette::Highlight).lighter(170));
        }
        PaintTriangle(painter, glyph, true,
                      filtered ? pal.color(QPalette::Highlight) : pal.color(QPalette::ButtonText));
        // The caption gets what is left after the padding and the filter glyph; in sorted areas
        // the arrow then takes SortGlyphWidth off the trailing end.
        QRect text = r.adjusted(TextPadding, 0, -TextPadding - FilterGlyphWidth, 0);
        if (layoutDirection() == Qt::RightToLeft)
            text = r.adjusted(TextPadding + FilterGlyphWidth, 0, -TextPadding, 0);
        if (sorts) {
            QRect arrow = layoutDirection() == Qt::RightToLeft
                              ? QRect(text.left(), r.top(), SortGlyphWidth, r.height())
                              : QRect(text.right() - SortGlyphWidth + 1, r.top(), SortGlyphWidth, r.height());
            PaintTriangle(painter, arrow, field.SortOrder == TPivotSortOrder::Descending,
                          pal.color(QPalette::ButtonText));
            if (layoutDirection() == Qt::RightToLeft)
                text.setLeft(text.left() + SortGlyphWidth);
            else
                text.setRight(text.right() - SortGlyphWidth);
        }
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(text, int(Qt::AlignVCenter | Qt::AlignLeading),
                         fontMetrics().elidedText(field.Caption, Qt::ElideRight, text.width()));
    }
    if (m_dropPlace >= 0) {
        // Where the dragged field would go.
        painter.setPen(QPen(pal.color(QPalette::Highlight), 2));
        const int h = ButtonHeight(fontMetrics());
        if (Vertical()) {
            // The mark goes above the target button, below the last one for a drop at the end, or
            // at the margin of an empty list.
            const int y = m_dropPlace < m_fields.size() ? ButtonRect(m_dropPlace).top() - 1
                          : m_fields.isEmpty()          ? Margin
                                                        : ButtonRect(int(m_fields.size()) - 1).bottom() + 2;
            painter.drawLine(Margin, y, width() - Margin, y);
        } else {
            int x = Margin;
            if (m_dropPlace < m_fields.size())
                x = layoutDirection() == Qt::RightToLeft ? ButtonRect(m_dropPlace).right() + 2
                                                         : ButtonRect(m_dropPlace).left() - 2;
            else if (!m_fields.isEmpty())
                x = layoutDirection() == Qt::RightToLeft ? ButtonRect(int(m_fields.size()) - 1).left() - 2
                                                         : ButtonRect(int(m_fields.size()) - 1).right() + 2;
            else if (layoutDirection() == Qt::RightToLeft)
                x = width() - Margin;
            const int top = (height() - h) / 2;
            painter.drawLine(x, top, x, top + h);
        }
    }
}

void TPivotAreaBar::mousePressEvent(QMouseEvent* event) {
    // Another mouse button gives -1, so it also cancels a left press still waiting for its
    // release.
    m_pressed = event->button() == Qt::LeftButton ? PlaceAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
}

void TPivotAreaBar::mouseMoveEvent(QMouseEvent* event) {
    const int hover = PlaceAt(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag, as it runs its own event loop and later moves or a release must not
    // take the press up again.
    const int place = m_pressed;
    m_pressed = -1;
    StartDrag(place);
}

// A click counts only if it ends on the button where it began; after a drag m_pressed is -1 and a
// release does nothing. The glyph is tested before the sort order because it lies inside the
// button.
void TPivotAreaBar::mouseReleaseEvent(QMouseEvent* event) {
    const int place = m_pressed;
    m_pressed = -1;
    if (place < 0 || place >= m_fields.size() || PlaceAt(event->position().toPoint()) != place)
        return;
    const int field = m_fields[place];
    if (FilterGlyphRect(place).contains(event->position().toPoint()))
        m_grid.ShowFilterPopup(field, mapToGlobal(ButtonRect(place).bottomLeft()));
    else if (m_area == int(TPivotArea::Row) || m_area == int(TPivotArea::Column))
        m_grid.ToggleSortOrder(field);
}

void TPivotAreaBar::StartDrag(int place) {
    if (place < 0 || place >= m_fields.size())
        return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(MimeType), m_grid.DragData(m_fields[place]));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QRect r = ButtonRect(place);
    // Sized in device pixels and then given the ratio, so that render draws in logical coordinates
    // and the picture stays sharp on scaled screens.
    QPixmap picture(r.size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    render(&picture, QPoint(), QRegion(r));
    drag->setPixmap(picture);
    // Holds the picture where the button was gripped: a press at (50, 12) on a button at (40, 3)
    // gives the hot spot (10, 9).
    drag->setHotSpot(m_pressPos - r.topLeft());
    drag->exec(Qt::MoveAction);
}

// Takes only data in which the grid finds a field; a negative number means there is none.
bool TPivotAreaBar::AcceptsDrag(const QDropEvent* event) const {
    return m_grid.DraggedField(event->mimeData()) >= 0;
}

void TPivotAreaBar::dragEnterEvent(QDragEnterEvent* event) {
    if (!AcceptsDrag(event))
        return;
    event->acceptProposedAction();
    m_dropPlace = InsertPlaceAt(event->position().toPoint());
    update();
}

void TPivotAreaBar::dragMoveEvent(QDragMoveEvent* event) {
    if (!AcceptsDrag(event))
        return;
    event->acceptProposedAction();
    const int place = InsertPlaceAt(event->position().toPoint());
    // Drag moves come often, so the mark is redrawn only when its place changes.
    if (place != m_dropPlace) {
        m_dropPlace = place;
        update();
    }
}

// The last move may still have been over a button, so its highlight is cleared here.
void TPivotAreaBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hover = -1;
    update();
}

void TPivotAreaBar::dragLeaveEvent(QDragLeaveEvent*) {
    m_dropPlace = -1;
    update();
}

// The mark goes away even when the data holds no field. The queued call carries copies of field,
// area and place instead of using this bar, and with the grid as its context it is dropped if the
// grid is gone by then.
void TPivotAreaBar::dropEvent(QDropEvent* event) {
    const int field = m_grid.DraggedField(event->mimeData());
    const int place = InsertPlaceAt(event->position().toPoint());
    m_dropPlace = -1;
    update();
    if (field < 0)
        return;
    event->acceptProposedAction();
    // The drop may rebuild this bar: the grid acts once the drag is over.
    QMetaObject::invokeMethod(
        &m_grid, [grid = &m_grid, area = m_area, field, place] { grid->DropField(field, area, place); },
        Qt::QueuedConnection);
}
