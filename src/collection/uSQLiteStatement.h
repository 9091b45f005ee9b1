#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <sqlite3.h>

#include "uVariantTypes.h"

class TSQLiteConnection;

// One prepared statement. Parameters are bound by 1-based index or by name (with its prefix,
// ":Name"); columns are read by 0-based index. Failures raise EDatabaseError with SQLite's
// message.
class TSQLiteStatement {
public:
    TSQLiteStatement() = default;
    TSQLiteStatement(const TSQLiteConnection& connection, const QString& sql);
    ~TSQLiteStatement();
    TSQLiteStatement(TSQLiteStatement&& other) noexcept;
    TSQLiteStatement& operator=(TSQLiteStatement&& other) noexcept;
    TSQLiteStatement(const TSQLiteStatement&) = delete;
    TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

    bool IsPrepared() const noexcept { return m_stmt != nullptr; }
    sqlite3_stmt* Handle() const noexcept { return m_stmt; }
    // The text the statement was prepared from.
    QString Sql() const;

    int ParameterCount() const;
    // 1-based index of a named parameter; raises when the statement has no such parameter.
    int ParameterIndex(const QString& name) const;
    void BindNull(int index);
    void BindInt64(int index, qint64 value);
    void BindDouble(int index, double value);
    void BindText(int index, QStringView value);
    void BindBlob(int index, const QByteArray& value);
    // Binds by the variant's type: invalid is Null, integers and booleans are integers,
    // floating-point numbers are doubles, byte arrays are blobs, anything else is text.
    void BindValue(int index, const QVariant& value);
    void BindNull(const QString& name) { BindNull(ParameterIndex(name)); }
    void BindInt64(const QString& name, qint64 value) { BindInt64(ParameterIndex(name), value); }
    void BindDouble(const QString& name, double value) { BindDouble(ParameterIndex(name), value); }
    void BindText(const QString& name, const QString& value) { BindText(ParameterIndex(name), value); }
    void BindBlob(const QString& name, const QByteArray& value) { BindBlob(ParameterIndex(name), value); }
    void BindValue(const QString& name, const QVariant& value) { BindValue(ParameterIndex(name), value); }

    // True while there is a row to read, false once the statement is done.
    bool Step();
    // Runs the statement to its end.
    void Execute();
    // Makes the statement ready to run again; the bindings stay.
    void Reset() noexcept;
    void ClearBindings() noexcept;

    int ColumnCount() const;
    QString ColumnName(int column) const;
    // The declared type of a column that comes straight from a table column; empty otherwise.
    QString ColumnDeclType(int column) const;
    // Table and column a result column comes from; empty for expressions.
    QString ColumnTableName(int column) const;
    QString ColumnOriginName(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int ColumnType(int column) const { return sqlite3_column_type(m_stmt, column); }
    bool IsNull(int column) const { return ColumnType(column) == SQLITE_NULL; }
    qint64 ColumnInt64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double ColumnDouble(int column) const { return sqlite3_column_double(m_stmt, column); }
    QString ColumnText(int column) const;
    QByteArray ColumnBlob(int column) const;
    // The value by its storage class; Null gives an invalid variant.
    QVariant ColumnValue(int column) const;

private:
    [[noreturn]] void Raise(int resultCode) const;
    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_db = nullptr;
};
