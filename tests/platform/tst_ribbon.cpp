// The ribbon widgets: themes, tabs and groups, buttons, access keys, mirroring, backstage view,
// gallery and status bar.

#include "TKeyboardStatePanel.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonBackstageNavButton.h"
#include "TRibbonBackstageView.h"
#include "TRibbonButton.h"
#include "TRibbonGallery.h"
#include "TRibbonGroup.h"
#include "TRibbonKeyTips.h"
#include "TRibbonQuickAccessToolbar.h"
#include "TRibbonStatusBar.h"
#include "TRibbonStatusBarToolbar.h"
#include "TRibbonTab.h"
#include "TRibbonTabBar.h"
#include "uKeyboardLocks.h"
#include "uRibbonPaint.h"
#include "uRibbonTheme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a ribbon of two tabs over an empty client area.
struct TRibbonWindow {
    // The window is held by value and is the parent of the ribbon and of the actions made here, so
    // it takes them with it when the struct goes out of scope. The raw pointers below own nothing
    // and are valid only as long as the struct lives.
    QWidget window;
    TRibbon* ribbon;
    TRibbonTab* general;
    TRibbonTab* view;
    QAction* add;
    QAction* remove;

    // The captions matter to the access-key tests: "General" and "View" give the tab keys G and V,
    // "Add" and "Remove selected" give A and R, and "Flip a coin" gives F. Changing a caption here
    // means changing the key lists expected there.
    TRibbonWindow() {
        window.setWindowTitle(QStringLiteral("Vault"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        ribbon = new TRibbon(&window);
        layout->addWidget(ribbon);
        // The stretch takes the height left over, so the ribbon stays at the top instead of being
        // spread over the window.
        layout->addStretch(1);
        general = ribbon->AddTab(QStringLiteral("rtGeneral"), QStringLiteral("General"));
        view = ribbon->AddTab(QStringLiteral("rtView"), QStringLiteral("View"));
        add = new QAction(QStringLiteral("Add"), &window);
        remove = new QAction(QStringLiteral("Remove selected"), &window);
        TRibbonGroup* actions = general->AddGroup(QStringLiteral("BarActions"), QStringLiteral("Actions"));
        actions->AddLargeButton(add);
        actions->AddLargeButton(remove);
        TRibbonGroup* more = view->AddGroup(QStringLiteral("BarView"), QStringLiteral("View"));
        more->AddLargeButton(new QAction(QStringLiteral("Flip a coin"), &window));
        window.resize(800, 400);
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own; a slot ending in _data only fills the rows
// for the test of the same name. The tests build their widgets as locals, so no test relies on
// what another left behind or on the order in which they run.
class TestRibbon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void themeTable_data();
    void themeTable();
    void sameThemeTwiceChangesTheRibbonOnce();
    void colourSchemesRead_data();
    void colourSchemesRead();
    void captionShowsTheDocumentName();
    void altShowsTheTabsAccessKeys();
    void altReachesTheQuickAccessCommands();
    void rightToLeftMirrorsTheRibbon();
    void largeCaptionsBreakIntoTwoLines();
    void splitButtonRunsOrOpensItsMenu();
    void groupsCollapseWhenTheTabIsNarrow();
    void backstageViewOpensClosesAndKeepsDisabledTabs();
    void galleryItemsRunTheirActionsWhenEnabled();
    void statusBarPanels();
    void lockKeysOffAreDrawnDisabled();
};

// Each row pairs a theme number with the style and scheme expected from it. Numbers 18, -1 and 25
// expect the same result as number 8, the 2016 style in "White", so a number outside the table
// must still leave a usable look. The style is cast to int because a value streamed into a row
// must have exactly the type of its column.
void TestRibbon::themeTable_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("0") << 0 << int(rs2019) << "Black";
    QTest::newRow("3") << 3 << int(rs2019) << "White";
    QTest::newRow("4") << 4 << int(rs2016) << "Colorful";
    QTest::newRow("7") << 7 << int(rs2016) << "MediumGray";
    QTest::newRow("8") << 8 << int(rs2016) << "White";
    QTest::newRow("9") << 9 << int(rs2013) << "DarkGray";
    QTest::newRow("12") << 12 << int(rs2010) << "Blue";
    QTest::newRow("14") << 14 << int(rs2010) << "Silver";
    QTest::newRow("17") << 17 << int(rs2007) << "Black";
    QTest::newRow("18") << 18 << int(rs2016) << "White";
    QTest::newRow("-1") << -1 << int(rs2016) << "White";
    QTest::newRow("25") << 25 << int(rs2016) << "White";
}

// The accent is passed apart from the theme number, so green must come through unchanged in every
// row, both as a number and as the colour the scheme finally holds.
void TestRibbon::themeTable() {
    QFETCH(int, theme);
    QFETCH(int, style);
    QFETCH(QString, scheme);
    TRibbon ribbon;
    SetRibbonTheme(ribbon, theme, rcsaGreen);
    QCOMPARE(int(ribbon.Style()), style);
    QCOMPARE(ribbon.ColorSchemeName(), scheme);
    QCOMPARE(ribbon.ColorSchemeAccent(), int(rcsaGreen));
    QCOMPARE(ribbon.ColorScheme().Accent, QColor(0x20, 0x72, 0x45));
}

// Nine names times six accents, 0 to 5, give 54 rows. Only "DarkGray" and "Black" are expected to
// be dark; "MediumGray" and the unknown name count as light. The names are C strings, so qstrcmp
// compares their text where == would compare pointers.
void TestRibbon::colourSchemesRead_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("accent");
    QTest::addColumn<bool>("dark");
    for (const char* name :
         {"White", "Colorful", "LightGray", "MediumGray", "DarkGray", "Black", "Blue", "Silver", "Unknown"})
        for (int accent = 0; accent <= 5; ++accent)
            QTest::addRow("%s, accent %d", name, accent)
                << QString::fromLatin1(name) << accent
                << (qstrcmp(name, "DarkGray") == 0 || qstrcmp(name, "Black") == 0);
}

// Each scheme is dark or light as its name says; every text it draws reads on its surface, the
// active tab's accent-coloured caption too; "Colorful" paints its tab row in the accent.
void TestRibbon::colourSchemesRead() {
    QFETCH(QString, scheme);
    QFETCH(int, accent);
    QFETCH(bool, dark);
    const TRibbonColorScheme s = TRibbonColorScheme::Make(scheme, accent);
    QCOMPARE(s.Dark, dark);
    // Lightness runs from 0 to 255, so 128 splits the range in half. This ties the Dark flag to
    // the colour really used for the panel, and a flag that disagrees with its colours fails.
    QCOMPARE(s.Panel.lightness() < 128, dark);
    QCOMPARE(s.Accent, TRibbonColorScheme::AccentColor(accent));
    // The limit is inclusive: a contrast of exactly 4.5 passes. The text comes first and the
    // surface it is drawn on second.
    const auto reads = [](const QColor& text, const QColor& surface) {
        return TRibbonColorScheme::Contrast(text, surface) >= 4.5;
    };
    QVERIFY(reads(s.Text, s.Background));
    QVERIFY(reads(s.PanelText, s.Panel));
    QVERIFY(reads(s.GroupCaptionText, s.Panel));
    QVERIFY(reads(s.ContentText, s.Content));
    QVERIFY(reads(s.BandText, s.Band));
    QVERIFY(reads(s.ContentText, s.Band));
    // The accent itself need not be readable on the panel. It goes through both helper functions
    // first, and only the colour they return has to reach the contrast limit.
    QVERIFY(reads(RibbonReadableOn(RibbonReadableAccent(s.Accent), s.Panel), s.Panel));
    // Dividing by 10 compares hues in steps of ten degrees, which leaves room for a background
    // that is a lighter or darker shade of the accent. The green accent #207245 has a hue of 147,
    // so 147 / 10 = 14 and a background hue from 140 to 149 matches. The other schemes are checked
    // for lightness instead, as their background need not follow the accent.
    if (scheme == QLatin1String("Colorful"))
        QCOMPARE(s.Background.hue() / 10, s.Accent.hue() / 10);
    else
        QCOMPARE(s.Background.lightness() < 128, dark);
    // An unknown name must give the colours of "White" with the same accent, not an empty or
    // half-filled scheme.
    if (scheme == QLatin1String("Unknown")) {
        const TRibbonColorScheme white = TRibbonColorScheme::Make(QStringLiteral("White"), accent);
        QCOMPARE(s.Background, white.Background);
        QCOMPARE(s.Panel, white.Panel);
    }
}

// LooksChanged must fire only for a real change. The second identical call adds nothing to the
// count, while a new accent under the same theme number does, so both values take part in the
// comparison.
void TestRibbon::sameThemeTwiceChangesTheRibbonOnce() {
    TRibbon ribbon;
    QSignalSpy changes(&ribbon, &TRibbon::LooksChanged);
    SetRibbonTheme(ribbon, 0, rcsaPurple);
    SetRibbonTheme(ribbon, 0, rcsaPurple);
    QCOMPARE(changes.size(), 1);
    SetRibbonTheme(ribbon, 0, rcsaBlue);
    QCOMPARE(changes.size(), 2);
    // The ribbon's own default is the 2016 style in "White": nothing to change.
    TRibbon fresh;
    // The count is taken first and compared afterwards, so the test does not depend on how many
    // changes the constructor itself counted. Theme 25 leads to the 2016 style in "White", and
    // passing the ribbon's own accent back leaves nothing that differs.
    const int before = fresh.LooksChangeCount();
    SetRibbonTheme(fresh, 25, fresh.ColorSchemeAccent());
    QCOMPARE(fresh.LooksChangeCount(), before);
}

// Without a document name the caption is the window title alone; with one it is "name - title".
// The ribbon composes this text for itself and must leave the window's own title as it was.
void TestRibbon::captionShowsTheDocumentName() {
    TRibbonWindow w;
    QCOMPARE(w.ribbon->CaptionText(), QStringLiteral("Vault"));
    w.ribbon->SetDocumentName(QStringLiteral("coins.db"));
    QCOMPARE(w.ribbon->CaptionText(), QStringLiteral("coins.db - Vault"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Vault"));
}

void TestRibbon::altShowsTheTabsAccessKeys() {
    TRibbonWindow w;
    w.window.show();
    // The window must be active before keys are sent, because the focus widget is looked up in the
    // active window.
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    // Nothing may have the focus in a window whose ribbon refuses it, so the window itself then
    // receives the keys.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w.window;
    // Alt with another key in between shows nothing.
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(target, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt);
    QVERIFY(!w.ribbon->KeyTips()->IsShowing());
    // Alt alone does.
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    // Whether Alt was pressed alone is known only once it is released, so the check comes after
    // the release and not after the press.
    QTest::keyRelease(target, Qt::Key_Alt);
    QVERIFY(w.ribbon->KeyTips()->IsShowing());
    QCOMPARE(w.ribbon->KeyTips()->Keys(), (QStringList{"F", "G", "V"}));
    // A tab's key shows that tab and the keys of its commands; Escape goes back to the tabs.
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_G);
    QCOMPARE(w.ribbon->ActiveTab(), w.general);
    QVERIFY(w.ribbon->KeyTips()->IsShowing());
    // These are the first letters of "Add" and "Remove selected". The keys of the tabs are gone
    // from the list while the commands of one tab are shown.
    QCOMPARE(w.ribbon->KeyTips()->Keys(), (QStringList{"A", "R"}));
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_Escape);
    QVERIFY(w.ribbon->KeyTips()->IsShowing());
    QCOMPARE(w.ribbon->KeyTips()->Keys(), (QStringList{"F", "G", "V"}));
    // A command's key runs it and hides the keys.
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_G);
    QSignalSpy removed(w.remove, &QAction::triggered);
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_R);
    QCOMPARE(removed.count(), 1);
    QVERIFY(!w.ribbon->KeyTips()->IsShowing());
    // The view tab's command.
    w.ribbon->ShowKeyTips();
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_V);
    QCOMPARE(w.ribbon->ActiveTab(), w.view);
    // F is also in the list of the first level. The two do not clash because only the keys of the
    // level being shown are in force.
    QCOMPARE(w.ribbon->KeyTips()->Keys(), (QStringList{"F"}));
    // The first Escape goes from the commands back to the tabs, and the second one, on the first
    // level, hides the keys.
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_Escape);
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_Escape);
    QVERIFY(!w.ribbon->KeyTips()->IsShowing());
    // Tab passes the ribbon by: none of its parts takes the focus from the keyboard.
    for (QWidget* part : w.ribbon->findChildren<QWidget*>())
        QVERIFY2(!(part->focusPolicy() & Qt::TabFocus) || part == w.ribbon->KeyTips(),
                 qPrintable(part->objectName()));
    // Escape hides the keys again.
    w.ribbon->ShowKeyTips();
    QTest::keyClick(w.ribbon->KeyTips(), Qt::Key_Escape);
    QVERIFY(!w.ribbon->KeyTips()->IsShowing());
}

// The commands of the quick-access bar get the numbers of their places on the first level (a
// disabled one keeps its number without a badge); typing one runs its command.
void TestRibbon::altReachesTheQuickAccessCommands() {
    TRibbonWindow w;
    auto* save = new QAction(QStringLiteral("Save"), &w.window);
    auto* prior = new QAction(QStringLiteral("Prior"), &w.window);
    auto* next = new QAction(QStringLiteral("Next"), &w.window);
    prior->setEnabled(false);
    TRibbonQuickAccessToolbar* bar = w.ribbon->QuickAccessToolbar();
    bar->AddAction(save);
    // The separator takes no number: the commands around it count as 1, 2 and 3.
    bar->AddSeparator();
    bar->AddAction(prior);
    bar->AddAction(next);
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w.window;
    QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(target, Qt::Key_Alt);
    TRibbonKeyTips* tips = w.ribbon->KeyTips();
    QVERIFY(tips->IsShowing());
    // Save is 1, Prior is 2 and Next is 3. Prior is disabled, so 2 is left out, but Next does not
    // move up to fill the gap. A command thus keeps its key while its neighbours are switched on
    // and off.
    QCOMPARE(tips->Keys(), (QStringList{"F", "1", "3", "G", "V"}));
    QSignalSpy saved(save, &QAction::triggered);
    QTest::keyClick(tips, Qt::Key_1);
    QCOMPARE(saved.count(), 1);
    QVERIFY(!tips->IsShowing());
    // The disabled command's number is no key; the next one's is.
    QSignalSpy priors(prior, &QAction::triggered);
    QSignalSpy nexts(next, &QAction::triggered);
    w.ribbon->ShowKeyTips();
    QTest::keyClick(tips, Qt::Key_2);
    // A key that matches nothing leaves the badges showing, so 3 can be typed next without calling
    // ShowKeyTips again.
    QVERIFY(tips->IsShowing());
    QTest::keyClick(tips, Qt::Key_3);
    QCOMPARE(priors.count(), 0);
    QCOMPARE(nexts.count(), 1);
    QVERIFY(!tips->IsShowing());
}

void TestRibbon::rightToLeftMirrorsTheRibbon() {
    TRibbonWindow w;
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Positions are mapped to the window because x() alone is relative to each widget's own
    // parent, and the two could not be compared.
    const auto appX = [&] { return w.ribbon->ApplicationButton()->mapTo(&w.window, QPoint(0, 0)).x(); };
    const auto tabsX = [&] { return w.ribbon->TabBar()->mapTo(&w.window, QPoint(0, 0)).x(); };
    QVERIFY(appX() < tabsX());
    w.window.setLayoutDirection(Qt::RightToLeft);
    // The new direction moves the widgets through posted layout events, which have to be handled
    // before the positions are read again.
    QCoreApplication::processEvents();
    QVERIFY(appX() > tabsX());
    // The first group stands at the right end.
    TRibbonGroup* group = w.general->Groups().first();
    // This is the group's left edge, so being past the middle puts the whole group in the right
    // half.
    QVERIFY(group->mapTo(&w.window, QPoint(0, 0)).x() > w.window.width() / 2);
}

void TestRibbon::largeCaptionsBreakIntoTwoLines() {
    // The actions are declared before the buttons that use them. Locals are destroyed in reverse
    // order, so the actions outlive the buttons.
    QAction edit(QStringLiteral("Edit focused item"));
    QAction add(QStringLiteral("Add"));
    TRibbonButton large(&edit, TRibbonButton::Large);
    TRibbonButton single(&add, TRibbonButton::Large);
    TRibbonButton small(&edit, TRibbonButton::Small);
    QVERIFY(large.DisplayText().contains(QLatin1Char('\n')));
    // The line break replaces one space. "Edit focused item" has 17 characters, and without the
    // break 16 remain. A second break would leave 15 and fail, so this also proves that the
    // caption has just two lines.
    QCOMPARE(large.DisplayText().remove(QLatin1Char('\n')).size(), edit.text().size() - 1);
    QCOMPARE(single.DisplayText(), QStringLiteral("Add"));
    QCOMPARE(small.DisplayText(), edit.text());
    // The caption follows the action.
    edit.setText(QStringLiteral("Edit"));
    QCOMPARE(large.DisplayText(), QStringLiteral("Edit"));
    // The large button must stay taller than the small one even now that its caption is a single
    // word.
    QVERIFY(large.sizeHint().height() > small.sizeHint().height());
    QCOMPARE(large.toolTip(), QStringLiteral("Edit"));
}

void TestRibbon::splitButtonRunsOrOpensItsMenu() {
    QAction add(QStringLiteral("Add"));
    QMenu menu;
    menu.addAction(QStringLiteral("Add manually"));
    TRibbonButton button(&add, TRibbonButton::Large);
    button.SetDropDown(&menu, true);
    // The button is in no layout, so it gets its size by hand. ArrowRect and the click points
    // below depend on that size.
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy triggered(&add, &QAction::triggered);
    bool menuShown = false;
    // The timer is set before the click because an open menu can hold the click in an event loop
    // of its own. The timer then fires inside that loop, notes that the menu is visible and closes
    // it, which lets the click return.
    QTimer::singleShot(0, &menu, [&] {
        menuShown = menu.isVisible();
        menu.close();
    });
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.ArrowRect().center());
    QVERIFY(menuShown);
    QCOMPARE(triggered.size(), 0);
    // This point is at mid-width, 6 pixels below the top. The last check of the test confirms that
    // it lies outside the arrow, so the click really hit the part that runs the action.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() / 2, 6));
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!button.ArrowRect().contains(QPoint(button.width() / 2, 6)));
}

void TestRibbon::groupsCollapseWhenTheTabIsNarrow() {
    TRibbonWindow w;
    TRibbonGroup* second = w.general->AddGroup(QStringLiteral("BarMore"), QStringLiteral("More"));
    for (int i = 0; i < 4; ++i)
        second->AddLargeButton(new QAction(QStringLiteral("Command number %1").arg(i), &w.window));
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(!second->IsCollapsed());
    // The widths are asked from the groups, not written as numbers, because they change with the
    // font and the style.
    const int needed = w.general->Groups()[0]->FullWidth() + second->FullWidth();
    // With 20 pixels less than both groups need, one has to give way. It must be the last one; the
    // first stays whole.
    w.window.resize(needed - 20, 400);
    // A resize takes effect through later events, so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(second->IsCollapsed());
    QVERIFY(!w.general->Groups()[0]->IsCollapsed());
    QVERIFY(second->CollapsedButton()->isVisible());
    w.window.resize(needed + 60, 400);
    QTRY_VERIFY(!second->IsCollapsed());
}

void TestRibbon::backstageViewOpensClosesAndKeepsDisabledTabs() {
    // The window is declared before the ribbon and the backstage view, which are its children but
    // live on the stack. They are destroyed first and leave their parent; in the other order the
    // window would delete them itself, although they were not made with new.
    QWidget window;
    window.resize(700, 500);
    TRibbon ribbon(&window);
    TRibbonBackstageView backstage(&window);
    backstage.SetRibbon(&ribbon);
    // SetRibbon also registers the view as the ribbon's application menu, which is why a click on
    // the application button opens it below.
    QCOMPARE(ribbon.ApplicationMenu(), &backstage);
    backstage.AddTab(QStringLiteral("tsAdd"), QStringLiteral("Add new"), new QWidget());
    backstage.AddTab(QStringLiteral("tsDatabaseManagement"), QStringLiteral("Database"), new QWidget());
    QAction quit(QStringLiteral("Quit application"));
    QSignalSpy quits(&quit, &QAction::triggered);
    backstage.AddButton(QStringLiteral("btnBackstageQuit"), &quit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The handler runs before the view shows, and what it sets is what the view opens with.
    bool visibleInHandler = true;
    connect(&backstage, &TRibbonBackstageView::AboutToPopup, &backstage, [&] {
        visibleInHandler = backstage.isVisible();
        backstage.SetTabEnabled(QStringLiteral("tsAdd"), false);
        // Code may choose a disabled tab, while a click may not. The view then opens on that tab
        // with its page disabled.
        backstage.SetActiveTab(QStringLiteral("tsAdd"));
    });
    QTest::mouseClick(ribbon.ApplicationButton(), Qt::LeftButton);
    // The flag starts as true, so this check also fails if the handler never ran.
    QVERIFY(!visibleInHandler);
    QVERIFY(backstage.IsOpen());
    QCOMPARE(backstage.geometry(), window.rect());
    QCOMPARE(backstage.ActiveTab(), QStringLiteral("tsAdd"));
    QVERIFY(!backstage.Page(QStringLiteral("tsAdd"))->isEnabled());
    // A disabled tab cannot be chosen; an enabled one can.
    QTest::mouseClick(backstage.TabButton(QStringLiteral("tsAdd")), Qt::LeftButton);
    QTest::mouseClick(backstage.TabButton(QStringLiteral("tsDatabaseManagement")), Qt::LeftButton);
    QCOMPARE(backstage.ActiveTab(), QStringLiteral("tsDatabaseManagement"));
    QTest::mouseClick(backstage.CommandButton(QStringLiteral("btnBackstageQuit")), Qt::LeftButton);
    QCOMPARE(quits.size(), 1);
    // Running a command does not close the view by itself.
    QVERIFY(backstage.IsOpen());
    // The view follows the window's size.
    window.resize(760, 520);
    QTRY_COMPARE(backstage.geometry(), window.rect());
    // The key is sent to a tab button, not to the view, so Escape has to work while a child of the
    // view has the focus.
    QTest::keyClick(backstage.TabButton(QStringLiteral("tsDatabaseManagement")), Qt::Key_Escape);
    QVERIFY(!backstage.IsOpen());
    backstage.Popup();
    QTest::mouseClick(backstage.BackButton(), Qt::LeftButton);
    QVERIFY(!backstage.IsOpen());
}

void TestRibbon::galleryItemsRunTheirActionsWhenEnabled() {
    TRibbonGallery gallery;
    gallery.resize(500, 300);
    QAction open(QStringLiteral("Open database"));
    QSignalSpy opens(&open, &QAction::triggered);
    // AddGroup returns the group's index, which AddItem and the other calls take to find the group
    // again.
    const int group = gallery.AddGroup(QStringLiteral("rgDBMgmt"), QStringLiteral("Database"));
    TRibbonGalleryItem item;
    item.Name = QStringLiteral("rgDBMgmtItemOpenDB");
    item.Caption = open.text();
    item.Action = &open;
    gallery.AddItem(group, item);
    // This item has no action. Clicking it only emits ItemClicked, and it can be clicked while the
    // first item is disabled.
    TRibbonGalleryItem plain;
    plain.Name = QStringLiteral("gold");
    plain.Caption = QStringLiteral("Maple leafs");
    plain.Tag = 1;
    gallery.AddItem(group, plain);
    QSignalSpy clicks(&gallery, &TRibbonGallery::ItemClicked);
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));

    // Item rectangles are in the coordinates of the viewport, so the click goes there and not to
    // the gallery itself.
    QTest::mouseClick(gallery.viewport(), Qt::LeftButton, {}, gallery.ItemRect(0, 0).center());
    QCOMPARE(opens.size(), 1);
    QCOMPARE(clicks.size(), 1);
    open.setEnabled(false);
    QVERIFY(!gallery.ItemEnabled(0, 0));
    // The item follows its action's enabled state. Clicking it from code while the action is off
    // must neither trigger the action nor emit the signal.
    gallery.ClickItem(0, 0);
    QCOMPARE(opens.size(), 1);
    QCOMPARE(clicks.size(), 1);
    // Keyboard: the first item has the focus, Right moves on, Enter clicks.
    gallery.setFocus();
    QTest::keyClick(&gallery, Qt::Key_Right);
    QTest::keyClick(&gallery, Qt::Key_Return);
    QCOMPARE(clicks.size(), 2);
    // The expected 1 fits both the item's place in its group and its Tag, as this item has 1 for
    // each.
    QCOMPARE(clicks.last().at(1).toInt(), 1);
    QCOMPARE(gallery.FindItem(QStringLiteral("gold")), std::make_pair(0, 1));
    // Captions beside the pictures: one column per fitting width, items in reading order.
    QVERIFY(gallery.ItemRect(0, 1).left() > gallery.ItemRect(0, 0).left());
}

void TestRibbon::statusBarPanels() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new TRibbonStatusBar(&window);
    layout->addWidget(bar);
    TRibbonStatusBarToolbar* first = bar->AddToolbarPanel(QStringLiteral("BarSpot"));
    QAction refresh(QStringLiteral("Refresh"));
    first->AddAction(&refresh);
    first->AddLabel(QStringLiteral("lSpotPrices"), QStringLiteral("Spot prices"));
    QWidget* space = bar->AddStretchPanel(QStringLiteral("space"));
    // 355 is the least width of this panel, not a fixed one: it may grow to fit its buttons.
    TRibbonStatusBarToolbar* totals = bar->AddToolbarPanel(QStringLiteral("BarTotalOz"), 355);
    // Captions longer than the least width.
    for (const char* caption :
         {"Gold total: 1,234.5 oz", "Silver total: 12,345.6 oz", "Platinum total: 123.4 oz"})
        totals->AddAction(new QAction(QString::fromLatin1(caption), &window));
    window.resize(1000, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->Panels().size(), 3);
    QVERIFY(totals->width() >= 355);
    // The stretch panel takes the width the toolbars leave over, which pushes the totals to the
    // right end.
    QVERIFY(space->width() > first->width());
    QVERIFY(first->geometry().right() < space->geometry().left());
    QVERIFY(space->geometry().right() < totals->geometry().left());

    // Where the window has room, every button shows whole.
    for (auto* button : totals->findChildren<QWidget*>()) {
        QVERIFY(totals->rect().contains(button->geometry()));
        QVERIFY(button->width() >= button->sizeHint().width());
        auto* ribbonButton = qobject_cast<TRibbonButton*>(button);
        // The cast also proves that the panel's child widgets are all ribbon buttons. A caption
        // shown whole is equal to its full text.
        QVERIFY(ribbonButton && ribbonButton->ShownCaption() == ribbonButton->DisplayText());
    }
    // The three captions together need more than 355 pixels, so the panel must have grown past its
    // least width.
    QVERIFY(totals->width() > 355);

    // A narrow window stays narrow; the panels keep their least widths.
    window.resize(400, 60);
    // Only the pending layout requests are delivered, so the new sizes are in place before they
    // are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The check is not for exactly 400, because the panels' least widths may keep the window
    // wider. It must only not be held at its old width by the full captions.
    QVERIFY(window.width() < 1000);
    QCOMPARE(totals->minimumWidth(), 355);
    // There the captions are shortened, each within its panel and ending in an ellipsis, never
    // cut in the middle of a letter.
    int cut = 0;
    for (auto* button : totals->findChildren<TRibbonButton*>()) {
        QVERIFY(totals->rect().contains(button->geometry()));
        const QString shown = button->ShownCaption();
        if (shown != button->DisplayText()) {
            ++cut;
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
            // The text is measured in the button's own font, as a width from another font would
            // prove nothing.
            QVERIFY(QFontMetrics(button->font()).horizontalAdvance(shown) <= button->width());
        }
    }
    // Without this the loop would also pass if no caption had been shortened at all.
    QVERIFY(cut > 0);
}

// CAPS, NUM and SCRL follow their keys, and off looks different from on even in a colour scheme
// that gives disabled text the colour of enabled text.
void TestRibbon::lockKeysOffAreDrawnDisabled() {
    QWidget window;
    QPalette palette = window.palette();
    // All three groups get the same black on white, so disabled text looks just like enabled text
    // unless the panel itself sets another colour.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::Window, Qt::white);
    }
    window.setPalette(palette);
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new TKeyboardStatePanel(QStringLiteral("StatusBarKeyboardState"), &window);
    layout->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    panel->UpdateState();
    // The test presses no lock keys. It reads their present state right after the panel did and
    // expects the labels to agree with it, whatever it is.
    const TKeyboardLocks locks = KeyboardLocks();
    const QList<QPair<QLabel*, bool>> labels{{panel->CapsLabel(), locks.CapsLock},
                                             {panel->NumLabel(), locks.NumLock},
                                             {panel->ScrollLabel(), locks.ScrollLock}};
    for (const auto& [label, on] : labels) {
        QCOMPARE(label->isEnabled(), on);
        // The disabled colour is read from the palette by group, so it is checked for each label
        // even if its key is on at the moment.
        const QColor off = label->palette().color(QPalette::Disabled, QPalette::WindowText);
        QVERIFY2(off != QColor(Qt::black), qPrintable(label->text()));
        // The panel may change the disabled text only: the active text and background must still
        // be those of the window's palette.
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::Window), QColor(Qt::white));
    }
}

// The macro supplies main() with the application object that the widgets need. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestRibbon)
#include "tst_ribbon.moc"
