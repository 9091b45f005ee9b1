/*
 * Runs the event loop around work that is expected to end it, with a watchdog timer as the other
 * way out.
 */
#include "EndSessionLoop.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <csignal>

int RunLoopEndedBySigterm() {
    return RunLoopWith(RequestSigterm);
}

int RunLoopWith(const std::function<void()>& work) {
    // The timer fires only once exec runs, which matters because a call to exit before exec has no
    // effect.
    QTimer::singleShot(0, work);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    return QCoreApplication::exec();
}

void RequestSigterm() {
    ::raise(SIGTERM);
}

bool RequestLogOff() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The application makes its session manager as its child.
    QSessionManager* manager = app ? app->findChild<QSessionManager*>() : nullptr;
    if (!manager)
        return false;
    // Slots connected directly run before this returns.
    Q_EMIT app->commitDataRequest(*manager);
    return true;
}
