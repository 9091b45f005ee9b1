#pragma once

#include <QString>

// Writes the program's built-in blank collection database (resource "NEW_BLANK_DB") to fileName,
// byte for byte, replacing a file of that name. The bytes go to a file aside in the same folder
// that is renamed into place (TDatabaseAside), so the target is either the complete new file or
// left as it was, and no journal of the old file is ever applied to the new one. Raises
// EFCreateError naming the file when it cannot be written.
//
// A caller that has fileName open as its collection must close it first: replacing a live SQLite
// file under an open connection corrupts that session.
void CreateBlankDatabase(const QString& fileName);
