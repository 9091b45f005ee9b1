/*
 * Shows a rating as a row of stars and lets the user change it with a click or the arrow keys.
 * eventFilter receives the events of the child widget m_stars; a click goes through RatingAt and a
 * key adds or takes a step, and both end in SetByUser, which reports the change. SetEditValue
 * stores without reporting. Drawing and hit testing share a cell width of StarSize plus StarGap
 * and must stay in step.
 */
#include "TRatingEdit.h"

#include "TRatingItem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int StarSize = 16;
constexpr int StarGap = 2;

// Ten corners, 36 degrees apart, alternate between the outer and the inner radius, starting with a
// tip at the top. For a box 15 wide the radii are 7.5 and 3.375.
QPainterPath starPath(const QRectF& box) {
    QPainterPath path;
    const QPointF c = box.center();
    const double outer = box.width() / 2.0;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        const QPointF p(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

} // namespace

TRatingEdit::TRatingEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_stars(new QWidget(this)) {
    m_stars->setFocusPolicy(Qt::StrongFocus);
    m_stars->setMouseTracking(false);
    m_stars->installEventFilter(this);
    SetControl(m_stars);
    ApplyItem();
}

const TRatingItem& TRatingEdit::RatingItem() const {
    return static_cast<const TRatingItem&>(*Item());
}

void TRatingEdit::ApplyItem() {
    // Five stars, for example, need 5 * 18 = 90 by 20 pixels.
    m_stars->setMinimumSize(RatingItem().ItemCount() * (StarSize + StarGap), StarSize + 4);
    m_stars->update();
}

QSize TRatingEdit::sizeHint() const {
    return QSize(RatingItem().ItemCount() * (StarSize + StarGap) + 4, StarSize + 6);
}

void TRatingEdit::SetEditValue(const QVariant& value) {
    // What is kept is the result of Bounded, so m_value may differ from the number passed in.
    m_value = IsNullValue(value) ? QVariant() : QVariant(RatingItem().Bounded(value.toDouble()));
    m_stars->update();
}

// At x = 40 the cell is 40 / 18 = 2 with 4 pixels left over, which gives 2.5; at x = 50 the
// remainder is 14, which gives 3. The gap belongs to the star on its left.
double TRatingEdit::RatingAt(int x) const {
    const int star = x / (StarSize + StarGap);
    const int within = x - star * (StarSize + StarGap);
    const double half = within < StarSize / 2 ? 0.5 : 1.0;
    return RatingItem().Bounded(star + half);
}

void TRatingEdit::SetByUser(double rating) {
    if (RatingItem().ReadOnly())
        return;
    const QVariant value(RatingItem().Bounded(rating));
    // Compared after bounding, so a step that ends on the same rating reports nothing. Null is not
    // equal to a rating of 0, so going from one to the other is a change.
    if (value == m_value)
        return;
    m_value = value;
    m_stars->update();
    Changed();
}

void TRatingEdit::Paint(QWidget* surface) {
    QPainter painter(surface);
    painter.setRenderHint(QPainter::Antialiasing);
    const double rating = IsNullValue(m_value) ? 0.0 : m_value.toDouble();
    const QColor fill(0xF2, 0xA9, 0x00);
    const QColor empty = surface->palette().color(QPalette::Mid);
    const int top = (surface->height() - StarSize) / 2;
    for (int i = 0; i < RatingItem().ItemCount(); ++i) {
        const QRectF box(i * (StarSize + StarGap) + 1, top, StarSize - 1, StarSize - 1);
        const QPainterPath star = starPath(box);
        painter.setPen(QPen(empty.darker(120), 1));
        painter.setBrush(surface->palette().color(QPalette::Base));
        painter.drawPath(star);
        // A rating of 2.5 gives the parts 1, 1, 0.5 and then 0. Whatever lies between 0 and 1
        // fills the left half, so 2.2 looks like 2.5.
        const double part = qBound(0.0, rating - i, 1.0);
        if (part <= 0)
            continue;
        // The clip must end with this star, or it would cut off the stars that follow.
        painter.save();
        painter.setClipRect(
            QRectF(box.left(), box.top(), box.width() * (part >= 1.0 ? 1.0 : 0.5), box.height()));
        painter.setPen(QPen(fill.darker(130), 1));
        painter.setBrush(fill);
        painter.drawPath(star);
        painter.restore();
    }
    if (surface->hasFocus()) {
        painter.setPen(QPen(surface->palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(surface->rect().adjusted(0, 0, -1, -1));
    }
}

bool TRatingEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_stars) {
        switch (event->type()) {
        case QEvent::Paint:
            Paint(m_stars);
            return true;
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                SetByUser(RatingAt(mouse->position().toPoint().x()));
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Null counts as 0, so the first step starts from there. The arrow keys are consumed
            // even when SetByUser changes nothing, as on a read-only item.
            const double current = IsNullValue(m_value) ? 0.0 : m_value.toDouble();
            if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Up) {
                SetByUser(current + RatingItem().Step());
                return true;
            }
            if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Down) {
                SetByUser(current - RatingItem().Step());
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return TCustomEdit::eventFilter(watched, event);
}
