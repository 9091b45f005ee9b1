/*
 * Sets up a data set over tblCoins: its statement, its fields and the handlers that keep dependent
 * values in step. DeclareFields records field positions, and the row calculations use these to
 * work on the raw row. Edits of the two weight fields and of the front and back photos flow into
 * WeightG and the thumbnails, while captions and price-dependent values are calculated per row and
 * can be redone by Recaption and Revalue. Posting fills in blank thumbnails, BasicStats sums the
 * stored rows by metal, and AddAsset appends a catalogue item through the same handlers.
 */
#include "uItemsQuery.h"

#include "uCollectionFields.h"
#include "uDefaults.h"
#include "uLWDataSet.h"
#include "uLWDataSetUtils.h"
#include "uObjs.h"
#include "uPictureRules.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString ItemsTable = QStringLiteral("tblCoins");

constexpr TLWPictureLoad WithRows = TLWPictureLoad::WithRows;
// Thumbnails are shown by every view and the details pane: kept once read.
constexpr TLWPictureLoad Cached = TLWPictureLoad::Cached;
// Full photos are needed by one editor or export at a time: read each time.
constexpr TLWPictureLoad OnDemand = TLWPictureLoad::OnDemand;

// The stored columns of tblCoins after the key, in the order the views list them.
constexpr TStoredField StoredFields[] = {
    {"Name", TLWFieldKind::Text, 500, true, WithRows},
    {"Metal", TLWFieldKind::Integer, 0, true, WithRows},
    {"ObverseDesc", TLWFieldKind::Text, 1000, false, WithRows},
    {"ReverseDesc", TLWFieldKind::Text, 1000, false, WithRows},
    {"Series", TLWFieldKind::Text, 300, false, WithRows},
    {"Year", TLWFieldKind::Integer, 0, false, WithRows},
    {"WeightG", TLWFieldKind::Float, 0, true, WithRows},
    {"MintID", TLWFieldKind::Integer, 0, false, WithRows},
    {"CoinType", TLWFieldKind::Integer, 0, true, WithRows},
    {"FaceValue", TLWFieldKind::Float, 0, false, WithRows},
    {"FaceValueCurrency", TLWFieldKind::Text, 3, false, WithRows},
    {"Purity", TLWFieldKind::Text, 30, false, WithRows},
    {"Thickness", TLWFieldKind::Float, 0, false, WithRows},
    {"Diameter", TLWFieldKind::Float, 0, false, WithRows},
    {"Width", TLWFieldKind::Float, 0, false, WithRows},
    {"Height", TLWFieldKind::Float, 0, false, WithRows},
    {"Edge", TLWFieldKind::Text, 100, false, WithRows},
    {"MintMark", TLWFieldKind::Boolean, 0, false, WithRows},
    {"Country", TLWFieldKind::Text, 2, false, WithRows},
    {"Mintage", TLWFieldKind::Integer, 0, false, WithRows},
    {"Artist", TLWFieldKind::Text, 1000, false, WithRows},
    {"Description", TLWFieldKind::Memo, 0, false, WithRows},
    {"ThumbFront", TLWFieldKind::Blob, 0, false, Cached},
    {"ThumbBack", TLWFieldKind::Blob, 0, false, Cached},
    {"PhotoFront", TLWFieldKind::Blob, 0, false, OnDemand},
    {"PhotoBack", TLWFieldKind::Blob, 0, false, OnDemand},
    {"PhotoSide", TLWFieldKind::Blob, 0, false, OnDemand},
    {"PhotoInBox", TLWFieldKind::Blob, 0, false, OnDemand},
    {"ExpectedPremium", TLWFieldKind::Float, 0, false, WithRows},
    {"Rating", TLWFieldKind::Float, 0, false, WithRows},
    {"Rare", TLWFieldKind::Boolean, 0, false, WithRows},
    {"Condition", TLWFieldKind::Text, 500, false, WithRows},
    {"Status", TLWFieldKind::Text, 500, false, WithRows},
    {"Owner", TLWFieldKind::Text, 500, false, WithRows},
    {"Packaging", TLWFieldKind::Text, 500, false, WithRows},
    {"Location", TLWFieldKind::Text, 500, false, WithRows},
    {"Grade", TLWFieldKind::Text, 500, false, WithRows},
    {"GradeService", TLWFieldKind::Text, 500, false, WithRows},
    {"SerialNumbers", TLWFieldKind::Memo, 0, false, WithRows},
    {"Qty", TLWFieldKind::Integer, 0, false, WithRows},
    {"Price", TLWFieldKind::Float, 0, false, WithRows},
    {"PurchaseDate", TLWFieldKind::Date, 0, false, WithRows},
    {"Store", TLWFieldKind::Text, 500, false, WithRows},
};

// Describes a field whose value the statement computes. The names are the column aliases in SQL()
// without the "::" and the type behind it, so a change there needs one here.
struct TExtraSpec {
    const char* Name;
    TLWFieldKind Kind;
    int Size;
};

// Filled by the database from the statement's expressions; never written back.
constexpr TExtraSpec ComputedFields[] = {
    {"AvgPricePerOz", TLWFieldKind::Float, 0},
    {"WeightGxQty", TLWFieldKind::Float, 0},
    {"WeightOZxQty", TLWFieldKind::Float, 0},
    {"TotalPrice", TLWFieldKind::Float, 0},
    {"PurchaseYear", TLWFieldKind::Text, LWDefaultTextSize},
    {"PurchaseYearMonth", TLWFieldKind::Text, LWDefaultTextSize},
};

// The price-dependent values, after the caption and the two weight fields.
constexpr const char* ValueFields[] = {"SpotValue",     "LiquidationValue",     "ROI",
                                       "SpotValuexQty", "LiquidationValuexQty", "ROIxQty"};

// Both the declared size of the Caption field and the length CaptionOf cuts to, so a long item
// name cannot overflow the field.
constexpr int CaptionSize = 200;

// An invalid QVariant is how a row holds Null, so a missing return shows as empty and not as 0.
QVariant Optional(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

// Zero stands for "not given" in a catalogue item.
QVariant NullWhenZero(double value) {
    return value == 0 ? QVariant() : QVariant(value);
}

// Keeps an int an integer variant; through the double overload a year would reach its Integer
// field as a floating-point value.
QVariant NullWhenZero(int value) {
    return value == 0 ? QVariant() : QVariant(value);
}

// The thumbnail of a blank picture, made once: the blanks never change.
const QVariant& BlankThumbnail(const TImagePicture& blank) {
    // Keyed by the address of the blank, so the blanks must live as long as the program. A
    // std::map does not move its entries on insertion, which keeps references returned earlier
    // valid.
    static std::map<const TImagePicture*, QVariant> made;
    auto it = made.find(&blank);
    if (it == made.end())
        it = made.emplace(&blank, MakeThumbnail(QVariant(blank.Data()))).first;
    return it->second;
}

} // namespace

// In SQLite a Null operand or a division by 0 gives Null, so an item without a weight has no
// average price rather than an error. A price of 4000 for 62.207 g gives 4000 / 2 = 2000 per
// ounce. A Null purchase date likewise gives a Null year and month.
QString TItemsQuery::SQL() {
    return QStringLiteral(
        "SELECT C.*, Price / (WeightG / 31.1035) AS \"AvgPricePerOz::REAL\", "
        "WeightG * Qty AS \"WeightGxQty::REAL\", WeightG * Qty / 31.1035 AS \"WeightOZxQty::REAL\", "
        "Price * Qty AS \"TotalPrice::REAL\", strftime('%Y', PurchaseDate) AS \"PurchaseYear::VARCHAR\", "
        "strftime('%Y-%m', PurchaseDate) AS \"PurchaseYearMonth::VARCHAR\" FROM tblCoins C");
}

// The fields are declared before the events are hooked because the handlers use the pointers and
// positions DeclareFields stores. The handlers capture this, so the object must stay in place as
// long as the data set can fire them.
TItemsQuery::TItemsQuery(TLWDataSet& items) : m_items(items) {
    m_items.SetSQL(SQL());
    m_items.SetUpdateTable(ItemsTable);
    m_items.SetOrderedByKey(true);
    DeclareFields();
    m_items.SetAfterInsert([this](TLWDataSet& ds) { AfterInsert(ds); });
    m_items.SetBeforePost([this](TLWDataSet& ds) { BeforePost(ds); });
    m_items.SetOnCalcFields([this](TLWDataSet& ds) { CalcFields(ds); });
}

void TItemsQuery::DeclareFields() {
    TLWDataSet& ds = m_items;
    DeclareKeyField(ds).SetVisible(false);
    DeclareStoredFields(ds, StoredFields);
    // A metal the file holds as no code (1.5, 'gold') must not be read as one (1, 0).
    ds.FieldByName(QStringLiteral("Metal"))->SetKeepsStoredValue(true);
    // The roles tell where a value comes from: Computed fields are filled by the statement,
    // Calculated ones by CalcFields, and the two Internal weight fields by their default
    // expressions or by an edit.
    for (const TExtraSpec& f : ComputedFields)
        ds.AddField(QString::fromLatin1(f.Name), f.Kind, f.Size, TLWFieldRole::Computed);
    ds.AddField(QStringLiteral("Caption"), TLWFieldKind::Text, CaptionSize, TLWFieldRole::Calculated);

    // WeightOz and WeightGram are two editable faces of the stored WeightG. Their default
    // expressions derive them from it when a row is read, and their change handlers write an edit
    // back to it and to the other face.
    TLWField& oz = ds.AddField(QStringLiteral("WeightOz"), TLWFieldKind::Float, 0, TLWFieldRole::Internal);
    TLWField& gram =
        ds.AddField(QStringLiteral("WeightGram"), TLWFieldKind::Float, 0, TLWFieldRole::Internal);
    oz.SetPrecision(4);
    oz.SetDefaultExpression([this](TLWDataSet& d) {
        // m_weightG is read when the expression runs, and it is assigned only further down, so no
        // row may be calculated before this method ends. A Null weight stays Null instead of
        // becoming 0 ounces.
        const QVariant grams = d.CalculationRow()[m_weightG];
        return grams.isValid() ? QVariant(grams.toDouble() / GramsPerTroyOunce) : QVariant();
    });
    gram.SetDefaultExpression([this](TLWDataSet& d) { return d.CalculationRow()[m_weightG]; });
    oz.SetOnChange([this](TLWField& f) { WeightOzChange(f); });
    gram.SetOnChange([this](TLWField& f) { WeightGramChange(f); });
    m_weightOzField = &oz;
    m_weightGramField = &gram;

    for (const char* name : ValueFields)
        ds.AddField(QString::fromLatin1(name), TLWFieldKind::Currency, 0, TLWFieldRole::Calculated);
    ds.AddField(QStringLiteral("ROIPercent"), TLWFieldKind::Float, 0, TLWFieldRole::Calculated);
    for (int i = 1; i <= CustomFieldCount; ++i)
        ds.AddField(QStringLiteral("Custom%1").arg(i), TLWFieldKind::Text, LWDefaultTextSize);

    // Positions are taken after the last AddField, when they are final. The calculations run for
    // every row and index the row array directly instead of looking up names.
    const auto index = [&ds](const char* name) { return ds.FieldByName(QString::fromLatin1(name))->Index(); };
    m_name = index("Name");
    m_metal = index("Metal");
    m_year = index("Year");
    m_weightG = index("WeightG");
    m_coinType = index("CoinType");
    m_premium = index("ExpectedPremium");
    m_qty = index("Qty");
    m_price = index("Price");
    m_totalPrice = index("TotalPrice");
    m_caption = index("Caption");
    m_spotValue = index("SpotValue");
    m_liquidationValue = index("LiquidationValue");
    m_roi = index("ROI");
    m_spotValuexQty = index("SpotValuexQty");
    m_liquidationValuexQty = index("LiquidationValuexQty");
    m_roixQty = index("ROIxQty");
    m_roiPercent = index("ROIPercent");

    m_photoFront = ds.FieldByName(QStringLiteral("PhotoFront"));
    m_photoBack = ds.FieldByName(QStringLiteral("PhotoBack"));
    m_thumbFront = ds.FieldByName(QStringLiteral("ThumbFront"));
    m_thumbBack = ds.FieldByName(QStringLiteral("ThumbBack"));
    // Only the front and back photos have thumbnails. Validation makes the thumbnail and the
    // change handler then stores it. The thumbnail pointer is captured by value, since the loop
    // variable is gone when the handler runs.
    for (TLWField* photo : {m_photoFront, m_photoBack}) {
        TLWField* thumbnail = photo == m_photoFront ? m_thumbFront : m_thumbBack;
        photo->SetOnValidate([this](TLWField& f, const QVariant& value) { ValidatePhoto(f, value); });
        photo->SetOnChange([this, thumbnail](TLWField& f) { PhotoChange(f, *thumbnail); });
    }
}

// Only stores the source: rows already calculated keep their values until Revalue is called.
void TItemsQuery::SetPriceSource(TPriceOfMetal source) {
    m_priceOf = std::move(source);
}

double TItemsQuery::PriceOf(qint64 metal) const {
    // Clamping comes before the narrowing to int: 4294967297 would be cut to 1 and priced as a
    // real metal, but clamped it becomes MetalCount, just past the last code. Without a source
    // every price is 0.
    if (!m_priceOf || !IsKnownMetal(int(std::clamp<qint64>(metal, -1, MetalCount))))
        return 0.0;
    return m_priceOf(TMetal(metal));
}

// ---- values ----

void TItemsQuery::CalcValues(QVariant* row, double spot) const {
    const TItemValues v =
        ItemValues(spot, row[m_weightG].toDouble(), row[m_premium].toDouble(), row[m_price].toDouble(),
                   row[m_qty].toDouble(), row[m_totalPrice].toDouble());
    row[m_spotValue] = QVariant(v.SpotValue);
    row[m_liquidationValue] = QVariant(v.LiquidationValue);
    row[m_roi] = Optional(v.ROI);
    row[m_spotValuexQty] = QVariant(v.SpotValuexQty);
    row[m_liquidationValuexQty] = QVariant(v.LiquidationValuexQty);
    row[m_roixQty] = Optional(v.ROIxQty);
    row[m_roiPercent] = Optional(v.ROIPercent);
}

// The caller passes the decoded metal code because the row may hold a value that is no code, which
// toInt would round or turn into 0.
QVariant TItemsQuery::CaptionOf(const QVariant* row, int metal) const {
    return QVariant(ItemCaption(row[m_name].toString(), row[m_weightG].toDouble(), row[m_year].toLongLong(),
                                metal, row[m_coinType].toInt())
                        .left(CaptionSize));
}

void TItemsQuery::CalcFields(TLWDataSet& items) {
    QVariant* row = items.CalculationRow();
    // Metal holds what the file holds: a value that names no code has no name and no price.
    const int metal = MetalCodeOf(row[m_metal]);
    row[m_caption] = CaptionOf(row, metal);
    // A metal without a code gets price 0: the spot value is then 0, the liquidation value is just
    // the premium, and the returns are Null.
    CalcValues(row, PriceOf(metal));
}

// Rewrites only the captions and leaves the price-dependent values as they are; Revalue does the
// opposite. Use it when the texts that go into a title have changed.
void TItemsQuery::Recaption() {
    m_items.RecalculateAll([this](TLWDataSet& ds) {
        QVariant* row = ds.CalculationRow();
        row[m_caption] = CaptionOf(row, MetalCodeOf(row[m_metal]));
    });
}

void TItemsQuery::Revalue() {
    // The prices are taken once for the pass, not once a row.
    double prices[MetalCount];
    for (int metal = 0; metal < MetalCount; ++metal)
        prices[metal] = PriceOf(metal);
    // The lambda refers to the local price array, so it must not be kept beyond this call.
    m_items.RecalculateAll([this, &prices](TLWDataSet& ds) {
        QVariant* row = ds.CalculationRow();
        const int metal = MetalCodeOf(row[m_metal]);
        // A negative code must not index the array; such a row is valued at 0, as CalcFields does.
        CalcValues(row, metal >= 0 ? prices[metal] : 0.0);
    });
}

// Sums the rows by metal and then derives the averages from the sums, not from averages of the
// items. Items of 10 g × 2 at 50 and 5 g × 1 at 30 give 25 g, 130 paid and 5.2 per gram. The map
// makes the entries ascend by metal code.
std::vector<TMetalTotals> TItemsQuery::BasicStats() const {
    struct TSums {
        std::optional<double> Grams, Ounces, Paid;
    };
    // The first term turns an empty sum into a number, so a sum without terms stays Null and
    // differs from a sum of 0.
    const auto add = [](std::optional<double>& sum, double term) { sum = sum.value_or(0.0) + term; };
    std::map<qint64, TSums> byMetal;
    m_items.ForEachStoredRow([&](const QVariant* row) {
        // By the value the file holds, as the view groups: Null, a fraction or a text is a metal
        // of its own there that no code names, so it counts in no entry; 1.0 is 1.
        const QVariant& stored = row[m_metal];
        const int code = MetalCodeOf(stored);
        // A whole number outside the list of codes passes this test and gets an entry under its
        // own value.
        if (code < 0 && !IsWholeNumberType(stored.typeId()))
            return;
        // The entry is made before the quantity is checked, so a metal whose items all lack a
        // quantity still appears, with Null totals.
        TSums& sums = byMetal[code >= 0 ? qint64(code) : stored.toLongLong()];
        const QVariant& grams = row[m_weightG];
        const QVariant& qty = row[m_qty];
        const QVariant& price = row[m_price];
        // Quantity is a factor of all three terms, so without it the row adds nothing. Weight and
        // price are tested separately below: an item without a price still adds its grams and
        // ounces.
        if (!qty.isValid())
            return;
        if (grams.isValid()) {
            add(sums.Grams, grams.toDouble() * qty.toDouble());
            add(sums.Ounces, grams.toDouble() / GramsPerTroyOunce * qty.toDouble());
        }
        if (price.isValid())
            add(sums.Paid, price.toDouble() * qty.toDouble());
    });
    const auto divide = [](const std::optional<double>& a, const std::optional<double>& b) {
        // Both sums must exist and the divisor must not be 0, otherwise the average is Null.
        return a && b && *b != 0 ? std::optional<double>(*a / *b) : std::nullopt;
    };
    std::vector<TMetalTotals> totals;
    for (const auto& [metal, sums] : byMetal) {
        TMetalTotals t;
        t.Metal = metal;
        t.TotalWeightG = sums.Grams;
        t.TotalWeightOZ = sums.Ounces;
        t.TotalPaid = sums.Paid;
        t.AvgPricePerOz = divide(sums.Paid, sums.Ounces);
        t.AvgPricePerGram = divide(sums.Paid, sums.Grams);
        totals.push_back(t);
    }
    return totals;
}

// ---- events ----

void TItemsQuery::AfterInsert(TLWDataSet& items) {
    // The guard lives to the end of the method and so covers all the assignments below.
    TLWControlsDisabled disabled(items);
    // Values go in through the data set so that change handlers run: setting WeightGram is what
    // fills WeightG and WeightOz of the new row.
    const auto set = [&items](const char* name, const QVariant& value) {
        items.SetValue(QString::fromLatin1(name), value);
    };
    set("Metal", int(TMetal::Gold));
    set("WeightGram", GramsPerTroyOunce);
    set("CoinType", int(TCoinType::Coin));
    for (const char* name : {"Purity", "MintID", "SerialNumbers", "Mintage", "ObverseDesc", "ReverseDesc"})
        set(name, QVariant());
    set("ExpectedPremium", 0.0);
    set("PurchaseDate", QDate::currentDate());
    set("Qty", DefaultValues.Qty);
    set("Condition", DefaultValues.Condition);
    set("Status", DefaultValues.Status);
    set("Packaging", DefaultValues.Packaging);
    set("Location", DefaultValues.Location);
    set("Owner", DefaultValues.Owner);
    set("Store", DefaultValues.Store);
    set("Rating", DefaultValues.Rating);
    set("Grade", DefaultValues.Grade);
    set("GradeService", DefaultValues.GradeService);
    for (const char* name : {"Country", "PhotoFront", "PhotoBack"})
        set(name, QVariant());
}

// The tolerance is relative to the smaller weight but never below 1e-12, which keeps comparisons
// with 0 workable. Around 31.1 g it is about 3.1e-11, far above the rounding error of a conversion
// to ounces and back, so such a round trip does not count as an edit.
bool SameWeight(double a, double b) {
    return std::fabs(a - b) <= std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
}

// An item type outside the list becomes -1 or CoinTypeCount before the cast, and a metal without a
// code is negative, so BlankPicture has to cope with values just outside both enums. A Null type
// reads as 0. The reference points into the cache of BlankThumbnail and stays valid.
const QVariant& ItemBlankThumbnail(const QVariant& metalCode, const QVariant& coinTypeCode, bool obverse) {
    const TMetal metal = TMetal(MetalCodeOf(metalCode));
    const TCoinType type = TCoinType(std::clamp<qint64>(coinTypeCode.toLongLong(), -1, CoinTypeCount));
    return BlankThumbnail(BlankPicture(metal, type, obverse));
}

void TItemsQuery::BeforePost(TLWDataSet& items) {
    // Every stored item has both thumbnails: without a photo, the blank of its metal and type.
    const QVariant metal = items.GetValue(QStringLiteral("Metal"));
    const QVariant type = items.GetValue(QStringLiteral("CoinType"));
    // The photo is tested, not the thumbnail, so an item without a photo gets a fitting new blank
    // when its metal or type is edited.
    if (m_photoFront->IsNull())
        m_thumbFront->SetValue(ItemBlankThumbnail(metal, type, true));
    if (m_photoBack->IsNull())
        m_thumbBack->SetValue(ItemBlankThumbnail(metal, type, false));
}

void TItemsQuery::WeightGramChange(TLWField& field) {
    TLWDataSet& ds = field.DataSet();
    const double grams = field.AsFloat();
    // An equal weight ends the handler here, so WeightG is not written and the row not changed for
    // a mere rounding difference.
    if (SameWeight(ds.FieldByName(QStringLiteral("WeightG"))->AsFloat(), grams))
        return;
    // While detached, the ounce field takes its new value without WeightOzChange answering and
    // writing WeightG a second time.
    TLWField::TDetach detached(*m_weightOzField);
    ds.SetValue(QStringLiteral("WeightG"), grams);
    m_weightOzField->SetValue(grams / GramsPerTroyOunce);
}

void TItemsQuery::WeightOzChange(TLWField& field) {
    TLWDataSet& ds = field.DataSet();
    // Converted first so that the comparison is made in grams, the stored unit: 2 ounces are
    // compared and stored as 62.207 g.
    const double grams = field.AsFloat() * GramsPerTroyOunce;
    if (SameWeight(ds.FieldByName(QStringLiteral("WeightG"))->AsFloat(), grams))
        return;
    TLWField::TDetach detached(*m_weightGramField);
    ds.SetValue(QStringLiteral("WeightG"), grams);
    m_weightGramField->SetValue(grams);
}

void TItemsQuery::ValidatePhoto(TLWField& photo, const QVariant& value) {
    // A picture that cannot be decoded is refused before it is stored: photo and thumbnail stay
    // as they were, and the row can still be posted or cancelled.
    m_made = TMadeThumbnail{};
    // The result kept from an earlier picture is already dropped at this point. If making the
    // thumbnail fails with an exception, PhotoChange therefore cannot pick up a thumbnail of
    // another picture.
    const QVariant thumbnail = MakeThumbnail(value);
    m_made = TMadeThumbnail{&photo, value, thumbnail};
}

void TItemsQuery::PhotoChange(TLWField& photo, TLWField& thumbnail) {
    QVariant made;
    const QVariant value = photo.Value();
    // The thumbnail made during validation is reused only for the same field and the same value,
    // which saves decoding the picture twice. Otherwise it is made here.
    if (m_made.Photo == &photo && m_made.Value == value)
        made = m_made.Thumbnail;
    else
        made = MakeThumbnail(value);
    // Cleared after use, so the record does not hold on to the full photo's data.
    m_made = TMadeThumbnail{};
    thumbnail.SetValue(made);
}

// Appends and posts one catalogue item. Append runs AfterInsert first, so whatever is not set
// here, such as quantity, purchase date, condition and status, keeps its default. Without a mint
// lookup the item gets mint -1.
void TItemsQuery::AddAsset(const TMetalAsset& asset, const TMintIDByName& mintIDByName) {
    TLWDataSet& ds = m_items;
    ds.Append();
    // WeightGram is set rather than WeightG, so that WeightGramChange brings all three weight
    // fields into step.
    const auto set = [&ds](const char* name, const QVariant& value) {
        ds.SetValue(QString::fromLatin1(name), value);
    };
    set("Name", asset.Name);
    set("Metal", asset.Metal);
    set("ObverseDesc", asset.ObverseDesc);
    set("ReverseDesc", asset.ReverseDesc);
    set("Series", asset.Series);
    set("Year", NullWhenZero(asset.Year));
    set("WeightGram", asset.WeightG);
    set("MintID", mintIDByName ? mintIDByName(asset.MintName) : qint64(-1));
    set("CoinType", asset.CoinType);
    set("FaceValue", NullWhenZero(asset.FaceValue));
    set("FaceValueCurrency", asset.FaceValueCurrency);
    set("Purity", asset.Purity);
    set("Thickness", NullWhenZero(asset.Thickness));
    set("Diameter", NullWhenZero(asset.Diameter));
    set("Width", NullWhenZero(asset.Width));
    set("Height", NullWhenZero(asset.Height));
    set("Edge", asset.Edge);
    set("MintMark", asset.MintMark);
    set("Country", asset.Country);
    set("Artist", asset.Artist);
    // Every line gets a line break, the last one too; an asset without lines gives an empty text.
    QString description;
    for (const QString& line : asset.Description)
        description += line + QStringLiteral("\r\n");
    set("Description", description);
    set("Mintage", NullWhenZero(asset.Mintage));
    // The thumbnail the catalogue sent is not kept: thumbnails are made from the photos.
    const std::pair<TPictureKind, const char*> photos[] = {
        {pkObverse, "PhotoFront"}, {pkReverse, "PhotoBack"}, {pkSide, "PhotoSide"}, {pkInABox, "PhotoInBox"}};
    // A missing or empty picture leaves its field untouched. Front and back photos get their
    // thumbnails through the photo handlers as they are set.
    for (const auto& [kind, field] : photos) {
        const TCoverPicture* picture = asset.PictureOfKind(kind);
        if (picture && !picture->IsEmpty())
            set(field, picture->SaveToValue());
    }
    // Runs BeforePost, which supplies blank thumbnails for a missing front or back photo, so the
    // photos must be set before this.
    ds.Post();
}
