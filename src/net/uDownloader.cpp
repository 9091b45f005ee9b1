#include "uDownloader.h"

#include "uBuildConfig.h"
#include "uCookieStore.h"
#include "uDownloaderQt.h"
#include "uFileUtils.h"
#include "uThread.h"
#include "uThreads.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace {

std::unique_ptr<TCookieStore> newCookieStore() {
    return std::make_unique<TCookieStore>();
}

// Runs the connection test's request away from the user-interface thread.
class TConnectionTest final : public TThread {
public:
    explicit TConnectionTest(std::unique_ptr<TDownloader> downloader) : m_downloader(std::move(downloader)) {}
    // Read once the thread has ended.
    bool Succeeded() const { return m_succeeded; }

protected:
    void Execute() override {
        m_succeeded = m_downloader->DownloadToFile() && QFileInfo::exists(m_downloader->FileName());
    }

private:
    std::unique_ptr<TDownloader> m_downloader;
    bool m_succeeded = false;
};

} // namespace

TDownloaderClass DownloaderClass() {
    return &TQtDownloader::Create;
}

TCookieManagerClass CookieManagerClass() {
    return &newCookieStore;
}

bool TestInternetConnection() {
    // Made with a name no one else can take over, and removed with this object whatever happens.
    QTemporaryFile file(TempFolder() + QStringLiteral("XXXXXXXX.tmp"));
    if (!file.open())
        return false;
    file.close();
    std::unique_ptr<TDownloader> downloader = DownloaderClass()(nullptr);
    downloader->SetFileName(file.fileName());
    downloader->SetURL(BuildConfig::ConnectionTestUrl());

    TConnectionTest test(std::move(downloader));
    test.Start();
    while (!test.Finished())
        PumpMessages();
    test.WaitFor();
    return test.Succeeded();
}
