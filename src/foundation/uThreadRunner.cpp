#include "uThreadRunner.h"

#include "uErrors.h"
#include "uMainThread.h"
#include "uThreads.h"

#include <QPointer>
#include <QThread>
#include <algorithm>
#include <exception>

TThreadRunner::TThreadRunner(QObject* parent) : QObject(parent) {}

TThreadRunner::~TThreadRunner() {
    m_destroying = true;
    if (m_runningCount > 0) {
        TerminateAll();
        // Not WaitForAll: dispatching every message would hand the owner, which is usually being
        // destroyed right now, the results its workers posted.
        TMainThread* mainThread = TMainThread::Instance();
        while (Busy() > 0) {
            mainThread->ServiceCalls();
            QThread::msleep(1);
        }
    }
    QList<TThread*> waiting;
    {
        const auto list = Threads.LockList();
        for (TThread* thread : list)
            if (thread->Suspended())
                waiting.append(thread);
    }
    for (TThread* thread : waiting) {
        thread->OnTerminate = m_savedOnTerminate.value(thread);
        if (thread->FreeOnTerminate())
            delete thread;
    }
}

void TThreadRunner::AddThread(TThread* thread) {
    if (m_savedOnTerminate.contains(thread))
        throw EListError(QStringLiteral("Duplicates not allowed"));
    // A running thread would never be counted, yet its end would be.
    if (!thread->Suspended())
        throw EThread(QStringLiteral("A running thread cannot be added to a thread runner."));
    Threads.Add(thread);
    m_savedOnTerminate.insert(thread, thread->OnTerminate);
    thread->OnTerminate = [self = QPointer<TThreadRunner>(this)](TThread* sender) {
        if (self)
            self->ThreadTerminated(sender);
    };
}

void TThreadRunner::Run() {
    if (m_runningCount != 0)
        return;
    m_idle = false;
    if (Notify(OnStart))
        StartPending();
}

void TThreadRunner::StartPending() {
    bool empty = false;
    {
        const auto list = Threads.LockList();
        const qsizetype count = list.Count();
        const int limit = std::max(1, m_maxThreads);
        for (qsizetype i = 0; i < count; ++i) {
            if (m_runningCount >= limit)
                break;
            TThread* thread = list[i];
            if (thread->Suspended() && !thread->Finished()) {
                thread->Start();
                ++m_runningCount;
            }
        }
        empty = list.IsEmpty();
    }
    if (empty && Notify(OnAllDone))
        m_idle = true;
}

bool TThreadRunner::Notify(const TRunnerEvent& event) {
    if (!event)
        return true;
    const QPointer<TThreadRunner> self(this);
    // A copy: the handler may replace the event or free the runner.
    const TRunnerEvent handler = event;
    handler(this);
    return !self.isNull();
}

void TThreadRunner::ThreadTerminated(TThread* sender) {
    if (!m_savedOnTerminate.contains(sender))
        return;
    std::exception_ptr error;
    // While the runner is being destroyed the owner and any descendant are already gone.
    if (!m_destroying) {
        const TThreadEvent saved = m_savedOnTerminate.value(sender);
        if (saved) {
            const QPointer<TThreadRunner> self(this);
            ++m_inEndHandler;
            try {
                saved(sender);
            } catch (...) {
                error = std::current_exception();
            }
            if (!self)
                return;
            --m_inEndHandler;
        }
    }
    // The books are kept even when the handler failed, or the runner would never become idle.
    m_savedOnTerminate.remove(sender);
    Threads.Remove(sender);
    --m_runningCount;
    if (!m_destroying)
        StartPending();
    if (error)
        std::rethrow_exception(error);
}

int TThreadRunner::ThreadCount() const {
    return int(Threads.LockList().Count());
}

void TThreadRunner::TerminateAll() {
    const auto list = Threads.LockList();
    for (TThread* thread : list)
        thread->Terminate();
}

void TThreadRunner::WaitForAll() {
    const QPointer<TThreadRunner> self(this);
    while (self && Busy() > 0)
        PumpMessages();
}
