/*
 * Encrypts a worker's request body, posts it, decrypts the buffered answer and hands its lines on;
 * a failed download or a stop request ends the work with nothing handed on.
 */
#include "uEncryptedDownloader.h"

#include "uBuildConfig.h"
#include "uDebug.h"
#include "uDecryptor.h"
#include "uDownloader.h"
#include "uZTStrings.h"

#include <QBuffer>

void TEncryptedTextDownloader::DoTheWork() {
    const QString first = QString::fromUtf8(BuildConfig::ExchangeKey1());
    const QString second = QString::fromUtf8(BuildConfig::ExchangeKey2());
    TDownloader& downloader = *Downloader();
    downloader.SetURL(URL);
    downloader.PostData = AESEncryptText(PostData, first, second);
    DebugLogFmt(QStringLiteral("Downloading %s ..."), {downloader.URL()});
    PostNewStatus(2, LangText(QStringLiteral("cSDownloadingData")));

    QBuffer answer;
    answer.open(QIODevice::ReadWrite);
    if (!downloader.DownloadToStream(answer) || Terminated())
        return;
    // The download leaves the buffer's position after the last byte written, so without this
    // decryption would find nothing to read.
    answer.seek(0);
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    // An answer that does not decrypt gives no text at all; the receivers decide what that means.
    AESDecryptStream(answer, plain, first, second);
    // data() gives the whole buffer whatever its position, so plain needs no rewind.
    const QStringList lines = SplitLines(plain.data());
    if (Terminated())
        return;
    HandLinesOn(lines);
}
