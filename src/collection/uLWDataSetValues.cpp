// TLWDataSet values: reading cells and pictures, and assigning a field on the active row.
#include "uLWDataSet.h"

#include "uLWDataSetPrivate.h"
#include "uLWFieldTypes.h"

using namespace LWDataSetPrivate;

namespace {

// Builds the text raised when a conversion is refused. Both markers are filled by one arg call, so
// a "%2" inside the user's own text is left as typed. Text, memo and blob kinds take the default,
// which leaves the value out.
QString InvalidValueMessage(TLWFieldKind kind, const QVariant& value, const QString& field) {
    const QString text = value.toString();
    switch (kind) {
    case TLWFieldKind::Integer:
        return QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field);
    case TLWFieldKind::Float:
    case TLWFieldKind::Currency:
        return QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, field);
    case TLWFieldKind::Boolean:
        return QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(text, field);
    case TLWFieldKind::Date:
        return QStringLiteral("'%1' is not a valid date for field '%2'").arg(text, field);
    default:
        return QStringLiteral("Invalid value for field '%1'").arg(field);
    }
}

} // namespace

// The result is 0 without a key column, but also for a key cell that is Null or holds no number.
qint64 TLWDataSet::RowKey(const QVariant* row) const {
    return m_keyIndex >= 0 ? row[m_keyIndex].toLongLong() : 0;
}

// While a row is being read, that row wins over the cursor. The result is nullptr when the cursor
// lies outside the view, and the pointer has to be fetched again after a handler has run.
QVariant* TLWDataSet::ActiveRow() const {
    if (m_readMode != TReadMode::None)
        return m_readRow;
    if (m_cur >= 0 && m_cur < int(m_view.size()))
        return m_view[size_t(m_cur)];
    return nullptr;
}

QVariant TLWDataSet::ActiveValue(int field) const {
    const QVariant* row = ActiveRow();
    return row ? CellValue(row, field) : QVariant();
}

// Tests the raw cell instead of going through CellValue, so asking about a picture not read yet
// does not load it: the size it holds already counts as a value.
bool TLWDataSet::ActiveIsNull(int field) const {
    const QVariant* row = ActiveRow();
    return !row || !row[field].isValid();
}

QVariant TLWDataSet::CellValue(const QVariant* row, int field) const {
    const QVariant& cell = row[field];
    // A picture not read yet holds its size; an assigned one holds its bytes.
    if (size_t(field) < m_lazy.size() && m_lazy[size_t(field)] && cell.typeId() == QMetaType::LongLong)
        return ReadPicture(*m_fields[size_t(field)], RowKey(row));
    return cell;
}

// Fetches one picture by its row key. It needs a key column, because m_keyIndex is used as an
// index into the fields without a check.
QVariant TLWDataSet::ReadPicture(const TLWField& field, qint64 key) const {
    const bool cached = field.m_pictureLoad == TLWPictureLoad::Cached;
    if (cached) {
        if (auto hit = m_cache.Find(field.m_index, key))
            return QVariant(*hit);
    }
    // One prepared statement is kept for each picture field; later reads only bind another key to
    // it.
    auto it = m_pictureStatements.find(field.m_index);
    if (it == m_pictureStatements.end()) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(QuoteIdentifier(field.Origin()), QuoteIdentifier(m_updateTable),
                                     QuoteIdentifier(m_fields[size_t(m_keyIndex)]->Origin()));
        it = m_pictureStatements.emplace(field.m_index, TSQLiteStatement(*m_connection, sql)).first;
    }
    TSQLiteStatement& statement = it->second;
    // Resets the statement on every way out, including an exception, so that it can be bound again
    // and does not hold its read open.
    struct TResetter {
        TSQLiteStatement& s;
        ~TResetter() { s.Reset(); }
    } resetter{statement};
    statement.BindInt64(1, key);
    QVariant picture;
    if (statement.Step() && !statement.IsNull(0))
        picture = QVariant(statement.ColumnBlob(0));
    // A Null picture or a missing row is not cached, so the next request queries the file again.
    if (cached && picture.isValid())
        m_cache.Insert(field.m_index, key, picture.toByteArray());
    return picture;
}

// A row or field out of range gives Null rather than an error.
QVariant TLWDataSet::Value(int row, int field) const {
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= FieldCount())
        return QVariant();
    return CellValue(m_view[size_t(row)], field);
}

bool TLWDataSet::IsNull(int row, int field) const {
    if (row < 0 || row >= int(m_view.size()) || field < 0 || field >= FieldCount())
        return true;
    return !m_view[size_t(row)][field].isValid();
}

qint64 TLWDataSet::KeyOf(int row) const {
    if (row < 0 || row >= int(m_view.size()))
        return 0;
    return RowKey(m_view[size_t(row)]);
}

void TLWDataSet::RaiseCannotModify(const TLWField& field) const {
    Raise(QStringLiteral("Field '%1' cannot be modified").arg(field.DisplayLabel()));
}

// The read mode decides what may be assigned: no field while filtering, calculated and internal
// ones while a row is read, and otherwise those that are not read-only, in edit or insert state.
void TLWDataSet::AssignField(TLWField& field, const QVariant& value) {
    const int index = field.m_index;
    if (m_readMode == TReadMode::ReadRow) {
        // Defaults and the calculation hook fill internal and calculated fields only.
        if (field.m_role != TLWFieldRole::Calculated && field.m_role != TLWFieldRole::Internal)
            RaiseCannotModify(field);
    } else if (m_readMode == TReadMode::Filter) {
        RaiseCannotModify(field);
    } else {
        if (m_state != TLWDataSetState::Edit && m_state != TLWDataSetState::Insert)
            Raise(QStringLiteral("Dataset not in edit or insert mode"));
        if (field.ReadOnly())
            RaiseCannotModify(field);
    }
    bool ok = false;
    // Converting comes before the row is touched, so a refused value changes nothing. For an
    // integer field 2.6 is stored as 3, while "abc" raises.
    const QVariant converted = ConvertToKind(field.m_kind, field.m_size, value, ok);
    if (!ok)
        Raise(InvalidValueMessage(field.m_kind, value, field.DisplayLabel()));
    QVariant* row = ActiveRow();
    // A row being read takes the value directly, without validation, change marks, signals or
    // handlers.
    if (m_readMode != TReadMode::None) {
        row[index] = converted;
        return;
    }
    if (field.m_onValidate) {
        // A copy is called, so the handler can replace itself on the field while it runs.
        const TLWField::TValidateEvent validate = field.m_onValidate;
        validate(field, converted);
        // The handler may have moved or ended the edit.
        row = ActiveRow();
        if (!row || (m_state != TLWDataSetState::Edit && m_state != TLWDataSetState::Insert))
            return;
    }
    row[index] = converted;
    // Only stored fields are marked as changed one by one; the others just set m_modified.
    if (field.m_role == TLWFieldRole::Stored)
        m_changed[size_t(index)] = 1;
    m_modified = true;
    // The signals depend on what Notify returns, but the change handler below runs either way.
    if (Notify(PendingRow, ActiveRow())) {
        Q_EMIT CellChanged(m_cur, index);
        Q_EMIT FieldChanged(&field);
    }
    if (field.m_onChange) {
        // The handler may detach or replace itself while it runs.
        const TLWField::TChangeEvent handler = field.m_onChange;
        handler(field);
    }
}
