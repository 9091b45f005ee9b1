// The action layer: update handlers first, acting only when enabled, check actions, shortcuts,
// pictures by index.

#include "TActionList.h"
#include "TLWAction.h"
#include "TRibbonButton.h"

#include <QActionGroup>
#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QtTest>

// Tests that count or record handler calls switch idle updates off, since an update from the event
// loop would add calls of its own. The last test covers those idle updates.
class TestActions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void executeUpdatesFirstAndActsOnlyWhenEnabled_data();
    void executeUpdatesFirstAndActsOnlyWhenEnabled();
    void clickOnAStaleEnabledButtonDoesNothing();
    void checkActionsFollowTheirGroup();
    void clickedCheckActionsReadTheirNewCheck_data();
    void clickedCheckActionsReadTheirNewCheck();
    void shortcutRunsTheActionOnlyWhileEnabled();
    void picturesComeFromTheListByIndex();
    void idleUpdatesRunTheListHandler();
};

void TestActions::executeUpdatesFirstAndActsOnlyWhenEnabled_data() {
    // In all four cases acts equals enabledByUpdate: the state before the call must not decide
    // anything.
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("enabledByUpdate");
    QTest::addColumn<bool>("acts");
    QTest::newRow("disabled, update enables") << false << true << true;
    QTest::newRow("enabled, update disables") << true << false << false;
    QTest::newRow("disabled, stays disabled") << false << false << false;
    QTest::newRow("enabled, stays enabled") << true << true << true;
}

void TestActions::executeUpdatesFirstAndActsOnlyWhenEnabled() {
    QFETCH(bool, enabledBefore);
    QFETCH(bool, enabledByUpdate);
    QFETCH(bool, acts);
    TActionList list;
    list.SetIdleUpdates(false);
    // Passing the list ties the action to it: the list's update handler then runs for this action
    // too.
    auto* action = new TLWAction(QStringLiteral("actTest"), &list);
    action->setEnabled(enabledBefore);
    QStringList calls;
    // The handler changes the enabled state in the middle of Execute, so Execute may look at that
    // state only after the updates.
    list.SetOnUpdate([&](TLWAction*) {
        calls << QStringLiteral("list update");
        action->setEnabled(enabledByUpdate);
    });
    action->SetOnUpdate([&] { calls << QStringLiteral("own update"); });
    action->SetOnExecute([&] { calls << QStringLiteral("execute"); });
    // The return value tells whether the execute handler was run.
    QCOMPARE(action->Execute(), acts);
    // Both update handlers run even when the action stays disabled, the list's before the action's
    // own.
    QStringList expected{QStringLiteral("list update"), QStringLiteral("own update")};
    if (acts)
        expected << QStringLiteral("execute");
    QCOMPARE(calls, expected);
}

void TestActions::clickOnAStaleEnabledButtonDoesNothing() {
    TActionList list;
    list.SetIdleUpdates(false);
    auto* action = new TLWAction(QStringLiteral("actRemove"), &list);
    action->setText(QStringLiteral("Remove"));
    bool allowed = false;
    int runs = 0;
    list.SetOnUpdate([&](TLWAction*) { action->setEnabled(allowed); });
    action->SetOnExecute([&] { ++runs; });
    TRibbonButton button(action, TRibbonButton::Large);
    button.show();
    // The last update left it enabled; by the time it is clicked it no longer may act.
    action->setEnabled(true);
    // The click updates first, the handler sees allowed as false, and the action ends disabled
    // without having run.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 0);
    QVERIFY(!action->isEnabled());
    allowed = true;
    // Update runs the handlers without executing, so the action is enabled again before the second
    // click and runs is still 0.
    action->Update();
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 1);
}

void TestActions::checkActionsFollowTheirGroup() {
    TActionList list;
    list.SetIdleUpdates(false);
    // Exclusive by default, so checking one view unchecks the others.
    QActionGroup group(nullptr);
    QList<TLWAction*> views;
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
        auto* view = new TLWAction(QStringLiteral("actView%1").arg(i), &list);
        view->setCheckable(true);
        group.addAction(view);
        // The index is captured by value, because the loop variable is gone by the time the
        // handler runs.
        view->SetOnExecute([&shown, i] { shown = i; });
        views << view;
    }
    views[0]->setChecked(true);
    // Execute called from code has to do what a click does: check view 2, let the group uncheck
    // view 0 and run the handler.
    QVERIFY(views[2]->Execute());
    QCOMPARE(shown, 2);
    QVERIFY(views[2]->isChecked());
    QVERIFY(!views[0]->isChecked());
    // A lone check action toggles.
    auto* filter = new TLWAction(QStringLiteral("actFilter"), &list);
    filter->setCheckable(true);
    // Starting checked makes the toggle visible: one Execute must leave it unchecked.
    filter->setChecked(true);
    QVERIFY(filter->Execute());
    QVERIFY(!filter->isChecked());
    // A disabled check action keeps its state.
    filter->setEnabled(false);
    // Had it acted, the toggle would have checked it again.
    QVERIFY(!filter->Execute());
    QVERIFY(!filter->isChecked());
}

void TestActions::clickedCheckActionsReadTheirNewCheck_data() {
    QTest::addColumn<QString>("by");
    // The three ways a user can trigger an action. Each becomes a case of its own, named after the
    // way.
    for (const char* by : {"menu entry", "button", "shortcut"})
        QTest::newRow(by) << QString::fromLatin1(by);
}

// The window's update handler sets the check from what it shows; a click turns the check first,
// and the command must read the check the click asked for, not the one the update put back.
void TestActions::clickedCheckActionsReadTheirNewCheck() {
    QFETCH(QString, by);
    QWidget window;
    TActionList list;
    list.SetIdleUpdates(false);
    auto* action = new TLWAction(QStringLiteral("actAutoWidth"), &list);
    action->setText(QStringLiteral("Auto width"));
    action->setCheckable(true);
    action->setShortcut(QKeySequence(Qt::Key_F7));
    // A shortcut works only through a widget that has the action, and that widget's window has to
    // be active, hence activateWindow further down.
    window.addAction(action);
    bool shown = true;
    // This handler works against the click. With shown true, a click turns the check to false and
    // the update sets it back to true; SetOnExecute's handler must still read false, or shown
    // would never change.
    list.SetOnUpdate([&](TLWAction*) { action->setChecked(shown); });
    action->SetOnExecute([&] { shown = action->isChecked(); });
    // Brings the check in line with shown before the first click, so both start as true.
    list.UpdateActions();
    TRibbonButton button(action, TRibbonButton::Large, &window);
    QMenu menu;
    menu.addAction(action);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    const auto click = [&] {
        if (by == QLatin1String("menu entry")) {
            // popup returns at once, while exec would block here until the menu closes and the
            // click could never be sent.
            menu.popup(window.mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        } else if (by == QLatin1String("button")) {
            QTest::mouseClick(&button, Qt::LeftButton);
        } else {
            QTest::keyClick(&window, Qt::Key_F7);
        }
    };
    // Two clicks, as shown starts true: the first must give false, the second true again. One
    // click alone would not prove that the check can also be turned on.
    for (const bool expected : {false, true}) {
        click();
        QCOMPARE(shown, expected);
        QCOMPARE(action->isChecked(), expected);
        // Another update writes shown back into the check, which must change nothing once the
        // command has stored the new value.
        list.UpdateActions();
        QCOMPARE(action->isChecked(), expected);
    }
}

void TestActions::shortcutRunsTheActionOnlyWhileEnabled() {
    QWidget window;
    TActionList list;
    list.SetIdleUpdates(false);
    auto* action = new TLWAction(QStringLiteral("actRefresh"), &list);
    action->setShortcut(QKeySequence(Qt::Key_F5));
    window.addAction(action);
    bool allowed = true;
    int runs = 0;
    list.SetOnUpdate([&](TLWAction*) { action->setEnabled(allowed); });
    action->SetOnExecute([&] { ++runs; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(runs, 1);
    allowed = false;
    // The changed flag reaches the action only through an update. Qt does not trigger the shortcut
    // of a disabled action, so the second key press leaves runs at 1.
    list.UpdateActions();
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(runs, 1);
}

void TestActions::picturesComeFromTheListByIndex() {
    TActionList list;
    list.SetIdleUpdates(false);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    auto* action = new TLWAction(QStringLiteral("actPicture"), &list);
    // The index may come before the pictures: the icon stays null until the list can supply one.
    action->SetImageIndex(1);
    QVERIFY(action->icon().isNull());
    // Setting the source also gives icons to actions that already have an index, here blue for
    // index 1.
    list.SetImages([&](int index) { return QIcon(index == 0 ? red : blue); });
    QCOMPARE(action->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    action->SetImageIndex(0);
    QCOMPARE(action->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    // The source would answer blue for any index but 0, so the null icon shows that -1 stands for
    // no picture.
    action->SetImageIndex(-1);
    QVERIFY(action->icon().isNull());
    QCOMPARE(list.FindAction(QStringLiteral("actPicture")), action);
    // Action names are matched with case, and an unknown one gives a null pointer.
    QCOMPARE(list.FindAction(QStringLiteral("ACTPICTURE")), nullptr);
}

void TestActions::idleUpdatesRunTheListHandler() {
    TActionList list;
    int updates = 0;
    list.SetOnUpdate([&](TLWAction* action) {
        // An idle update calls the list's handler with a null action, so a handler that uses its
        // argument has to check it first.
        QVERIFY(action == nullptr);
        ++updates;
    });
    // Idle is when the event loop waits for more: run one that does.
    const auto idle = [] {
        QEventLoop loop;
        // The timer ends the loop after 30 milliseconds. Until then the loop has nothing to do,
        // which is the idle state wanted here.
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle();
    // How often idle comes round depends on the event loop, so only a count above zero can be
    // expected.
    QVERIFY(updates > 0);
    list.SetIdleUpdates(false);
    // The count so far is kept, as switching idle updates off stops further calls but does not
    // reset anything.
    const int before = updates;
    idle();
    QCOMPARE(updates, before);
}

QTEST_MAIN(TestActions)
#include "tst_actions.moc"
