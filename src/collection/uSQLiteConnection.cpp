#include "uSQLiteConnection.h"

#include "uSQLiteTempSpace.h"

#include "uDatabaseError.h"
#include "uDatabaseFiles.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Closes a handle that Open or Backup gave up on.
struct TDbCloser {
    sqlite3* db;
    ~TDbCloser() { sqlite3_close_v2(db); }
};

[[noreturn]] void RaiseFromHandle(sqlite3* db, int resultCode) {
    throw TSQLiteConnection::ErrorOf(db, resultCode);
}

[[noreturn]] void RaiseNotOpen() {
    throw EDatabaseError(QStringLiteral("The database is not open"), SQLITE_MISUSE, SQLITE_MISUSE);
}

// SQLite counts the memory it takes under a lock that every allocation then passes; nothing here
// reads the counts. Told before the library starts, which the first connection does.
void ConfigureLibraryOnce() {
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
}

// A database image opened in memory (OpenImage), which SQLite names "x" as if it were a file.
bool IsInMemory(sqlite3* db) {
    sqlite3_vfs* vfs = nullptr;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) == SQLITE_OK && vfs &&
           vfs->zName && qstrcmp(vfs->zName, "memdb") == 0;
}

// The language's sentence for a failure that concerns the whole file, naming it; empty for other
// failures, and when no language is loaded. readOnly: the connection holds the file read-only.
QString FileErrorText(int resultCode, bool readOnly, const QString& sqliteText, const QString& fileName) {
    const char* id = nullptr;
    switch (resultCode & 0xff) {
    case SQLITE_READONLY:
        if (readOnly)
            id = "cSDBFileReadOnlyFmt";
        break;
    case SQLITE_BUSY: // another program kept its lock past the busy timeout
        id = "cSDBFileBusyFmt";
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        id = "cSDBFileDamagedFmt";
        break;
    case SQLITE_ERROR:
        // SQLite's JSON functions, called by the file's own views, triggers or constraints, fail with
        // this text and no code of their own.
        if (sqliteText == QLatin1String("malformed JSON"))
            id = "cSDBFileBadJSONFmt";
        break;
    default:
        break;
    }
    if (!id)
        return QString();
    const QString text = LangText(QLatin1String(id));
    return text.isEmpty() ? QString() : text.arg(QDir::toNativeSeparators(fileName), sqliteText);
}

} // namespace

EDatabaseError TSQLiteConnection::ErrorOf(sqlite3* db, int resultCode) {
    const int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    const QString reason =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    // SQLite's own words name no file: say which one the failure is about.
    const char* fileName = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!fileName || !*fileName)
        return EDatabaseError(reason, resultCode & 0xff, extended);
    const QString file = QFile::decodeName(fileName);
    const bool readOnly = (resultCode & 0xff) == SQLITE_READONLY && sqlite3_db_readonly(db, "main") == 1;
    // An image in memory has no file on disk to name.
    const QString message = IsInMemory(db) ? QString() : FileErrorText(resultCode, readOnly, reason, file);
    if (message.isEmpty())
        return EDatabaseError(reason, resultCode & 0xff, extended);
    // SQLite's words for a read-only file do not say that it is the file that is read-only: its
    // sentence stands as the reason too.
    return EDatabaseError(message, readOnly ? message : reason, resultCode & 0xff, extended);
}

TSQLiteConnection::~TSQLiteConnection() {
    Close();
}

QByteArray TSQLiteConnection::PathForSQLite(const QString& fileName) {
    QByteArray path = QFile::encodeName(fileName);
    // A relative name such as "file:x" or ":memory:" would be special to SQLite; "./" makes it a
    // plain path without changing the file it names.
    if (!path.startsWith('/'))
        path.prepend("./");
    return path;
}

void TSQLiteConnection::Open(const QString& fileName, int flags) {
    ConfigureLibraryOnce();
    Close();
    sqlite3* db = nullptr;
    // A connection is used by one thread at a time: SQLite's lock around each call is not needed.
    if (!(flags & SQLITE_OPEN_FULLMUTEX))
        flags |= SQLITE_OPEN_NOMUTEX;
    // Through the VFS that can bound the temporary files of a statement.
    const int rc = sqlite3_open_v2(PathForSQLite(fileName).constData(), &db, flags & ~SQLITE_OPEN_URI,
                                   TSQLiteTempSpaceLimit::VfsName());
    if (rc != SQLITE_OK) {
        TDbCloser closer{db};
        RaiseFromHandle(db, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    m_db = db;
    m_fileName = fileName;
}

void TSQLiteConnection::OpenImage(const unsigned char* bytes, qint64 size) {
    ConfigureLibraryOnce();
    Close();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
        // Read-only and not ours to free: SQLite never writes to the image nor keeps it.
        rc = sqlite3_deserialize(db, "main", const_cast<unsigned char*>(bytes), size, size,
                                 SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        TDbCloser closer{db};
        RaiseFromHandle(db, rc);
    }
    sqlite3_extended_result_codes(db, 1);
    m_db = db;
}

void TSQLiteConnection::Close() noexcept {
    if (!m_db)
        return;
    // A listener may remove itself while it runs.
    const auto listeners = std::move(m_listeners);
    m_listeners.clear();
    for (const auto& entry : listeners)
        entry.second();
    // close_v2 defers the close should a statement still be unfinalized somewhere.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_fileName.clear();
    m_busyTimeout = 0;
}

void TSQLiteConnection::SetBusyTimeout(int milliseconds) {
    if (!m_db)
        RaiseNotOpen();
    const int rc = sqlite3_busy_timeout(m_db, milliseconds);
    if (rc != SQLITE_OK)
        RaiseError(rc);
    m_busyTimeout = milliseconds;
}

void TSQLiteConnection::Execute(const QString& sql) {
    if (!m_db)
        RaiseNotOpen();
    const QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    const char* const end = tail + text.size();
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &stmt, &next);
        if (rc != SQLITE_OK)
            RaiseError(rc);
        tail = next;
        if (!stmt) // only white space or a comment was left
            continue;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const EDatabaseError error = ErrorOf(m_db, rc);
            sqlite3_finalize(stmt);
            throw error;
        }
        sqlite3_finalize(stmt);
    }
}

qint64 TSQLiteConnection::LastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int TSQLiteConnection::Changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool TSQLiteConnection::InTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db);
}

void TSQLiteConnection::Backup(const QString& fileName) const {
    if (!m_db)
        RaiseNotOpen();
    // The copy reads the file as committed; a write of this connection still pending would hold
    // it back for good.
    if (sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE)
        throw EDatabaseError(QStringLiteral("The database cannot be copied while changes to it are pending"),
                             SQLITE_LOCKED, SQLITE_LOCKED);
    // Leftovers of an earlier attempt go first; the copy is written aside and takes the name only
    // when whole, with the target's old journal settled. Whatever fails names the target.
    TDatabaseAside aside(fileName);
    try {
        sqlite3* dest = nullptr;
        int rc =
            sqlite3_open_v2(PathForSQLite(aside.Path()).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
        TDbCloser closer{dest};
        if (rc != SQLITE_OK)
            RaiseFromHandle(dest, rc);
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", m_db, "main");
        if (!backup)
            RaiseFromHandle(dest, sqlite3_errcode(dest));
        // Another connection may hold the file for a moment; the copy waits for it a bounded
        // while.
        int waits = 0;
        do {
            rc = sqlite3_backup_step(backup, -1);
            if (rc == SQLITE_BUSY && waits++ < 100)
                sqlite3_sleep(50);
            else
                break;
        } while (true);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            // The step's error is kept by the destination handle once the backup is finished.
            RaiseFromHandle(dest, rc);
        }
    } catch (const EDatabaseError& e) {
        // The copy's side files go with it (aside's destructor), once its connection is closed.
        throw EDatabaseError(CannotCreateFileText(fileName, e.Reason()), e.ResultCode(), e.ExtendedCode());
    }

    // The copy gets the permissions of the file it copies, not those of the file it replaces.
    const char* sourceName = sqlite3_db_filename(m_db, "main");
    if (sourceName && *sourceName)
        QFile::setPermissions(aside.Path(), QFileInfo(QFile::decodeName(sourceName)).permissions());
    aside.Commit();
}

int TSQLiteConnection::AddCloseListener(TCloseListener listener) {
    const int id = m_nextListenerId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void TSQLiteConnection::RemoveCloseListener(int id) noexcept {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void TSQLiteConnection::RaiseError() const {
    if (!m_db)
        RaiseNotOpen();
    RaiseFromHandle(m_db, sqlite3_errcode(m_db));
}

void TSQLiteConnection::RaiseError(int resultCode) const {
    if (!m_db)
        RaiseNotOpen();
    RaiseFromHandle(m_db, resultCode);
}
