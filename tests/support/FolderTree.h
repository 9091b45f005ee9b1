#pragma once

#include <QString>
#include <QStringList>

namespace TestSupport {

// Every file and folder below a folder (hidden ones too), relative to it, sorted.
QStringList FolderEntries(const QString& folder);
// The same, each file followed by "=" and its bytes in hex: equal snapshots mean nothing changed.
QStringList FolderSnapshot(const QString& folder);

} // namespace TestSupport
