/*
 * Lists download workers and merges requests for the same address. AddDownload first offers the
 * target to the listed workers with that address and creates a new worker only when none accepts
 * it; starting is left to the runner. When a created worker ends, its handler calls WorkerDone,
 * which reports the counts.
 */
#include "uDownloadQueue.h"

#include "uObjs.h"
#include "uPictureDownloader.h"

TDownloadQueue::TDownloadQueue(QObject* parent) : TThreadRunner(parent) {}

TCustomDownloader* TDownloadQueue::FindByURL(const QString& url) const {
    const auto list = Threads.LockList();
    for (TThread* thread : list) {
        auto* worker = dynamic_cast<TCustomDownloader*>(thread);
        if (worker && worker->URL == url)
            return worker;
    }
    return nullptr;
}

bool TDownloadQueue::IsWaitingFor(const QString& url, const QObject* target) const {
    const auto list = Threads.LockList();
    for (TThread* thread : list) {
        auto* worker = dynamic_cast<TCustomDownloader*>(thread);
        // The search goes on past the first worker with this address, since one that has closed
        // its targets can stand beside a newer one.
        if (worker && worker->URL == url && worker->HasWaitingTarget(target))
            return true;
    }
    return false;
}

void TDownloadQueue::AddDownload(TCustomDownloaderClass DownloaderClass, const QString& URL,
                                 const QString& PostData, int Message, QObject* Window,
                                 TDownloadTarget Target) {
    {
        // A worker that has already taken its targets to post would never serve this one: it
        // goes on to the next with the address, or to a fresh download.
        const auto list = Threads.LockList();
        for (TThread* thread : list) {
            auto* worker = dynamic_cast<TCustomDownloader*>(thread);
            // Target is passed as a copy, because a refusal must leave it whole for the next
            // worker or the new one.
            if (worker && worker->URL == URL && worker->AddTarget(Target))
                return;
        }
    }
    TCustomDownloader* worker = DownloaderClass();
    worker->TargetMessage = Message;
    worker->SetTargetWindow(Window);
    worker->URL = URL;
    worker->PostData = PostData;
    worker->OnStatus = OnStatus;
    // The QPointer is null if the queue is gone when the worker ends, and the handler then does
    // nothing.
    worker->OnTerminate = [self = QPointer<TDownloadQueue>(this)](TThread* sender) {
        if (self)
            self->WorkerDone(sender);
    };
    worker->AddTarget(std::move(Target));
    try {
        AddThread(worker);
    } catch (...) {
        // A worker that AddThread did not take still belongs to this function.
        delete worker;
        throw;
    }
}

void TDownloadQueue::QueuePictureDownload(const QString& URL, int message, QObject* window,
                                          std::shared_ptr<TMetalCovertMsgObj> target) {
    AddDownload(&TPictureDownloader::Create, URL, QString(), message, window,
                TDownloadTarget::Handed(std::move(target)));
}

void TDownloadQueue::WorkerDone(TThread* Sender) {
    if (Sender->Terminated() || !OnProgress)
        return;
    // With 5 listed and 2 running, the report is 3 waiting, 2 running, 5 in total.
    const int total = ThreadCount();
    const int running = RunningCount();
    OnProgress(this, total - running, running, total);
}
