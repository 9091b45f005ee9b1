#include "uDownloaderQt.h"

#include "uCookieStore.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uHttpBodyDecoder.h"
#include "uProxyValues.h"
#include "uStringUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// The cookie jar of one request, filled from the worker's store and written back to it.
class TStoreJar final : public QNetworkCookieJar {
public:
    explicit TStoreJar(TCookieStore* store) : m_store(store) {
        if (m_store)
            setAllCookies(m_store->Cookies());
    }
    void Save() const {
        if (m_store)
            m_store->SetCookies(allCookies());
    }

private:
    TCookieStore* m_store;
};

QNetworkProxy proxyOfSettings() {
    if (InetAccess != iaProxy)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, ProxyHost,
                        ProxyPort > 0 && ProxyPort <= 0xFFFF ? quint16(ProxyPort) : quint16(0));
    // Basic authentication only with a user name.
    if (!ProxyUsername.isEmpty()) {
        proxy.setUser(ProxyUsername);
        proxy.setPassword(ProxyPassword);
    }
    return proxy;
}

// The encodings the downloader decodes itself. Asking for them by name keeps the client from
// decoding: it would let damaged and cut-off streams through as whole answers.
const QByteArray AcceptedEncodings = "gzip, deflate";
// What the client reads ahead of the downloader.
constexpr qint64 ReadBufferSize = 1024 * 1024;

// The errors the client reports for an answer whose status is 400 or more.
bool isStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

TQtDownloader::TQtDownloader(TCookieStore* cookieManager)
    : m_cookieManager(cookieManager), m_proxy(proxyOfSettings()), m_userAgent(UserAgent()) {}

TQtDownloader::~TQtDownloader() = default;

std::unique_ptr<TDownloader> TQtDownloader::Create(TCookieStore* cookieManager) {
    return std::make_unique<TQtDownloader>(cookieManager);
}

QString TQtDownloader::UserAgent() {
    // Read from the program file once, on the user-interface thread where the first downloader
    // is made.
    static const QString agent = QStringLiteral("Ledgerwick [SBB]v") +
                                 FileVersionText(QCoreApplication::applicationFilePath()) +
                                 QStringLiteral(" x64");
    return agent;
}

void TQtDownloader::Cancel() {
    const std::lock_guard<std::mutex> lock(m_cancelLock);
    if (!IsBusy())
        return;
    m_cancelled = true;
    if (m_reply)
        QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}

bool TQtDownloader::DownloadToFile() {
    QFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFCreateError::ForFile(m_fileName, file.errorString());
    const bool ok = Request(file);
    file.close();
    return ok;
}

bool TQtDownloader::DownloadToStream(QIODevice& stream) {
    return Request(stream);
}

int TQtDownloader::FinalStatus(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() == QNetworkReply::NoError)
        return status;
    // An error in the client's content ranges under a status below 400 is the client's own
    // (a failed decompression, say), not the server's answer.
    return status >= 400 && isStatusError(reply.error()) ? status : 0;
}

bool TQtDownloader::Request(QIODevice& target) {
    {
        const std::lock_guard<std::mutex> lock(m_cancelLock);
        m_cancelled = false;
        m_busy.store(true, std::memory_order_release);
    }
    m_lastStatus.store(0, std::memory_order_release);
    // Not busy afterwards, however the request ends.
    const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> notBusy(
        &m_busy, [](std::atomic<bool>* busy) { busy->store(false, std::memory_order_release); });
    int status = 0;
    const QUrl url(m_url);
    if (IsWebAddress(m_url)) {
        QNetworkAccessManager manager;
        manager.setProxy(m_proxy);
        manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // The manager takes the jar over; it lives as long as this request.
        auto* jar = new TStoreJar(m_cookieManager);
        manager.setCookieJar(jar);

        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
        request.setMaximumRedirectsAllowed(MaxRedirections);
        request.setTransferTimeout(m_socketTimeout);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setRawHeader("Accept-Encoding", AcceptedEncodings);
        QNetworkReply* reply = nullptr;
        if (PostData.isEmpty()) {
            reply = manager.get(request);
        } else {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              ContentType.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded")
                                                    : ContentType);
            reply = manager.post(request, PostData.toUtf8());
        }
        {
            const std::lock_guard<std::mutex> lock(m_cancelLock);
            m_reply = reply;
            if (m_cancelled)
                reply->abort();
        }

        reply->setReadBufferSize(ReadBufferSize);
        // The body as it arrives: decoded, bounded, written on. Redirections are followed inside
        // the client, so what arrives is the final answer's body.
        THttpBodyDecoder decoder(MaxAnswerSize);
        bool started = false;
        bool failed = false;
        const auto fail = [&] {
            failed = true;
            reply->abort();
        };
        const auto drain = [&] {
            // An aborted reply is closed and has nothing more to give.
            if (failed || !reply->isOpen())
                return;
            if (!started) {
                started = true;
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (!decoder.SetEncoding(reply->rawHeader("Content-Encoding")) ||
                    (length.isValid() && length.toLongLong() > MaxAnswerSize)) {
                    fail();
                    return;
                }
            }
            const QByteArray data = reply->readAll();
            if (decoder.Write(data, target) != THttpBodyDecoder::TResult::Ok)
                fail();
        };
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        drain();
        {
            const std::lock_guard<std::mutex> lock(m_cancelLock);
            m_reply = nullptr;
        }
        status = !failed && decoder.Complete() ? FinalStatus(*reply) : 0;
        jar->Save();
        delete reply;
    }
    m_lastStatus.store(status, std::memory_order_release);
    return status == 200;
}
