#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress window of a long command: a bar with a Cancel button that appears only when the
// work lasts more than half a second, and keeps the program answering while the work runs on the
// user-interface thread. User-interface thread only.
//
// The window's own timer shows it half a second after it was made, hidden or not: a command ends
// the window with Close before it shows a message, or the window would come back over the
// message, modal, and take its clicks. Every message box (MessageDlgZT, ShowErrorMessage) closes
// the progress windows that are still open first.
class TCommandProgress {
public:
    TCommandProgress(QWidget* parent, const QString& caption, const QString& label);
    ~TCommandProgress();
    TCommandProgress(const TCommandProgress&) = delete;
    TCommandProgress& operator=(const TCommandProgress&) = delete;

    // Sets the bar to done of total; false once the user has pressed Cancel.
    bool Step(qint64 done, qint64 total);
    // For work of many short steps: asks the test hook at every call as Step does, but moves the
    // bar and serves the event loop only when TickMs have passed since it last did, and at the
    // end; a pass per step would cost more than the steps.
    bool Tick(qint64 done, qint64 total);
    static constexpr int TickMs = 8;
    // For work that makes no steps of its own: asks the test hook as a step does (with 0 of 0),
    // without running anything else; false once Cancel has been pressed.
    bool Poll();
    // A bar without end, for work that cannot say how far it has come; shown at once.
    void ShowBusy();
    // Pressing Cancel calls this (for work on another thread).
    void SetOnCancel(std::function<void()> onCancel);
    bool Cancelled() const;
    // Null once closed.
    QProgressDialog* Dialog() const { return m_dialog.get(); }

    // Ends the window for good: hidden, its show timer stopped, and destroyed once the events are
    // served again; no later call shows it again. Step, Tick and Poll then only say whether Cancel
    // had been pressed, and ShowBusy does nothing. Safe to call more than once, and from within the
    // events that Step serves.
    void Close();
    // Closes every progress window open now; before a message is shown.
    static void CloseAll();

    // Tests stand in for the user: the hook sees every step and returns false to press Cancel.
    using THook = std::function<bool(qint64 done, qint64 total)>;
    static void SetHook(THook hook);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
    QElapsedTimer m_sinceStep;
};
