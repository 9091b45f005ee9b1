/*
 * Lists a folder tree as sorted relative paths, with file contents if wanted, so that two states
 * of it can be compared as string lists.
 */
#include "FolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace TestSupport {

namespace {

QStringList Entries(const QString& folder, bool withContent) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = QDir(folder).relativeFilePath(path);
        QFile file(path);
        // A file that cannot be opened is listed by its path alone, while an empty one still gets
        // its "=".
        if (withContent && it.fileInfo().isFile() && file.open(QIODevice::ReadOnly))
            entry += u'=' + QString::fromLatin1(file.readAll().toHex());
        entries.append(entry);
    }
    // The iterator promises no order, and without sorting equal trees could give different lists.
    entries.sort();
    return entries;
}

} // namespace

QStringList FolderEntries(const QString& folder) {
    return Entries(folder, false);
}

QStringList FolderSnapshot(const QString& folder) {
    return Entries(folder, true);
}

} // namespace TestSupport
