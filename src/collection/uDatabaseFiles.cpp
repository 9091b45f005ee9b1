#include "uDatabaseFiles.h"

#include "TFileAside.h"
#include "uCollectionFile.h"
#include "uErrors.h"
#include "uFolderSync.h"
#include "uSQLiteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList SideSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
const QString AsideMark = QStringLiteral(".lwcopy-");
constexpr int AsideRandomLength = 6;

bool existsOrIsLink(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

[[noreturn]] void raiseCannotCreate(const QString& target, const QString& reason) {
    throw EFCreateError::ForFile(target, reason);
}

QString randomName() {
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < AsideRandomLength; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))]);
    return name;
}

QRegularExpression asidePattern(const QString& targetName) {
    static const QString suffixes = QStringLiteral("(-journal|-wal|-shm)?");
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(targetName) + QRegularExpression::escape(AsideMark) +
        QStringLiteral("[A-Za-z0-9]{%1}").arg(AsideRandomLength) + suffixes));
}

// Removes what earlier attempts at target left beside it.
void removeLeftovers(const QString& target) {
    const QFileInfo info(target);
    RemoveLeftoversIn(info.absolutePath(), asidePattern(info.fileName()));
}

// Lets SQLite roll a hot journal of target back into target, so that the old content stays whole
// until the new file replaces it. False when another program holds the file.
bool rollBackTarget(const QString& target) {
    if (!QFileInfo(target).isFile())
        return true;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(TSQLiteConnection::PathForSQLite(target).constData(), &db, SQLITE_OPEN_READWRITE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, CollectionBusyTimeoutMs);
        // Reading the header is enough: a hot journal is rolled back before anything is read.
        rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    // Any other failure (not a database, no write access) leaves nothing to roll back into.
    return (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED;
}

} // namespace

QStringList SideFilesOf(const QString& databaseFile) {
    QStringList files;
    for (const QString& suffix : SideSuffixes)
        files << databaseFile + suffix;
    return files;
}

bool IsSideFileOf(const QString& path, const QString& databaseFile) {
    if (path.isEmpty() || databaseFile.isEmpty())
        return false;
    const QFileInfo file(path);
    const QFileInfo database(databaseFile);
    // The folders compared as they are on the disk, so that a linked folder is the same folder.
    const QString folder = file.absoluteDir().canonicalPath();
    const bool sameFolder = !folder.isEmpty() && folder == database.absoluteDir().canonicalPath();
    for (const QString& suffix : SideSuffixes) {
        if ((sameFolder && file.fileName() == database.fileName() + suffix) ||
            (existsOrIsLink(path) && IsSameFile(path, databaseFile + suffix)))
            return true;
    }
    return false;
}

bool RemoveSideFiles(const QString& databaseFile) {
    bool removed = true;
    for (const QString& side : SideFilesOf(databaseFile)) {
        if (existsOrIsLink(side) && !QFile::remove(side))
            removed = false;
    }
    return removed;
}

bool TDatabaseAside::IsAsideName(const QString& fileName, const QString& targetName) {
    return asidePattern(targetName).match(fileName).hasMatch();
}

TDatabaseAside::TDatabaseAside(const QString& target) : m_name(target), m_target(target) {
    if (target.isEmpty())
        raiseCannotCreate(target, QStringLiteral("No file name given."));
    // A link to a file is kept: the file it leads to is replaced.
    const QFileInfo info(target);
    if (info.isSymLink() && info.exists())
        m_target = info.canonicalFilePath();
    removeLeftovers(m_target);

    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = m_target + AsideMark + randomName();
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            raiseCannotCreate(target, systemError(errno));
        }
        // The new file keeps the permissions of the one it replaces, as a file saved over it does.
        if (replaces && S_ISREG(existing.st_mode))
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        m_path = path;
        return;
    }
    raiseCannotCreate(target, systemError(EEXIST));
}

TDatabaseAside::~TDatabaseAside() {
    if (!m_committed)
        Discard();
}

void TDatabaseAside::Discard() noexcept {
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    RemoveSideFiles(m_path);
}

void TDatabaseAside::Commit() {
    try {
        if (!rollBackTarget(m_target))
            raiseCannotCreate(m_name, QStringLiteral("Another program is using the file."));
        if (!RemoveSideFiles(m_target))
            raiseCannotCreate(m_name, QStringLiteral("Its journal cannot be removed."));
        // Whatever wrote the file aside, its content is on the disk before it takes the name.
        RemoveSideFiles(m_path);
        const QByteArray path = QFile::encodeName(m_path);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const int code = errno;
            if (fd >= 0)
                ::close(fd);
            raiseCannotCreate(m_name, systemError(code));
        }
        ::close(fd);
        if (std::rename(path.constData(), QFile::encodeName(m_target).constData()) != 0)
            raiseCannotCreate(m_name, systemError(errno));
    } catch (...) {
        Discard();
        m_path.clear();
        throw;
    }
    m_committed = true;
    SyncFolderOf(m_target);
}
