#pragma once

#include "TGridRoles.h"
#include "TImagePicture.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <array>
#include <memory>
#include <vector>

class TMetalAsset;

// The cards of one result tab of the add-items window, one row per card in the order the cards
// came (a view sorts them its own way). Each card owns its catalogue item until the item is handed
// over, and has an id that no other card of the model ever gets, so a picture that arrives for a
// card finds it (or finds it gone) however the cards were removed or sorted meanwhile. The cells
// are set when the card is added; the thumbnail cell changes when its picture arrives.
// User-interface thread only.
class TCatalogueCardModel : public QAbstractTableModel, public TGridPictureSource {
    Q_OBJECT

public:
    // The card rows, by the field names the views bind them to.
    enum TColumn {
        colThumb,
        colCaption,
        colName,
        colWeight,
        colYear,
        colPurity,
        colMint,
        colSeries,
        colCountry,
        colRelevance,
        colDataPointer,
        ColumnCount
    };
    // "Thumb", "Caption", "Name", "Weight", "Year", "Purity", "Mint", "Series", "Country",
    // "Relevance", "DataPointer".
    static QString FieldName(int column);

    explicit TCatalogueCardModel(QObject* parent = nullptr);
    ~TCatalogueCardModel() override;

    // Appends a card for item, showing thumbnail until its own arrives; returns the card's id.
    quint64 AddCard(std::shared_ptr<TMetalAsset> item, const TImagePicture& thumbnail);
    int CardCount() const { return int(m_cards.size()); }
    quint64 CardId(int row) const;
    // The row of the card with that id; -1 when the model has no such card (any more).
    int RowOfCard(quint64 id) const;
    // The card's item; null once it has been handed over.
    std::shared_ptr<TMetalAsset> Item(int row) const;
    // Empties the card's reference: the item is the caller's from now on.
    std::shared_ptr<TMetalAsset> TakeItem(int row);
    // The row of the card whose item is item; -1 when none is.
    int RowOfItem(const TMetalAsset* item) const;
    const TImagePicture& Thumbnail(int row) const;
    void SetThumbnail(int row, const TImagePicture& picture);

    // Removes cards; each frees its item unless it was handed over.
    void RemoveCards(QList<int> rows);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QImage CellPicture(const QModelIndex& index, const QSize& size) const override;

private:
    struct TCard {
        quint64 Id = 0;
        std::shared_ptr<TMetalAsset> Item;
        TImagePicture Thumbnail;
        // The cells' values as the card was added (Null where the cell is empty).
        std::array<QVariant, ColumnCount> Values;
        // The thumbnail scaled for the size a view asked for last.
        mutable QImage Scaled;
        mutable QSize ScaledFor;
    };
    QString DisplayText(const TCard& card, int column) const;
    void RebuildRows();

    std::vector<TCard> m_cards;
    QHash<quint64, int> m_rowOfId;
    quint64 m_nextId = 1;
};
