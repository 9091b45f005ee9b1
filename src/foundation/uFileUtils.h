#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <functional>
#include <optional>

// Paths, files, sizes, versions and text files. Folder results end in "/".

QString AddTrailingDelimiter(const QString& path);
// The folder of the program file.
QString AppFolder();
// AppFolder() + "Lang/": the folder of the language files.
QString LangFolder();
// Tests point LangFolder() elsewhere; an empty folder restores the program's own.
void SetLangFolderOverride(const QString& folder);
// The user's temporary folder; empty when the system gives none.
QString TempFolder();
// Creates the folder (one level: the parent must exist) when it is missing, without reporting
// a failure, and returns it with a trailing "/".
QString ForceFolder(const QString& folder);
// A name in folder (default TempFolder(), created when missing) of eight upper-case hex digits
// plus ext (".tmp"), under which no file exists. The file is not created.
QString UniqueTempFileName(const QString& ext, const QString& folder = {});
// The name without its folder, with its extension's text removed wherever it occurs in it.
QString FileNameWithoutExt(const QString& fileName);
// Names of all files in folder (no sub-folders), in the order the file system gives them;
// empty for a missing folder.
QStringList ListFiles(const QString& folder);
// Size in bytes, 0 for a missing file; raises EFOpenError when an existing file cannot be opened.
qint64 FileSizeOf(const QString& fileName);
// True only when the file existed and was deleted.
bool DeleteFileIfExists(const QString& fileName);
// Copies source over dest. The copy is written aside and renamed into place, so a failed copy
// never leaves a damaged dest. True when the copy succeeded and dest exists.
bool CopyFileChecked(const QString& source, const QString& dest);
// The version record of a program file of ours as "%d.%d.%d.%d"; empty when it carries none.
QString FileVersionText(const QString& fileName);
// "512 bytes", "1.5 Kb", "5.0 Mb", ... with the user's decimal separator.
QString FormatFileSize(qint64 bytes);
// Opens an existing local file or folder, or an http/https link, with the desktop's program for
// it. Any other target is refused. The outcome is not checked.
void ShellOpen(const QString& target);
// What ShellOpen hands an accepted target to. Tests install their own to capture targets; an
// empty hook restores the desktop one.
using TShellOpenHook = std::function<void(const QUrl& url)>;
void SetShellOpenHook(TShellOpenHook hook);
// The whole text of a file, each line followed by CR LF. A byte-order mark decides the
// encoding; else encoding when given; else the system's. Empty on any error.
QString ReadTextFile(const QString& fileName,
                     std::optional<QStringConverter::Encoding> encoding = std::nullopt);
