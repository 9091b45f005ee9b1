#pragma once

#include <QApplication>
#include <functional>

// The application object. An exception that escapes an event handler is caught here, shown to
// the user, and the program goes on running. Every window it shows opens within its screen
// (InstallWindowFitting).
class TLGWApplication : public QApplication {
    Q_OBJECT
public:
    TLGWApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an error the program cannot recover from at this point: on stderr always, and in a
// message box when there is a screen to show it on. The progress windows still open are closed
// first (TCommandProgress::CloseAll).
void ShowErrorMessage(const QString& text);

// Replaces how errors are shown (tests record them instead of opening a dialog). An empty
// function restores the default.
void SetErrorMessageHandler(std::function<void(const QString&)> handler);

// True when windows can be shown to a person (not the offscreen or minimal platform).
bool HasInteractiveDisplay();
