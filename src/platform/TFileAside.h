#pragma once

#include <QString>

class QRegularExpression;

// Removes the files in folder whose whole names match pattern: what earlier writes aside that never
// finished (the program was killed) left there.
void RemoveLeftoversIn(const QString& folder, const QRegularExpression& pattern);

// A new file written under a name of its own in the folder of the file it is to become,
// ".<target>.lwpart-XXXXXX", and renamed onto that name only once complete: the target is always
// either its old content or the whole new file, and a failed or stopped write leaves nothing
// behind. A write that was killed leaves its file under that name, which the next write to the
// same target removes.
class TFileAside {
public:
    // Removes the leftovers of earlier writes to target and creates the file aside, empty. When
    // that fails (a read-only or missing folder), IsValid() is false and ErrorString() says why.
    explicit TFileAside(const QString& target);
    // Removes the file aside unless it was committed.
    ~TFileAside();
    TFileAside(const TFileAside&) = delete;
    TFileAside& operator=(const TFileAside&) = delete;

    bool IsValid() const noexcept { return !m_path.isEmpty(); }
    const QString& Target() const noexcept { return m_target; }
    // The file aside, to be written completely and closed before Commit.
    const QString& Path() const noexcept { return m_path; }
    const QString& ErrorString() const noexcept { return m_error; }

    // Syncs the file aside, gives it the permissions of the file it replaces (or those of a new
    // file), renames it onto the target and syncs the folder. False, with ErrorString() set and the
    // file aside removed, when that fails; the target then keeps its old content.
    bool Commit();

    // Whether fileName (without folder) is a file aside for targetName, as a killed write leaves it.
    static bool IsAsideName(const QString& fileName, const QString& targetName);

private:
    void Discard() noexcept;

    QString m_target;
    QString m_path;
    QString m_error;
    bool m_committed = false;
};
