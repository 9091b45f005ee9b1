/*
 * Turns ribbon commands into steps on the grid view handed over by the opener, and keeps the
 * dialog's result in line with how those steps ended. The constructor builds actions, ribbon,
 * client area and status bar; FormCreate then lets the descendant add its controls and fits the
 * window to them. A command that may leave the current record first takes pending input, then
 * settles an open edit, and only then touches the view. Data errors travel as exceptions up to
 * RunWindowCommand, so the steps after a failed one, closing included, are skipped. The free
 * functions at namespace level do the same work for windows outside this class.
 */
#include "frmRibbonDBEdit.h"

#include "TActionList.h"
#include "TCustomEdit.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonQuickAccessToolbar.h"
#include "TRibbonStatusBar.h"
#include "TRibbonStatusBarToolbar.h"
#include "TRibbonTab.h"
#include "dmImages.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uDialogs.h"
#include "uGridHelpers.h"
#include "uLayoutHelpers.h"
#include "uRibbonTheme.h"
#include "uThemeSkin.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

namespace {

QString text(const char* id) {
    return LangText(QString::fromLatin1(id));
}

// Holds the one hook shared by all windows. As a function-local static it is constructed on first
// use, so it can be set at any point of program start.
TAbstractRibbonDBEditForm::TShowModalHook& showModalHook() {
    static TAbstractRibbonDBEditForm::TShowModalHook hook;
    return hook;
}

} // namespace

bool ApplyRibbonEditTheme(TRibbon& ribbon, QWidget* window) {
    // The theme goes on first because the style and colour scheme read below are those of the
    // ribbon after the change. A null window gets no palette; the ribbon is themed and the answer
    // returned all the same.
    SetRibbonTheme(ribbon, ThemeIndex, ColorSchemeAccentIndex);
    const TRibbonStyle style = ribbon.Style();
    const bool noGlass = style == rs2013 || style == rs2016 || style == rs2019;
    ribbon.SetSupportNonClientDrawing(ThemeNonClientDrawing);
    // The body is the band under the ribbon, a neutral one where the ribbon's strip is coloured.
    if (window) {
        const TRibbonColorScheme& scheme = ribbon.ColorScheme();
        window->setPalette(SurfacePalette(window->palette(), scheme.Band, scheme.BandText));
    }
    return noGlass;
}

void TAbstractRibbonDBEditForm::TDeleter::operator()(TAbstractRibbonDBEditForm* form) const {
    if (!form)
        return;
    // FinishControls is virtual and pure here, so it has to run while the descendant is still
    // whole; called from the base destructor it would no longer reach the descendant's version.
    form->FormDestroy();
    delete form;
}

TAbstractRibbonDBEditForm::TAbstractRibbonDBEditForm(TCreateKey, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AbstractRibbonDBEditForm"));
    setWindowTitle(QStringLiteral("Edit"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
    resize(721, 407);
    setMinimumSize(721, 407);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The order matters: the ribbon's buttons are made from the actions, and the status bar is
    // tied to the ribbon.
    CreateActions();
    CreateRibbon();
    layout->addWidget(Ribbon);
    m_clientArea = new QWidget(this);
    m_clientArea->setObjectName(QStringLiteral("ClientArea"));
    m_clientLayout = new QVBoxLayout(m_clientArea);
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives spare height to the client area, so the ribbon and the status bar
    // keep their own heights when the window grows.
    layout->addWidget(m_clientArea, 1);
    CreateStatusBar();
    layout->addWidget(StatusBar);
}

TAbstractRibbonDBEditForm::~TAbstractRibbonDBEditForm() {
    // The list's update callback captures this window and calls IsModified, so idle updates are
    // switched off before the members it reads are destroyed.
    ActionList->SetIdleUpdates(false);
}

// Runs once; a second call returns at the flag. Controls must exist before they are themed and
// captioned, and the fitting comes after Localize because caption lengths decide the width. The
// Tab round is recorded here as well, so a field added later is not part of it.
void TAbstractRibbonDBEditForm::FormCreate() {
    if (m_created)
        return;
    m_created = true;
    SetupControls();
    ApplyTheme();
    Localize();
    FitToContents();
    // Tab goes through the fields as the window shows them; the ribbon is reached with Alt.
    m_tabOrder.clear();
    for (QWidget* field : SetTabOrderByLayout(m_clientArea, FirstField()))
        m_tabOrder.append(field);
}

bool TAbstractRibbonDBEditForm::focusNextPrevChild(bool next) {
    // Tab goes round the fields from the one the window opens in, the pictures and tabs shown
    // before it coming after the last; the ribbon stays out of the round.
    if (QWidget* field = NextFieldInOrder(m_tabOrder, focusWidget(), next)) {
        field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Without a field to go to, for instance when the recorded round is empty, Qt's own focus
    // chain decides.
    return QDialog::focusNextPrevChild(next);
}

QWidget* TAbstractRibbonDBEditForm::FirstField() const {
    // Asks isVisibleTo rather than isVisible: FormCreate calls this before the window is shown,
    // when isVisible is still false for every child. Fields hidden or disabled on their own
    // account are passed over.
    for (QWidget* field : FieldsInLayoutOrder(m_clientArea))
        if (field->isVisibleTo(m_clientArea) && field->isEnabled())
            return field;
    return nullptr;
}

void TAbstractRibbonDBEditForm::FitToContents() {
    // The sizes the window is drawn with suit its controls in the fonts and language they were
    // chosen for; other fonts and longer captions need more room, and a window narrower than its
    // layout would cut captions and values off. It never gets smaller than its controls need, and
    // opens as wide as they would like (the height is the drawn one: text boxes take what is
    // left); the application fits it to the screen as it shows.
    layout()->activate();
    // Each dimension takes the larger value. With a minimum of 721 by 407 and a layout that needs
    // 800 by 350, the new minimum is 800 by 407; if the layout would like a width of 900, the
    // window then opens at 900 by 407.
    setMinimumSize(minimumSize().expandedTo(layout()->totalMinimumSize()));
    const QSize opening(qMax(width(), layout()->totalSizeHint().width()), height());
    resize(opening.expandedTo(minimumSize()));
}

void TAbstractRibbonDBEditForm::FormDestroy() {
    FinishControls();
}

void TAbstractRibbonDBEditForm::CreateActions() {
    ActionList = NewWindowActionList(this);
    const auto make = [this](const char* name, const QString& caption, const QKeySequence& shortcut,
                             int image) {
        return NewWindowAction(this, ActionList, name, caption, shortcut, image);
    };
    actSaveAndClose = make("actSaveAndClose", QStringLiteral("&Save and close"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), tiSaveAndClose);
    actCancel = make("actCancel", QStringLiteral("&Cancel"), {}, tiCancel);
    // Has no caption, shortcut or picture because no button shows it; the confirmed cancel and the
    // No answer at the close question execute it from code.
    actCancelQuiet = make("actCancelQuiet", QString(), {}, -1);
    actNew = make("actNew", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), tiNew);
    actDel = make("actDel", QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_D), tiDeleteRecord);
    actFirst = make("actFirst", QStringLiteral("First"), {}, tiFirst);
    actPrev =
        make("actPrev", QStringLiteral("&Prior"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), tiPrior);
    actNext = make("actNext", QStringLiteral("&Next"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), tiNext);
    actLast = make("actLast", QStringLiteral("Last"), {}, tiLast);

    actSaveAndClose->SetOnExecute([this] { actSaveAndCloseExecute(); });
    actCancel->SetOnExecute([this] { actCancelExecute(); });
    actCancelQuiet->SetOnExecute([this] { actCancelQuietExecute(); });
    actNew->SetOnExecute([this] { actNewExecute(); });
    actDel->SetOnExecute([this] { actDelExecute(); });
    actFirst->SetOnExecute([this] { actFirstExecute(); });
    actPrev->SetOnExecute([this] { actPrevExecute(); });
    actNext->SetOnExecute([this] { actNextExecute(); });
    actLast->SetOnExecute([this] { actLastExecute(); });
    // The rules set all commands in one pass, so the action passed in is not looked at.
    ActionList->SetOnUpdate([this](TLWAction*) { ActionListUpdate(); });
}

void TAbstractRibbonDBEditForm::CreateRibbon() {
    Ribbon = new TRibbon(this);
    Ribbon->setObjectName(QStringLiteral("Ribbon"));
    // The window has no backstage view: the application button stays hidden.
    Ribbon->ApplicationButton()->hide();
    BarMainMenu = Ribbon->QuickAccessToolbar();
    BarMainMenu->AddAction(actSaveAndClose);
    BarMainMenu->AddSeparator();
    for (TLWAction* action : {actFirst, actPrev, actNext, actLast})
        BarMainMenu->AddAction(action);

    rtGeneral = Ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
    BarActions = rtGeneral->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
    btnSaveAndClose = BarActions->AddLargeButton(actSaveAndClose);
    btnCancel = BarActions->AddLargeButton(actCancel);
    BarActions->AddSeparator();
    btnNew = BarActions->AddLargeButton(actNew);
    btnDelete = BarActions->AddLargeButton(actDel);
    BarNextPrev = rtGeneral->AddGroup(QStringLiteral("BarNextPrev"), QStringLiteral("Navigation"));
    btnFirst = BarNextPrev->AddLargeButton(actFirst);
    BarNextPrev->AddSeparator();
    btnPrior = BarNextPrev->AddLargeButton(actPrev);
    btnNext = BarNextPrev->AddLargeButton(actNext);
    BarNextPrev->AddSeparator();
    btnLast = BarNextPrev->AddLargeButton(actLast);
    const QList<QPair<TRibbonButton*, const char*>> names{{btnSaveAndClose, "btnSaveAndClose"},
                                                          {btnCancel, "btnCancel"},
                                                          {btnNew, "btnNew"},
                                                          {btnDelete, "btnDelete"},
                                                          {btnFirst, "btnFirst"},
                                                          {btnPrior, "btnPrior"},
                                                          {btnNext, "btnNext"},
                                                          {btnLast, "btnLast"}};
    for (const auto& [button, name] : names)
        button->setObjectName(QString::fromLatin1(name));
    Ribbon->SetActiveTab(rtGeneral);
}

void TAbstractRibbonDBEditForm::CreateStatusBar() {
    StatusBar = new TRibbonStatusBar(this);
    StatusBar->SetRibbon(Ribbon);
    // A text panel nothing writes to, the space, and the state of the keyboard's lock keys.
    StatusBar->AddToolbarPanel(QStringLiteral("StatusBarText"), 150);
    StatusBar->AddStretchPanel(QStringLiteral("StatusBarSpace"));
    StatusBar->AddKeyboardStatePanel(QStringLiteral("StatusBarKeyboardState"));
}

// The view itself is a plain pointer and cannot tell when it dies. Its widget is held in a
// QPointer, which becomes null when the widget is destroyed, and that stands for the view. A view
// that had no widget when it was set therefore counts as none.
TGridView* TAbstractRibbonDBEditForm::DataController() const {
    // A view whose widget has gone is gone too.
    return m_view && m_viewWidget ? m_view : nullptr;
}

void TAbstractRibbonDBEditForm::SetDataController(TGridView* view) {
    m_view = view;
    m_viewWidget = view ? view->Widget() : nullptr;
}

// Asks no save question and catches nothing, unlike the New command. The window is refreshed even
// when there is no view to append to.
void TAbstractRibbonDBEditForm::NewRecord() {
    if (TGridView* view = DataController())
        view->AppendRecord();
    RefreshView();
}

int TAbstractRibbonDBEditForm::ShowModal() {
    if (const TShowModalHook& hook = showModalHook())
        return hook(*this);
    return exec();
}

void TAbstractRibbonDBEditForm::SetShowModalHook(TShowModalHook hook) {
    showModalHook() = std::move(hook);
}

// Goes by the view's editing state and compares no values, so an edit that was begun counts even
// if the contents ended up the same.
bool TAbstractRibbonDBEditForm::IsModified() {
    TGridView* view = DataController();
    return view && view->IsEditing();
}

void TAbstractRibbonDBEditForm::SaveChanges() {
    if (TGridView* view = DataController())
        view->PostEditing();
}

void TAbstractRibbonDBEditForm::CancelChanges() {
    if (TGridView* view = DataController())
        view->CancelEditing();
}

void TAbstractRibbonDBEditForm::Localize() {
    // Child widgets without a direction of their own follow the window's, so setting it here turns
    // the whole layout. FitToContents is not run from here: calling this again later changes the
    // captions but does not widen the window.
    setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(text("cSRibbonEditDlgCaption"));
    rtGeneral->SetCaption(text("cSRibbonEditDlgTabGeneral"));
    BarActions->SetCaption(text("cSRibbonEditDlgBarActions"));
    BarNextPrev->SetCaption(text("cSRibbonEditDlgBarNav"));
    actSaveAndClose->setText(text("cSRibbonEditDlgactSaveAndClose"));
    actCancel->setText(text("cSRibbonEditDlgactCancel"));
    actNew->setText(text("cSRibbonEditDlgactNew"));
    actDel->setText(text("cSRibbonEditDlgactDel"));
    actFirst->setText(text("cSRibbonEditDlgactFirst"));
    actPrev->setText(text("cSRibbonEditDlgactPrior"));
    actNext->setText(text("cSRibbonEditDlgactNext"));
    actLast->setText(text("cSRibbonEditDlgactLast"));
}

void TAbstractRibbonDBEditForm::ActionListUpdate() {
    const bool modified = IsModified();
    actSaveAndClose->setEnabled(modified);
    actCancel->setEnabled(modified);
    actCancelQuiet->setEnabled(true);
    actNew->setEnabled(true);
    actDel->setEnabled(true);
    // By the rows the view shows, in its order: first and prior need a record before the focused
    // one, next and last one after it.
    const TGridView* view = DataController();
    // With three records and the first one focused there is no prior row, so First and Prior go
    // off while Next and Last stay on. Without a view all four stay on, and their handlers return
    // at once.
    const bool before = !view || PriorRecordRow(*view) >= 0;
    const bool after = !view || NextRecordRow(*view) >= 0;
    actFirst->setEnabled(before);
    actPrev->setEnabled(before);
    actNext->setEnabled(after);
    actLast->setEnabled(after);
}

void TAbstractRibbonDBEditForm::SetModalResult(int result) {
    // QDialog's done stores the result, hides the window and ends exec. The hiding is what
    // closeEvent later goes by.
    done(result);
}

void TAbstractRibbonDBEditForm::TakePendingInput() {
    TakeWindowPendingInput(this);
}

bool TAbstractRibbonDBEditForm::Guarded(const std::function<void()>& command) {
    return RunWindowCommand(command);
}

TActionList* NewWindowActionList(QWidget* window) {
    auto* list = new TActionList(window);
    list->setObjectName(QStringLiteral("ActionList"));
    // The image module is looked up each time an icon is wanted, not when the list is made, so a
    // window without that module gets empty icons instead of a failed access.
    list->SetImages(
        [](int index) { return DataModuleImages ? DataModuleImages->ilToolbarLarge.Icon(index) : QIcon(); });
    return list;
}

TLWAction* NewWindowAction(QWidget* window, TActionList* list, const char* name, const QString& caption,
                           const QKeySequence& shortcut, int image) {
    auto* action = new TLWAction(QString::fromLatin1(name), list);
    action->setText(caption);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->SetImageIndex(image);
    // Shortcuts work wherever the keyboard is in the window.
    window->addAction(action);
    return action;
}

// The boundary where exceptions stop: commands are started from Qt event handlers, and Qt does not
// support exceptions passing through its event loop. Message texts are read as UTF-8.
bool RunWindowCommand(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowErrorMessage(QStringLiteral("Unknown error"));
    }
    return false;
}

void TakeWindowPendingInput(QWidget* window) {
    // The window's own focus widget: the window need not be the active one.
    QWidget* focus = window->focusWidget();
    // The focus may sit on an inner widget of an editor, so the search climbs through the parents
    // to the nearest TCustomEdit. It ends at the window itself; with no focus or no editor on the
    // way, nothing happens.
    for (QWidget* w = focus; w && w != window; w = w->parentWidget()) {
        if (auto* editor = qobject_cast<TCustomEdit*>(w)) {
            editor->ValidateEdit();
            return;
        }
    }
}

// True means the command may go on: nothing was being edited, or the edit was posted or cancelled.
// A refused post leaves through an exception instead of a return value, so callers need to run
// this inside Guarded to stop there.
bool TAbstractRibbonDBEditForm::AskSaveChanges() {
    if (!IsModified())
        return true;
    switch (MessageDlgZT(text("cSRibbonEditDlgConfirmSaveChanges"), mtConfirmation, {mbYes, mbNo, mbCancel},
                         mbYes)) {
    case mrYes:
        SaveChanges();
        return true;
    case mrNo:
        CancelChanges();
        return true;
    default:
        return false;
    }
}

// A negative row means there is no such record; the window then stays as it is, without a refresh.
void TAbstractRibbonDBEditForm::FocusRow(int row) {
    if (row < 0)
        return;
    if (TGridView* view = DataController())
        view->SetFocusedRowIndex(row);
    RefreshView();
}

void TAbstractRibbonDBEditForm::actSaveAndCloseExecute() {
    Guarded([this] {
        // Comes before IsModified because handing over a typed value can itself start the edit
        // that is to be saved.
        TakePendingInput();
        if (IsModified())
            SaveChanges();
        // Reached only when the post went through or there was nothing to post; a window without
        // changes also closes with mrOk.
        SetModalResult(mrOk);
    });
}

void TAbstractRibbonDBEditForm::actCancelExecute() {
    TakePendingInput();
    // Anything but Yes keeps the edit and leaves the window open.
    if (MessageDlgZT(text("cSRibbonEditDlgConfirmCancelChanges"), mtConfirmation, {mbYes, mbNo}, mbNo) ==
        mrYes)
        actCancelQuiet->Execute();
}

void TAbstractRibbonDBEditForm::actCancelQuietExecute() {
    Guarded([this] {
        // Cancelling comes first, so an error there keeps the window open. No question is asked
        // here; callers have done that.
        CancelChanges();
        SetModalResult(mrCancel);
    });
}

void TAbstractRibbonDBEditForm::actNewExecute() {
    if (!DataController())
        return;
    Guarded([this] {
        TakePendingInput();
        if (!AskSaveChanges())
            return;
        // The view is asked for again because the save question runs its own event loop, during
        // which the view's widget may have gone.
        if (TGridView* view = DataController())
            view->AppendRecord();
        RefreshView();
    });
}

void TAbstractRibbonDBEditForm::actDelExecute() {
    if (!DataController())
        return;
    // The question comes before the guarded part and no save question is added, since an edit in
    // progress belongs to the record being deleted. A refused delete skips the closing below.
    if (MessageDlgZT(text("cSRibbonEditDlgConfirmDeleteItem"), mtConfirmation, {mbYes, mbNo}, mbNo) != mrYes)
        return;
    Guarded([this] {
        if (TGridView* view = DataController())
            view->DeleteFocusedRecord();
        SetModalResult(mrOk);
    });
}

void TAbstractRibbonDBEditForm::actFirstExecute() {
    TGridView* view = DataController();
    if (!view)
        return;
    Guarded([this, view] { FocusRow(FirstRecordRow(*view)); });
}

void TAbstractRibbonDBEditForm::actLastExecute() {
    TGridView* view = DataController();
    if (!view)
        return;
    Guarded([this, view] { FocusRow(LastRecordRow(*view)); });
}

// The target row is worked out after the save question, not before. If the focused record stood at
// row 5 and posting sorts it to row 2, Prior goes to row 1, not to row 4.
void TAbstractRibbonDBEditForm::actPrevExecute() {
    if (!DataController())
        return;
    Guarded([this] {
        TakePendingInput();
        if (!AskSaveChanges())
            return;
        // The answer may have moved the records (a posted record takes its place in the sort).
        if (TGridView* view = DataController())
            FocusRow(PriorRecordRow(*view));
    });
}

void TAbstractRibbonDBEditForm::actNextExecute() {
    if (!DataController())
        return;
    Guarded([this] {
        TakePendingInput();
        if (!AskSaveChanges())
            return;
        if (TGridView* view = DataController())
            FocusRow(NextRecordRow(*view));
    });
}

bool TAbstractRibbonDBEditForm::FormCloseQuery() {
    TakePendingInput();
    if (!IsModified())
        return true;
    switch (MessageDlgZT(text("cSRibbonEditDlgConfirmSaveChanges"), mtConfirmation, {mbYes, mbNo, mbCancel},
                         mbYes)) {
    case mrYes:
        // A refused save leaves the window open with the edit pending.
        setResult(mrNone);
        actSaveAndClose->Execute();
        // The command reports through the dialog's result only. It was cleared to mrNone above, so
        // mrOk here can only come from this save; after a refused one it is still mrNone and the
        // close is called off.
        return result() == mrOk;
    case mrNo:
        setResult(mrNone);
        actCancelQuiet->Execute();
        // Same test for the quiet cancel: mrCancel appears only once the edit was cancelled
        // without an error.
        return result() == mrCancel;
    default:
        return false;
    }
}

void TAbstractRibbonDBEditForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // After Yes or No the command has already hidden the window, so the visibility test below
    // keeps its result; setting mrCancel regardless would overwrite the mrOk of a save.
    event->accept();
    // Closed with nothing pending (or by the commands above, which ended the modal run already).
    if (isVisible())
        SetModalResult(mrCancel);
}

void TAbstractRibbonDBEditForm::reject() {
    // Going through close brings Escape to closeEvent and its question. That handler does not call
    // QDialog's version, which would call reject and lead back here.
    close();
}

void TAbstractRibbonDBEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Leaving here keeps the user's field focused instead of jumping back to the first
    // one.
    if (event->spontaneous())
        return;
    RefreshView();
    // The keyboard starts in the first field, whatever had it when the window was last shown.
    if (QWidget* first = FirstField())
        first->setFocus(Qt::TabFocusReason);
}
