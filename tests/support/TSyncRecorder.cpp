/*
 * Stands in front of the C library's fsync() and looks at each descriptor before passing the call
 * on. A synced directory is logged for the live recorder with the inode the watched path has at
 * that moment, while a regular file with a matching name triggers the hook. The recorder and
 * fsync() meet in one static state guarded by a mutex.
 */
#include "TSyncRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TState {
    std::mutex lock;
    TSyncRecorder* recorder = nullptr;
    QByteArray watched;
    QList<TSyncRecorder::TFolderSync> syncs;
    QRegularExpression hookPattern;
    std::function<void()> hook;
};

TState& state() {
    static TState s;
    return s;
}

QString pathOf(int fd) {
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink() writes no terminating zero, so the returned length bounds the name; a failure
    // gives an empty string.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
}

void observe(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    TState& s = state();
    // Copied under the lock but called after it is released: a hook that syncs a file or sets
    // another hook would otherwise deadlock on this non-recursive mutex.
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> guard(s.lock);
        if (S_ISDIR(st.st_mode) && s.recorder) {
            TSyncRecorder::TFolderSync sync;
            sync.folder = pathOf(fd);
            struct stat watched {};
            sync.watchedExists = ::stat(s.watched.constData(), &watched) == 0;
            sync.watchedInode = sync.watchedExists ? quint64(watched.st_ino) : 0;
            s.syncs.append(sync);
        } else if (S_ISREG(st.st_mode) && s.hook && !s.hookPattern.pattern().isEmpty() &&
                   s.hookPattern.match(QFileInfo(pathOf(fd)).fileName()).hasMatch()) {
            hook = s.hook;
        }
    }
    if (hook)
        hook();
}

} // namespace

// In front of the C library's: every fsync() of the process passes here.
extern "C" int fsync(int fd) {
    using TFsync = int (*)(int);
    // RTLD_NEXT finds the next definition after this one; calling fsync() by name would recurse.
    static const auto real = reinterpret_cast<TFsync>(::dlsym(RTLD_NEXT, "fsync"));
    observe(fd);
    return real(fd);
}

TSyncRecorder::TSyncRecorder(const QString& watchedFile) : m_watched(watchedFile) {
    TState& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.recorder = this;
    s.watched = QFile::encodeName(watchedFile);
    s.syncs.clear();
}

TSyncRecorder::~TSyncRecorder() {
    TState& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    // A later recorder may have taken over, and its registration must survive this one's end.
    if (s.recorder == this)
        s.recorder = nullptr;
}

QList<TSyncRecorder::TFolderSync> TSyncRecorder::FolderSyncs() const {
    TState& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.syncs;
}

bool TSyncRecorder::FolderSyncedAfterRename() const {
    struct stat now {};
    if (::stat(QFile::encodeName(m_watched).constData(), &now) != 0)
        return false;
    // Symbolic links are resolved, to match the resolved path that /proc gave.
    const QString folder = QFileInfo(m_watched).canonicalPath();
    for (const TFolderSync& sync : FolderSyncs()) {
        // If a rename replaces inode 10 by 20, a sync before it logged 10 and does not count; one
        // after it logged 20 and does.
        if (sync.folder == folder && sync.watchedExists && sync.watchedInode == quint64(now.st_ino))
            return true;
    }
    return false;
}

void TSyncRecorder::SetFileSyncHook(const QString& pattern, std::function<void()> hook) {
    TState& s = state();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.hookPattern = QRegularExpression(pattern);
    s.hook = std::move(hook);
}
