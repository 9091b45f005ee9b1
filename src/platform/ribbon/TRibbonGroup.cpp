/*
 * Builds one captioned group of a ribbon, with its items in columns, which can collapse to a
 * single large button. All items live in m_content. Normally that widget sits in the group's own
 * layout; while collapsed, ShowPopup moves it into a pop-up frame, and the event filter on that
 * frame has TakeContentBack return it when the frame hides. The caption is not a widget: it is
 * painted into a strip that the layout keeps free at the bottom, whose height comes from
 * CaptionHeight everywhere.
 */
#include "TRibbonGroup.h"

#include "TRibbonButton.h"
#include "uRibbonPaint.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSmallPerColumn = 3;
constexpr int kMargin = 3;

// The glyph of a caption button: a corner with an arrow into it, drawn for the screen's density.
QIcon captionButtonIcon(const QColor& color, qreal dpr) {
    const int size = 10;
    // The pixmap has the screen's pixels while drawing stays in a 10 by 10 space: at a ratio of
    // 1.5 it is 15 by 15. The half coordinates below centre the one pixel wide lines on pixels, so
    // that they stay sharp.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(color, 1.0));
    p.drawLine(QPointF(0.5, 0.5), QPointF(6.5, 0.5));
    p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, 6.5));
    p.drawLine(QPointF(3, 3), QPointF(9, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPolygonF head;
    head << QPointF(9.5, 4.5) << QPointF(9.5, 9.5) << QPointF(4.5, 9.5);
    p.drawPolygon(head);
    return QIcon(pm);
}

} // namespace

TRibbonGroup::TRibbonGroup(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption) {
    setObjectName(name);
    auto* outer = new QVBoxLayout(this);
    // The extra pixel on the right is for the line that ends the group, and FullWidth and
    // CollapsedWidth add the same 2 * kMargin + 1.
    outer->setContentsMargins(kMargin, kMargin, kMargin + 1, 0);
    outer->setSpacing(0);
    m_content = new QWidget(this);
    m_content->setObjectName(name + QStringLiteral("_items"));
    m_columns = new QHBoxLayout(m_content);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(2);
    outer->addWidget(m_content, 1);

    m_collapsedAction = new QAction(caption, this);
    m_collapsedButton = new TRibbonButton(m_collapsedAction, TRibbonButton::Large, this);
    m_collapsedButton->setObjectName(name + QStringLiteral("_collapsed"));
    m_collapsedButton->hide();
    outer->addWidget(m_collapsedButton, 0, Qt::AlignLeading | Qt::AlignTop);
    connect(m_collapsedAction, &QAction::triggered, this, &TRibbonGroup::ShowPopup);

    // Keeps the caption strip free. It must remain the last entry of the layout, which is why
    // TakeContentBack inserts the content at index 0.
    outer->addSpacing(CaptionHeight());
}

void TRibbonGroup::SetCaption(const QString& caption) {
    m_caption = caption;
    m_collapsedAction->setText(caption);
    // The caption can be what decides the group's width, so the parent layout has to ask again.
    updateGeometry();
    update();
}

// Gives the column that takes the next small item. A fourth small item, or the first one after
// EndColumn, opens a new column.
QVBoxLayout* TRibbonGroup::SmallColumn() {
    if (!m_smallColumn || m_smallColumn->count() >= kSmallPerColumn) {
        m_smallColumn = new QVBoxLayout();
        m_smallColumn->setSpacing(0);
        m_smallColumn->setContentsMargins(0, 0, 0, 0);
        m_smallColumn->setAlignment(Qt::AlignTop);
        m_columns->addLayout(m_smallColumn);
    }
    return m_smallColumn;
}

TRibbonButton* TRibbonGroup::AddLargeButton(QAction* action) {
    // Small items added later start a new column after this button instead of filling up the one
    // before it.
    EndColumn();
    auto* button = new TRibbonButton(action, TRibbonButton::Large, m_content);
    m_columns->addWidget(button, 0, Qt::AlignTop);
    // The collapsed button borrows the first icon that any of the group's buttons brings; later
    // ones leave it alone.
    if (m_collapsedAction->icon().isNull())
        m_collapsedAction->setIcon(action->icon());
    return button;
}

TRibbonButton* TRibbonGroup::AddSmallButton(QAction* action) {
    auto* button = new TRibbonButton(action, TRibbonButton::Small, m_content);
    SmallColumn()->addWidget(button, 0, Qt::AlignLeading);
    if (m_collapsedAction->icon().isNull())
        m_collapsedAction->setIcon(action->icon());
    return button;
}

void TRibbonGroup::AddSmallWidget(QWidget* widget) {
    // The widget becomes a child of the content and so moves into the pop-up together with the
    // buttons.
    widget->setParent(m_content);
    SmallColumn()->addWidget(widget, 0, Qt::AlignLeading);
}

void TRibbonGroup::EndColumn() {
    // Only forgets the column; its layout still belongs to m_columns.
    m_smallColumn = nullptr;
}

void TRibbonGroup::AddSeparator() {
    EndColumn();
    auto* line = new QFrame(m_content);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedWidth(1);
    // A plain frame draws its line in the foreground role's colour, and Mid is the role
    // PanelPalette sets to the scheme's separator colour.
    line->setForegroundRole(QPalette::Mid);
    m_columns->addSpacing(2);
    m_columns->addWidget(line);
    m_columns->addSpacing(2);
}

void TRibbonGroup::SetCaptionButton(QAction* action) {
    // Replaces an earlier button, whose connections end with it; a null action just removes it.
    delete m_captionButton;
    m_captionButton = nullptr;
    if (!action)
        return;
    m_captionButton = new QToolButton(this);
    m_captionButton->setObjectName(objectName() + QStringLiteral("_captionButton"));
    m_captionButton->setAutoRaise(true);
    m_captionButton->setFocusPolicy(Qt::NoFocus);
    m_captionButton->setToolTip(action->text());
    m_captionButton->setIcon(captionButtonIcon(palette().color(QPalette::WindowText), devicePixelRatioF()));
    m_captionButton->setIconSize(QSize(10, 10));
    m_captionButton->setFixedSize(16, 16);
    connect(m_captionButton, &QToolButton::clicked, action, &QAction::trigger);
    // The button is the context of this connection, so deleting the button ends it even though the
    // action lives on.
    connect(action, &QAction::changed, m_captionButton, [this, action] {
        if (m_captionButton) {
            m_captionButton->setEnabled(action->isEnabled());
            m_captionButton->setToolTip(action->text());
        }
    });
    // A child created after its parent has been shown stays hidden until it is shown itself.
    m_captionButton->show();
    PlaceCaptionButton();
}

int TRibbonGroup::CaptionHeight() const {
    return fontMetrics().height() + 5;
}

// The button is in no layout, so each change of size or direction must call this. In a group of
// 120 by 90 with a 21 high caption, the 16 by 16 button lands at (101, 71), or at x 3 in a
// right-to-left layout.
void TRibbonGroup::PlaceCaptionButton() {
    if (!m_captionButton)
        return;
    const int h = CaptionHeight();
    const QRect r(width() - m_captionButton->width() - 3, height() - h + (h - m_captionButton->height()) / 2,
                  m_captionButton->width(), m_captionButton->height());
    m_captionButton->setGeometry(QStyle::visualRect(layoutDirection(), rect(), r));
    m_captionButton->raise();
}

void TRibbonGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceCaptionButton();
}

// The wider of items and caption, so a long caption is not cut. Items 150 wide over a caption of
// 80 + 12 give 150 + 7 = 157. The content is asked directly, so the answer also holds while it is
// hidden or in the pop-up.
int TRibbonGroup::FullWidth() const {
    const QFontMetrics fm(font());
    int captionWidth = fm.horizontalAdvance(m_caption) + 12;
    if (m_captionButton)
        captionWidth += m_captionButton->width() + 4;
    return std::max(m_content->sizeHint().width(), captionWidth) + 2 * kMargin + 1;
}

int TRibbonGroup::CollapsedWidth() const {
    return m_collapsedButton->sizeHint().width() + 2 * kMargin + 1;
}

QSize TRibbonGroup::sizeHint() const {
    const int height = layout()->sizeHint().height();
    return {m_collapsed ? CollapsedWidth() : FullWidth(), height};
}

// Equal to the hint, so that a layout does not squeeze the items; the group gets narrower by
// collapsing.
QSize TRibbonGroup::minimumSizeHint() const {
    return sizeHint();
}

void TRibbonGroup::SetCollapsed(bool collapsed) {
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    // Closing hides the pop-up, which brings the content back through eventFilter before its
    // visibility is set below. m_collapsed already has its new value then, as TakeContentBack
    // reads it.
    if (m_popup)
        m_popup->close();
    m_content->setVisible(!collapsed);
    m_collapsedButton->setVisible(collapsed);
    if (m_captionButton)
        m_captionButton->setVisible(!collapsed);
    updateGeometry();
    update();
}

void TRibbonGroup::ShowPopup() {
    if (!m_collapsed)
        return;
    if (!m_popup) {
        m_popup = new QFrame(this, Qt::Popup);
        m_popup->setObjectName(objectName() + QStringLiteral("_popup"));
        m_popup->setFrameShape(QFrame::StyledPanel);
        m_popup->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        auto* caption = new QWidget(m_popup);
        caption->setFixedHeight(CaptionHeight());
        layout->addWidget(caption);
        m_popup->installEventFilter(this);
    }
    // The frame is kept between openings, so palette and direction are taken anew each time.
    m_popup->setPalette(palette());
    m_popup->setLayoutDirection(layoutDirection());
    m_content->setParent(m_popup);
    static_cast<QVBoxLayout*>(m_popup->layout())->insertWidget(0, m_content);
    // Needed because SetCollapsed has hidden the content and a change of parent hides a widget as
    // well.
    m_content->show();
    // The pop-up needs its final width before the right-to-left placement, which lines up the
    // right edges: a 60 wide button and a 150 wide pop-up shift it by -90.
    m_popup->adjustSize();
    QPoint at = m_collapsedButton->mapToGlobal(QPoint(0, m_collapsedButton->height()));
    if (layoutDirection() == Qt::RightToLeft)
        at.rx() += m_collapsedButton->width() - m_popup->width();
    m_popup->move(at);
    m_popup->show();
}

bool TRibbonGroup::eventFilter(QObject* watched, QEvent* event) {
    // The items go back into the group as soon as the pop-up closes.
    if (watched == m_popup && event->type() == QEvent::Hide)
        TakeContentBack();
    return QWidget::eventFilter(watched, event);
}

void TRibbonGroup::TakeContentBack() {
    // Does nothing when the content is already in the group.
    if (!m_content || m_content->parent() == this)
        return;
    m_content->setParent(this);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(0, m_content, 1);
    m_content->setVisible(!m_collapsed);
}

QList<TRibbonButton*> TRibbonGroup::Buttons() const {
    // Searches the content wherever it is at the moment, so the result is the same with the pop-up
    // open, and the collapsed button is not among them.
    return m_content->findChildren<TRibbonButton*>();
}

void TRibbonGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = CaptionHeight();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The caption, centred under the items (beside the caption button's place).
    QRect captionRect(0, height() - h, width(), h - 2);
    // Without this the centred caption could run under the caption button, which sits on the left
    // in a right-to-left layout.
    if (m_captionButton && !m_collapsed)
        captionRect.adjust(rtl ? m_captionButton->width() : 0, 0, rtl ? 0 : -m_captionButton->width(), 0);
    p.setPen(RibbonMix(palette().color(QPalette::WindowText), palette().color(QPalette::Window), 70));
    p.drawText(captionRect, Qt::AlignCenter | Qt::TextHideMnemonic,
               fontMetrics().elidedText(m_caption, Qt::ElideRight, captionRect.width()));
    // The line that ends the group.
    p.setPen(RibbonMix(palette().color(QPalette::WindowText), palette().color(QPalette::Window), 16));
    const int x = rtl ? 0 : width() - 1;
    p.drawLine(x, 4, x, height() - 4);
}

void TRibbonGroup::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The button's place is computed by hand and does not follow the direction by itself.
    if (event->type() == QEvent::LayoutDirectionChange)
        PlaceCaptionButton();
    // The glyph is a pixmap drawn in the old text colour, so it has to be drawn again.
    if (event->type() == QEvent::PaletteChange && m_captionButton)
        m_captionButton->setIcon(
            captionButtonIcon(palette().color(QPalette::WindowText), devicePixelRatioF()));
}
