/*
 * Gathers the program's file helpers: building folder paths, finding free names, copying, reading
 * versions and text, formatting sizes and opening targets on the desktop. The functions are
 * independent of each other except for the path helpers, which build on AddTrailingDelimiter so
 * that their results can be joined to a name directly. The only state that changes is the language
 * folder override and the shell-open hook, each kept in a function-local static without a lock.
 * Most failures come back as an empty or false result; FileSizeOf raises an error instead.
 */
#include "uFileUtils.h"

#include "lwconfig.h"
#include "uErrors.h"
#include "uFolderSync.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUuid>

namespace {

// The version record that FileVersionText looks for in a program file: marker, four numbers,
// terminator. "used" keeps it in the binary although no code reads it in memory.
[[gnu::used]] const char kVersionRecord[] = "LWFILEVERSION{" LW_CFG_VERSION "}";

QString& langFolderOverride() {
    static QString folder;
    return folder;
}

void desktopOpen(const QUrl& url) {
    // The desktop services need the GUI application object.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QDesktopServices::openUrl(url);
}

// Starts out as desktopOpen, and SetShellOpenHook puts that back for an empty hook, so ShellOpen
// can call it without a check.
TShellOpenHook& shellOpenHook() {
    static TShellOpenHook hook = desktopOpen;
    return hook;
}

// Only links to web pages and files that exist are handed on; a target from outside (a
// catalogue answer, a setting) must not make the desktop run anything else.
std::optional<QUrl> acceptedShellTarget(const QString& target) {
    if (target.isEmpty())
        return std::nullopt;
    // Strict parsing only sorts the target. Text that is no valid URL, such as a path with a space
    // in it, is still tried as a file name below, and so is a URL of another scheme, which passes
    // only if a file of that very name exists.
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https"))
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    QString path = target;
    if (url.isValid() && scheme == u"file")
        path = url.toLocalFile();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

QByteArray versionMarker() {
    // Put together at run time, so that the scanner's own data never forms a marker.
    QByteArray marker("LWFILEVERSION");
    marker.append('{');
    return marker;
}

// rest starts right behind a marker: four numbers of one to nine digits joined by points and
// closed by "}". Anything else is not a record.
std::optional<QString> parseVersionRecord(QByteArrayView rest) {
    int parts[4] = {};
    qsizetype pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= rest.size() || rest[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        const qsizetype start = pos;
        int value = 0;
        // Reads up to ten digits but adds up only nine. The tenth merely shows that the number is
        // too long, and value stays at 999999999 or less, which fits an int.
        while (pos < rest.size() && pos - start < 10 && rest[pos] >= '0' && rest[pos] <= '9') {
            if (pos - start < 9)
                value = value * 10 + (rest[pos] - '0');
            ++pos;
        }
        const qsizetype digits = pos - start;
        if (digits == 0 || digits > 9)
            return std::nullopt;
        parts[i] = value;
    }
    if (pos >= rest.size() || rest[pos] != '}')
        return std::nullopt;
    return QString::asprintf("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
}

// Treats CR LF, a lone CR and a lone LF as one line end each, and closes a last line that has
// none: "a\nb" becomes "a\r\nb\r\n", while "a\n" gains no extra line. Empty text stays empty.
QString joinLinesCrLf(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype j = i;
        while (j < n && text[j] != u'\r' && text[j] != u'\n')
            ++j;
        result.append(QStringView(text).mid(i, j - i));
        result.append(u"\r\n");
        // CR is tested before LF so that the pair is consumed as one line end; the other way
        // round, CR LF would produce an additional empty line.
        if (j < n && text[j] == u'\r')
            ++j;
        if (j < n && text[j] == u'\n')
            ++j;
        i = j;
    }
    return result;
}

} // namespace

// An empty path turns into "/", the root. TempFolder therefore returns early when the system names
// no folder.
QString AddTrailingDelimiter(const QString& path) {
    return path.endsWith(u'/') ? path : path + u'/';
}

QString AppFolder() {
    return AddTrailingDelimiter(QCoreApplication::applicationDirPath());
}

QString LangFolder() {
    const QString& folder = langFolderOverride();
    return folder.isEmpty() ? AppFolder() + QStringLiteral("Lang/") : AddTrailingDelimiter(folder);
}

void SetLangFolderOverride(const QString& folder) {
    langFolderOverride() = folder;
}

QString TempFolder() {
    QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return {};
    // Resolves symbolic links. The canonical path is empty for a folder that does not exist, and
    // then the plain path is kept.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty())
        folder = canonical;
    return AddTrailingDelimiter(folder);
}

QString ForceFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    return AddTrailingDelimiter(folder);
}

QString UniqueTempFileName(const QString& ext, const QString& folder) {
    QString dir = folder.isEmpty() ? TempFolder() : folder;
    if (!QFileInfo(dir).isDir())
        dir = ForceFolder(dir);
    dir = AddTrailingDelimiter(dir);
    for (;;) {
        const QString digits = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
        const QString name = dir + digits + ext;
        const QFileInfo info(name);
        // A dangling link counts as taken: creating the file would follow it.
        if (!info.exists() && !info.isSymLink())
            return name;
    }
}

QString FileNameWithoutExt(const QString& fileName) {
    QString name = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return name;
    const QString ext = name.mid(dot);
    // Replaces every occurrence, not just the last: "a.jpg.jpg" becomes "a". A name ending in a
    // point has "." as its extension and loses all its points.
    return name.replace(ext, QString(), Qt::CaseSensitive);
}

QStringList ListFiles(const QString& folder) {
    const QDir dir(folder);
    // An empty name needs its own test, because QDir takes it for the current directory, which
    // does exist.
    if (folder.isEmpty() || !dir.exists())
        return {};
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

qint64 FileSizeOf(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        return 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError::ForFile(fileName, file.errorString());
    return file.size();
}

bool DeleteFileIfExists(const QString& fileName) {
    return QFileInfo::exists(fileName) && QFile::remove(fileName);
}

bool CopyFileChecked(const QString& source, const QString& dest) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0) {
            out.cancelWriting();
            break;
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            out.cancelWriting();
            break;
        }
    }
    // After cancelWriting, commit fails and leaves dest as it was, so read and write errors both
    // end here. Permissions are set afterwards, once the new file stands under its final name.
    if (!out.commit())
        return false;
    QFile::setPermissions(dest, in.permissions());
    // The new name lasts through a power cut once the folder holding it is on the disk too.
    SyncFolderOf(dest);
    return QFileInfo::exists(dest);
}

QString FileVersionText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return {};
    const uchar* data = file.map(0, file.size());
    if (!data)
        return {};
    const QByteArrayView content(reinterpret_cast<const char*>(data), file.size());
    const QByteArray marker = versionMarker();
    // A marker without a valid record behind it does not end the search; it goes on one byte
    // further. The slice cannot run past the end, since the whole marker was found inside content.
    for (qsizetype at = content.indexOf(marker); at >= 0; at = content.indexOf(marker, at + 1)) {
        if (const auto version = parseVersionRecord(content.sliced(at + marker.size())))
            return *version;
    }
    return {};
}

QString FormatFileSize(qint64 bytes) {
    static const struct {
        qint64 size;
        const char16_t* unit;
    } units[] = {
        {qint64(1) << 40, u" Tb"},
        {qint64(1) << 30, u" Gb"},
        {qint64(1) << 20, u" Mb"},
        {qint64(1) << 10, u" Kb"},
    };
    // Largest unit first, so the first match wins: 1536 gives "1.5 Kb". The unit is chosen before
    // rounding, so 1048575 shows as "1024.0 Kb". Below 1024 the plain byte count is used.
    for (const auto& u : units) {
        if (bytes >= u.size) {
            // One decimal, rounded; only the decimal separator is the user's.
            QString text = QString::number(double(bytes) / double(u.size), 'f', 1);
            text.replace(u'.', QLocale().decimalPoint());
            return text + QString::fromUtf16(u.unit);
        }
    }
    return QString::number(bytes) + QStringLiteral(" bytes");
}

void ShellOpen(const QString& target) {
    if (const auto url = acceptedShellTarget(target))
        shellOpenHook()(*url);
}

void SetShellOpenHook(TShellOpenHook hook) {
    shellOpenHook() = hook ? std::move(hook) : desktopOpen;
}

QString ReadTextFile(const QString& fileName, std::optional<QStringConverter::Encoding> encoding) {
    QFile file(fileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // readAll returns what it got even when reading breaks off, so the error state is checked to
    // avoid passing on half a file.
    if (file.error() != QFileDevice::NoError)
        return {};
    QStringConverter::Encoding used = encoding.value_or(QStringConverter::System);
    if (const auto fromBom = QStringConverter::encodingForData(data))
        used = *fromBom;
    QStringDecoder decoder(used);
    const QString text = decoder.decode(data);
    // One invalid sequence discards the whole text. Callers cannot tell this from an empty file,
    // as both give an empty string.
    if (decoder.hasError())
        return {};
    return joinLinesCrLf(text);
}
