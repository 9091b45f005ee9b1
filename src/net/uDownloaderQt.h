#pragma once

#include "uDownloader.h"

#include <QNetworkProxy>
#include <atomic>
#include <mutex>

class QNetworkReply;

// The program's downloader over Qt's network client. Each request gets a network access manager
// of its own in the calling thread, so a downloader made on the user-interface thread can work on
// a worker's thread: standard certificate validation, at most MaxRedirections redirections and
// never from https down to http, HTTP/1.1, the program's user agent, and the proxy of the
// settings or explicitly none. Compressed answers (gzip, deflate) are decoded here rather than by
// the client, so that a damaged or cut-off stream and an answer past MaxAnswerSize fail.
class TQtDownloader final : public TDownloader {
public:
    // Takes the proxy values as they are now; cookieManager stays its creator's. Made on the
    // user-interface thread.
    explicit TQtDownloader(TCookieStore* cookieManager);
    ~TQtDownloader() override;
    TQtDownloader(const TQtDownloader&) = delete;
    TQtDownloader& operator=(const TQtDownloader&) = delete;

    // The maker that DownloaderClass() gives.
    static std::unique_ptr<TDownloader> Create(TCookieStore* cookieManager);

    QString URL() const override { return m_url; }
    void SetURL(const QString& value) override { m_url = value; }
    QString FileName() const override { return m_fileName; }
    void SetFileName(const QString& value) override { m_fileName = value; }
    bool IsBusy() const override { return m_busy.load(std::memory_order_acquire); }
    void Cancel() override;
    bool DownloadToFile() override;
    bool DownloadToStream(QIODevice& stream) override;

    // HTTP status of the last request's final answer; 0 when no whole answer arrived (name
    // resolution, connection, TLS, time-out, cancel, too many redirections, a body that cannot be
    // decoded or ends early, an answer past MaxAnswerSize).
    int LastStatus() const { return m_lastStatus.load(std::memory_order_acquire); }
    // Milliseconds without any traffic after which a request fails.
    int SocketTimeout() const { return m_socketTimeout; }
    void SetSocketTimeout(int milliseconds) { m_socketTimeout = milliseconds; }

    // "Ledgerwick [SBB]v" + the program file's version + " x64".
    static QString UserAgent();
    static constexpr int MaxRedirections = 10;
    static constexpr int DefaultSocketTimeout = 20000;

private:
    bool Request(QIODevice& target);
    // Status of a finished reply, 0 when the client failed.
    static int FinalStatus(const QNetworkReply& reply);

    TCookieStore* m_cookieManager;
    QString m_url;
    QString m_fileName;
    QNetworkProxy m_proxy;
    QString m_userAgent;
    int m_socketTimeout = DefaultSocketTimeout;
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_lastStatus{0};
    // Cancel may come from another thread: it reaches the reply through a queued call, and only
    // while the reply exists.
    std::mutex m_cancelLock;
    QNetworkReply* m_reply = nullptr;
    bool m_cancelled = false;
};
