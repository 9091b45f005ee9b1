#include "uThread.h"

#include "uErrors.h"
#include "uMainThread.h"

#include <QCoreApplication>
#include <QThread>

// The system thread under a TThread. It belongs to the user-interface thread's receiver, which
// frees it once it has ended, so a TThread may delete itself while its system thread still runs.
class TThread::TWorker final : public QThread {
public:
    explicit TWorker(TThread* owner) : m_owner(owner) {}

protected:
    void run() override { m_owner->ThreadProc(); }

private:
    TThread* m_owner;
};

TThread::TThread() {
    TMainThread::Instance();
}

TThread::~TThread() {
    if (!m_worker || QThread::currentThread() == m_worker)
        return;
    if (!m_ended.load(std::memory_order_acquire)) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start() {
    if (!Suspended())
        throw EThread(QStringLiteral("The thread has already been started."));
    m_suspended.store(false, std::memory_order_release);
    m_worker = new TWorker(this);
    TMainThread::Instance()->Adopt(m_worker);
    m_worker->start();
}

void TThread::Terminate() {
    m_terminated.store(true, std::memory_order_release);
    TerminatedSet();
}

void TThread::WaitFor() {
    if (!m_worker || QThread::currentThread() == m_worker)
        return;
    TMainThread* mainThread = TMainThread::Instance();
    const bool serve = mainThread && QThread::currentThread() == mainThread->thread();
    // Never a blocking join here: the worker may be waiting for a hand-over that only this thread
    // can serve.
    while (!m_ended.load(std::memory_order_acquire)) {
        if (serve)
            mainThread->ServiceCalls();
        QThread::msleep(1);
    }
}

void TThread::DoTerminate() {
    Synchronize([this] {
        // A copy: the handler may replace OnTerminate while it runs.
        const TThreadEvent handler = OnTerminate;
        if (handler)
            handler(this);
    });
}

void TThread::Synchronize(const std::function<void()>& method) {
    TMainThread::Instance()->Call(method);
}

void TThread::ThreadProc() {
    if (!Terminated()) {
        try {
            Execute();
        } catch (...) {
            // What the work raises ends the work, not the program.
        }
    }
    const bool freeThread = m_freeOnTerminate;
    m_finished.store(true, std::memory_order_release);
    try {
        DoTerminate();
    } catch (...) {
    }
    if (freeThread) {
        delete this;
        return;
    }
    // The last touch of this object: the owner may free it as soon as it sees the flag.
    m_ended.store(true, std::memory_order_release);
}
