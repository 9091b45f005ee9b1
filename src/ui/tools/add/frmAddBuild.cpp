// Building the add-items window's components: actions, menus, ribbon with its galleries, client
// area with the search box, result tabs and detail pane, status bar; its texts and its theme.

#include "TCheckBoxItem.h"
#include "TImageComboItem.h"
#include "TLookupComboItem.h"
#include "TMemoItem.h"
#include "TPictureItem.h"
#include "TRibbonApplicationButton.h"
#include "TSpinItem.h"
#include "frmAdd.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TActionList.h"
#include "TCollapsibleSplitter.h"
#include "TGridView.h"
#include "TImageCollection.h"
#include "TImageList.h"
#include "TLWAction.h"
#include "TLWStyle.h"
#include "TRibbon.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonGalleryMenu.h"
#include "TRibbonGroup.h"
#include "TRibbonPopupMenu.h"
#include "TRibbonQuickAccessToolbar.h"
#include "TRibbonStatusBar.h"
#include "TRibbonStatusBarToolbar.h"
#include "TRibbonTab.h"
#include "TVerticalGrid.h"
#include "dmImages.h"
#include "dmStyles.h"
#include "uAdvSearchPanel.h"
#include "uCatalogueCardModel.h"
#include "uCustomCXImageSlider.h"
#include "uDefaults.h"
#include "uDetailPaneModel.h"
#include "uMainActionImages.h"
#include "uQuickSearchPresets.h"
#include "uRibbonTheme.h"
#include "uSearchResultTab.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The detail pane's rows: name, caption id (empty: none), editor.
enum class TPaneEditor {
    // Plain text rows and category rows use this value: paneEditor answers nullptr for it, so the
    // model field is registered without an editor item.
    None,
    CoinTypes,
    MetalTypes,
    Year,
    Countries,
    Mints,
    MintLogo,
    Memo,
    MM,
    Check,
    Mintage
};
// One row of the detail pane. Name serves both as the grid row's name and as the model field's
// name, so the two can't drift apart. CaptionId is the language id Localize looks up. Category
// marks a heading row, which has no model field and whose Editor is not read.
struct TPaneRow {
    const char* Name;
    const char* CaptionId;
    TPaneEditor Editor;
    bool Category;
};
// The order here is the order on screen, and Localize uses an entry's position as its grid row
// number. CreateDetailPane must therefore add exactly one grid row per entry, headings included:
// vgDataEditorRowObverse is entry 12, so its caption goes to row 12.
constexpr TPaneRow kPaneRows[] = {
    {"vgDataCategoryRowCaption", "", TPaneEditor::None, true},
    {"vgDataEditorRowCoinType", "cSF_Type", TPaneEditor::CoinTypes, false},
    {"vgDataEditorRowMetal", "cSF_Metal", TPaneEditor::MetalTypes, false},
    {"vgDataEditorRowName", "cSF_Name", TPaneEditor::None, false},
    {"vgDataEditorRowSeries", "cSF_Series", TPaneEditor::None, false},
    {"vgDataEditorRowYear", "cSF_Year", TPaneEditor::Year, false},
    {"vgDataEditorRowWeight", "cSF_Weight", TPaneEditor::None, false},
    {"vgDataEditorRowPurity", "cSF_Purity", TPaneEditor::None, false},
    {"vgDataEditorRowCountry", "cSF_Country", TPaneEditor::Countries, false},
    {"vgDataEditorRowMint", "cSF_Mint", TPaneEditor::Mints, false},
    {"vgDataEditorRowMintPic", "", TPaneEditor::MintLogo, false},
    {"vgDataCategoryRowDesc", "", TPaneEditor::None, true},
    {"vgDataEditorRowObverse", "cSF_Obverse", TPaneEditor::Memo, false},
    {"vgDataEditorRowReverse", "cSF_Reverse", TPaneEditor::Memo, false},
    {"vgDataEditorRowFaceValue", "cSF_Denomination", TPaneEditor::None, false},
    {"vgDataEditorRowThickness", "cSF_Thickness", TPaneEditor::MM, false},
    {"vgDataEditorRowDiameter", "cSF_Diameter", TPaneEditor::MM, false},
    {"vgDataEditorRowWidth", "cSF_Width", TPaneEditor::MM, false},
    {"vgDataEditorRowHeight", "cSF_Height", TPaneEditor::MM, false},
    {"vgDataEditorRowEdge", "cSF_Edge", TPaneEditor::None, false},
    {"vgDataEditorRowMintMark", "cSF_MintMark", TPaneEditor::Check, false},
    {"vgDataEditorRowMintage", "cSF_Mintage", TPaneEditor::Mintage, false},
    {"vgDataEditorRowArtist", "cSF_Artist", TPaneEditor::None, false},
    {"vgDataEditorRowDesc", "cSF_Description", TPaneEditor::Memo, false},
};

// Maps an editor kind to the matching editor item of the image module. The items are lent by
// DataModuleImages, not created here, so callers must not delete them. Without the module every
// kind gives nullptr, and the rows are still built, only without an editor item.
const TEditRepositoryItem* paneEditor(TPaneEditor editor) {
    if (!DataModuleImages)
        return nullptr;
    const TDataModuleImages& m = *DataModuleImages;
    switch (editor) {
    case TPaneEditor::CoinTypes:
        return m.cbCoinTypes;
    case TPaneEditor::MetalTypes:
        return m.cbMetalTypes;
    case TPaneEditor::Year:
        return m.seYear;
    case TPaneEditor::Countries:
        return m.ImageComboBoxItemCountries;
    case TPaneEditor::Mints:
        return m.lcbMints;
    case TPaneEditor::MintLogo:
        return m.ImageMint;
    case TPaneEditor::Memo:
        return m.Memo;
    case TPaneEditor::MM:
        return m.seMM;
    case TPaneEditor::Check:
        return m.cbNotNull;
    case TPaneEditor::Mintage:
        return m.seMintage;
    // The switch has no default on purpose of checking: a compiler that warns about unhandled enum
    // values can then point at a newly added kind that has no case here.
    case TPaneEditor::None:
        break;
    }
    return nullptr;
}

// The picture of a gallery's button: its first preset's, or for the other metals a blank platinum
// coin.
QIcon galleryIcon(TSearchMode mode) {
    // Without the image module there is neither a coin picture nor a blank one to draw, so the
    // button gets an empty icon.
    if (!DataModuleImages)
        return {};
    const QList<const TQuickSearchPreset*> presets = QuickSearchPresetsOf(mode);
    // Presets without a picture have a negative index and are passed over, so image indexes -1, 5
    // and 8 give picture 5. Only when no preset has a picture does the blank coin below come into
    // play.
    for (const TQuickSearchPreset* preset : presets)
        if (preset->ImageIndex() >= 0)
            return DataModuleImages->ilCoins.Icon(preset->ImageIndex());
    return QIcon(QPixmap::fromImage(DataModuleImages->BlankPicture(2, 0, true).Image()));
}

} // namespace

TLWAction* TAddForm::NewAction(const char* name, const QString& caption, int image,
                               const QKeySequence& shortcut) {
    // ActionList must already exist, which is why CreateActions creates it before its first call
    // here. The name is read as Latin-1, so keep it to plain ASCII letters.
    auto* action = new TLWAction(QString::fromLatin1(name), ActionList);
    action->setText(caption);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // An image of -1 is how CreateActions passes an action that has no picture.
    action->SetImageIndex(image);
    // Shortcuts work wherever the keyboard is in the window.
    addAction(action);
    return action;
}

// Has to run before CreateMenus and CreateRibbon, since both put these action pointers straight
// into their menus and groups. The English captions are starting values; Localize replaces those
// of the actions listed in its table.
void TAddForm::CreateActions() {
    ActionList = new TActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // The function itself is handed over, not a picture. CreateSearchPanel calls the same function
    // directly for its button, so the ti... numbers mean the same pictures in both places.
    ActionList->SetImages(MainActionImage);

    actSearch = NewAction("actSearch", QStringLiteral("Search"), tiSearch);
    actNewTab = NewAction("actNewTab", QStringLiteral("New tab"), tiNew);
    actCloseTab = NewAction("actCloseTab", QStringLiteral("Close tab"), tiDelete);
    actCloseAllTabs = NewAction("actCloseAllTabs", QStringLiteral("Close all tabs"), -1);
    actClear = NewAction("actClear", QStringLiteral("Clear results"), tiClearResults);
    actClearAllTabs = NewAction("actClearAllTabs", QStringLiteral("Clear all tabs"), tiDelete);
    actSelectAll = NewAction("actSelectAll", QStringLiteral("Select all"), tiSelectAll,
                             QKeySequence(Qt::CTRL | Qt::Key_A));
    actClearSelection = NewAction("actClearSelection", QStringLiteral("Clear selection"), tiClearSelection);
    actRemoveSelection = NewAction("actRemoveSelection", QStringLiteral("Remove selected item(s)"), tiRemove,
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actSortData = NewAction("actSortData", QStringLiteral("Sort data"), tiSortData);
    actSortAsc = NewAction("actSortAsc", QStringLiteral("Sort ascending"), tiSortAscending);
    actSortDesc = NewAction("actSortDesc", QStringLiteral("Sort descending"), tiSortDescending);
    actClearSorting = NewAction("actClearSorting", QStringLiteral("Clear sorting"), tiCancel);
    actSaveAndContinue = NewAction("actSaveAndContinue", QStringLiteral("Add selected"), tiAddItem,
                                   QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveAndClose = NewAction("actSaveAndClose", QStringLiteral("Add and close tab"), tiSaveAndClose,
                                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    actStop = NewAction("actStop", QStringLiteral("Stop"), tiStop);
    actProxySettings = NewAction("actProxySettings", QStringLiteral("Proxy settings"), tiOptions);
    actTestConnection = NewAction("actTestConnection", QStringLiteral("Test connection"), tiRefresh);
    actHelp = NewAction("actHelp", QStringLiteral("Help"), -1, QKeySequence(Qt::Key_F1));
}

// The menus hold the same action objects as the ribbon, so a caption or enabled state set once on
// an action shows wherever it appears. Must come after CreateActions, and before CreateRibbon,
// which hangs pmClear on the Clear button.
void TAddForm::CreateMenus() {
    pmClear = new TRibbonPopupMenu(QStringLiteral("pmClear"), this);
    // Captioned separators are kept in members because Localize has to give them their text later;
    // a plain separator such as the one in rpmTabs needs no member.
    sepClear = pmClear->AddCaptionSeparator(QStringLiteral("sepClear"), QStringLiteral("Clear"));
    pmClear->addAction(actClear);
    pmClear->addAction(actClearAllTabs);

    rpmGrid = new TRibbonPopupMenu(QStringLiteral("rpmGrid"), this);
    rpmGrid->addAction(actSaveAndContinue);
    rpmGrid->addAction(actRemoveSelection);
    sepSelection = rpmGrid->AddCaptionSeparator(QStringLiteral("sepSelection"), QStringLiteral("Selection"));
    rpmGrid->addAction(actSelectAll);
    rpmGrid->addAction(actClearSelection);
    sepGridClear = rpmGrid->AddCaptionSeparator(QStringLiteral("sepGridClear"), QStringLiteral("Clear"));
    rpmGrid->addAction(actClear);

    rpmTabs = new TRibbonPopupMenu(QStringLiteral("rpmTabs"), this);
    rpmTabs->addAction(actNewTab);
    rpmTabs->addSeparator();
    rpmTabs->addAction(actCloseAllTabs);
    rpmTabs->addAction(actCloseTab);
}

// Builds one drop-down gallery from the presets of its mode, then adds the button that opens it to
// BarQuickSearch, which must exist by now. The gallery comes from the menu created here, and the
// caller keeps the returned pointer only to reach it by name.
TRibbonGallery* TAddForm::CreateGallery(const TQuickSearchGallery& each) {
    const TQuickSearchGallery* description = &each;
    const TSearchMode mode = each.Mode;
    const QString name = QString::fromLatin1(description->Name);

    auto* menu = new TRibbonGalleryMenu(name, this);
    TRibbonGallery* gallery = menu->Gallery();
    // Picture galleries show 64 by 64 images in items at least 112 wide. The others have zero
    // picture width, put the caption beside and use wider items of at least 170, as the text is
    // all there is to read.
    if (description->ShowsPictures) {
        gallery->SetPictureSize(QSize(64, 64));
        gallery->SetMinimumItemWidth(112);
    } else {
        gallery->SetPictureSize(QSize(0, 16));
        gallery->SetCaptionPosition(TRibbonGallery::CaptionBeside);
        gallery->SetMinimumItemWidth(170);
    }
    // Groups are created when their caption first turns up, so preset order decides group order. A
    // caption that returns later joins its earlier group: presets of groups A, B, A give two
    // groups, with the first and third preset both in A. Captions stay unique, so the search can
    // find one match at most.
    for (const TQuickSearchPreset* preset : QuickSearchPresetsOf(mode)) {
        const QString group = QString::fromUtf8(preset->Group);
        int index = -1;
        for (int g = 0; g < gallery->GroupCount(); ++g)
            if (gallery->GroupCaption(g) == group)
                index = g;
        if (index < 0)
            index = gallery->AddGroup(group, group);
        TRibbonGalleryItem item;
        // The item name joins the gallery name and the preset's tag, for example tag 3 ends in
        // Item3. Tags therefore have to differ within a gallery if the names are to be unique.
        item.Name = QStringLiteral("%1Item%2").arg(name).arg(preset->Tag);
        item.Caption = QString::fromUtf8(preset->Caption);
        item.Hint = item.Caption;
        item.Tag = preset->Tag;
        if (description->ShowsPictures && DataModuleImages && preset->ImageIndex() >= 0)
            item.Picture = DataModuleImages->ilCoins.Icon(preset->ImageIndex());
        gallery->AddItem(index, item);
    }
    // As many columns as the gallery asks for (the coins take five), scrolling when the items need
    // more room than a drop-down should take.
    const int columns = description->Columns > 0 ? description->Columns : 5;
    // A quarter of the gallery's size hint is taken as the width of one column. With a hint of 480
    // a column is 120, and five columns take 600; a scroll bar 16 wide and the 2 spare pixels make
    // the menu 618 wide. The bar's width is added so that it doesn't eat into the last column.
    const int column = gallery->sizeHint().width() / 4;
    menu->SetGallerySize(QSize(columns * column + gallery->verticalScrollBar()->sizeHint().width() + 2,
                               description->ShowsPictures ? 460 : 360));
    // The lambda captures the mode and the gallery pointer by value and not the description, so it
    // doesn't depend on the reference passed in. With the window as context object, Qt drops the
    // connection when the window is destroyed.
    connect(gallery, &TRibbonGallery::ItemClicked, this,
            [this, mode, gallery](int group, int item) { GalleryItemClick(mode, gallery, group, item); });

    // The button needs an action of its own, since no command in ActionList stands for opening a
    // gallery. Localize reaches it again through the button's defaultAction to renew the text.
    auto* open = new QAction(LangText(QString::fromLatin1(description->CaptionId)), this);
    open->setObjectName(name + QStringLiteral("Action"));
    open->setIcon(galleryIcon(mode));
    TRibbonButton* button = BarQuickSearch->AddLargeButton(open);
    button->setObjectName(name + QStringLiteral("Button"));
    button->SetDropDown(menu, false);
    // The position in this list is what ties a button to its gallery description in Localize, so
    // buttons must be appended in the order of QuickSearchGalleries, once for each gallery.
    GalleryButtons.append(button);
    return gallery;
}

// Needs the actions and pmClear, and must itself come before CreateClientArea, which puts the
// ribbon at the top of the window and, through CreateStatusBar, links the status bar to it.
void TAddForm::CreateRibbon() {
    Ribbon = new TRibbon(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    // No application button: the window has no backstage.
    Ribbon->ApplicationButton()->hide();
    Ribbon->QuickAccessToolbar()->AddAction(actSaveAndContinue);

    rtSearchOnline = Ribbon->AddTab(QStringLiteral("rtSearchOnline"), QStringLiteral("Search"));
    BarActions = rtSearchOnline->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
    BarActions->AddLargeButton(actSaveAndClose);
    BarActions->AddLargeButton(actSaveAndContinue);
    BarActions->AddSeparator();
    BarActions->AddLargeButton(actNewTab);
    btnClearDropDown = BarActions->AddLargeButton(actClear);
    btnClearDropDown->setObjectName(QStringLiteral("btnClearDropDown"));
    btnClearDropDown->SetDropDown(pmClear, true);
    BarActions->AddSeparator();
    BarActions->AddLargeButton(actStop);

    BarQuickSearch =
        rtSearchOnline->AddGroup(QStringLiteral("BarQuickSearch"), QStringLiteral("Quick search"));
    // Galleries are built in list order, which gives both the order of the buttons on the ribbon
    // and the order of GalleryButtons.
    for (const TQuickSearchGallery& each : QuickSearchGalleries()) {
        TRibbonGallery* gallery = CreateGallery(each);
        switch (each.Mode) {
        case TSearchMode::GoldCoins:
            btnSelectGoldCoins = gallery;
            break;
        case TSearchMode::SilverCoins:
            btnSelectSilverCoins = gallery;
            break;
        case TSearchMode::GoldBars:
            btnSelectGoldBars = gallery;
            break;
        case TSearchMode::SilverBars:
            btnSelectSilverBars = gallery;
            break;
        // Every mode without a case of its own lands here. If a second such gallery were added,
        // its pointer would replace the first one's, so a new gallery needs its own case and
        // member.
        default:
            btnSelectOtherMetals = gallery;
            break;
        }
    }

    BarSorting = rtSearchOnline->AddGroup(QStringLiteral("BarSorting"), QStringLiteral("Sorting"));
    BarSorting->AddLargeButton(actSortData);
    BarSorting->AddSmallButton(actSortAsc);
    BarSorting->AddSmallButton(actSortDesc);
    BarSorting->AddSmallButton(actClearSorting);
    BarSorting->SetCaptionButton(actSortData);

    rtOptions = Ribbon->AddTab(QStringLiteral("rtOptions"), QStringLiteral("Options"));
    BarOptions = rtOptions->AddGroup(QStringLiteral("BarOptions"), QStringLiteral("Options"));
    BarOptions->AddLargeButton(actProxySettings);
    BarOptions->AddLargeButton(actTestConnection);
}

// Creates the search row and also the filter panel, which is not part of the row. The caller
// places the returned widget in its layout.
QWidget* TAddForm::CreateSearchPanel(QWidget* parent) {
    pnlSearch = new QWidget(parent);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    // A plain child widget doesn't paint its own background in Qt unless this is set; the band
    // colour that ApplyTheme puts into the palette would otherwise not show.
    pnlSearch->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(pnlSearch);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    edtSearch = new QLineEdit(pnlSearch);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    // Qt's own clear button would stand at the right end of the box, in the place btnSearchOptions
    // takes.
    edtSearch->setClearButtonEnabled(false);
    // The text button inside the box, on its right, drops the filter panel down.
    btnSearchOptions = new QToolButton(edtSearch);
    // The button is a child of the box but in no layout, so Qt doesn't move it when the box is
    // resized. Localize reserves a text margin of the button's width so that typed text doesn't
    // run under it.
    btnSearchOptions->setObjectName(QStringLiteral("btnSearchOptions"));
    btnSearchOptions->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnSearchOptions->setAutoRaise(true);
    // Without a cursor of its own the button would inherit the text cursor of the line edit around
    // it.
    btnSearchOptions->setCursor(Qt::ArrowCursor);
    // Clicking the button leaves the keyboard focus in the search box, and the Tab key skips it.
    btnSearchOptions->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edtSearch, 1);
    btnSearch = new QPushButton(pnlSearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Push buttons in a QDialog are auto-default, so Enter could press this one while another
    // control has the focus. Turning that off leaves Enter to the window's own handling.
    btnSearch->setAutoDefault(false);
    btnSearch->setIcon(MainActionImage(tiSearch));
    row->addWidget(btnSearch);
    // The window's eventFilter now sees the box's events before the box does.
    edtSearch->installEventFilter(this);

    // The window is the parent, not the search row, so the panel can lie over the area below
    // without being clipped to the row. It has to be hidden explicitly, or it would appear
    // together with the window.
    lcAdvSearch = new TAdvSearchPanel(this);
    lcAdvSearch->hide();
    return pnlSearch;
}

// Stacks the picture area over the property grid in a splitter. The grid is fed by m_paneModel,
// whose fields are registered here from kPaneRows; later code only has to change the model's
// values.
QWidget* TAddForm::CreateDetailPane(QWidget* parent) {
    pnlRight = new QWidget(parent);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto* layout = new QVBoxLayout(pnlRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    cxSplitter1 = new TCollapsibleSplitter(Qt::Vertical, 0, pnlRight);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));

    pnlPic = new QWidget(cxSplitter1);
    pnlPic->setObjectName(QStringLiteral("pnlPic"));
    pnlPic->setAutoFillBackground(true);
    // Painting with the Base role gives the picture area the background of an edit field and keeps
    // it apart from the Window colours that ApplyTheme sets.
    pnlPic->setBackgroundRole(QPalette::Base);
    auto* pic = new QVBoxLayout(pnlPic);
    pic->setContentsMargins(4, 4, 4, 4);
    pic->setSpacing(2);
    lPicType = new QLabel(pnlPic);
    lPicType->setObjectName(QStringLiteral("lPicType"));
    lPicType->setAlignment(Qt::AlignCenter);
    // A QLabel left to itself guesses whether its text is markup; this shows the text exactly as
    // given.
    lPicType->setTextFormat(Qt::PlainText);
    lPicType->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont bold = lPicType->font();
    bold.setBold(true);
    lPicType->setFont(bold);
    pic->addWidget(lPicType);
    cxImageCollection = new TImageCollection(this);
    cxImageCollection->setObjectName(QStringLiteral("cxImageCollection"));
    // The four entries, 0 to 3, are made up front, so they exist before any item is shown.
    for (int i = 0; i < 4; ++i)
        cxImageCollection->Add();
    // The slider itself comes with the window's creation steps.
    cxSplitter1->addWidget(pnlPic);

    vgData = new TVerticalGrid(cxSplitter1);
    vgData->setObjectName(QStringLiteral("vgData"));
    vgData->SetHeaderWidth(108);
    m_paneModel = new TDetailPaneModel(this);
    for (const TPaneRow& row : kPaneRows) {
        // Every row shows the field of its own name.
        const QString name = QString::fromLatin1(row.Name);
        // A heading takes a grid row but no model field, so row and field numbers differ:
        // vgDataEditorRowObverse is row 12 but the field numbered 10, as two headings precede it.
        // Grid rows are tied to fields by name, which keeps this harmless.
        if (row.Category) {
            vgData->AddCategory(name, QString());
            continue;
        }
        m_paneModel->AddField(name, paneEditor(row.Editor));
        if (row.Editor == TPaneEditor::MintLogo)
            vgData->AddPictureRow(name, name);
        else
            vgData->AddRow(name, name);
    }
    vgData->SetPictureHeight(48);
    // The model is attached once its fields are complete. The pane shows a single item, so the
    // grid stays on record 0.
    vgData->SetModel(m_paneModel);
    vgData->SetRecord(0);
    cxSplitter1->addWidget(vgData);
    // When the pane grows, the grid takes the extra height and the picture area keeps its own.
    cxSplitter1->setStretchFactor(0, 0);
    cxSplitter1->setStretchFactor(1, 1);
    cxSplitter1->SetPaneSize(200);
    layout->addWidget(cxSplitter1);
    return pnlRight;
}

// Lays out the window from top to bottom: ribbon, main area, status bar. Only the main area has a
// stretch factor, so it alone takes up extra height. The ribbon must have been created before.
void TAddForm::CreateClientArea() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Ribbon);

    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setAutoFillBackground(true);
    auto* main = new QVBoxLayout(pnlMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    splRight = new TCollapsibleSplitter(Qt::Horizontal, 1, pnlMain);
    splRight->setObjectName(QStringLiteral("splRight"));

    // This panel has no member of its own; ApplyTheme reaches it as the parent of pnlSearch, so
    // the search row has to stay its direct child.
    auto* left = new QWidget(splRight);
    left->setObjectName(QStringLiteral("pnlTabs"));
    left->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(CreateSearchPanel(left));
    TabControl = new QTabBar(left);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setExpanding(false);
    TabControl->setDrawBase(true);
    TabControl->setElideMode(Qt::ElideRight);
    TabControl->setUsesScrollButtons(true);
    TabControl->setAutoFillBackground(true);
    // Qt then only emits a signal on a right click; a menu appears if a connected handler opens
    // it.
    TabControl->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(TabControl);
    // Shows one page at a time. No page is added here; the stack starts out empty.
    SearchGrid = new QStackedWidget(left);
    SearchGrid->setObjectName(QStringLiteral("SearchGrid"));
    SearchGrid->setAutoFillBackground(true);
    SearchGrid->setBackgroundRole(QPalette::Base);
    column->addWidget(SearchGrid, 1);
    splRight->addWidget(left);
    splRight->addWidget(CreateDetailPane(splRight));
    // Extra width goes to the results on the left, while the detail pane keeps its width, 250 to
    // begin with.
    splRight->setStretchFactor(0, 1);
    splRight->setStretchFactor(1, 0);
    splRight->SetPaneSize(250);
    main->addWidget(splRight, 1);
    layout->addWidget(pnlMain, 1);

    CreateStatusBar();
    layout->addWidget(StatusBar);
}

// Two panels: a fixed one of 200 for the progress bar and a stretching one for the text. Called
// from CreateClientArea, with the ribbon already in place because the bar is linked to it.
void TAddForm::CreateStatusBar() {
    StatusBar = new TRibbonStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->SetRibbon(Ribbon);
    TRibbonStatusBarToolbar* panel0 = StatusBar->AddToolbarPanel(QStringLiteral("StatusBarPanel0"), 200);
    StatusBarPanel0 = panel0;
    ProgressBar = new QProgressBar(panel0);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(true);
    ProgressBar->setAlignment(Qt::AlignCenter);
    ProgressBar->setMinimum(0);
    // Leaves 4 of the panel's 200 pixels free around the bar.
    ProgressBar->setFixedWidth(196);
    panel0->AddWidget(ProgressBar);

    QWidget* panel1 = StatusBar->AddStretchPanel(QStringLiteral("StatusBarPanel1"));
    auto* text = new QHBoxLayout(panel1);
    text->setContentsMargins(2, 0, 2, 0);
    // The member points to the label, not to the panel around it. The panel has the name
    // StatusBarPanel1, and the label adds Text to it, so a lookup by object name must pick the
    // right one.
    StatusBarPanel1 = new QLabel(panel1);
    StatusBarPanel1->setObjectName(QStringLiteral("StatusBarPanel1Text"));
    // Texts of the server reach the status line: never read as markup.
    StatusBarPanel1->setTextFormat(Qt::PlainText);
    // A label normally asks for the width of its whole text, and a long message would then widen
    // the window's minimum size. With the horizontal hint ignored, the text gets the room there is
    // and is cut off beyond it.
    StatusBarPanel1->setMinimumWidth(1);
    StatusBarPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->addWidget(StatusBarPanel1);
}

// Can only run when all components exist, ImageSlider included, as they are used without a check.
void TAddForm::Localize() {
    // Child widgets inherit the direction unless they set their own, so one call on the window is
    // enough.
    setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    const auto t = [](const char* id) { return LangText(QString::fromLatin1(id)); };
    setWindowTitle(t("cSAddDlgCaption"));
    rtSearchOnline->SetCaption(t("cSAddDlgTabSearch"));
    rtOptions->SetCaption(t("cSAddDlgTabOptions"));
    BarActions->SetCaption(t("cSAddDlgBarActions"));
    BarQuickSearch->SetCaption(t("cSAddDlgBarQuickSearch"));
    BarSorting->SetCaption(t("cSAddDlgBarSorting"));
    BarOptions->SetCaption(t("cSAddDlgTabOptions"));

    // The table is built anew on each call because it holds this window's pointers; a static one
    // would keep those of the first window.
    const std::pair<TLWAction*, const char*> actions[] = {
        {actSearch, "cSAddDlgactSearch"},
        {actNewTab, "cSAddDlgNewTab"},
        {actCloseTab, "cSAddDlgactCloseTab"},
        {actCloseAllTabs, "cSAddDlgactCloseAllTabs"},
        {actClear, "cSAddDlgClearResults"},
        {actClearAllTabs, "cSAddDlgClearAllTabs"},
        {actSelectAll, "cSAddDlgSelectAll"},
        {actClearSelection, "cSAddDlgClearSelection"},
        {actRemoveSelection, "cSAddDlgRemoveSelection"},
        {actSortData, "cSAddDlgSortData"},
        {actClearSorting, "cSAddDlgClearSorting"},
        {actSaveAndContinue, "cSAddDlgAddSelected"},
        {actSaveAndClose, "cSAddDlgAddAndClose"},
        {actStop, "cSAddDlgStop"},
        {actProxySettings, "cSAddDlgProxySettings"},
        {actTestConnection, "cSAddDlgTestConnection"},
        {actHelp, "cSAddDlgHelp"},
    };
    for (const auto& [action, id] : actions)
        action->setText(t(id));
    sepClear->setText(t("cSAddDlgClearSep"));
    sepGridClear->setText(t("cSAddDlgClearSep"));

    // The buttons stand in the galleries' order.
    for (int i = 0; i < GalleryButtons.size() && i < int(QuickSearchGalleries().size()); ++i)
        GalleryButtons[i]->defaultAction()->setText(
            LangText(QString::fromLatin1(QuickSearchGalleries()[size_t(i)].CaptionId)));

    edtSearch->setPlaceholderText(t("cSAddDlgedtSearchNULL"));
    btnSearch->setText(t("cSAddDlgactSearch"));
    btnSearchOptions->setText(t("cSAddDlgSearchOptions"));
    btnSearchOptions->setToolTip(t("cSAddDlgSearchOptionsHint"));
    // Must follow the setText above, since the button's width depends on its text in the current
    // language.
    edtSearch->setTextMargins(0, 0, btnSearchOptions->sizeHint().width(), 0);
    ProgressBar->setFormat(t("cSPreparingToDownload").replace(QLatin1Char('%'), QStringLiteral("%%")));
    lcAdvSearch->Localize();
    ImageSlider->setToolTip(t("cSAddDlgDblClickToEnlarge"));

    // The card rows of the template, which every new tab copies.
    if (TGridView* pattern = ViewOf(m_tabs.value(0))) {
        // Only the template's view is written, so the captions reach tabs that are copied from it
        // afterwards.
        const std::pair<int, const char*> cardRows[] = {
            {TCatalogueCardModel::colName, "cSF_Name"},     {TCatalogueCardModel::colWeight, "cSF_Weight"},
            {TCatalogueCardModel::colYear, "cSF_Year"},     {TCatalogueCardModel::colPurity, "cSF_Purity"},
            {TCatalogueCardModel::colMint, "cSF_Mint"},     {TCatalogueCardModel::colCountry, "cSF_Country"},
            {TCatalogueCardModel::colSeries, "cSF_Series"},
        };
        pattern->BeginUpdate();
        for (const auto& [column, id] : cardRows) {
            // The item is looked up by field name because its place in the view need not match the
            // column number. A card row the view lacks gives a negative index and is skipped.
            const int item = pattern->FindItemByFieldName(TCatalogueCardModel::FieldName(column));
            if (item >= 0)
                pattern->SetItemCaption(item, t(id));
        }
        pattern->EndUpdate();
    }
    for (int i = 0; i < int(std::size(kPaneRows)); ++i)
        if (kPaneRows[i].CaptionId[0])
            vgData->SetRowCaption(i, t(kPaneRows[i].CaptionId));
    // A fixed text of the form.
    vgData->SetRowCaption(vgData->FindRow(QStringLiteral("vgDataCategoryRowDesc")),
                          QStringLiteral("Description"));
}

// The theme goes to the ribbon first; the colours for the other panels are then read back from the
// ribbon's scheme, so this order matters.
void TAddForm::ApplyTheme() {
    SetRibbonTheme(*Ribbon, ThemeIndex, ColorSchemeAccentIndex);
    Ribbon->SetSupportNonClientDrawing(ThemeNonClientDrawing);
    const TRibbonColorScheme& scheme = Ribbon->ColorScheme();
    QPalette main = pnlMain->palette();
    main.setColor(QPalette::Window, scheme.Background);
    pnlMain->setPalette(main);
    // The styles module, the style and its colour are each optional. When one is absent, the band
    // takes the scheme's background, the same colour as pnlMain.
    const TLWStyle* band = DM_Styles ? DM_Styles->StyleRibbonBackground : nullptr;
    const QColor back = band && band->HasColor() ? band->Color() : scheme.Background;
    for (QWidget* panel :
         {static_cast<QWidget*>(pnlSearch), pnlSearch->parentWidget(), static_cast<QWidget*>(TabControl)}) {
        // Works on a copy of the widget's palette and changes one role, so its other colours stay
        // as they are.
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, back);
        panel->setPalette(palette);
    }
}
