#pragma once

#include "uCoverPicture.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QObject;
class TPictureDownloadQueue;

// One item of the makers' online catalogue with its pictures. Items live in shared pointers: a
// picture download queued for an item holds the item, so the item outlives every such download
// even when its owner lets it go first.
class TMetalAsset : public std::enable_shared_from_this<TMetalAsset> {
public:
    // Every number 0, every text empty, no description lines, no pictures.
    TMetalAsset() = default;
    TMetalAsset(const TMetalAsset&) = delete;
    TMetalAsset& operator=(const TMetalAsset&) = delete;

    // The first picture of that kind, or nullptr.
    TCoverPicture* PictureOfKind(TPictureKind kind) const;
    // Name, weight, year (when known), metal and item type; empty for EmptyAsset.
    QString GetCaption() const;
    // Queues on queue the download of every picture whose kind is in kinds, that is still empty
    // and has a web address (http or https); each result goes to window as message. StartNow starts the
    // queue. The item must be held by a shared pointer.
    void DownloadPictures(TPictureDownloadQueue& queue, TPictureKinds kinds, QObject* window, int message,
                          bool StartNow);

    int Relevance = 0;
    QString Name;
    QString Series;
    int Metal = 0;
    int Year = 0;
    double WeightG = 0.0;
    QString MintName;
    int CoinType = 0;
    double FaceValue = 0.0;
    QString FaceValueCurrency;
    QString Purity;
    double Thickness = 0.0;
    double Diameter = 0.0;
    int Mintage = 0;
    double Width = 0.0;
    double Height = 0.0;
    QString Edge;
    bool MintMark = false;
    QString Country;
    QString ObverseDesc;
    QString ReverseDesc;
    QString Artist;
    QStringList Description;
    // In the order the catalogue gave them; owned by the item.
    std::vector<std::unique_ptr<TCoverPicture>> Pictures;
};

// What travels with the download of one picture of an item: the item, held so that it stays
// alive, and the picture of it to fill. The window that receives it frees it.
class TMetalCovertMsgObj {
public:
    TMetalCovertMsgObj(std::shared_ptr<TMetalAsset> asset, TCoverPicture* picture)
        : Asset(std::move(asset)), Picture(picture) {}

    std::shared_ptr<TMetalAsset> Asset;
    TCoverPicture* Picture;
};

// The item that stands for no item (Metal and CoinType -1, nothing else set); compared by
// identity. It exists between InitializeObjs and FinalizeObjs.
extern std::shared_ptr<TMetalAsset> EmptyAsset;
void InitializeObjs();
void FinalizeObjs();

// The localised name of a picture kind; empty for any other kind.
QString PictureKindName(TPictureKind kind);
