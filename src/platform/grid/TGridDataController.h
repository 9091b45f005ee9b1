#pragma once

#include <QList>

// What a view asks of the data under it beyond its rows: whether a record is being edited, and
// posting, cancelling, appending and deleting. A view over a model without such data has none and answers
// for itself (nothing is edited, nothing can be deleted).
class TGridDataController {
public:
    virtual ~TGridDataController() = default;

    virtual bool IsEditing() const = 0;
    // Errors of the data reach the caller.
    virtual void PostEditing() = 0;
    virtual void CancelEditing() = 0;
    // Appends a new record, which becomes the current one and is being inserted (IsEditing).
    virtual void AppendRecord() = 0;
    // Deletes the records with these numbers (rows of the view's source model).
    virtual void DeleteRecords(const QList<int>& records) = 0;
};
