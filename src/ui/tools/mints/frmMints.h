#pragma once

#include <QDialog>
#include <functional>

class QSplitter;
class TActionList;
class TDBVerticalGrid;
class TGrid;
class TGridTableView;
class TLWAction;
class TRibbon;
class TRibbonButton;
class TRibbonGroup;
class TRibbonTab;

// The mints list: every mint of the open collection in a read-only table sorted by name, and the
// focused mint in an editable panel beside it. New mints are added and mints edited in the mint
// editor, opened on the list's view so that it moves through the mints in the list's order;
// removing asks first. Every change goes straight into the mints table; the list has no OK or
// Cancel and is closed by its close box or Escape (which drops an edit the panel holds instead).
//
// Needs the image and editor module, the style module and an open collection file.
class TMintsForm : public QDialog {
    Q_OBJECT

public:
    explicit TMintsForm(QWidget* owner);
    ~TMintsForm() override;

    // Shows the window modally; the result means nothing to the openers.
    int ShowModal();
    // Lets tests drive the window without a user: the hook receives it in place of its modal run.
    // An empty hook restores normal showing.
    using TShowModalHook = std::function<int(TMintsForm& form)>;
    static void SetShowModalHook(TShowModalHook hook);

    // Reading order and texts from the language.
    void Localize();
    // The ribbon's look from the theme settings (the window keeps its own colour).
    void ApplyTheme();
    // Runs the enabling rules of every command now (also done whenever the application is idle).
    void ActionListUpdate();

    // The window frame is drawn without the desktop's glass composition; kept only (see the record
    // editors).
    bool DisableAero() const { return m_disableAero; }

    // Components, by the names the program gives them.
    TRibbon* Ribbon = nullptr;
    TRibbonTab* rtGeneral = nullptr;
    TRibbonGroup* BarActions = nullptr;
    TRibbonButton* btnAdd = nullptr;
    TRibbonButton* btnRemove = nullptr;
    TRibbonButton* btnEdit = nullptr;
    TActionList* ActionList = nullptr;
    TLWAction* actAdd = nullptr;
    TLWAction* actRemove = nullptr;
    TLWAction* actEdit = nullptr;
    TGrid* Grid = nullptr;
    TGridTableView* GridDBTableViewMints = nullptr;
    QSplitter* Splitter = nullptr;
    TDBVerticalGrid* VG = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

public:
    // Escape drops what the panel holds unposted; with nothing pending it closes the list.
    void reject() override;

private:
    void CreateActions();
    void CreateRibbon();
    void CreateGrid();
    void CreateDetailPanel();
    // Hands what an editor of the panel is still holding to the mint.
    void TakePendingInput();
    // Runs a command; an error ends it and is shown.
    bool Guarded(const std::function<void()>& command);

    void actAddExecute();
    void actRemoveExecute();
    void actEditExecute();

    bool m_disableAero = false;
    bool m_placed = false;
};

// Opens the mints list owned by owner, and afterwards has every view show the mints as they are
// now. Nothing without an open collection file.
void ShowMintsList(QWidget* owner);

// Registers the mints list with the image and editor module (the mint lookup's button) and ends
// that again.
void InitializeMintsForm();
void FinalizeMintsForm();
