/*
 * Downloads a picture into memory, loads it and posts a separate copy to each waiting target.
 * DownloadImage does the steps in order and returns null, with nothing posted, when the download
 * or loading fails or a stop is requested during the download.
 */
#include "uPictureDownloader.h"

#include "TImagePicture.h"
#include "uDebug.h"
#include "uDownloadResultEvent.h"
#include "uDownloader.h"
#include "uFormat.h"
#include "uZTStrings.h"

#include <QBuffer>

namespace {

QString statusText(const QString& url) {
    const QString format = LangText(QStringLiteral("cSDownloadImageFmt"));
    try {
        return FormatText(format, {url});
    } catch (...) {
        // A translation whose directives do not fit still says something.
        return format;
    }
}

} // namespace

TPictureDownloader::TPictureDownloader() {
    // The default bound is the 16 MiB for text, under which a 20 MiB picture would fail; this
    // raises it to 64 MiB.
    Downloader()->MaxAnswerSize = MaxPictureAnswerSize;
}

void TPictureDownloader::DoTheWork() {
    DownloadImage(URL);
}

std::unique_ptr<TImagePicture> TPictureDownloader::DownloadImage(const QString& url) {
    PostNewStatus(2, statusText(url));
    DebugLog(QStringLiteral("TPictureDownloader.DownloadImage()"));
    TDownloader& downloader = *Downloader();
    downloader.SetURL(url);
    downloader.PostData = PostData;
    DebugLogFmt(QStringLiteral("Downloading image %s ..."), {downloader.URL()});

    QBuffer answer;
    answer.open(QIODevice::ReadWrite);
    if (!downloader.DownloadToStream(answer) || Terminated())
        return nullptr;
    auto picture = std::make_unique<TImagePicture>();
    answer.seek(0);
    if (!picture->LoadFromStream(answer))
        return nullptr;
    try {
        NotifyTargets(*picture);
    } catch (...) {
        // A post that fails ends the posting; the picture itself is still good.
    }
    return picture;
}

void TPictureDownloader::NotifyTargets(const TImagePicture& Picture) {
    // Checked before TakeTargets, because taking the targets makes the worker refuse later ones.
    if (!HasReceiver() || Terminated())
        return;
    // Each event owns its picture, hence one copy per target.
    for (TDownloadTarget& target : TakeTargets())
        PostResult(std::make_unique<TDownloadResultEvent>(
            TargetMessage, std::make_unique<TImagePicture>(Picture), std::move(target)));
}
