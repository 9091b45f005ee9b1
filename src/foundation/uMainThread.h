#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <functional>
#include <memory>

class QEvent;
class QThread;

// The user-interface thread's end of the worker threads: it runs the calls that workers hand over
// and wait for, delivers the events they post to windows, and frees their finished thread objects.
// Both reach it through queues of its own rather than through Qt's event objects, so that a wait
// which must not dispatch window events can still serve the workers (ServiceCalls).
class TMainThread final : public QObject {
    Q_OBJECT

public:
    // The receiver. Created on first use, which must be on the user-interface thread (every worker
    // is created there); freed when the application object goes.
    static TMainThread* Instance();

    // Runs method on the user-interface thread and returns once it has returned; an exception it
    // raises is raised again here. Called on the user-interface thread, it runs method at once.
    void Call(const std::function<void()>& method);

    // Delivers event to window on the user-interface thread without waiting; callable from any
    // thread, takes event over. A window that no longer exists by then gets nothing and the event
    // is freed. The pointer must have been taken on the user-interface thread.
    void PostToWindow(const QPointer<QObject>& window, std::unique_ptr<QEvent> event);

    // User-interface thread: runs the handed-over calls that are waiting, and nothing else.
    void ServiceCalls();

    // User-interface thread: takes a thread object over before it is started and frees it once its
    // thread has ended. Its thread must not wait for the user-interface thread after finishing.
    void Adopt(QThread* thread);

Q_SIGNALS:
    // Something waits in a queue; emitted by the thread that queued it.
    void Wake(QPrivateSignal);

private:
    struct TCall;
    struct TDelivery;

    TMainThread();
    ~TMainThread() override;
    void Drain();
    void Deliver();
    void RunCalls();
    void Release(QThread* thread);
    static void Cleanup();

    // Filled by any thread, newest first; emptied by the user-interface thread.
    std::atomic<TCall*> m_newCalls{nullptr};
    std::atomic<TDelivery*> m_newDeliveries{nullptr};
    // User-interface thread only, oldest first; members so that a nested wait serves them too.
    QList<TCall*> m_calls;
    QList<TDelivery*> m_deliveries;
    QSet<QThread*> m_threads;
};
