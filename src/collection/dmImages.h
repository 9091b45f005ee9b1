#pragma once

#include "TEditRepository.h"
#include "TImageList.h"
#include "TImagePicture.h"
#include "uDictionaries.h"
#include "uLWDataSetModel.h"
#include "uLWFieldTypes.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QAction;
class TCheckBoxItem;
class TCheckComboItem;
class TComboItem;
class TCurrencyItem;
class TCustomEdit;
class TImageComboItem;
class TLabelItem;
class TLookupComboItem;
class TMemoItem;
class THyperLinkItem;
class TPictureEdit;
class TPictureItem;
class TRatingItem;
class TSpinItem;
class TTextItem;

// The image and editor module: the pictures and the configured editors every window shares for
// showing and editing items. One instance, DataModuleImages, made by the program entry after the
// splash window and before the collection database module; it lives until the program ends.
// User-interface thread only.
//
// Image lists (index orders bind):
// - ilCountries, 16 x 16: one flag per country of the country list, in alphabetical order of the
//   two-letter codes (0 "AD" ... 240 "ZW").
// - ilToolbarSmall, 16 x 16, and ilToolbarLarge, 32 x 32: the 71 action icons, by the index
//   table of uToolbarImages.h (TToolbarImage); a desktop theme's icon stands in where it has one.
// - ilCoins, 100 x 100: the 71 catalogue preset pictures, by the index table of
//   uCoinPresetImages.h (CoinPresetImageIndex(mode, tag)).
// Shelf backgrounds (JPEG, 512 pixels wide, tiling in both directions, a shelf board along the
// bottom): ImageShelveSmall 112, ImageShelveMedium 192 and ImageShelveLarge 272 pixels high.
//
// The editor repository holds one configured editor per kind of item field; FieldItem names the
// one of each field and FieldDisplayText gives the text a value shows without an editor, which
// the items model's display role returns, so every view, export and statistic shows the same; the
// picture that editor shows before the text (a country's flag) is the items model's image role.
class TDataModuleImages : public QObject {
    Q_OBJECT

public:
    // The editor of a pick-list (the pick-list editor window registers it): shows the list with
    // its caption and gives the edited text (one value a line) when the user confirms.
    using TDictionaryEditor =
        std::function<std::optional<QString>(const TDict& dict, const QString& caption)>;

    // Shows "Loading images..." on the splash window, loads the pictures, builds the repository
    // and fills the pick-lists from the settings.
    explicit TDataModuleImages(QObject* parent = nullptr);
    ~TDataModuleImages() override;

    TImageList ilCountries{16, 16};
    TImageList ilToolbarSmall{16, 16};
    TImageList ilToolbarLarge{32, 32};
    TImageList ilCoins{100, 100};

    // The picture collection: the blank coin faces and bars (450 x 450 PNG with transparency,
    // those of uPictureRules) and the shelf backgrounds.
    const TImagePicture& iBlankCoinGoldObverse;
    const TImagePicture& iBlankCoinGoldReverse;
    const TImagePicture& iBlankCoinSilverObverse;
    const TImagePicture& iBlankCoinSilverReverse;
    const TImagePicture& iBlankCoinPlatinumObverse;
    const TImagePicture& iBlankCoinPlatinumReverse;
    const TImagePicture& iBlankCoinPalladiumObverse;
    const TImagePicture& iBlankCoinPalladiumReverse;
    const TImagePicture& iBlankCoinRhodiumObverse;
    const TImagePicture& iBlankCoinRhodiumReverse;
    const TImagePicture& iBlankCoinCopperObverse;
    const TImagePicture& iBlankCoinCopperReverse;
    const TImagePicture& iBlankBarGold;
    const TImagePicture& iBlankBarSilver;
    const TImagePicture& iBlankBarPlatinum;
    const TImagePicture& iBlankBarPalladium;
    const TImagePicture& iBlankBarRhodium;
    const TImagePicture& iBlankBarCopper;
    TImagePicture ImageShelveLarge;
    TImagePicture ImageShelveMedium;
    TImagePicture ImageShelveSmall;

    TEditRepository EditRepository;
    TPictureItem* ImageItemThumb;
    TPictureItem* ImageCoinEdit;
    TPictureItem* ImageMint;
    TImageComboItem* ImageComboBoxItemCountries;
    TImageComboItem* cbMetalTypes;
    TImageComboItem* cbCoinTypes;
    TCheckComboItem* ccbMetals;
    TCheckComboItem* ccbCoinTypes;
    TLookupComboItem* lcbMints;
    TSpinItem* seYear;
    TSpinItem* seMM;
    TSpinItem* seWeightG;
    TSpinItem* seWeightOz;
    TSpinItem* seQty;
    TSpinItem* seMintage;
    TCurrencyItem* edUsersCurrency;
    TCurrencyItem* edCurrency;
    TCurrencyItem* edPercent;
    TMemoItem* Memo;
    THyperLinkItem* HyperLink;
    TRatingItem* RatingControl;
    TCheckBoxItem* cbNotNull;
    TLabelItem* lLongCaption;
    TComboItem* cbPurity;
    TComboItem* cbEdge;
    TComboItem* cbCondition;
    TComboItem* cbStatus;
    TComboItem* cbLocation;
    TComboItem* cbPackaging;
    TComboItem* cbOwner;
    TComboItem* cbStore;
    TComboItem* cbGrade;
    TComboItem* cbGradeService;
    TImageComboItem* cbCustomFields;
    TTextItem* repCustomTextEdit;
    TSpinItem* repCustomNumberEdit;
    TSpinItem* repCustomFloatEdit;

    // Run by the drop-down lists' second buttons: the ten pick-lists and the mints list.
    QAction* actEditPurity;
    QAction* actEditEdge;
    QAction* actEditCondition;
    QAction* actEditStatus;
    QAction* actEditPackaging;
    QAction* actEditLocation;
    QAction* actEditOwner;
    QAction* actEditStore;
    QAction* actEditGrade;
    QAction* actEditGradeService;
    QAction* actEditMints;

    // The language-dependent texts and formats of the repository.
    void Localize();
    // The editor of a custom field's data type (0 text, 1 integer, 2 float, 3 currency,
    // 4 boolean); null for any other value.
    TEditRepositoryItem* CustomFieldRepositoryItem(int dataType) const;
    // Runs the pick-list editor on dict. Only when the user confirms, list's entries, the
    // pick-list's current text and the stored settings all take the edited text; when the
    // settings cannot be stored the user is told so, and the list stays as edited for this run.
    void EditDictionary(TDict& dict, const QString& caption, TComboItem& list);
    // Gives a drop-down item a second (ellipsis) button that runs action and binds the editor
    // again to item after the click.
    void AttachDictionaryButton(TEditRepositoryItem& item, QAction* action);

    // The blank picture of a metal and item type (uPictureRules' BlankPicture): the module's own
    // picture, which callers copy or encode and never free.
    const TImagePicture& BlankPicture(int metal, int coinType, bool obverse) const;
    // The thumbnail rules of uPictureRules: 200 pixels high in the picture's own format.
    static QSize ThumbnailSize(int width, int height);
    static QVariant MakeThumbnail(const QVariant& value);

    // The pick-list item of a TLGWDicts index (0 purities ... 9 grade services); null otherwise.
    TComboItem* PickListItem(int index) const;
    // The fixed English caption the pick-list editor shows for a TLGWDicts index.
    static QString PickListCaption(int index);
    // The repository item of a field of the items or the mints by its name; null for a field
    // shown as plain text. The money editor comes with the sign of the setting "Currency".
    TEditRepositoryItem* FieldItem(const QString& fieldName) const;
    // The text value shows in every view, export and statistic for the field: its item's text,
    // WeightToText for "WeightG", and otherwise the plain text of the kind (dates in the user's
    // short date format).
    QString FieldDisplayText(const QString& fieldName, TLWFieldKind kind, const QVariant& value) const;
    // The shelf background of a thumbnail size (0 small, 1 medium, 2 large).
    const TImagePicture& ShelveImage(int thumbSize) const;
    // The icon of an action by its toolbar index, drawn at the list's size.
    QIcon ToolbarIcon(int index) const { return ilToolbarSmall.Icon(index); }

    // The sign shown with money in the currency of the setting "Currency": the user's own
    // locale's sign for its own currency, the sign a locale of that currency uses otherwise, the
    // code itself when no locale has it.
    static QString CurrencySymbol(const QString& code);
    // The text of the value-from-text handler of the size and weight editors: keeps the digits
    // and the user's decimal separator in order, and reads the number; error when none remains.
    static void seWeightOzPropertiesGetValue(const QString& text, QVariant& value, bool& error);

    // Windows built elsewhere register themselves here.
    static void SetDictionaryEditor(TDictionaryEditor editor);
    static void SetMintsList(std::function<void()> show);
    static void SetPictureViewer(std::function<void(const TImagePicture& picture)> show);

    // Handlers.
    void ImageCoinEditPropertiesCustomClick(TPictureEdit& editor);
    void PickListButtonClick(TCustomEdit& sender, int buttonIndex);
    void actEditMintsExecute();

private:
    void DataModuleCreate();
    void LoadPictures();
    void CreateRepository();
    void CreateCountries();
    void CreateActions();
    void FillPickLists();
    // The display text of a field, resolved once per field.
    TLWDisplayText DisplayTextOf(const QString& fieldName, TLWFieldKind kind) const;
    // The picture a field's value shows before its text (its editor's), resolved once per field.
    TLWDisplayImage DisplayImageOf(const QString& fieldName) const;
    // Keeps the money editor's sign in step with the setting "Currency".
    void SyncCurrency() const;

    mutable QString m_currencyCode;
    mutable bool m_currencySynced = false;
};

// The program-wide instance; null before the program entry makes it and after it is freed.
extern TDataModuleImages* DataModuleImages;

// The lines of a pick-list text: one value a line, lines ending with CR LF or LF; the empty line
// after the last line break is no value.
QStringList DictLines(const QString& text);
