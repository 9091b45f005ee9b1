/*
 * Copies an embedded resource into a file aside, which takes the target's place only after the
 * whole content is written and closed.
 */
#include "uBlankDatabase.h"

#include "uDatabaseFiles.h"
#include "uErrors.h"
#include "uResources.h"

#include <QFile>

namespace {

[[noreturn]] void raiseCreateError(const QString& fileName, const QString& reason) {
    throw EFCreateError::ForFile(fileName, reason);
}

} // namespace

void CreateBlankDatabase(const QString& fileName) {
    const QByteArray bytes = LoadResourceBytes(QStringLiteral("NEW_BLANK_DB"));
    if (fileName.isEmpty())
        raiseCreateError(fileName, QStringLiteral("No file name given."));
    TDatabaseAside aside(fileName);
    QFile file(aside.Path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        raiseCreateError(fileName, file.errorString());
    // A write can be short, and buffered bytes may fail only when flushed, so both are checked
    // before Commit can replace the target.
    if (file.write(bytes) != bytes.size() || !file.flush())
        raiseCreateError(fileName, file.errorString());
    file.close();
    aside.Commit();
}
