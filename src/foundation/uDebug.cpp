#include "uDebug.h"

#include "frmDebug.h"
#include "uDebugLineEvent.h"
#include "uFormat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <stdexcept>

#include <memory>

std::atomic<bool> DebugMode{false};

namespace {

// Lines logged on other threads are posted to this object, which lives on the user-interface
// thread and so can create the debug window there before handing the line on.
class TDebugLineRouter : public QObject {
protected:
    void customEvent(QEvent* event) override;
};

// Read on any thread.
std::atomic<bool> g_hasMainWindow{false};
std::atomic<TDebugLineRouter*> g_router{nullptr};

// User-interface thread only.
QPointer<QWidget> g_mainWindow;
QPointer<TDebugForm> g_debugForm;
QMetaObject::Connection g_mainWindowGone;

// The window appears with the first line and is not shown again when the user has closed it.
TDebugForm* ensureDebugForm() {
    if (!g_debugForm && g_mainWindow) {
        g_debugForm = new TDebugForm(g_mainWindow);
        g_debugForm->show();
    }
    return g_debugForm;
}

void TDebugLineRouter::customEvent(QEvent* event) {
    if (event->type() != WM_USER_DEBUG_LINE) {
        QObject::customEvent(event);
        return;
    }
    // Handed on at once rather than posted again, so it keeps its place among the lines that
    // the user-interface thread posted to the window directly.
    if (TDebugForm* form = ensureDebugForm())
        QCoreApplication::sendEvent(form, event);
}

} // namespace

void DebugLog(const QString& text) {
    if (!DebugMode.load(std::memory_order_relaxed) || !g_hasMainWindow.load(std::memory_order_acquire))
        return;
    TDebugLineRouter* router = g_router.load(std::memory_order_acquire);
    if (!router)
        return;
    const QString stamp = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    auto line =
        std::make_unique<TStringWithValue>(QString(), QLatin1Char('[') + stamp + QLatin1String("] ") + text);
    if (QThread::currentThread() != router->thread()) {
        QCoreApplication::postEvent(router, new TDebugLineEvent(std::move(line)));
        return;
    }
    if (TDebugForm* form = ensureDebugForm())
        QCoreApplication::postEvent(form, new TDebugLineEvent(std::move(line)));
}

void DebugLogFmt(const QString& fmt, const QVariantList& args) {
    if (!DebugMode.load(std::memory_order_relaxed))
        return;
    QString text;
    try {
        text = FormatText(fmt, args);
    } catch (const std::invalid_argument&) {
        // A trace line never raises: a format that does not fit its arguments is logged as it is.
        text = fmt;
    }
    DebugLog(text);
}

void SetDebugMainWindow(QWidget* mainWindow) {
    if (!g_router.load() && QCoreApplication::instance()) {
        // Lives as long as the application; posting to it never meets a freed object.
        auto* router = new TDebugLineRouter;
        router->setParent(QCoreApplication::instance());
        QObject::connect(router, &QObject::destroyed, [] { g_router.store(nullptr); });
        g_router.store(router, std::memory_order_release);
    }
    QObject::disconnect(g_mainWindowGone);
    g_mainWindow = mainWindow;
    if (mainWindow)
        g_mainWindowGone = QObject::connect(mainWindow, &QObject::destroyed,
                                            [] { g_hasMainWindow.store(false, std::memory_order_release); });
    g_hasMainWindow.store(mainWindow != nullptr, std::memory_order_release);
}

void RepositionDebugWindow() {
    if (g_debugForm)
        g_debugForm->DockUnderMainForm();
}

TDebugForm* ShowDebugWindow() {
    if (!DebugMode.load(std::memory_order_relaxed))
        return nullptr;
    TDebugForm* form = ensureDebugForm();
    if (form)
        form->show();
    return form;
}

TDebugForm* DebugForm() {
    return g_debugForm;
}
