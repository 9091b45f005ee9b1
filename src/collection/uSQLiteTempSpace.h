#pragma once

#include <QtGlobal>
#include <memory>

// A bound on the temporary files that SQLite writes for the statements run on one thread while the
// bound lives: sorts, DISTINCT sets and other scratch tables that outgrow the page cache, statement
// journals. The connections that TSQLiteConnection opens go through a VFS of ours that counts, for
// every temporary file opened under a bound, how far it reaches; a write that would take the files
// of the bound past its bytes fails with SQLITE_FULL, which ends the statement. Other files, and
// temporary files opened with no bound, pass straight to SQLite's own VFS.
class TSQLiteTempSpaceLimit {
public:
    explicit TSQLiteTempSpaceLimit(qint64 bytes);
    // Lifts the bound; files opened under it count no more. A bound made inside another one lifts
    // only itself.
    ~TSQLiteTempSpaceLimit();
    TSQLiteTempSpaceLimit(const TSQLiteTempSpaceLimit&) = delete;
    TSQLiteTempSpaceLimit& operator=(const TSQLiteTempSpaceLimit&) = delete;

    qint64 Bytes() const noexcept;
    // Whether a write was refused for want of room.
    bool Exceeded() const noexcept;

    // The VFS to open connections with; registered on the first call.
    static const char* VfsName();

    struct TState;

private:
    std::shared_ptr<TState> m_state;
    std::shared_ptr<TState> m_outer;
};
