/*
 * Builds the shared editors, pictures and actions that show and edit the fields of a coin
 * collection, and decides by field name which editor, text and image a field gets. The constructor
 * runs DataModuleCreate(), which loads pictures, makes actions and repository items, fills the
 * pick lists, ties the edit buttons to them and sets the translated texts, in that order. It then
 * registers DisplayTextOf() and DisplayImageOf() as resolvers for the data set model, so views and
 * editors draw on the same items. Dialogs opened from here are supplied by other code through the
 * static setters at the end.
 */
#include "dmImages.h"

#include "TCheckBoxItem.h"
#include "TCheckComboItem.h"
#include "TComboEdit.h"
#include "TComboItem.h"
#include "TCurrencyItem.h"
#include "TCustomEdit.h"
#include "THyperLinkEdit.h"
#include "THyperLinkItem.h"
#include "TImageComboItem.h"
#include "TLabelItem.h"
#include "TLookupComboEdit.h"
#include "TLookupComboItem.h"
#include "TMemoItem.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TRatingItem.h"
#include "TSpinItem.h"
#include "TTextItem.h"
#include "dmInternalData.h"
#include "uCoinPresetImages.h"
#include "uDefaults.h"
#include "uDialogs.h"
#include "uFileUtils.h"
#include "uPictureRules.h"
#include "uResources.h"
#include "uSplashStatus.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QAction>
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>

// Starts as null and the constructor does not set it, so code reached from DataModuleCreate() has
// to work with the members and not through this pointer.
TDataModuleImages* DataModuleImages = nullptr;

namespace {

// The three holders below keep their function in a local static, so it exists from the first call,
// whatever the start-up order, and belongs to no TDataModuleImages instance. A holder nobody has
// filled yields an empty function, which the callers test before they call it.
TDataModuleImages::TDictionaryEditor& dictionaryEditor() {
    static TDataModuleImages::TDictionaryEditor editor;
    return editor;
}

std::function<void()>& mintsList() {
    static std::function<void()> show;
    return show;
}

std::function<void(const TImagePicture&)>& pictureViewer() {
    static std::function<void(const TImagePicture&)> show;
    return show;
}

// No format is passed, so Qt works it out from the data. Data that can't be read gives a null
// image, not an error.
QImage resourceImage(const char* name) {
    QImage image;
    image.loadFromData(LoadResourceBytes(QLatin1String(name)));
    return image;
}

TImagePicture resourcePicture(const char* name) {
    TImagePicture picture;
    picture.LoadFromData(LoadResourceBytes(QLatin1String(name)));
    return picture;
}

// The fields by the repository item that shows them (the items' and the mints' fields).
enum class TFieldShow {
    Plain,
    // Read-only picture, unlike PictureEdit, whose item has a menu and a button for the full-size
    // view.
    Thumb,
    PictureEdit,
    Caption,
    Metal,
    CoinType,
    Memo,
    Year,
    // Edited with the same item as WeightG, but DisplayTextOf() shows it through WeightToText()
    // and not in the item's gram format.
    WeightText,
    WeightG,
    WeightOz,
    Mint,
    FaceValue,
    PickList,
    MM,
    CheckBox,
    Country,
    Mintage,
    Rating,
    Qty,
    Money,
    Percent,
    HyperLink,
    // Has no fixed item: the data type set for the custom field picks it at the time of the call.
    Custom
};

// One row of the table that ties a field name to its way of being shown. Index counts from 0 and
// has a meaning for PickList and Custom rows; the other rows carry 0.
struct TFieldShowEntry {
    const char* Field;
    TFieldShow Show;
    int Index; // the pick-list or custom field index
};

// Rows are found by name, so their order is free. The numbers are not: a PickList index must match
// the order in PickListItem(), PickListCaptions and Dicts, and a Custom index is the position in
// CustomFields, so Custom10 has 9.
constexpr TFieldShowEntry FieldShows[] = {
    {"ThumbFront", TFieldShow::Thumb, 0},
    {"ThumbBack", TFieldShow::Thumb, 0},
    {"PhotoFront", TFieldShow::PictureEdit, 0},
    {"PhotoBack", TFieldShow::PictureEdit, 0},
    {"PhotoSide", TFieldShow::PictureEdit, 0},
    {"PhotoInBox", TFieldShow::PictureEdit, 0},
    {"Logo", TFieldShow::PictureEdit, 0},
    {"Caption", TFieldShow::Caption, 0},
    {"Metal", TFieldShow::Metal, 0},
    {"CoinType", TFieldShow::CoinType, 0},
    {"ObverseDesc", TFieldShow::Memo, 0},
    {"ReverseDesc", TFieldShow::Memo, 0},
    {"Description", TFieldShow::Memo, 0},
    {"SerialNumbers", TFieldShow::Memo, 0},
    {"Year", TFieldShow::Year, 0},
    {"PurchaseYear", TFieldShow::Year, 0},
    {"WeightG", TFieldShow::WeightText, 0},
    {"WeightGram", TFieldShow::WeightG, 0},
    {"WeightGxQty", TFieldShow::WeightG, 0},
    {"WeightOz", TFieldShow::WeightOz, 0},
    {"WeightOZxQty", TFieldShow::WeightOz, 0},
    {"MintID", TFieldShow::Mint, 0},
    {"FaceValue", TFieldShow::FaceValue, 0},
    {"Purity", TFieldShow::PickList, 0},
    {"Edge", TFieldShow::PickList, 1},
    {"Condition", TFieldShow::PickList, 2},
    {"Status", TFieldShow::PickList, 3},
    {"Packaging", TFieldShow::PickList, 4},
    {"Location", TFieldShow::PickList, 5},
    {"Owner", TFieldShow::PickList, 6},
    {"Store", TFieldShow::PickList, 7},
    {"Grade", TFieldShow::PickList, 8},
    {"GradeService", TFieldShow::PickList, 9},
    {"Thickness", TFieldShow::MM, 0},
    {"Diameter", TFieldShow::MM, 0},
    {"Width", TFieldShow::MM, 0},
    {"Height", TFieldShow::MM, 0},
    {"MintMark", TFieldShow::CheckBox, 0},
    {"Rare", TFieldShow::CheckBox, 0},
    {"IsPrivate", TFieldShow::CheckBox, 0},
    {"Country", TFieldShow::Country, 0},
    {"Mintage", TFieldShow::Mintage, 0},
    {"Rating", TFieldShow::Rating, 0},
    {"Qty", TFieldShow::Qty, 0},
    {"Price", TFieldShow::Money, 0},
    {"TotalPrice", TFieldShow::Money, 0},
    {"ExpectedPremium", TFieldShow::Money, 0},
    {"AvgPricePerOz", TFieldShow::Money, 0},
    {"SpotValue", TFieldShow::Money, 0},
    {"LiquidationValue", TFieldShow::Money, 0},
    {"ROI", TFieldShow::Money, 0},
    {"SpotValuexQty", TFieldShow::Money, 0},
    {"LiquidationValuexQty", TFieldShow::Money, 0},
    {"ROIxQty", TFieldShow::Money, 0},
    {"ROIPercent", TFieldShow::Percent, 0},
    {"URL", TFieldShow::HyperLink, 0},
    {"Custom1", TFieldShow::Custom, 0},
    {"Custom2", TFieldShow::Custom, 1},
    {"Custom3", TFieldShow::Custom, 2},
    {"Custom4", TFieldShow::Custom, 3},
    {"Custom5", TFieldShow::Custom, 4},
    {"Custom6", TFieldShow::Custom, 5},
    {"Custom7", TFieldShow::Custom, 6},
    {"Custom8", TFieldShow::Custom, 7},
    {"Custom9", TFieldShow::Custom, 8},
    {"Custom10", TFieldShow::Custom, 9},
};

// Ignores case by storing and looking up upper-case names: "photofront" and "PhotoFront" both
// become "PHOTOFRONT". The hash is built at the first call and points into FieldShows, which lives
// as long as the program. An unknown name gives null, which callers take as a field without an
// item of its own.
const TFieldShowEntry* findShow(const QString& fieldName) {
    static const QHash<QString, const TFieldShowEntry*> byName = [] {
        QHash<QString, const TFieldShowEntry*> h;
        for (const TFieldShowEntry& e : FieldShows)
            h.insert(QString::fromLatin1(e.Field).toUpper(), &e);
        return h;
    }();
    return byName.value(fieldName.toUpper());
}

// The text of a value of a field without an editor of its own.
QString plainText(TLWFieldKind kind, const QVariant& value) {
    if (IsNullValue(value))
        return QString();
    // There is no default branch, so the compiler can warn when a field kind is added and not
    // handled here.
    switch (kind) {
    case TLWFieldKind::Integer:
        return QString::number(value.toLongLong());
    case TLWFieldKind::Float:
    case TLWFieldKind::Currency: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that does not convert to a number is shown as it is: "abc" stays "abc" and does
        // not turn into 0.
        return ok ? GeneralFloatText(number) : value.toString();
    }
    case TLWFieldKind::Boolean:
        // These two words are fixed and do not follow the program's language.
        return TCheckBoxItem::IsChecked(value) ? QStringLiteral("True") : QStringLiteral("False");
    case TLWFieldKind::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : value.toString();
    }
    case TLWFieldKind::Blob:
        // Binary data has no readable text, so the view gets an empty string.
        return QString();
    case TLWFieldKind::Text:
    case TLWFieldKind::Memo:
        break;
    }
    return value.toString();
}

// The position is the dictionary index, in the same order as PickListItem(). The array is sized by
// DictCount: too many captions would not compile, while too few would leave null entries at the
// end.
constexpr const char* PickListCaptions[DictCount] = {"Purities",  "Edges",         "Conditions", "Statuses",
                                                     "Packaging", "Locations",     "Owners",     "Stores",
                                                     "Grades",    "Grade services"};

} // namespace

// Splits a dictionary's text into its entries and accepts both kinds of line end. "A\r\nB\r\n"
// splits into "A\r", "B\r" and "", and comes out as "A" and "B".
QStringList DictLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A closing line break leaves one empty last part, which is no entry. Just that one goes:
    // "A\n\n" still yields "A" and an empty entry, and blank lines in the middle stay. An empty
    // text gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Coins get a blank picture for both sides, bars a single one that is asked for as the obverse.
// The resolvers are registered after DataModuleCreate() because the functions they return use the
// repository items. They capture this, so the destructor has to take them back.
TDataModuleImages::TDataModuleImages(QObject* parent)
    : QObject(parent), iBlankCoinGoldObverse(::BlankPicture(TMetal::Gold, TCoinType::Coin, true)),
      iBlankCoinGoldReverse(::BlankPicture(TMetal::Gold, TCoinType::Coin, false)),
      iBlankCoinSilverObverse(::BlankPicture(TMetal::Silver, TCoinType::Coin, true)),
      iBlankCoinSilverReverse(::BlankPicture(TMetal::Silver, TCoinType::Coin, false)),
      iBlankCoinPlatinumObverse(::BlankPicture(TMetal::Platinum, TCoinType::Coin, true)),
      iBlankCoinPlatinumReverse(::BlankPicture(TMetal::Platinum, TCoinType::Coin, false)),
      iBlankCoinPalladiumObverse(::BlankPicture(TMetal::Palladium, TCoinType::Coin, true)),
      iBlankCoinPalladiumReverse(::BlankPicture(TMetal::Palladium, TCoinType::Coin, false)),
      iBlankCoinRhodiumObverse(::BlankPicture(TMetal::Rhodium, TCoinType::Coin, true)),
      iBlankCoinRhodiumReverse(::BlankPicture(TMetal::Rhodium, TCoinType::Coin, false)),
      iBlankCoinCopperObverse(::BlankPicture(TMetal::Copper, TCoinType::Coin, true)),
      iBlankCoinCopperReverse(::BlankPicture(TMetal::Copper, TCoinType::Coin, false)),
      iBlankBarGold(::BlankPicture(TMetal::Gold, TCoinType::Bar, true)),
      iBlankBarSilver(::BlankPicture(TMetal::Silver, TCoinType::Bar, true)),
      iBlankBarPlatinum(::BlankPicture(TMetal::Platinum, TCoinType::Bar, true)),
      iBlankBarPalladium(::BlankPicture(TMetal::Palladium, TCoinType::Bar, true)),
      iBlankBarRhodium(::BlankPicture(TMetal::Rhodium, TCoinType::Bar, true)),
      iBlankBarCopper(::BlankPicture(TMetal::Copper, TCoinType::Bar, true)) {
    setObjectName(QStringLiteral("DataModuleImages"));
    DataModuleCreate();
    TLWDataSetModel::SetDisplayTextResolver(
        [this](const TLWField& field) { return DisplayTextOf(field.FieldName(), field.Kind()); });
    TLWDataSetModel::SetDisplayImageResolver(
        [this](const TLWField& field) { return DisplayImageOf(field.FieldName()); });
    // The link editors open their web pages through the program's one shell opener.
    THyperLinkEdit::SetOpenHandler([](const QUrl& url) { ShellOpen(url.toString(QUrl::FullyEncoded)); });
}

// The display resolvers hold a pointer to this object, so they are removed here, before the
// members they read are destroyed.
TDataModuleImages::~TDataModuleImages() {
    THyperLinkEdit::SetOpenHandler({});
    TLWDataSetModel::SetDisplayTextResolver(nullptr);
    TLWDataSetModel::SetDisplayImageResolver(nullptr);
}

// The order matters. The countries' item refers to the flag list, the buttons need both the
// actions and the items, and Localize() writes into entries that CreateRepository() has made. A
// new step that touches an item belongs after CreateRepository().
void TDataModuleImages::DataModuleCreate() {
    SplashStatus(LangText(QStringLiteral("cSSplashLoadingImages")));
    LoadPictures();
    CreateActions();
    CreateRepository();
    FillPickLists();
    for (int i = 0; i < DictCount; ++i) {
        // Same order as PickListItem(): the action at position i must edit the dictionary whose
        // list is item i, otherwise a button would open another field's entries.
        QAction* const actions[DictCount] = {
            actEditPurity,   actEditEdge,  actEditCondition, actEditStatus, actEditPackaging,
            actEditLocation, actEditOwner, actEditStore,     actEditGrade,  actEditGradeService};
        AttachDictionaryButton(*PickListItem(i), actions[i]);
    }
    AttachDictionaryButton(*lcbMints, actEditMints);
    Localize();
}

void TDataModuleImages::LoadPictures() {
    // The position of a flag in this strip is the image index that CreateCountries() gives to the
    // country line with the same number.
    ilCountries.AddStrip(resourceImage("FLAGS16"));
    // The toolbar pictures: a desktop theme's icon where it has the name, ours otherwise; one icon
    // holds both sizes, so either list draws it at its own size.
    const QImage small = resourceImage("TOOLBAR16");
    const QImage large = resourceImage("TOOLBAR32");
    // Both strips hold the pictures side by side in the same order, so picture 3 starts at x = 48
    // in the small strip and at x = 96 in the large one. ToolbarImageThemeNames has to keep that
    // order too.
    for (int i = 0; i < ToolbarImageCount; ++i) {
        QIcon own;
        own.addPixmap(QPixmap::fromImage(small.copy(i * 16, 0, 16, 16)));
        own.addPixmap(QPixmap::fromImage(large.copy(i * 32, 0, 32, 32)));
        const QString themeName = QLatin1String(ToolbarImageThemeNames[i]);
        // An empty theme name marks a picture that always comes from our own strip. For the others
        // our icon is passed as the fallback, so a theme without that name still gives a picture.
        const QIcon icon = themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own);
        ilToolbarSmall.Add(icon);
        ilToolbarLarge.Add(icon);
    }
    ilCoins.AddStrip(resourceImage("COINS100"));
    ImageShelveSmall = resourcePicture("SHELF_SMALL");
    ImageShelveMedium = resourcePicture("SHELF_MEDIUM");
    ImageShelveLarge = resourcePicture("SHELF_LARGE");
}

// Makes one action for each dictionary and one for the mints. The actions are children of this
// object, so Qt deletes them with it.
void TDataModuleImages::CreateActions() {
    const auto make = [this](const char* name, int dictIndex) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        // A negative index means the action edits no dictionary; its icon and slot are then set by
        // the caller, as for actEditMints.
        if (dictIndex >= 0) {
            action->setIcon(ToolbarIcon(tiEditPickList));
            // The index is captured by value and the pick-list item is looked up when the action
            // fires. That is why the actions can be made before CreateRepository() has created the
            // items.
            connect(action, &QAction::triggered, this, [this, dictIndex] {
                EditDictionary(Dicts[dictIndex], PickListCaption(dictIndex), *PickListItem(dictIndex));
            });
        }
        return action;
    };
    actEditPurity = make("actEditPurity", 0);
    actEditEdge = make("actEditEdge", 1);
    actEditCondition = make("actEditCondition", 2);
    actEditStatus = make("actEditStatus", 3);
    actEditPackaging = make("actEditPackaging", 4);
    actEditLocation = make("actEditLocation", 5);
    actEditOwner = make("actEditOwner", 6);
    actEditStore = make("actEditStore", 7);
    actEditGrade = make("actEditGrade", 8);
    actEditGradeService = make("actEditGradeService", 9);
    actEditMints = make("actEditMints", -1);
    actEditMints->setIcon(ToolbarIcon(tiMints));
    connect(actEditMints, &QAction::triggered, this, &TDataModuleImages::actEditMintsExecute);
}

// Creates the items once and gives them the settings that don't depend on the language. Names,
// formats and null texts are left for Localize(), which can then run again without building the
// items anew.
void TDataModuleImages::CreateRepository() {
    TEditRepository& r = EditRepository;
    const auto message = [](const QString& text) { MessageDlgZT(text, mtWarning, {mbOK}, mbOK); };

    ImageItemThumb = r.Add<TPictureItem>(QStringLiteral("ImageItemThumb"));
    ImageItemThumb->SetReadOnly(true);
    ImageItemThumb->SetTransparent(true);
    ImageItemThumb->SetShowFocusRect(false);

    ImageCoinEdit = r.Add<TPictureItem>(QStringLiteral("ImageCoinEdit"));
    ImageCoinEdit->SetTransparent(true);
    // The edit picture items post at once, in contrast to the thumbnail above, which can't be
    // edited.
    ImageCoinEdit->SetImmediatePost(true);
    ImageCoinEdit->SetShowFocusRect(false);
    ImageCoinEdit->SetMenuItems(TPictureItem::miAll);
    ImageCoinEdit->SetCustomGlyph(ToolbarIcon(tiPrintPreview));
    ImageCoinEdit->SetOnCustomClick(
        [this](TPictureEdit& editor) { ImageCoinEditPropertiesCustomClick(editor); });
    ImageCoinEdit->SetOnMessage(message);

    ImageMint = r.Add<TPictureItem>(QStringLiteral("ImageMint"));
    ImageMint->SetImmediatePost(true);
    ImageMint->SetOnMessage(message);

    CreateCountries();

    // Makes a list whose keys are the numbers 0 to count - 1, with empty descriptions. For the
    // metals this gives the keys 0 to 5, and Localize() later writes the name for key i into entry
    // i.
    const auto imageCombo = [&r](const char* name, int count) {
        TImageComboItem* item = r.Add<TImageComboItem>(QLatin1String(name));
        item->SetClearKey(true);
        for (int i = 0; i < count; ++i)
            item->Items().append(TImageComboItem::TEntry{QVariant(qlonglong(i)), QString(), -1});
        return item;
    };
    cbMetalTypes = imageCombo("cbMetalTypes", 6);
    cbCoinTypes = imageCombo("cbCoinTypes", 5);

    // Adds blank entries just to fix their number. Localize() loops over the entries that exist,
    // so a count that is too low here would leave out the last names there.
    const auto checkCombo = [&r](const char* name, int count, const char* delimiter) {
        TCheckComboItem* item = r.Add<TCheckComboItem>(QLatin1String(name));
        item->SetClearKey(true);
        item->SetImmediatePost(true);
        item->SetDelimiter(QLatin1String(delimiter));
        for (int i = 0; i < count; ++i)
            item->Items().append(TCheckComboItem::TEntry{});
        return item;
    };
    ccbMetals = checkCombo("ccbMetals", 6, ",");
    ccbCoinTypes = checkCombo("ccbCoinTypes", 5, ";");

    lcbMints = r.Add<TLookupComboItem>(QStringLiteral("lcbMints"));
    lcbMints->SetClearKey(true);
    lcbMints->SetImmediatePost(true);
    lcbMints->SetKeyFieldName(QStringLiteral("ID"));
    lcbMints->SetListFieldName(QStringLiteral("Name"));
    lcbMints->SetListColumnWidth(150);
    // The source is a function because DM_InternalData is read anew at each call: it may not exist
    // yet while this item is made, and the list then has no model.
    lcbMints->SetListSource(
        []() -> QAbstractItemModel* { return DM_InternalData ? &DM_InternalData->dsMints : nullptr; });

    // Common base of the number items: they can be cleared and don't go below 0. The step, the
    // immediate post and the parsing of typed text are added item by item.
    const auto spin = [&r](const char* name, TNumberItem::TValueKind kind) {
        TSpinItem* item = r.Add<TSpinItem>(QLatin1String(name), kind);
        item->SetClearKey(true);
        item->SetMinValue(0.0);
        return item;
    };
    // Millimetres, grams and ounces share one parser, since their display formats can put a unit
    // into the edited text.
    const auto fromText = [](const QString& text, QVariant& value, bool& error) {
        seWeightOzPropertiesGetValue(text, value, error);
    };
    seYear = spin("seYear", TNumberItem::TValueKind::Integer);
    seYear->SetImmediatePost(true);
    seMM = spin("seMM", TNumberItem::TValueKind::Float);
    seMM->SetIncrement(0.1);
    seMM->SetLargeIncrement(1.0);
    seMM->SetOnGetValue(fromText);
    seWeightG = spin("seWeightG", TNumberItem::TValueKind::Float);
    seWeightG->SetImmediatePost(true);
    seWeightG->SetOnGetValue(fromText);
    seWeightOz = spin("seWeightOz", TNumberItem::TValueKind::Float);
    seWeightOz->SetImmediatePost(true);
    seWeightOz->SetIncrement(0.1);
    seWeightOz->SetLargeIncrement(1.0);
    seWeightOz->SetOnGetValue(fromText);
    seQty = spin("seQty", TNumberItem::TValueKind::Integer);
    seMintage = spin("seMintage", TNumberItem::TValueKind::Integer);
    seMintage->SetUseDisplayFormatWhenEditing(true);

    edUsersCurrency = r.Add<TCurrencyItem>(QStringLiteral("edUsersCurrency"));
    edUsersCurrency->SetClearKey(true);
    // The user's currency setting does not touch this item: it has a fixed format and serves the
    // face value. The sign in edUsersCurrency is set by SyncCurrency() instead.
    edCurrency = r.Add<TCurrencyItem>(QStringLiteral("edCurrency"));
    edCurrency->SetClearKey(true);
    edCurrency->SetDisplayFormat(QStringLiteral(",0.##;(,0.##)"));
    edPercent = r.Add<TCurrencyItem>(QStringLiteral("edPercent"));
    edPercent->SetClearKey(true);
    edPercent->SetDisplayFormat(QStringLiteral(",0.00%;-,0.00%"));

    Memo = r.Add<TMemoItem>(QStringLiteral("Memo"));
    Memo->SetClearKey(true);
    HyperLink = r.Add<THyperLinkItem>(QStringLiteral("HyperLink"));
    RatingControl = r.Add<TRatingItem>(QStringLiteral("RatingControl"));
    RatingControl->SetStep(0.5);
    cbNotNull = r.Add<TCheckBoxItem>(QStringLiteral("cbNotNull"));
    cbNotNull->SetFullFocusRect(true);
    lLongCaption = r.Add<TLabelItem>(QStringLiteral("lLongCaption"));

    // The entries come later from FillPickLists(). The order of creation below is free; what
    // counts for the dictionary index is the order in PickListItem().
    const auto pickList = [&r](const char* name) {
        TComboItem* item = r.Add<TComboItem>(QLatin1String(name));
        item->SetClearKey(true);
        return item;
    };
    cbPurity = pickList("cbPurity");
    cbEdge = pickList("cbEdge");
    cbCondition = pickList("cbCondition");
    cbStatus = pickList("cbStatus");
    cbLocation = pickList("cbLocation");
    cbPackaging = pickList("cbPackaging");
    cbOwner = pickList("cbOwner");
    cbStore = pickList("cbStore");
    cbGrade = pickList("cbGrade");
    cbGradeService = pickList("cbGradeService");

    // Fixed English texts: the options window lists them as they are.
    cbCustomFields = r.Add<TImageComboItem>(QStringLiteral("cbCustomFields"));
    // The position of a text is its key, so inserting one in the middle would give the later types
    // new numbers.
    const char* const typeNames[] = {"Text (string)", "Number (integer)", "Floating number (float)",
                                     "Currency (float)", "Boolean"};
    for (int i = 0; i < 5; ++i)
        cbCustomFields->Items().append(
            TImageComboItem::TEntry{QVariant(qlonglong(i)), QLatin1String(typeNames[i]), -1});

    // These items serve the custom fields and are made without the spin helper, so unlike the
    // other number items they get no lower limit of 0 and no clear key here.
    repCustomTextEdit = r.Add<TTextItem>(QStringLiteral("repCustomTextEdit"));
    repCustomNumberEdit =
        r.Add<TSpinItem>(QStringLiteral("repCustomNumberEdit"), TNumberItem::TValueKind::Integer);
    repCustomNumberEdit->SetImmediatePost(true);
    repCustomFloatEdit =
        r.Add<TSpinItem>(QStringLiteral("repCustomFloatEdit"), TNumberItem::TValueKind::Float);
    repCustomFloatEdit->SetImmediatePost(true);
    repCustomFloatEdit->SetIncrement(0.1);
}

// Reads the countries, joins each with its flag and sorts them by name. The image index is fixed
// before the sort and moves with the entry, so the line with i = 2 keeps flag 2 wherever its name
// ends up.
void TDataModuleImages::CreateCountries() {
    ImageComboBoxItemCountries =
        EditRepository.Add<TImageComboItem>(QStringLiteral("ImageComboBoxItemCountries"));
    TImageComboItem& item = *ImageComboBoxItemCountries;
    item.SetImages(&ilCountries);
    item.SetImmediatePost(true);
    item.SetClearKey(true);
    // One line per country, code TAB name, in the order of the flags.
    const QStringList lines = QString::fromUtf8(LoadResourceBytes(QStringLiteral("COUNTRIES")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        // A line that is not made of exactly two parts is left out, but i still counts it, so the
        // flags of the later lines stay matched. Empty lines are removed before counting and use
        // up no flag.
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        if (parts.size() == 2)
            item.Items().append(TImageComboItem::TEntry{parts[0], parts[1], i});
    }
    // This entry stands for no line of the resource and so has -1 in place of a flag index. It is
    // added before the sort and is placed among the countries by its description.
    item.Items().append(TImageComboItem::TEntry{QString(QLatin1String("")), QStringLiteral("Empty"), -1});
    // The collator is fixed to US English, so the order does not depend on the user's language.
    // Ignoring case makes some names compare equal, and the stable sort leaves those in the order
    // they were read.
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(item.Items().begin(), item.Items().end(),
                     [&collator](const TImageComboItem::TEntry& a, const TImageComboItem::TEntry& b) {
                         return collator.compare(a.Description, b.Description) < 0;
                     });
}

// Replaces the lists with the current dictionary texts, so it can be called again without doubling
// entries.
void TDataModuleImages::FillPickLists() {
    for (int i = 0; i < DictCount; ++i)
        PickListItem(i)->Items() = DictLines(Dicts[i].Current);
}

// Rewrites the texts of existing items and leaves the keys alone, so it can run again after a
// change of language. It needs the items and SyncCurrency() needs edUsersCurrency, hence it comes
// last in DataModuleCreate().
void TDataModuleImages::Localize() {
    const QString na = LangText(QStringLiteral("cSNA"));
    const QString any = LangText(QStringLiteral("cSAny"));
    for (int i = 0; i < cbMetalTypes->Items().size(); ++i)
        cbMetalTypes->Items()[i].Description = MetalName(i);
    // A stored value that names no metal (Null, 1.5, 'gold', 2^32) is shown as none, never as one.
    cbMetalTypes->SetDefaultDescription(na);
    for (int i = 0; i < cbCoinTypes->Items().size(); ++i)
        cbCoinTypes->Items()[i].Description = CoinTypeName(i);
    // Here whole entries are replaced, and both parts of an entry get the translated name, whereas
    // cbMetalTypes keeps its numeric keys.
    for (int i = 0; i < ccbMetals->Items().size(); ++i)
        ccbMetals->Items()[i] = TCheckComboItem::TEntry{MetalName(i), MetalName(i)};
    ccbMetals->SetEmptySelectionText(any);
    for (int i = 0; i < ccbCoinTypes->Items().size(); ++i)
        ccbCoinTypes->Items()[i] = TCheckComboItem::TEntry{CoinTypeName(i), CoinTypeName(i)};
    ccbCoinTypes->SetEmptySelectionText(any);
    const QString mintage = LangText(QStringLiteral("cSFmtMintage"));
    // The same format is used for display and editing, so the text does not change its look when
    // the editor is entered. The other number items below follow this too.
    seMintage->SetDisplayFormat(mintage);
    seMintage->SetEditFormat(mintage);
    seMintage->SetNullText(na);
    const QString mm = LangText(QStringLiteral("cSFmtMM"));
    seMM->SetDisplayFormat(mm);
    seMM->SetEditFormat(mm);
    seMM->SetNullText(na);
    const QString qty = LangText(QStringLiteral("cSFmtQty"));
    seQty->SetDisplayFormat(qty);
    seQty->SetEditFormat(qty);
    const QString grams = LangText(QStringLiteral("cSFmtWeightG"));
    seWeightG->SetDisplayFormat(grams);
    seWeightG->SetEditFormat(grams);
    seWeightG->SetNullText(na);
    const QString ounces = LangText(QStringLiteral("cSFmtWeightOZ"));
    seWeightOz->SetDisplayFormat(ounces);
    seWeightOz->SetEditFormat(ounces);
    seWeightOz->SetNullText(na);
    seYear->SetNullText(na);
    ImageComboBoxItemCountries->SetDefaultDescription(na);
    ImageCoinEdit->SetEmptyCaption(LangText(QStringLiteral("cSImgEditCaption")));
    ImageCoinEdit->SetCustomCaption(LangText(QStringLiteral("cSImgEditShowFullSize")));
    // The user's locale may have changed with the language: the money sign follows.
    m_currencySynced = false;
    // With the flag cleared the sign is looked up again even if the currency code is still the
    // same; otherwise the early return in SyncCurrency() would keep the old one.
    SyncCurrency();
}

// Gives the item for a custom field's data type, or null for an unknown type, which
// DisplayTextOf() then shows as plain text.
TEditRepositoryItem* TDataModuleImages::CustomFieldRepositoryItem(int dataType) const {
    // An editor made from the money item shows the sign of the current setting.
    if (dataType == cfdtCurrency)
        SyncCurrency();
    switch (dataType) {
    case cfdtText:
        return repCustomTextEdit;
    case cfdtInteger:
        return repCustomNumberEdit;
    case cfdtFloat:
        return repCustomFloatEdit;
    case cfdtCurrency:
        return edUsersCurrency;
    case cfdtBoolean:
        return cbNotNull;
    default:
        return nullptr;
    }
}

// Lets the user edit a dictionary and puts the result into the list and the setting. Without a
// registered editor, or when it returns no text, nothing changes and nothing is saved. An empty
// text is a result too: it empties the list.
void TDataModuleImages::EditDictionary(TDict& dict, const QString& caption, TComboItem& list) {
    const TDictionaryEditor& editor = dictionaryEditor();
    if (!editor)
        return;
    const std::optional<QString> text = editor(dict, caption);
    if (!text)
        return;
    list.Items() = DictLines(*text);
    // The setting keeps the raw text and the item the split lines, so the two have to be changed
    // together. This comes before SaveSettings(), so the new text is already in place when the
    // settings are written.
    dict.Current = *text;
    // The list stays as edited for this run; the save at the end tries again.
    const TSaveSettingsResult saved = SaveSettings();
    // A failed save is reported but not undone: the list and the dictionary keep the new entries.
    if (!saved.Ok)
        MessageDlgZT(SettingsNotSavedText(QStringLiteral("cSEditDictDlgSaveFailedFmt"), {caption}, saved),
                     mtError, {mbOK}, mbOK);
}

// Ties an action to the item's ellipsis button. An existing one is reused, so calling this again
// does not add a second button.
void TDataModuleImages::AttachDictionaryButton(TEditRepositoryItem& item, QAction* action) {
    QList<TEditButton>& buttons = item.Buttons();
    auto ellipsis = std::find_if(buttons.begin(), buttons.end(),
                                 [](const TEditButton& b) { return b.Kind == TEditButtonKind::Ellipsis; });
    if (ellipsis == buttons.end()) {
        buttons.append(TEditButton{});
        // Appending may move the list's storage, so the iterator from the search can't be kept and
        // is taken afresh.
        ellipsis = buttons.end() - 1;
    }
    ellipsis->Action = action;
    ellipsis->Kind = TEditButtonKind::Ellipsis;
    ellipsis->Visible = true;
    // PickListButtonClick() reads this tag to find the item an editor has to be bound to again.
    ellipsis->Tag = &item;
    item.SetOnButtonClick(
        [this](TCustomEdit& sender, int buttonIndex) { PickListButtonClick(sender, buttonIndex); });
}

void TDataModuleImages::PickListButtonClick(TCustomEdit& sender, int buttonIndex) {
    // A text editor takes up its item's entries again after its second button was used (the
    // pick-list or the mints may have changed).
    const bool textBased = dynamic_cast<TComboEdit*>(&sender) || dynamic_cast<TLookupComboEdit*>(&sender);
    const TEditRepositoryItem* item = sender.Item();
    // Button 0 is the editor's own first button and changes no entries. The size check protects
    // the access to button 1 below.
    if (!textBased || buttonIndex == 0 || !item || item->Buttons().size() <= 1)
        return;
    if (const TEditRepositoryItem* tagged = item->Buttons()[1].Tag)
        sender.Rebind(*tagged);
}

// Does nothing until a function has been registered with SetMintsList().
void TDataModuleImages::actEditMintsExecute() {
    if (const std::function<void()>& show = mintsList())
        show();
}

void TDataModuleImages::ImageCoinEditPropertiesCustomClick(TPictureEdit& editor) {
    if (const auto& show = pictureViewer())
        show(editor.Picture());
}

// The leading :: in this and the next two methods matters: without it the name would be looked up
// in the class first and find the method itself, not the free function.
const TImagePicture& TDataModuleImages::BlankPicture(int metal, int coinType, bool obverse) const {
    // Codes outside the lists pass as they are: the rules give them the gold coin.
    return ::BlankPicture(TMetal(metal), TCoinType(coinType), obverse);
}

QSize TDataModuleImages::ThumbnailSize(int width, int height) {
    return ::ThumbnailSize(width, height);
}

QVariant TDataModuleImages::MakeThumbnail(const QVariant& value) {
    return ::MakeThumbnail(value);
}

// This order defines the dictionary index used throughout: Packaging is 4 and Location 5, although
// the items are created the other way round. An index outside 0 to DictCount - 1 gives null. The
// pointers are valid once CreateRepository() has run.
TComboItem* TDataModuleImages::PickListItem(int index) const {
    TComboItem* const items[DictCount] = {cbPurity,   cbEdge,  cbCondition, cbStatus, cbPackaging,
                                          cbLocation, cbOwner, cbStore,     cbGrade,  cbGradeService};
    return index >= 0 && index < DictCount ? items[index] : nullptr;
}

QString TDataModuleImages::PickListCaption(int index) {
    return index >= 0 && index < DictCount ? QLatin1String(PickListCaptions[index]) : QString();
}

// Gives the editor item for a field, or null if the field is not in the table. Several fields can
// share one item, so changing an item's settings affects all fields of that kind.
TEditRepositoryItem* TDataModuleImages::FieldItem(const QString& fieldName) const {
    const TFieldShowEntry* show = findShow(fieldName);
    if (!show)
        return nullptr;
    switch (show->Show) {
    case TFieldShow::Plain:
        return nullptr;
    case TFieldShow::Thumb:
        return ImageItemThumb;
    case TFieldShow::PictureEdit:
        return ImageCoinEdit;
    case TFieldShow::Caption:
        return lLongCaption;
    case TFieldShow::Metal:
        return cbMetalTypes;
    case TFieldShow::CoinType:
        return cbCoinTypes;
    case TFieldShow::Memo:
        return Memo;
    case TFieldShow::Year:
        return seYear;
    case TFieldShow::WeightText:
    // Both weight kinds are edited in grams; they differ just in the text that DisplayTextOf()
    // makes for them.
    case TFieldShow::WeightG:
        return seWeightG;
    case TFieldShow::WeightOz:
        return seWeightOz;
    case TFieldShow::Mint:
        return lcbMints;
    case TFieldShow::FaceValue:
        return edCurrency;
    case TFieldShow::PickList:
        return PickListItem(show->Index);
    case TFieldShow::MM:
        return seMM;
    case TFieldShow::CheckBox:
        return cbNotNull;
    case TFieldShow::Country:
        return ImageComboBoxItemCountries;
    case TFieldShow::Mintage:
        return seMintage;
    case TFieldShow::Rating:
        return RatingControl;
    case TFieldShow::Qty:
        return seQty;
    case TFieldShow::Money:
        // Done before the item is handed out, so an editor made from it shows the sign of the
        // current setting.
        SyncCurrency();
        return edUsersCurrency;
    case TFieldShow::Percent:
        return edPercent;
    case TFieldShow::HyperLink:
        return HyperLink;
    case TFieldShow::Custom:
        return CustomFieldRepositoryItem(CustomFields[size_t(show->Index)].DataType);
    }
    return nullptr;
}

// Brings the sign of the money item in line with the Currency setting. The lookup is skipped while
// the code is unchanged, which keeps this cheap enough to call for each value shown. It is const
// because the const display methods call it.
void TDataModuleImages::SyncCurrency() const {
    if (m_currencySynced && m_currencyCode == Currency)
        return;
    m_currencyCode = Currency;
    m_currencySynced = true;
    edUsersCurrency->SetCurrencySymbol(CurrencySymbol(Currency));
}

// Looks up the field once and returns a function that turns its values into text. The function
// keeps pointers to this object or its items, so it must not be used after the module is gone.
TLWDisplayText TDataModuleImages::DisplayTextOf(const QString& fieldName, TLWFieldKind kind) const {
    const TFieldShowEntry* show = findShow(fieldName);
    if (!show)
        return [kind](const QVariant& value) { return plainText(kind, value); };
    switch (show->Show) {
    case TFieldShow::WeightText:
        // The views show a weight as people say it (1 oz, 1/10 oz, 1 kg, 2.5 g).
        return [](const QVariant& value) {
            bool ok = false;
            const double grams = value.toDouble(&ok);
            // A null value or one that is no number gives an empty text and not a weight of 0.
            return IsNullValue(value) || !ok ? QString() : WeightToText(grams);
        };
    case TFieldShow::Custom: {
        // The custom field's data type may change while the program runs.
        const size_t index = size_t(show->Index);
        // The data type is read at each call and not when the function is made, so a view that
        // keeps the function follows a changed type.
        return [this, index, kind](const QVariant& value) {
            const TEditRepositoryItem* item = CustomFieldRepositoryItem(CustomFields[index].DataType);
            if (item == edUsersCurrency)
                SyncCurrency();
            return item ? item->DisplayText(value) : plainText(kind, value);
        };
    }
    case TFieldShow::Money:
        // The sign is checked at each value, so a change of the currency setting shows up without
        // asking for a new function.
        return [this](const QVariant& value) {
            SyncCurrency();
            return edUsersCurrency->DisplayText(value);
        };
    default:
        break;
    }
    const TEditRepositoryItem* item = FieldItem(fieldName);
    if (!item)
        return [kind](const QVariant& value) { return plainText(kind, value); };
    return [item](const QVariant& value) { return item->DisplayText(value); };
}

TLWDisplayImage TDataModuleImages::DisplayImageOf(const QString& fieldName) const {
    // Only the image list boxes with pictures (the countries' flags) show one.
    const auto* item = dynamic_cast<const TImageComboItem*>(FieldItem(fieldName));
    if (!item || !item->Images())
        return {};
    return [item](const QVariant& value) { return item->DisplayImage(value); };
}

// For a single value. It repeats the field lookup at each call, so code that shows many values of
// one field does better to keep the function from DisplayTextOf().
QString TDataModuleImages::FieldDisplayText(const QString& fieldName, TLWFieldKind kind,
                                            const QVariant& value) const {
    return DisplayTextOf(fieldName, kind)(value);
}

// Size 0 gives the small shelf and 2 the large one; 1 and any other number give the medium one.
const TImagePicture& TDataModuleImages::ShelveImage(int thumbSize) const {
    switch (thumbSize) {
    case 0:
        return ImageShelveSmall;
    case 2:
        return ImageShelveLarge;
    default:
        return ImageShelveMedium;
    }
}

// Finds the sign for an ISO currency code. An empty code, or the code of the user's own locale,
// takes that locale's sign directly. Otherwise the known locales are searched and the result is
// kept by code, since going through them all is slow.
QString TDataModuleImages::CurrencySymbol(const QString& code) {
    const QLocale user;
    if (code.isEmpty() || code == user.currencySymbol(QLocale::CurrencyIsoCode))
        return user.currencySymbol(QLocale::CurrencySymbol);
    static QHash<QString, QString> found;
    if (const auto it = found.constFind(code); it != found.constEnd())
        return *it;
    QString symbol = code;
    // The sign a locale of that currency writes; among several, the one of the user's language.
    QString fallback;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (locale.currencySymbol(QLocale::CurrencyIsoCode) != code)
            continue;
        const QString sign = locale.currencySymbol(QLocale::CurrencySymbol);
        if (sign.isEmpty())
            continue;
        // A locale in the user's language wins and ends the search; until then the first sign
        // found is held. For an English user and EUR, an English locale that uses the euro
        // decides, even if a German one came first.
        if (locale.language() == user.language()) {
            fallback = sign;
            break;
        }
        if (fallback.isEmpty())
            fallback = sign;
    }
    // If no locale uses the code, the code itself serves as the sign, and this result is
    // remembered as well.
    if (!fallback.isEmpty())
        symbol = fallback;
    found.insert(code, symbol);
    return symbol;
}

// Reads a number from text that may hold a unit or thousands separators by keeping just digits and
// the user's decimal separator. With a point as separator "1,234.5 oz" becomes "1234.5"; with a
// comma "1.234,5 g" gives the same.
void TDataModuleImages::seWeightOzPropertiesGetValue(const QString& text, QVariant& value, bool& error) {
    value = QVariant();
    const QChar decimal = UserFormatSettings().DecimalSeparator;
    QString kept;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decimal)
            kept += c == decimal ? QLatin1Char('.') : c;
    bool ok = false;
    const double number = kept.toDouble(&ok);
    // Text without digits, or with two separators as in "1.5.2", does not convert: error is set
    // and value stays null from the reset at the top.
    error = !ok;
    if (ok)
        value = number;
}

// The functions set here and below are shared by the whole program and replace the previous one.
// Passing an empty function switches the feature off, and its button or action then does nothing.
void TDataModuleImages::SetDictionaryEditor(TDictionaryEditor editor) {
    dictionaryEditor() = std::move(editor);
}

void TDataModuleImages::SetMintsList(std::function<void()> show) {
    mintsList() = std::move(show);
}

void TDataModuleImages::SetPictureViewer(std::function<void(const TImagePicture& picture)> show) {
    pictureViewer() = std::move(show);
}
