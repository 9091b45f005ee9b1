#include "TFileAside.h"

#include "uFolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

TFileAside::TFileAside(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(m_target);
    if (info.isDir()) {
        m_error = QStringLiteral("It is a folder.");
        return;
    }
    QTemporaryFile file(
        info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!file.open()) {
        m_error = file.errorString();
        return;
    }
    file.setAutoRemove(false);
    m_path = file.fileName();
}

TFileAside::~TFileAside() {
    if (!m_committed)
        Discard();
}

void TFileAside::Discard() noexcept {
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_path.clear();
}

bool TFileAside::Commit() {
    if (!IsValid())
        return false;
    const QByteArray aside = QFile::encodeName(m_path);
    const int fd = ::open(aside.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        Discard();
        return false;
    }
    ::close(fd);
    const QFileInfo old(m_target);
    const QFile::Permissions permissions =
        old.exists() ? old.permissions()
                     : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(m_path, permissions);
    if (std::rename(aside.constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        Discard();
        return false;
    }
    m_committed = true;
    SyncFolderOf(m_target);
    return true;
}
