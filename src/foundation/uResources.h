#pragma once

#include <QByteArray>
#include <QString>

// Built-in resources by their names ("ENGLISHLANG", "NEW_BLANK_DB", ...).
bool ResourceExists(const QString& resName);
// The bytes of a resource; raises EResNotFound when the program has no such resource.
QByteArray LoadResourceBytes(const QString& resName);
