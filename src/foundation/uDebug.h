#pragma once

#include <QString>
#include <QVariantList>

#include <atomic>

class QWidget;
class TDebugForm;

// The developer's trace switch: off when the program starts, and nothing in the program turns it
// on. While it is off the calls below return at once and the debug window never exists.
extern std::atomic<bool> DebugMode;

// Adds "[date and time] text" to the debug window (the date and time in the user's short
// format). Any thread: the line travels as a posted event, so lines appear in the order they were
// logged; the window is created and shown on the user-interface thread when the first line
// comes. Nothing happens before a main window is registered.
void DebugLog(const QString& text);
// DebugLog of fmt with args ("%s", "%d").
void DebugLogFmt(const QString& fmt, const QVariantList& args);

// User-interface thread only from here on.

// The main window registers itself when it is created; the debug window is then made with it as
// owner and freed with it. nullptr withdraws the registration.
void SetDebugMainWindow(QWidget* mainWindow);
// Docks the debug window under the main window when the debug window exists.
void RepositionDebugWindow();
// Shows the debug window, creating it first when missing; nullptr while DebugMode is off or
// without a main window.
TDebugForm* ShowDebugWindow();
// The debug window; nullptr while none exists.
TDebugForm* DebugForm();
