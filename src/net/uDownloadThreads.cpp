/*
 * Runs one download on its own thread and guards the list of targets its result is meant for.
 * AddTarget fills the list until TakeTargets or CloseTargets shuts it under the same lock, and
 * nothing here opens it again. Execute wraps DoTheWork, while PostNewStatus and PostResult carry
 * news out through the main thread.
 */
#include "uDownloadThreads.h"

#include "uCookieStore.h"
#include "uDebug.h"
#include "uDownloader.h"
#include "uMainThread.h"

#include <QEvent>
#include <QThread>
#include <algorithm>
#include <utility>

TCustomDownloader::TCustomDownloader()
    : m_cookieManager(CookieManagerClass()()), m_downloader(DownloaderClass()(m_cookieManager.get())) {
    SetFreeOnTerminate(true);
}

TCustomDownloader::~TCustomDownloader() {
    if (m_downloader && m_downloader->IsBusy())
        m_downloader->Cancel();
    // The downloader was built with a plain pointer to the cookie manager, so it has to go first
    // and the manager last.
    m_downloader.reset();
    // Targets never posted go with the list: handed-over objects are let go here.
    {
        const std::lock_guard<std::mutex> lock(m_targetsLock);
        m_targets.clear();
    }
    m_cookieManager.reset();
}

bool TCustomDownloader::AddTarget(TDownloadTarget target) {
    const std::lock_guard<std::mutex> lock(m_targetsLock);
    if (m_targetsClosed)
        return false;
    m_targets.append(std::move(target));
    return true;
}

int TCustomDownloader::TargetCount() const {
    const std::lock_guard<std::mutex> lock(m_targetsLock);
    return int(m_targets.size());
}

bool TCustomDownloader::HasWaitingTarget(const QObject* object) const {
    const std::lock_guard<std::mutex> lock(m_targetsLock);
    // Without the null test, a null object would match a borrowed target whose object is gone.
    return object &&
           std::any_of(m_targets.cbegin(), m_targets.cend(), [object](const TDownloadTarget& target) {
               return target.IsBorrowed() && target.BorrowedObject() == object;
           });
}

void TCustomDownloader::Execute() {
    m_running.store(true, std::memory_order_release);
    // The destructor runs as Execute is left, after the DelayAfter pause, so a pausing worker
    // still counts as running.
    struct TEnd {
        TCustomDownloader* worker;
        ~TEnd() {
            // A target that comes after the work gets a download of its own instead.
            worker->CloseTargets();
            worker->m_running.store(false, std::memory_order_release);
        }
    } end{this};
    DoTheWork();
    if (DelayAfter > 0)
        QThread::msleep(ulong(DelayAfter));
}

void TCustomDownloader::DoTerminate() {
    CloseTargets();
    DebugLog(QStringLiteral("TCustomDownloader.Terminate()"));
    if (m_downloader && m_downloader->IsBusy())
        m_downloader->Cancel();
    TThread::DoTerminate();
}

void TCustomDownloader::PostNewStatus(int Kind, const QString& Text) {
    if (!OnStatus || Terminated())
        return;
    // Text is captured by reference, so Synchronize must not return before the call has run.
    Synchronize([this, Kind, &Text] {
        // The owner may have asked the worker to stop while this call waited.
        if (OnStatus && !Terminated())
            OnStatus(this, Kind, Text);
    });
}

bool TCustomDownloader::HasReceiver() const {
    return !m_targetWindow.isNull() && TargetMessage > 0;
}

QList<TDownloadTarget> TCustomDownloader::TakeTargets() {
    const std::lock_guard<std::mutex> lock(m_targetsLock);
    // Closing and emptying share one lock, so a target is either in the returned list or refused
    // by AddTarget, never lost in between.
    m_targetsClosed = true;
    return std::exchange(m_targets, {});
}

void TCustomDownloader::PostResult(std::unique_ptr<QEvent> event) {
    TMainThread::Instance()->PostToWindow(m_targetWindow, std::move(event));
    m_posted.store(true, std::memory_order_release);
}

// Unlike TakeTargets, this leaves the waiting targets in the list; the destructor releases those
// still there.
void TCustomDownloader::CloseTargets() {
    const std::lock_guard<std::mutex> lock(m_targetsLock);
    m_targetsClosed = true;
}
