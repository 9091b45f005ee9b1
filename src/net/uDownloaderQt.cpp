#include "uDownloaderQt.h"

#include "uCookieStore.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uProxyValues.h"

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

// Whether the reply ended with a whole answer of the server, whatever its status.
bool answerArrived(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

// Addresses from outside (a catalogue answer) must not reach local files or resources.
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https" || scheme == u"http");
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
    if (!answerArrived(reply.error()))
        return 0;
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
    if (isWebAddress(url)) {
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
        // Accept-Encoding is left to the client (gzip and deflate at least), which then decodes
        // the compressed answers itself.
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

        bool written = true;
        const auto drain = [&] {
            // An aborted reply is closed and has nothing more to give.
            if (!reply->isOpen())
                return;
            const QByteArray data = reply->readAll();
            if (written && !data.isEmpty() && target.write(data) != data.size()) {
                written = false;
                reply->abort();
            }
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
        status = written ? FinalStatus(*reply) : 0;
        jar->Save();
        delete reply;
    }
    m_lastStatus.store(status, std::memory_order_release);
    return status == 200;
}
