#pragma once

#include "uDownloadThreads.h"

#include <QByteArray>
#include <QStringList>

// The downloaded lines, on the user-interface thread while the worker waits; the list is freed
// right after, so a handler copies what it keeps.
using TTextReadyEvent = std::function<void(TCustomDownloader* Sender, const QStringList& List)>;

// A worker that downloads a text and hands its lines on: one result message per target, each
// with a copy of the lines, then OnTextReady. Targets of a text worker stay their requester's.
class TTextDownloader : public TCustomDownloader {
public:
    static TCustomDownloader* Create() { return new TTextDownloader; }

    TTextReadyEvent OnTextReady;

    // The lines of UTF-8 text: a byte-order mark at the start is skipped, lines end at CR LF, CR or
    // LF, and a break at the very end starts no further line.
    static QStringList SplitLines(const QByteArray& utf8);
    // Each line followed by CR LF.
    static QString JoinLines(const QStringList& lines);

protected:
    TTextDownloader() = default;

    void DoTheWork() override;
    // Posts a copy of List to every target.
    void NotifyTargets(const QStringList& List);
    // Downloads URL and hands the lines on; the text, or empty when the download failed or the
    // worker was asked to stop.
    QString DownloadText(const QString& URL);
    // Results and OnTextReady for the lines, unless the worker was asked to stop.
    void HandLinesOn(const QStringList& List);
};
