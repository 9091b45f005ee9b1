// The main window frame: creation and first show in order, the enabling rules over the views, the
// window and pane settings, the current view, the backstage view, closing and the session's end,
// and the deferred window messages.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "EndSessionLoop.h"
#include "LayoutFormAnswer.h"
#include "MainWindowTest.h"
#include "TActionList.h"
#include "TCollapsibleSplitter.h"
#include "TCollapsibleSplitterHandle.h"
#include "TGrid.h"
#include "TLWAction.h"
#include "TRegistry.h"
#include "TRibbon.h"
#include "TRibbonBackstageNavButton.h"
#include "TRibbonBackstageView.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonGroup.h"
#include "TRibbonTab.h"
#include "TTestGridView.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "uApplication.h"
#include "uBlankDatabase.h"
#include "uDefaults.h"
#include "uEndSession.h"
#include "uMainFormEvents.h"
#include "uZTStrings.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// "Custom1" has to be in this list because the captions test looks the item up by that field name;
// the other names give the doubles ordinary columns to sort and size.
const QStringList kFields{QStringLiteral("Name"), QStringLiteral("Metal"), QStringLiteral("Year"),
                          QStringLiteral("Custom1")};

// The five views as test doubles, on their levels of a main window.
struct TViews {
    // The doubles are owned here and the form is given plain pointers. The constructor needs the
    // form, so the views are declared after it and destroyed before it.
    std::array<std::unique_ptr<TTestGridView>, 5> Views;

    // The array index is the level, so the order of the names must match the form's level numbers.
    // The two table levels become Table doubles and the other three Cards, which is what the
    // enabling and expanding rules tell apart.
    explicit TViews(TLGWMainForm& form, int records = 3) {
        const char* names[] = {"GridThumbsView", "GridCardsView", "GridTableView", "GridShelveView",
                               "GridTableViewROI"};
        for (int level = 0; level < 5; ++level) {
            const bool table =
                level == TLGWMainForm::GridLevelTableView || level == TLGWMainForm::GridLevelTableViewROI;
            Views[size_t(level)] = std::make_unique<TTestGridView>(
                QString::fromLatin1(names[level]), table ? TGridViewKind::Table : TGridViewKind::Cards,
                kFields, records);
            form.SetGridView(level, Views[size_t(level)].get());
        }
    }
    TTestGridView& operator[](int level) { return *Views[size_t(level)]; }
};

// An open collection, the main window shown with its views, and an edit of the first mint
// pending.
struct TPendingMintEdit {
    // The member order matters: Form is built first because Views registers with it. Mints only
    // refers to the data module's table, so an edit started here outlives this struct unless the
    // test cancels it.
    TLGWMainForm Form;
    TViews Views{Form};
    TLWDataSet& Mints;

    // The caller opens the collection first, since First and Edit work on its records. The edit is
    // left unposted: a null name makes a later post fail, while a text would let it succeed, so
    // the argument decides which path closing takes.
    TPendingMintEdit(TDM_InternalData& dm, const QVariant& name) : Mints(dm.tblMints) {
        Form.ActionList->SetIdleUpdates(false);
        Form.show();
        Mints.First();
        Mints.Edit();
        Mints.SetValue(QStringLiteral("Name"), name);
    }
};

} // namespace

// Qt Test runs the private slots: initTestCase and cleanupTestCase once, init and cleanup around
// each test and each data row, and a slot ending in _data supplies the rows of its namesake. The
// base gives the data module and the temporary directory. Q_OBJECT in a source file needs the moc
// include at the end.
class TestMainForm : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    // Filled by the step observer in the order the form reports its steps. Tests clear it just
    // before the action they study, so that a comparison of the whole list also proves that no
    // other step ran.
    QStringList m_steps;
    QStringList m_errors;
    QStringList m_splash;

    // Makes the file but doesn't open it. The first-show test needs just the path, because there
    // the form itself must do the opening.
    QString NewCollection() {
        const QString path = m_dir->filePath(QStringLiteral("coins.db"));
        CreateBlankDatabase(path);
        return path;
    }
    // Opens through the data module, without the form. A failed QVERIFY returns from this helper
    // only, so the calling test still runs on after the failure is recorded.
    void OpenCollection() { QVERIFY(m_dm->OpenDatabase(NewCollection())); }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void creationAndFirstShowRunInOrder();
    void aMissingRememberedFileOpensNothingAndExpandsNothing();
    void actionListUpdate_data();
    void actionListUpdate();
    void findPanelAndColumnWidthChecks();
    void aNewUserSeesNoFileAndTheNewAndOpenCommands();
    void backstageFollowsTheOpenFile();
    void currentView_data();
    void currentView();
    void windowAndPaneSettingsRoundTrip();
    void resizingWhileMaximisedKeepsTheNormalSize();
    void commandsOnTheViewRespectTheirEnabledState();
    void closingPostsEditsAndStoresTheLayouts();
    void aFailedPostKeepsTheWindowOpen();
    void theSessionsEndSkipsTheCloseSteps();
    void deferredMessages();
    void captionsComeFromTheLanguage();
};

// Both handlers capture this object, which main keeps alive for the whole run. The observer is set
// on the class and not on one form, so in a test with two forms the steps of both land in the same
// list.
void TestMainForm::initTestCase() {
    QVERIFY(SetUpTestCase());
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    TLGWMainForm::SetStepObserver([this](const QString& step) { m_steps << step; });
}

void TestMainForm::cleanupTestCase() {
    TearDownTestCase();
}

void TestMainForm::init() {
    SetUpTest();
    m_steps.clear();
    m_errors.clear();
    m_splash.clear();
    // A splash window made by a test takes the status line over; each test starts with ours.
    SetSplashStatusHandler([this](const QString& text) { m_splash << text; });
    // The settings are globals that a form reads while it is built, so a test that wants other
    // values must set them before it declares its form. Giving them all again here keeps one
    // test's resizing or view changes out of the next.
    CurrentView = 1;
    MainFormLeft = 10;
    MainFormTop = 10;
    MainFormWidth = 1040;
    MainFormHeight = 830;
    MainFormMaximized = false;
    FrameWidth = 350;
    FrameClosed = false;
    FrameThumbsHeight = 200;
    FrameThumbsClosed = false;
    ThemeIndex = 4;
    ColorSchemeAccentIndex = 0;
    ThemeNonClientDrawing = true;
    ThumbSize = 1;
}

// Qt Test calls this after a failed test too, so the tear-down must cope with a test that stopped
// halfway.
void TestMainForm::cleanup() {
    TearDownTest();
}

// Follows the start in three stages: construction, the first show, and the message posted by that
// show. The path is set before construction, yet the connection is only made by the show.
void TestMainForm::creationAndFirstShowRunInOrder() {
    DBPath = NewCollection();
    TLGWMainForm form;
    // With idle updates off, no idle pass changes the actions between the test's own calls. The
    // other tests do the same for each form they make.
    form.ActionList->SetIdleUpdates(false);
    // The whole list is compared, so a step that is moved, added or dropped in the constructor
    // fails here.
    QCOMPARE(m_steps, (QStringList{"ScrollBars", "ApplyTheme", "NonClientDrawing", "ActiveTab",
                                   "RestoreLayout", "LocalizeUI", "SpotPricesOnChange"}));
    QCOMPARE(m_splash, (QStringList{"Loading settings...", "Loading texts..."}));
    QCOMPARE(form.Ribbon->ActiveTab(), form.rtGeneral);
    QVERIFY(form.Ribbon->SupportNonClientDrawing());
    QVERIFY(!m_dm->Connected());
    TViews views(form);

    m_steps.clear();
    m_splash.clear();
    // A QPointer turns null when its object is deleted, which is how the test sees the splash
    // window go. The window must exist before the form is shown, as the status text of the show is
    // read from its label.
    QPointer<TSplashForm> splash = new TSplashForm();
    SplashForm = splash.data();
    splash->show();
    form.show();
    // PostAfterShow only queues the message; AfterShow is reported when that message is delivered
    // further down.
    QCOMPARE(m_steps, (QStringList{"DebugWindow", "WindowState", "SpotPricesRefresh", "OpenDatabase",
                                   "ExpandGroups", "PostAfterShow"}));
    QCOMPARE(splash->lText->text(), QStringLiteral("Connecting to database..."));
    QVERIFY(m_dm->Connected());
    QCOMPARE(form.Ribbon->DocumentName(), QStringLiteral("coins.db"));
    // The ribbon's caption joins the file name and the program's name, while the window title
    // keeps the program's name alone.
    QCOMPARE(form.Ribbon->CaptionText(), QStringLiteral("coins.db - Ledgerwick"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Ledgerwick"));
    // The groups of the two table views, and of no other view.
    QCOMPARE(views[TLGWMainForm::GridLevelTableView].ExpandAllCalls, 1);
    QCOMPARE(views[TLGWMainForm::GridLevelTableViewROI].ExpandAllCalls, 1);
    QCOMPARE(views[TLGWMainForm::GridLevelCards].ExpandAllCalls, 0);
    // The splash window stays until the posted message is handled, then goes.
    QVERIFY(!splash.isNull());
    // Only events posted to the form are delivered here. The splash window being gone right
    // afterwards means that the handler deletes it directly; a deferred deletion would still be
    // waiting in the splash window's own queue.
    QCoreApplication::sendPostedEvents(&form);
    QCOMPARE(m_steps.last(), QStringLiteral("AfterShow"));
    QVERIFY(splash.isNull());
    QVERIFY(SplashForm.isNull());
    // Showing again does not run the first show again.
    form.hide();
    m_steps.clear();
    form.show();
    QVERIFY(!m_steps.contains(QStringLiteral("OpenDatabase")));
}

// A remembered path whose file has gone is no error: the show goes on to its end with no document
// name and no message.
void TestMainForm::aMissingRememberedFileOpensNothingAndExpandsNothing() {
    DBPath = m_dir->filePath(QStringLiteral("gone.db"));
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    TViews views(form);
    m_steps.clear();
    form.show();
    // The OpenDatabase step is still reported, since it covers the attempt. ExpandGroups is
    // missing because it depends on a file having been opened.
    QCOMPARE(m_steps, (QStringList{"DebugWindow", "WindowState", "SpotPricesRefresh", "OpenDatabase",
                                   "PostAfterShow"}));
    QVERIFY(m_errors.isEmpty());
    QVERIFY(form.Ribbon->DocumentName().isEmpty());
    QCOMPARE(views[TLGWMainForm::GridLevelTableView].ExpandAllCalls, 0);
}

// Crosses 2 file states, 5 levels and 2 selection states into 20 rows, named like "file open,
// table, selection". The order of the names must follow the level numbers.
void TestMainForm::actionListUpdate_data() {
    QTest::addColumn<bool>("fileOpen");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("selection");
    const char* names[] = {"thumbs", "cards", "table", "shelf", "quick stats"};
    for (bool fileOpen : {false, true})
        for (int level = 0; level < 5; ++level)
            for (bool selection : {false, true})
                QTest::addRow("%s, %s, %s", fileOpen ? "file open" : "no file", names[level],
                              selection ? "selection" : "none")
                    << fileOpen << level << selection;
}

// The collection is opened before the form is built, and level and selection are set before the
// update, so that a single pass sees the final state. The expected states come from
// VerifyActionStates, which gets the same three inputs.
void TestMainForm::actionListUpdate() {
    QFETCH(bool, fileOpen);
    QFETCH(int, level);
    QFETCH(bool, selection);
    if (fileOpen)
        OpenCollection();
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    TViews views(form);
    form.Grid->SetActiveLevel(level);
    if (selection)
        views[level].SetSelected({1});
    form.ActionListUpdate();

    VerifyActionStates(form, level, fileOpen, selection);
}

void TestMainForm::findPanelAndColumnWidthChecks() {
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    TViews views(form);
    form.Grid->SetActiveLevel(TLGWMainForm::GridLevelTableView);
    // Set on the view, not through the action, so the unchecked state below can only have been
    // read back from the view by the update.
    views[TLGWMainForm::GridLevelTableView].SetColumnAutoWidth(false);
    form.ActionListUpdate();
    QVERIFY(!form.actTableViewShowHorScroll->isChecked());
    // Executing shows the panel on the active view. The check mark is looked at after another
    // update, which takes it from the view's state.
    QVERIFY(form.actQuickSearch->Execute());
    form.ActionListUpdate();
    QVERIFY(views[TLGWMainForm::GridLevelTableView].FindPanelVisible());
    QVERIFY(form.actQuickSearch->isChecked());
    // Checking auto-width reaches the table view.
    QVERIFY(form.actTableViewShowHorScroll->Execute());
    QVERIFY(views[TLGWMainForm::GridLevelTableView].ColumnAutoWidth());
    // The find panel belongs to a single view. The table's panel is still open, but the card view
    // has none showing, so the update clears the check mark.
    form.Grid->SetActiveLevel(TLGWMainForm::GridLevelCards);
    form.ActionListUpdate();
    QVERIFY(!form.actQuickSearch->isChecked());
}

// With no views registered, the update also has to cope with an active level that has no view
// behind it.
void TestMainForm::aNewUserSeesNoFileAndTheNewAndOpenCommands() {
    // No "DBPath", no views yet.
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    form.show();
    form.ActionListUpdate();
    for (TLWAction* action :
         {form.actAdd, form.actAddManually, form.actEdit, form.actMultiEdit, form.actEditMints, form.actStats,
          form.actRefresh, form.actRegenerateThumbs, form.actDBProperties, form.actRemoveSelected})
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    for (TLWAction* action :
         {form.actDBNew, form.actDBOpen, form.actExportCSV, form.actPrintPreview, form.actOptions})
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    // New and Open are on the ribbon and in the backstage view's database gallery.
    bool onRibbon = false;
    // Looks for a button by its default action, not by its caption or place, so the ribbon's
    // groups can be rearranged without breaking the test.
    for (TRibbonGroup* group : form.rtDBMgmt->Groups())
        for (TRibbonButton* button : group->Buttons())
            onRibbon = onRibbon || button->defaultAction() == form.actDBNew;
    QVERIFY(onRibbon);
    QVERIFY(form.Ribbon->DocumentName().isEmpty());
}

// One form goes from no file to an open file, with the backstage view popped up in both states.
// The collection is opened through the data module after the form is shown, so the form has to
// notice it.
void TestMainForm::backstageFollowsTheOpenFile() {
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    form.show();
    TRibbonBackstageView* backstage = form.RibbonBackstageView;
    backstage->Popup();
    QVERIFY(backstage->IsOpen());
    QVERIFY(!backstage->TabEnabled(QStringLiteral("tsAdd")));
    QVERIFY(!backstage->TabEnabled(QStringLiteral("tsExportAndPrinting")));
    QVERIFY(backstage->TabEnabled(QStringLiteral("tsDatabaseManagement")));
    QVERIFY(!backstage->CommandButton(QStringLiteral("btnBackstageStats"))->isEnabled());
    // The view opens on this tab even though the tab is disabled while no file is open.
    QCOMPARE(backstage->ActiveTab(), QStringLiteral("tsAdd"));
    backstage->CloseView();

    OpenCollection();
    form.ActionListUpdate();
    backstage->Popup();
    QVERIFY(backstage->TabEnabled(QStringLiteral("tsAdd")));
    QVERIFY(backstage->TabEnabled(QStringLiteral("tsExportAndPrinting")));
    QVERIFY(backstage->CommandButton(QStringLiteral("btnBackstageStats"))->isEnabled());
    // Leaves a different tab active on closing, to show that the next popup starts at "tsAdd"
    // again and doesn't remember the last tab.
    backstage->SetActiveTab(QStringLiteral("tsExportAndPrinting"));
    backstage->CloseView();
    backstage->Popup();
    QCOMPARE(backstage->ActiveTab(), QStringLiteral("tsAdd"));
    // The database gallery closes the view after its command (through the posted message).
    backstage->SetActiveTab(QStringLiteral("tsDatabaseManagement"));
    auto* gallery = form.BackstageGalleryDBMgmt;
    const auto [group, item] = gallery->FindItem(QStringLiteral("rgDBMgmtItemDBProperties"));
    // Its command opens the properties dialog, which OK closes.
    TLayoutFormAnswerer answerer;
    // The answerer above has to exist before this click, because the dialog is shown and closed
    // within the call; the count of 1 straight afterwards proves it.
    gallery->ClickItem(group, item);
    QCOMPARE(answerer.Shown(), 1);
    // Still open here: the command only queues the hiding, and the view closes when the form's
    // events are delivered on the next line.
    QVERIFY(backstage->IsOpen());
    QCoreApplication::sendPostedEvents(&form);
    QVERIFY(!backstage->IsOpen());
}

// "stored" is the setting, "level" the grid level expected from it and "checked" the action that
// must be checked. Values outside 0 to 4, such as 7 and -1, fall back to level 0.
void TestMainForm::currentView_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("checked");
    QTest::newRow("0 thumbnails") << 0 << 0 << "actViewThumbs";
    QTest::newRow("1 cards") << 1 << 1 << "actViewCards";
    QTest::newRow("2 table") << 2 << 2 << "actViewTable";
    QTest::newRow("3 shelves") << 3 << 3 << "actViewShelve";
    QTest::newRow("4 quick statistics") << 4 << 4 << "actViewROI";
    QTest::newRow("7 out of range") << 7 << 0 << "actViewThumbs";
    QTest::newRow("-1 out of range") << -1 << 0 << "actViewThumbs";
}

void TestMainForm::currentView() {
    QFETCH(int, stored);
    QFETCH(int, level);
    QFETCH(QString, checked);
    CurrentView = stored;
    // 2 differs from the 1 that the thumb size command stores, so a run of that command shows.
    // Only the row for the shelves ends with 1; the other rows keep 2.
    ThumbSize = 2;
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    QCOMPARE(form.Grid->ActiveLevel(), level);
    QVERIFY(form.ActionList->FindAction(checked)->isChecked());
    // An out-of-range value stays stored until a view is chosen.
    QCOMPARE(CurrentView, stored);
    // The shelf view runs the thumb size command, which stores the list's choice (the form's
    // Medium: nothing sets the list from the setting).
    QCOMPARE(ThumbSize, level == TLGWMainForm::GridLevelShelves ? 1 : 2);
    // Choosing a view writes the setting, so from a stored 7 the value becomes 2 here.
    QVERIFY(form.actViewTable->Execute());
    QCOMPARE(CurrentView, 2);
    QCOMPARE(form.Grid->ActiveLevel(), 2);
}

// Uses values that differ from those of init, so a setting the form ignores would show up as the
// default, for instance a width of 1040 and not 1000.
void TestMainForm::windowAndPaneSettingsRoundTrip() {
    MainFormLeft = 40;
    MainFormTop = 30;
    MainFormWidth = 1000;
    MainFormHeight = 700;
    FrameWidth = 333;
    FrameThumbsHeight = 150;
    FrameThumbsClosed = true;
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    QCOMPARE(form.size(), QSize(1000, 700));
    QVERIFY(!form.StartMaximized);
    form.show();
    // The pane sizes are settled by the layout of a window that is really on screen, so they are
    // read after it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.isMaximized());
    QCOMPARE(form.splDetails->PaneSize(), 333);
    QCOMPARE(form.pnlExtraInfo->width(), 333);
    QVERIFY(form.splThumbs->IsClosed());
    // A closed pane has no height, while its remembered 150 stays in the setting for the reopening
    // below.
    QCOMPARE(form.pnlThumbs->height(), 0);

    // The user closes the details pane with the splitter's button, then opens it again.
    auto* handle = static_cast<TCollapsibleSplitterHandle*>(form.splDetails->handle(1));
    // Handle 1 of a QSplitter lies between its first and second widgets. The click takes handle
    // coordinates, and the centre of ButtonRect makes sure it hits the button and not the bare
    // handle.
    QTest::mouseClick(handle, Qt::LeftButton, {}, handle->ButtonRect().center());
    QVERIFY(form.splDetails->IsClosed());
    QVERIFY(FrameClosed);
    // Closing must not store the closed pane's width. If it did, the next click would have no 333
    // to open to.
    QCOMPARE(FrameWidth, 333);
    QTest::mouseClick(handle, Qt::LeftButton, {}, handle->ButtonRect().center());
    QVERIFY(!FrameClosed);
    QCOMPARE(form.pnlExtraInfo->width(), 333);
    // Opening the picture panel gives it its remembered height.
    auto* thumbsHandle = static_cast<TCollapsibleSplitterHandle*>(form.splThumbs->handle(1));
    QTest::mouseClick(thumbsHandle, Qt::LeftButton, {}, thumbsHandle->ButtonRect().center());
    QVERIFY(!FrameThumbsClosed);
    QCOMPARE(FrameThumbsHeight, 150);
    QCOMPARE(form.pnlThumbs->height(), 150);

    // Resizing stores the size; moving stores nothing.
    form.resize(1010, 640);
    // The resize handler stores the new size at once, with no need to close the window first.
    QCOMPARE(MainFormWidth, 1010);
    QCOMPARE(MainFormHeight, 640);
    form.move(200, 150);
    QCOMPARE(MainFormLeft, 40);
    QCOMPARE(MainFormTop, 30);
}

// The stored size must stay the one to return to, so resize events that arrive while the window is
// maximised may not overwrite it.
void TestMainForm::resizingWhileMaximisedKeepsTheNormalSize() {
    MainFormWidth = 1000;
    MainFormHeight = 700;
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The normal size as shown: a screen smaller than the stored size shrinks the window to fit.
    const int normalWidth = MainFormWidth;
    const int normalHeight = MainFormHeight;
    QCOMPARE(normalWidth, form.width());
    QCOMPARE(normalHeight, form.height());
    form.showMaximized();
    // The window system may maximise later than the call, so the state is polled and not checked
    // once.
    QTRY_VERIFY(form.isMaximized());
    QVERIFY(MainFormMaximized);
    QCOMPARE(MainFormWidth, normalWidth);
    QCOMPARE(MainFormHeight, normalHeight);
    // The window manager resizes a maximised window (another screen, say).
    QResizeEvent resize(QSize(1200, 900), form.size());
    // Sent directly, so the handler runs before the next line. The event only claims 1200 by 900
    // and the window's real size isn't changed; the stored width must stay at normalWidth all the
    // same.
    QCoreApplication::sendEvent(&form, &resize);
    QVERIFY(MainFormMaximized);
    QCOMPARE(MainFormWidth, normalWidth);
    form.showNormal();
    QTRY_VERIFY(!MainFormMaximized);
    // A window that starts maximised is shown so.
    MainFormMaximized = true;
    // The setting is changed before this second form is built, as StartMaximized is fixed by the
    // constructor while the window is only maximised by the show.
    TLGWMainForm maximised;
    maximised.ActionList->SetIdleUpdates(false);
    QVERIFY(maximised.StartMaximized);
    maximised.show();
    QTRY_VERIFY(maximised.isMaximized());
}

// Execute returns whether the command ran, and the test pairs that answer with its effect: a call
// counter or a setting.
void TestMainForm::commandsOnTheViewRespectTheirEnabledState() {
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    TViews views(form);
    form.Grid->SetActiveLevel(TLGWMainForm::GridLevelCards);
    // Disabled for a card view: executing it does nothing.
    QVERIFY(!form.actExpandAll->Execute());
    QCOMPARE(views[TLGWMainForm::GridLevelCards].ExpandAllCalls, 0);
    form.Grid->SetActiveLevel(TLGWMainForm::GridLevelTableView);
    QVERIFY(form.actExpandAll->Execute());
    QCOMPARE(views[TLGWMainForm::GridLevelTableView].ExpandAllCalls, 1);
    // Thumb size only on the shelf view: choosing the shelf view runs it with the size the list
    // shows (Medium).
    ThumbSize = 0;
    // The setting is 0 beforehand, so the refused command leaves 0 and the run made by the shelf
    // view is recognised by the 1 it stores.
    QVERIFY(!form.actThumbSize->Execute());
    QCOMPARE(ThumbSize, 0);
    QVERIFY(form.actViewShelve->Execute());
    QCOMPARE(ThumbSize, 1);
    QVERIFY(form.actViewTable->Execute());
    // Sort direction: every sort item gets it, the others stay unsorted.
    TTestGridView& table = views[TLGWMainForm::GridLevelTableView];
    // Item 0 is second in the sort and item 2 first, with item 1 left out. Changing the direction
    // must turn both to descending and keep their places, so item 0 still has sort index 1.
    table.SetItemSorting(0, 1, TGridSortOrder::Ascending);
    table.SetItemSorting(2, 0, TGridSortOrder::Ascending);
    QVERIFY(form.actSortDesc->Execute());
    QCOMPARE(table.ItemSortOrder(0), TGridSortOrder::Descending);
    QCOMPARE(table.ItemSortIndex(0), 1);
    QCOMPARE(table.ItemSortOrder(2), TGridSortOrder::Descending);
    QCOMPARE(table.ItemSortOrder(1), TGridSortOrder::None);
}

// Follows a close that succeeds: the query step posts the pending edit, then the close step writes
// the layouts.
void TestMainForm::closingPostsEditsAndStoresTheLayouts() {
    OpenCollection();
    auto form = std::make_unique<TLGWMainForm>();
    form->ActionList->SetIdleUpdates(false);
    TViews views(*form);
    // 77 and 313 are chosen to be recognised when a later window's views read the layouts back.
    views[TLGWMainForm::GridLevelTableView].SetItemWidth(2, 77);
    views[TLGWMainForm::GridLevelCards].SetCardWidth(313);
    form->show();
    TLWDataSet& mints = m_dm->tblMints;
    mints.First();
    // The key is kept because Refresh reads the records again, after which the row has to be found
    // by its key and not by its old position.
    const qint64 key = mints.KeyOf(mints.CurrentRow());
    mints.Edit();
    mints.SetValue(QStringLiteral("Name"), QStringLiteral("Renamed mint"));
    m_steps.clear();
    QVERIFY(form->close());
    QCOMPARE(m_steps, (QStringList{"FormCloseQuery", "FormClose"}));
    QCOMPARE(mints.State(), TLWDataSetState::Browse);
    mints.Refresh();
    QVERIFY(mints.Locate(key));
    QCOMPARE(mints.GetValue(QStringLiteral("Name")).toString(), QStringLiteral("Renamed mint"));

    TRegistry reg;
    QVERIFY(reg.OpenKeyReadOnly(SettingsKeyPath + QStringLiteral("\\Layout")));
    // One value for each of the five registered views.
    QCOMPARE(reg.GetValueNames().size(), 5);
    reg.CloseKey();
    // The next window's views take them back.
    TLGWMainForm next;
    next.ActionList->SetIdleUpdates(false);
    TViews again(next);
    // The constructor already restored layouts once, but at that time no views were registered.
    // The call is repeated now that there are views to receive them.
    next.RestoreLayout();
    QCOMPARE(again[TLGWMainForm::GridLevelTableView].ItemWidth(2), 77);
    QCOMPARE(again[TLGWMainForm::GridLevelCards].CardWidth(), 313);
}

// The post fails in the query step, so close returns false, the window stays visible and exactly
// one error is reported.
void TestMainForm::aFailedPostKeepsTheWindowOpen() {
    OpenCollection();
    TPendingMintEdit edit(*m_dm, QVariant()); // a mint's name may not be empty
    m_steps.clear();
    QVERIFY(!edit.Form.close());
    QVERIFY(edit.Form.isVisible());
    // FormClose is absent because the refused query ends the closing, and that is why the layout
    // key below was never made.
    QCOMPARE(m_steps, QStringList{"FormCloseQuery"});
    QCOMPARE(m_errors.size(), 1);
    TRegistry reg;
    QVERIFY(!reg.OpenKeyReadOnly(SettingsKeyPath + QStringLiteral("\\Layout")));
    // The failed post leaves the record in its edit; cancelling drops it before the tear-down.
    edit.Mints.Cancel();
}

void TestMainForm::theSessionsEndSkipsTheCloseSteps() {
    OpenCollection();
    // Handlers are installed and connected before the loop starts, so that the signal ends the
    // loop and not the whole process.
    InstallEndSessionHandlers();
    ConnectEndSession();
    // This name is valid, so a post would have succeeded. The table still being in Edit afterwards
    // therefore proves that no post was tried.
    TPendingMintEdit edit(*m_dm, QStringLiteral("Not posted"));
    m_steps.clear();
    QCOMPARE(RunLoopEndedBySigterm(), 0);
    QVERIFY(EndOfSessionRequested());
    QVERIFY(!m_steps.contains(QStringLiteral("FormCloseQuery")));
    QVERIFY(!m_steps.contains(QStringLiteral("FormClose")));
    QCOMPARE(edit.Mints.State(), TLWDataSetState::Edit);
    TRegistry reg;
    QVERIFY(!reg.OpenKeyReadOnly(SettingsKeyPath + QStringLiteral("\\Layout")));
    edit.Mints.Cancel();
    // Signal handlers hold for the whole process, so they are removed before the next test runs.
    UninstallEndSessionHandlers();
}

// Each part posts a message, or causes one, and delivers it by hand, so the test needs no running
// event loop.
void TestMainForm::deferredMessages() {
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    TViews views(form);
    form.show();
    // Apply a theme: the ribbon's looks and the style module's colours.
    QCoreApplication::postEvent(&form, new TApplyThemeEvent(0, 4));
    // The theme waits for what was posted with it, then comes on.
    QCoreApplication::sendPostedEvents(&form);
    // Qt leaves events posted during a delivery for the next call. The first call makes the theme
    // event wait and this second one applies it.
    QCoreApplication::sendPostedEvents(&form);
    QCOMPARE(form.Ribbon->Style(), rs2019);
    QCOMPARE(form.Ribbon->ColorSchemeName(), QStringLiteral("Black"));
    QCOMPARE(form.Ribbon->ColorSchemeAccent(), 4);
    QCOMPARE(DM_Styles->tvSelection->Color(), QColor(0x80, 0x38, 0x7B));
    QCOMPARE(DM_Styles->StyleCardSelection->TextColor(), QColor(Qt::white));

    // Localise again.
    form.actAdd->setText(QStringLiteral("something else"));
    // The caption was spoiled just before, so "Add" can only come from a fresh localisation.
    QCoreApplication::postEvent(&form, new QEvent(WM_USER_RELOCALIZE));
    QCoreApplication::sendPostedEvents(&form);
    QCOMPARE(form.actAdd->text(), QStringLiteral("Add"));

    // Hide the backstage view.
    form.RibbonBackstageView->Popup();
    QCoreApplication::postEvent(&form, new QEvent(WM_USER_HIDE_BACKSTAGE));
    QCoreApplication::sendPostedEvents(&form);
    QVERIFY(!form.RibbonBackstageView->IsOpen());

    // A table view's grouping changed: its groups are expanded in one update, and only while it is
    // the active view.
    TTestGridView& table = views[TLGWMainForm::GridLevelTableView];
    form.Grid->SetActiveLevel(TLGWMainForm::GridLevelCards);
    // The signal makes the form post itself a message, so the expanding can't be seen until the
    // events are delivered.
    Q_EMIT table.Events()->GroupingChanged();
    QCoreApplication::sendPostedEvents(&form);
    QCOMPARE(table.ExpandAllCalls, 0);
    QVERIFY(form.actViewTable->Execute());
    Q_EMIT table.Events()->GroupingChanged();
    QCoreApplication::sendPostedEvents(&form);
    // A count of 1 and not 2 shows that the change made while the cards were active was dropped,
    // not saved up for the table's return.
    QCOMPARE(table.ExpandAllCalls, 1);
    QVERIFY(table.ExpandedInsideUpdate);
    // Zero depth means each begun update was also ended; otherwise the view would stay locked.
    QCOMPARE(table.UpdateDepth(), 0);

    // The customisation button: shown over a table view at the right end of its header, hidden
    // over a card view.
    table.Widget()->resize(600, 400);
    // With a header of 600 by 30 and a margin of 5, the button should end at 595 from the view's
    // left edge, start 5 below its top and be 30 - 5 - 5 = 20 high.
    table.SetHeaderRect(QRect(0, 0, 600, 30));
    QCoreApplication::postEvent(&form, new QEvent(WM_USER_PLACE_CUSTOMIZE_BUTTON));
    QCoreApplication::sendPostedEvents(&form);
    QVERIFY(form.btnTableViewCustomize->isVisible());
    // The button's geometry is relative to its own parent, so the view's corner is converted to
    // that parent's coordinates before they are compared.
    const QPoint origin = table.Widget()->mapTo(form.btnTableViewCustomize->parentWidget(), QPoint(0, 0));
    // QRect::right() is left + width - 1, so 1 is added to get the true edge.
    QCOMPARE(form.btnTableViewCustomize->geometry().right() + 1, origin.x() + 600 - 5);
    QCOMPARE(form.btnTableViewCustomize->geometry().top(), origin.y() + 5);
    QCOMPARE(form.btnTableViewCustomize->height(), 20);
    QVERIFY(form.actViewThumbs->Execute());
    // Leaving the table hides the button at once, with no posted event to deliver.
    QVERIFY(!form.btnTableViewCustomize->isVisible());
}

void TestMainForm::captionsComeFromTheLanguage() {
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    // The count guards the list as a whole: adding or removing a command means changing this
    // number too.
    QCOMPARE(form.ActionList->Actions().size(), 56);
    QCOMPARE(form.rtGeneral->Caption(), QStringLiteral("General"));
    QCOMPARE(form.rtDBMgmt->Caption(), QStringLiteral("Database management"));
    QCOMPARE(form.BarSorting->Caption(), QStringLiteral("Sorting"));
    QCOMPARE(form.actEdit->text(), QStringLiteral("Edit focused item"));
    QCOMPARE(form.actFilterGold->text(), QStringLiteral("Gold"));
    QCOMPARE(form.actTableViewShowHorScroll->text(), QStringLiteral("Columns auto-width"));
    QCOMPARE(form.actSplitMerge->text(), QStringLiteral("Copy / move data between databases"));
    QCOMPARE(form.actAbout->text(), QStringLiteral("About"));
    // No file is open, so the total is formatted from zero.
    QCOMPARE(form.btnTotalOzGold->text(), QStringLiteral("Gold total: 0.0 oz"));
    QCOMPARE(form.btnTotalOzGold->toolTip(), QStringLiteral("Click for more detailed statistics"));
    QCOMPARE(form.RibbonBackstageView->CommandButton(QStringLiteral("btnBackstageStats"))->text(),
             QStringLiteral("Statistics"));
    QCOMPARE(form.RibbonBackstageView->TabCaption(QStringLiteral("tsAdd")), QStringLiteral("Add"));
    QCOMPARE(form.actAdd->shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(form.actAddManually->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Insert));
    QCOMPARE(form.actCollapseAll->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left));
    QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
    // Every command but the filters has a picture of the image module's, in both sizes.
    for (TLWAction* action : form.ActionList->Actions()) {
        // Filter commands are told by the start of their object name, so a new one must keep that
        // prefix to be let off the picture check.
        if (action->objectName().startsWith(QLatin1String("actFilter")))
            continue;
        QVERIFY2(action->ImageIndex() >= 0, qPrintable(action->objectName()));
        QVERIFY2(action->icon().availableSizes().contains(QSize(32, 32)), qPrintable(action->objectName()));
        QVERIFY2(action->icon().availableSizes().contains(QSize(16, 16)), qPrintable(action->objectName()));
    }
    // Custom-field items take their captions and whether they are offered from the settings.
    TViews views(form);
    CustomFieldsEnabled = true;
    CustomFields[0].DisplayName = QStringLiteral("Provenance");
    CustomFields[0].Enabled = false;
    // Changing the settings alone does nothing to views that exist; this call carries them over.
    // The first entry belongs to the "Custom1" field.
    form.ApplyCustomFields();
    TTestGridView& cards = views[TLGWMainForm::GridLevelCards];
    const int custom = cards.FindItemByFieldName(QStringLiteral("Custom1"));
    QCOMPARE(cards.ItemCaption(custom), QStringLiteral("Provenance"));
    // A field that is switched off still gets its caption and is only withheld from customising,
    // even with custom fields enabled as a whole.
    QVERIFY(!cards.ItemCustomizable(custom));
}

// The application object must exist before any widget is made and is destroyed after the test
// object. The exit code is that of qExec, which is zero only when no test failed.
int main(int argc, char** argv) {
    TLGWApplication app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
