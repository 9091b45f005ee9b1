/*
 * Builds the ordered list of field names for the views' items, and gives an existing view's items
 * their check box editor by looking up each item's field name. The two steps share no state, but
 * the second needs the view's items and the image module to exist already.
 */
#include "uViewItemFields.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TCheckBoxItem.h"
#include "TGridView.h"
#include "dmImages.h"

// Pictures shift the positions: Caption has index 0 without them and 2 with them, and Custom1 has
// 53 or 57. An index taken from one kind of list therefore does not fit the other.
QStringList ViewItemFields(bool withPictures) {
    QStringList fields;
    if (withPictures)
        fields << QStringLiteral("ThumbFront") << QStringLiteral("ThumbBack");
    for (const char* field : {"Caption",       "Name",
                              "Metal",         "ObverseDesc",
                              "ReverseDesc",   "Description",
                              "SerialNumbers", "Series",
                              "Year",          "WeightG",
                              "MintID",        "CoinType",
                              "FaceValue",     "FaceValueCurrency",
                              "Artist",        "Purity",
                              "Thickness",     "Diameter",
                              "Width",         "Height",
                              "Edge",          "MintMark",
                              "Rare",          "Qty",
                              "Country",       "ExpectedPremium",
                              "Mintage",       "Rating",
                              "WeightOz",      "WeightGram",
                              "WeightGxQty",   "WeightOZxQty",
                              "SpotValue",     "LiquidationValue",
                              "ROI",           "SpotValuexQty",
                              "AvgPricePerOz", "LiquidationValuexQty",
                              "ROIxQty",       "TotalPrice",
                              "ROIPercent",    "Condition",
                              "Status",        "Owner",
                              "Packaging",     "Location",
                              "Grade",         "GradeService",
                              "Store",         "Price",
                              "PurchaseDate",  "PurchaseYearMonth",
                              "PurchaseYear"})
        fields << QString::fromLatin1(field);
    if (withPictures)
        fields << QStringLiteral("PhotoSide") << QStringLiteral("PhotoInBox");
    // Both ends count, so the names run from Custom1 to Custom10 and close the list.
    for (int i = 1; i <= 10; ++i)
        fields << QStringLiteral("Custom%1").arg(i);
    return fields;
}

void SetCheckBoxEditors(TGridView& view) {
    // Without the image module the view keeps the editors it has.
    if (!DataModuleImages)
        return;
    // The module decides by field name which items qualify. All of them get the same cbNotNull
    // object, and the others are not touched.
    for (int item = 0; item < view.ItemCount(); ++item)
        if (DataModuleImages->FieldItem(view.ItemFieldName(item)) == DataModuleImages->cbNotNull)
            view.SetItemEditor(item, DataModuleImages->cbNotNull);
}
