#pragma once

#include <QList>

class QItemSelectionModel;

// What a view needs of the data under its model beyond the model itself: the data's current
// record, which every view over the same data shares as its focused record, and the data's edit
// state. The data layer implements it; views know it only through this interface.
//
// Records are rows of the data's own model (the model at the bottom of a view's proxy chain).
class TGridDataLink {
public:
    virtual ~TGridDataLink();

    // Keeps the current index of selection (over the data's model or a chain of proxies on it) and
    // the data's current record in step, both ways, until Detach or until selection is destroyed.
    virtual void Attach(QItemSelectionModel* selection) = 0;
    virtual void Detach(QItemSelectionModel* selection) = 0;

    // A record is being edited or inserted.
    virtual bool IsEditing() const = 0;
    // Posts that edit; nothing when there is none. Errors of the data reach the caller.
    virtual void PostEditing() = 0;
    virtual void CancelEditing() = 0;
    // Deletes the records from the data.
    virtual void DeleteRecords(const QList<int>& records) = 0;
};
