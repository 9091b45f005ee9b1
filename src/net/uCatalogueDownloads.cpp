/*
 * Sends catalogue searches and thumbnails through a window's download queue and turns posted
 * search lines back into an answer. A search is queued with its view as borrowed target; once the
 * event is back, ReadSearchResult takes its lines, and ThumbnailAddresses gives the addresses of
 * an item's pictures that can be queued in turn. Nothing is kept between calls.
 */
#include "uCatalogueDownloads.h"

#include "uDownloadQueue.h"
#include "uDownloadResultEvent.h"
#include "uEncryptedDownloader.h"
#include "uMessages.h"
#include "uPictureDownloader.h"
#include "uStringUtils.h"

bool QueueCatalogueSearch(TDownloadQueue& queue, const QString& URL, QObject* window, QObject* view) {
    // The same search twice before its answer would give the view every card twice.
    if (queue.IsWaitingFor(URL, view))
        return false;
    queue.AddDownload(&TEncryptedTextDownloader::Create, URL, QString(), WM_USER_SEARCH_RESULT, window,
                      TDownloadTarget::Borrowed(view));
    return true;
}

TCatalogueAnswer ReadSearchResult(TDownloadResultEvent& event, const QString& host) {
    const std::unique_ptr<QStringList> lines = event.TakeLines();
    // An event without lines, such as a picture result, is read as an empty text.
    if (!lines)
        return ReadCatalogueAnswer(QString(), host);
    // Measured before the lines are joined into one more copy.
    qsizetype size = 0;
    // Two more per line for its CR LF: lines of 3 and 5 characters count as 12. A size equal to
    // the maximum is still read.
    for (const QString& line : *lines)
        size += line.size() + 2;
    if (size > MaxCatalogueAnswerChars) {
        TCatalogueAnswer answer;
        answer.Status = TCatalogueAnswerStatus::TooLarge;
        return answer;
    }
    return ReadCatalogueAnswer(TTextDownloader::JoinLines(*lines), host);
}

QStringList ThumbnailAddresses(const TMetalAsset& item) {
    QStringList addresses;
    for (const auto& picture : item.Pictures)
        if (picture->IsThumbnail() && !picture->URL.trimmed().isEmpty() && IsWebAddress(picture->URL))
            addresses.append(picture->URL);
    return addresses;
}

void QueueCatalogueThumbnail(TDownloadQueue& queue, const QString& URL, QObject* window,
                             TDownloadTarget target) {
    queue.AddDownload(&TPictureDownloader::Create, URL, QString(), WM_USER_METADATA_THUMB_PICTURE, window,
                      std::move(target));
}
