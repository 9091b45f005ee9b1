#include "uLWDataSet.h"

#include "uDatabaseError.h"
#include "uLWBatchLoader.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteTransaction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <algorithm>
#include <thread>

namespace {

QString Upper(const QString& name) {
    return name.toUpper();
}

[[noreturn]] void Raise(const QString& message) {
    throw EDataSetError(message);
}

// Whether value, read from the column as kind, is what the file holds there: written back into a
// column of the same declared type it gives the same storage class and value.
bool HeldAsStored(const TSQLiteStatement& statement, int column, TLWFieldKind kind, const QVariant& value) {
    switch (statement.ColumnType(column)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        if (kind == TLWFieldKind::Integer)
            return true;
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
        return kind == TLWFieldKind::Date && value.isValid() &&
               value.toDate().toString(QStringLiteral("yyyy-MM-dd")) == statement.ColumnText(column);
    case SQLITE_BLOB:
        return kind == TLWFieldKind::Blob;
    }
    return false;
}

// Sets the row the fields read from while a row is read in, calculated or filtered, and puts
// the previous one back at the end of the scope.
template <typename Mode> class TReadScope {
public:
    TReadScope(QVariant*& row, Mode& mode, QVariant* newRow, Mode newMode)
        : m_row(row), m_mode(mode), m_savedRow(row), m_savedMode(mode) {
        row = newRow;
        mode = newMode;
    }
    ~TReadScope() {
        m_row = m_savedRow;
        m_mode = m_savedMode;
    }
    TReadScope(const TReadScope&) = delete;
    TReadScope& operator=(const TReadScope&) = delete;

private:
    QVariant*& m_row;
    Mode& m_mode;
    QVariant* m_savedRow;
    Mode m_savedMode;
};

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

TLWDataSet::TLWDataSet(TSQLiteConnection* connection, QObject* parent)
    : QObject(parent), m_connection(connection) {}

TLWDataSet::~TLWDataSet() {
    m_destroying = true;
    Close();
}

template <typename F> void TLWDataSet::ChangeAll(F&& change) {
    const bool notify = Notify();
    if (notify)
        Q_EMIT AboutToReset();
    change();
    if (notify)
        Q_EMIT ResetDone();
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

void TLWDataSet::SetOrderedByKey(bool ordered) {
    CheckInactive();
    m_orderedByKey = ordered;
}

void TLWDataSet::SetPictureLoad(const QString& fieldName, TLWPictureLoad load) {
    CheckInactive();
    m_pictureLoads[Upper(fieldName)] = load;
}

void TLWDataSet::SetReadConnections(int count, int minRowsPerConnection) {
    m_readConnections = std::clamp(count, 1, 64);
    m_minRowsPerConnection = std::max(1, minRowsPerConnection);
}

void TLWDataSet::SetPictureCacheLimits(qint64 byteLimit, int countLimit) {
    m_cache.SetLimits(byteLimit, countLimit);
}

TLWField& TLWDataSet::AddField(const QString& name, TLWFieldKind kind, int size, TLWFieldRole role) {
    CheckInactive();
    if (name.isEmpty() || m_fieldIndex.contains(Upper(name)))
        Raise(QStringLiteral("Duplicate field name '%1'").arg(name));
    if (kind == TLWFieldKind::Text && size <= 0)
        size = LWDefaultTextSize;
    m_fields.push_back(std::make_unique<TLWField>(*this, name, kind, size, role));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    m_fieldIndex.insert(Upper(name), int(m_fields.size()) - 1);
    m_exactIndex.insert(name, int(m_fields.size()) - 1);
    return *m_fields.back();
}

TLWField* TLWDataSet::FindField(const QString& name) const {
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
        const bool stored = !m_updateTable.isEmpty() && !origin.isEmpty() &&
                            table.compare(m_updateTable, Qt::CaseInsensitive) == 0;
        const TLWColumnType type =
            ColumnTypeFromDeclared(hint.isEmpty() ? probe.ColumnDeclType(column) : hint);
        auto field =
            std::make_unique<TLWField>(*this, name, type.Kind, type.Known ? type.Size : LWDefaultTextSize,
                                       stored ? TLWFieldRole::Stored : TLWFieldRole::Computed);
        field->m_autoCreated = true;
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
    for (int column = probe.ColumnCount() - 1; column >= 0; --column) {
        QString name, hint;
        SplitColumnAlias(probe.ColumnName(column), name, hint);
        columns.insert(Upper(name), column); // the first of equal names wins
    }
    for (auto& field : m_fields) {
        if (field->m_role != TLWFieldRole::Stored && field->m_role != TLWFieldRole::Computed)
            continue;
        const auto it = columns.constFind(Upper(field->m_name));
        if (it == columns.constEnd())
            Raise(QStringLiteral("Field '%1' not found").arg(field->m_name));
        field->m_column = *it;
    }
}

void TLWDataSet::IndexFields() {
    m_fieldIndex.clear();
    m_exactIndex.clear();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fieldIndex.insert(Upper(m_fields[i]->m_name), int(i));
        m_exactIndex.insert(m_fields[i]->m_name, int(i));
    }
}

void TLWDataSet::PrepareFields(const TSQLiteStatement& probe) {
    // Fields made at the last opening give way to those of this statement.
    std::erase_if(m_fields, [](const auto& f) { return f->m_autoCreated; });
    for (auto& field : m_fields)
        field->m_column = -1;
    IndexFields();
    const bool declared = std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) {
        return f->m_role == TLWFieldRole::Stored || f->m_role == TLWFieldRole::Computed;
    });
    if (declared)
        BindDeclaredFields(probe);
    else
        CreateFieldsFromStatement(probe);
    IndexFields();

    const TLWField* key = FindField(m_keyFieldName);
    m_keyIndex = key && key->m_column >= 0 ? key->m_index : -1;
    m_keyColumn = m_keyIndex >= 0 ? probe.ColumnName(key->m_column) : QString();
    const bool canReadByKey = m_keyIndex >= 0 && !m_updateTable.isEmpty();

    const size_t n = m_fields.size();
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
        if (field->m_column >= 0)
            m_readPlan.push_back(TReadStep{field->m_index, field->m_column, field->m_kind, lazy});
        if (field->m_role == TLWFieldRole::Internal)
            m_internalFields.push_back(field->m_index);
        if (field->m_role == TLWFieldRole::Calculated)
            m_calculatedFields.push_back(field->m_index);
    }
}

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

QString TLWDataSet::RowByKeySQL() const {
    return m_selectText + QStringLiteral(" WHERE ") + ResultColumn(m_keyColumn) + QStringLiteral(" = ?1");
}

void TLWDataSet::ReadColumns(const TSQLiteStatement& statement, QVariant* row,
                             std::vector<TLWTextPool>* pools) const {
    for (size_t i = 0; i < m_readPlan.size(); ++i) {
        const TReadStep& step = m_readPlan[i];
        if (pools && step.Kind == TLWFieldKind::Text && statement.ColumnType(step.Column) == SQLITE_TEXT) {
            sqlite3_stmt* handle = statement.Handle();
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
        if (!step.Lazy && !HeldAsStored(statement, step.Column, step.Kind, row[step.Field]))
            m_oddValues[size_t(step.Field)].store(true, std::memory_order_relaxed);
    }
}

bool TLWDataSet::ReadOddValue(int field) const {
    return field >= 0 && size_t(field) < m_oddValueCount &&
           m_oddValues[size_t(field)].load(std::memory_order_relaxed);
}

void TLWDataSet::FillInternal(QVariant* row) {
    if (m_internalFields.empty())
        return;
    TReadScope scope(m_readRow, m_readMode, row, TReadMode::ReadRow);
    for (const int index : m_internalFields) {
        TLWField& field = *m_fields[size_t(index)];
        if (!field.m_defaultExpression)
            continue;
        bool ok = false;
        const QVariant value =
            ConvertToKind(field.m_kind, field.m_size, field.m_defaultExpression(*this), ok);
        row[index] = ok ? value : QVariant();
    }
}

void TLWDataSet::Calculate(QVariant* row) {
    if (m_calculatedFields.empty())
        return;
    for (const int index : m_calculatedFields)
        row[index] = QVariant();
    if (!m_onCalcFields)
        return;
    TReadScope scope(m_readRow, m_readMode, row, TReadMode::ReadRow);
    m_onCalcFields(*this);
}

void TLWDataSet::PrepareRows(const std::vector<QVariant*>& rows) {
    for (QVariant* row : rows) {
        FillInternal(row);
        Calculate(row);
    }
}

QVariant* TLWDataSet::Reusable(const QVariant* row, const std::vector<QVariant*>& reuse,
                               std::vector<char>* reused) const {
    const qint64 key = RowKey(row);
    const auto it = std::lower_bound(reuse.begin(), reuse.end(), key,
                                     [this](const QVariant* r, qint64 k) { return RowKey(r) < k; });
    if (it == reuse.end() || RowKey(*it) != key)
        return nullptr;
    for (const TReadStep& step : m_readPlan)
        if ((*it)[step.Field] != row[step.Field])
            return nullptr;
    (*reused)[size_t(it - reuse.begin())] = 1;
    return *it;
}

void TLWDataSet::ReadRows(TSQLiteStatement& select, TLWRowStore& store, std::vector<QVariant*>& rows,
                          const std::vector<QVariant*>* reuse, std::vector<char>* reused) const {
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
        for (const TReadStep& step : m_readPlan)
            row[step.Field] = std::move(aside[size_t(step.Field)]);
        rows.push_back(row);
    }
}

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
    TSQLiteStatement low(*m_connection, QStringLiteral("SELECT min(") + key + QLatin1Char(')') + from);
    TSQLiteStatement high(*m_connection, QStringLiteral("SELECT max(") + key + QLatin1Char(')') + from);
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

void TLWDataSet::ReadKeyRange(TSQLiteConnection& db, const QString& sql, qint64 from, qint64 to,
                              TLWRowStore& store, std::vector<QVariant*>& rows,
                              const std::vector<QVariant*>* reuse, std::vector<char>* reused) const {
    TSQLiteStatement select(db, sql);
    select.BindInt64(1, from);
    select.BindInt64(2, to);
    ReadRows(select, store, rows, reuse, reused);
}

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
    const quint64 byRows = width / quint64(m_minRowsPerConnection);
    if (byRows < 2)
        return 1;
    return int(std::min<quint64>(quint64(m_readConnections), byRows));
}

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
    const int count = PlanConnections(firstKey, lastKey);
    if (count < 2) {
        snapshot.Commit();
        return false;
    }
    TReadParts read;
    read.Parts.resize(size_t(count));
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
    const auto prepare = [&](const TReadParts::TPart& part) {
        if (part.Error || prepareError)
            return;
        try {
            PrepareRows(part.Rows);
        } catch (...) {
            prepareError = std::current_exception();
        }
    };
    const size_t started = threads.size();
    for (size_t i = 0; i < read.Parts.size(); ++i)
        if (i == 0 || i > started)
            readPart(read.Parts[i]);
    for (size_t i = 0; i < read.Parts.size(); ++i)
        if (i == 0 || i > started)
            prepare(read.Parts[i]);
    for (size_t t = 0; t < started; ++t) {
        threads[t].join();
        prepare(read.Parts[t + 1]);
    }
    snapshot.Commit();
    for (const TReadParts::TPart& part : read.Parts)
        if (part.Error) {
            // Another program's lock, a connection refused: the data set's own connection reads.
            if (reused)
                std::fill(reused->begin(), reused->end(), 0);
            return false;
        }
    if (prepareError)
        std::rethrow_exception(prepareError);
    size_t total = 0;
    for (const TReadParts::TPart& part : read.Parts)
        total += part.Rows.size();
    rows.reserve(total);
    for (TReadParts::TPart& part : read.Parts) {
        rows.insert(rows.end(), part.Rows.begin(), part.Rows.end());
        store.Adopt(std::move(part.Store));
    }
    m_readConnectionsUsed = count;
    return true;
}

std::vector<QVariant*> TLWDataSet::ReadAll(TLWRowStore& store, const std::vector<QVariant*>* reuse,
                                           std::vector<char>* reused) {
    std::vector<QVariant*> rows;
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
        if (untyped && select.Step()) {
            for (TReadStep& step : m_readPlan) {
                TLWField& field = *m_fields[size_t(step.Field)];
                if (!field.m_kindFromData)
                    continue;
                field.m_kindFromData = false;
                field.m_kind = KindFromStorageClass(select.ColumnType(step.Column));
                field.m_size = field.m_kind == TLWFieldKind::Text ? LWDefaultTextSize : 0;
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

void TLWDataSet::SortByKey(std::vector<QVariant*>& rows) const {
    const auto less = [this](const QVariant* a, const QVariant* b) { return RowKey(a) < RowKey(b); };
    if (m_keyIndex >= 0 && !std::is_sorted(rows.begin(), rows.end(), less))
        std::stable_sort(rows.begin(), rows.end(), less);
}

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
        m_selectText = ComposeSelect();
        TLWRowStore store(m_fields.size());
        qint64 firstKey = 0, lastKey = 0;
        const bool batches = CanLoadInBatches(firstKey, lastKey);
        std::vector<QVariant*> rows = batches ? ReadFirstScreen(store) : ReadAll(store);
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
        StopLoad();
        if (m_state != TLWDataSetState::Inactive)
            DropRows();
        m_readPlan.clear();
        m_lazy.clear();
        m_keyIndex = -1;
        throw;
    }
    m_closeListener = m_connection->AddCloseListener([this] {
        m_closeListener = 0;
        Close();
    });
    if (Notify(PendingState | PendingCurrent)) {
        Q_EMIT StateChanged();
        Q_EMIT CurrentChanged();
    }
    if (m_loader && !m_loadInBackground) {
        try {
            WaitForAll();
        } catch (...) {
            Close();
            throw;
        }
    }
}

// ---- loading in batches ----

namespace {

// Wakes the data set on its own thread when a worker has read a batch.
class TLoadEvent : public QEvent {
public:
    explicit TLoadEvent(int generation) : QEvent(EventType()), Generation(generation) {}
    static QEvent::Type EventType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    const int Generation;
};

} // namespace

void TLWDataSet::SetLoadInBatches(bool on, bool inBackground, int batchKeys) {
    m_loadInBatches = on;
    m_loadInBackground = inBackground;
    m_batchKeys = std::max(1, batchKeys);
}

bool TLWDataSet::CanLoadInBatches(qint64& firstKey, qint64& lastKey) const {
    // Changes of the connection not committed yet are seen by it alone.
    if (!m_loadInBatches || m_readConnections < 2 || m_connection->InTransaction())
        return false;
    return CanReadByKeyRange(firstKey, lastKey);
}

std::vector<QVariant*> TLWDataSet::ReadFirstScreen(TLWRowStore& store) {
    // One read transaction: the choice and the rows chosen see the same file.
    TSQLiteTransaction snapshot(*m_connection);
    std::vector<QVariant*> rows = ReadByKeys(FirstScreenKeys(), store);
    snapshot.Commit();
    PrepareRows(rows);
    SortByKey(rows);
    return rows;
}

std::vector<qint64> TLWDataSet::FirstScreenKeys() {
    const int count = m_firstScreen.Rows;
    if (count <= 0)
        return {};
    const bool filtering = m_filtered && m_filter;
    // The fields the choice reads; all of them when a filter does not say which it reads or a
    // field is worked out from others.
    std::vector<char> needed(m_fields.size(), 0);
    bool all = filtering && m_firstScreen.FilterFields.isEmpty();
    struct TOrderField {
        int Field;
        bool Descending;
    };
    std::vector<TOrderField> order;
    for (const TLWFirstScreen::TOrder& o : m_firstScreen.Order)
        if (const TLWField* field = FindField(o.Field)) {
            order.push_back({field->m_index, o.Descending});
            needed[size_t(field->m_index)] = 1;
        }
    if (filtering)
        for (const QString& name : m_firstScreen.FilterFields) {
            const TLWField* field = FindField(name);
            if (field)
                needed[size_t(field->m_index)] = 1;
            else
                all = true;
        }
    for (const auto& field : m_fields)
        if (needed[size_t(field->m_index)] &&
            (field->m_role == TLWFieldRole::Calculated || field->m_role == TLWFieldRole::Internal))
            all = true;
    const QString key = ResultColumn(m_keyColumn);
    std::vector<qint64> keys;
    if (!all && order.empty() && !filtering) {
        // The first rows by key: a search on the row id.
        TSQLiteStatement select(*m_connection, QStringLiteral("SELECT ") + key + FromStatement() +
                                                   QStringLiteral(" ORDER BY ") + key +
                                                   QStringLiteral(" LIMIT ?1"));
        select.BindInt64(1, count);
        while (select.Step())
            keys.push_back(select.ColumnInt64(0));
        return keys;
    }
    // The key and the fields the choice reads, of every row, and nothing else: columns that stand
    // before the pictures are read without following the pictures' pages.
    needed[size_t(m_keyIndex)] = 1;
    std::vector<const TReadStep*> steps;
    QStringList columns;
    for (const TReadStep& step : m_readPlan)
        if (!step.Lazy && needed[size_t(step.Field)]) {
            steps.push_back(&step);
            columns << ResultColumn(m_columnNames[step.Column]);
        }
    TSQLiteStatement select(*m_connection, all ? m_selectText
                                               : QStringLiteral("SELECT ") +
                                                     columns.join(QStringLiteral(", ")) + FromStatement());
    std::function<int(const QVariant&, const QVariant&)> compare = m_firstScreen.Compare;
    if (!compare)
        compare = [](const QVariant& a, const QVariant& b) {
            const QPartialOrdering c = QVariant::compare(a, b);
            return c == QPartialOrdering::Less ? -1 : (c == QPartialOrdering::Greater ? 1 : 0);
        };
    std::vector<QVariant> scratch(m_fields.size());
    std::vector<qint64> candidates;
    std::vector<QVariant> values; // the order's values of each candidate, in a row
    while (select.Step()) {
        if (all) {
            ReadColumns(select, scratch.data());
            FillInternal(scratch.data());
            Calculate(scratch.data());
        } else {
            for (size_t i = 0; i < steps.size(); ++i)
                scratch[size_t(steps[i]->Field)] = ReadColumn(select, int(i), steps[i]->Kind);
        }
        if (filtering && !PassesFilter(scratch.data()))
            continue;
        candidates.push_back(RowKey(scratch.data()));
        for (const TOrderField& o : order)
            values.push_back(scratch[size_t(o.Field)]);
    }
    std::vector<size_t> place(candidates.size());
    for (size_t i = 0; i < place.size(); ++i)
        place[i] = i;
    const size_t width = order.size();
    const auto less = [&](size_t a, size_t b) {
        for (size_t k = 0; k < width; ++k) {
            const int c = compare(values[a * width + k], values[b * width + k]);
            if (c != 0)
                return order[k].Descending ? c > 0 : c < 0;
        }
        return candidates[a] < candidates[b];
    };
    const size_t taken = std::min(place.size(), size_t(count));
    std::partial_sort(place.begin(), place.begin() + ptrdiff_t(taken), place.end(), less);
    keys.reserve(taken);
    for (size_t i = 0; i < taken; ++i)
        keys.push_back(candidates[place[i]]);
    return keys;
}

std::vector<QVariant*> TLWDataSet::ReadByKeys(const std::vector<qint64>& keys, TLWRowStore& store) {
    std::vector<QVariant*> rows;
    if (keys.empty())
        return rows;
    TSQLiteStatement select(*m_connection, RowByKeySQL());
    std::vector<TLWTextPool> pools(m_readPlan.size());
    rows.reserve(keys.size());
    for (const qint64 key : keys) {
        select.BindInt64(1, key);
        if (select.Step()) {
            QVariant* row = store.Allocate();
            ReadColumns(select, row, &pools);
            rows.push_back(row);
        }
        select.Reset();
    }
    return rows;
}

void TLWDataSet::StartLoad(qint64 firstKey, qint64 lastKey) {
    std::vector<TLWBatchLoader::TRange> ranges = TLWBatchLoader::Ranges(firstKey, lastKey, m_batchKeys);
    const int generation = ++m_loadGeneration;
    m_loadedBatches = 0;
    m_loadBatches = int(ranges.size());
    m_deletedWhileLoading.clear();
    const QString sql = KeyRangeSQL();
    m_loader = std::make_unique<TLWBatchLoader>(
        m_connection->FileName(), m_connection->BusyTimeout(), std::move(ranges), m_readConnections,
        m_fields.size(), m_holdLoad,
        [this, sql](TSQLiteConnection& db, TLWBatchLoader::TBatch& batch) {
            ReadKeyRange(db, sql, batch.From, batch.To, batch.Store, batch.Rows);
        },
        [this, generation] { QCoreApplication::postEvent(this, new TLoadEvent(generation)); });
    m_readConnectionsUsed = m_loader->ThreadCount();
    Q_EMIT LoadProgress(0, m_loadBatches);
}

void TLWDataSet::StopLoad() noexcept {
    if (!m_loader)
        return;
    m_loader->Stop();
    m_loader.reset();
    ++m_loadGeneration;
    m_deletedWhileLoading.clear();
}

void TLWDataSet::HoldLoad(int batches) {
    m_holdLoad = batches < 0 ? -1 : batches;
    if (m_loader)
        m_loader->SetAllowance(m_holdLoad);
}

void TLWDataSet::customEvent(QEvent* event) {
    if (event->type() == TLoadEvent::EventType()) {
        if (static_cast<TLoadEvent*>(event)->Generation == m_loadGeneration)
            DeliverBatches();
        return;
    }
    QObject::customEvent(event);
}

void TLWDataSet::WaitForAll() {
    if (!m_loader)
        return;
    // A row being inserted has no key yet: the rows could not be placed around it.
    if (m_state == TLWDataSetState::Insert)
        CheckBrowseMode();
    m_holdLoad = -1;
    m_loader->SetAllowance(-1);
    while (m_loader) {
        m_loader->WaitForBatch();
        DeliverBatches();
    }
}

void TLWDataSet::DeliverBatches() {
    // Rows arriving while a row is inserted wait until it is posted or cancelled (SetState).
    if (!m_loader || m_state == TLWDataSetState::Insert)
        return;
    std::vector<TLWBatchLoader::TBatch> batches = m_loader->Take();
    try {
        for (TLWBatchLoader::TBatch& batch : batches) {
            // A view told of the rows may have closed the data set meanwhile.
            if (!m_loader)
                return;
            if (batch.Error) {
                // Another program's lock, a connection refused: the data set's own connection reads.
                batch.Store = TLWRowStore(m_fields.size(), size_t(m_batchKeys));
                batch.Rows.clear();
                ReadKeyRange(*m_connection, KeyRangeSQL(), batch.From, batch.To, batch.Store, batch.Rows);
            }
            MergeRows(batch.Rows, std::move(batch.Store));
            ++m_loadedBatches;
        }
    } catch (...) {
        // The rows read so far stay; the rest is not read.
        StopLoad();
        Q_EMIT LoadProgress(m_loadBatches, m_loadBatches);
        throw;
    }
    if (!m_loader)
        return;
    if (m_loader->Done())
        StopLoad();
    if (!batches.empty())
        Q_EMIT LoadProgress(m_loadedBatches, m_loadBatches);
}

void TLWDataSet::MergeRows(std::vector<QVariant*>& rows, TLWRowStore&& store) {
    SortByKey(rows);
    // Rows held already (the first screen, rows posted since) are newer than any read of them; a
    // row deleted since it was read stays deleted.
    std::sort(m_deletedWhileLoading.begin(), m_deletedWhileLoading.end());
    const auto keyLess = [this](const QVariant* r, qint64 k) { return RowKey(r) < k; };
    std::erase_if(rows, [&](QVariant* row) {
        const qint64 key = RowKey(row);
        const auto held = std::lower_bound(m_rows.begin(), m_rows.end(), key, keyLess);
        const bool drop = (held != m_rows.end() && RowKey(*held) == key) ||
                          std::binary_search(m_deletedWhileLoading.begin(), m_deletedWhileLoading.end(), key);
        if (drop)
            store.Release(row);
        return drop;
    });
    if (rows.empty())
        return;
    PrepareRows(rows);
    // One pass over the rows held and the rows read, both in key order: the new order of the
    // rows, and the runs of rows the view shows, numbered as the view has them once inserted.
    const bool filtering = m_filtered && m_filter;
    struct TRun {
        int First;
        std::vector<QVariant*> Rows;
    };
    std::vector<TRun> runs;
    std::vector<QVariant*> merged;
    merged.reserve(m_rows.size() + rows.size());
    size_t held = 0, read = 0, shown = 0;
    int viewRow = 0;
    while (held < m_rows.size() || read < rows.size()) {
        if (read == rows.size() || (held < m_rows.size() && RowKey(m_rows[held]) < RowKey(rows[read]))) {
            QVariant* row = m_rows[held++];
            merged.push_back(row);
            if (shown < m_view.size() && m_view[shown] == row) {
                ++shown;
                ++viewRow;
            }
            continue;
        }
        QVariant* row = rows[read++];
        merged.push_back(row);
        if (filtering && !PassesFilter(row))
            continue;
        if (runs.empty() || runs.back().First + int(runs.back().Rows.size()) != viewRow)
            runs.push_back({viewRow, {}});
        runs.back().Rows.push_back(row);
        ++viewRow;
    }
    m_store.Adopt(std::move(store));
    m_rows = std::move(merged);
    const bool wasEmpty = m_view.empty();
    const bool notify = Notify();
    for (const TRun& run : runs) {
        const int last = run.First + int(run.Rows.size()) - 1;
        if (notify)
            Q_EMIT RowsAboutToBeInserted(run.First, last);
        m_view.insert(m_view.begin() + run.First, run.Rows.begin(), run.Rows.end());
        if (m_cur >= run.First)
            m_cur += int(run.Rows.size());
        if (notify)
            Q_EMIT RowsInserted(run.First, last);
    }
    if (wasEmpty && !m_view.empty()) {
        SetCursor(0, true, false);
        if (Notify(PendingCurrent))
            Q_EMIT CurrentChanged();
    } else if (!m_view.empty()) {
        m_eof = false;
    }
}

void TLWDataSet::DropRows() {
    ChangeAll([&] {
        m_state = TLWDataSetState::Inactive;
        m_view.clear();
        m_rows.clear();
        m_store.Clear();
        SetCursor(-1, true, true);
    });
}

void TLWDataSet::Close() noexcept {
    StopLoad();
    if (!Active())
        return;
    if (m_closeListener && m_connection)
        m_connection->RemoveCloseListener(m_closeListener);
    m_closeListener = 0;
    m_pictureStatements.clear();
    m_rereadStatement = TSQLiteStatement();
    m_cache.Clear();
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

// ---- values ----

qint64 TLWDataSet::RowKey(const QVariant* row) const {
    return m_keyIndex >= 0 ? row[m_keyIndex].toLongLong() : 0;
}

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

QVariant TLWDataSet::ReadPicture(const TLWField& field, qint64 key) const {
    const bool cached = field.m_pictureLoad == TLWPictureLoad::Cached;
    if (cached) {
        if (auto hit = m_cache.Find(field.m_index, key))
            return QVariant(*hit);
    }
    auto it = m_pictureStatements.find(field.m_index);
    if (it == m_pictureStatements.end()) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                .arg(QuoteIdentifier(field.Origin()), QuoteIdentifier(m_updateTable),
                                     QuoteIdentifier(m_fields[size_t(m_keyIndex)]->Origin()));
        it = m_pictureStatements.emplace(field.m_index, TSQLiteStatement(*m_connection, sql)).first;
    }
    TSQLiteStatement& statement = it->second;
    struct TResetter {
        TSQLiteStatement& s;
        ~TResetter() { s.Reset(); }
    } resetter{statement};
    statement.BindInt64(1, key);
    QVariant picture;
    if (statement.Step() && !statement.IsNull(0))
        picture = QVariant(statement.ColumnBlob(0));
    if (cached && picture.isValid())
        m_cache.Insert(field.m_index, key, picture.toByteArray());
    return picture;
}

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
    const QVariant converted = ConvertToKind(field.m_kind, field.m_size, value, ok);
    if (!ok)
        Raise(InvalidValueMessage(field.m_kind, value, field.DisplayLabel()));
    QVariant* row = ActiveRow();
    if (m_readMode != TReadMode::None) {
        row[index] = converted;
        return;
    }
    if (field.m_onValidate) {
        const TLWField::TValidateEvent validate = field.m_onValidate;
        validate(field, converted);
        // The handler may have moved or ended the edit.
        row = ActiveRow();
        if (!row || (m_state != TLWDataSetState::Edit && m_state != TLWDataSetState::Insert))
            return;
    }
    row[index] = converted;
    if (field.m_role == TLWFieldRole::Stored)
        m_changed[size_t(index)] = 1;
    m_modified = true;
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

// ---- cursor ----

void TLWDataSet::SetCursor(int row, bool bof, bool eof) {
    m_cur = row;
    m_bof = bof;
    m_eof = eof;
}

void TLWDataSet::MoveCursor(int row) {
    CheckActive();
    if (m_view.empty())
        return;
    row = std::clamp(row, 0, int(m_view.size()) - 1);
    if (row == m_cur)
        return;
    if (m_state != TLWDataSetState::Browse) {
        // Posting or cancelling may add, remove or move rows: follow the target row.
        const QVariant* target = m_view[size_t(row)];
        CheckBrowseMode();
        const auto it = std::find(m_view.begin(), m_view.end(), target);
        if (it == m_view.end())
            return;
        row = int(it - m_view.begin());
    }
    SetCursor(row, false, false);
    if (Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    const int old = m_cur;
    SetCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
    if (old != m_cur && Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    const int old = m_cur;
    SetCursor(int(m_view.size()) - 1, m_view.empty(), true);
    if (old != m_cur && Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::Next() {
    CheckActive();
    CheckBrowseMode();
    if (m_cur + 1 < int(m_view.size())) {
        SetCursor(m_cur + 1, false, false);
        if (Notify(PendingCurrent))
            Q_EMIT CurrentChanged();
    } else {
        m_eof = true;
    }
}

void TLWDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (m_cur > 0) {
        SetCursor(m_cur - 1, false, false);
        if (Notify(PendingCurrent))
            Q_EMIT CurrentChanged();
    } else {
        m_bof = true;
    }
}

void TLWDataSet::MoveTo(int row) {
    MoveCursor(row);
}

int TLWDataSet::RowOfKey(qint64 key) const {
    if (m_keyIndex < 0)
        return -1;
    if (m_orderedByKey && m_state == TLWDataSetState::Browse) {
        const auto it = std::lower_bound(m_view.begin(), m_view.end(), key,
                                         [this](const QVariant* row, qint64 k) { return RowKey(row) < k; });
        return it != m_view.end() && RowKey(*it) == key ? int(it - m_view.begin()) : -1;
    }
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i][m_keyIndex].isValid() && RowKey(m_view[i]) == key)
            return int(i);
    return -1;
}

bool TLWDataSet::Locate(qint64 key) {
    CheckActive();
    CheckBrowseMode();
    const int row = RowOfKey(key);
    if (row < 0)
        return false;
    MoveCursor(row);
    return true;
}

// ---- editing ----

void TLWDataSet::SetState(TLWDataSetState state) {
    if (m_state == state)
        return;
    m_state = state;
    // Rows that arrived while a row was inserted are taken in now.
    if (m_loader && state == TLWDataSetState::Browse)
        QCoreApplication::postEvent(this, new TLoadEvent(m_loadGeneration));
    if (Notify(PendingState))
        Q_EMIT StateChanged();
}

void TLWDataSet::CheckBrowseMode() {
    if (m_state != TLWDataSetState::Edit && m_state != TLWDataSetState::Insert)
        return;
    if (m_modified)
        Post();
    else
        Cancel();
}

void TLWDataSet::Edit() {
    CheckActive();
    if (m_state == TLWDataSetState::Edit || m_state == TLWDataSetState::Insert)
        return;
    if (m_view.empty()) {
        Insert();
        return;
    }
    CheckUpdatable();
    const QVariant* row = m_view[size_t(m_cur)];
    m_backup.assign(row, row + m_fields.size());
    m_changed.assign(m_fields.size(), 0);
    m_modified = false;
    SetState(TLWDataSetState::Edit);
}

void TLWDataSet::Append() {
    StartInsert(true);
}

void TLWDataSet::Insert() {
    StartInsert(false);
}

void TLWDataSet::StartInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    CheckUpdatable();
    QVariant* raw = m_store.Allocate();
    try {
        FillInternal(raw);
        Calculate(raw);
    } catch (...) {
        m_store.Release(raw);
        throw;
    }
    m_insertReturn = m_cur >= 0 ? m_view[size_t(m_cur)] : nullptr;
    const bool atEnd = append || m_view.empty();
    const size_t viewPos = atEnd ? m_view.size() : size_t(m_cur);
    const size_t rowPos = atEnd ? m_rows.size() : RowIndex(m_view[size_t(m_cur)]);
    const bool notify = Notify();
    if (notify)
        Q_EMIT RowsAboutToBeInserted(int(viewPos), int(viewPos));
    m_rows.insert(m_rows.begin() + ptrdiff_t(rowPos), raw);
    m_view.insert(m_view.begin() + ptrdiff_t(viewPos), raw);
    SetCursor(int(viewPos), false, false);
    if (notify)
        Q_EMIT RowsInserted(int(viewPos), int(viewPos));
    m_backup.clear();
    m_changed.assign(m_fields.size(), 0);
    m_modified = false;
    SetState(TLWDataSetState::Insert);
    if (Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
    if (m_afterInsert)
        m_afterInsert(*this);
}

size_t TLWDataSet::RowIndex(const QVariant* row) const {
    return size_t(std::find(m_rows.begin(), m_rows.end(), row) - m_rows.begin());
}

void TLWDataSet::RemoveShownRow(int viewRow, bool discard) {
    QVariant* row = m_view[size_t(viewRow)];
    const bool notify = Notify();
    if (notify)
        Q_EMIT RowsAboutToBeRemoved(viewRow, viewRow);
    m_view.erase(m_view.begin() + viewRow);
    if (discard) {
        const size_t index = RowIndex(row);
        if (index < m_rows.size())
            m_rows.erase(m_rows.begin() + ptrdiff_t(index));
        m_store.Release(row);
    }
    if (m_insertReturn == row)
        m_insertReturn = nullptr;
    const int count = int(m_view.size());
    SetCursor(count == 0 ? -1 : std::min(m_cur, count - 1), count == 0, count == 0);
    if (notify)
        Q_EMIT RowsRemoved(viewRow, viewRow);
}

void TLWDataSet::Cancel() {
    if (m_state == TLWDataSetState::Edit) {
        QVariant* row = m_view[size_t(m_cur)];
        std::copy(m_backup.begin(), m_backup.end(), row);
        m_backup.clear();
        m_changed.clear();
        m_modified = false;
        SetState(TLWDataSetState::Browse);
        if (Notify(PendingRow, ActiveRow()))
            Q_EMIT RowChanged(m_cur);
    } else if (m_state == TLWDataSetState::Insert) {
        const QVariant* back = m_insertReturn;
        m_changed.clear();
        m_modified = false;
        SetState(TLWDataSetState::Browse);
        RemoveShownRow(m_cur, true);
        if (back) {
            const auto it = std::find(m_view.begin(), m_view.end(), back);
            if (it != m_view.end())
                SetCursor(int(it - m_view.begin()), false, false);
        }
        m_insertReturn = nullptr;
        if (Notify(PendingCurrent))
            Q_EMIT CurrentChanged();
    }
}

void TLWDataSet::Post() {
    CheckActive();
    if (m_state != TLWDataSetState::Edit && m_state != TLWDataSetState::Insert)
        return;
    if (m_beforePost)
        m_beforePost(*this);
    // The hook may have cancelled or posted the row itself.
    if (m_state != TLWDataSetState::Edit && m_state != TLWDataSetState::Insert)
        return;
    QVariant* row = m_view[size_t(m_cur)];
    for (const auto& field : m_fields) {
        if (field->m_role == TLWFieldRole::Stored && field->m_required && !field->m_autoIncrement &&
            !row[field->m_index].isValid())
            Raise(QStringLiteral("Field '%1' must have a value").arg(field->DisplayLabel()));
    }
    CheckUpdatable();
    WriteRow(row);
    PlaceAfterPost(row);
}

void TLWDataSet::WriteRow(QVariant* row) {
    const bool inserting = m_state == TLWDataSetState::Insert;
    const TLWField& key = *m_fields[size_t(m_keyIndex)];
    std::vector<const TLWField*> written;
    for (const auto& field : m_fields)
        if (field->m_role == TLWFieldRole::Stored && m_changed[size_t(field->m_index)] &&
            !field->m_autoIncrement)
            written.push_back(field.get());

    TSQLiteTransaction transaction(*m_connection);
    qint64 keyValue = 0;
    if (inserting) {
        QStringList columns, marks;
        for (const TLWField* field : written) {
            columns << QuoteIdentifier(field->Origin());
            marks << QStringLiteral("?");
        }
        const QString sql =
            written.empty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdentifier(m_updateTable))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QuoteIdentifier(m_updateTable), columns.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        TSQLiteStatement statement(*m_connection, sql);
        for (size_t i = 0; i < written.size(); ++i)
            BindAsKind(statement, int(i) + 1, written[i]->m_kind, row[written[i]->m_index]);
        statement.Execute();
        keyValue = key.m_autoIncrement ? m_connection->LastInsertRowId() : row[m_keyIndex].toLongLong();
    } else {
        const qint64 oldKey = m_backup[size_t(m_keyIndex)].toLongLong();
        keyValue = row[m_keyIndex].toLongLong();
        if (!written.empty()) {
            QStringList assignments;
            for (const TLWField* field : written)
                assignments << QuoteIdentifier(field->Origin()) + QStringLiteral(" = ?");
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(QuoteIdentifier(m_updateTable), assignments.join(QStringLiteral(", ")),
                         QuoteIdentifier(key.Origin()));
            TSQLiteStatement statement(*m_connection, sql);
            for (size_t i = 0; i < written.size(); ++i)
                BindAsKind(statement, int(i) + 1, written[i]->m_kind, row[written[i]->m_index]);
            statement.BindInt64(int(written.size()) + 1, oldKey);
            statement.Execute();
            // Another statement may have removed the row; the edit would vanish unnoticed.
            if (m_connection->Changes() == 0)
                Raise(QStringLiteral("Record not found"));
        }
    }

    // Read the row again so that computed columns, defaults and triggers show.
    if (!m_rereadStatement.IsPrepared())
        m_rereadStatement = TSQLiteStatement(*m_connection, RowByKeySQL());
    struct TResetter {
        TSQLiteStatement& s;
        ~TResetter() { s.Reset(); }
    } resetter{m_rereadStatement};
    m_rereadStatement.BindInt64(1, keyValue);
    std::unique_ptr<QVariant[]> fresh;
    if (m_rereadStatement.Step()) {
        fresh.reset(new QVariant[m_fields.size()]);
        ReadColumns(m_rereadStatement, fresh.get());
    }
    m_rereadStatement.Reset();
    transaction.Commit();

    // From here on nothing can fail: the file holds the row.
    if (fresh) {
        for (const TReadStep& step : m_readPlan)
            row[step.Field] = std::move(fresh[step.Field]);
    }
    row[m_keyIndex] = QVariant(qlonglong(keyValue));
    m_cache.RemoveKey(keyValue);
    m_backup.clear();
    m_changed.clear();
    m_modified = false;
    m_insertReturn = nullptr;
}

void TLWDataSet::PlaceAfterPost(QVariant* row) {
    // Defaults and calculations of the stored row; a failing hook leaves the row as posted.
    std::exception_ptr failure;
    try {
        FillInternal(row);
        Calculate(row);
    } catch (...) {
        failure = std::current_exception();
    }
    SetState(TLWDataSetState::Browse);
    if (Notify(PendingRow, ActiveRow()))
        Q_EMIT RowChanged(m_cur);

    if (m_orderedByKey) {
        const qint64 key = RowKey(row);
        // Among the other rows, the place by key.
        int to = 0;
        for (const QVariant* other : m_view)
            if (other != row && RowKey(other) < key)
                ++to;
        const int from = m_cur;
        if (to != from) {
            const bool notify = Notify();
            if (notify)
                Q_EMIT RowAboutToBeMoved(from, to);
            m_view.erase(m_view.begin() + from);
            m_view.insert(m_view.begin() + to, row);
            SetCursor(to, false, false);
            if (notify)
                Q_EMIT RowMoved(from, to);
        }
        const size_t index = RowIndex(row);
        m_rows.erase(m_rows.begin() + ptrdiff_t(index));
        const auto place = std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                            [this](const QVariant* r, qint64 k) { return RowKey(r) < k; });
        m_rows.insert(place, row);
    }
    // A row that no longer passes the filter leaves the view, not the data set.
    if (m_filtered && m_filter && !PassesFilter(row))
        RemoveShownRow(m_cur, false);
    if (Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
    if (failure)
        std::rethrow_exception(failure);
}

void TLWDataSet::Delete() {
    CheckActive();
    if (m_state == TLWDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TLWDataSetState::Edit)
        Cancel();
    if (m_view.empty())
        Raise(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckUpdatable();
    const qint64 key = RowKey(m_view[size_t(m_cur)]);
    TSQLiteStatement statement(
        *m_connection,
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(QuoteIdentifier(m_updateTable), QuoteIdentifier(m_fields[size_t(m_keyIndex)]->Origin())));
    statement.BindInt64(1, key);
    statement.Execute();
    m_cache.RemoveKey(key);
    if (m_loader)
        m_deletedWhileLoading.push_back(key);
    RemoveShownRow(m_cur, true);
    if (Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::Refresh() {
    CheckActive();
    CheckBrowseMode();
    // Everything is read again, at once.
    StopLoad();
    const bool hadRow = m_cur >= 0;
    const qint64 key = hadRow ? RowKey(m_view[size_t(m_cur)]) : 0;
    const int oldRow = m_cur;
    // Read first: a failure leaves the rows as they were. A row that reads as it is held stays
    // the row held, so old and new rows are held at once only where they differ.
    const bool reuse = m_orderedByKey && m_keyIndex >= 0;
    std::vector<char> reused(reuse ? m_rows.size() : 0, 0);
    TLWRowStore store(m_fields.size());
    std::vector<QVariant*> rows = ReadAll(store, reuse ? &m_rows : nullptr, reuse ? &reused : nullptr);
    if (reuse && rows == m_rows) {
        // Every row read as it is held, in the same order: the views have nothing to learn, and
        // keep their selection, groups and scroll position. Only pictures are read anew.
        m_cache.Clear();
        return;
    }
    ChangeAll([&] {
        m_cache.Clear();
        if (reuse) {
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (!reused[i])
                    m_store.Release(m_rows[i]);
            m_store.Adopt(std::move(store));
        } else {
            m_store = std::move(store);
        }
        m_rows = std::move(rows);
        RebuildView();
        const int count = int(m_view.size());
        int row = hadRow ? RowOfKey(key) : -1;
        if (row < 0)
            row = count == 0 ? -1 : std::clamp(oldRow, 0, count - 1);
        SetCursor(row, count == 0, count == 0);
    });
    if (Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::RecalculateAll() {
    CheckActive();
    if (m_calculatedFields.empty())
        return;
    for (QVariant* row : m_rows)
        Calculate(row);
    if (Notify(PendingCalculated))
        Q_EMIT CalculatedChanged();
}

void TLWDataSet::RecalculateAll(const THook& pass) {
    CheckActive();
    if (!pass)
        return;
    {
        TReadScope scope(m_readRow, m_readMode, nullptr, TReadMode::ReadRow);
        for (QVariant* row : m_rows) {
            m_readRow = row;
            pass(*this);
        }
        if (m_state == TLWDataSetState::Edit && !m_backup.empty()) {
            m_readRow = m_backup.data();
            pass(*this);
        }
    }
    if (Notify(PendingCalculated))
        Q_EMIT CalculatedChanged();
}

void TLWDataSet::ForEachStoredRow(const std::function<void(const QVariant* row)>& visit) const {
    const QVariant* editing =
        (m_state == TLWDataSetState::Edit || m_state == TLWDataSetState::Insert) && m_cur >= 0
            ? m_view[size_t(m_cur)]
            : nullptr;
    for (const QVariant* row : m_rows) {
        if (row != editing)
            visit(row);
        else if (m_state == TLWDataSetState::Edit && !m_backup.empty())
            visit(m_backup.data());
    }
}

// ---- filter ----

bool TLWDataSet::PassesFilter(QVariant* row) {
    TReadScope scope(m_readRow, m_readMode, row, TReadMode::Filter);
    return m_filter(*this);
}

void TLWDataSet::RebuildView() {
    m_view.clear();
    m_view.reserve(m_rows.size());
    const bool filtering = m_filtered && m_filter;
    for (QVariant* row : m_rows)
        if (!filtering || PassesFilter(row))
            m_view.push_back(row);
}

void TLWDataSet::ApplyFilter() {
    if (!Active())
        return;
    CheckBrowseMode();
    const QVariant* current = m_cur >= 0 ? m_view[size_t(m_cur)] : nullptr;
    if (!Notify()) {
        // Paused controls take everything in one reset when they resume.
        RebuildView();
        const auto it = std::find(m_view.begin(), m_view.end(), current);
        const bool empty = m_view.empty();
        SetCursor(it != m_view.end() ? int(it - m_view.begin()) : (empty ? -1 : 0), empty, empty);
        return;
    }
    MergeFilteredView();
    const bool empty = m_view.empty();
    const bool kept = m_cur >= 0 && m_view[size_t(m_cur)] == current;
    if (!kept)
        SetCursor(empty ? -1 : 0, empty, empty);
    else
        SetCursor(m_cur, false, false);
    if (!kept && Notify(PendingCurrent))
        Q_EMIT CurrentChanged();
}

void TLWDataSet::MergeFilteredView() {
    // Which rows the filter lets through now, decided before anything changes: a filter that
    // raises leaves the view as it was.
    const bool filtering = m_filtered && m_filter;
    std::vector<char> shownNow(m_rows.size(), 1);
    if (filtering)
        for (size_t i = 0; i < m_rows.size(); ++i)
            shownNow[i] = PassesFilter(m_rows[i]) ? 1 : 0;
    // The old and the new view are both in the order of the rows: one pass tells for every row
    // whether it was shown and whether it is shown now.
    std::vector<char> shownBefore(m_rows.size(), 0);
    for (size_t i = 0, v = 0; i < m_rows.size() && v < m_view.size(); ++i)
        if (m_rows[i] == m_view[v]) {
            shownBefore[i] = 1;
            ++v;
        }
    // Runs of rows that leave, in old view numbers, told from the last so that the numbers of
    // the runs before stay right; the cursor follows its row.
    struct TRun {
        int First;
        int Count;
    };
    std::vector<TRun> removed;
    for (size_t i = 0, v = 0; i < m_rows.size(); ++i) {
        if (!shownBefore[i])
            continue;
        if (!shownNow[i]) {
            if (!removed.empty() && removed.back().First + removed.back().Count == int(v))
                ++removed.back().Count;
            else
                removed.push_back({int(v), 1});
        }
        ++v;
    }
    for (auto run = removed.rbegin(); run != removed.rend(); ++run) {
        const int last = run->First + run->Count - 1;
        Q_EMIT RowsAboutToBeRemoved(run->First, last);
        m_view.erase(m_view.begin() + run->First, m_view.begin() + last + 1);
        if (m_cur > last)
            m_cur -= run->Count;
        else if (m_cur >= run->First)
            m_cur = m_view.empty() ? -1 : std::min(run->First, int(m_view.size()) - 1);
        Q_EMIT RowsRemoved(run->First, last);
    }
    // Runs of rows that come, in new view numbers, told from the first: everything before a run
    // is already as the new view has it.
    for (size_t i = 0, v = 0; i < m_rows.size();) {
        if (!shownNow[i]) {
            ++i;
            continue;
        }
        if (shownBefore[i]) {
            ++i;
            ++v;
            continue;
        }
        size_t end = i;
        std::vector<QVariant*> run;
        while (end < m_rows.size() && (!shownNow[end] || !shownBefore[end])) {
            if (shownNow[end])
                run.push_back(m_rows[end]);
            ++end;
        }
        const int first = int(v);
        const int last = first + int(run.size()) - 1;
        Q_EMIT RowsAboutToBeInserted(first, last);
        m_view.insert(m_view.begin() + first, run.begin(), run.end());
        if (m_cur >= first)
            m_cur += int(run.size());
        else if (m_cur < 0)
            m_cur = 0;
        Q_EMIT RowsInserted(first, last);
        v += run.size();
        i = end;
    }
}

void TLWDataSet::SetFilter(TRowFilter filter) {
    m_filter = std::move(filter);
    if (m_filtered)
        ApplyFilter();
}

void TLWDataSet::SetFiltered(bool filtered) {
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    ApplyFilter();
}

// ---- bound controls ----

void TLWDataSet::DisableControls() {
    ++m_disableCount;
}

void TLWDataSet::EnableControls() {
    if (m_disableCount == 0 || --m_disableCount > 0 || m_destroying)
        return;
    const int pending = m_pending;
    std::vector<const QVariant*> rows = std::move(m_pendingRows);
    m_pending = 0;
    m_pendingRows.clear();
    if (pending & PendingReset) {
        Q_EMIT AboutToReset();
        Q_EMIT ResetDone();
        Q_EMIT StateChanged();
        Q_EMIT CurrentChanged();
        return;
    }
    // Only values, labels, the state or the cursor changed: the views hear of those alone, and keep
    // their groups, selection and scroll position.
    if (pending & PendingFields)
        Q_EMIT FieldsChanged();
    if (pending & PendingCalculated)
        Q_EMIT CalculatedChanged();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const QVariant* row : rows) {
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        if (it != m_view.end())
            Q_EMIT RowChanged(int(it - m_view.begin()));
    }
    if (pending & PendingState)
        Q_EMIT StateChanged();
    if (pending & PendingCurrent)
        Q_EMIT CurrentChanged();
}

bool TLWDataSet::Notify() noexcept {
    return Notify(PendingReset);
}

bool TLWDataSet::Notify(int what, const QVariant* row) noexcept {
    if (m_destroying)
        return false;
    if (m_disableCount > 0) {
        m_pending |= what;
        if (row && (what & PendingRow)) {
            try {
                m_pendingRows.push_back(row);
            } catch (...) {
                m_pending |= PendingReset;
            }
        }
        return false;
    }
    return true;
}
