#include "uBlankDatabase.h"

#include "uErrors.h"
#include "uResources.h"

#include <QSaveFile>

namespace {

[[noreturn]] void raiseCreateError(const QString& fileName, const QString& reason) {
    throw EFCreateError::ForFile(fileName, reason);
}

} // namespace

void CreateBlankDatabase(const QString& fileName) {
    const QByteArray bytes = LoadResourceBytes(QStringLiteral("NEW_BLANK_DB"));
    if (fileName.isEmpty())
        raiseCreateError(fileName, QStringLiteral("No file name given."));
    // QSaveFile writes aside and renames on commit; a file left uncommitted is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        raiseCreateError(fileName, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        raiseCreateError(fileName, reason);
    }
    if (!file.commit())
        raiseCreateError(fileName, file.errorString());
}
