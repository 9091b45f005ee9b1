/*
 * Replaces a file by writing a temporary neighbour and renaming it over the target. The
 * constructor clears old leftovers and creates the neighbour, the caller fills the file at Path()
 * and closes it, and Commit syncs, sets permissions and renames, in that order. A non-empty m_path
 * means there is a file to commit; without a successful Commit the destructor removes it.
 */
#include "TFileAside.h"

#include "uFolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString AsideMark = QStringLiteral(".lwpart-");

QRegularExpression asidePattern(const QString& targetName) {
    // QTemporaryFile fills the six X with letters and digits.
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.") + QRegularExpression::escape(targetName + AsideMark) +
        QStringLiteral("[A-Za-z0-9]{6}")));
}

} // namespace

void RemoveLeftoversIn(const QString& folder, const QRegularExpression& pattern) {
    const QDir dir(folder);
    // Names aside begin with a dot, which makes them hidden files on Unix; without QDir::Hidden
    // they would not be listed.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (pattern.match(entry).hasMatch())
            QFile::remove(dir.filePath(entry));
    }
}

bool TFileAside::IsAsideName(const QString& fileName, const QString& targetName) {
    return asidePattern(targetName).match(fileName).hasMatch();
}

TFileAside::TFileAside(const QString& target) : m_target(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(m_target);
    if (info.isDir()) {
        m_error = QStringLiteral("It is a folder.");
        return;
    }
    RemoveLeftoversIn(info.absolutePath(), asidePattern(info.fileName()));
    QTemporaryFile file(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + AsideMark +
                                                    QStringLiteral("XXXXXX")));
    if (!file.open()) {
        m_error = file.errorString();
        return;
    }
    // Otherwise the QTemporaryFile would delete the file when this constructor ends.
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
    // The content must reach the disk before the rename, or a power loss could leave the target's
    // name on an incomplete file.
    const int fd = ::open(aside.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Read before close and Discard, which may change errno.
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        Discard();
        return false;
    }
    ::close(fd);
    const QFileInfo old(m_target);
    // QTemporaryFile creates files for their owner alone, so a new target is opened to group and
    // others for reading.
    const QFile::Permissions permissions =
        old.exists() ? old.permissions()
                     : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(m_path, permissions);
    if (std::rename(aside.constData(), QFile::encodeName(m_target).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        Discard();
        return false;
    }
    // The name aside is gone after the rename; the flag keeps the destructor from trying to remove
    // it.
    m_committed = true;
    SyncFolderOf(m_target);
    return true;
}
