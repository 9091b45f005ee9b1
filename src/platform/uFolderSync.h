#pragma once

#include <QString>

// A file written aside and renamed into place is only kept through a power cut once its folder's
// entry for the new name is on the disk too: these sync the folder after such a rename.

// Syncs the folder itself. False when it cannot be opened or synced.
bool SyncFolder(const QString& folder);
// Syncs the folder that holds filePath.
bool SyncFolderOf(const QString& filePath);
