/*
 * Shows the mints as a grid beside a vertical detail panel, with ribbon commands to add, remove
 * and edit them. The grid view reads dsMints and the panel tblMints, both held by DM_InternalData;
 * without that module the window is built but has no data. Adding and closing first take over text
 * still being typed, and work on the records runs through Guarded, whose result tells closeEvent
 * whether the window may close. The edit window is given the list's own view, so both act on the
 * same focused record. ShowMintsList runs the window and announces the mints' change once it is
 * gone.
 */
#include "frmMints.h"

#include "ModalResults.h"
#include "TActionList.h"
#include "TCheckBoxItem.h"
#include "TCustomEdit.h"
#include "TDBVerticalGrid.h"
#include "TGrid.h"
#include "TGridTableView.h"
#include "TGridViewEvents.h"
#include "THyperLinkItem.h"
#include "TImageComboItem.h"
#include "TLWAction.h"
#include "TMemoItem.h"
#include "TPictureItem.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonTab.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmEditMint.h"
#include "frmRibbonDBEdit.h"
#include "uApplication.h"
#include "uDialogs.h"
#include "uLWDataSetBinder.h"
#include "uTableViewTexts.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

// One hook shared by all instances of the window. As a local static it is built on first use, so
// it is ready whenever SetShowModalHook is called.
TMintsForm::TShowModalHook& showModalHook() {
    static TMintsForm::TShowModalHook hook;
    return hook;
}

constexpr int ClientWidth = 932;
constexpr int ClientHeight = 638;
constexpr int PanelWidth = 296;
constexpr int PanelHeaderWidth = 106;
constexpr int SplitterWidth = 8;
// The logo and the description rows of the panel are taller than a line of text.
constexpr int PanelLogoHeight = 120;
constexpr int PanelMemoHeight = 120;

} // namespace

TMintsForm::TMintsForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("MintsForm"));
    setWindowTitle(QStringLiteral("Edit mints"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(ClientWidth, ClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The ribbon's buttons are made from the actions, so these come first.
    CreateActions();
    CreateRibbon();
    layout->addWidget(Ribbon);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(SplitterWidth);
    Splitter->setChildrenCollapsible(false);
    CreateGrid();
    CreateDetailPanel();
    // The order of these two calls gives the grid index 0 and the panel index 1, which the stretch
    // factors and sizes below rely on.
    Splitter->addWidget(Grid);
    Splitter->addWidget(VG);
    // The grid takes what the window gains; the splitter resizes the panel.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    // The grid starts with what the panel and the handle leave: 932 - 296 - 8 = 628.
    Splitter->setSizes({ClientWidth - PanelWidth - SplitterWidth, PanelWidth});
    layout->addWidget(Splitter, 1);

    // Localize and ApplyTheme reach into the ribbon, the view and the panel, so they run only
    // after all of these exist.
    Localize();
    ApplyTheme();
    ActionList->UpdateActions();
}

TMintsForm::~TMintsForm() {
    // Idle updates stop before the view goes, because ActionListUpdate reads the view's selection.
    ActionList->SetIdleUpdates(false);
    // The grid shows the view but does not own it.
    delete GridDBTableViewMints;
}

void TMintsForm::CreateActions() {
    ActionList = NewWindowActionList(this);
    const auto make = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                             int image) {
        return NewWindowAction(this, ActionList, name, caption, shortcut, image);
    };
    // These captions stand only until the constructor calls Localize. Of the three commands, just
    // this one has a shortcut.
    actAdd = make("actAdd", QStringLiteral("New mint"), QKeySequence(Qt::Key_Insert), tiAdd);
    actRemove = make("actRemove", QStringLiteral("Remove"), {}, tiRemove);
    actEdit = make("actEdit", QStringLiteral("Edit"), {}, tiEdit);
    actAdd->SetOnExecute([this] { actAddExecute(); });
    actRemove->SetOnExecute([this] { actRemoveExecute(); });
    actEdit->SetOnExecute([this] { actEditExecute(); });
    ActionList->SetOnUpdate([this](TLWAction*) { ActionListUpdate(); });
}

void TMintsForm::CreateRibbon() {
    Ribbon = new TRibbon(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    // The window has no backstage view.
    Ribbon->ApplicationButton()->hide();
    rtGeneral = Ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
    BarActions = rtGeneral->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
    btnAdd = BarActions->AddLargeButton(actAdd);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = BarActions->AddLargeButton(actRemove);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    BarActions->AddSeparator();
    btnEdit = BarActions->AddLargeButton(actEdit);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    Ribbon->SetActiveTab(rtGeneral);
}

void TMintsForm::CreateGrid() {
    Grid = new TGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    GridDBTableViewMints = new TGridTableView(QStringLiteral("GridDBTableViewMints"), Grid);
    TGridTableView& view = *GridDBTableViewMints;
    const TDataModuleImages* dm = DataModuleImages;
    // The returned indexes address the columns in the calls below, so no position is written out
    // there.
    const int name = view.AddItem(QStringLiteral("Name"));
    const int country = view.AddItem(QStringLiteral("Country"));
    const int url = view.AddItem(QStringLiteral("URL"));
    const int isPrivate = view.AddItem(QStringLiteral("IsPrivate"));
    // Without the image module the columns simply get no special editors.
    if (dm) {
        view.SetItemEditor(country, dm->ImageComboBoxItemCountries);
        view.SetItemEditor(url, dm->HyperLink);
        view.SetItemEditor(isPrivate, dm->cbNotNull);
    }
    // Widths in proportion: the columns share the grid's width in this ratio.
    view.SetItemWidth(name, 210);
    view.SetItemWidth(country, 140);
    view.SetItemWidth(url, 200);
    view.SetItemWidth(isPrivate, 105);
    // Sort index 0 makes the name the first sort column.
    view.SetItemSorting(name, 0, TGridSortOrder::Ascending);
    view.SetGroupByBoxVisible(true);
    // The four widths add up to 655 and act as shares: 1310 pixels of column space would give them
    // 420, 280, 400 and 210.
    view.SetColumnAutoWidth(true);
    // Without the database module the view keeps its columns but has neither a model nor a data
    // controller.
    if (DM_InternalData) {
        view.SetSourceModel(&DM_InternalData->dsMints);
        view.SetDataController(&TLWDataSetBinder::Of(DM_InternalData->dsMints));
    }
    Grid->SetLevelView(Grid->AddLevel(QStringLiteral("GridLevel1")), &view);
    // The selection decides whether Remove can act.
    connect(view.Events(), &TGridViewEvents::SelectionChanged, this, [this] { ActionListUpdate(); });
}

void TMintsForm::CreateDetailPanel() {
    VG = new TDBVerticalGrid(DM_InternalData ? &DM_InternalData->tblMints : nullptr, this);
    VG->setObjectName(QStringLiteral("VG"));
    VG->SetFitToWidth(true);
    // The panel can be narrowed to 106 + 80 = 186 pixels, which leaves 80 beside the headers.
    VG->setMinimumWidth(PanelHeaderWidth + 80);
    VG->SetHeaderWidth(PanelHeaderWidth);
    VG->SetOnError([](const QString& message) { ShowErrorMessage(message); });
    if (DM_Styles)
        VG->SetCategoryStyle(DM_Styles->StyleRibbonBackground);
    // Returns the new row so that the logo and description calls below can go on to set the height
    // of its editor.
    const auto add = [this](const char* name, const char* field, const TEditRepositoryItem* item) {
        return VG->AddRow(QString::fromLatin1(name), QString::fromLatin1(field), item);
    };
    const TDataModuleImages* dm = DataModuleImages;
    VG->AddCategory(QStringLiteral("VGCategoryRowMint"), QStringLiteral("Mint"));
    // The logo row is fixed at its height, while the description row below has only a minimum and
    // may grow.
    add("VGRowLogo", "Logo", dm ? dm->ImageCoinEdit : nullptr)->Editor()->setFixedHeight(PanelLogoHeight);
    add("VGRowName", "Name", nullptr);
    add("VGRowCountry", "Country", dm ? dm->ImageComboBoxItemCountries : nullptr);
    add("VGRowURL", "URL", dm ? dm->HyperLink : nullptr);
    add("VGRowIsPrivate", "IsPrivate", dm ? dm->cbNotNull : nullptr);
    VG->AddCategory(QStringLiteral("VGCategoryRowDesc"), QStringLiteral("Description"));
    add("VGRowDescription", "Description", dm ? dm->Memo : nullptr)
        ->Editor()
        ->setMinimumHeight(PanelMemoHeight);
}

void TMintsForm::Localize() {
    setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(text("cSMainactEditMints"));
    rtGeneral->SetCaption(text("cSMainTSGeneral"));
    BarActions->SetCaption(text("cSRibbonEditDlgBarActions"));
    // The category names here and on the next line must match those given in CreateDetailPanel, or
    // the lookup finds nothing to caption.
    VG->FindCategory(QStringLiteral("VGCategoryRowMint"))->SetCaption(text("cSF_Mint"));
    VG->FindCategory(QStringLiteral("VGCategoryRowDesc"))->SetCaption(text("cSF_Description"));
    // The panel's rows are captioned as their fields are labelled.
    if (DM_InternalData) {
        // A row whose field the table does not have keeps the caption it was made with.
        for (TDBVerticalGrid::TRow* row : VG->Rows())
            if (const TLWField* field = DM_InternalData->tblMints.FindField(row->FieldName()))
                row->SetCaption(field->DisplayLabel());
    }
    GridDBTableViewMints->SetNoDataText(LangText(QStringLiteral("cSNoDataToDisplay")));
    GridDBTableViewMints->SetGroupByBoxText(LangText(QStringLiteral("cSMainGroupByText")));
    actAdd->setText(text("cSMultiEditDlgAdd"));
    actRemove->setText(text("cSMultiEditDlgRemove"));
    actEdit->setText(text("cSRibbonEditDlgCaption"));
}

void TMintsForm::ApplyTheme() {
    // The record editors' steps without the window's colour.
    m_disableAero = ApplyRibbonEditTheme(*Ribbon, nullptr);
}

void TMintsForm::ActionListUpdate() {
    actAdd->setEnabled(true);
    actRemove->setEnabled(GridDBTableViewMints->SelectedRecordCount() > 0);
    // Edit stays enabled even in an empty list; actEditExecute returns by itself when no record is
    // focused.
    actEdit->setEnabled(true);
}

int TMintsForm::ShowModal() {
    // A hook that is set takes the place of exec(), and its return value becomes the modal result.
    if (const TShowModalHook& hook = showModalHook())
        return hook(*this);
    return exec();
}

void TMintsForm::SetShowModalHook(TShowModalHook hook) {
    // Passing an empty hook brings back exec().
    showModalHook() = std::move(hook);
}

// Returns the outcome of RunWindowCommand. closeEvent takes false as a refused post, so a new
// caller that depends on success must test the result too.
bool TMintsForm::Guarded(const std::function<void()>& command) {
    return RunWindowCommand(command);
}

void TMintsForm::TakePendingInput() {
    TakeWindowPendingInput(this);
}

void TMintsForm::actAddExecute() {
    Guarded([this] {
        // Text still being typed belongs to the record being left, so it is handed over before
        // AppendRecord starts a new one.
        TakePendingInput();
        GridDBTableViewMints->AppendRecord();
    });
    // The editor opens on the new mint, not yet saved; its Cancel drops it again.
    if (GridDBTableViewMints->IsEditing())
        actEdit->Execute();
}

void TMintsForm::actRemoveExecute() {
    TGridTableView& view = *GridDBTableViewMints;
    // Counted before the questions, since the number also picks the singular or plural text of the
    // second one.
    const int count = view.SelectedRecordCount();
    if (count == 0)
        return;
    // Two questions must be confirmed before any row goes: Yes to this general one, then OK to the
    // table's own. Another answer to either leaves the records alone.
    if (MessageDlgZT(text("cSConfirmDelete"), mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    // The table's own question before its rows go, as the grid asks it.
    if (MessageDlgZT(text(count > 1 ? "cSMintsDeleteRecords" : "cSMintsDeleteRecord"), mtConfirmation,
                     {mbOK, mbCancel}, mbOK) != mrOk)
        return;
    Guarded([&view] { view.DeleteSelection(); });
    // Brings Remove in line with the selection at once, whether or not the deletion succeeded.
    ActionListUpdate();
}

void TMintsForm::actEditExecute() {
    // Without a mint there is nothing to edit.
    if (GridDBTableViewMints->FocusedRecordIndex() < 0)
        return;
    auto form = TAbstractRibbonDBEditForm::Create<TEditMintForm>(this);
    // Sharing the view is what lets actAddExecute work: the window opens on the record that the
    // view has just appended and is still editing.
    form->SetDataController(GridDBTableViewMints);
    form->ShowModal();
}

void TMintsForm::reject() {
    // An edit pending in the panel is what Escape drops first; the list stays open for the next.
    if (GridDBTableViewMints->IsEditing()) {
        // Only the edit is cancelled and the window stays, so with a change pending it takes a
        // first Escape to drop the change and a second to close.
        Guarded([this] { GridDBTableViewMints->CancelEditing(); });
        return;
    }
    // Goes through close() rather than QDialog::reject(), so that leaving with Escape also passes
    // closeEvent and its posting.
    close();
}

void TMintsForm::closeEvent(QCloseEvent* event) {
    // A change still pending in the panel is kept; one the table refuses keeps the list open.
    const bool posted = Guarded([this] {
        // The order matters: typed text must reach the record before PostEditing saves it, or the
        // last entry would be left out.
        TakePendingInput();
        GridDBTableViewMints->PostEditing();
    });
    if (!posted) {
        // Ignoring the event keeps the window open with the refused change still there to correct.
        event->ignore();
        return;
    }
    event->accept();
    // Accepting the event only hides the window; done() also records the result and ends the loop
    // that exec() runs.
    if (isVisible())
        done(mrCancel);
}

void TMintsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is placed on its first showing only. Spontaneous show events come from the window
    // system, for instance on restoring a minimised window, and must not move it.
    if (m_placed || event->spontaneous())
        return;
    m_placed = true;
    // Over the centre of the owner, within its screen.
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        if (const QScreen* screen = owner->screen()) {
            const QRect available = screen->availableGeometry();
            // Keeps the frame within the screen's free area. With an area from 0 to 1919 and a
            // frame 940 wide, the left edge may be at most 1919 - 940 = 979, so 1200 becomes 979.
            // The inner qMax covers a frame wider than the area: the upper bound would fall below
            // the lower one, and the window then starts at the left edge. The top edge is treated
            // the same way.
            frame.moveLeft(qBound(available.left(), frame.left(),
                                  qMax(available.left(), available.right() - frame.width())));
            frame.moveTop(qBound(available.top(), frame.top(),
                                 qMax(available.top(), available.bottom() - frame.height())));
        }
        move(frame.topLeft());
    }
}

void ShowMintsList(QWidget* owner) {
    // Without an open collection there is nothing to list, and no change is announced either.
    if (!DM_InternalData || !DM_InternalData->Connected())
        return;
    {
        // The inner block destroys the window before the notification below, so listeners do not
        // run while it still holds its view on the mints.
        TMintsForm form(owner);
        form.ShowModal();
    }
    // Sent after each showing, whether or not a mint was changed.
    DM_InternalData->NotifyMintsChanged();
}

void InitializeMintsForm() {
    // The lookup's button is pressed in whatever window is in use: the list stacks above it.
    TDataModuleImages::SetMintsList([] { ShowMintsList(QApplication::activeWindow()); });
}

void FinalizeMintsForm() {
    // Clears the callback, so the lookup's button no longer leads to this window.
    TDataModuleImages::SetMintsList({});
}
