#include "EndSessionLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

int RunLoopEndedBySigterm() {
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(60000);
    return QCoreApplication::exec();
}
