/*
 * Declares the fields of the mints from a table and labels the fields of mints and items in the
 * loaded language. Declaring walks the stored columns in table order after adding the key, and so
 * fixes the order of the fields. Labels come from separate tables that pair a field name with a
 * language id, and they reach only fields the data set has at that moment. So the fields must
 * exist before they are labelled, and labelling has to be repeated after the language changes.
 */
#include "uCollectionFields.h"

#include "uDefaults.h"
#include "uLWDataSet.h"
#include "uLWDataSetUtils.h"
#include "uZTStrings.h"

namespace {

// Fills the load column for texts and flags as well, where it has no effect: DeclareStoredFields
// passes it on for Blob fields only.
constexpr TLWPictureLoad WithRows = TLWPictureLoad::WithRows;
// Logos are shown in lists: kept once read.
constexpr TLWPictureLoad Cached = TLWPictureLoad::Cached;

// Name is the only column here that must have a value, and Logo the only one whose load setting is
// used. Size is 0 for the kinds that are not limited texts.
constexpr TStoredField MintFields[] = {
    {"Name", TLWFieldKind::Text, 300, true, WithRows},
    {"Logo", TLWFieldKind::Blob, 0, false, Cached},
    {"Country", TLWFieldKind::Text, 2, false, WithRows},
    {"URL", TLWFieldKind::Text, 5000, false, WithRows},
    {"IsPrivate", TLWFieldKind::Boolean, 0, false, WithRows},
    {"Description", TLWFieldKind::Memo, 0, false, WithRows},
};

// Kept apart from TStoredField, so that fields declared elsewhere, such as those of the items
// query, can be labelled the same way.
struct TFieldLabel {
    const char* Field;
    const char* Id;
};

// The key ID has no row, so Localize leaves its label alone. An id need not repeat the field's
// name: IsPrivate uses "cSF_IsPrivateMint".
constexpr TFieldLabel MintLabels[] = {
    {"Name", "cSF_Name"},
    {"Logo", "cSF_Logo"},
    {"Country", "cSF_Country"},
    {"URL", "cSF_URL"},
    {"IsPrivate", "cSF_IsPrivateMint"},
    {"Description", "cSF_Description"},
};

// Also the fields the items query adds to the stored ones (computed, calculated and the two
// weight fields), so that each is labelled once it exists.
constexpr TFieldLabel ItemLabels[] = {
    {"Name", "cSF_Name"},
    {"Metal", "cSF_Metal"},
    {"ObverseDesc", "cSF_Obverse"},
    {"ReverseDesc", "cSF_Reverse"},
    {"Series", "cSF_Series"},
    {"Year", "cSF_Year"},
    {"WeightG", "cSF_Weight"},
    {"MintID", "cSF_Mint"},
    {"CoinType", "cSF_Type"},
    {"FaceValue", "cSF_Denomination"},
    {"FaceValueCurrency", "cSF_DenominationCurrency"},
    {"Purity", "cSF_Purity"},
    {"Thickness", "cSF_Thickness"},
    {"Diameter", "cSF_Diameter"},
    {"Width", "cSF_Width"},
    {"Height", "cSF_Height"},
    {"Edge", "cSF_Edge"},
    {"MintMark", "cSF_MintMark"},
    {"Country", "cSF_Country"},
    {"Mintage", "cSF_Mintage"},
    {"Artist", "cSF_Artist"},
    {"Description", "cSF_Description"},
    {"ExpectedPremium", "cSF_ExpectedPremium"},
    {"Rating", "cSF_Rating"},
    {"Rare", "cSF_Rare"},
    {"Condition", "cSF_Condition"},
    {"Status", "cSF_Status"},
    {"Owner", "cSF_Owner"},
    {"Packaging", "cSF_Packaging"},
    {"Location", "cSF_Location"},
    {"Grade", "cSF_Grade"},
    {"GradeService", "cSF_GradeService"},
    {"SerialNumbers", "cSF_SerialNumbers"},
    {"Qty", "cSF_Qty"},
    {"Price", "cSF_Price"},
    {"PurchaseDate", "cSF_PurchaseDate"},
    {"Store", "cSF_Store"},
    {"AvgPricePerOz", "cSF_AvgPricePerOz"},
    {"WeightGxQty", "cSF_WeightGxQty"},
    {"WeightOZxQty", "cSF_WeightOZxQty"},
    {"TotalPrice", "cSF_TotalPrice"},
    {"PurchaseYear", "cSF_PurchaseYear"},
    {"PurchaseYearMonth", "cSF_PurchaseYearMonth"},
    {"Caption", "cSF_Caption"},
    {"WeightOz", "cSF_WeightOz"},
    {"WeightGram", "cSF_WeightGram"},
    {"SpotValue", "cSF_SpotValue"},
    {"LiquidationValue", "cSF_LiquidationValue"},
    {"ROI", "cSF_ROI"},
    {"SpotValuexQty", "cSF_SpotValuexQty"},
    {"LiquidationValuexQty", "cSF_LiquidationValuexQty"},
    {"ROIxQty", "cSF_ROIxQty"},
    {"ROIPercent", "cSF_ROIPercent"},
    {"ThumbFront", "cSF_ThumbFront"},
    {"ThumbBack", "cSF_ThumbBack"},
    {"PhotoFront", "cSF_PhotoFront"},
    {"PhotoBack", "cSF_PhotoBack"},
    {"PhotoSide", "cSF_PhotoSide"},
    {"PhotoInBox", "cSF_PhotoInBox"},
};

// N is deduced from the table passed in, so a row can be added without keeping a count. A row
// whose field the data set lacks is skipped without an error.
template <size_t N> void Localize(TLWDataSet& dataSet, const TFieldLabel (&labels)[N]) {
    // Bound views take the new labels in one go when the controls are enabled again.
    TLWControlsDisabled disabled(dataSet);
    for (const TFieldLabel& label : labels)
        if (TLWField* field = dataSet.FindField(QString::fromLatin1(label.Field)))
            field->SetDisplayLabel(LangText(QString::fromLatin1(label.Id)));
}

} // namespace

// Returns the new field, so that a caller can set more on it. The name given to SetKeyField and
// the name of the added field must stay the same.
TLWField& DeclareKeyField(TLWDataSet& dataSet) {
    dataSet.SetKeyField(QStringLiteral("ID"));
    return dataSet.AddField(QStringLiteral("ID"), TLWFieldKind::Integer).SetAutoIncrement(true);
}

void DeclareStoredFields(TLWDataSet& dataSet, std::span<const TStoredField> fields) {
    for (const TStoredField& f : fields) {
        TLWField& field = dataSet.AddField(QString::fromLatin1(f.Name), f.Kind, f.Size);
        field.SetRequired(f.Required);
        // The test is on the kind Blob alone: a Memo such as Description keeps the field's own
        // default, whatever its row says.
        if (f.Kind == TLWFieldKind::Blob)
            field.SetPictureLoad(f.Load);
    }
}

void DeclareMintFields(TLWDataSet& mints) {
    DeclareKeyField(mints);
    DeclareStoredFields(mints, MintFields);
}

void LocalizeMintFieldLabels(TLWDataSet& mints) {
    Localize(mints, MintLabels);
}

// Calculated fields such as ROI get a label only if they are already in the data set when this
// runs.
void LocalizeItemFieldLabels(TLWDataSet& items) {
    Localize(items, ItemLabels);
}
