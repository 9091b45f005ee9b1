/*
 * Finds resources by name under one folder of Qt's built-in resource system. Both functions refuse
 * an empty name, since its path would be the folder itself.
 */
#include "uResources.h"

#include "uErrors.h"

#include <QFile>

namespace {
QString resourcePath(const QString& resName) {
    return QStringLiteral(":/rcdata/") + resName;
}
} // namespace

bool ResourceExists(const QString& resName) {
    return !resName.isEmpty() && QFile::exists(resourcePath(resName));
}

QByteArray LoadResourceBytes(const QString& resName) {
    QFile f(resourcePath(resName));
    if (resName.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(resName));
    return f.readAll();
}
