#pragma once

#include <QList>
#include <QString>

#include <functional>

// Sees every fsync() of the test process (the executable that uses it provides fsync in front of the
// C library's), to tell whether a file renamed into place had its folder synced afterwards. While a
// recorder lives it records each folder synced together with what a watched path named at that moment.
class TSyncRecorder {
public:
    struct TFolderSync {
        QString folder;
        bool watchedExists = false;
        quint64 watchedInode = 0;
    };

    explicit TSyncRecorder(const QString& watchedFile);
    ~TSyncRecorder();
    TSyncRecorder(const TSyncRecorder&) = delete;
    TSyncRecorder& operator=(const TSyncRecorder&) = delete;

    QList<TFolderSync> FolderSyncs() const;
    // Whether the watched file's folder was synced while the watched path already named the file it
    // names now: the folder was synced after the rename that put the file there.
    bool FolderSyncedAfterRename() const;

    // hook runs at an fsync() of a file whose name (without folder) matches the regular expression
    // `pattern`, before the sync; it may stop the process there. An empty pattern ends it.
    static void SetFileSyncHook(const QString& pattern, std::function<void()> hook);

private:
    QString m_watched;
};
