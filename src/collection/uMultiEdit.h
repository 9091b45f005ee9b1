#pragma once

#include "uErrors.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class TLWDataSet;
class TLWField;

// One row of the multi-item editor: the field by name and the value it takes (an invalid variant
// clears it).
struct TMultiEditChange {
    QString FieldName;
    QVariant Value;
};

// A change set refused before anything is written; the message names the field.
class EMultiEditRefused : public ELWException {
    using ELWException::ELWException;
};

// How a write of many items ended.
struct TMultiEditOutcome {
    int Total = 0;   // items asked for
    int Changed = 0; // items holding their new values, in the file and in memory
    bool Cancelled = false;
    bool Failed = false;
    // Where it stopped: the item's name, and why (for a failure).
    QString StoppedAt;
    QString Reason;
};

// Whether the multi-item editor may write the field of the items: a stored field that is not
// read-only, or one of the two fields through which the weight is edited.
bool MultiEditable(const TLWField& field);

// Writes a change set into items of the items query (its data set open, in any state: a pending
// edit is posted first), each item ending as if saved in the item editor with the assignments
// in order: the later of two rows naming one field wins, "WeightOz" and "WeightGram" set
// "WeightG" by their rules, a front or back photo makes its thumbnail (once for all items), and an
// item without a photo of a side gets the blank of its final metal and type.
//
// One prepared UPDATE per item, a few items per transaction; after the last commit the rows in
// memory take the new values in place and the views hear of them once. The cursor stays.
class TMultiEdit {
public:
    using TProgress = std::function<bool(int done, int total)>;

    // Checks the change set: raises EMultiEditRefused, naming the field, for a field that is
    // unknown or cannot be written, a value that is no value of the field (a text that is no number
    // or date), a text longer than its column, a picture that is no picture, or a required field
    // (or a weight) left empty.
    TMultiEdit(TLWDataSet& items, const QList<TMultiEditChange>& changes);
    ~TMultiEdit();
    TMultiEdit(const TMultiEdit&) = delete;
    TMultiEdit& operator=(const TMultiEdit&) = delete;

    // Writes the changes into the items with the keys, in that order; keys the items do not show
    // are passed over. progress is asked after each item; false stops after that item. A failure
    // (the file full or read-only, an item another program removed, a lock) stops at the item:
    // the items before it keep their new values, it and the rest stay as they were, in the file
    // and in memory alike. Nothing is raised for those; the outcome tells.
    TMultiEditOutcome Run(const QList<qint64>& keys, const TProgress& progress = {});
    // How long items gather in one transaction before it is committed (three seconds at first:
    // each commit waits for the disk, and a failure writes those items again); 0 commits each
    // item by itself.
    void SetCommitInterval(qint64 milliseconds) { m_commitInterval = milliseconds; }

private:
    enum class TTarget { Stored, WeightOz, WeightGram, PhotoFront, PhotoBack };
    struct TStep {
        TTarget Target;
        int Column; // into m_columns
        QVariant Value;
        QVariant Thumbnail; // of a front or back photo
    };
    std::vector<std::optional<QVariant>> ValuesOf(int row) const;
    int ColumnOf(const TLWField* field);

    TLWDataSet& m_items;
    qint64 m_commitInterval = 3000;
    std::vector<const TLWField*> m_columns;
    std::vector<TStep> m_steps;
    int m_weightG = -1, m_thumbFront = -1, m_thumbBack = -1, m_photoFront = -1, m_photoBack = -1,
        m_metal = -1, m_coinType = -1;
};

// The message of a write that stopped early: which item, why, and how many items were changed.
QString MultiEditStoppedText(const TMultiEditOutcome& outcome);
