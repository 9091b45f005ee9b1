#pragma once

#include "TRegData.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// A registry root key. Only the current user's root is kept.
using HKEY = quintptr;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;

// The per-user registry, kept in files: the key "Software\Company\Product" is the folder
// <root>/Company/Product/ (the root is $XDG_CONFIG_HOME or ~/.config), a subkey is a sub-folder and
// the values of a key are one file in its folder. Key and value names match without regard to case
// and keep the spelling they were created with. Key paths are always taken from the root key, backslash
// separated, without a leading backslash; only keys below "Software" exist.
//
// An object opens at most one key at a time and holds nothing but which key that is: every call reads
// or writes the key's file afresh. Use it from the user-interface thread only.
class TRegistry {
public:
    TRegistry() = default;
    ~TRegistry() = default;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return m_rootKey; }
    // Closes the open key.
    void SetRootKey(HKEY rootKey);

    // Opens a key for reading and writing; with canCreate a missing key is created with its missing
    // parents. False when the key does not exist (and is not to be created) or cannot be made.
    bool OpenKey(const QString& keyPath, bool canCreate);
    // Opens an existing key for reading only; never creates anything.
    bool OpenKeyReadOnly(const QString& keyPath);
    void CloseKey();
    bool HasOpenKey() const { return !m_folder.isEmpty(); }
    // The path of the open key as it was asked for.
    QString CurrentPath() const { return m_keyPath; }

    bool KeyExists(const QString& keyPath) const;
    // Deletes a key with its values and subkeys. Files in its folder that are not the registry's own
    // (a values file set aside, say) stay, and so does the folder holding them. True when every value
    // and subkey is gone; false also for a key that does not exist and for "Software" itself, which
    // cannot be deleted.
    bool DeleteKey(const QString& keyPath);

    // The value functions work on the open key; without one they find nothing and write nothing.
    bool ValueExists(const QString& name) const;
    // REG_NONE when the value does not exist.
    TRegDataType GetDataType(const QString& name) const;
    // -1 when the value does not exist.
    qint64 GetDataSize(const QString& name) const;
    std::optional<TRegData> ReadData(const QString& name) const;
    // False when nothing was stored: no key open, a key opened read-only, or a failed write (which
    // leaves the key's previous file as it was).
    bool WriteData(const QString& name, const TRegData& data);
    bool DeleteValue(const QString& name);
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;

    // The folder of the current user's root: the one set for the tests, or else $XDG_CONFIG_HOME when it
    // is an absolute path, or else ~/.config. Ends in "/".
    static QString UserRootFolder();
    // Replaces the root folder (for the tests); an empty text restores the default.
    static void SetUserRootFolder(const QString& folder);
    // The folder set by SetUserRootFolder, empty when none is.
    static QString UserRootFolderOverride();

private:
    bool Open(const QString& keyPath, bool writable, bool canCreate);

    HKEY m_rootKey = HKEY_CURRENT_USER;
    QString m_keyPath;
    QString m_folder; // of the open key, ending in "/"; empty when no key is open
    bool m_writable = false;
};

// Whether name can be one key of a key path: a folder name that stays inside its parent folder and is
// none of the files the store keeps in a key's folder (its values file, set-aside and temporary copies
// of it), in any letter case. The company and product names of the branding file are checked with it
// before they become the settings key.
bool IsRegistryKeyName(const QString& name);

// The folder (ending in "/") of a key, whether the key exists or not: existing folders are found
// without regard to case, missing ones are spelled as in the path. Empty when the root key is not the
// current user's or the path cannot name a key. Creates nothing.
QString RegistryKeyFolder(HKEY rootKey, const QString& keyPath);

// Removes what writes of the key's values, and of its subkeys' values, left behind when they were
// killed part-way: the temporary copies of values files (TRegValues::IsTempFileName), which may
// hold every value of a key. Nothing else is removed. Links are not followed: neither a linked
// key folder nor a link in one is looked into or removed, and "Software" alone names no key here.
// For the start of the program, before anything is written.
void RemoveRegistryTempFiles(HKEY rootKey, const QString& keyPath);

// While one lives, writes to the store are gathered and reach the disk once per key when the
// outermost one ends: saving every setting at once then costs one atomic file write, not one each.
//
// A batch is all or nothing: once a write inside it failed (NoteFailure), none of it reaches the
// disk, and Commit says so.
class TRegistryBatch {
public:
    TRegistryBatch();
    // Ends the batch as Commit does, unless Commit ran.
    ~TRegistryBatch();
    // Ends the batch now. False, with the file and the reason of the first failure, when any of
    // its writes was not stored.
    bool Commit(QString* failedFile = nullptr, QString* reason = nullptr);
    // Marks the batch that is open as failed; nothing outside a batch.
    static void NoteFailure(const QString& file, const QString& reason);
    TRegistryBatch(const TRegistryBatch&) = delete;
    TRegistryBatch& operator=(const TRegistryBatch&) = delete;

private:
    bool m_ended = false;
};
