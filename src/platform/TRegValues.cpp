#include "TRegValues.h"

#include "uFolderSync.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kType = QStringLiteral("type");
const QString kData = QStringLiteral("data");

bool IsHex(const QString& text) {
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool IsDecimal(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool DataFromJson(TRegDataType type, const QJsonValue& json, TRegData& data) {
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        if (!json.isString())
            return false;
        data = type == REG_SZ ? TRegData::FromString(json.toString())
                              : TRegData::FromExpandString(json.toString());
        return true;
    case REG_NONE:
    case REG_BINARY: {
        if (!json.isString() || !IsHex(json.toString()))
            return false;
        const QByteArray bytes = QByteArray::fromHex(json.toString().toLatin1());
        data = type == REG_NONE ? TRegData::FromNone(bytes) : TRegData::FromBinary(bytes);
        return true;
    }
    case REG_DWORD: {
        // Written unsigned; a signed number typed in by hand is taken as its 32-bit pattern.
        const double number = json.toDouble(std::nan(""));
        if (!json.isDouble() || number != std::floor(number) || number < -2147483648.0 ||
            number > 4294967295.0)
            return false;
        data = TRegData::FromDword(number < 0 ? quint32(qint32(number)) : quint32(number));
        return true;
    }
    case REG_QWORD: {
        bool ok = false;
        const quint64 number = json.toString().toULongLong(&ok, 10);
        if (!json.isString() || !IsDecimal(json.toString()) || !ok)
            return false;
        data = TRegData::FromQword(number);
        return true;
    }
    case REG_MULTI_SZ: {
        if (!json.isArray())
            return false;
        QStringList texts;
        for (const QJsonValue& item : json.toArray()) {
            if (!item.isString())
                return false;
            texts.append(item.toString());
        }
        data = TRegData::FromMultiString(texts);
        return true;
    }
    default:
        return false;
    }
}

QJsonValue DataToJson(const TRegData& data) {
    switch (data.Type()) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return data.Text();
    case REG_DWORD:
        return qint64(data.Number());
    case REG_QWORD:
        return QString::number(data.Number());
    case REG_MULTI_SZ:
        return QJsonArray::fromStringList(data.Texts());
    default:
        return QString::fromLatin1(data.Bytes().toHex());
    }
}

} // namespace

QString TRegValues::FileName() {
    return QStringLiteral("regvalues.json");
}

bool TRegValues::IsTempFileName(const QString& name) {
    // QSaveFile names its copy after the file with ".XXXXXX" appended, each X a random ASCII letter.
    const QString prefix = FileName() + u'.';
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

namespace {
// Keys written while a batch is open, by folder: written to disk once, when the batch ends.
int g_batchDepth = 0;
QHash<QString, TRegValues>& pendingKeys() {
    static QHash<QString, TRegValues> pending;
    return pending;
}
// The first failure inside the open batch: its file and why.
struct TBatchFailure {
    bool Failed = false;
    QString File;
    QString Reason;
};
TBatchFailure& batchFailure() {
    static TBatchFailure failure;
    return failure;
}
} // namespace

TRegValues TRegValues::Load(const QString& keyFolder) {
    if (g_batchDepth > 0) {
        const auto it = pendingKeys().constFind(keyFolder);
        if (it != pendingKeys().constEnd())
            return *it;
    }
    TRegValues values;
    values.m_folder = keyFolder;
    const QString path = keyFolder + FileName();
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
        values.m_state = TState::Missing;
        return values;
    }
    // Only a regular file is read: a named pipe in its place would block the open (hence O_NONBLOCK,
    // which a regular file ignores) and a device could be read without end.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        values.m_state = TState::Unreadable;
        return values;
    }
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        values.m_state = TState::Unreadable;
        return values;
    }
    // One byte past the cap tells a file that is too large from one that just fits. The buffer is
    // sized by the file, not by the cap; a file that grew since it was looked at is read on.
    const qint64 size = std::min<qint64>(info.st_size, MaxFileBytes);
    QByteArray json = file.read(size + 1);
    if (json.size() > size && json.size() <= MaxFileBytes && file.error() == QFileDevice::NoError)
        json += file.read(MaxFileBytes + 1 - json.size());
    if (file.error() != QFileDevice::NoError) {
        values.m_state = TState::Unreadable;
        return values;
    }
    values.m_state =
        json.size() <= MaxFileBytes && Parse(json, values.m_values) ? TState::Loaded : TState::Corrupt;
    if (values.m_state == TState::Corrupt)
        values.m_values.clear();
    return values;
}

const TRegData* TRegValues::Find(const QString& name) const {
    const auto it = m_values.constFind(name.toCaseFolded());
    return it == m_values.constEnd() ? nullptr : &it->second;
}

QStringList TRegValues::Names() const {
    QStringList names;
    for (const auto& [name, data] : m_values)
        names.append(name);
    return names;
}

void TRegValues::Set(const QString& name, const TRegData& data) {
    const QString key = name.toCaseFolded();
    const auto it = m_values.find(key);
    if (it == m_values.end())
        m_values.insert(key, {name, data});
    else
        it->second = data;
}

bool TRegValues::Remove(const QString& name) {
    return m_values.remove(name.toCaseFolded()) > 0;
}

void TRegValues::BeginBatch() {
    ++g_batchDepth;
}

bool TRegValues::EndBatch(QString* failedFile, QString* reason) {
    if (g_batchDepth == 0 || --g_batchDepth > 0)
        return true;
    QHash<QString, TRegValues> pending;
    pending.swap(pendingKeys());
    TBatchFailure failure;
    std::swap(failure, batchFailure());
    // A batch that already lost a value writes none of the rest: all of it or nothing.
    if (!failure.Failed) {
        for (TRegValues& values : pending) {
            QString why;
            if (!values.WriteFile(&why) && !failure.Failed)
                failure = {true, values.m_folder + FileName(), why};
        }
    }
    if (failure.Failed) {
        if (failedFile)
            *failedFile = failure.File;
        if (reason)
            *reason = failure.Reason;
    }
    return !failure.Failed;
}

QString TRegValues::FailureText(TFailure failure) {
    // A text whose disambiguation is a language id comes from the loaded language.
    switch (failure) {
    case TFailure::Unreadable:
        return QCoreApplication::translate("TRegValues", "The file cannot be read",
                                           "cSSettingsFileUnreadable");
    case TFailure::CannotSetAside:
        return QCoreApplication::translate("TRegValues", "The damaged file cannot be set aside",
                                           "cSSettingsFileNotSetAside");
    case TFailure::TooLarge:
        return QCoreApplication::translate("TRegValues", "The values are too large to be stored",
                                           "cSSettingsTooLarge");
    }
    return QString();
}

void TRegValues::NoteBatchFailure(const QString& file, const QString& reason) {
    if (g_batchDepth == 0 || batchFailure().Failed)
        return;
    batchFailure() = {true, file, reason};
}

bool TRegValues::Save() {
    if (m_state == TState::Unreadable) {
        NoteBatchFailure(m_folder + FileName(), FailureText(TFailure::Unreadable));
        return false;
    }
    if (g_batchDepth > 0) {
        pendingKeys().insert(m_folder, *this);
        return true;
    }
    return WriteFile();
}

bool TRegValues::WriteFile(QString* reason) {
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (m_state == TState::Unreadable)
        return fail(FailureText(TFailure::Unreadable));
    if (m_state == TState::Corrupt) {
        if (!SetCorruptFileAside())
            return fail(FailureText(TFailure::CannotSetAside));
        m_state = TState::Missing;
    }
    const QByteArray json = ToJson();
    // Never a file that the next read would take as damaged.
    if (json.size() > MaxFileBytes)
        return fail(FailureText(TFailure::TooLarge));
    QSaveFile file(m_folder + FileName());
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The store may hold a protected password: readable by its owner only.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(json) != json.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    // The renamed file lasts through a power cut once the folder holding it is on the disk too.
    SyncFolder(m_folder);
    m_state = TState::Loaded;
    return true;
}

bool TRegValues::Parse(const QByteArray& json, TValueMap& values) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it->isObject())
            return false;
        const QJsonObject entry = it->toObject();
        TRegDataType type = REG_NONE;
        TRegData data;
        if (!entry.value(kType).isString() || !TRegData::TypeFromName(entry.value(kType).toString(), type) ||
            !DataFromJson(type, entry.value(kData), data))
            return false;
        // Two names that differ only in case cannot both be one value.
        const QString key = it.key().toCaseFolded();
        if (values.contains(key))
            return false;
        values.insert(key, {it.key(), data});
    }
    return true;
}

QByteArray TRegValues::ToJson() const {
    QJsonObject object;
    for (const auto& [name, data] : m_values)
        object.insert(name, QJsonObject{{kType, TRegData::TypeName(data.Type())}, {kData, DataToJson(data)}});
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool TRegValues::SetCorruptFileAside() const {
    const QString path = m_folder + FileName();
    // Earlier copies set aside are kept too: the next free name is taken.
    for (int n = 1; n <= 1000; ++n) {
        const QString aside =
            path + QStringLiteral(".corrupt") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink())
            continue;
        if (!QFile::rename(path, aside))
            return false;
        SyncFolder(m_folder);
        return true;
    }
    return false;
}
