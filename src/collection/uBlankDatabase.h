#pragma once

#include <QString>

// Writes the program's built-in blank collection database (resource "NEW_BLANK_DB") to fileName,
// byte for byte, replacing a file of that name. The bytes go to a temporary file in the same
// folder that is renamed into place, so the target is either the complete new file or left as
// it was. Raises EFCreateError naming the file when it cannot be written.
//
// No database connection is involved. A caller that has fileName open as its collection must
// close it first: replacing a live SQLite file under an open connection corrupts that session.
void CreateBlankDatabase(const QString& fileName);
