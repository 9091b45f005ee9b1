#include "TRegistry.h"

#include "TRegValues.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSoftware = QStringLiteral("Software");

QString& RootFolderOverride() {
    static QString folder;
    return folder;
}

QString AsFolder(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return clean.endsWith(u'/') ? clean : clean + u'/';
}

// The key names below "Software"; nullopt when the path names no key we keep.
std::optional<QStringList> KeyNames(HKEY rootKey, const QString& keyPath) {
    if (rootKey != HKEY_CURRENT_USER)
        return std::nullopt;
    QStringList names = keyPath.split(u'\\');
    if (names.first().compare(kSoftware, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    names.removeFirst();
    for (const QString& name : names) {
        if (!IsRegistryKeyName(name))
            return std::nullopt;
    }
    return names;
}

QStringList SubkeyFolders(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase);
    names.removeIf([](const QString& name) { return !IsRegistryKeyName(name); });
    return names;
}

// The sub-folder that holds a subkey; empty when there is none.
QString FindSubkeyFolder(const QString& folder, const QString& name) {
    if (QFileInfo(folder + name).isDir())
        return name;
    for (const QString& candidate : SubkeyFolders(folder)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

// The folder of a key: existing folders as found, missing ones spelled as given.
QString ResolveKeyFolder(const QStringList& names, bool& exists) {
    QString folder = TRegistry::UserRootFolder();
    exists = QFileInfo(folder).isDir();
    for (const QString& name : names) {
        const QString found = exists ? FindSubkeyFolder(folder, name) : QString();
        exists = !found.isEmpty();
        folder += (exists ? found : name) + u'/';
    }
    return folder;
}

// Creates the missing folders of a path, readable by their owner only.
bool MakeFolders(const QString& folder) {
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += u'/' + part;
        const QFileInfo info(path);
        if (info.isDir())
            continue;
        if (info.exists() || info.isSymLink())
            return false;
        if (!QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return false;
    }
    return true;
}

// Removes the values and subkeys below a folder, then the folder when nothing else is left in it.
// Links are not followed: what they lead to is not this key's.
bool RemoveKeyFolder(const QString& folder) {
    bool removed = true;
    const QStringList subkeys =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : subkeys) {
        if (IsRegistryKeyName(name))
            removed = RemoveKeyFolder(folder + name + u'/') && removed;
    }
    const QString valuesFile = folder + TRegValues::FileName();
    const QFileInfo values(valuesFile);
    if ((values.exists() || values.isSymLink()) && (values.isDir() || !QFile::remove(valuesFile)))
        removed = false;
    QDir().rmdir(folder);
    return removed;
}

// How many subkey levels below a key RemoveRegistryTempFiles looks into; the program's keys have
// one level of subkeys.
constexpr int kMaxTempFileDepth = 16;

// Removes the temporary copies of values files in the folder open as folderFd and in the folders
// of its subkeys, down to depth levels. Every name is taken relative to an open folder and never
// through a link, so nothing outside these folders is reached.
void RemoveTempFilesAt(int folderFd, int depth) {
    // fdopendir owns the descriptor it is given.
    const int listFd = ::dup(folderFd);
    DIR* const dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    QList<QByteArray> temps;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat info {};
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode) && TRegValues::IsTempFileName(name)) {
            temps.append(QByteArray(entry->d_name));
        } else if (S_ISDIR(info.st_mode) && depth > 0 && IsRegistryKeyName(name)) {
            const int subFd =
                ::openat(folderFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (subFd >= 0) {
                RemoveTempFilesAt(subFd, depth - 1);
                ::close(subFd);
            }
        }
    }
    ::closedir(dir);
    // Removed once the folder has been read: a listing that changes under it may skip entries.
    for (const QByteArray& name : temps)
        ::unlinkat(folderFd, name.constData(), 0);
}

} // namespace

void RemoveRegistryTempFiles(HKEY rootKey, const QString& keyPath) {
    // Never "Software" itself: the root folder holds other programs' settings.
    const std::optional<QStringList> names = KeyNames(rootKey, keyPath);
    if (!names || names->isEmpty())
        return;
    bool exists = false;
    const QString folder = ResolveKeyFolder(*names, exists);
    if (!exists)
        return;
    // Without its closing "/", which would have a link followed.
    const int folderFd = ::open(QFile::encodeName(folder.chopped(1)).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return;
    RemoveTempFilesAt(folderFd, kMaxTempFileDepth);
    ::close(folderFd);
}

bool IsRegistryKeyName(const QString& name) {
    return !name.trimmed().isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0)) &&
           !name.startsWith(TRegValues::FileName(), Qt::CaseInsensitive);
}

void TRegistry::SetRootKey(HKEY rootKey) {
    CloseKey();
    m_rootKey = rootKey;
}

bool TRegistry::OpenKey(const QString& keyPath, bool canCreate) {
    return Open(keyPath, true, canCreate);
}

bool TRegistry::OpenKeyReadOnly(const QString& keyPath) {
    return Open(keyPath, false, false);
}

bool TRegistry::Open(const QString& keyPath, bool writable, bool canCreate) {
    CloseKey();
    const std::optional<QStringList> names = KeyNames(m_rootKey, keyPath);
    if (!names)
        return false;
    bool exists = false;
    const QString folder = ResolveKeyFolder(*names, exists);
    if (!exists && (!canCreate || !MakeFolders(folder)))
        return false;
    m_keyPath = keyPath;
    m_folder = folder;
    m_writable = writable;
    return true;
}

void TRegistry::CloseKey() {
    m_keyPath.clear();
    m_folder.clear();
    m_writable = false;
}

bool TRegistry::KeyExists(const QString& keyPath) const {
    const std::optional<QStringList> names = KeyNames(m_rootKey, keyPath);
    bool exists = false;
    if (names)
        ResolveKeyFolder(*names, exists);
    return exists;
}

bool TRegistry::DeleteKey(const QString& keyPath) {
    const std::optional<QStringList> names = KeyNames(m_rootKey, keyPath);
    if (!names || names->isEmpty())
        return false;
    bool exists = false;
    const QString folder = ResolveKeyFolder(*names, exists);
    return exists && RemoveKeyFolder(folder);
}

bool TRegistry::ValueExists(const QString& name) const {
    return ReadData(name).has_value();
}

TRegDataType TRegistry::GetDataType(const QString& name) const {
    const std::optional<TRegData> data = ReadData(name);
    return data ? data->Type() : REG_NONE;
}

qint64 TRegistry::GetDataSize(const QString& name) const {
    const std::optional<TRegData> data = ReadData(name);
    return data ? data->DataSize() : -1;
}

std::optional<TRegData> TRegistry::ReadData(const QString& name) const {
    if (!HasOpenKey())
        return std::nullopt;
    const TRegValues values = TRegValues::Load(m_folder);
    const TRegData* data = values.Find(name);
    return data ? std::optional<TRegData>(*data) : std::nullopt;
}

bool TRegistry::WriteData(const QString& name, const TRegData& data) {
    if (!HasOpenKey() || !m_writable)
        return false;
    TRegValues values = TRegValues::Load(m_folder);
    values.Set(name, data);
    return values.Save();
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!HasOpenKey() || !m_writable)
        return false;
    TRegValues values = TRegValues::Load(m_folder);
    return values.Remove(name) && values.Save();
}

QStringList TRegistry::GetValueNames() const {
    return HasOpenKey() ? TRegValues::Load(m_folder).Names() : QStringList();
}

QStringList TRegistry::GetKeyNames() const {
    return HasOpenKey() ? SubkeyFolders(m_folder) : QStringList();
}

QString TRegistry::UserRootFolder() {
    if (!RootFolderOverride().isEmpty())
        return AsFolder(RootFolderOverride());
    // A relative XDG_CONFIG_HOME is to be ignored.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return AsFolder(configHome);
    return AsFolder(QDir::homePath() + QStringLiteral("/.config"));
}

void TRegistry::SetUserRootFolder(const QString& folder) {
    RootFolderOverride() = folder;
}

QString TRegistry::UserRootFolderOverride() {
    return RootFolderOverride();
}

QString RegistryKeyFolder(HKEY rootKey, const QString& keyPath) {
    const std::optional<QStringList> names = KeyNames(rootKey, keyPath);
    bool exists = false;
    return names ? ResolveKeyFolder(*names, exists) : QString();
}

TRegistryBatch::TRegistryBatch() {
    TRegValues::BeginBatch();
}

TRegistryBatch::~TRegistryBatch() {
    if (!m_ended)
        TRegValues::EndBatch();
}

bool TRegistryBatch::Commit(QString* failedFile, QString* reason) {
    if (m_ended)
        return true;
    m_ended = true;
    return TRegValues::EndBatch(failedFile, reason);
}

void TRegistryBatch::NoteFailure(const QString& file, const QString& reason) {
    TRegValues::NoteBatchFailure(file, reason);
}
