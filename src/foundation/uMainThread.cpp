#include "uMainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <exception>
#include <semaphore>

// A call waiting for the user-interface thread; it lives on the stack of the worker that waits.
struct TMainThread::TCall {
    TCall* Next = nullptr;
    const std::function<void()>* Method = nullptr;
    std::exception_ptr Error;
    std::binary_semaphore Done{0};
};

// An event on its way to a window that may be gone by the time it arrives.
struct TMainThread::TDelivery {
    TDelivery* Next = nullptr;
    QPointer<QObject> Window;
    std::unique_ptr<QEvent> Event;
};

namespace {

std::atomic<TMainThread*> s_instance{nullptr};

bool OnApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

template <typename T> void Push(std::atomic<T*>& newest, T* item) {
    T* head = newest.load(std::memory_order_relaxed);
    do {
        item->Next = head;
    } while (!newest.compare_exchange_weak(head, item, std::memory_order_release, std::memory_order_relaxed));
}

// Moves what the queue holds to the end of list, oldest first.
template <typename T> void TakeInto(std::atomic<T*>& newest, QList<T*>& list) {
    const qsizetype end = list.size();
    for (T* item = newest.exchange(nullptr, std::memory_order_acquire); item; item = item->Next)
        list.insert(end, item);
}

} // namespace

TMainThread::TMainThread() {
    connect(this, &TMainThread::Wake, this, &TMainThread::Drain, Qt::QueuedConnection);
}

TMainThread::~TMainThread() {
    TakeInto(m_newDeliveries, m_deliveries);
    qDeleteAll(m_deliveries);
}

TMainThread* TMainThread::Instance() {
    TMainThread* instance = s_instance.load(std::memory_order_acquire);
    if (instance || !OnApplicationThread())
        return instance;
    instance = new TMainThread;
    s_instance.store(instance, std::memory_order_release);
    qAddPostRoutine(Cleanup);
    return instance;
}

void TMainThread::Call(const std::function<void()>& method) {
    if (QThread::currentThread() == thread()) {
        method();
        return;
    }
    TCall call;
    call.Method = &method;
    Push(m_newCalls, &call);
    Q_EMIT Wake(QPrivateSignal());
    call.Done.acquire();
    if (call.Error)
        std::rethrow_exception(call.Error);
}

void TMainThread::PostToWindow(const QPointer<QObject>& window, std::unique_ptr<QEvent> event) {
    auto* delivery = new TDelivery;
    delivery->Window = window;
    delivery->Event = std::move(event);
    Push(m_newDeliveries, delivery);
    Q_EMIT Wake(QPrivateSignal());
}

void TMainThread::ServiceCalls() {
    TakeInto(m_newCalls, m_calls);
    RunCalls();
}

void TMainThread::RunCalls() {
    // One at a time from the member list: a call that waits in turn leaves the rest to that wait.
    while (!m_calls.isEmpty()) {
        TCall* call = m_calls.takeFirst();
        try {
            (*call->Method)();
        } catch (...) {
            call->Error = std::current_exception();
        }
        // From here on the call belongs to its worker again.
        call->Done.release();
    }
}

void TMainThread::Deliver() {
    while (!m_deliveries.isEmpty()) {
        const std::unique_ptr<TDelivery> delivery(m_deliveries.takeFirst());
        if (QObject* window = delivery->Window.data())
            QCoreApplication::sendEvent(window, delivery->Event.get());
    }
}

void TMainThread::Drain() {
    // Calls are taken before deliveries, so a result that a worker posted before handing a call
    // over reaches its window before that call runs.
    TakeInto(m_newCalls, m_calls);
    TakeInto(m_newDeliveries, m_deliveries);
    Deliver();
    RunCalls();
}

void TMainThread::Adopt(QThread* thread) {
    m_threads.insert(thread);
    connect(
        thread, &QThread::finished, this, [this, thread] { Release(thread); }, Qt::QueuedConnection);
}

void TMainThread::Release(QThread* thread) {
    if (!m_threads.remove(thread))
        return;
    // Only the last steps of the thread remain; none of them waits for this thread.
    thread->wait();
    delete thread;
}

void TMainThread::Cleanup() {
    TMainThread* instance = s_instance.load(std::memory_order_acquire);
    if (!instance)
        return;
    // Workers still under way may wait for a call; serve them until every thread has ended.
    const QSet<QThread*> threads = instance->m_threads;
    for (QThread* thread : threads) {
        while (!thread->isFinished()) {
            instance->ServiceCalls();
            QThread::msleep(1);
        }
        thread->wait();
        delete thread;
    }
    instance->m_threads.clear();
    s_instance.store(nullptr, std::memory_order_release);
    delete instance;
}
