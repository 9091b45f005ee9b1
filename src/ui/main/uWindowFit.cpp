#include "uWindowFit.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// The window's frame around its client area. Before the desktop has framed a window the size of
// its frame may be unknown; the owner's, or the main window's, stands in for it.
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
    return margins;
}

bool isFittedWindow(const QWidget& widget) {
    if (!widget.isWindow() || widget.isMaximized() || widget.isFullScreen())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

class TWindowFitting final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before the window reaches the screen, so it never shows where it does not fit.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                FitWindowToScreen(*widget);
        }
        return false;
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
