#include "uWindowFit.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// The window's frame around its client area. Before the desktop has framed a window the size of
// its frame may be unknown; the owner's, the active window's or another framed window's stands in
// for it.
QMargins frameMarginsOf(const QWidget& window) {
    const auto marginsOf = [](const QWidget* widget) {
        const QWindow* handle = widget ? widget->windowHandle() : nullptr;
        return handle ? handle->frameMargins() : QMargins();
    };
    QMargins margins = marginsOf(&window);
    if (margins.isNull() && window.parentWidget())
        margins = marginsOf(window.parentWidget()->window());
    if (margins.isNull())
        if (const QWidget* active = QApplication::activeWindow(); active && active != &window)
            margins = marginsOf(active);
    if (margins.isNull()) {
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != &window && other->isVisible() && !(margins = marginsOf(other)).isNull())
                break;
        }
    }
    return margins;
}

bool isFittedWindow(const QWidget& widget) {
    if (!widget.isWindow() || widget.isMaximized() || widget.isFullScreen())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// A window is fitted at its first showing; the desktop's frame, when it comes later, fits it once
// more. After that the user's placing stands, even partly off the screen.
constexpr char FittedProperty[] = "_lw_windowFitted";
constexpr char AwaitsFrameProperty[] = "_lw_windowAwaitsFrame";

bool hasOwnFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && !handle->frameMargins().isNull();
}

// The frame lies on no screen's available area: the user could not reach the window.
bool whollyOffTheScreens(const QWidget& window) {
    const QRect frame = window.geometry().marginsAdded(frameMarginsOf(window));
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::none_of(screens.begin(), screens.end(), [&frame](const QScreen* screen) {
        return screen->availableGeometry().intersects(frame);
    });
}

class TWindowFitting final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // Before the window reaches the screen, so it never shows where it does not fit.
            if (!event->spontaneous() && widget->isWindow())
                showing(*widget);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // The desktop framed the window after it was fitted with a frame of another window's
            // size, or none.
            if (widget->isWindow() && widget->property(AwaitsFrameProperty).toBool() &&
                hasOwnFrame(*widget)) {
                widget->setProperty(AwaitsFrameProperty, QVariant());
                FitWindowToScreen(*widget);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void showing(QWidget& window) {
        if (!isFittedWindow(window))
            return;
        if (!window.property(FittedProperty).toBool()) {
            window.setProperty(FittedProperty, true);
            FitWindowToScreen(window);
            if (!hasOwnFrame(window))
                window.setProperty(AwaitsFrameProperty, true);
        } else if (whollyOffTheScreens(window)) {
            FitWindowToScreen(window);
        }
    }
};

} // namespace

QRect FitFrameToArea(const QRect& frame, const QSize& minimumFrame, const QRect& available) {
    if (available.isEmpty() || available.contains(frame))
        return frame;
    QRect fitted(QPoint(), frame.size().boundedTo(available.size()).expandedTo(minimumFrame));
    fitted.moveCenter(available.center());
    fitted.moveTopLeft(
        QPoint(std::max(fitted.left(), available.left()), std::max(fitted.top(), available.top())));
    return fitted;
}

void FitWindowToScreen(QWidget& window) {
    if (!isFittedWindow(window))
        return;
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    if (QLayout* layout = window.layout())
        layout->activate();
    const QMargins margins = frameMarginsOf(window);
    const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect frame = window.geometry().marginsAdded(margins);
    const QSize minimum = QLayout::closestAcceptableSize(&window, QSize(0, 0)) + frameExtra;
    const QRect fitted = FitFrameToArea(frame, minimum, screen->availableGeometry());
    if (fitted != frame)
        window.setGeometry(fitted.marginsRemoved(margins));
}

void InstallWindowFitting() {
    static QObject* fitting = nullptr;
    if (fitting || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    fitting = new TWindowFitting(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(fitting);
    QObject::connect(fitting, &QObject::destroyed, [] { fitting = nullptr; });
}
