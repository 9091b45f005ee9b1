/*
 * Fetches a text on the worker's thread and passes its lines on. DoTheWork runs DownloadText,
 * which collects the answer in memory, splits it and gives the lines to HandLinesOn; that posts
 * the target messages first and calls OnTextReady last. A stop request is looked for after the
 * download, after the splitting and before delivery.
 */
#include "uTextDownloader.h"

#include "uDebug.h"
#include "uDownloadResultEvent.h"
#include "uDownloader.h"
#include "uStringUtils.h"
#include "uZTStrings.h"

#include <QBuffer>

QStringList TTextDownloader::SplitLines(const QByteArray& utf8) {
    return SplitTextLines(QString::fromUtf8(utf8.startsWith("\xEF\xBB\xBF") ? utf8.mid(3) : utf8));
}

// The lines "a" and "b" give "a\r\nb\r\n", so a last line that had no break gains one; no lines
// give an empty text.
QString TTextDownloader::JoinLines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TTextDownloader::DoTheWork() {
    DownloadText(URL);
}

QString TTextDownloader::DownloadText(const QString& url) {
    TDownloader& downloader = *Downloader();
    downloader.SetURL(url);
    downloader.PostData = PostData;
    DebugLogFmt(QStringLiteral("Downloading %s ..."), {downloader.URL()});
    PostNewStatus(2, LangText(QStringLiteral("cSDownloadingData")));

    QBuffer answer;
    answer.open(QIODevice::ReadWrite);
    if (!downloader.DownloadToStream(answer) || Terminated())
        return QString();
    const QStringList lines = SplitLines(answer.data());
    if (Terminated())
        return QString();
    const QString text = JoinLines(lines);
    HandLinesOn(lines);
    return text;
}

void TTextDownloader::HandLinesOn(const QStringList& List) {
    if (Terminated())
        return;
    NotifyTargets(List);
    // Tested again inside, because the handler may be cleared before the call runs on the other
    // thread.
    if (OnTextReady)
        Synchronize([this, &List] {
            if (OnTextReady)
                OnTextReady(this, List);
        });
}

void TTextDownloader::NotifyTargets(const QStringList& List) {
    if (!HasReceiver())
        return;
    for (TDownloadTarget& target : TakeTargets())
        PostResult(std::make_unique<TDownloadResultEvent>(TargetMessage, std::make_unique<QStringList>(List),
                                                          std::move(target)));
}
