/*
 * Counts the space that SQLite's temporary files take and refuses writes beyond a limit. A
 * TSQLiteTempSpaceLimit puts its state in a thread-local pointer; BoundedOpen, the open function
 * of the registered VFS, reads that pointer and gives each temporary file opened meanwhile a
 * header that shares the state. TempWrite then charges growth to the state, while TempTruncate and
 * TempClose give it back. The other file methods pass straight to the real file.
 */
#include "uSQLiteTempSpace.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <sqlite3.h>

// Held by the limit object and by the files opened under it, so a file that outlives the limit can
// still settle its count. The changing members are atomic because such a file may be used on
// another thread.
struct TSQLiteTempSpaceLimit::TState {
    explicit TState(qint64 bytes) : Limit(bytes) {}
    const qint64 Limit;
    std::atomic<qint64> Used{0};
    std::atomic<bool> Armed{true};
    std::atomic<bool> Exceeded{false};
};

namespace {

using TState = TSQLiteTempSpaceLimit::TState;

// The bound of the statements that run on this thread.
thread_local std::shared_ptr<TState> current;

sqlite3_vfs* base = nullptr;
sqlite3_vfs bounded;

// A temporary file under a bound: our header, then SQLite's own file, which does the work.
struct TTempFile {
    // Must stay the first member: SQLite sees the object as a sqlite3_file, and Of casts that
    // pointer back.
    sqlite3_file Base;
    sqlite3_file* Real = nullptr;
    std::shared_ptr<TState> State;
    // How far the file reaches, as counted against the bound.
    sqlite3_int64 Charged = 0;
};

// The header's size rounded up to the strictest alignment, so that the real file behind it is
// aligned. A header of 40 bytes with an alignment of 16 gives (40 + 15) / 16 * 16 = 48.
constexpr int RealOffset = int((sizeof(TTempFile) + alignof(std::max_align_t) - 1) /
                               alignof(std::max_align_t) * alignof(std::max_align_t));

TTempFile* Of(sqlite3_file* file) {
    return reinterpret_cast<TTempFile*>(file);
}

// Gives back what was charged beyond to; a larger to changes nothing. From 8192 down to 4096, Used
// drops by 4096.
void Release(TTempFile* t, sqlite3_int64 to) {
    if (to < t->Charged) {
        t->State->Used -= t->Charged - to;
        t->Charged = to;
    }
}

int TempClose(sqlite3_file* file) {
    TTempFile* t = Of(file);
    Release(t, 0);
    const int rc = t->Real->pMethods ? t->Real->pMethods->xClose(t->Real) : SQLITE_OK;
    // SQLite frees the memory without running destructors, so the reference to the state must be
    // dropped here. Release comes earlier because it needs that state.
    t->~TTempFile();
    return rc;
}

int TempRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int TempWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    TTempFile* t = Of(file);
    const sqlite3_int64 end = offset + amount;
    // Growth alone is charged, so rewriting pages the file already has succeeds even when the
    // limit is used up. With a limit of 10000 and 8192 used by this file, 4096 bytes at offset
    // 8192 would reach 12288: refused, with nothing charged.
    if (end > t->Charged) {
        TState& state = *t->State;
        const sqlite3_int64 growth = end - t->Charged;
        // Once the limit object is gone Armed is false, and its remaining files may grow freely.
        if (state.Armed && state.Used + growth > state.Limit) {
            state.Exceeded = true;
            return SQLITE_FULL;
        }
        state.Used += growth;
        t->Charged = end;
    }
    return t->Real->pMethods->xWrite(t->Real, buffer, amount, offset);
}

int TempTruncate(sqlite3_file* file, sqlite3_int64 size) {
    TTempFile* t = Of(file);
    Release(t, size);
    return t->Real->pMethods->xTruncate(t->Real, size);
}

int TempSync(sqlite3_file* file, int flags) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xSync(real, flags);
}

int TempFileSize(sqlite3_file* file, sqlite3_int64* size) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xFileSize(real, size);
}

int TempLock(sqlite3_file* file, int lock) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xLock(real, lock);
}

int TempUnlock(sqlite3_file* file, int lock) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xUnlock(real, lock);
}

int TempCheckReservedLock(sqlite3_file* file, int* reserved) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int TempFileControl(sqlite3_file* file, int op, void* argument) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xFileControl(real, op, argument);
}

int TempSectorSize(sqlite3_file* file) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xSectorSize(real);
}

int TempDeviceCharacteristics(sqlite3_file* file) {
    sqlite3_file* real = Of(file)->Real;
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1: a temporary file is never shared nor mapped.
const sqlite3_io_methods TempMethods = {
    1,
    TempClose,
    TempRead,
    TempWrite,
    TempTruncate,
    TempSync,
    TempFileSize,
    TempLock,
    TempUnlock,
    TempCheckReservedLock,
    TempFileControl,
    TempSectorSize,
    TempDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr int TempFlags =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;

int BoundedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    std::shared_ptr<TState> state = current;
    // SQLite passes no name for a temporary file it wants named by the VFS. Files let through here
    // are opened in place without our header, so they carry the base VFS's methods and never reach
    // the Temp functions.
    if (!state || (name && !(flags & TempFlags)))
        return base->xOpen(base, name, file, flags, outFlags);
    auto* t = new (file) TTempFile();
    t->Base.pMethods = nullptr;
    t->Real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset);
    // Zeroed so that a null pMethods reliably means the real file was not opened.
    std::memset(t->Real, 0, size_t(base->szOsFile));
    t->State = std::move(state);
    const int rc = base->xOpen(base, name, t->Real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A VFS may set pMethods even when opening fails, and the file must then be closed.
        if (t->Real->pMethods)
            t->Real->pMethods->xClose(t->Real);
        t->~TTempFile();
        // Tells SQLite that there is nothing to close.
        file->pMethods = nullptr;
        return rc;
    }
    t->Base.pMethods = &TempMethods;
    return SQLITE_OK;
}

} // namespace

// The limit applies to the thread that makes it and must be destroyed there, inner ones first.
// Files opened under an inner limit count against that one alone.
TSQLiteTempSpaceLimit::TSQLiteTempSpaceLimit(qint64 bytes)
    : m_state(std::make_shared<TState>(bytes)), m_outer(std::move(current)) {
    VfsName();
    current = m_state;
}

TSQLiteTempSpaceLimit::~TSQLiteTempSpaceLimit() {
    // Files still open keep the state, so disarming it is what frees them from the limit.
    m_state->Armed = false;
    current = std::move(m_outer);
}

qint64 TSQLiteTempSpaceLimit::Bytes() const noexcept {
    return m_state->Limit;
}

bool TSQLiteTempSpaceLimit::Exceeded() const noexcept {
    return m_state->Exceeded;
}

// Registers once, even when threads race to the first call. A null result makes sqlite3_open_v2
// use the default VFS, without a limit.
const char* TSQLiteTempSpaceLimit::VfsName() {
    static const char* const name = [] {
        base = sqlite3_vfs_find(nullptr);
        // SQLite's own functions see their own data through the copy; only the opening is ours.
        bounded = *base;
        bounded.zName = "ledgerwick-bounded-temp";
        // SQLite allocates this much for each file: room for our header and the base VFS's own
        // file.
        bounded.szOsFile = RealOffset + base->szOsFile;
        bounded.pNext = nullptr;
        bounded.xOpen = BoundedOpen;
        // The 0 leaves the default VFS as it is, so connections must ask for this one by name.
        return sqlite3_vfs_register(&bounded, 0) == SQLITE_OK ? bounded.zName : nullptr;
    }();
    return name;
}
