#include "uEndSession.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
QSocketNotifier* g_notifier = nullptr;
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool g_endRequested = false;

void endLoop() {
    // exit() only ends the loop: no window gets a close event, so pending edits are not posted
    // and the grid layouts are not stored on this road. A loop that does not run yet ignores
    // exit(), so the request is also remembered for the entry to see before it starts the loop.
    g_endRequested = true;
    QCoreApplication::exit(0);
}

} // namespace

void InstallEndSessionHandlers() {
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigset_t unblock;
    sigemptyset(&unblock);
    for (int sig : kSignals) {
        ::sigaction(sig, &sa, nullptr);
        sigaddset(&unblock, sig);
    }
    // A mask inherited from the parent must not keep these signals from us.
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

void ConnectEndSession() {
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    if (g_pipe[0] >= 0 && !g_notifier) {
        g_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
        QObject::connect(g_notifier, &QSocketNotifier::activated, app, [] {
            char buf[16];
            while (::recv(g_pipe[0], buf, sizeof buf, MSG_DONTWAIT) > 0) {
            }
            endLoop();
        });
        QObject::connect(g_notifier, &QObject::destroyed, [] { g_notifier = nullptr; });
    }
    static QPointer<QObject> connectedTo;
    auto* guiApp = qobject_cast<QGuiApplication*>(app);
    if (guiApp && connectedTo != guiApp) {
        connectedTo = guiApp;
        // Consent (the request is not cancelled) and end at once.
        QObject::connect(guiApp, &QGuiApplication::commitDataRequest, guiApp,
                         [](QSessionManager&) { endLoop(); });
    }
}

bool EndOfSessionRequested() {
    return g_endRequested;
}

void UninstallEndSessionHandlers() {
    g_endRequested = false;
    for (int sig : kSignals)
        ::signal(sig, SIG_DFL);
    delete g_notifier;
    g_notifier = nullptr;
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
