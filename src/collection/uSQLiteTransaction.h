#pragma once

class TSQLiteConnection;

// Begins a transaction and rolls it back on destruction unless it was committed. Inside a
// transaction that is already open it is a savepoint, so guards nest. An immediate one takes the
// file's write lock at once, so that a file another program holds fails before anything is done.
class TSQLiteTransaction {
public:
    explicit TSQLiteTransaction(TSQLiteConnection& connection, bool immediate = false);
    ~TSQLiteTransaction();
    TSQLiteTransaction(const TSQLiteTransaction&) = delete;
    TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;

    void Commit();
    void Rollback() noexcept;
    bool IsActive() const noexcept { return m_active; }

private:
    TSQLiteConnection& m_connection;
    bool m_savepoint = false;
    bool m_active = false;
};
