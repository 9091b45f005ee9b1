#pragma once

#include "uCatalogueAnswer.h"
#include "uDownloadTarget.h"

#include <QString>
#include <QStringList>

class QObject;
class TDownloadQueue;
class TDownloadResultEvent;

// The catalogue's road through a window's download queue: the search goes as an encrypted text
// download, its thumbnails as picture downloads; nothing here starts the queue (its Run does).
// User-interface thread.

// Queues the search at URL for the result view `view` of window: the decrypted lines reach window
// as WM_USER_SEARCH_RESULT with view as the (borrowed) target. An address already queued gets view
// as a further target of its worker, unless view already waits for that worker's answer: false
// then, and nothing is added.
bool QueueCatalogueSearch(TDownloadQueue& queue, const QString& URL, QObject* window, QObject* view);

// The answer a search result carries: the event's lines (taken from it) joined, each followed by
// CR LF, and read as a catalogue answer with pictures on host (empty: the build's server).
TCatalogueAnswer ReadSearchResult(TDownloadResultEvent& event, const QString& host = QString());

// The addresses of an item's thumbnails that are worth a download: not blank once trimmed, and
// web addresses (http or https).
QStringList ThumbnailAddresses(const TMetalAsset& item);

// Queues the thumbnail at URL for a result card: the picture reaches window as
// WM_USER_METADATA_THUMB_PICTURE carrying target, which is handed over with the request.
void QueueCatalogueThumbnail(TDownloadQueue& queue, const QString& URL, QObject* window,
                             TDownloadTarget target);
