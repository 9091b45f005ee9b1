#pragma once

#include "uDownloadTarget.h"
#include "uThread.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QEvent;
class TCookieStore;
class TCustomDownloader;
class TDownloader;

// A status report of a worker; Kind is 2 for every report the workers make.
using TDownloadStatusEvent = std::function<void(TCustomDownloader* Sender, int Kind, const QString& Text)>;

// A worker thread that downloads one address and hands the result to the targets of a window, one
// result message per target, each with a copy of the result. It is created suspended on the
// user-interface thread, set to free itself when it ends, and its downloader takes the proxy
// values as they are when it is created.
class TCustomDownloader : public TThread {
public:
    ~TCustomDownloader() override;

    // Appends a target unless the worker has already taken its targets to post its results (or
    // has ended): false then, and the target stays the caller's to place elsewhere. Any thread.
    bool AddTarget(TDownloadTarget target);
    // Targets waiting for a result.
    int TargetCount() const;
    // Whether object is a borrowed target still waiting for a result of this worker. Any thread.
    bool HasWaitingTarget(const QObject* object) const;
    // At least one result message was posted.
    bool Posted() const { return m_posted.load(std::memory_order_acquire); }
    // True while the worker's work runs.
    bool Running() const { return m_running.load(std::memory_order_acquire); }
    TDownloader* Downloader() const { return m_downloader.get(); }

    // Set on the user-interface thread before the worker starts.
    // Receiver of the result messages; none means nothing is posted.
    void SetTargetWindow(QObject* window) { m_targetWindow = window; }
    QObject* TargetWindow() const { return m_targetWindow.data(); }
    // Message number of the result messages; 0 or less means nothing is posted.
    int TargetMessage = 0;
    // Pause after the work when positive, in milliseconds.
    int DelayAfter = 0;
    QString URL;
    // Request body handed to the downloader (a POST when not empty).
    QString PostData;
    // Called on the user-interface thread while the worker waits.
    TDownloadStatusEvent OnStatus;

protected:
    TCustomDownloader();

    void Execute() override;
    void DoTerminate() override;
    // The worker's job, on its own thread.
    virtual void DoTheWork() = 0;

    // Calls OnStatus on the user-interface thread and waits, unless the worker was asked to stop.
    void PostNewStatus(int Kind, const QString& Text);
    // Whether results are to be posted at all: a window and a message number are set.
    bool HasReceiver() const;
    // Takes the targets over to post their results; later targets are refused.
    QList<TDownloadTarget> TakeTargets();
    // Delivers one result message to the target window (dropped when the window is gone).
    void PostResult(std::unique_ptr<QEvent> event);

private:
    void CloseTargets();

    std::unique_ptr<TCookieStore> m_cookieManager;
    std::unique_ptr<TDownloader> m_downloader;
    QPointer<QObject> m_targetWindow;
    mutable std::mutex m_targetsLock;
    QList<TDownloadTarget> m_targets;
    bool m_targetsClosed = false;
    std::atomic<bool> m_posted{false};
    std::atomic<bool> m_running{false};
};

// Makes a worker of one class, suspended; whoever starts it lets it free itself.
using TCustomDownloaderClass = TCustomDownloader* (*)();
