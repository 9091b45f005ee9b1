// TLWDataSet loading in batches: the first screen first, then the rest merged in as workers read it.
#include "uLWDataSet.h"

#include "uLWBatchLoader.h"
#include "uLWDataSetPrivate.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteTransaction.h"

#include <QCoreApplication>
#include <algorithm>

using namespace LWDataSetPrivate;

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
                scratch[size_t(steps[i]->Field)] = ReadStepValue(select, int(i), *steps[i]);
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
    if (m_loader->Done()) {
        StopLoad();
        ReturnReadersMemory();
    }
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
