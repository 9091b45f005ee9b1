#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

struct sqlite3_vfs;

// An SQLite file system over the system's own, made the default one while it is registered, for
// what a test cannot set up on a real disk: a disk that is full, a file the super-user may not
// write, a writer that stops in the middle of its work. Everything passes through unchanged until
// a test asks otherwise. Connections opened while it is registered use it until they close, so it
// stays registered for the whole test executable (TTestVfs::Instance()).
class TTestVfs {
public:
    // Registered as the default file system on first use, for the rest of the process.
    static TTestVfs& Instance();

    // Back to passing everything through.
    void Reset();
    // Writes to files in folder (not below it) fail with SQLITE_FULL where they would reach past
    // `bytes` bytes of the file, as on a disk with that much room for each file. An empty folder
    // ends it.
    void SetFullFolder(const QString& folder, qint64 bytes);
    // Database files without any write permission open read-only, no file is made in a folder
    // without write permission, and asking whether such a file or folder can be written says no:
    // for the super-user too, as for any other user.
    void SetHonourFileModes(bool honour);
    // hook runs at the first write to a file whose name (without folder) matches the regular
    // expression `pattern`; it may stop the process there. An empty pattern ends it.
    void SetWriteHook(const QString& pattern, std::function<void()> hook);

private:
    TTestVfs();
    sqlite3_vfs* m_vfs = nullptr;
};
