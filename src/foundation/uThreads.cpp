#include "uThreads.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QThread>

namespace {

// Holds back, while the pump dispatches, the requests to close a window or to quit that reach the
// pump's own level, and issues them again afterwards. Requests inside a nested event loop (a modal
// dialog opened by a handler) belong to that loop and pass.
class TCloseAndQuitCatcher final : public QObject {
public:
    TCloseAndQuitCatcher() : m_loopLevel(QThread::currentThread()->loopLevel()) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TCloseAndQuitCatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    void IssueAgain() {
        for (const QPointer<QObject>& window : m_closed)
            if (window)
                QCoreApplication::postEvent(window, new QCloseEvent);
        if (m_quit)
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (QThread::currentThread()->loopLevel() != m_loopLevel)
            return false;
        if (event->type() == QEvent::Close && watched->isWindowType()) {
            if (!m_closed.contains(watched))
                m_closed.append(watched);
        } else if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            m_quit = true;
        } else {
            return false;
        }
        event->ignore();
        return true;
    }

private:
    const int m_loopLevel;
    QList<QPointer<QObject>> m_closed;
    bool m_quit = false;
};

} // namespace

void PumpMessages() {
    QThread::msleep(1);
    if (!QCoreApplication::instance())
        return;
    TCloseAndQuitCatcher catcher;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    catcher.IssueAgain();
}
