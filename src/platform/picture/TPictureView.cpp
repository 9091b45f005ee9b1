/*
 * Shows one picture in a scroll area, on a canvas widget sized to the zoomed picture, with a
 * floating panel for the zoom. SetPicture and SetZoom both store the new state, pass image and
 * zoom to the canvas, set the track bar with its signals blocked and refresh the panel. The track
 * bar and Ctrl with the wheel lead to SetZoom. The panel shows only while the mouse is over the
 * control and there is a picture. Copy fills the clipboard, while Save is only announced by a
 * signal.
 */
#include "TPictureView.h"

#include "uOverlayStyle.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int kWheelStep = 120;
constexpr int kZoomWheelStep = 10;
constexpr int kPanelMargin = 8;

// The picture at the zoom of the control. Only the part being painted is scaled, so a large
// picture at a large zoom costs no more than the window shows.
class TPictureCanvas : public QWidget {
public:
    explicit TPictureCanvas(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    void SetImage(const QImage& image, int zoom) {
        m_image = image;
        m_zoom = zoom;
        // The reduced copy belongs to the former image and zoom; paintEvent makes a new one when
        // it needs it.
        m_reduced = QImage();
        resize(ZoomedSize());
        update();
    }

    QSize ZoomedSize() const {
        if (m_image.isNull())
            return QSize(0, 0);
        // The product is taken in 64 bits before the division. A side never falls below one pixel:
        // 5 pixels at 10 % would round to 0 and become 1.
        return QSize(qMax(1, int(qint64(m_image.width()) * m_zoom / 100)),
                     qMax(1, int(qint64(m_image.height()) * m_zoom / 100)));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        const QRect area = event->rect();
        if (m_zoom == 100) {
            painter.drawImage(area.topLeft(), m_image, area);
            return;
        }
        if (m_zoom < 100) {
            // Reduced once per zoom, smoothly; never larger than the picture itself.
            if (m_reduced.isNull())
                m_reduced = m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The reduced copy has the size of the canvas, so the painted area is also the
            // matching part of the copy.
            painter.drawImage(area.topLeft(), m_reduced, area);
            return;
        }
        // Enlarged: the whole source pixels behind the area, drawn to their place.
        const double scale = m_zoom / 100.0;
        // Rounded outwards to whole source pixels. At 250 %, an area from 7 to 11 gives left =
        // floor(2.8) = 2 and right = ceil(12 / 2.5) = 5, so source pixels 2 to 4 are drawn from 5
        // to 12.5. The 1 is added because right() is the last pixel inside the area.
        const int left = int(std::floor(area.left() / scale));
        const int top = int(std::floor(area.top() / scale));
        const int right = qMin(m_image.width(), int(std::ceil((area.right() + 1) / scale)));
        const int bottom = qMin(m_image.height(), int(std::ceil((area.bottom() + 1) / scale)));
        if (right <= left || bottom <= top)
            return;
        const QRect source(left, top, right - left, bottom - top);
        const QRectF target(left * scale, top * scale, source.width() * scale, source.height() * scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image, source);
    }

private:
    QImage m_image;
    QImage m_reduced;
    int m_zoom = 100;
};

// The header knows the canvas only as a QWidget, as its class is local here. The cast holds
// because the constructor puts nothing but a TPictureCanvas in m_canvas.
TPictureCanvas* canvasOf(QWidget* widget) {
    return static_cast<TPictureCanvas*>(widget);
}

} // namespace

TPictureView::TPictureView(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    // The canvas must keep the size it gives itself, from which the scroll bars take their range.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_canvas = new TPictureCanvas(this);
    m_canvas->setObjectName(QStringLiteral("PictureCanvas"));
    setWidget(m_canvas);
    m_canvas->setAutoFillBackground(false);

    // A child of the view, not of the canvas, so it stays in place while the picture scrolls.
    m_zoomPanel = new QFrame(this);
    m_zoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    m_zoomPanel->setStyleSheet(OverlayStyleSheet(QStringLiteral("QFrame#ZoomPanel"), palette(), 4));
    auto* panelLayout = new QHBoxLayout(m_zoomPanel);
    panelLayout->setContentsMargins(8, 2, 8, 2);
    panelLayout->setSpacing(6);
    m_zoomTrackBar = new QSlider(Qt::Horizontal, m_zoomPanel);
    m_zoomTrackBar->setObjectName(QStringLiteral("ZoomTrackBar"));
    // The range comes before the value, since the slider's default maximum of 99 would cut 100
    // down.
    m_zoomTrackBar->setRange(MinZoom, MaxZoom);
    m_zoomTrackBar->setSingleStep(kZoomWheelStep);
    m_zoomTrackBar->setPageStep(50);
    m_zoomTrackBar->setValue(m_zoom);
    m_zoomTrackBar->setFocusPolicy(Qt::NoFocus);
    m_zoomTrackBar->setFixedWidth(120);
    m_zoomLabel = new QLabel(m_zoomPanel);
    m_zoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    m_zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the widest value, so the panel keeps its size while the zoom changes.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("0000%")));
    panelLayout->addWidget(m_zoomTrackBar);
    panelLayout->addWidget(m_zoomLabel);
    m_zoomPanel->hide();
    connect(m_zoomTrackBar, &QSlider::valueChanged, this, &TPictureView::SetZoom);

    m_actCopy = new QAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("&Copy"), this);
    m_actCopy->setObjectName(QStringLiteral("actCopy"));
    m_actCopy->setShortcut(QKeySequence::Copy);
    m_actCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_actCopy, &QAction::triggered, this, &TPictureView::CopyToClipboard);
    m_actSave = new QAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
                            QStringLiteral("&Save As..."), this);
    m_actSave->setObjectName(QStringLiteral("actSave"));
    m_actSave->setShortcut(QKeySequence::Save);
    m_actSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_actSave, &QAction::triggered, this, [this] {
        // The shortcut can trigger the action without the menu, so an empty picture is ruled out
        // here too.
        if (!m_picture.Empty())
            Q_EMIT SaveRequested();
    });
    // The shortcuts need the actions on the view itself; the context menu exists only while it is
    // open.
    addAction(m_actCopy);
    addAction(m_actSave);
    UpdateZoomPanel();
}

void TPictureView::SetPicture(const TImagePicture& picture) {
    m_picture = picture;
    // Going back to 100 % here does not emit ZoomChanged; only SetZoom does.
    m_zoom = 100;
    {
        const QSignalBlocker blocker(m_zoomTrackBar);
        m_zoomTrackBar->setValue(m_zoom);
    }
    canvasOf(m_canvas)->SetImage(m_picture.Image(), m_zoom);
    UpdateZoomPanel();
}

void TPictureView::SetZoom(int percent) {
    percent = qBound(MinZoom, percent, MaxZoom);
    if (percent == m_zoom)
        return;
    // Keep the point of the picture in the middle of the control where it is.
    const QSize before = m_canvas->size();
    const QPointF middle = m_canvas->mapFrom(viewport(), viewport()->rect().center());
    // The middle is kept as a fraction of the canvas, which stays meaningful at the new size; an
    // empty canvas counts as its centre.
    const double fractionX = before.width() > 0 ? qBound(0.0, middle.x() / before.width(), 1.0) : 0.5;
    const double fractionY = before.height() > 0 ? qBound(0.0, middle.y() / before.height(), 1.0) : 0.5;
    m_zoom = percent;
    canvasOf(m_canvas)->SetImage(m_picture.Image(), m_zoom);
    const QSize after = m_canvas->size();
    // This must follow the resize made by SetImage, because setValue clamps to a range that
    // depends on the canvas size. For a viewport 200 wide and a fraction of 0.5, a canvas grown
    // from 400 to 800 scrolls to 0.5 * 800 - 100 = 300.
    horizontalScrollBar()->setValue(int(fractionX * after.width() - viewport()->width() / 2.0));
    verticalScrollBar()->setValue(int(fractionY * after.height() - viewport()->height() / 2.0));
    {
        // Without the blocker, a zoom set from elsewhere would come back through valueChanged as a
        // second call.
        const QSignalBlocker blocker(m_zoomTrackBar);
        m_zoomTrackBar->setValue(m_zoom);
    }
    UpdateZoomPanel();
    Q_EMIT ZoomChanged(m_zoom);
}

void TPictureView::CopyToClipboard() const {
    if (m_picture.Empty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(m_picture.Image());
}

void TPictureView::contextMenuEvent(QContextMenuEvent* event) {
    m_actCopy->setEnabled(!m_picture.Empty());
    m_actSave->setEnabled(!m_picture.Empty());
    // The actions belong to the view, so they outlive this menu, which is gone when exec returns
    // and the method ends.
    QMenu menu(this);
    menu.addAction(m_actCopy);
    menu.addAction(m_actSave);
    menu.exec(event->globalPos());
}

void TPictureView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // A delta of 240 is two notches and adds 20 percentage points; one event changes the zoom
        // by 100 points at most, and SetZoom keeps the result in range.
        const int notches = event->angleDelta().y() / kWheelStep;
        if (notches != 0 && !m_picture.Empty())
            SetZoom(m_zoom + qBound(-10, notches, 10) * kZoomWheelStep);
        // Accepted even when the zoom stays as it is, so that Ctrl with the wheel does not scroll
        // a surrounding widget.
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void TPictureView::resizeEvent(QResizeEvent* event) {
    // The base class goes first, as the panel is placed by the viewport's geometry.
    QScrollArea::resizeEvent(event);
    PlaceZoomPanel();
}

void TPictureView::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    UpdateZoomPanel();
    QScrollArea::enterEvent(event);
}

void TPictureView::leaveEvent(QEvent* event) {
    m_hovered = false;
    UpdateZoomPanel();
    QScrollArea::leaveEvent(event);
}

// The order matters: the text decides the panel's size, and the size decides its place.
void TPictureView::UpdateZoomPanel() {
    m_zoomLabel->setText(locale().toString(m_zoom) + QLatin1Char('%'));
    m_zoomPanel->adjustSize();
    PlaceZoomPanel();
    m_zoomPanel->setVisible(m_hovered && !m_picture.Empty());
}

void TPictureView::PlaceZoomPanel() {
    // Over the bottom of the picture area, clear of the scroll bars.
    const QRect area = viewport()->geometry();
    const QSize size = m_zoomPanel->size();
    // In an area 300 x 200 at the origin, a panel of 180 x 24 goes to x = 60 and y = 200 - 8 - 24
    // = 168. The 1 makes up for bottom() being the last row inside the area.
    m_zoomPanel->move(area.left() + (area.width() - size.width()) / 2,
                      area.bottom() + 1 - kPanelMargin - size.height());
    m_zoomPanel->raise();
}
