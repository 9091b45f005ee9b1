#pragma once

#include "ModalResults.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QKeySequence;
class QVBoxLayout;
class TActionList;
class TGridView;
class TLWAction;
class TRibbon;
class TRibbonButton;
class TRibbonGroup;
class TRibbonQuickAccessToolbar;
class TRibbonStatusBar;
class TRibbonTab;

// The modal ribbon window the record editors derive from. It edits the focused record of a grid
// view the opener hands over and gives every editor the same commands and questions: save and
// close, cancel, new, delete, and first, prior, next and last record, in the order the view shows
// its records. The descendant binds its own editors to the data under the view and fills in the
// abstract operations; the base never touches a field, it only drives the view (post, cancel,
// append, delete, move) and asks the user.
//
// Windows are made in two steps, so that the creation steps may call the descendant's operations:
// Create<T>() builds the window, then runs SetupControls, ApplyTheme and Localize; the pointer it
// returns runs FinishControls before it frees the window.
//
// Errors of the data (a post, an append or a delete refused) end the command where they occur and
// are shown by the application's error display; a refused save leaves the window open with the
// edit pending.
class TAbstractRibbonDBEditForm : public QDialog {
    Q_OBJECT

protected:
    // Only Create() makes the key, so every window goes through it.
    class TCreateKey {
        friend class TAbstractRibbonDBEditForm;
        TCreateKey() = default;
    };

public:
    struct TDeleter {
        void operator()(TAbstractRibbonDBEditForm* form) const;
    };
    template <typename T> using TPtr = std::unique_ptr<T, TDeleter>;

    // Makes a window of kind T (constructor T(TCreateKey, QWidget* owner)) owned by owner and
    // runs its creation steps.
    template <typename T> static TPtr<T> Create(QWidget* owner) {
        TPtr<T> form(new T(TCreateKey(), owner));
        form->FormCreate();
        return form;
    }

    ~TAbstractRibbonDBEditForm() override;

    // The view whose focused record is edited; not owned. Set by the opener after creation and
    // before showing; without one every operation does nothing.
    TGridView* DataController() const;
    void SetDataController(TGridView* view);

    // Appends a new record through the view (when there is one), then brings the window up to
    // date. Errors of the data reach the caller.
    void NewRecord();
    // Shows the window modally; the modal result: mrOk after save and close, a delete, or Yes at
    // the close question; mrCancel after a confirmed cancel, No at the close question, or closing
    // with nothing pending.
    int ShowModal();
    // Lets tests drive the windows without a user: the hook receives each window in place of its
    // modal run and returns the modal result. An empty hook restores normal showing.
    using TShowModalHook = std::function<int(TAbstractRibbonDBEditForm& form)>;
    static void SetShowModalHook(TShowModalHook hook);

    // The operations, in this order. The first three and Localize are the base's.
    // A record is being edited or inserted; false without a view.
    virtual bool IsModified();
    // Posts the edit (an ordinary post); nothing without a view.
    virtual void SaveChanges();
    // Cancels the edit or insertion; nothing without a view.
    virtual void CancelChanges();
    // Brings the window up to date with the record now focused (on every show and after every
    // move, insertion and New).
    virtual void RefreshView() = 0;
    // First step of creation (the view is not known yet).
    virtual void SetupControls() = 0;
    // Runs as the window is freed.
    virtual void FinishControls() = 0;
    // Reading order and captions from the language; descendants call it first.
    virtual void Localize();
    // The theme's looks (ApplyRibbonEditTheme).
    virtual void ApplyTheme() = 0;

    // The window frame is drawn without the desktop's glass composition (set by the theme for the
    // 2013, 2016 and 2019 ribbon styles). Linux frames have no glass: the choice is only kept.
    bool DisableAero() const { return m_disableAero; }
    void SetDisableAero(bool on) { m_disableAero = on; }

    // Components, by the names the program gives them.
    TRibbon* Ribbon = nullptr;
    TRibbonTab* rtGeneral = nullptr;
    TRibbonGroup* BarActions = nullptr;
    TRibbonGroup* BarNextPrev = nullptr;
    TRibbonQuickAccessToolbar* BarMainMenu = nullptr;
    TRibbonButton* btnSaveAndClose = nullptr;
    TRibbonButton* btnCancel = nullptr;
    TRibbonButton* btnNew = nullptr;
    TRibbonButton* btnDelete = nullptr;
    TRibbonButton* btnFirst = nullptr;
    TRibbonButton* btnPrior = nullptr;
    TRibbonButton* btnNext = nullptr;
    TRibbonButton* btnLast = nullptr;
    TRibbonStatusBar* StatusBar = nullptr;
    TActionList* ActionList = nullptr;
    TLWAction* actSaveAndClose = nullptr;
    TLWAction* actCancel = nullptr;
    TLWAction* actCancelQuiet = nullptr;
    TLWAction* actNew = nullptr;
    TLWAction* actDel = nullptr;
    TLWAction* actFirst = nullptr;
    TLWAction* actPrev = nullptr;
    TLWAction* actNext = nullptr;
    TLWAction* actLast = nullptr;

    // Runs the enabling rules of every command now (also done whenever the application is idle).
    void ActionListUpdate();

protected:
    TAbstractRibbonDBEditForm(TCreateKey key, QWidget* owner);

    // Where the descendant puts its controls, between the ribbon and the status bar.
    QWidget* ClientArea() const { return m_clientArea; }
    // The field the keyboard starts in when the window opens: the first one Tab reaches.
    virtual QWidget* FirstField() const;
    // Gives the window its modal result, which ends its modal run.
    void SetModalResult(int result);
    // Hands what an editor of the window is still holding (a number being typed) to the record
    // before a command looks at it.
    void TakePendingInput();

    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // Escape closes the window through the close question.
    void reject() override;

private:
    void FormCreate();
    void FormDestroy();
    // Grows the window to what its controls need once their captions are set.
    void FitToContents();
    void CreateActions();
    void CreateRibbon();
    void CreateStatusBar();
    // The close question; true when the window may close.
    bool FormCloseQuery();
    // The save question when a record is being edited: false when the user answered Cancel.
    bool AskSaveChanges();
    // Runs a command; an error ends it and is shown.
    bool Guarded(const std::function<void()>& command);
    // Moves the focus to a row of the view (nothing for -1) and brings the window up to date.
    void FocusRow(int row);

    void actSaveAndCloseExecute();
    void actCancelExecute();
    void actCancelQuietExecute();
    void actNewExecute();
    void actDelExecute();
    void actFirstExecute();
    void actPrevExecute();
    void actNextExecute();
    void actLastExecute();

    // The view, watched: a view whose widget goes is not touched again.
    TGridView* m_view = nullptr;
    QPointer<QWidget> m_viewWidget;
    QWidget* m_clientArea = nullptr;
    QVBoxLayout* m_clientLayout = nullptr;
    bool m_disableAero = false;
    bool m_created = false;
    QList<QPointer<QWidget>> m_tabOrder;
};

// The theme steps of the record editors and the mints list: the ribbon takes the theme and accent
// of the settings; the frame option follows the ribbon's style; the ribbon's caption drawing
// follows "Theme.NonClientDrawing"; with window set, the window takes the ribbon's background
// colour. Returns whether the frame is drawn without glass (the 2013, 2016 and 2019 styles).
bool ApplyRibbonEditTheme(TRibbon& ribbon, QWidget* window);

// What the record editors and the mints list share.
// The window's action list, its pictures from the large toolbar list.
TActionList* NewWindowActionList(QWidget* window);
// A command of the window: its shortcut works wherever the keyboard is in the window.
TLWAction* NewWindowAction(QWidget* window, TActionList* list, const char* name, const QString& caption,
                           const QKeySequence& shortcut, int image);
// Runs a command of a window; an error ends it and is shown by the application's error display.
// Returns whether it ran to the end.
bool RunWindowCommand(const std::function<void()>& command);
// Hands what the editor holding the window's focus is still holding (a number being typed) to its
// field, before a command looks at the record.
void TakeWindowPendingInput(QWidget* window);
