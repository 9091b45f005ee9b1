/*
 * Adds a list of chosen items to the open collection one by one, stops at the first failure and
 * puts the outcome into words. InsertChosenItems sorts the captions into added, failed and not
 * added; AddItemsFailureText works from that result alone, so it needs neither the items nor the
 * database.
 */
#include "uAddItems.h"

#include "dmInternalData.h"
#include "uFormat.h"
#include "uLWDataSet.h"
#include "uObjs.h"
#include "uZTStrings.h"

#include <exception>

namespace {

// Accepts null, because the error path below also asks for the caption of a missing item.
QString itemCaption(const TMetalAsset* item) {
    if (!item)
        return QString();
    const QString caption = item->GetCaption();
    return caption.isEmpty() ? item->Name : caption;
}

// One line per item, each after a tab, so that a long list stays readable.
QString itemLines(const QStringList& captions) {
    QString lines;
    for (const QString& caption : captions)
        lines += QStringLiteral("\n\t") + caption;
    return lines;
}

} // namespace

TAddItemsResult InsertChosenItems(TDM_InternalData& dm, const QList<std::shared_ptr<TMetalAsset>>& items) {
    TAddItemsResult result;
    if (items.isEmpty())
        return result;
    TLWDataSet& ds = dm.qDS_Items;
    ds.DisableControls();
    // The destructor resumes the controls on every way out, including an exception thrown while
    // the result is being built.
    struct TResume {
        TLWDataSet& ds;
        ~TResume() { ds.EnableControls(); }
    } resume{ds};
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TMetalAsset* item = items[i].get();
        try {
            // Throwing here sends a null entry down the same path as a failed insertion.
            if (!item)
                throw std::runtime_error("No catalogue item");
            dm.AddAsset(*item);
            result.Added << itemCaption(item);
        } catch (const std::exception& e) {
            result.Failed = true;
            result.FailedItem = itemCaption(item);
            result.Error = QString::fromUtf8(e.what());
        } catch (...) {
            result.Failed = true;
            result.FailedItem = itemCaption(item);
            result.Error = QStringLiteral("Unknown error");
        }
        if (!result.Failed)
            continue;
        // The row AddAsset appended is not left half-made in the collection's views.
        if (ds.State() == TLWDataSetState::Insert || ds.State() == TLWDataSetState::Edit) {
            // The state is tested first because a failure can come before any row was opened, as
            // with a null item.
            try {
                ds.Cancel();
            } catch (...) {
                // Cancelling only drops the row in memory; nothing to add to the first error.
            }
        }
        // With five items and a failure at index 2, Added holds items 0 and 1, and NotAdded gets 3
        // and 4.
        for (qsizetype j = i + 1; j < items.size(); ++j)
            result.NotAdded << itemCaption(items[j].get());
        break;
    }
    return result;
}

QString AddItemsFailureText(const TAddItemsResult& result) {
    if (!result.Failed)
        return QString();
    QString text = FormatText(LangText(QStringLiteral("cSMainAddItemFailed")), {result.FailedItem});
    text += QStringLiteral("\n") + result.Error;
    if (result.Added.isEmpty())
        text += QStringLiteral("\n\n") + LangText(QStringLiteral("cSMainAddItemsNoneAdded"));
    else
        text += QStringLiteral("\n\n") + LangText(QStringLiteral("cSMainAddItemsAdded")) +
                itemLines(result.Added);
    if (!result.NotAdded.isEmpty())
        text += QStringLiteral("\n\n") + LangText(QStringLiteral("cSMainAddItemsNotAdded")) +
                itemLines(result.NotAdded);
    return text;
}
