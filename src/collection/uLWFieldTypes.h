#pragma once

#include <QString>
#include <QVariant>

class TSQLiteStatement;

// What a field holds. In memory: Integer qlonglong, Float and Currency double, Text and Memo
// QString, Boolean bool, Date QDate, Blob QByteArray; Null is an invalid QVariant. In the file:
// dates as text YYYY-MM-DD, booleans as 0 and 1.
enum class TLWFieldKind { Integer, Float, Currency, Text, Memo, Boolean, Date, Blob };

// Where a field's value comes from.
enum class TLWFieldRole {
    Stored,    // a column of the update table, written back when changed
    Computed,  // an expression column of the statement; read-only, never written back
    Internal,  // kept per row in memory, editable, never written; set from its default when read
    Calculated // set by the data set's calculation hook whenever a row is read
};

// How a picture (blob) column is read.
enum class TLWPictureLoad {
    WithRows, // with the rows, like any column
    Cached,   // by key when asked for, kept in the data set's bounded cache
    OnDemand  // by key whenever asked for, never kept
};

// Text fields without a declared size hold up to this many characters.
constexpr int LWDefaultTextSize = 32767;

struct TLWColumnType {
    TLWFieldKind Kind = TLWFieldKind::Text;
    int Size = 0;
    bool Known = false; // false when the declared type was empty (an expression)
};

// The field kind and size of an SQLite declared type ("VARCHAR (500)", "DOUBLE", "BOOLEAN",
// "DATE", "TEXT", "BLOB", "INTEGER", "NONE", ...) or of a type hint after "::".
TLWColumnType ColumnTypeFromDeclared(const QString& declaredType);

// The field name and type hint of a result column ("TotalPrice::REAL" gives "TotalPrice" and
// "REAL"; a name without "::" has an empty hint).
void SplitColumnAlias(const QString& columnName, QString& fieldName, QString& typeHint);

// The kind a value of an untyped column suggests (by its SQLite storage class).
TLWFieldKind KindFromStorageClass(int storageClass);

// A value made fit for a field of the kind: ok is false when the value cannot be one (a text
// that is no number, no date). Invalid stays invalid (Null). Texts longer than size (when size
// is positive and the kind is Text) are cut to size.
QVariant ConvertToKind(TLWFieldKind kind, int size, const QVariant& value, bool& ok);

// Reads column of the current row of statement as a value of the kind.
QVariant ReadColumn(const TSQLiteStatement& statement, int column, TLWFieldKind kind);

// Binds a value of the kind as parameter index in the file's representation.
void BindAsKind(TSQLiteStatement& statement, int index, TLWFieldKind kind, const QVariant& value);

// Quotes an identifier for SQL text ("name", inner quotes doubled).
QString QuoteIdentifier(const QString& name);
