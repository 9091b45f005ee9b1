// TLWDataSet set-up: its fields; opening: rows read at once or on several connections; closing.
#include "uLWDataSet.h"

#include "uLWBatchLoader.h"
#include "uLWDataSetPrivate.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteTransaction.h"

#include <QFileInfo>
#include <algorithm>
#include <thread>

using namespace LWDataSetPrivate;

namespace {

// Makes the form under which m_fieldIndex and m_pictureLoads hold field names, so "Metal" and
// "METAL" meet in one entry. Whoever stores or looks up a name in them has to pass it through here
// first.
QString Upper(const QString& name) {
    return name.toUpper();
}

// Whether value, read from the column as kind, is what the file holds there: written back into a
// column of the same declared type it gives the same storage class and value.
bool HeldAsStored(const TSQLiteStatement& statement, int column, TLWFieldKind kind, const QVariant& value) {
    // The storage class of the value itself decides, not the declared type, as SQLite lets a
    // column hold values of different classes.
    switch (statement.ColumnType(column)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        if (kind == TLWFieldKind::Integer)
            return true;
        // Only 0 and 1 survive a trip through a boolean; a stored 2 would come back as something
        // else.
        if (kind == TLWFieldKind::Boolean) {
            const qint64 v = statement.ColumnInt64(column);
            return v == 0 || v == 1;
        }
        return false;
    case SQLITE_FLOAT:
        return kind == TLWFieldKind::Float || kind == TLWFieldKind::Currency;
    case SQLITE_TEXT:
        if (kind == TLWFieldKind::Text || kind == TLWFieldKind::Memo)
            return true;
        // A date has to be spelled exactly as it would be written: "2024-03-05" passes, while
        // "2024-3-5" or a date followed by a time does not, since formatting the date again gives
        // a different text.
        return kind == TLWFieldKind::Date && value.isValid() &&
               value.toDate().toString(QStringLiteral("yyyy-MM-dd")) == statement.ColumnText(column);
    case SQLITE_BLOB:
        return kind == TLWFieldKind::Blob;
    }
    return false;
}

} // namespace

TLWDataSet::TLWDataSet(TSQLiteConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection) {}

TLWDataSet::~TLWDataSet() {
    // Raised before Close, so that whatever closing calls can already tell that the object is
    // going away.
    m_destroying = true;
    Close();
}

// ---- set-up ----

void TLWDataSet::CheckInactive() const {
    if (Active())
        Raise(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TLWDataSet::CheckActive() const {
    if (!Active())
        Raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TLWDataSet::CheckUpdatable() const {
    if (!CanModify())
        Raise(QStringLiteral("Cannot modify a read-only dataset"));
}

void TLWDataSet::SetConnection(TSQLiteConnection* connection) {
    CheckInactive();
    m_connection = connection;
}

// The text is merely kept here; an error in it shows when Open prepares it.
void TLWDataSet::SetSQL(const QString& select) {
    CheckInactive();
    m_sql = select;
}

void TLWDataSet::SetUpdateTable(const QString& table) {
    CheckInactive();
    m_updateTable = table;
}

void TLWDataSet::SetKeyField(const QString& fieldName) {
    CheckInactive();
    m_keyFieldName = fieldName;
}

// A promise about the order of the rows: it makes ReadAll sort them by key and is one of the
// conditions for reading them in key ranges on several connections.
void TLWDataSet::SetOrderedByKey(bool ordered) {
    CheckInactive();
    m_orderedByKey = ordered;
}

// Kept by name and not in the field, because the field may not exist yet: PrepareFields applies it
// at the next opening, also to fields it makes from the statement.
void TLWDataSet::SetPictureLoad(const QString& fieldName, TLWPictureLoad load) {
    CheckInactive();
    m_pictureLoads[Upper(fieldName)] = load;
}

// Allowed while open, as the numbers are looked at when rows are next read. The lower bound of 1
// matters: PlanConnections divides by the rows per connection.
void TLWDataSet::SetReadConnections(int count, int minRowsPerConnection) {
    m_readConnections = std::clamp(count, 1, 64);
    m_minRowsPerConnection = std::max(1, minRowsPerConnection);
}

void TLWDataSet::SetPictureCacheLimits(qint64 byteLimit, int countLimit) {
    m_cache.SetLimits(byteLimit, countLimit);
}

TLWField& TLWDataSet::AddField(const QString& name, TLWFieldKind kind, int size, TLWFieldRole role) {
    CheckInactive();
    // The comparison ignores case, so "Name" and "NAME" cannot both be added. An empty name is
    // refused with the same message.
    if (name.isEmpty() || m_fieldIndex.contains(Upper(name)))
        Raise(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (kind == TLWFieldKind::Text && size <= 0)
        size = LWDefaultTextSize;
    // Each field lives in an allocation of its own, so the reference returned stays good while the
    // vector grows, and also over reopening, where PrepareFields removes just the fields it made
    // itself.
    m_fields.push_back(std::make_unique<TLWField>(*this, name, kind, size, role));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    m_fieldIndex.insert(Upper(name), int(m_fields.size()) - 1);
    m_exactIndex.insert(name, int(m_fields.size()) - 1);
    return *m_fields.back();
}

TLWField* TLWDataSet::FindField(const QString& name) const {
    // The exact spelling is tried first, which spares the upper-case copy of the name in the
    // common case.
    if (const auto exact = m_exactIndex.constFind(name); exact != m_exactIndex.constEnd())
        return m_fields[size_t(*exact)].get();
    const auto it = m_fieldIndex.constFind(Upper(name));
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

TLWField* TLWDataSet::FieldByName(const QString& name) const {
    TLWField* field = FindField(name);
    if (!field)
        Raise(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

TLWField* TLWDataSet::KeyField() const {
    return m_keyIndex >= 0 ? m_fields[size_t(m_keyIndex)].get() : nullptr;
}

void TLWDataSet::FieldPropertiesChanged() {
    if (Notify(PendingFields))
        Q_EMIT FieldsChanged();
}

// ---- opening ----

QString TLWDataSet::StatementText() const {
    // Without a statement, the data set reads the whole update table.
    QString sql = m_sql.isEmpty() && !m_updateTable.isEmpty()
                      ? QStringLiteral("SELECT * FROM ") + QuoteIdentifier(m_updateTable)
                      : m_sql;
    // The statement is read as a sub-query; a closing semicolon would end it early.
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == QLatin1Char(';')))
        sql.chop(1);
    if (sql.isEmpty())
        Raise(QStringLiteral("No SQL statement"));
    return sql;
}

// Used when no field with a column was declared: makes one field per distinct column name. Fields
// that were declared without a column (calculated or internal) keep their names; a column of the
// same name is passed over.
void TLWDataSet::CreateFieldsFromStatement(const TSQLiteStatement& probe) {
    std::vector<std::unique_ptr<TLWField>> created;
    QHash<QString, int> seen;
    for (int column = 0; column < probe.ColumnCount(); ++column) {
        QString name, hint;
        SplitColumnAlias(probe.ColumnName(column), name, hint);
        // A second column of the same name (a join) is left out; the first one counts.
        if (name.isEmpty() || seen.contains(Upper(name)) || m_fieldIndex.contains(Upper(name)))
            continue;
        seen.insert(Upper(name), column);
        const QString table = probe.ColumnTableName(column);
        const QString origin = probe.ColumnOriginName(column);
        // SQLite names an origin column just for a result that comes straight from a table. An
        // expression, or a column of another joined table, therefore becomes a computed field and
        // is not treated as part of the update table.
        const bool stored = !m_updateTable.isEmpty() && !origin.isEmpty() &&
                            table.compare(m_updateTable, Qt::CaseInsensitive) == 0;
        // A type hint in the column's alias wins over the declared type; an expression has no
        // declared type, so the hint is its one way to a definite kind.
        const TLWColumnType type =
            ColumnTypeFromDeclared(hint.isEmpty() ? probe.ColumnDeclType(column) : hint);
        auto field =
            std::make_unique<TLWField>(*this, name, type.Kind, type.Known ? type.Size : LWDefaultTextSize,
                                       stored ? TLWFieldRole::Stored : TLWFieldRole::Computed);
        field->m_autoCreated = true;
        // The kind is provisional here: ReadAll replaces it with that of the first row's value.
        field->m_kindFromData = !type.Known;
        field->m_column = column;
        if (stored) {
            field->m_origin = origin;
            const char* declared = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            if (sqlite3_table_column_metadata(m_connection->Handle(), nullptr, table.toUtf8().constData(),
                                              origin.toUtf8().constData(), &declared, nullptr, &notNull,
                                              &primaryKey, &autoIncrement) == SQLITE_OK) {
                // An INTEGER PRIMARY KEY is the row id: the database assigns it.
                const bool rowId = primaryKey && declared && QByteArray(declared).toUpper() == "INTEGER";
                field->m_autoIncrement = autoIncrement || rowId;
                // A key the database assigns is still empty when a row is inserted, so it is not
                // demanded even if the column is declared NOT NULL.
                field->m_required = notNull && !field->m_autoIncrement;
            }
        }
        created.push_back(std::move(field));
    }
    // Made fields come first, in the statement's order; declared ones follow.
    m_fields.insert(m_fields.begin(), std::make_move_iterator(created.begin()),
                    std::make_move_iterator(created.end()));
}

void TLWDataSet::BindDeclaredFields(const TSQLiteStatement& probe) {
    QHash<QString, int> columns;
    // Runs backwards because insert replaces an earlier entry: for the columns a, b, a, the name A
    // is first given 2 and then 0, which stays.
    for (int column = probe.ColumnCount() - 1; column >= 0; --column) {
        QString name, hint;
        SplitColumnAlias(probe.ColumnName(column), name, hint);
        columns.insert(Upper(name), column); // the first of equal names wins
    }
    for (auto& field : m_fields) {
        // Calculated and internal fields have no column; theirs stays -1 and they get no step in
        // the read plan.
        if (field->m_role != TLWFieldRole::Stored && field->m_role != TLWFieldRole::Computed)
            continue;
        const auto it = columns.constFind(Upper(field->m_name));
        // A declared field the statement does not deliver makes the whole opening fail instead of
        // showing up as a field of nulls.
        if (it == columns.constEnd())
            Raise(QStringLiteral("Field '%1' not found").arg(field->m_name));
        field->m_column = *it;
    }
}

// The index of a field is its place in m_fields, which is also its place in a row. Whenever fields
// are added, removed or shifted, both name tables and the stored indexes have to be rebuilt
// together.
void TLWDataSet::IndexFields() {
    m_fieldIndex.clear();
    m_exactIndex.clear();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fieldIndex.insert(Upper(m_fields[i]->m_name), int(i));
        m_exactIndex.insert(m_fields[i]->m_name, int(i));
    }
}

// Matches the fields to the statement just prepared and derives from them what reading needs: the
// key, the lazy pictures, the read plan and the lists of internal and calculated fields. It must
// run before ComposeSelect and before a row store is made, as both depend on its results.
void TLWDataSet::PrepareFields(const TSQLiteStatement& probe) {
    // Fields made at the last opening give way to those of this statement.
    std::erase_if(m_fields, [](const auto& f) { return f->m_autoCreated; });
    for (auto& field : m_fields)
        field->m_column = -1;
    // Needed before fields are made, since CreateFieldsFromStatement looks in the index for names
    // already taken.
    IndexFields();
    // Calculated and internal fields do not count: a data set that declares nothing else still
    // gets its other fields from the statement.
    const bool declared = std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) {
        return f->m_role == TLWFieldRole::Stored || f->m_role == TLWFieldRole::Computed;
    });
    if (declared)
        BindDeclaredFields(probe);
    else
        CreateFieldsFromStatement(probe);
    // Fields made from the statement were put in front, so the declared ones have moved and are
    // numbered anew.
    IndexFields();

    const TLWField* key = FindField(m_keyFieldName);
    m_keyIndex = key && key->m_column >= 0 ? key->m_index : -1;
    // The full column name as the statement gives it, with any type hint in its alias, because the
    // wrapping statement has to refer to the column by that name.
    m_keyColumn = m_keyIndex >= 0 ? probe.ColumnName(key->m_column) : QString();
    // A picture left out of the row must be fetched later by key from the update table. Without
    // either of them, pictures are read along with the rows.
    const bool canReadByKey = m_keyIndex >= 0 && !m_updateTable.isEmpty();

    const size_t n = m_fields.size();
    // Atomic because ReadColumns sets these flags from several reading threads at once. The new
    // array starts with every flag false, so findings of the last opening are forgotten.
    m_oddValues = std::make_unique<std::atomic<bool>[]>(n);
    m_oddValueCount = n;
    m_lazy.assign(n, 0);
    m_readPlan.clear();
    m_internalFields.clear();
    m_calculatedFields.clear();
    for (auto& field : m_fields) {
        if (const auto it = m_pictureLoads.find(Upper(field->m_name)); it != m_pictureLoads.end())
            field->m_pictureLoad = it->second;
        const bool lazy = canReadByKey && field->m_role == TLWFieldRole::Stored &&
                          field->m_kind == TLWFieldKind::Blob &&
                          field->m_pictureLoad != TLWPictureLoad::WithRows;
        m_lazy[size_t(field->m_index)] = lazy;
        // The step carries copies of what reading needs, so a later change of a field's kind has
        // to be made in the step as well, as ReadAll does.
        if (field->m_column >= 0)
            m_readPlan.push_back(
                TReadStep{field->m_index, field->m_column, field->m_kind, lazy, field->m_keepsStoredValue});
        if (field->m_role == TLWFieldRole::Internal)
            m_internalFields.push_back(field->m_index);
        if (field->m_role == TLWFieldRole::Calculated)
            m_calculatedFields.push_back(field->m_index);
    }
}

// For columns id, photo (lazy) and note (without a field), the list becomes id, length(photo),
// NULL. The length of a null is null, so a missing picture stays distinct from an empty one, whose
// length is 0.
QString TLWDataSet::ComposeSelect() const {
    // The statement is wrapped so that a picture column gives only its length, which SQLite takes
    // from the row's header without copying the picture, and unused columns give nothing. Column
    // numbers stay the same.
    std::vector<int> fieldOfColumn(size_t(m_columnNames.size()), -1);
    for (const TReadStep& step : m_readPlan)
        fieldOfColumn[size_t(step.Column)] = step.Field;
    QStringList columns;
    for (int column = 0; column < int(m_columnNames.size()); ++column) {
        const int field = fieldOfColumn[size_t(column)];
        const QString ref = ResultColumn(m_columnNames[column]);
        if (field < 0)
            columns << QStringLiteral("NULL");
        else if (m_lazy[size_t(field)])
            columns << QStringLiteral("length(") + ref + QLatin1Char(')');
        else
            columns << ref;
    }
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + FromStatement();
}

QString TLWDataSet::FromStatement() const {
    // The line breaks keep a trailing comment of the statement from swallowing the parenthesis.
    return QStringLiteral(" FROM (\n") + StatementText() + QStringLiteral("\n) AS lw_q");
}

QString TLWDataSet::ResultColumn(const QString& name) {
    return QStringLiteral("lw_q.") + QuoteIdentifier(name);
}

// Uses the same column list as the full read, so the row found can be read with the same plan. The
// select text ends after the sub-query's alias, which is why a WHERE can simply be appended.
QString TLWDataSet::RowByKeySQL() const {
    return m_selectText + QStringLiteral(" WHERE ") + ResultColumn(m_keyColumn) + QStringLiteral(" = ?1");
}

// Fills the fields of one row that have a column; internal and calculated ones are left to
// PrepareRows. It may run on several threads at once, provided each passes its own statement, row
// and pools: the flags for odd values are the one thing written in common.
void TLWDataSet::ReadColumns(const TSQLiteStatement& statement, QVariant* row,
                             std::vector<TLWTextPool>* pools) const {
    for (size_t i = 0; i < m_readPlan.size(); ++i) {
        const TReadStep& step = m_readPlan[i];
        if (pools && step.Kind == TLWFieldKind::Text && statement.ColumnType(step.Column) == SQLITE_TEXT) {
            sqlite3_stmt* handle = statement.Handle();
            // The text is asked for before its byte count, so that the count belongs to the UTF-8
            // form just delivered.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, step.Column));
            row[step.Field] = QVariant((*pools)[i].Text(text, sqlite3_column_bytes(handle, step.Column)));
        } else if (step.Lazy) {
            // Only whether there is a picture, and its size, are known until it is asked for.
            row[step.Field] = statement.IsNull(step.Column)
                                  ? QVariant()
                                  : QVariant(qlonglong(statement.ColumnInt64(step.Column)));
        } else {
            row[step.Field] = ReadColumn(statement, step.Column, step.Kind);
        }
        // Lazy columns are left out: what was read there is a length, whose storage class says
        // nothing about the picture. For other columns an odd value raises the field's flag, and a
        // field that keeps stored values gets the value as the file has it in place of the
        // converted one.
        if (!step.Lazy && !HeldAsStored(statement, step.Column, step.Kind, row[step.Field])) {
            m_oddValues[size_t(step.Field)].store(true, std::memory_order_relaxed);
            if (step.KeepsStored)
                row[step.Field] = statement.ColumnValue(step.Column);
        }
    }
}

// Reads a single value by the same rule as ReadColumns, but without raising the flag for odd
// values. The column is passed separately, as it may stand elsewhere in another statement.
QVariant TLWDataSet::ReadStepValue(const TSQLiteStatement& statement, int column, const TReadStep& step) {
    QVariant value = ReadColumn(statement, column, step.Kind);
    if (step.KeepsStored && !HeldAsStored(statement, column, step.Kind, value))
        value = statement.ColumnValue(column);
    return value;
}

// True once a row read by ReadColumns since the last PrepareFields held an odd value in this
// field. An index out of range, such as -1, gives false.
bool TLWDataSet::ReadOddValue(int field) const {
    return field >= 0 && size_t(field) < m_oddValueCount &&
           m_oddValues[size_t(field)].load(std::memory_order_relaxed);
}

void TLWDataSet::FillInternal(QVariant* row) {
    if (m_internalFields.empty())
        return;
    // The expression receives just the data set, so the row it is evaluated for has to be set
    // there first.
    TReadScope scope(m_readRow, m_readMode, row, TReadMode::ReadRow);
    for (const int index : m_internalFields) {
        TLWField& field = *m_fields[size_t(index)];
        if (!field.m_defaultExpression)
            continue;
        // A result that does not convert to the field's kind becomes null; it does not stop the
        // opening.
        bool ok = false;
        const QVariant value =
            ConvertToKind(field.m_kind, field.m_size, field.m_defaultExpression(*this), ok);
        row[index] = ok ? value : QVariant();
    }
}

void TLWDataSet::Calculate(QVariant* row) {
    if (m_calculatedFields.empty())
        return;
    // Cleared first because the row may have been calculated before: a value the handler does not
    // set this time must not remain from the last run.
    for (const int index : m_calculatedFields)
        row[index] = QVariant();
    if (!m_onCalcFields)
        return;
    TReadScope scope(m_readRow, m_readMode, row, TReadMode::ReadRow);
    m_onCalcFields(*this);
}

void TLWDataSet::PrepareRows(const std::vector<QVariant*>& rows) {
    for (QVariant* row : rows) {
        // Internal fields come before the calculation, so that its handler finds them filled.
        FillInternal(row);
        Calculate(row);
    }
}

// Finds the held row that equals the one just read, or gives null. The held rows must be sorted by
// key in ascending order, as the search is binary. A hit is marked in reused at the position of
// that row.
QVariant* TLWDataSet::Reusable(const QVariant* row, const std::vector<QVariant*>& reuse,
                               std::vector<char>* reused) const {
    const qint64 key = RowKey(row);
    const auto it = std::lower_bound(reuse.begin(), reuse.end(), key,
                                     [this](const QVariant* r, qint64 k) { return RowKey(r) < k; });
    if (it == reuse.end() || RowKey(*it) != key)
        return nullptr;
    // One differing value is enough to make it a new row. Internal and calculated fields are not
    // in the plan and so play no part; ReadAll and ReadOnConnections compute them again anyway.
    for (const TReadStep& step : m_readPlan)
        if ((*it)[step.Field] != row[step.Field])
            return nullptr;
    (*reused)[size_t(it - reuse.begin())] = 1;
    // Threads reading separate key ranges hit separate rows, and so write separate elements of
    // reused. That needs a vector of char; one of bool packs several marks into a shared byte.
    return *it;
}

void TLWDataSet::ReadRows(TSQLiteStatement& select, TLWRowStore& store, std::vector<QVariant*>& rows,
                          const std::vector<QVariant*>* reuse, std::vector<char>* reused) const {
    // One pool per plan step and made anew for each call, so that no two threads share one.
    std::vector<TLWTextPool> pools(m_readPlan.size());
    // Read again, a row is first read aside: one that reads as a row held stays that row and
    // takes no room in the store.
    std::vector<QVariant> aside(reuse ? m_fields.size() : 0);
    while (select.Step()) {
        if (!reuse) {
            QVariant* row = store.Allocate();
            ReadColumns(select, row, &pools);
            rows.push_back(row);
            continue;
        }
        ReadColumns(select, aside.data(), &pools);
        if (QVariant* same = Reusable(aside.data(), *reuse, reused)) {
            rows.push_back(same);
            continue;
        }
        QVariant* row = store.Allocate();
        // The values can be moved out, since the next ReadColumns assigns each of these fields
        // again.
        for (const TReadStep& step : m_readPlan)
            row[step.Field] = std::move(aside[size_t(step.Field)]);
        rows.push_back(row);
    }
}

// Decides whether the rows can be cut into key ranges and, if so, delivers the lowest and highest
// key. The key has to be one the database assigns, a whole number, so that ranges without gaps
// between them cover each row once.
bool TLWDataSet::CanReadByKeyRange(qint64& firstKey, qint64& lastKey) const {
    if (!m_orderedByKey || m_keyIndex < 0 || m_updateTable.isEmpty() ||
        !m_fields[size_t(m_keyIndex)]->m_autoIncrement)
        return false;
    // The other connections open the file by name; a file of no name (temporary) has none.
    const char* file = sqlite3_db_filename(m_connection->Handle(), "main");
    if (!file || !*file || !QFileInfo::exists(m_connection->FileName()))
        return false;
    // A column whose kind its first value decides is read on one connection.
    for (const TReadStep& step : m_readPlan)
        if (m_fields[size_t(step.Field)]->m_kindFromData)
            return false;
    const QString key = ResultColumn(m_keyColumn);
    const QString from = FromStatement();
    // Two statements, because SQLite can answer a lone min or max from one end of the index, while
    // asking for both in one statement makes it scan.
    TSQLiteStatement low(*m_connection, QStringLiteral("SELECT min(") + key + QLatin1Char(')') + from);
    TSQLiteStatement high(*m_connection, QStringLiteral("SELECT max(") + key + QLatin1Char(')') + from);
    // With no rows, min and max are null and there is nothing to share out.
    if (!low.Step() || low.IsNull(0) || !high.Step() || high.IsNull(0))
        return false;
    firstKey = low.ColumnInt64(0);
    lastKey = high.ColumnInt64(0);
    // Each range must be read by a search on the row id, not by a scan of the whole table.
    TSQLiteStatement plan(*m_connection, QStringLiteral("EXPLAIN QUERY PLAN ") + KeyRangeSQL());
    bool searched = false;
    while (plan.Step())
        searched = searched || plan.ColumnText(3).contains(QStringLiteral("USING INTEGER PRIMARY KEY"));
    return searched;
}

// Both bounds belong to the range. The statement is prepared on the connection passed in, so a
// worker reads through its own.
void TLWDataSet::ReadKeyRange(TSQLiteConnection& db, const QString& sql, qint64 from, qint64 to,
                              TLWRowStore& store, std::vector<QVariant*>& rows,
                              const std::vector<QVariant*>* reuse, std::vector<char>* reused) const {
    TSQLiteStatement select(db, sql);
    select.BindInt64(1, from);
    select.BindInt64(2, to);
    ReadRows(select, store, rows, reuse, reused);
}

// The upper bound is inclusive so that a range can end at the largest 64-bit key; an exclusive
// bound would have to be one higher and overflow.
QString TLWDataSet::KeyRangeSQL() const {
    const QString key = ResultColumn(m_keyColumn);
    return m_selectText + QStringLiteral(" WHERE ") + key + QStringLiteral(" >= ?1 AND ") + key +
           QStringLiteral(" <= ?2");
}

int TLWDataSet::PlanConnections(qint64& firstKey, qint64& lastKey) const {
    if (!CanReadByKeyRange(firstKey, lastKey))
        return 1;
    // Keys are counted, not rows: gaps only make some ranges lighter. Unsigned, the distance of
    // any two keys is exact.
    const quint64 width = quint64(lastKey) - quint64(firstKey);
    // With keys 1 to 1000 and at least 250 rows per connection, width is 999 and byRows is 3:
    // three connections are used even if four are allowed. With keys 1 to 400 it is 1, and the
    // owner's connection reads alone.
    const quint64 byRows = width / quint64(m_minRowsPerConnection);
    if (byRows < 2)
        return 1;
    return int(std::min<quint64>(quint64(m_readConnections), byRows));
}

// The ranges of one reading. Each thread writes to its own part alone, which is why no lock is
// needed; the vector gets its full size before the first thread starts, so references to parts
// stay valid.
struct TLWDataSet::TReadParts {
    struct TPart {
        qint64 From = 0;
        qint64 To = 0; // the last key, included
        TLWRowStore Store;
        std::vector<QVariant*> Rows;
        std::exception_ptr Error;
    };
    std::vector<TPart> Parts;
};

// Returns true with the rows read and already prepared, in order of their ranges. False means that
// nothing was put into store or rows and that the caller has to read on the data set's own
// connection.
bool TLWDataSet::ReadOnConnections(TLWRowStore& store, std::vector<QVariant*>& rows,
                                   const std::vector<QVariant*>* reuse, std::vector<char>* reused) {
    m_readConnectionsUsed = 1;
    // Changes of the connection not committed yet are seen by it alone.
    if (m_readConnections < 2 || m_connection->InTransaction())
        return false;
    // The connection's own read lock, held until every range is read, keeps other programs from
    // writing meanwhile: every connection reads the same state of the file.
    TSQLiteTransaction snapshot(*m_connection);
    qint64 firstKey = 0, lastKey = 0;
    // The bounds are looked up inside the transaction, so that they fit the state of the file the
    // ranges are read from.
    const int count = PlanConnections(firstKey, lastKey);
    if (count < 2) {
        snapshot.Commit();
        return false;
    }
    TReadParts read;
    read.Parts.resize(size_t(count));
    // Keys 1 to 1000 on three connections give a step of 999 / 3 = 333 and the ranges 1 to 333,
    // 334 to 666 and 667 to 1000; the last one takes up the remainder of the division. As count is
    // never above the width, step is at least 1 and no range turns out empty or reversed.
    const quint64 step = (quint64(lastKey) - quint64(firstKey)) / quint64(count);
    for (int i = 0; i < count; ++i) {
        TReadParts::TPart& part = read.Parts[size_t(i)];
        part.From = qint64(quint64(firstKey) + step * quint64(i));
        part.To = i + 1 < count ? qint64(quint64(firstKey) + step * quint64(i + 1) - 1) : lastKey;
        part.Store = TLWRowStore(m_fields.size());
    }
    const QString sql = KeyRangeSQL();
    const QString fileName = m_connection->FileName();
    const int busyTimeout = m_connection->BusyTimeout();
    // The exception is stored in the part, since one leaving a thread's function would end the
    // program.
    const auto readPart = [&](TReadParts::TPart& part) {
        try {
            TSQLiteConnection db;
            OpenRangeReader(db, fileName, busyTimeout);
            ReadKeyRange(db, sql, part.From, part.To, part.Store, part.Rows, reuse, reused);
        } catch (...) {
            part.Error = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    // With the room reserved, the loop below does not reallocate, and a failure to start a thread
    // is what its handler has to deal with.
    threads.reserve(read.Parts.size());
    try {
        for (size_t i = 1; i < read.Parts.size(); ++i)
            threads.emplace_back(readPart, std::ref(read.Parts[i]));
    } catch (const std::system_error&) {
        // No thread to be had: the ranges not started are read here.
    }
    // While the other ranges are read, this thread gives the rows of those done their defaults
    // and calculations.
    std::exception_ptr prepareError;
    // Runs on the calling thread alone, as preparing rows sets the data set's read row and calls
    // its handlers. The first error is kept and not thrown at once: leaving while threads are
    // still to be joined would end the program.
    const auto prepare = [&](const TReadParts::TPart& part) {
        if (part.Error || prepareError)
            return;
        try {
            PrepareRows(part.Rows);
        } catch (...) {
            prepareError = std::current_exception();
        }
    };
    // Thread t reads part t + 1. With four parts and just one thread started, that thread reads
    // part 1, and this one reads parts 0, 2 and 3.
    const size_t started = threads.size();
    for (size_t i = 0; i < read.Parts.size(); ++i)
        if (i == 0 || i > started)
            readPart(read.Parts[i]);
    for (size_t i = 0; i < read.Parts.size(); ++i)
        if (i == 0 || i > started)
            prepare(read.Parts[i]);
    for (size_t t = 0; t < started; ++t) {
        // A part may be looked at only after its thread has been joined; until then its rows are
        // still being written.
        threads[t].join();
        prepare(read.Parts[t + 1]);
    }
    // Given up only now that each range has been read, as the transaction is what keeps the file
    // unchanged for the others.
    snapshot.Commit();
    // Checked before any row is handed over, so that a failed range leaves store and rows
    // untouched. The marks in reused are reset too, because the rows they were set for are thrown
    // away and the next reading marks afresh.
    for (const TReadParts::TPart& part : read.Parts)
        if (part.Error) {
            // Another program's lock, a connection refused: the data set's own connection reads.
            if (reused)
                std::fill(reused->begin(), reused->end(), 0);
            return false;
        }
    // An error from a default or a calculation has nothing to do with the connection, so reading
    // again would not help and the caller gets it.
    if (prepareError)
        std::rethrow_exception(prepareError);
    size_t total = 0;
    for (const TReadParts::TPart& part : read.Parts)
        total += part.Rows.size();
    rows.reserve(total);
    // The parts follow each other in key order. Their rows are pointers into the stores of the
    // parts, so the main store has to take over that memory as well.
    for (TReadParts::TPart& part : read.Parts) {
        rows.insert(rows.end(), part.Rows.begin(), part.Rows.end());
        store.Adopt(std::move(part.Store));
    }
    m_readConnectionsUsed = count;
    ReturnReadersMemory();
    return true;
}

std::vector<QVariant*> TLWDataSet::ReadAll(TLWRowStore& store, const std::vector<QVariant*>* reuse,
                                           std::vector<char>* reused) {
    std::vector<QVariant*> rows;
    // These rows were prepared while the ranges were being read, so PrepareRows is not called
    // again on this path.
    if (ReadOnConnections(store, rows, reuse, reused)) {
        if (m_orderedByKey)
            SortByKey(rows);
        return rows;
    }
    {
        TSQLiteStatement select(*m_connection, m_selectText);
        // A column without a declared type or hint takes the kind of its first value.
        bool untyped = false;
        for (const TReadStep& step : m_readPlan)
            untyped = untyped || m_fields[size_t(step.Field)]->m_kindFromData;
        // Looks at the first row just for the storage classes of its values; the Reset afterwards
        // lets ReadRows begin with that same row. If there are no rows, the fields keep their
        // provisional kind.
        if (untyped && select.Step()) {
            for (TReadStep& step : m_readPlan) {
                TLWField& field = *m_fields[size_t(step.Field)];
                if (!field.m_kindFromData)
                    continue;
                field.m_kindFromData = false;
                field.m_kind = KindFromStorageClass(select.ColumnType(step.Column));
                field.m_size = field.m_kind == TLWFieldKind::Text ? LWDefaultTextSize : 0;
                // Reading goes by the kind in the step, so it has to change together with the
                // field's.
                step.Kind = field.m_kind;
            }
            select.Reset();
        }
        ReadRows(select, store, rows, reuse, reused);
    }
    // Defaults and calculations run on this thread, also for the rows held already: their
    // calculated values follow what changed since (prices).
    PrepareRows(rows);
    if (m_orderedByKey)
        SortByKey(rows);
    return rows;
}

// Rows mostly arrive in order already, which the check finds in one pass. Without a key field the
// order of the statement stays. Rows to be reused must be in this order for the search in
// Reusable.
void TLWDataSet::SortByKey(std::vector<QVariant*>& rows) const {
    const auto less = [this](const QVariant* a, const QVariant* b) { return RowKey(a) < RowKey(b); };
    if (m_keyIndex >= 0 && !std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
}

// Prepares the statement for its columns, fits the fields to it, composes the wrapped statement
// and reads either all rows or a first part, with the rest loaded in batches. The state changes to
// Browse once rows are there, so a failure before that leaves the data set closed.
void TLWDataSet::Open() {
    if (Active())
        return;
    if (!m_connection || !m_connection->IsOpen())
        Raise(QStringLiteral("Cannot open a dataset without an open database"));
    const QString statement = StatementText();
    try {
        const TSQLiteStatement probe(*m_connection, statement);
        PrepareFields(probe);
        m_columnNames.clear();
        for (int column = 0; column < probe.ColumnCount(); ++column)
            m_columnNames << probe.ColumnName(column);
        // Needs both the column names and the read plan, and so comes after both.
        m_selectText = ComposeSelect();
        // A row is as wide as the number of fields, which is settled only after PrepareFields.
        TLWRowStore store(m_fields.size());
        qint64 firstKey = 0, lastKey = 0;
        const bool batches = CanLoadInBatches(firstKey, lastKey);
        std::vector<QVariant*> rows = batches ? ReadFirstScreen(store) : ReadAll(store);
        // Store, rows, view and cursor change together: the rows point into the store, and the
        // view and cursor are built on the rows.
        ChangeAll([&] {
            m_store = std::move(store);
            m_rows = std::move(rows);
            m_state = TLWDataSetState::Browse;
            RebuildView();
            SetCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
        });
        if (batches)
            StartLoad(firstKey, lastKey);
    } catch (...) {
        // The batch load is stopped before anything is taken down. If the error came after the
        // rows had been installed, as when starting the load fails, they are dropped again; the
        // plan and key are reset in either case.
        StopLoad();
        if (m_state != TLWDataSetState::Inactive)
            DropRows();
        m_readPlan.clear();
        m_lazy.clear();
        m_keyIndex = -1;
        throw;
    }
    // Closing the connection closes the data set with it. The number is set to 0 before Close, so
    // that Close does not try to remove the listener while it is being called.
    m_closeListener = m_connection->AddCloseListener([this] {
        m_closeListener = 0;
        Close();
    });
    // Announced last, when rows, cursor and listener are in place, so that a receiver finds the
    // data set fully open.
    if (Notify(PendingState | PendingCurrent)) {
        Q_EMIT StateChanged();
        Q_EMIT CurrentChanged();
    }
    // Without background loading, Open returns only when the remaining batches are in. If one of
    // them fails, the data set is closed again and the caller gets the error.
    if (m_loader && !m_loadInBackground) {
        try {
            WaitForAll();
        } catch (...) {
            Close();
            throw;
        }
    }
}

// ---- closing ----

void TLWDataSet::DropRows() {
    // View and rows are emptied before the store, since the rows point into its memory.
    ChangeAll([&] {
        m_state = TLWDataSetState::Inactive;
        m_view.clear();
        m_rows.clear();
        m_store.Clear();
        SetCursor(-1, true, true);
    });
}

void TLWDataSet::Close() noexcept {
    // Comes first, before the rows go, and also when the data set is not active.
    StopLoad();
    if (!Active())
        return;
    if (m_closeListener && m_connection)
        m_connection->RemoveCloseListener(m_closeListener);
    m_closeListener = 0;
    // Prepared statements are released here, while the connection still exists: SQLite does not
    // fully close a connection that has statements left.
    m_pictureStatements.clear();
    m_rereadStatement = TSQLiteStatement();
    m_cache.Clear();
    // An edit under way is discarded, not posted.
    m_backup.clear();
    m_changed.clear();
    m_modified = false;
    m_insertReturn = nullptr;
    DropRows();
    if (Notify(PendingState | PendingCurrent)) {
        Q_EMIT StateChanged();
        Q_EMIT CurrentChanged();
    }
}
