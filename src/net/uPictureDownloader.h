#pragma once

#include "uDownloadThreads.h"

class TImagePicture;

// A worker that downloads one picture and posts a copy of it to every target. Its targets are
// objects handed over with the requests: posted, they belong to the receiver; when nothing is
// posted (failed download, unreadable picture, stop request, no receiver) they go with the worker.
class TPictureDownloader : public TCustomDownloader {
public:
    static TCustomDownloader* Create() { return new TPictureDownloader; }

protected:
    // Its downloader takes answers up to MaxPictureAnswerSize.
    TPictureDownloader();

    void DoTheWork() override;
    // Posts a copy of Picture to every target.
    void NotifyTargets(const TImagePicture& Picture);
    // The downloaded picture, or nullptr when the download failed, the answer is no readable
    // picture, or the worker was asked to stop.
    std::unique_ptr<TImagePicture> DownloadImage(const QString& URL);
};
