/*
 * Wraps SQLite's default file system in a shim that forwards calls to it and adds the faults a
 * test switches on. The TTestVfs setters fill one locked TSettings object. shimOpen reads it and
 * fixes the size limit and the hook flag in that file's header, so a changed limit or pattern
 * reaches files opened afterwards. Later calls on the file go through ShimMethods to the real file
 * object stored right behind the header. The TTestVfs constructor fills g_real and registers the
 * shim, so it has to run before the connections that should be affected are opened.
 */
#include "TTestVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Written by the test and read by whichever thread SQLite calls in on, so the other fields are
// touched only while lock is held.
struct TSettings {
    std::mutex lock;
    QString fullFolder;
    qint64 fullBytes = 0;
    bool honourModes = false;
    QRegularExpression hookPattern;
    std::function<void()> hook;
    bool hookFired = false;
};

TSettings& settings() {
    static TSettings s;
    return s;
}

sqlite3_vfs* g_real = nullptr;

// Allocated by SQLite (szOsFile bytes): this header, then the real file's own.
struct TShimFile {
    sqlite3_file base;
    // Points into the same memory block, just behind this header, so it is not freed separately.
    sqlite3_file* real;
    qint64 limit; // -1: no limit
    bool hook;
};

// The cast holds because base is the first member and SQLite hands back the pointer it gave to
// shimOpen.
sqlite3_file* realOf(sqlite3_file* file) {
    return reinterpret_cast<TShimFile*>(file)->real;
}

int shimClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    auto* file = reinterpret_cast<TShimFile*>(f);
    if (file->hook) {
        // Copied under the lock but called after its release: a hook that calls one of the setters
        // would otherwise block on the mutex, which is not recursive.
        std::function<void()> hook;
        {
            TSettings& s = settings();
            const std::lock_guard<std::mutex> guard(s.lock);
            // Marked before the hook runs, so a matching write made by the hook itself does not
            // start it again.
            if (!s.hookFired) {
                s.hookFired = true;
                hook = s.hook;
            }
        }
        if (hook)
            hook();
    }
    // With a limit of 4096, 1024 bytes at offset 3072 end at 4096 and pass; at offset 3584 they
    // would end at 4608, and nothing is written.
    if (file->limit >= 0 && offset + amount > file->limit)
        return SQLITE_FULL;
    return file->real->pMethods->xWrite(file->real, buffer, amount, offset);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int shimLock(sqlite3_file* f, int lock) {
    return realOf(f)->pMethods->xLock(realOf(f), lock);
}
int shimUnlock(sqlite3_file* f, int lock) {
    return realOf(f)->pMethods->xUnlock(realOf(f), lock);
}
int shimCheckReservedLock(sqlite3_file* f, int* result) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), result);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** map) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, map);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** pointer) {
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, pointer);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* pointer) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, pointer);
}

// Version 3 announces the shared-memory and xFetch entries. The functions forward without
// checking, so the real file's methods must have them too.
const sqlite3_io_methods ShimMethods = {
    3,
    shimClose,
    shimRead,
    shimWrite,
    shimTruncate,
    shimSync,
    shimFileSize,
    shimLock,
    shimUnlock,
    shimCheckReservedLock,
    shimFileControl,
    shimSectorSize,
    shimDeviceCharacteristics,
    shimShmMap,
    shimShmLock,
    shimShmBarrier,
    shimShmUnmap,
    shimFetch,
    shimUnfetch,
};

// Reads the mode bits, because an access check would let the super-user write regardless. 0444 &
// 0222 is 0, so true; 0644 leaves 0200, so false. A missing file gives false.
bool withoutWritePermission(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

bool lacksWriteBits(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// Takes the lock itself, so it must not be called where the lock is already held, as in shimOpen.
bool honouringModes() {
    TSettings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.honourModes;
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<TShimFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->limit = -1;
    file->hook = false;
    if (name) {
        const QFileInfo info(QFile::decodeName(name));
        TSettings& s = settings();
        const std::lock_guard<std::mutex> guard(s.lock);
        // Compares whole folder paths, so a file in a subfolder gets no limit.
        if (!s.fullFolder.isEmpty() && QDir::cleanPath(info.absolutePath()) == s.fullFolder)
            file->limit = s.fullBytes;
        // An empty pattern would match every name, so it has to be ruled out separately.
        file->hook = s.hookPattern.isValid() && !s.hookPattern.pattern().isEmpty() &&
                     s.hookPattern.match(info.fileName()).hasMatch();
        // CREATE goes together with READWRITE, since SQLite does not combine it with READONLY.
        if (s.honourModes && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE) &&
            withoutWritePermission(name))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        // A journal cannot be made in a folder that may not be written.
        if (s.honourModes && (flags & SQLITE_OPEN_CREATE) && !info.exists() &&
            lacksWriteBits(info.absolutePath())) {
            file->base.pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
    }
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
    // unless there is a real file to close.
    file->base.pMethods = rc == SQLITE_OK && file->real->pMethods ? &ShimMethods : nullptr;
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    // A result of 0 with SQLITE_OK means "no", not an error. Questions about existence go to the
    // real file system.
    if (flags == SQLITE_ACCESS_READWRITE && honouringModes() && lacksWriteBits(QFile::decodeName(name))) {
        *result = 0;
        return SQLITE_OK;
    }
    return g_real->xAccess(g_real, name, flags, result);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void shimDlError(sqlite3_vfs*, int size, char* out) {
    g_real->xDlError(g_real, size, out);
}
void (*shimDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void shimDlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int shimRandomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}
int shimSleep(sqlite3_vfs*, int microseconds) {
    return g_real->xSleep(g_real, microseconds);
}
int shimCurrentTime(sqlite3_vfs*, double* now) {
    return g_real->xCurrentTime(g_real, now);
}
int shimGetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError(g_real, size, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return g_real->xCurrentTimeInt64(g_real, now);
}
int shimSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return g_real->xSetSystemCall(g_real, name, call);
}
sqlite3_syscall_ptr shimGetSystemCall(sqlite3_vfs*, const char* name) {
    return g_real->xGetSystemCall(g_real, name);
}
const char* shimNextSystemCall(sqlite3_vfs*, const char* name) {
    return g_real->xNextSystemCall(g_real, name);
}

} // namespace

TTestVfs& TTestVfs::Instance() {
    static TTestVfs vfs;
    return vfs;
}

TTestVfs::TTestVfs() {
    sqlite3_initialize();
    // Looked up before the shim is registered; afterwards the default would be the shim itself and
    // its calls would recurse.
    g_real = sqlite3_vfs_find(nullptr);
    // Static because SQLite keeps the pointer, not a copy, for as long as it is registered.
    static sqlite3_vfs shim{};
    shim.iVersion = 3;
    // SQLite allocates this much per file: with a 32-byte header and a real size of 120, 152
    // bytes.
    shim.szOsFile = int(sizeof(TShimFile)) + g_real->szOsFile;
    shim.mxPathname = g_real->mxPathname;
    shim.zName = "lw-test";
    shim.xOpen = shimOpen;
    shim.xDelete = shimDelete;
    shim.xAccess = shimAccess;
    shim.xFullPathname = shimFullPathname;
    shim.xDlOpen = shimDlOpen;
    shim.xDlError = shimDlError;
    shim.xDlSym = shimDlSym;
    shim.xDlClose = shimDlClose;
    shim.xRandomness = shimRandomness;
    shim.xSleep = shimSleep;
    shim.xCurrentTime = shimCurrentTime;
    shim.xGetLastError = shimGetLastError;
    shim.xCurrentTimeInt64 = shimCurrentTimeInt64;
    shim.xSetSystemCall = shimSetSystemCall;
    shim.xGetSystemCall = shimGetSystemCall;
    shim.xNextSystemCall = shimNextSystemCall;
    sqlite3_vfs_register(&shim, 1);
    m_vfs = &shim;
}

void TTestVfs::Reset() {
    SetFullFolder(QString(), 0);
    SetHonourFileModes(false);
    SetWriteHook(QString(), {});
}

void TTestVfs::SetFullFolder(const QString& folder, qint64 bytes) {
    TSettings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    // Brought to the absolute, cleaned form that shimOpen compares with; an empty folder stays
    // empty, which means no limit.
    s.fullFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    s.fullBytes = bytes;
}

void TTestVfs::SetHonourFileModes(bool honour) {
    TSettings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.honourModes = honour;
}

void TTestVfs::SetWriteHook(const QString& pattern, std::function<void()> hook) {
    TSettings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.hookPattern = QRegularExpression(pattern);
    s.hook = std::move(hook);
    // Arms the hook again, so each call allows one more run.
    s.hookFired = false;
}
