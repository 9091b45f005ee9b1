/*
 * Builds and runs the edit window for one item record: two pictures in a fixed column at the left,
 * and beside them five tabs of editors, the last holding a grid of custom fields. BindEditor is
 * the common path: it makes an editor from a repository item, binds it to a field, adds a caption
 * and files both under the field name. Place and the tab code then look them up by that name, so a
 * field must be bound before it is laid out. The widgets are built once in the constructor;
 * SetupControls, Localize and UpdateMintLogo later adjust them to settings, language and the mint
 * chosen.
 */
#include "frmEdit.h"

#include "TCheckBoxItem.h"
#include "TComboItem.h"
#include "TCurrencyItem.h"
#include "TDBVerticalGrid.h"
#include "TDateItem.h"
#include "TImageComboItem.h"
#include "TLookupComboItem.h"
#include "TMemoItem.h"
#include "TNumberEdit.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TRibbon.h"
#include "TSpinItem.h"
#include "TTextItem.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmPic.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uLWDataSet.h"
#include "uLWFieldBinding.h"
#include "uLayoutHelpers.h"
#include "uZTStrings.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

constexpr int PictureWidth = 250;
constexpr int PictureHeight = 200;
// The room a fixed splitter leaves between two parts of the layout.
constexpr int SplitterSpace = 10;

const char* const PictureHint = "Right-click on picture for options";
const char* const PictureEditorHint = "Right-click for options / Double-click to show full size picture";
const char* const PremiumHint = "Best guess (can be negative amount)";

// A page of a tab: a grid with the layout's margins.
QGridLayout* pageGrid(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    return grid;
}

// A number editor wide enough for the whole of its hint while it is empty.
void fitHint(TNumberEdit* editor) {
    QLineEdit* line = editor->LineEdit();
    auto* spin = qobject_cast<QAbstractSpinBox*>(line->parentWidget());
    if (!spin)
        return;
    // For a hint 200 pixels wide and no text margins, the sum below is 200 + 4 + 2 = 206 pixels.
    const QMargins margins = line->textMargins();
    // The line's own margin on either side, and room for the cursor.
    const int text = line->fontMetrics().horizontalAdvance(line->placeholderText()) + 2 * 2 + margins.left() +
                     margins.right() + 2;
    // The style sizes the box from this description alone, so it must carry the real frame and
    // button settings. The up and down parts are named only when the box has buttons, or room
    // would be kept for buttons that are not there.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.buttonSymbols = spin->buttonSymbols();
    option.frame = spin->hasFrame();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
        option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QSize size = spin->style()->sizeFromContents(QStyle::CT_SpinBox, &option,
                                                       QSize(text, line->sizeHint().height()), spin);
    // A minimum and not a fixed width: the layout can still stretch the editor with its column.
    spin->setMinimumWidth(size.width());
}

} // namespace

// The date item is made in the initializer list because CreatePurchasesTab, called from the body,
// makes an editor from it.
TLGWEditForm::TLGWEditForm(TCreateKey key, QWidget* owner)
    : TAbstractRibbonDBEditForm(key, owner),
      m_dateItem(std::make_unique<TDateItem>(QStringLiteral("deDate"))) {
    setObjectName(QStringLiteral("LGWEditForm"));
    m_dateItem->SetClearKey(true);
    resize(902, 701);
    setMinimumHeight(446);

    LayoutControl = new QWidget(ClientArea());
    LayoutControl->setObjectName(QStringLiteral("LayoutControl"));
    ClientArea()->layout()->addWidget(LayoutControl);
    // The row layout has to exist before CreatePictureColumn runs, as that method adds its column
    // to the parent's layout.
    auto* row = new QHBoxLayout(LayoutControl);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);
    CreatePictureColumn(LayoutControl);
    row->addSpacing(SplitterSpace);

    lgTabs = new QTabWidget(LayoutControl);
    lgTabs->setObjectName(QStringLiteral("lgTabs"));
    lgTabs->setDocumentMode(false);
    // These titles stand until Localize replaces them. Later code finds a tab by its page widget
    // and not by its position, so tabs can be reordered here without changes elsewhere.
    lgTabs->addTab(CreateGeneralTab(), QStringLiteral("General information"));
    lgTabs->addTab(CreateSpecsTab(), QStringLiteral("Specification"));
    lgTabs->addTab(CreatePurchasesTab(), QStringLiteral("Purchase information"));
    lgTabs->addTab(CreateMorePicsTab(), QStringLiteral("More photos"));
    lgTabs->addTab(CreateCustomTab(), QStringLiteral("Custom"));
    // The stretch gives all extra window width to the tabs; the picture column keeps its fixed
    // width.
    row->addWidget(lgTabs, 1);
    // The window opens on the general information.
    lgTabs->setCurrentWidget(tsGeneralInfo);

    // The logo follows the mint chosen, and the item shown.
    connect(cbMint, &TCustomEdit::EditValueChanged, this, &TLGWEditForm::UpdateMintLogo);
    if (TLWDataSet* items = Items()) {
        connect(items, &TLWDataSet::CurrentChanged, this, &TLGWEditForm::UpdateMintLogo);
        connect(items, &TLWDataSet::RowChanged, this, &TLGWEditForm::UpdateMintLogo);
    }
    // The mints list opened from the mint's button may have renamed the mint or changed its logo.
    if (DM_InternalData)
        connect(DM_InternalData, &TDM_InternalData::MintsChanged, this, &TLGWEditForm::UpdateMintLogo);
}

TLGWEditForm::~TLGWEditForm() = default;

// Null when there is no data module. The constructor, BindPlainText and RefreshView test for that
// before they use the result.
TLWDataSet* TLGWEditForm::Items() const {
    return DM_InternalData ? &DM_InternalData->qDS_Items : nullptr;
}

// The text starts as the bare field name. The caption is filed under that name, so a second
// caption for the same field would take the place of the first in the lookup. With top set, it is
// lowered by 3 pixels to sit level with the first text line of a tall editor.
QLabel* TLGWEditForm::NewCaption(const QString& fieldName, QWidget* parent, bool top) {
    auto* caption = new QLabel(fieldName, parent);
    caption->setObjectName(QStringLiteral("li") + fieldName);
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(top ? (Qt::AlignLeading | Qt::AlignTop) : (Qt::AlignLeading | Qt::AlignVCenter));
    if (top)
        caption->setContentsMargins(0, 3, 0, 0);
    m_captions.insert(fieldName, caption);
    return caption;
}

// The lookup goes by field name and not by object name, so callers may rename the editor
// afterwards, as is done for cbMint and the pictures, and Place still finds it. Binding the same
// field twice would leave only the second editor in the lookup.
TCustomEdit* TLGWEditForm::BindEditor(const QString& fieldName, const TEditRepositoryItem& item,
                                      QWidget* parent) {
    TCustomEdit* editor = item.CreateEditor(parent);
    editor->setObjectName(QStringLiteral("ed") + fieldName);
    auto* binding = new TLWFieldBinding(editor, Items(), fieldName);
    binding->SetOnError([](const QString& message) { ShowErrorMessage(message); });
    m_editors.insert(fieldName, editor);
    // The caption comes last because it needs the editor as its buddy, the widget that gets the
    // focus when a shortcut letter in the caption is pressed.
    NewCaption(fieldName, parent)->setBuddy(editor);
    return editor;
}

// Each field gets a text item of its own because the length limit differs from field to field.
// Without a data set, or when the field is not found, no limit is set.
TCustomEdit* TLGWEditForm::BindPlainText(const QString& fieldName, QWidget* parent) {
    auto item = std::make_unique<TTextItem>(QStringLiteral("te") + fieldName);
    // As long as the column takes.
    if (const TLWDataSet* items = Items()) {
        if (const TLWField* field = items->FindField(fieldName))
            item->SetMaxLength(field->Size());
    }
    TCustomEdit* editor = BindEditor(fieldName, *item, parent);
    // The form keeps the item, so it is not destroyed when this method returns. Moving the pointer
    // does not move the item itself, and its address stays the same.
    m_textItems.push_back(std::move(item));
    return editor;
}

// Puts the caption in the given column and the editor in the next. A call with column 0 and span
// 3, as for ObverseDesc, gives the caption column 0 and the editor columns 1 to 3.
void TLGWEditForm::Place(QGridLayout* grid, int row, int column, const QString& fieldName, int span) {
    grid->addWidget(m_captions.value(fieldName), row, column);
    grid->addWidget(m_editors.value(fieldName), row, column + 1, 1, span);
}

// Returns the caption through the last parameter because BindEditor makes it along the way, and
// the caller has to place it above the picture.
TPictureEdit* TLGWEditForm::NewPicture(const char* name, const QString& fieldName, QWidget* parent,
                                       QLabel** caption) {
    // The cast is unchecked: ImageCoinEdit must go on producing TPictureEdit editors, or every use
    // of the result is invalid.
    auto* picture =
        static_cast<TPictureEdit*>(BindEditor(fieldName, *DataModuleImages->ImageCoinEdit, parent));
    picture->setObjectName(QString::fromLatin1(name));
    picture->setFixedSize(PictureWidth, PictureHeight);
    picture->setToolTip(QString::fromLatin1(PictureEditorHint));
    // Tab stops here: the picture shows when it holds the keyboard.
    picture->SetFocusFrame(true);
    // A double click anywhere on the picture opens the viewer.
    picture->installEventFilter(this);
    // A mouse event goes first to the child under the pointer, and one the child accepts never
    // reaches the picture, so each child present now gets the filter too.
    for (QWidget* part : picture->findChildren<QWidget*>())
        part->installEventFilter(this);
    QLabel* label = m_captions.value(fieldName);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(QString::fromLatin1(PictureHint));
    *caption = label;
    return picture;
}

// The parent must already have a layout. The column is exactly as wide as a picture.
void TLGWEditForm::CreatePictureColumn(QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("lgPictures"));
    column->setFixedWidth(PictureWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Each NewPicture call overwrites this pointer, so a caption has to be placed before the next
    // picture is made.
    QLabel* caption = nullptr;
    imgObverse = NewPicture("imgObverse", QStringLiteral("PhotoFront"), column, &caption);
    layout->addWidget(caption);
    layout->addWidget(imgObverse);
    layout->addSpacing(SplitterSpace);
    imgReverse = NewPicture("imgReverse", QStringLiteral("PhotoBack"), column, &caption);
    layout->addWidget(caption);
    layout->addWidget(imgReverse);
    layout->addStretch(1);
    parent->layout()->addWidget(column);
}

QWidget* TLGWEditForm::CreateGeneralTab() {
    tsGeneralInfo = new QWidget();
    tsGeneralInfo->setObjectName(QStringLiteral("tsGeneralInfo"));
    QWidget* page = tsGeneralInfo;
    QGridLayout* grid = pageGrid(page);
    const TDataModuleImages& dm = *DataModuleImages;

    BindPlainText(QStringLiteral("Name"), page);
    cbMint = BindEditor(QStringLiteral("MintID"), *dm.lcbMints, page);
    cbMint->setObjectName(QStringLiteral("cbMint"));
    BindEditor(QStringLiteral("Metal"), *dm.cbMetalTypes, page);
    BindEditor(QStringLiteral("CoinType"), *dm.cbCoinTypes, page);
    BindEditor(QStringLiteral("Country"), *dm.ImageComboBoxItemCountries, page);
    int row = 0;
    // Fills rows 0 to 4 and leaves row at 5 for the fields that follow.
    for (const char* field : {"Name", "MintID", "Metal", "CoinType", "Country"})
        Place(grid, row++, 0, QString::fromLatin1(field));
    // The mint's logo beside the first rows.
    imgMint = new QLabel(page);
    imgMint->setObjectName(QStringLiteral("imgMint"));
    imgMint->setFixedSize(119, 129);
    imgMint->setAlignment(Qt::AlignCenter);
    imgMint->setFocusPolicy(Qt::NoFocus);
    imgMint->setContextMenuPolicy(Qt::NoContextMenu);
    imgMint->setAttribute(Qt::WA_TranslucentBackground);
    // The span of 5 matches the five rows just placed; a field added to that list needs a larger
    // span here. Editors below the logo span two columns so that they run under it.
    grid->addWidget(imgMint, 0, 2, 5, 1, Qt::AlignCenter);

    BindEditor(QStringLiteral("Year"), *dm.seYear, page);
    Place(grid, row++, 0, QStringLiteral("Year"), 2);
    // The weight in ounces and in grams side by side: either one changes the other.
    BindEditor(QStringLiteral("WeightOz"), *dm.seWeightOz, page);
    BindEditor(QStringLiteral("WeightGram"), *dm.seWeightG, page);
    // Both weights share one grid cell, with the gram caption between the editors; only the ounce
    // caption stands in the caption column.
    auto* weights = new QHBoxLayout();
    weights->setSpacing(10);
    weights->addWidget(m_editors.value(QStringLiteral("WeightOz")), 1);
    weights->addWidget(m_captions.value(QStringLiteral("WeightGram")));
    weights->addWidget(m_editors.value(QStringLiteral("WeightGram")), 1);
    grid->addWidget(m_captions.value(QStringLiteral("WeightOz")), row, 0);
    // The line above uses the same row, so the counter may move on only here; otherwise the ounce
    // caption and the editors would part.
    grid->addLayout(weights, row++, 1, 1, 2);
    BindEditor(QStringLiteral("Purity"), *dm.cbPurity, page);
    Place(grid, row++, 0, QStringLiteral("Purity"), 2);
    BindPlainText(QStringLiteral("Series"), page);
    Place(grid, row++, 0, QStringLiteral("Series"), 2);
    // The description with its caption above.
    BindEditor(QStringLiteral("Description"), *dm.Memo, page);
    // The caption takes row 9 and the memo row 10. The counter is not raised after the memo, so
    // the stretch below falls on the memo's row and the memo takes the spare height.
    grid->addWidget(m_captions.value(QStringLiteral("Description")), row++, 0, 1, 3);
    grid->addWidget(m_editors.value(QStringLiteral("Description")), row, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Uses two caption-and-editor pairs side by side, in columns 0 and 1 and columns 2 and 3. Qt moves
// the Tab key through widgets in the order they were created, so the order of the BindEditor calls
// leads down the left column and then the right, while Place only sets positions.
QWidget* TLGWEditForm::CreateSpecsTab() {
    tsSpecs = new QWidget();
    tsSpecs->setObjectName(QStringLiteral("tsSpecs"));
    QWidget* page = tsSpecs;
    QGridLayout* grid = pageGrid(page);
    const TDataModuleImages& dm = *DataModuleImages;

    BindEditor(QStringLiteral("Mintage"), *dm.seMintage, page);
    Place(grid, 0, 0, QStringLiteral("Mintage"));
    BindEditor(QStringLiteral("FaceValue"), *dm.edCurrency, page);
    BindPlainText(QStringLiteral("FaceValueCurrency"), page);
    BindEditor(QStringLiteral("Diameter"), *dm.seMM, page);
    BindEditor(QStringLiteral("Thickness"), *dm.seMM, page);
    BindEditor(QStringLiteral("Edge"), *dm.cbEdge, page);
    BindPlainText(QStringLiteral("Artist"), page);
    BindEditor(QStringLiteral("Width"), *dm.seMM, page);
    BindEditor(QStringLiteral("Height"), *dm.seMM, page);
    const char* const left[] = {"FaceValue", "FaceValueCurrency", "Diameter", "Thickness"};
    const char* const right[] = {"Edge", "Artist", "Width", "Height"};
    // Row 0 holds Mintage, hence the offset of 1: i = 2 puts Diameter and Width together in row 3.
    for (int i = 0; i < 4; ++i) {
        Place(grid, 1 + i, 0, QString::fromLatin1(left[i]));
        Place(grid, 1 + i, 2, QString::fromLatin1(right[i]));
    }
    BindEditor(QStringLiteral("ObverseDesc"), *dm.Memo, page);
    BindEditor(QStringLiteral("ReverseDesc"), *dm.Memo, page);
    // A memo is several lines tall, so its caption moves up to the first line, with the same 3
    // pixels that NewCaption uses for top captions.
    for (const char* field : {"ObverseDesc", "ReverseDesc"}) {
        QLabel* caption = m_captions.value(QString::fromLatin1(field));
        caption->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        caption->setContentsMargins(0, 3, 0, 0);
    }
    Place(grid, 5, 0, QStringLiteral("ObverseDesc"), 3);
    Place(grid, 6, 0, QStringLiteral("ReverseDesc"), 3);
    BindEditor(QStringLiteral("MintMark"), *dm.cbNotNull, page);
    BindEditor(QStringLiteral("Rare"), *dm.cbNotNull, page);
    Place(grid, 7, 0, QStringLiteral("MintMark"));
    Place(grid, 7, 2, QStringLiteral("Rare"));
    // The two descriptions share the spare height equally; the other rows keep their natural
    // height.
    grid->setRowStretch(5, 1);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

// Two boxes stand one above the other, each with its own grid. Editors are created with their box
// as parent, so each belongs to the box whose grid lays it out.
QWidget* TLGWEditForm::CreatePurchasesTab() {
    tsPurchases = new QWidget();
    tsPurchases->setObjectName(QStringLiteral("tsPurchases"));
    QWidget* page = tsPurchases;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    const TDataModuleImages& dm = *DataModuleImages;

    lgPurchaseInfo = new QGroupBox(QStringLiteral("Purchase information"), page);
    lgPurchaseInfo->setObjectName(QStringLiteral("lgPurchaseInfo"));
    QGridLayout* purchase = pageGrid(lgPurchaseInfo);
    BindEditor(QStringLiteral("Price"), *dm.edUsersCurrency, lgPurchaseInfo);
    // Made from the form's own date item, unlike the other editors of this tab, which come from
    // the shared items of the image module.
    BindEditor(QStringLiteral("PurchaseDate"), *m_dateItem, lgPurchaseInfo);
    BindEditor(QStringLiteral("Qty"), *dm.seQty, lgPurchaseInfo);
    BindEditor(QStringLiteral("Store"), *dm.cbStore, lgPurchaseInfo);
    Place(purchase, 0, 0, QStringLiteral("Price"), 3);
    Place(purchase, 1, 0, QStringLiteral("PurchaseDate"), 3);
    Place(purchase, 2, 0, QStringLiteral("Qty"));
    Place(purchase, 2, 2, QStringLiteral("Store"));
    purchase->setColumnStretch(1, 1);
    purchase->setColumnStretch(3, 1);
    layout->addWidget(lgPurchaseInfo);

    lgItemInfo = new QGroupBox(QStringLiteral("Item information"), page);
    lgItemInfo->setObjectName(QStringLiteral("lgItemInfo"));
    QGridLayout* item = pageGrid(lgItemInfo);
    BindEditor(QStringLiteral("ExpectedPremium"), *dm.edUsersCurrency, lgItemInfo);
    // An empty premium asks for an estimate.
    if (auto* premium = qobject_cast<TNumberEdit*>(m_editors.value(QStringLiteral("ExpectedPremium")))) {
        premium->LineEdit()->setPlaceholderText(QString::fromLatin1(PremiumHint));
        // Has to follow the line above, as the width is measured from the placeholder text.
        fitHint(premium);
    }
    BindEditor(QStringLiteral("Condition"), *dm.cbCondition, lgItemInfo);
    BindEditor(QStringLiteral("Owner"), *dm.cbOwner, lgItemInfo);
    BindEditor(QStringLiteral("Grade"), *dm.cbGrade, lgItemInfo);
    BindEditor(QStringLiteral("Status"), *dm.cbStatus, lgItemInfo);
    BindEditor(QStringLiteral("Packaging"), *dm.cbPackaging, lgItemInfo);
    BindEditor(QStringLiteral("Location"), *dm.cbLocation, lgItemInfo);
    BindEditor(QStringLiteral("GradeService"), *dm.cbGradeService, lgItemInfo);
    const char* const left[] = {"ExpectedPremium", "Condition", "Owner", "Grade"};
    const char* const right[] = {"Status", "Packaging", "Location", "GradeService"};
    // The two lists are paired by index: i = 1 puts Condition and Packaging in row 1. Both lists
    // need the same length as the loop.
    for (int i = 0; i < 4; ++i) {
        Place(item, i, 0, QString::fromLatin1(left[i]));
        Place(item, i, 2, QString::fromLatin1(right[i]));
    }
    BindEditor(QStringLiteral("SerialNumbers"), *dm.Memo, lgItemInfo);
    QLabel* serials = m_captions.value(QStringLiteral("SerialNumbers"));
    serials->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    serials->setContentsMargins(0, 3, 0, 0);
    Place(item, 4, 0, QStringLiteral("SerialNumbers"), 3);
    item->setRowStretch(4, 1);
    item->setColumnStretch(1, 1);
    item->setColumnStretch(3, 1);
    // The stretch sends the spare height to this box, where row 4 hands it on to the serial
    // numbers; the purchase box stays at its natural height.
    layout->addWidget(lgItemInfo, 1);
    return page;
}

QWidget* TLGWEditForm::CreateMorePicsTab() {
    tsMorePics = new QWidget();
    tsMorePics->setObjectName(QStringLiteral("tsMorePics"));
    QWidget* page = tsMorePics;
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setHorizontalSpacing(SplitterSpace);
    layout->setVerticalSpacing(4);
    QLabel* caption = nullptr;
    imgSide = NewPicture("imgSide", QStringLiteral("PhotoSide"), page, &caption);
    layout->addWidget(caption, 0, 0);
    layout->addWidget(imgSide, 1, 0);
    imgInABox = NewPicture("imgInABox", QStringLiteral("PhotoInBox"), page, &caption);
    layout->addWidget(caption, 0, 1);
    layout->addWidget(imgInABox, 1, 1);
    // The empty row 2 and column 2 absorb the spare room, which keeps the fixed-size pictures
    // together in the top left corner.
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
    return page;
}

// Makes a row for each possible custom field, numbered from 1, whether it is in use or not.
// SetupControls finds the rows by these names, so the name pattern must stay the same in both
// places. With no item given, a row starts with the grid's text editor.
QWidget* TLGWEditForm::CreateCustomTab() {
    tsCustomFields = new QWidget();
    tsCustomFields->setObjectName(QStringLiteral("tsCustomFields"));
    auto* layout = new QVBoxLayout(tsCustomFields);
    layout->setContentsMargins(12, 12, 12, 12);
    vgCustomFields = new TDBVerticalGrid(Items(), tsCustomFields);
    vgCustomFields->setObjectName(QStringLiteral("vgCustomFields"));
    vgCustomFields->SetHeaderWidth(202);
    vgCustomFields->SetOnError([](const QString& message) { ShowErrorMessage(message); });
    for (int i = 1; i <= CustomFieldCount; ++i)
        vgCustomFields->AddRow(QStringLiteral("vgCustomFieldsCustom%1").arg(i),
                               QStringLiteral("Custom%1").arg(i));
    layout->addWidget(vgCustomFields);
    return tsCustomFields;
}

// Can run again after the settings change: rows are reused, and an editor is rebuilt only when its
// repository item differs from the one it has.
void TLGWEditForm::SetupControls() {
    for (int i = 0; i < CustomFieldCount; ++i) {
        TDBVerticalGrid::TRow* row =
            vgCustomFields->FindRow(QStringLiteral("vgCustomFieldsCustom%1").arg(i + 1));
        if (!row)
            continue;
        // Settings are counted from 0 and row names from 1, so CustomFields[0] drives the row
        // vgCustomFieldsCustom1.
        const TLGWCustomField& field = CustomFields[size_t(i)];
        row->SetVisible(field.Enabled);
        row->SetCaption(field.DisplayName);
        // A data type without an editor of its own is edited as text.
        row->SetRepositoryItem(DataModuleImages->CustomFieldRepositoryItem(field.DataType));
    }
    // Comes after the loop because it counts the flags set there. The tab needs both the general
    // switch and at least one enabled field: three enabled fields with the switch off still leave
    // it hidden.
    lgTabs->setTabVisible(lgTabs->indexOf(tsCustomFields),
                          CustomFieldsEnabled && vgCustomFields->VisibleRowCount() > 0);
}

void TLGWEditForm::FinishControls() {}

void TLGWEditForm::Localize() {
    TAbstractRibbonDBEditForm::Localize();
    CaptionsFromFieldLabels(LayoutControl);
    // Tab and box titles belong to no field, so they are set one by one, each from its own text
    // id.
    lgTabs->setTabText(lgTabs->indexOf(tsGeneralInfo), text("cSEditCoinDlgTSGeneral"));
    lgTabs->setTabText(lgTabs->indexOf(tsSpecs), text("cSEditCoinDlgTSSpec"));
    lgTabs->setTabText(lgTabs->indexOf(tsPurchases), text("cSEditCoinDlgTSPurchase"));
    lgTabs->setTabText(lgTabs->indexOf(tsMorePics), text("cSEditCoinDlgTSMorePhotos"));
    lgTabs->setTabText(lgTabs->indexOf(tsCustomFields), text("cSEditCoinDlgTSCustom"));
    lgPurchaseInfo->setTitle(text("cSEditCoinDlggPurchaseInfo"));
    lgItemInfo->setTitle(text("cSEditCoinDlggItemInfo"));
}

void TLGWEditForm::ApplyTheme() {
    SetDisableAero(ApplyRibbonEditTheme(*Ribbon, this));
}

void TLGWEditForm::RefreshView() {
    const TLWDataSet* items = Items();
    // The tests run from left to right, so the row is asked for only on an active data set, and
    // the caption below is read only when there is a current row. In the other cases the document
    // name is empty.
    const bool hasRow = items && items->Active() && items->CurrentRow() >= 0;
    Ribbon->SetDocumentName(hasRow ? items->GetValue(QStringLiteral("Caption")).toString() : QString());
}

// Reads the mint from the editor and not from the record, so the logo follows a choice as soon as
// the editor reports it. No mint, no data module or a mint without a logo all end in the same way,
// with the label cleared, so a former mint's logo never stays behind.
void TLGWEditForm::UpdateMintLogo() {
    const QVariant mint = cbMint->EditValue();
    TImagePicture logo;
    if (!IsNullValue(mint) && DM_InternalData)
        logo.LoadFromValue(DM_InternalData->MintLogo(mint.toLongLong()));
    if (logo.Empty()) {
        imgMint->clear();
        return;
    }
    // Scales in device pixels to stay sharp on dense screens. At a ratio of 2 the 119 by 129 label
    // gives a target of 238 by 258, and a square logo becomes 238 by 238. Setting the ratio on the
    // pixmap makes it draw at 119 by 119; without it the logo would come out twice as large and be
    // cut off.
    const qreal ratio = imgMint->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        logo.Image().scaled(imgMint->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    imgMint->setPixmap(pixmap);
}

// An empty picture opens no viewer, so a double click on a blank photo does nothing.
void TLGWEditForm::ShowFullPicture(TPictureEdit* picture) {
    if (!picture || picture->Picture().Empty())
        return;
    ShowPictureModal(this, picture->Picture());
}

// Null for a field that was not bound through BindEditor. That includes the custom fields, whose
// editors are reached through the rows of the grid.
TCustomEdit* TLGWEditForm::FieldEditor(const QString& fieldName) const {
    return m_editors.value(fieldName);
}

QLabel* TLGWEditForm::FieldCaption(const QString& fieldName) const {
    return m_captions.value(fieldName);
}

QWidget* TLGWEditForm::FirstField() const {
    return FieldEditor(QStringLiteral("Name"));
}

void TLGWEditForm::showEvent(QShowEvent* event) {
    TAbstractRibbonDBEditForm::showEvent(event);
    // The constructor only connects the signals and draws no logo, so a window opened on a record
    // gets its logo here even if no signal has come.
    UpdateMintLogo();
}

// Finds which picture a double click belongs to, whether it hit the picture itself or one of its
// child widgets. Other events go on to the base class.
bool TLGWEditForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (TPictureEdit* picture : {imgObverse, imgReverse, imgSide, imgInABox}) {
            // The null test covers a picture that does not exist yet when an event arrives. A
            // watched object that is not a widget casts to null, and nothing is an ancestor of
            // null, so it simply fails to match.
            if (picture && (watched == picture || picture->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
                ShowFullPicture(picture);
                // Stops the event here, so the picture's own handling of a double click does not
                // run as well.
                return true;
            }
        }
    }
    return TAbstractRibbonDBEditForm::eventFilter(watched, event);
}
