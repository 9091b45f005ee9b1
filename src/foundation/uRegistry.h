#pragma once

#include "TRegistry.h"

#include <QString>
#include <QVariant>

// How a value is kept in the registry (see RegReadValue and RegWriteValue):
//   string: REG_SZ; integer and boolean: REG_DWORD (boolean 1 or 0, any non-zero reads as true);
//   currency: 8 bytes REG_BINARY, a signed 64-bit integer holding the amount times 10,000;
//   float, date, time and date-time: 8 bytes REG_BINARY, a little-endian double (dates as days since
//   30 December 1899, the time of day as the fraction).
enum TRegValueKind : int {
    rvkString = 0,
    rvkInteger = 1,
    rvkCurrency = 2,
    rvkFloat = 3,
    rvkBoolean = 4,
    rvkDate = 5,
    rvkTime = 6,
    rvkDateTime = 7,
};

// Each function opens the key for itself and closes it before it returns; none keeps a handle.

// True when the value exists; false also when the key cannot be opened.
bool RegValueExists(HKEY RootKey, const QString& Key, const QString& Name);

// The value read as the kind: QString for string, int for integer, bool for boolean, double for the
// others (a currency as the amount). The kind's empty value when the key or the value does not exist:
// empty text for string (and for a kind above 7), false for boolean, 0 for the rest.
// Raises ERegistryException "Invalid data type for '%s'" when the stored type does not fit the kind, and
// "Failed to get data for '%s'" when the stored data is larger than the kind's 4- or 8-byte buffer.
QVariant RegReadValue(HKEY RootKey, const QString& Key, const QString& Name, TRegValueKind Kind);

// Writes the value as the kind, creating the key and its missing parents. Never raises: a value that
// cannot be converted to the kind or cannot be stored is not stored.
void RegWriteValue(HKEY RootKey, const QString& Key, const QString& Name, TRegValueKind Kind,
                   const QVariant& Value);

// Typed reads: the stored value, or Default when the value does not exist. Raise as RegReadValue does.
QString RegReadString(HKEY RootKey, const QString& Key, const QString& Name, const QString& Default);
int RegReadInteger(HKEY RootKey, const QString& Key, const QString& Name, int Default);
bool RegReadBool(HKEY RootKey, const QString& Key, const QString& Name, bool Default);
double RegReadFloat(HKEY RootKey, const QString& Key, const QString& Name, double Default);

void RegWriteString(HKEY RootKey, const QString& Key, const QString& Name, const QString& Value);
void RegWriteInteger(HKEY RootKey, const QString& Key, const QString& Name, int Value);
void RegWriteBool(HKEY RootKey, const QString& Key, const QString& Name, bool Value);
void RegWriteFloat(HKEY RootKey, const QString& Key, const QString& Name, double Value);

// Any stored value as text, from the key the caller has open; empty text when it does not exist.
// REG_SZ and REG_EXPAND_SZ: the text up to its first NUL, unexpanded. REG_DWORD: its signed decimal
// text. REG_BINARY: its bytes decoded in the system's code page. Any other type: empty text.
QString RegReadStringAny(const TRegistry& Registry, const QString& Name);
