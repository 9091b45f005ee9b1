/*
 * Gives errors one way out and lets the program go on after an event handler throws. An exception
 * caught in notify goes as text to ShowErrorMessage, which hands it to the handler set by
 * SetErrorMessageHandler or, without one, writes it to stderr and opens a message box where a
 * display allows.
 */
#include "uApplication.h"

#include "TCommandProgress.h"
#include "uErrors.h"

#include "uDialogs.h"
#include "uWindowFit.h"
#include <cstdio>
#include <exception>

namespace {
std::function<void(const QString&)>& errorHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}
} // namespace

TLGWApplication::TLGWApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Ledgerwick"));
    // No window opens larger than the screen or off it, whichever window it is.
    InstallWindowFitting();
}

bool TLGWApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorMessage(QStringLiteral("Unknown error"));
    }
    return false;
}

bool HasInteractiveDisplay() {
    const QString platform = QGuiApplication::platformName();
    // The name is empty until a QGuiApplication exists; the prefix test also covers "minimalegl".
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           !platform.startsWith(QLatin1String("minimal"));
}

void ShowErrorMessage(const QString& text) {
    // Also where the message is recorded in place of a dialog.
    TCommandProgress::CloseAll();
    if (errorHandler()) {
        errorHandler()(text);
        return;
    }
    std::fprintf(stderr, "Ledgerwick: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // The cast gives null without an application object or with a plain QCoreApplication, where no
    // widget may be created.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && HasInteractiveDisplay())
        MessageDlgZT(text, mtError, {mbOK}, mbOK);
}

void SetErrorMessageHandler(std::function<void(const QString&)> handler) {
    errorHandler() = std::move(handler);
}
