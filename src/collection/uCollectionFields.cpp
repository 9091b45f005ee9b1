#include "uCollectionFields.h"

#include "uDefaults.h"
#include "uLWDataSet.h"
#include "uLWDataSetUtils.h"
#include "uZTStrings.h"

namespace {

struct TStoredField {
    const char* Name;
    TLWFieldKind Kind;
    int Size;
    bool Required;
    TLWPictureLoad Load;
};

constexpr TLWPictureLoad WithRows = TLWPictureLoad::WithRows;
// Thumbnails are shown by every view and the details pane: kept once read.
constexpr TLWPictureLoad Cached = TLWPictureLoad::Cached;
// Full photos are needed by one editor or export at a time: read each time.
constexpr TLWPictureLoad OnDemand = TLWPictureLoad::OnDemand;

constexpr TStoredField MintFields[] = {
    {"Name", TLWFieldKind::Text, 300, true, WithRows},
    {"Logo", TLWFieldKind::Blob, 0, false, Cached},
    {"Country", TLWFieldKind::Text, 2, false, WithRows},
    {"URL", TLWFieldKind::Text, 5000, false, WithRows},
    {"IsPrivate", TLWFieldKind::Boolean, 0, false, WithRows},
    {"Description", TLWFieldKind::Memo, 0, false, WithRows},
};

constexpr TStoredField ItemFields[] = {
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

struct TFieldLabel {
    const char* Field;
    const char* Id;
};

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

TLWField& DeclareKey(TLWDataSet& dataSet) {
    dataSet.SetKeyField(QStringLiteral("ID"));
    return dataSet.AddField(QStringLiteral("ID"), TLWFieldKind::Integer).SetAutoIncrement(true);
}

template <size_t N> void DeclareStored(TLWDataSet& dataSet, const TStoredField (&fields)[N]) {
    for (const TStoredField& f : fields) {
        TLWField& field = dataSet.AddField(QString::fromLatin1(f.Name), f.Kind, f.Size);
        field.SetRequired(f.Required);
        if (f.Kind == TLWFieldKind::Blob)
            field.SetPictureLoad(f.Load);
    }
}

template <size_t N> void Localize(TLWDataSet& dataSet, const TFieldLabel (&labels)[N]) {
    // Bound views take the new labels in one go when the controls are enabled again.
    TLWControlsDisabled disabled(dataSet);
    for (const TFieldLabel& label : labels)
        if (TLWField* field = dataSet.FindField(QString::fromLatin1(label.Field)))
            field->SetDisplayLabel(LangText(QString::fromLatin1(label.Id)));
}

} // namespace

void DeclareMintFields(TLWDataSet& mints) {
    DeclareKey(mints);
    DeclareStored(mints, MintFields);
}

void DeclareItemFields(TLWDataSet& items) {
    DeclareKey(items).SetVisible(false);
    DeclareStored(items, ItemFields);
    // The custom columns close the list, after every other field of the items.
    for (int i = 1; i <= CustomFieldCount; ++i)
        items.AddField(QStringLiteral("Custom%1").arg(i), TLWFieldKind::Text, LWDefaultTextSize);
}

void LocalizeMintFieldLabels(TLWDataSet& mints) {
    Localize(mints, MintLabels);
}

void LocalizeItemFieldLabels(TLWDataSet& items) {
    Localize(items, ItemLabels);
}
