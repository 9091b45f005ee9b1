#pragma once

#include <QString>
#include <QStringList>

// The files SQLite keeps beside a database file, and new database files that are written aside and
// then take the name of the file they replace.

// The side files SQLite may keep beside databaseFile: its "-journal", "-wal" and "-shm".
QStringList SideFilesOf(const QString& databaseFile);
// Whether path names one of the side files of databaseFile (in the same folder, however either
// name reaches it). Such a name must never be given to a file of its own: SQLite would take it
// for the database's journal, or delete it.
bool IsSideFileOf(const QString& path, const QString& databaseFile);
// Removes the side files of databaseFile that exist. False when one stays.
bool RemoveSideFiles(const QString& databaseFile);

// A new database file written beside its target under a name of its own, "<target>.lwcopy-XXXXXX",
// and renamed onto the target once complete, so that the target is always either its old content or
// the whole new file. Leftovers of an earlier attempt at the same target that did not finish (the
// program was killed) carry that name too and are removed before the next attempt begins.
//
// No journal of the target's old content may ever meet the new content: before the rename, a hot
// journal left by a crash is rolled back into the old content, and every side file of the target is
// removed. After the rename the folder is synced, so that the new file lasts through a power cut.
class TDatabaseAside {
public:
    // Removes the leftovers of earlier attempts at target and creates the file aside, empty, with
    // the permissions of the file it replaces (or those of a new file). Raises EFCreateError naming
    // target when the file aside cannot be created.
    explicit TDatabaseAside(const QString& target);
    // Removes the file aside and its side files, unless it was committed.
    ~TDatabaseAside();
    TDatabaseAside(const TDatabaseAside&) = delete;
    TDatabaseAside& operator=(const TDatabaseAside&) = delete;

    // The file replaced: the target, or the file it links to.
    const QString& Target() const { return m_target; }
    // The file aside, to be written completely (and closed) before Commit.
    const QString& Path() const { return m_path; }

    // Settles the target's side files, syncs the file aside, renames it onto the target and syncs
    // the folder. Raises EFCreateError naming the target when another program is writing the target,
    // when a side file cannot be removed or when the rename fails; the file aside is then removed
    // and the target keeps its old content.
    void Commit();

    // Whether fileName (a name without folder) is a file aside for targetName, or a side file of one.
    static bool IsAsideName(const QString& fileName, const QString& targetName);

private:
    void Discard() noexcept;

    QString m_name; // as given, for messages
    QString m_target;
    QString m_path;
    bool m_committed = false;
};
