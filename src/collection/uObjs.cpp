/*
 * Answers for one catalogue item which picture it has of a kind, what its caption is and which
 * pictures still need a download. Each queued download carries a shared pointer to the item, which
 * keeps the raw picture pointer beside it valid. InitializeObjs has to run before EmptyAsset is
 * used.
 */
#include "uObjs.h"

#include "uItemValues.h"
#include "uPictureDownloadQueue.h"
#include "uStringUtils.h"
#include "uZTStrings.h"

#include <iterator>

std::shared_ptr<TMetalAsset> EmptyAsset;

TCoverPicture* TMetalAsset::PictureOfKind(TPictureKind kind) const {
    for (const auto& picture : Pictures)
        if (picture->Kind == kind)
            return picture.get();
    return nullptr;
}

QString TMetalAsset::GetCaption() const {
    if (this == EmptyAsset.get())
        return QString();
    return ItemCaption(Name, WeightG, Year, Metal, CoinType);
}

void TMetalAsset::DownloadPictures(TPictureDownloadQueue& queue, TPictureKinds kinds, QObject* window,
                                   int message, bool StartNow) {
    for (const auto& picture : Pictures) {
        if (PictureKindInSet(picture->Kind, kinds) && picture->IsEmpty() && IsWebAddress(picture->URL))
            queue.QueuePictureDownload(
                picture->URL, message, window,
                std::make_shared<TMetalCovertMsgObj>(shared_from_this(), picture.get()));
    }
    if (StartNow)
        queue.StartQueuedDownloads();
}

void InitializeObjs() {
    EmptyAsset = std::make_shared<TMetalAsset>();
    // 0 would mean gold, and for the item type a coin, so -1 marks that neither is known.
    EmptyAsset->Metal = -1;
    EmptyAsset->CoinType = -1;
}

void FinalizeObjs() {
    EmptyAsset.reset();
}

QString PictureKindName(TPictureKind kind) {
    // Indexed by the kind's value, so the order must follow TPictureKind.
    static const char* const ids[] = {"cSThumbnail", "cSObverse", "cSReverse",
                                      "cSSide",      "cSInABox",  "cSOther"};
    if (kind >= std::size(ids))
        return QString();
    return LangText(QLatin1String(ids[kind]));
}
