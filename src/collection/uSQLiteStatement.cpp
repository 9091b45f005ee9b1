/*
 * Wraps one prepared SQLite statement from compiling to reading its rows. The constructor prepares
 * the text, values are bound, Step moves from row to row and the Column calls read the current
 * one; Reset must come before new bindings once the statement has been stepped. The object owns
 * m_stmt and finalizes it, but merely borrows m_db, which it keeps to fetch the error text. Result
 * codes that report a failure go through Raise, which turns them into an EDatabaseError.
 */
#include "uSQLiteStatement.h"

#include "uDatabaseError.h"
#include "uSQLiteConnection.h"

#include <utility>

// Compiles the first statement of sql; text after it is ignored, since no tail pointer is asked
// for. When this throws the destructor does not run, but nothing leaks: SQLite leaves m_stmt null
// when preparing fails.
TSQLiteStatement::TSQLiteStatement(const TSQLiteConnection& connection, const QString& sql)
    : m_db(connection.Handle()) {
    // A closed connection has no handle, so the connection itself raises the error.
    if (!m_db)
        connection.RaiseError(SQLITE_MISUSE);
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        Raise(rc);
    if (!m_stmt) // nothing but white space or comments
        throw EDatabaseError(QStringLiteral("not an SQL statement"), SQLITE_MISUSE, SQLITE_MISUSE);
}

TSQLiteStatement::~TSQLiteStatement() {
    sqlite3_finalize(m_stmt);
}

// The source is left with null handles, so its destructor finalizes nothing and the statement has
// one owner.
TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_db(std::exchange(other.m_db, nullptr)) {}

TSQLiteStatement& TSQLiteStatement::operator=(TSQLiteStatement&& other) noexcept {
    // Without this test a self-assignment would finalize the statement it is meant to keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

// SQLite keeps the message on the connection, where a later call can replace it, so this belongs
// directly after the call that failed.
void TSQLiteStatement::Raise(int resultCode) const {
    throw TSQLiteConnection::ErrorOf(m_db, resultCode);
}

QString TSQLiteStatement::Sql() const {
    return m_stmt ? QString::fromUtf8(sqlite3_sql(m_stmt)) : QString();
}

int TSQLiteStatement::ParameterCount() const {
    return sqlite3_bind_parameter_count(m_stmt);
}

int TSQLiteStatement::ParameterIndex(const QString& name) const {
    const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    // SQLite numbers parameters from 1 and answers 0 for an unknown name.
    if (index == 0)
        throw EDatabaseError(QStringLiteral("no such parameter: %1").arg(name), SQLITE_RANGE, SQLITE_RANGE);
    return index;
}

void TSQLiteStatement::BindNull(int index) {
    const int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        Raise(rc);
}

void TSQLiteStatement::BindInt64(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        Raise(rc);
}

void TSQLiteStatement::BindDouble(int index, double value) {
    const int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        Raise(rc);
}

// An empty or null view binds empty text, not Null, because bytes still points at the buffer.
void TSQLiteStatement::BindText(int index, QStringView value) {
    // Most values are short plain ASCII: those are narrowed on the stack, the rest encoded by Qt;
    // SQLite copies the bytes either way.
    constexpr qsizetype ShortText = 256;
    char narrow[ShortText];
    QByteArray encoded;
    const char* bytes = narrow;
    qsizetype size = value.size();
    bool ascii = size <= ShortText;
    // Stops at the first unit of 0x80 or above, and the whole value is then encoded again. For
    // "Año" it stops at the second character and the size becomes 4 bytes instead of 3. A value of
    // more than 256 units skips the loop.
    for (qsizetype i = 0; ascii && i < size; ++i) {
        const char16_t c = value[i].unicode();
        ascii = c < 0x80;
        narrow[i] = char(c);
    }
    if (!ascii) {
        encoded = value.toUtf8();
        bytes = encoded.constData();
        size = encoded.size();
    }
    const int rc =
        sqlite3_bind_text64(m_stmt, index, bytes, sqlite3_uint64(size), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        Raise(rc);
}

void TSQLiteStatement::BindBlob(int index, const QByteArray& value) {
    // A zero-length blob stays a blob, not a Null.
    static const char empty = 0;
    const char* data = value.isEmpty() ? &empty : value.constData();
    const int rc = sqlite3_bind_blob64(m_stmt, index, data, sqlite3_uint64(value.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        Raise(rc);
}

// Picks the binding by type. Null is tested first, because the conversions below would turn it
// into 0 or empty text.
void TSQLiteStatement::BindValue(int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        BindNull(index);
        return;
    }
    if (IsWholeNumberType(value.typeId())) {
        BindInt64(index, value.toLongLong());
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        BindInt64(index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        BindDouble(index, value.toDouble());
        break;
    case QMetaType::QByteArray:
        BindBlob(index, value.toByteArray());
        break;
    default:
        BindText(index, value.toString());
        break;
    }
}

bool TSQLiteStatement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Raise(rc);
}

// Rows the statement gives are discarded. It is not reset here, so a second run with new bindings
// needs Reset first.
void TSQLiteStatement::Execute() {
    while (Step()) {
    }
}

void TSQLiteStatement::Reset() noexcept {
    // The result is ignored because it repeats the error of the last step, which Step has already
    // raised.
    sqlite3_reset(m_stmt);
}

void TSQLiteStatement::ClearBindings() noexcept {
    // Sets the parameters back to Null, which Reset does not do.
    sqlite3_clear_bindings(m_stmt);
}

int TSQLiteStatement::ColumnCount() const {
    return sqlite3_column_count(m_stmt);
}

namespace {
QString TextOrEmpty(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}
} // namespace

QString TSQLiteStatement::ColumnName(int column) const {
    return TextOrEmpty(sqlite3_column_name(m_stmt, column));
}

QString TSQLiteStatement::ColumnDeclType(int column) const {
    return TextOrEmpty(sqlite3_column_decltype(m_stmt, column));
}

QString TSQLiteStatement::ColumnTableName(int column) const {
    return TextOrEmpty(sqlite3_column_table_name(m_stmt, column));
}

QString TSQLiteStatement::ColumnOriginName(int column) const {
    return TextOrEmpty(sqlite3_column_origin_name(m_stmt, column));
}

QString TSQLiteStatement::ColumnText(int column) const {
    // The text must be fetched before its size: the fetch may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. The size also keeps text with embedded
    // zero characters whole.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    return QString::fromUtf8(text, bytes);
}

QByteArray TSQLiteStatement::ColumnBlob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    // SQLite gives a null pointer for a zero-length blob as well as for Null; both become an empty
    // array that is not null.
    return data ? QByteArray(data, bytes) : QByteArray("");
}

QVariant TSQLiteStatement::ColumnValue(int column) const {
    switch (ColumnType(column)) {
    case SQLITE_INTEGER:
        return QVariant(ColumnInt64(column));
    case SQLITE_FLOAT:
        return QVariant(ColumnDouble(column));
    case SQLITE_TEXT:
        return QVariant(ColumnText(column));
    case SQLITE_BLOB:
        return QVariant(ColumnBlob(column));
    default:
        return QVariant();
    }
}
