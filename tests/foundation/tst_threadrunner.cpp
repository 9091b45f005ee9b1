/*
 * Exercises the thread runner, its worker threads and the hand-over of work to the user-interface
 * thread, with the Qt Test thread acting as that thread. A test builds a probe, gives workers a
 * reference to it and adds them to a runner. Workers then report through atomics and semaphores,
 * while the runner's notifications are counted separately. Semaphores put the threads into a known
 * state, so the checks need no sleeps. The probe has to outlive its workers, which is why tests
 * using probe workers finish by acquiring one Gone permit for each worker destroyed.
 */
#include "uErrors.h"
#include "uMainThread.h"
#include "uThread.h"
#include "uThreadRunner.h"
#include "uThreads.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <atomic>
#include <memory>
#include <semaphore>

namespace {

// Size of the Order array, so a probe worker's index must stay below 16; the largest test here
// uses 12.
constexpr int MaxWorkers = 16;

// A semaphore the race detector can follow; it does not see Qt's own waits.
class TSemaphore {
public:
    // Takes the permits one by one, blocking at each that is not there yet. A count of 0 returns
    // at once, which the test row without workers relies on.
    void acquire(int count = 1) {
        for (int i = 0; i < count; ++i)
            m_semaphore.acquire();
    }
    void release(int count = 1) { m_semaphore.release(count); }

private:
    // Starts at zero, so an acquire blocks until some thread has released.
    std::counting_semaphore<1024> m_semaphore{0};
};

// What the workers of one test did, counted from their own threads.
struct TProbe {
    // Start positions begin at 0, so -1 is what marks a worker that never ran.
    TProbe() {
        for (auto& order : Order)
            order = -1;
    }
    // The next start position to hand out.
    std::atomic<int> Sequence{0};
    std::array<std::atomic<int>, MaxWorkers> Order;
    std::atomic<int> Executed{0};
    std::atomic<int> Running{0};
    // Highest value Running has reached, kept so that a brief overlap still shows after the
    // workers have ended.
    std::atomic<int> MaxRunning{0};
    // Workers that found a stop request once they were past the gate.
    std::atomic<int> SawTerminated{0};
    std::atomic<int> Destroyed{0};
    TSemaphore Entered; // one per worker that began its work
    TSemaphore Gate;    // held workers wait here
    TSemaphore Gone;    // one per worker destroyed
};

class TProbeWorker : public TThread {
public:
    // The index selects the worker's slot in Order. With hold set, the worker stays inside Execute
    // until the test releases a Gate permit, which lets a test examine the runner while work is in
    // progress.
    TProbeWorker(TProbe& probe, int index, bool hold, bool freeOnTerminate = true)
        : m_probe(probe), m_index(index), m_hold(hold) {
        SetFreeOnTerminate(freeOnTerminate);
    }
    // Destroyed is raised before the permit is released, so a test that has acquired Gone reads a
    // count that includes this worker. The probe is not touched after that release.
    ~TProbeWorker() override {
        ++m_probe.Destroyed;
        m_probe.Gone.release();
    }

protected:
    void Execute() override {
        // The atomic post-increment gives each worker its own position, even when several start
        // together.
        m_probe.Order[m_index] = m_probe.Sequence++;
        const int running = ++m_probe.Running;
        int seen = m_probe.MaxRunning;
        // Raises the maximum without losing a higher value from another thread. A failed exchange
        // reloads seen: with running 3 and seen 2, if another worker stores 4 first, seen becomes
        // 4 and the loop ends without overwriting it.
        while (running > seen && !m_probe.MaxRunning.compare_exchange_weak(seen, running)) {
        }
        ++m_probe.Executed;
        // Released only after Order, Running and Executed are updated, so a test that acquires
        // Entered can check those values straight away.
        m_probe.Entered.release();
        if (m_hold)
            m_probe.Gate.acquire();
        // Checked after the gate, so that a stop request made while the worker was held is
        // counted.
        if (Terminated())
            ++m_probe.SawTerminated;
        --m_probe.Running;
    }

private:
    TProbe& m_probe;
    const int m_index;
    const bool m_hold;
};

// Counts the runner's notifications.
struct TRunnerLog {
    // Both handlers keep references, to this log and to the probe, so both objects must exist for
    // as long as the runner can still call them.
    void Attach(TThreadRunner& runner, TProbe& probe) {
        runner.OnStart = [this](TThreadRunner*) { ++Started; };
        runner.OnAllDone = [this, &probe](TThreadRunner* sender) {
            ++AllDone;
            ExecutedAtAllDone = probe.Executed;
            ListedAtAllDone = sender->ThreadCount();
        };
    }
    int Started = 0;
    int AllDone = 0;
    // The -1 tells a handler that never ran from one that ran and saw zero.
    int ExecutedAtAllDone = -1;
    int ListedAtAllDone = -1;
};

// Indexes follow the order of adding, so Order[i] == i means the workers started in that order.
// They free themselves on termination, so the returned pointers are good only until then.
std::vector<TProbeWorker*> AddWorkers(TThreadRunner& runner, TProbe& probe, int count, bool hold) {
    std::vector<TProbeWorker*> workers;
    for (int i = 0; i < count; ++i) {
        workers.push_back(new TProbeWorker(probe, i, hold));
        runner.AddThread(workers.back());
    }
    return workers;
}

// An id reserved through Qt, so the window can tell results from other events.
const QEvent::Type ResultEventType = QEvent::Type(QEvent::registerEventType());

// A worker's result on its way to a window; counts itself freed.
class TResultEvent final : public QEvent {
public:
    explicit TResultEvent(std::atomic<int>& freed) : QEvent(ResultEventType), m_freed(freed) {}
    // Runs whether the event was delivered or dropped, which lets a test detect both a leak and a
    // double delete. The counter must outlive the event.
    ~TResultEvent() override { ++m_freed; }

private:
    std::atomic<int>& m_freed;
};

// A window that owns a runner, as the windows that download do.
class TResultWindow final : public QWidget {
public:
    TResultWindow() : Runner(new TThreadRunner) {
        Runner->OnAllDone = [this](TThreadRunner*) { ++*AllDone; };
    }
    // The runner goes first, while the window's own members and its QWidget base still exist,
    // because a running worker holds a raw pointer to this window.
    ~TResultWindow() override { delete Runner; }

    // Shares its counter with the result event, so a worker that gets through completely brings it
    // to 2.
    void ShowStatus() { ++*Received; }

    TThreadRunner* Runner;
    // Outside the window, so they can be read once it is gone.
    std::shared_ptr<int> Received = std::make_shared<int>(0);
    std::shared_ptr<int> AllDone = std::make_shared<int>(0);

protected:
    bool event(QEvent* event) override {
        if (event->type() != ResultEventType)
            return QWidget::event(event);
        ++*Received;
        return true;
    }
};

// Posts a result to its window and hands it a status text, the two ways a worker reaches a window.
class TResultWorker final : public TThread {
public:
    TResultWorker(TResultWindow* window, TProbe& probe, std::atomic<int>& freed)
        : m_window(window), m_windowRef(window), m_probe(probe), m_freed(freed) {
        SetFreeOnTerminate(true);
    }

protected:
    void Execute() override {
        // Tells the test that the work has begun, then waits, so the test chooses when the worker
        // goes on to contact the window.
        m_probe.Entered.release();
        m_probe.Gate.acquire();
        TMainThread::Instance()->PostToWindow(m_windowRef, std::make_unique<TResultEvent>(m_freed));
        // Looked at again on the user-interface thread: a stop request may come while this waits.
        Synchronize([this] {
            if (!Terminated())
                m_window->ShowStatus();
        });
    }

private:
    // Used only inside the synchronized call, after the check for a stop request.
    TResultWindow* m_window;
    // Becomes null when the window is destroyed, unlike the raw pointer beside it.
    QPointer<QObject> m_windowRef;
    TProbe& m_probe;
    std::atomic<int>& m_freed;
};

// Runs its own work on the user-interface thread through the hand-over.
class THandOverWorker final : public TThread {
public:
    std::atomic<bool> RanOnUiThread{false};
    std::atomic<int> ValueAfter{0};
    std::atomic<bool> ErrorCameBack{false};

protected:
    void Execute() override {
        int value = 0;
        // Captures a local by reference, which works only because Synchronize returns after the
        // call has run. A ValueAfter of 42 proves the wait; 0 would mean the worker had gone on
        // too early.
        Synchronize([&] {
            RanOnUiThread = QThread::currentThread() == qApp->thread();
            value = 42;
        });
        ValueAfter = value;
        try {
            // The exception is thrown on the user-interface thread and has to surface here, on the
            // worker's thread, with its message intact.
            Synchronize([] { throw ELWException(QStringLiteral("from the handler")); });
        } catch (const ELWException& error) {
            ErrorCameBack = error.message() == QStringLiteral("from the handler");
        }
    }
};

// Counts the close events that really reach the window, then leaves them to QWidget so that the
// window closes as usual.
class TCloseCounter final : public QWidget {
public:
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++Closes;
        QWidget::closeEvent(event);
    }
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for its namesake, which runs once per row.
class TestThreadRunner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsInOrderWithinTheLimit_data();
    void runsInOrderWithinTheLimit();
    void neverMoreThanTheLimitAtOnce();
    void runWhileRunningOnlyQueues();
    void terminateAllSkipsWaitingWork();
    void endHandlerSeesTheEndingThread();
    void waitForAllReturnsWhenNothingRuns();
    void refusesListedAndStartedThreads();
    void destroyedRunnerFreesUnstartedThreads();
    void destroyedRunnerStopsRunningThreads();
    void runnerDestroyedByItsOwnHandler_data();
    void runnerDestroyedByItsOwnHandler();
    void windowGetsResultsOnlyWhileAlive_data();
    void windowGetsResultsOnlyWhileAlive();
    void handOverRunsOnUiThreadAndWorkerWaits();
    void pumpHoldsBackWindowClose();
    void pumpHoldsBackQuit();
};

void TestThreadRunner::runsInOrderWithinTheLimit_data() {
    QTest::addColumn<int>("maxThreads");
    QTest::addColumn<int>("workers");
    QTest::newRow("limit 1, three workers") << 1 << 3;
    // Even an empty run has to report its start and its end exactly once.
    QTest::newRow("nothing added") << 1 << 0;
    QTest::newRow("limit 0 counts as 1") << 0 << 3;
    QTest::newRow("negative limit counts as 1") << -4 << 2;
}

void TestThreadRunner::runsInOrderWithinTheLimit() {
    QFETCH(int, maxThreads);
    QFETCH(int, workers);
    TProbe probe;
    TThreadRunner runner;
    TRunnerLog log;
    log.Attach(runner, probe);
    runner.SetMaxThreads(maxThreads);
    AddWorkers(runner, probe, workers, false);
    QCOMPARE(runner.ThreadCount(), workers);
    // A runner that has not been run yet does not count as idle, even in the row with no threads.
    QVERIFY(!runner.Idle());

    runner.Run();
    runner.WaitForAll();

    QCOMPARE(log.Started, 1);
    QCOMPARE(log.AllDone, 1);
    QCOMPARE(log.ExecutedAtAllDone, workers);
    // By the time OnAllDone is called, the last thread must already be off the list.
    QCOMPARE(log.ListedAtAllDone, 0);
    QVERIFY(runner.Idle());
    QCOMPARE(runner.RunningCount(), 0);
    QCOMPARE(runner.ThreadCount(), 0);
    // With one thread at a time, start positions must equal the order of adding.
    for (int i = 0; i < workers; ++i)
        QCOMPARE(probe.Order[i].load(), i);
    QCOMPARE(probe.MaxRunning.load(), workers ? 1 : 0);
    probe.Gone.acquire(workers);
}

void TestThreadRunner::neverMoreThanTheLimitAtOnce() {
    constexpr int Limit = 5;
    constexpr int Workers = 12;
    TProbe probe;
    TThreadRunner runner;
    TRunnerLog log;
    log.Attach(runner, probe);
    runner.SetMaxThreads(Limit);
    int mostCounted = 0;
    for (int i = 0; i < Workers; ++i) {
        auto* worker = new TProbeWorker(probe, i, true);
        // Samples the count as each thread ends, the moment when the runner replaces a finished
        // worker with a waiting one and could overshoot the limit.
        worker->OnTerminate = [&](TThread*) { mostCounted = std::max(mostCounted, runner.RunningCount()); };
        runner.AddThread(worker);
    }

    runner.Run();
    // Nothing more can start until an end handler runs on this thread, which is blocked here.
    probe.Entered.acquire(Limit);
    QCOMPARE(runner.RunningCount(), Limit);
    QCOMPARE(probe.Running.load(), Limit);
    // Exactly the first five have started. Their order among themselves is left open, since they
    // run in parallel, so only "started or not" is compared.
    for (int i = 0; i < Workers; ++i)
        QCOMPARE(probe.Order[i].load() != -1, i < Limit);

    // All 12 permits are given before the wait, because WaitForAll blocks this thread and workers
    // that start later need theirs too.
    probe.Gate.release(Workers);
    runner.WaitForAll();

    QCOMPARE(probe.Executed.load(), Workers);
    // Equality, not just an upper bound: the five held workers must really have run side by side.
    QCOMPARE(probe.MaxRunning.load(), Limit);
    QVERIFY(mostCounted <= Limit);
    QCOMPARE(log.Started, 1);
    QCOMPARE(log.AllDone, 1);
    probe.Gone.acquire(Workers);
}

void TestThreadRunner::runWhileRunningOnlyQueues() {
    TProbe probe;
    TThreadRunner runner;
    TRunnerLog log;
    log.Attach(runner, probe);
    auto* first = new TProbeWorker(probe, 0, true);
    runner.AddThread(first);
    runner.Run();
    probe.Entered.acquire();

    auto* second = new TProbeWorker(probe, 1, true);
    runner.AddThread(second);
    runner.Run();
    // The second Run must neither announce a new start nor let the second worker in while the
    // first is still held.
    QCOMPARE(log.Started, 1);
    QCOMPARE(runner.RunningCount(), 1);
    QCOMPARE(probe.Order[1].load(), -1);

    probe.Gate.release(2);
    runner.WaitForAll();
    QCOMPARE(probe.Order[0].load(), 0);
    QCOMPARE(probe.Order[1].load(), 1);
    QCOMPARE(log.Started, 1);
    QCOMPARE(log.AllDone, 1);
    probe.Gone.acquire(2);
}

void TestThreadRunner::terminateAllSkipsWaitingWork() {
    TProbe probe;
    TThreadRunner runner;
    TRunnerLog log;
    log.Attach(runner, probe);
    int ownHandlers = 0;
    for (int i = 0; i < 3; ++i) {
        auto* worker = new TProbeWorker(probe, i, true);
        worker->OnTerminate = [&](TThread*) { ++ownHandlers; };
        runner.AddThread(worker);
    }
    runner.Run();
    probe.Entered.acquire();

    // Comes before the gate opens, so the one running worker is sure to see the request when it
    // wakes. The other two are still waiting in the list.
    runner.TerminateAll();
    probe.Gate.release(3);
    runner.WaitForAll();

    QCOMPARE(probe.Executed.load(), 1);
    QCOMPARE(probe.SawTerminated.load(), 1);
    // Skipped workers never execute, yet their end handlers are still called and they are still
    // destroyed.
    QCOMPARE(ownHandlers, 3);
    QCOMPARE(log.AllDone, 1);
    QVERIFY(runner.Idle());
    QCOMPARE(runner.ThreadCount(), 0);
    probe.Gone.acquire(3);
}

void TestThreadRunner::endHandlerSeesTheEndingThread() {
    TProbe probe;
    TThreadRunner runner;
    struct TSeen {
        int Listed;
        int Running;
        bool OnUiThread;
        bool RightSender;
    };
    std::vector<TSeen> seen;
    for (int i = 0; i < 3; ++i) {
        auto* worker = new TProbeWorker(probe, i, false);
        // The worker pointer is captured by value because the loop variable is gone when the
        // handler runs. The plain vector needs no lock, as the handlers are expected on this one
        // thread.
        worker->OnTerminate = [&, worker](TThread* sender) {
            seen.push_back({runner.ThreadCount(), runner.RunningCount(),
                            QThread::currentThread() == qApp->thread(), sender == worker});
        };
        runner.AddThread(worker);
    }
    runner.Run();
    runner.WaitForAll();

    QCOMPARE(int(seen.size()), 3);
    for (int i = 0; i < 3; ++i) {
        // The ending thread is still listed and still counted as running during its own handler,
        // so the three handlers see 3, 2 and 1 listed threads.
        QCOMPARE(seen[i].Listed, 3 - i);
        QCOMPARE(seen[i].Running, 1);
        QVERIFY(seen[i].OnUiThread);
        QVERIFY(seen[i].RightSender);
    }
    probe.Gone.acquire(3);
}

void TestThreadRunner::waitForAllReturnsWhenNothingRuns() {
    TProbe probe;
    TThreadRunner runner;
    runner.WaitForAll();
    AddWorkers(runner, probe, 2, false);
    // Threads that are listed but were never run must not make the wait block.
    runner.WaitForAll();
    QCOMPARE(probe.Executed.load(), 0);
    QCOMPARE(runner.ThreadCount(), 2);

    runner.SetMaxThreads(0);
    runner.Run();
    runner.WaitForAll();
    QCOMPARE(probe.Executed.load(), 2);
    QVERIFY(runner.Idle());
    probe.Gone.acquire(2);
}

void TestThreadRunner::refusesListedAndStartedThreads() {
    TProbe probe;
    TThreadRunner runner;
    int ownHandlers = 0;
    auto* worker = new TProbeWorker(probe, 0, false);
    worker->OnTerminate = [&](TThread*) { ++ownHandlers; };
    runner.AddThread(worker);
    QVERIFY_THROWS_EXCEPTION(EListError, runner.AddThread(worker));
    QCOMPARE(runner.ThreadCount(), 1);

    // Does not free itself, so the pointer stays valid for the refused calls below even if the
    // thread has already finished.
    auto* started = new TProbeWorker(probe, 1, false, false);
    started->Start();
    QVERIFY_THROWS_EXCEPTION(EThread, started->Start());
    QVERIFY_THROWS_EXCEPTION(EThread, runner.AddThread(started));
    QCOMPARE(runner.ThreadCount(), 1);
    started->WaitFor();
    delete started;

    // The refused second addition left the thread's own handler in place, called once.
    runner.Run();
    runner.WaitForAll();
    QCOMPARE(ownHandlers, 1);
    // One execution from the thread started by hand, one from the runner.
    QCOMPARE(probe.Executed.load(), 2);
    probe.Gone.acquire(2);
}

void TestThreadRunner::destroyedRunnerFreesUnstartedThreads() {
    TProbe probe;
    auto runner = std::make_unique<TThreadRunner>();
    AddWorkers(*runner, probe, 3, false);
    auto* kept = new TProbeWorker(probe, 3, false, false);
    int keptHandler = 0;
    kept->OnTerminate = [&](TThread*) { ++keptHandler; };
    runner->AddThread(kept);

    runner.reset();
    // Checked without waiting: unstarted self-freeing threads must be gone when the runner's
    // destructor returns.
    QCOMPARE(probe.Destroyed.load(), 3);
    QCOMPARE(probe.Executed.load(), 0);

    // A thread that does not free itself stays its owner's, with its own end handler back.
    kept->Start();
    kept->WaitFor();
    // A count of 1 also shows that destroying the runner did not call the handler, since the
    // thread had not run by then.
    QCOMPARE(keptHandler, 1);
    delete kept;
    QCOMPARE(probe.Destroyed.load(), 4);
    probe.Gone.acquire(4);
}

void TestThreadRunner::destroyedRunnerStopsRunningThreads() {
    TProbe probe;
    auto runner = std::make_unique<TThreadRunner>();
    TRunnerLog log;
    log.Attach(*runner, probe);
    int ownHandlers = 0;
    for (int i = 0; i < 3; ++i) {
        auto* worker = new TProbeWorker(probe, i, true);
        worker->OnTerminate = [&](TThread*) { ++ownHandlers; };
        runner->AddThread(worker);
    }
    runner->Run();
    probe.Entered.acquire();
    // Without this permit the running worker would stay at the gate and never end.
    probe.Gate.release();

    runner.reset();
    QCOMPARE(probe.Executed.load(), 1);
    QCOMPARE(log.AllDone, 0);
    // Unlike TerminateAll, which still calls the end handlers, destroying the runner silences both
    // them and OnAllDone.
    QCOMPARE(ownHandlers, 0);
    probe.Gone.acquire(3);
}

void TestThreadRunner::runnerDestroyedByItsOwnHandler_data() {
    QTest::addColumn<bool>("fromAllDone");
    QTest::newRow("from a thread's end handler") << false;
    QTest::newRow("from OnAllDone") << true;
}

void TestThreadRunner::runnerDestroyedByItsOwnHandler() {
    QFETCH(bool, fromAllDone);
    TProbe probe;
    auto runner = std::make_unique<TThreadRunner>();
    if (fromAllDone)
        runner->OnAllDone = [&](TThreadRunner*) { runner.reset(); };
    for (int i = 0; i < 3; ++i) {
        auto* worker = new TProbeWorker(probe, i, false);
        if (i == 0 && !fromAllDone)
            worker->OnTerminate = [&](TThread*) { runner.reset(); };
        runner->AddThread(worker);
    }
    runner->Run();
    // Pumps by hand instead of calling WaitForAll, which would be running inside the very object
    // that the handler destroys.
    while (runner)
        PumpMessages();
    // Destroyed from the first worker's end handler, the runner must start neither of the other
    // two, so 1 has executed; from OnAllDone all 3 have. Either way all three workers are
    // destroyed.
    QCOMPARE(probe.Executed.load(), fromAllDone ? 3 : 1);
    probe.Gone.acquire(3);
}

void TestThreadRunner::windowGetsResultsOnlyWhileAlive_data() {
    QTest::addColumn<bool>("destroyWindow");
    QTest::newRow("window kept") << false;
    QTest::newRow("window destroyed while the worker ends") << true;
}

void TestThreadRunner::windowGetsResultsOnlyWhileAlive() {
    QFETCH(bool, destroyWindow);
    TProbe probe;
    std::atomic<int> freed{0};
    auto* window = new TResultWindow;
    // Copies of the shared pointers keep the counters readable after the window is deleted.
    const auto received = window->Received;
    const auto allDone = window->AllDone;
    window->Runner->AddThread(new TResultWorker(window, probe, freed));
    window->Runner->Run();
    probe.Entered.acquire();
    // From here the worker races with the deletion below, and no result may reach the window
    // whichever is faster.
    probe.Gate.release();

    if (destroyWindow) {
        delete window;
    } else {
        window->Runner->WaitForAll();
        delete window;
    }
    // Whatever is still on its way arrives now, or is dropped.
    QCoreApplication::sendPostedEvents();
    // A kept window receives 2, one posted event and one status text.
    QCOMPARE(*received, destroyWindow ? 0 : 2);
    QCOMPARE(*allDone, destroyWindow ? 0 : 1);
    // The event is freed exactly once in both rows, whether delivered or dropped.
    QCOMPARE(freed.load(), 1);
}

void TestThreadRunner::handOverRunsOnUiThreadAndWorkerWaits() {
    THandOverWorker worker;
    worker.Start();
    // This thread has to serve the worker's Synchronize calls while it waits; otherwise each would
    // wait for the other for ever.
    worker.WaitFor();
    QVERIFY(worker.RanOnUiThread);
    QCOMPARE(worker.ValueAfter.load(), 42);
    QVERIFY(worker.ErrorCameBack);
    QVERIFY(worker.Finished());
}

void TestThreadRunner::pumpHoldsBackWindowClose() {
    TCloseCounter window;
    window.show();
    QVERIFY(window.windowHandle());
    bool visibleBehindClose = false;
    // Both calls are queued so that they run inside the pump, in this order; the second therefore
    // sees the window just after the close request.
    QMetaObject::invokeMethod(
        &window, [&] { window.windowHandle()->close(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        &window, [&] { visibleBehindClose = window.isVisible(); }, Qt::QueuedConnection);

    PumpMessages();
    QVERIFY(visibleBehindClose);
    QCOMPARE(window.Closes, 0);
    QVERIFY(window.isVisible());

    // Held back again by a second wait, then carried out by the ordinary loop.
    PumpMessages();
    QCOMPARE(window.Closes, 0);
    // The ordinary loop now delivers the close that was held back, exactly once despite two pumps.
    QCoreApplication::processEvents();
    QCOMPARE(window.Closes, 1);
    QVERIFY(!window.isVisible());
}

void TestThreadRunner::pumpHoldsBackQuit() {
    QWidget window;
    window.show();
    int quitsSeen = 0;
    bool visibleAfterPump = false;
    class TQuitWatch final : public QObject {
    public:
        explicit TQuitWatch(int& seen) : m_seen(seen) {}
        // Returns false so that the quit event is only counted and still takes effect.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == qApp && event->type() == QEvent::Quit)
                ++m_seen;
            return false;
        }

    private:
        int& m_seen;
    } watch(quitsSeen);
    qApp->installEventFilter(&watch);

    // The zero timer fires once exec is running, so the pump is nested in a real event loop. The
    // quit is queued before the pump starts, so the pump has to deal with it.
    QTimer::singleShot(0, qApp, [&] {
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        PumpMessages();
        visibleAfterPump = window.isVisible() && quitsSeen == 0;
        // Reached only when the quit was lost: end the loop with a code the test rejects.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                if (quitsSeen == 0)
                    QCoreApplication::exit(2);
            },
            Qt::QueuedConnection);
    });
    const int code = QCoreApplication::exec();
    qApp->removeEventFilter(&watch);

    QVERIFY(visibleAfterPump);
    // An ordinary quit ends the loop with 0, while the fallback above would give 2.
    QCOMPARE(code, 0);
    QCOMPARE(quitsSeen, 1);
}

// Creates the application object and runs the tests on its thread, which the comparisons with
// qApp->thread() depend on.
QTEST_MAIN(TestThreadRunner)
#include "tst_threadrunner.moc"
