#pragma once

#include "uThread.h"
#include "uThreadList.h"

#include <QHash>
#include <QObject>
#include <functional>

class TThreadRunner;

// Notification of a runner; Sender is the runner.
using TRunnerEvent = std::function<void(TThreadRunner* Sender)>;

// Runs a list of worker threads, at most MaxThreads at once, in the order they were added. Threads
// are added suspended and started as slots free up; each leaves the list when its end handler has
// run. Everything here runs on the user-interface thread.
class TThreadRunner : public QObject {
    Q_OBJECT

public:
    explicit TThreadRunner(QObject* parent = nullptr);
    // Stops and waits for the running threads (serving only their hand-overs, so the owner gets
    // none of their results), calls no handler of the owner or of a descendant, and frees the
    // threads that never started and would have freed themselves; others get their own end
    // handler back.
    ~TThreadRunner() override;

    // Lists a thread that has not been started and takes its end handler over, keeping the
    // thread's own handler to call first. Raises EListError for a listed thread and EThread for a
    // started one, changing nothing.
    void AddThread(TThread* thread);
    // Begins a run: OnStart, then the waiting threads up to the limit. Does nothing while threads run.
    void Run();
    // Listed threads, started or not.
    int ThreadCount() const;
    // Asks every listed thread to stop, started or not.
    void TerminateAll();
    // Dispatches window messages until no listed thread is running; returns at once when none is.
    void WaitForAll();

    // The most threads that run at once; below 1 counts as 1.
    int MaxThreads() const { return m_maxThreads; }
    void SetMaxThreads(int value) { m_maxThreads = value; }
    // Threads started and not yet through their end handler.
    int RunningCount() const { return m_runningCount; }
    // True once a run has found the list empty.
    bool Idle() const { return m_idle; }

    TRunnerEvent OnAllDone;
    TRunnerEvent OnStart;

protected:
    // Starts waiting threads in list order up to the limit; reports all done when the list is empty.
    virtual void StartPending();
    // The end handler of every listed thread.
    void ThreadTerminated(TThread* sender);

    TThreadList Threads;

private:
    // Calls event when set; false when its handler freed the runner.
    bool Notify(const TRunnerEvent& event);
    int Busy() const { return m_runningCount - m_inEndHandler; }

    bool m_idle = false;
    QHash<TThread*, TThreadEvent> m_savedOnTerminate;
    int m_maxThreads = 1;
    int m_runningCount = 0;
    // Threads whose saved end handler is running; they end as soon as it returns.
    int m_inEndHandler = 0;
    bool m_destroying = false;
};
