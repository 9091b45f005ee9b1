#pragma once

#include <QString>
#include <memory>

class QIODevice;
class TCookieStore;

// Most bytes an answer may hold, as sent and once decoded; past it the download fails. The price
// feed and the catalogue answers are a few KB, pictures a few MB.
inline constexpr qint64 MaxTextAnswerSize = 16 * 1024 * 1024;
inline constexpr qint64 MaxPictureAnswerSize = 64 * 1024 * 1024;

// One request to a web server: a GET, or a POST when there is a body. The program creates its
// downloaders through DownloaderClass() and never names the concrete class. A downloader belongs
// to one thread at a time; it reads the proxy values when it is created.
class TDownloader {
public:
    virtual ~TDownloader() = default;

    virtual QString URL() const = 0;
    virtual void SetURL(const QString& value) = 0;
    // Target file of DownloadToFile.
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString& value) = 0;
    // True while a request is in progress. Any thread.
    virtual bool IsBusy() const = 0;
    // Aborts the request in progress; nothing when none is. Any thread.
    virtual void Cancel() = 0;
    // The answer body into the file FileName (created, or emptied when it exists). True exactly
    // when the final answer's status is 200 and its whole body arrived, decoded and within
    // MaxAnswerSize. The file stays after a failure. Raises EFCreateError when the file cannot be
    // created.
    virtual bool DownloadToFile() = 0;
    // The answer body into stream from its position; the caller rewinds it before reading. True
    // as for DownloadToFile.
    virtual bool DownloadToStream(QIODevice& stream) = 0;

    // Request body: when not empty the request is a POST with this body, otherwise a GET.
    QString PostData;
    // Content type of a POST body; empty means "application/x-www-form-urlencoded".
    QString ContentType;
    // Bound on the answer's size: a longer answer fails the download. Set by the worker for what
    // it downloads.
    qint64 MaxAnswerSize = MaxTextAnswerSize;

protected:
    TDownloader() = default;
};

// Makers of downloaders and cookie stores. cookieManager may be nullptr; it stays its creator's.
using TDownloaderClass = std::unique_ptr<TDownloader> (*)(TCookieStore* cookieManager);
using TCookieManagerClass = std::unique_ptr<TCookieStore> (*)();
TDownloaderClass DownloaderClass();
TCookieManagerClass CookieManagerClass();

// Fetches the build's connection-test page. The request runs on a thread of its own while the
// calling (user-interface) thread keeps serving its messages; the temporary file it downloads into
// never stays behind.
bool TestInternetConnection();
