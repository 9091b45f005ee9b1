#include "uLWRowsUpdate.h"

#include "uDatabaseError.h"
#include "uLWDataSet.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"

#include <QStringList>
#include <algorithm>
#include <exception>

namespace {

// Runs of rows told one by one; more are told as one range.
constexpr size_t MaxRuns = 16;

} // namespace

TLWRowsUpdate::TLWRowsUpdate(TLWDataSet& dataSet, std::vector<const TLWField*> fields)
    : m_dataSet(dataSet), m_fields(std::move(fields)) {
    dataSet.CheckActive();
    dataSet.CheckUpdatable();
    // A column whose value is none keeps what it holds: each field takes a flag and a value.
    QStringList assignments;
    int parameter = 1;
    for (const TLWField* field : m_fields) {
        if (field->Role() != TLWFieldRole::Stored || field->ReadOnly())
            dataSet.RaiseCannotModify(*field);
        const QString column = QuoteIdentifier(field->Origin());
        assignments << QStringLiteral("%1 = CASE WHEN ?%2 THEN ?%3 ELSE %1 END")
                           .arg(column)
                           .arg(parameter)
                           .arg(parameter + 1);
        parameter += 2;
    }
    const TLWField& key = *dataSet.KeyField();
    m_update = TSQLiteStatement(*dataSet.Connection(), QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                                           .arg(QuoteIdentifier(dataSet.UpdateTable()),
                                                                assignments.join(QStringLiteral(", ")),
                                                                QuoteIdentifier(key.Origin()))
                                                           .arg(parameter));
    m_reread = TSQLiteStatement(*dataSet.Connection(), dataSet.RowByKeySQL());
    for (const auto& step : dataSet.m_readPlan)
        m_compared.push_back(step.Field);
    for (const int field : dataSet.m_internalFields)
        if (dataSet.m_fields[size_t(field)]->DefaultExpression())
            m_compared.push_back(field);
    m_compared.insert(m_compared.end(), dataSet.m_calculatedFields.begin(), dataSet.m_calculatedFields.end());
    std::sort(m_compared.begin(), m_compared.end());
    m_compared.erase(std::unique(m_compared.begin(), m_compared.end()), m_compared.end());
    m_calcGeneration = dataSet.m_calcGeneration;
}

TLWRowsUpdate::~TLWRowsUpdate() = default;

void TLWRowsUpdate::Write(qint64 key, const TValues& values) {
    struct TResetter {
        TSQLiteStatement& Update;
        TSQLiteStatement& Reread;
        ~TResetter() {
            Update.Reset();
            Reread.Reset();
        }
    } resetter{m_update, m_reread};
    int parameter = 1;
    bool pictures = false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const bool set = i < values.size() && values[i].has_value();
        pictures = pictures || (set && m_fields[i]->Kind() == TLWFieldKind::Blob);
        m_update.BindInt64(parameter, set ? 1 : 0);
        if (set)
            BindAsKind(m_update, parameter + 1, m_fields[i]->Kind(), *values[i]);
        else
            m_update.BindNull(parameter + 1);
        parameter += 2;
    }
    m_update.BindInt64(parameter, key);
    // Pictures kept of the row are dropped once it is written, whether or not it is committed:
    // a repaint meanwhile may read them. Its other pictures stay as the file holds them.
    if (pictures)
        m_touched.push_back(key);
    m_update.Execute();
    // Another program may have removed the row: its change would vanish unnoticed.
    if (m_dataSet.Connection()->Changes() == 0)
        throw EDataSetError(QStringLiteral("Record not found"));
    // Read back, so that computed columns show the file's values.
    m_reread.BindInt64(1, key);
    if (!m_reread.Step())
        throw EDataSetError(QStringLiteral("Record not found"));
    std::unique_ptr<QVariant[]> row(new QVariant[size_t(m_dataSet.FieldCount())]);
    m_dataSet.ReadColumns(m_reread, row.get());
    m_written.push_back(Staged(key, row.get()));
}

QVariant* TLWRowsUpdate::RowInMemory(qint64 key) const {
    const TLWDataSet& ds = m_dataSet;
    if (!ds.m_orderedByKey)
        return nullptr;
    const auto it = std::lower_bound(ds.m_rows.begin(), ds.m_rows.end(), key,
                                     [&ds](const QVariant* row, qint64 k) { return ds.RowKey(row) < k; });
    return it != ds.m_rows.end() && ds.RowKey(*it) == key ? *it : nullptr;
}

// The row read back, as the row in memory will hold it: its internal and calculated values
// computed now, while the writing goes on, and only what differs from the row in memory kept.
// Where the row in memory is not at hand (a data set not ordered by its key) or a hook fails,
// every value read is kept and the rest is computed when applied, where a failure is told.
TLWRowsUpdate::TWritten TLWRowsUpdate::Staged(qint64 key, QVariant* read) {
    TLWDataSet& ds = m_dataSet;
    TWritten written{key, {}, false};
    const QVariant* memory = RowInMemory(key);
    if (memory) {
        try {
            ds.FillInternal(read);
            ds.Calculate(read);
        } catch (...) {
            memory = nullptr;
        }
    }
    if (!memory) {
        written.Recalculate = true;
        written.Changes.reserve(ds.m_readPlan.size());
        for (const auto& step : ds.m_readPlan)
            written.Changes.emplace_back(step.Field, std::move(read[step.Field]));
        return written;
    }
    for (const int field : m_compared) {
        const QVariant& now = memory[field];
        QVariant& next = read[field];
        if (now.metaType() != next.metaType() || now != next)
            written.Changes.emplace_back(field, std::move(next));
    }
    return written;
}

void TLWRowsUpdate::Committed() {
    m_committed = m_written.size();
}

void TLWRowsUpdate::RolledBack() {
    m_written.resize(m_committed);
}

void TLWRowsUpdate::Apply() {
    if (m_applied)
        return;
    m_applied = true;
    TLWDataSet& ds = m_dataSet;
    ds.m_cache.RemoveKeys(m_touched);
    m_written.resize(m_committed);
    if (m_written.empty() || !ds.Active())
        return;

    // The rows in memory, found by key: the data set's rows are ordered by it, or looked up once.
    const auto byKey = [&ds](const QVariant* row, qint64 key) { return ds.RowKey(row) < key; };
    std::vector<QVariant*> sorted;
    if (!ds.m_orderedByKey) {
        sorted = ds.m_rows;
        std::sort(sorted.begin(), sorted.end(),
                  [&ds](const QVariant* a, const QVariant* b) { return ds.RowKey(a) < ds.RowKey(b); });
    }
    const std::vector<QVariant*>& rows = ds.m_orderedByKey ? ds.m_rows : sorted;

    // Computed before a new spot price came, the calculated values are computed again.
    const bool stale = ds.m_calcGeneration != m_calcGeneration;
    std::exception_ptr failure;
    std::vector<const QVariant*> changed;
    changed.reserve(m_written.size());
    // The fields any row changed in; a row computed now may change in any. Where pictures left
    // the cache, their columns are told too.
    bool anyField = stale;
    std::vector<char> fieldChanged(size_t(ds.FieldCount()), 0);
    for (const auto& step : ds.m_readPlan)
        if (step.Lazy && !m_touched.empty())
            fieldChanged[size_t(step.Field)] = 1;
    for (TWritten& written : m_written) {
        const auto it = std::lower_bound(rows.begin(), rows.end(), written.Key, byKey);
        if (it == rows.end() || ds.RowKey(*it) != written.Key)
            continue;
        QVariant* row = *it;
        anyField = anyField || written.Recalculate;
        for (auto& [field, value] : written.Changes) {
            row[field].swap(value);
            fieldChanged[size_t(field)] = 1;
        }
        // A failing hook leaves the row with the file's values, as after a post.
        if (written.Recalculate || stale) {
            try {
                ds.FillInternal(row);
                ds.Calculate(row);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        changed.push_back(row);
    }
    m_written.clear();

    // Rows that no longer pass the filter leave the view, as after a post.
    if (ds.m_filtered && ds.m_filter && !ds.ControlsDisabled())
        ds.MergeFilteredView();
    else if (ds.m_filtered && ds.m_filter)
        ds.Notify();

    if (ds.ControlsDisabled()) {
        for (const QVariant* row : changed)
            ds.Notify(TLWDataSet::PendingRow, row);
    } else {
        // Where the rows are shown now, told as runs.
        std::vector<int> shown;
        shown.reserve(changed.size());
        if (ds.m_orderedByKey) {
            for (const QVariant* row : changed) {
                const int at = ds.RowOfKey(ds.RowKey(row));
                if (at >= 0 && ds.m_view[size_t(at)] == row)
                    shown.push_back(at);
            }
        } else {
            std::vector<const QVariant*> wanted(changed.begin(), changed.end());
            std::sort(wanted.begin(), wanted.end());
            for (size_t i = 0; i < ds.m_view.size(); ++i)
                if (std::binary_search(wanted.begin(), wanted.end(), ds.m_view[i]))
                    shown.push_back(int(i));
        }
        std::sort(shown.begin(), shown.end());
        std::vector<std::pair<int, int>> runs;
        for (size_t i = 0; i < shown.size();) {
            size_t end = i + 1;
            while (end < shown.size() && shown[end] == shown[end - 1] + 1)
                ++end;
            runs.emplace_back(shown[i], shown[end - 1]);
            i = end;
        }
        // Rows scattered over the view are told as one range from the first to the last: the
        // views then take them in at once rather than run by run.
        if (runs.size() > MaxRuns)
            runs = {{runs.front().first, runs.back().second}};
        QList<int> fields;
        for (size_t f = 0; f < fieldChanged.size() && !anyField; ++f)
            if (fieldChanged[f])
                fields.append(int(f));
        for (const auto& [first, last] : runs)
            Q_EMIT ds.RowsChanged(first, last, fields);
    }
    if (failure)
        std::rethrow_exception(failure);
}
