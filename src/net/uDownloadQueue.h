#pragma once

#include "uDownloadThreads.h"
#include "uPictureDownloadQueue.h"
#include "uThreadRunner.h"

#include <QPointer>
#include <functional>

class TDownloadQueue;

// Called on the user-interface thread when a worker of the queue ends; the counts still include it.
using TDownloadProgressEvent =
    std::function<void(TDownloadQueue* Sender, int Waiting, int Running, int Total)>;

// A thread runner that keeps one worker per address for its window: a second request for an
// address that is already queued becomes a further target of the worker that has it. Everything
// here runs on the user-interface thread.
class TDownloadQueue : public TThreadRunner, public TPictureDownloadQueue {
    Q_OBJECT

public:
    explicit TDownloadQueue(QObject* parent = nullptr);

    // The first listed worker (running ones included until their end handler has run) whose
    // address is url, compared exactly; nullptr when none is.
    TCustomDownloader* FindByURL(const QString& url) const;
    // Whether a listed worker for the address url still holds target as a borrowed target waiting
    // for its result.
    bool IsWaitingFor(const QString& url, const QObject* target) const;
    // Queues a request without starting anything (Run does). An address that a listed worker
    // still takes targets for gets Target as a further target of that worker, whose class, body,
    // message and window stand; otherwise a new worker of DownloaderClass is listed. Window may be
    // nullptr and Message 0: the download then happens and nothing is posted.
    void AddDownload(TCustomDownloaderClass DownloaderClass, const QString& URL, const QString& PostData,
                     int Message, QObject* Window, TDownloadTarget Target);

    // Queues a picture worker whose target is the message object.
    void QueuePictureDownload(const QString& URL, int message, QObject* window,
                              std::shared_ptr<TMetalCovertMsgObj> target) override;
    void StartQueuedDownloads() override { Run(); }

    // The owner window; the queue does not read it.
    QPointer<QObject> WindowHandle;
    // Given to every worker the queue creates.
    TDownloadStatusEvent OnStatus;
    TDownloadProgressEvent OnProgress;

protected:
    // The end handler of every worker the queue creates.
    void WorkerDone(TThread* Sender);
};
