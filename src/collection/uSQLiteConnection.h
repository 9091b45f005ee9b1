#pragma once

#include "uDatabaseError.h"

#include <QString>
#include <functional>
#include <sqlite3.h>
#include <vector>

// One connection to an SQLite database file. The file name is always taken as a path: it is
// never read as a URI (the system library is built to accept them) nor as ":memory:".
// Failures raise EDatabaseError with SQLite's message.
class TSQLiteConnection {
public:
    using TCloseListener = std::function<void()>;

    TSQLiteConnection() = default;
    ~TSQLiteConnection();
    TSQLiteConnection(const TSQLiteConnection&) = delete;
    TSQLiteConnection& operator=(const TSQLiteConnection&) = delete;

    // Closes a connection that is open, then opens fileName. SQLITE_OPEN_URI in flags is ignored.
    // The connection is for one thread at a time (SQLITE_OPEN_NOMUTEX) unless flags ask for
    // SQLITE_OPEN_FULLMUTEX.
    void Open(const QString& fileName, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Closes a connection that is open, then opens a private database in memory that reads the
    // database image at bytes (size bytes, as sqlite3_serialize gives it), read-only, without
    // copying it: the image must stay unchanged until this connection closes. FileName() is empty.
    void OpenImage(const unsigned char* bytes, qint64 size);
    // Tells the close listeners first (data sets finalize their statements), then closes.
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_db != nullptr; }
    sqlite3* Handle() const noexcept { return m_db; }
    // The name given to Open.
    const QString& FileName() const noexcept { return m_fileName; }

    void SetBusyTimeout(int milliseconds);
    // The last timeout set; 0 (none) for a fresh connection.
    int BusyTimeout() const noexcept { return m_busyTimeout; }
    // Runs one or more statements that return no rows.
    void Execute(const QString& sql);
    qint64 LastInsertRowId() const;
    int Changes() const;
    bool InTransaction() const;
    // Writes a consistent copy of the open database to fileName through SQLite's backup API,
    // also while this connection is in use. The copy is made beside the target and renamed over
    // it only when complete (TDatabaseAside), so a failure never leaves a half-written file at
    // fileName nor anything beside it. A failure of the copy raises EDatabaseError and one of the
    // file EFCreateError, each naming fileName.
    void Backup(const QString& fileName) const;

    // Called, in order of registration, when the connection closes. Returns an id for removal.
    int AddCloseListener(TCloseListener listener);
    void RemoveCloseListener(int id) noexcept;

    // Raises the connection's last error.
    [[noreturn]] void RaiseError() const;
    // Raises the error of a result code that a call on this connection returned.
    [[noreturn]] void RaiseError(int resultCode) const;
    // The path as SQLite must see it so that it is never taken for a URI or ":memory:".
    static QByteArray PathForSQLite(const QString& fileName);
    // The error of a result code that a call on db returned, with SQLite's message; a write refused
    // because the file is read-only names the file.
    static EDatabaseError ErrorOf(sqlite3* db, int resultCode);

private:
    sqlite3* m_db = nullptr;
    QString m_fileName;
    int m_busyTimeout = 0;
    std::vector<std::pair<int, TCloseListener>> m_listeners;
    int m_nextListenerId = 1;
};
