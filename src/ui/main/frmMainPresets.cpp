// The table view's ready-made column configurations.

#include "frmMain.h"

#include "TGridTableView.h"
#include "TRibbonPopupMenu.h"
#include "uDefaults.h"
#include "uTableViewCustomizations.h"

#include <QAction>

namespace {

// Keeps the names in the order given. Nothing is checked here, so a misspelt field name passes
// through into the configuration unnoticed.
QStringList Fields(std::initializer_list<const char*> names) {
    QStringList fields;
    for (const char* name : names)
        fields << QString::fromLatin1(name);
    return fields;
}

// Grouped by metal and item type, or by metal alone; sorted by metal, item type, then name
// (ascending) or year (newest first).
void GroupBy(TTableViewCustomizationConf& conf, bool withCoinType) {
    // Appends to what is there, so the configuration must come in without groups; the click
    // handlers pass a new one. With withCoinType the list is Metal, CoinType, otherwise Metal
    // alone.
    conf.GroupBy << QStringLiteral("Metal");
    if (withCoinType)
        conf.GroupBy << QStringLiteral("CoinType");
}

// Replaces the whole sorting, unlike GroupBy, which appends. Metal and CoinType lead in the order
// GroupBy uses, and the given field decides only between items equal in both: with Year
// descending, a gold coin of 2020 comes before one of 2015, but gold and silver are never mixed by
// year.
void SortBy(TTableViewCustomizationConf& conf, const char* last, TGridSortOrder order) {
    conf.Sorting = {{QStringLiteral("Metal"), TGridSortOrder::Ascending},
                    {QStringLiteral("CoinType"), TGridSortOrder::Ascending},
                    {QString::fromLatin1(last), order}};
}

} // namespace

// Needs pmTableViewCustomize, and should run once, since a second call would add the separator and
// the four entries again. The separator goes in first so that it heads them. The pointers are kept
// in members because LocalizeUI replaces the English captions through them.
void TLGWMainForm::CreateTableViewPresets() {
    sepConfiguration = pmTableViewCustomize->AddCaptionSeparator(QStringLiteral("sepConfiguration"),
                                                                 QStringLiteral("Configuration"));
    const auto add = [this](const char* name, const char* caption, const char* hint,
                            void (TLGWMainForm::*click)()) {
        // The window is the parent and so owns the action; adding it to the menu does not pass on
        // ownership.
        auto* button = new QAction(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        // Set explicitly, because a QAction without a hint of its own shows its text there. The
        // hint therefore does not follow when LocalizeUI changes the caption.
        button->setToolTip(QString::fromLatin1(hint));
        connect(button, &QAction::triggered, this, click);
        pmTableViewCustomize->addAction(button);
        return button;
    };
    btnTableViewCustomizationGeneral =
        add("btnTableViewCustomizationGeneral", "General information", "General info",
            &TLGWMainForm::btnTableViewCustomizationGeneralClick);
    btnTableViewCustomizationPurchaseData =
        add("btnTableViewCustomizationPurchaseData", "Purchase information", "Your purchase data",
            &TLGWMainForm::btnTableViewCustomizationPurchaseDataClick);
    btnTableViewCustomizationSpecification =
        add("btnTableViewCustomizationSpecification", "Specification", "Specification",
            &TLGWMainForm::btnTableViewCustomizationSpecificationClick);
    btnTableViewCustomizationAllFields = add("btnTableViewCustomizationAllFields", "All Fields", "All fields",
                                             &TLGWMainForm::btnTableViewCustomizationAllFieldsClick);
    // The hints show over the menu's entries.
    pmTableViewCustomize->setToolTipsVisible(true);
}

// Starts from an empty configuration on each click, so nothing carries over from the preset chosen
// before. Metal and CoinType are left out of the columns because the items are grouped by them.
void TLGWMainForm::btnTableViewCustomizationGeneralClick() {
    TTableViewCustomizationConf conf;
    conf.Columns = Fields({"Name", "Year", "WeightG", "Purity", "Series", "MintID", "Country", "Price",
                           "PurchaseDate", "Store", "Qty", "WeightOZxQty", "TotalPrice"});
    GroupBy(conf, true);
    SortBy(conf, "Year", TGridSortOrder::Descending);
    conf.Apply(*GridTableView, true);
}

void TLGWMainForm::btnTableViewCustomizationPurchaseDataClick() {
    TTableViewCustomizationConf conf;
    conf.Columns = Fields({"Name", "Year", "WeightG", "MintID", "Country", "Price", "Qty", "TotalPrice",
                           "WeightOZxQty", "ExpectedPremium", "Condition", "Status", "Packaging", "Location",
                           "Grade", "GradeService", "LiquidationValuexQty", "ROIxQty"});
    GroupBy(conf, true);
    // Year is a column here but not a sort key: items are ordered by name within their metal and
    // type.
    SortBy(conf, "Name", TGridSortOrder::Ascending);
    conf.Apply(*GridTableView, true);
}

void TLGWMainForm::btnTableViewCustomizationSpecificationClick() {
    TTableViewCustomizationConf conf;
    // CoinType is a column here because this preset groups by metal alone, so no group heading
    // names the type. It remains the second sort key, which keeps items of one type together
    // within a metal.
    conf.Columns =
        Fields({"CoinType", "Name", "Year", "WeightG", "Purity", "Series", "Qty", "MintID", "Country", "Edge",
                "FaceValue", "FaceValueCurrency", "Thickness", "Diameter", "Mintage", "Artist", "MintMark"});
    GroupBy(conf, false);
    SortBy(conf, "Name", TGridSortOrder::Ascending);
    conf.Apply(*GridTableView, true);
}

void TLGWMainForm::btnTableViewCustomizationAllFieldsClick() {
    TTableViewCustomizationConf conf;
    // The picture fields have no column in the table and are passed over there.
    conf.Columns = Fields({"Name",
                           "Metal",
                           "ObverseDesc",
                           "ReverseDesc",
                           "Series",
                           "Year",
                           "WeightG",
                           "MintID",
                           "CoinType",
                           "FaceValue",
                           "FaceValueCurrency",
                           "Purity",
                           "Thickness",
                           "Diameter",
                           "Width",
                           "Height",
                           "Edge",
                           "MintMark",
                           "Country",
                           "Mintage",
                           "Artist",
                           "Description",
                           "ThumbFront",
                           "ThumbBack",
                           "PhotoFront",
                           "PhotoBack",
                           "PhotoSide",
                           "PhotoInBox",
                           "ExpectedPremium",
                           "Rating",
                           "Rare",
                           "Condition",
                           "Status",
                           "Owner",
                           "Packaging",
                           "Location",
                           "Grade",
                           "GradeService",
                           "SerialNumbers",
                           "Qty",
                           "Price",
                           "PurchaseDate",
                           "Store"});
    // The general switch comes first, then each field's own. The array counts from 0 and the field
    // names from 1: with entries 0 and 2 enabled, Custom1 and Custom3 are added after Store. Both
    // are read at the click, so a later change to the custom fields shows when the preset is
    // chosen again.
    if (CustomFieldsEnabled)
        for (int i = 0; i < CustomFieldCount; ++i)
            if (CustomFields[size_t(i)].Enabled)
                conf.Columns << QStringLiteral("Custom%1").arg(i + 1);
    GroupBy(conf, false);
    SortBy(conf, "Name", TGridSortOrder::Ascending);
    conf.Apply(*GridTableView, true);
}
