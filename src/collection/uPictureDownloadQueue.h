#pragma once

#include <QString>
#include <memory>

class QObject;
class TMetalCovertMsgObj;

// What a catalogue item needs of a download queue to fetch its pictures. The network layer's
// download queue provides it; the item never sees the network layer itself.
class TPictureDownloadQueue {
public:
    virtual ~TPictureDownloadQueue() = default;

    // Queues the download of one picture: its result goes to window as the message number message,
    // with target handed over to travel with it. User-interface thread.
    virtual void QueuePictureDownload(const QString& URL, int message, QObject* window,
                                      std::shared_ptr<TMetalCovertMsgObj> target) = 0;
    // Starts the queued downloads.
    virtual void StartQueuedDownloads() = 0;
};
