#pragma once

#include "TRegData.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <utility>

// The values of one registry key, kept as one readable JSON file in the key's folder:
//   { "ThumbSize": { "type": "REG_DWORD", "data": 96 }, ... }
// Texts are JSON strings, binary data is lower-case hex, a QWORD is a decimal string (JSON numbers
// cannot hold every 64-bit value), a multi-string is an array of strings.
class TRegValues {
public:
    enum class TState {
        Missing,    // no values file: a key without values
        Loaded,     // read and understood
        Corrupt,    // read but not understood: seen as empty, set aside before it is replaced
        Unreadable, // there but not readable: seen as empty and never replaced
    };

    // Why the store itself refused a write (the file system's own reasons come from it).
    enum class TFailure {
        Unreadable,     // the values file is there but cannot be read, so it is never replaced
        CannotSetAside, // a damaged values file could not be renamed aside
        TooLarge,       // the values would make a file larger than MaxFileBytes
    };
    // The text a user reads for each failure, from the loaded language.
    static QString FailureText(TFailure failure);

    // The values file's name inside a key's folder; no subkey may take this name.
    static QString FileName();
    // Most bytes of a values file that are read, and written: a larger file is taken as damaged.
    // No settings come near it (a pick-list of many thousand lines takes a few hundred KiB); it only
    // keeps a file that no program wrote (a device, a link to an endless file) from being read
    // without end. A stored layout is one value of such a file, and is bounded by it too.
    static constexpr qsizetype MaxFileBytes = 64 * 1024 * 1024;
    // Whether name is that of a temporary copy of a values file, as a write makes it beside the
    // values file before it renames it into place: the file's name, a dot and six letters. A write
    // that was killed part-way leaves one behind.
    static bool IsTempFileName(const QString& name);

    // Reads the values file of the key whose folder is given (ending in "/").
    static TRegValues Load(const QString& keyFolder);

    TState State() const { return m_state; }
    // The value of that name (matched without regard to case); null when there is none.
    const TRegData* Find(const QString& name) const;
    // The names with the spelling they were created with.
    QStringList Names() const;
    // Sets a value; an existing value keeps its name's spelling.
    void Set(const QString& name, const TRegData& data);
    bool Remove(const QString& name);

    // Writes the values atomically (the previous file stays whole when this fails). A corrupt file is
    // first renamed aside with a ".corrupt" suffix; an unreadable one is never replaced. Inside a
    // batch the values are kept in memory (and read back from there) until the batch ends.
    bool Save();

    // Many writes in a row (all settings at once) reach the disk as one write per key, at the end
    // of the outermost batch. User-interface thread only.
    static void BeginBatch();
    // Ends a batch. The outermost one writes what was gathered, unless a write in it already
    // failed (see NoteBatchFailure): then nothing of it is written. False, with the file and the
    // reason of the first failure, when anything of the batch was not stored.
    static bool EndBatch(QString* failedFile = nullptr, QString* reason = nullptr);
    // Marks the open batch as failed (a key that could not be made, a value that could not be
    // stored); nothing outside a batch.
    static void NoteBatchFailure(const QString& file, const QString& reason);

private:
    using TValueMap = QMap<QString, std::pair<QString, TRegData>>;

    static bool Parse(const QByteArray& json, TValueMap& values);
    QByteArray ToJson() const;
    bool WriteFile(QString* reason = nullptr);
    bool SetCorruptFileAside() const;

    QString m_folder;
    TState m_state = TState::Missing;
    // Keyed by the case-folded name; holds the name as spelled and its data.
    TValueMap m_values;
};
