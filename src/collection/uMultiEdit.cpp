/*
 * Checks a change set once, then writes it to many items, each worked out from its own row. The
 * constructor turns the changes into steps and a list of columns, refusing the whole set at the
 * first bad change. Run asks ValuesOf for a row's values, passes them to a TLWRowsUpdate and
 * commits by elapsed time. Rows in memory keep their old values until the Apply that ends Run, so
 * ValuesOf reads the state before the edit. The chunk kept beside the open transaction lets its
 * items be written again when a later one fails.
 */
#include "uMultiEdit.h"

#include "uDefaults.h"
#include "uFormat.h"
#include "uItemsQuery.h"
#include "uLWDataSet.h"
#include "uLWField.h"
#include "uLWRowsUpdate.h"
#include "uPictureRules.h"
#include "uRaisedPageCache.h"
#include "uSQLiteConnection.h"
#include "uSQLiteTransaction.h"
#include "uZTStrings.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

const QString WeightOzName = QStringLiteral("WeightOz");
const QString WeightGramName = QStringLiteral("WeightGram");

[[noreturn]] void Refuse(const QString& message) {
    throw EMultiEditRefused(message);
}

QString Text(const QString& id, const QVariantList& args) {
    return FormatText(LangText(id), args);
}

// The program's own exceptions hand over their message as it is; the text of other exceptions is
// read as UTF-8.
QString MessageOf(const std::exception& e) {
    if (const auto* own = dynamic_cast<const ELWException*>(&e))
        return own->message();
    return QString::fromUtf8(e.what());
}

// The page cache of the connection while many rows are written, in KiB. Each row read and
// rewritten passes its pages through the cache; a small one fills with the written pages and
// spills them to the file before the commit.
constexpr qint64 WriteCacheKiB = 64 * 1024;

} // namespace

// The two weight names are the only internal fields let through: they have no column of their own
// and are written as WeightG. The key field is excluded because the update finds its row by the
// key.
bool MultiEditable(const TLWField& field) {
    if (field.Role() == TLWFieldRole::Internal)
        return field.FieldName() == WeightOzName || field.FieldName() == WeightGramName;
    return field.Role() == TLWFieldRole::Stored && !field.ReadOnly() && !field.AutoIncrement() &&
           &field != field.DataSet().KeyField();
}

// Returns the position of the field in m_columns, adding it at the end when it is new. Two steps
// on one field so share a position, and the UPDATE names each column once. Positions already
// handed out stay valid because nothing is removed.
int TMultiEdit::ColumnOf(const TLWField* field) {
    const auto it = std::find(m_columns.begin(), m_columns.end(), field);
    if (it != m_columns.end())
        return int(it - m_columns.begin());
    m_columns.push_back(field);
    return int(m_columns.size()) - 1;
}

TMultiEdit::TMultiEdit(TLWDataSet& items, const QList<TMultiEditChange>& changes) : m_items(items) {
    const TLWField* weightG = items.FieldByName(QStringLiteral("WeightG"));
    const TLWField* photoFront = items.FieldByName(QStringLiteral("PhotoFront"));
    const TLWField* photoBack = items.FieldByName(QStringLiteral("PhotoBack"));
    // The last value each stored field is given, for the required ones.
    std::vector<std::pair<const TLWField*, QVariant>> last;
    // Keeps one entry per field and overwrites it on a repeat, so the check for required fields
    // sees the final value only. A required field cleared by one change and filled by a later one
    // passes; the reverse order is refused.
    const auto remember = [&last](const TLWField* field, const QVariant& value) {
        const auto it =
            std::find_if(last.begin(), last.end(), [field](const auto& p) { return p.first == field; });
        if (it != last.end())
            it->second = value;
        else
            last.emplace_back(field, value);
    };
    for (const TMultiEditChange& change : changes) {
        const TLWField* field = items.FindField(change.FieldName.trimmed());
        if (!field || !MultiEditable(*field))
            Refuse(Text(QStringLiteral("cSMultiEditDlgCannotChangeFmt"), {change.FieldName}));
        const QString label = field->DisplayLabel();
        // Converted without cutting: a text too long for its column is refused, not shortened.
        bool ok = false;
        const QVariant value = ConvertToKind(field->Kind(), 0, change.Value, ok);
        if (!ok)
            Refuse(Text(QStringLiteral("cSMultiEditDlgInvalidValueFmt"), {change.Value.toString(), label}));
        // The length is counted in UTF-16 units, as QString counts it. A field size of 0 means no
        // limit here.
        if (field->Kind() == TLWFieldKind::Text && field->Size() > 0 &&
            value.toString().size() > field->Size())
            Refuse(Text(QStringLiteral("cSMultiEditDlgTooLongFmt"),
                        {label, field->Size(), int(value.toString().size())}));
        TStep step{TTarget::Stored, -1, value, QVariant()};
        if (field->Role() == TLWFieldRole::Internal) {
            // An empty weight would come to 0 grams.
            if (!value.isValid())
                Refuse(Text(QStringLiteral("cSMultiEditDlgRequiredFmt"), {label}));
            // The weight is kept in the unit it was typed in and turned into grams for each row in
            // ValuesOf, where it is compared with the grams that row holds.
            step.Target = field->FieldName() == WeightOzName ? TTarget::WeightOz : TTarget::WeightGram;
            step.Column = ColumnOf(weightG);
            const double grams =
                step.Target == TTarget::WeightOz ? value.toDouble() * GramsPerTroyOunce : value.toDouble();
            remember(weightG, grams);
        } else {
            step.Column = ColumnOf(field);
            if (field->Kind() == TLWFieldKind::Blob && value.isValid()) {
                // Made once here for every item; a picture that cannot be read is refused.
                try {
                    // This runs for each blob value, not just the two photos: for the others the
                    // thumbnail is never stored, and the call only proves that the picture can be
                    // read.
                    step.Thumbnail = MakeThumbnail(value);
                } catch (const EPictureError& e) {
                    Refuse(Text(QStringLiteral("cSMultiEditDlgNoPictureFmt"), {label, e.message()}));
                }
            }
            if (field == photoFront)
                step.Target = TTarget::PhotoFront;
            else if (field == photoBack)
                step.Target = TTarget::PhotoBack;
            remember(field, value);
        }
        m_steps.push_back(std::move(step));
    }
    for (const auto& [field, value] : last)
        if (field->Required() && !value.isValid())
            Refuse(Text(QStringLiteral("cSMultiEditDlgRequiredFmt"), {field->DisplayLabel()}));
    // Without steps the field indexes stay -1, which is harmless because Run returns before it
    // uses them.
    if (m_steps.empty())
        return;
    // Every item posted gets its thumbnails by the items' rules.
    m_thumbFront = ColumnOf(items.FieldByName(QStringLiteral("ThumbFront")));
    // Both thumbnail columns are part of the UPDATE even when no photo changes, since a new metal
    // or item type alone can call for another blank. ValuesOf leaves them unset for rows that keep
    // their thumbnail.
    m_thumbBack = ColumnOf(items.FieldByName(QStringLiteral("ThumbBack")));
    m_weightG = weightG->Index();
    m_photoFront = photoFront->Index();
    m_photoBack = photoBack->Index();
    m_metal = items.FieldByName(QStringLiteral("Metal"))->Index();
    m_coinType = items.FieldByName(QStringLiteral("CoinType"))->Index();
}

TMultiEdit::~TMultiEdit() = default;

// Replays the steps on one row and returns one value per column, in the order of m_columns. A
// column left without a value is not changed in the file, which differs from an invalid variant,
// which clears it. Thumbnails come last because they depend on the final photos, metal and type.
std::vector<std::optional<QVariant>> TMultiEdit::ValuesOf(int row) const {
    std::vector<std::optional<QVariant>> values(m_columns.size());
    // Holds the weight as the steps so far have left it, not just the stored one. With a step
    // setting WeightG to 20 and then WeightGram to 20, the second finds 20 already held and the
    // column keeps the first value.
    double grams = m_items.Value(row, m_weightG).toDouble();
    std::optional<QVariant> frontPhoto, backPhoto, frontThumb, backThumb;
    for (const TStep& step : m_steps) {
        switch (step.Target) {
        case TTarget::WeightOz:
        case TTarget::WeightGram: {
            const double to = step.Target == TTarget::WeightOz ? step.Value.toDouble() * GramsPerTroyOunce
                                                               : step.Value.toDouble();
            // As in the item editor: a weight that comes to the grams held leaves them.
            if (!SameWeight(grams, to)) {
                grams = to;
                values[size_t(step.Column)] = QVariant(to);
            }
            break;
        }
        case TTarget::PhotoFront:
            frontPhoto = step.Value;
            frontThumb = step.Thumbnail;
            values[size_t(step.Column)] = step.Value;
            break;
        case TTarget::PhotoBack:
            backPhoto = step.Value;
            backThumb = step.Thumbnail;
            values[size_t(step.Column)] = step.Value;
            break;
        case TTarget::Stored:
            values[size_t(step.Column)] = step.Value;
            // A direct change of WeightG has to be followed here too, or a later weight step would
            // be compared with the old grams.
            if (m_columns[size_t(step.Column)]->Index() == m_weightG)
                grams = step.Value.toDouble();
            break;
        }
    }
    // The value the row will hold after the write: the one set by the steps if there is one,
    // otherwise the one in memory.
    const auto finalValue = [&](int field) {
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c]->Index() == field && values[c])
                return *values[c];
        return m_items.Value(row, field);
    };
    const QVariant metal = finalValue(m_metal);
    const QVariant type = finalValue(m_coinType);
    // A photo step decides by its own value, so clearing a photo brings the blank back although
    // the row in memory still has the picture. Without such a step the row decides.
    const bool noFront = frontPhoto ? !frontPhoto->isValid() : m_items.IsNull(row, m_photoFront);
    const bool noBack = backPhoto ? !backPhoto->isValid() : m_items.IsNull(row, m_photoBack);
    // When a photo is present and was not changed, neither branch runs and the thumbnail stays as
    // it is, unless a step set that column directly.
    if (noFront)
        values[size_t(m_thumbFront)] = ItemBlankThumbnail(metal, type, true);
    else if (frontThumb)
        values[size_t(m_thumbFront)] = *frontThumb;
    if (noBack)
        values[size_t(m_thumbBack)] = ItemBlankThumbnail(metal, type, false);
    else if (backThumb)
        values[size_t(m_thumbBack)] = *backThumb;
    return values;
}

TMultiEditOutcome TMultiEdit::Run(const QList<qint64>& keys, const TProgress& progress) {
    TMultiEditOutcome outcome;
    outcome.Total = int(keys.size());
    if (m_steps.empty() || keys.isEmpty() || !m_items.Active())
        return outcome;
    m_items.CheckBrowseMode();
    TSQLiteConnection& db = *m_items.Connection();
    const int nameField = m_items.FieldByName(QStringLiteral("Name"))->Index();
    // Takes the columns in the order of m_columns, which is also the order of the values ValuesOf
    // returns.
    TLWRowsUpdate update(m_items, m_columns);
    // Declared before the transaction, so that it is destroyed after it on every way out.
    const TRaisedPageCache cache(db, WriteCacheKiB);

    // The items of the open transaction, to write again should SQLite roll all of it back.
    std::vector<std::pair<qint64, TLWRowsUpdate::TValues>> chunk;
    std::optional<TSQLiteTransaction> transaction;
    QElapsedTimer sinceCommit;
    // The items count as changed only once Commit has returned. If it throws, the transaction and
    // the chunk are still in place for the caller's rollback.
    const auto commit = [&] {
        transaction->Commit();
        transaction.reset();
        update.Committed();
        outcome.Changed += int(chunk.size());
        chunk.clear();
    };
    // Undoes the open transaction, so that the failing item leaves no trace, and writes the items
    // before it in that transaction again; should that fail too, they stay as they were.
    const auto undo = [&] {
        // The transaction may not exist yet, as when ValuesOf throws on the first item after a
        // commit; the chunk is then empty too. Example: items 1 to 3 are written and item 4 fails.
        // All are rolled back, then 1 to 3 are written again, committed and added to Changed.
        if (transaction) {
            transaction->Rollback();
            transaction.reset();
        }
        update.RolledBack();
        if (chunk.empty())
            return;
        try {
            transaction.emplace(db);
            for (const auto& [key, values] : chunk)
                update.Write(key, values);
            commit();
        } catch (...) {
            if (transaction) {
                transaction->Rollback();
                transaction.reset();
            }
            update.RolledBack();
            chunk.clear();
        }
    };

    // A commit that fails (a full disk) keeps none of the items since the last one: the failure is
    // told at the first of them.
    const auto tryCommit = [&] {
        try {
            commit();
            return true;
        } catch (const std::exception& e) {
            outcome.Failed = true;
            // The last commit may fail after the user has cancelled; the failure then replaces the
            // cancellation.
            outcome.Cancelled = false;
            outcome.Reason = MessageOf(e);
            if (!chunk.empty()) {
                const int row = m_items.RowOfKey(chunk.front().first);
                outcome.StoppedAt = row >= 0 ? m_items.Value(row, nameField).toString() : QString();
            }
            if (transaction) {
                transaction->Rollback();
                transaction.reset();
            }
            update.RolledBack();
            chunk.clear();
            return false;
        }
    };

    int done = 0;
    // A key that is not shown still counts as done and is reported to progress. A key given twice
    // is written twice with the same values, since the row in memory has not changed in between.
    for (const qint64 key : keys) {
        const int row = m_items.RowOfKey(key);
        ++done;
        if (row >= 0) {
            // Read before the write, so that the name is at hand for the outcome if the item
            // fails.
            const QString name = m_items.Value(row, nameField).toString();
            try {
                TLWRowsUpdate::TValues values = ValuesOf(row);
                if (!transaction) {
                    transaction.emplace(db);
                    sinceCommit.start();
                }
                update.Write(key, values);
                chunk.emplace_back(key, std::move(values));
            } catch (const std::exception& e) {
                outcome.Failed = true;
                outcome.StoppedAt = name;
                outcome.Reason = MessageOf(e);
                undo();
                break;
            }
            // The clock starts with the first item of a transaction and is read after a write, so
            // a transaction holds at least one item. With an interval of 0 each item is committed
            // by itself.
            if (sinceCommit.elapsed() >= m_commitInterval && !tryCommit())
                break;
        }
        if (progress && !progress(done, outcome.Total)) {
            // Of 5 keys, a stop after the second sets Cancelled and names the item of keys[2], the
            // third. A stop after the fifth is no cancellation, because nothing was left to do.
            outcome.Cancelled = done < outcome.Total;
            if (outcome.Cancelled && done < keys.size()) {
                const int next = m_items.RowOfKey(keys[done]);
                outcome.StoppedAt = next >= 0 ? m_items.Value(next, nameField).toString() : QString();
            }
            break;
        }
    }
    // Commits the items gathered since the last interval, also after a cancellation. After a
    // failure the transaction is already gone, so nothing is committed twice.
    if (transaction)
        tryCommit();
    // Needed after a failure as well: the items committed before it must show their new values.
    update.Apply();
    return outcome;
}

// The two-argument form of arg fills both places in one pass, so a "%2" inside an item's name is
// not taken for a placeholder.
QString MultiEditStoppedText(const TMultiEditOutcome& outcome) {
    QString text;
    if (outcome.Failed)
        text = outcome.StoppedAt.isEmpty()
                   ? QStringLiteral("The items could not be changed:\n%1").arg(outcome.Reason)
                   : QStringLiteral("The item \"%1\" could not be changed:\n%2")
                         .arg(outcome.StoppedAt, outcome.Reason);
    else if (outcome.Cancelled)
        text = outcome.StoppedAt.isEmpty()
                   ? QStringLiteral("Editing was stopped.")
                   : QStringLiteral("Editing was stopped before the item \"%1\".").arg(outcome.StoppedAt);
    // The counts are filled into the last sentence before it is joined to the text, so a "%1" in a
    // name or reason stays untouched.
    return text + QStringLiteral("\n%1 of %2 items were changed.").arg(outcome.Changed).arg(outcome.Total);
}
