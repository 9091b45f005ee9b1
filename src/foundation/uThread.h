#pragma once

#include <atomic>
#include <functional>

class TThread;

// End handler of a thread; Sender is the thread that ended.
using TThreadEvent = std::function<void(TThread* Sender)>;

// A worker thread. It is created suspended on the user-interface thread and started once; its
// Execute runs on a thread of its own. When Execute has returned (or was skipped because the thread
// had been asked to stop before it started), OnTerminate runs on the user-interface thread while
// the worker waits, and then a thread set to free itself deletes itself on its own thread.
class TThread {
public:
    TThread();
    // A started thread that has not finished is asked to stop and waited for (the user-interface
    // thread keeps serving hand-overs meanwhile); that is only for threads that do not free themselves.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // User-interface thread; raises EThread when the thread was started before.
    void Start();
    // Only sets Terminated: the work looks at it at its own check points. Any thread.
    void Terminate();
    // Returns once the thread has run its end handler (the caller serves hand-overs meanwhile when
    // it is the user-interface thread). Not for threads that free themselves.
    void WaitFor();

    bool Terminated() const { return m_terminated.load(std::memory_order_acquire); }
    // True until the thread is started.
    bool Suspended() const { return m_suspended.load(std::memory_order_acquire); }
    // True once Execute has returned or was skipped.
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

    // Set before Start.
    bool FreeOnTerminate() const { return m_freeOnTerminate; }
    void SetFreeOnTerminate(bool value) { m_freeOnTerminate = value; }

    // Called on the user-interface thread after the work; set before Start.
    TThreadEvent OnTerminate;

protected:
    // The work, on the thread's own thread.
    virtual void Execute() = 0;
    // The end step, on the thread's own thread: hands OnTerminate over to the user-interface thread.
    virtual void DoTerminate();
    // Told when Terminate has set the flag, on the thread that called Terminate (under a runner's
    // list lock when the runner asks): short, and taking no lock.
    virtual void TerminatedSet() {}
    // Runs method on the user-interface thread and waits for it; its exception is raised here.
    void Synchronize(const std::function<void()>& method);

private:
    class TWorker;
    void ThreadProc();

    TWorker* m_worker = nullptr;
    bool m_freeOnTerminate = false;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_suspended{true};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_ended{false};
};
