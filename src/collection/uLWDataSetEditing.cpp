// TLWDataSet editing: edit, insert, post, cancel, delete, refresh and recalculating rows.
#include "uLWDataSet.h"

#include "uLWDataSetPrivate.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteTransaction.h"

#include <QCoreApplication>
#include <algorithm>

using namespace LWDataSetPrivate;

// Takes a row through its edit cycle: Edit or StartInsert opens it, Post writes it to the table,
// Cancel undoes it. An edited row is changed in place, with m_backup holding its old values and
// m_changed marking the fields to write; an inserted row joins m_rows and m_view at once. Both
// lists point into the same row store, m_view holding just the rows shown, so a discarded row must
// leave both. Refresh and the recalculations work on all rows held, shown or not.
void TLWDataSet::SetState(TLWDataSetState state) {
    if (m_state == state)
        return;
    // The load event below is posted, not handled here: Cancel and PlaceAfterPost go on using
    // m_cur after this call, and rows merged in now would shift it.
    m_state = state;
    // Rows that arrived while a row was inserted are taken in now.
    if (m_loader && state == TLWDataSetState::Browse)
        QCoreApplication::postEvent(this, new TLoadEvent(m_loadGeneration));
    if (Notify(PendingState))
        Q_EMIT StateChanged();
}

// Ends an open edit before anything that moves or replaces rows. A row nobody modified is
// cancelled, so an untouched insert disappears again. If Post raises, the edit stays open and the
// caller's own action does not take place.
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
    // The whole row is copied, not just the fields that change later: Cancel restores from it,
    // WriteRow takes the old key from it and ForEachStoredRow shows it in place of the edited row.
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
    // The row is filled before it enters either list, so on a failure releasing it is all there is
    // to undo.
    try {
        FillInternal(raw);
        Calculate(raw);
    } catch (...) {
        m_store.Release(raw);
        throw;
    }
    // Kept as a pointer, since the row's number can shift once the new row is in.
    m_insertReturn = m_cur >= 0 ? m_view[size_t(m_cur)] : nullptr;
    const bool atEnd = append || m_view.empty();
    // Insert takes the active row's place and pushes that row down: with the cursor on 2 the new
    // row becomes 2 and the old one 3. The place in m_rows is looked up separately, because under
    // a filter the two lists number rows differently.
    const size_t viewPos = atEnd ? m_view.size() : size_t(m_cur);
    const size_t rowPos = atEnd ? m_rows.size() : RowIndex(m_view[size_t(m_cur)]);
    // Asked once for both signals, so that a view told of the coming insertion is also told of its
    // end, even if controls are paused in between.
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

// Compares addresses, not keys, so it also finds a row that has no key yet. A row not held gives
// m_rows.size().
size_t TLWDataSet::RowIndex(const QVariant* row) const {
    return size_t(std::find(m_rows.begin(), m_rows.end(), row) - m_rows.begin());
}

// With discard the row leaves the data set and its storage is released; without it the row is only
// hidden and stays in m_rows. CurrentChanged is left to the caller.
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
    // The cursor keeps its number and so lands on the following row, or on the new last one:
    // removing row 4 of 5 leaves it on 3. An empty view gives -1 with both end flags set.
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
        // Return to the row that was active before the insert. With 5 rows and the cursor on 1, an
        // appended row stands at 5; its removal alone would leave the cursor on 4.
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
        // Auto-increment fields may be empty here, as the database gives their value on insert.
        if (field->m_role == TLWFieldRole::Stored && field->m_required && !field->m_autoIncrement &&
            !row[field->m_index].isValid())
            Raise(QStringLiteral("Field '%1' must have a value").arg(field->DisplayLabel()));
    }
    CheckUpdatable();
    // WriteRow touches the row in memory only after the commit. If it raises, the state and the
    // typed values remain, and the row can be corrected and posted again.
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

    // The write and the read after it share one transaction, so no other connection's change can
    // come between them.
    TSQLiteTransaction transaction(*m_connection);
    qint64 keyValue = 0;
    if (inserting) {
        QStringList columns, marks;
        for (const TLWField* field : written) {
            columns << QuoteIdentifier(field->Origin());
            marks << QStringLiteral("?");
        }
        // SQL allows no empty column list, so a row without any changed field needs its own form
        // of INSERT.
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
        // The key itself may have been edited. Changing 5 to 8 must update the row where the key
        // is still 5, while the read below looks for 8.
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
            // Parameters count from 1 and the fields come first: with two fields written, the old
            // key is the third.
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
    // The statement is kept for later posts, so it must be reset even when reading raises.
    struct TResetter {
        TSQLiteStatement& s;
        ~TResetter() { s.Reset(); }
    } resetter{m_rereadStatement};
    m_rereadStatement.BindInt64(1, keyValue);
    std::unique_ptr<QVariant[]> fresh;
    if (m_rereadStatement.Step()) {
        // Read into a separate array, so a failure halfway cannot leave the row with a mix of old
        // and new values.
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
    // Set even when the row was not found again, so that an inserted row always gets its key.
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
    // The file already holds the row, so the error waits until state, order and filter are
    // settled, and is raised again at the end.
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
        // Counting the smaller keys gives the place once the row itself is taken out. Posting key
        // 5 behind 3 and 9 finds one smaller key, so the row moves from 2 to 1.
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
        // The row comes out first: with its new key in the old place the list might be unsorted,
        // and lower_bound needs it in order.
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
        // An inserted row is not in the file yet, so dropping it is the whole deletion.
        Cancel();
        return;
    }
    // Brings back the stored key, which the DELETE must use if the key was being edited.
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
    // A batch read before the deletion may still carry this row; MergeRows drops the keys listed
    // here.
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
    // The row is remembered by key, as its number may mean another row after the read.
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
        // Rows that were reused live on in m_store, so only the others are released before the new
        // rows' storage joins it. Without reuse the whole store is replaced.
        if (reuse) {
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (!reused[i])
                    m_store.Release(m_rows[i]);
            m_store.Adopt(std::move(store));
        } else {
            m_store = std::move(store);
        }
        m_rows = std::move(rows);
        // Must come before RowOfKey, which searches the view.
        RebuildView();
        const int count = int(m_view.size());
        int row = hadRow ? RowOfKey(key) : -1;
        // The active row is gone, so its old number is kept within range: 7 becomes 4 when 5 rows
        // remain.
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
    ++m_calcGeneration;
    // Goes over m_rows, not the view, so rows hidden by the filter are up to date when they show
    // again.
    for (QVariant* row : m_rows)
        Calculate(row);
    if (Notify(PendingCalculated))
        Q_EMIT CalculatedChanged();
}

void TLWDataSet::RecalculateAll(const THook& pass) {
    CheckActive();
    if (!pass)
        return;
    ++m_calcGeneration;
    {
        TReadScope scope(m_readRow, m_readMode, nullptr, TReadMode::ReadRow);
        for (QVariant* row : m_rows) {
            m_readRow = row;
            pass(*this);
        }
        // The backup is calculated too, or Cancel would bring back values from before this pass.
        if (m_state == TLWDataSetState::Edit && !m_backup.empty()) {
            m_readRow = m_backup.data();
            pass(*this);
        }
    }
    if (Notify(PendingCalculated))
        Q_EMIT CalculatedChanged();
}

// Visits the rows as last stored, hidden ones included. A row being edited is given by its backup,
// and one being inserted is left out.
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
