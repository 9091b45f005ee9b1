#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class TDM_InternalData;
class TMetalAsset;

// What became of the catalogue items the add-items window handed over.
struct TAddItemsResult {
    // Captions of the items inserted and posted, in list order.
    QStringList Added;
    // An item could not be inserted: its caption and the error; the insertion stopped there.
    bool Failed = false;
    QString FailedItem;
    QString Error;
    // Captions of the items after the failed one, not inserted.
    QStringList NotAdded;
};

// Inserts the chosen catalogue items into the open collection, in list order, each through the
// database module's AddAsset (the item's fields and pictures, the thumbnails made from them,
// today's purchase date and the default values), with the items query's bound controls paused
// and resumed once at the end, also after an error. An empty list does not touch the query.
//
// An error stops the insertion at that item: the items before it stay inserted and posted, the
// half-made row of the failing item is cancelled (the items query is left browsing), and the rest
// are not inserted. The items are only read; they belong to the caller.
TAddItemsResult InsertChosenItems(TDM_InternalData& dm, const QList<std::shared_ptr<TMetalAsset>>& items);

// The message that tells the user which item failed, why, which went in and which did not;
// empty when nothing failed.
QString AddItemsFailureText(const TAddItemsResult& result);
