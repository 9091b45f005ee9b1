#pragma once

#include "uItemValues.h"
#include "uMetalTypes.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class TLWDataSet;
class TLWField;
class TMetalAsset;

// The price of one troy ounce of a metal at the current spot prices; 0 when none is known.
using TPriceOfMetal = std::function<double(TMetal metal)>;
// The key of the mint of that exact name, -1 when there is none.
using TMintIDByName = std::function<qint64(const QString& name)>;

// Two weights are one number when they differ by no more than 10^-12, or 10^-12 of the smaller
// magnitude: a weight given in ounces that comes to the grams held leaves them as they are.
bool SameWeight(double a, double b);

// The thumbnail an item without a photo of that side gets: the blank of its metal and item type
// codes (any other code gives the gold coin), made once.
const QVariant& ItemBlankThumbnail(const QVariant& metalCode, const QVariant& coinTypeCode, bool obverse);

// The items query: every item of the collection with its computed columns, its calculated
// values at the current spot prices and the two fields through which the weight is edited in
// grams or troy ounces, and the rules that give a new item its defaults and keep its
// thumbnails in step with its pictures. The one definition of the items: the collection
// database module, the test fixtures and the benchmark all set up their items through it.
//
// User-interface thread only, like the data set it works on.
class TItemsQuery {
public:
    // Sets up items, which must be closed and hold no fields yet: the statement, the table
    // edits are written to, every field and the events. The query keeps a reference to items
    // and installs hooks that refer to it: it must outlive items' use.
    explicit TItemsQuery(TLWDataSet& items);
    TItemsQuery(const TItemsQuery&) = delete;
    TItemsQuery& operator=(const TItemsQuery&) = delete;

    // The statement: every column of tblCoins and the computed columns with their type hints.
    static QString SQL();

    // Where the calculated values take the spot prices from; without one, every price is 0.
    void SetPriceSource(TPriceOfMetal source);
    // The spot price of a stored metal code; 0 for a code that names no metal.
    double PriceOf(qint64 metal) const;

    // Computes the price-dependent values of every row held again (hidden rows included), from
    // memory: no statement runs, no picture is read and the captions stay as they are.
    void Revalue();

    // Builds the caption of every row held again (hidden rows included), from memory, after the
    // language changed: the names of metals and item types in it come from the language.
    void Recaption();

    // Totals per metal over every row held, whatever the filter shows, as the file holds them
    // (a row being edited counts with its stored values, one being inserted not at all), by
    // the rules of the view vCoinsStats; one entry per whole-number metal value present, ascending
    // (Null, fractions and texts name no metal and have none).
    std::vector<TMetalTotals> BasicStats() const;

    // Appends a row for a catalogue item, fills it from the item and posts it. Raises on the
    // first assignment that fails or on posting; the row then stays in insert state.
    void AddAsset(const TMetalAsset& asset, const TMintIDByName& mintIDByName);

    TLWDataSet& Items() const noexcept { return m_items; }

private:
    void DeclareFields();
    void AfterInsert(TLWDataSet& items);
    void BeforePost(TLWDataSet& items);
    void CalcFields(TLWDataSet& items);
    void CalcValues(QVariant* row, double spot) const;
    QVariant CaptionOf(const QVariant* row, int metal) const;
    void WeightGramChange(TLWField& field);
    void WeightOzChange(TLWField& field);
    void ValidatePhoto(TLWField& photo, const QVariant& value);
    void PhotoChange(TLWField& photo, TLWField& thumbnail);

    TLWDataSet& m_items;
    TPriceOfMetal m_priceOf;

    // Field indexes, fixed once the fields are declared.
    int m_name = -1, m_metal = -1, m_year = -1, m_weightG = -1, m_coinType = -1, m_premium = -1, m_qty = -1,
        m_price = -1, m_totalPrice = -1, m_caption = -1, m_spotValue = -1, m_liquidationValue = -1,
        m_roi = -1, m_spotValuexQty = -1, m_liquidationValuexQty = -1, m_roixQty = -1, m_roiPercent = -1;
    TLWField* m_weightOzField = nullptr;
    TLWField* m_weightGramField = nullptr;
    TLWField* m_photoFront = nullptr;
    TLWField* m_photoBack = nullptr;
    TLWField* m_thumbFront = nullptr;
    TLWField* m_thumbBack = nullptr;

    // The thumbnail made while a photo was checked, for the change rule that follows.
    struct TMadeThumbnail {
        const TLWField* Photo = nullptr;
        QVariant Value;
        QVariant Thumbnail;
    } m_made;
};
