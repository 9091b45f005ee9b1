/*
 * Draws one entry of a picture collection and moves between entries by arrow keys, horizontal
 * wheel and two buttons shown on hover. These inputs call the virtual step methods, which test
 * whether a step is possible and go through GoToImage to SetIndex, where the index is stored and
 * announced. Changes in the collection arrive in ImagesChanged, which brings the index back into
 * range before the repaint. Painting checks the index again and reuses one scaled copy of the
 * picture.
 */
#include "TImageSlider.h"

#include "TImageCollection.h"
#include "uOverlayStyle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kButtonSize = 24;
constexpr int kButtonMargin = 4;
// One notch of a mouse wheel, in eighths of a degree; a swipe sends many smaller steps.
constexpr int kWheelStep = 120;

QToolButton* navigationButton(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // The focus stays with the slider, whose key handler does the stepping.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setFixedSize(kButtonSize, kButtonSize);
    // A light disc under the arrow keeps it visible over dark and busy pictures.
    button->setStyleSheet(
        OverlayStyleSheet(QStringLiteral("QToolButton"), parent->palette(), kButtonSize / 2));
    button->hide();
    return button;
}

} // namespace

TImageSlider::TImageSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    m_back = navigationButton(this, Qt::LeftArrow, QStringLiteral("btnBack"));
    m_forward = navigationButton(this, Qt::RightArrow, QStringLiteral("btnForward"));
    // The step methods are virtual and called at the click, so a derived slider's own stepping
    // applies to the buttons too.
    connect(m_back, &QToolButton::clicked, this, [this] { MoveBackward(); });
    connect(m_forward, &QToolButton::clicked, this, [this] { MoveForward(); });
}

void TImageSlider::SetImages(TImageCollection* images) {
    if (m_images == images)
        return;
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (m_images)
        connect(m_images, &TImageCollection::Changed, this, &TImageSlider::ImagesChanged);
    // Set directly instead of through SetIndex, so that Change is emitted exactly once below, also
    // when the index was 0 already.
    m_itemIndex = 0;
    ImagesChanged();
    Q_EMIT Change();
}

void TImageSlider::SetFitMode(TFitMode mode) {
    m_fitMode = mode;
    update();
}

bool TImageSlider::CanGoForward() const {
    return m_images && m_itemIndex < m_images->Count() - 1;
}

bool TImageSlider::CanGoBackward() const {
    // The index keeps its old value when the collection becomes empty, so a positive index alone
    // does not prove that there is a picture to go back to.
    return m_images && m_itemIndex > 0 && m_images->Count() > 0;
}

void TImageSlider::GoToImage(int index) {
    if (m_images && index >= 0 && index < m_images->Count())
        SetIndex(index);
}

bool TImageSlider::MoveForward() {
    if (!CanGoForward())
        return false;
    GoToImage(m_itemIndex + 1);
    return true;
}

bool TImageSlider::MoveBackward() {
    if (!CanGoBackward())
        return false;
    GoToImage(m_itemIndex - 1);
    return true;
}

void TImageSlider::ImagesChanged() {
    // Entries may have gone: stay within the collection.
    const int count = m_images ? m_images->Count() : 0;
    // With index 4 and three entries left, the slider moves to 2.
    if (count > 0 && m_itemIndex >= count)
        SetIndex(count - 1);
    // Needed even when the index stands: an added entry can make a step forward possible.
    UpdateButtons();
    update();
}

// Takes the index as it comes; the callers keep it in range. Change is emitted last, so a slot
// reading ItemIndex gets the new position.
void TImageSlider::SetIndex(int index) {
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    UpdateButtons();
    update();
    Q_EMIT Change();
}

void TImageSlider::UpdateButtons() {
    m_back->setVisible(m_hovered && CanGoBackward());
    m_forward->setVisible(m_hovered && CanGoForward());
}

void TImageSlider::PlaceButtons() {
    const int top = (height() - kButtonSize) / 2;
    m_back->move(kButtonMargin, top);
    m_forward->move(width() - kButtonMargin - kButtonSize, top);
}

// The result refers either to the image passed in or to the stored copy, so it holds only until
// the next call that scales again. The cache key tells a changed picture from the one scaled
// before.
const QImage& TImageSlider::ShownImage(const QImage& image, const QSize& target) {
    if (image.size() == target)
        return image;
    if (m_scaledKey != image.cacheKey() || m_scaled.size() != target) {
        m_scaled = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = image.cacheKey();
    }
    return m_scaled;
}

void TImageSlider::paintEvent(QPaintEvent*) {
    if (!m_images || m_itemIndex < 0 || m_itemIndex >= m_images->Count())
        return;
    const QImage& image = m_images->Picture(m_itemIndex).Image();
    if (image.isNull() || width() <= 0 || height() <= 0)
        return;
    QSize size = image.size();
    // A very flat picture can round to nothing: 1000 x 1 fitted into 100 x 100 gives 100 x 0,
    // which is raised to 100 x 1.
    if (m_fitMode == TFitMode::ProportionalStretch)
        size = size.scaled(this->size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // The offset is negative when the picture is larger: 300 wide in a slider of 100 starts at
    // -100, cutting both sides equally.
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    QPainter painter(this);
    painter.drawImage(target.topLeft(), ShownImage(image, size));
}

void TImageSlider::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceButtons();
}

void TImageSlider::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        MoveBackward();
        break;
    case Qt::Key_Right:
        MoveForward();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TImageSlider::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().x();
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    // A change of direction starts counting afresh; one event moves one step at most, so a
    // fast swipe does not run past the pictures.
    if ((delta > 0) != (m_wheelDelta > 0))
        m_wheelDelta = 0;
    // Three events of 50 count 50, 100, then 120 after clamping, which makes one step and starts
    // again from 0. The sum is taken in 64 bits so that it cannot overflow before the clamp.
    m_wheelDelta = int(std::clamp<qint64>(qint64(m_wheelDelta) + delta, -kWheelStep, kWheelStep));
    if (m_wheelDelta == kWheelStep) {
        m_wheelDelta = 0;
        MoveBackward();
    } else if (m_wheelDelta == -kWheelStep) {
        m_wheelDelta = 0;
        MoveForward();
    }
    event->accept();
}

void TImageSlider::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
    QWidget::mouseDoubleClickEvent(event);
}

void TImageSlider::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    UpdateButtons();
    QWidget::enterEvent(event);
}

void TImageSlider::leaveEvent(QEvent* event) {
    m_hovered = false;
    UpdateButtons();
    QWidget::leaveEvent(event);
}
