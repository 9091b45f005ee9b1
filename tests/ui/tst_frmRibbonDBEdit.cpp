// The record editors' base over a view: creation in two steps, the commands with their shortcuts,
// pictures and enabling rules, the three questions, the close question, a refused save, and moving
// through the records in the order the view shows them.

#include "MessageDlgAnswer.h"
#include "TActionList.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonApplicationButton.h"
#include "TRibbonButton.h"
#include "TRibbonGroup.h"
#include "TRibbonQuickAccessToolbar.h"
#include "TRibbonTab.h"
#include "TTestGridView.h"
#include "frmRibbonDBEdit.h"
#include "uApplication.h"
#include "uToolbarImages.h"
#include "uZTStrings.h"

#include <QtTest>

#include <memory>

namespace {

// Columns for the test views built below. The tests check focus, call counts and record counts,
// never cell values, so the two names serve only to construct a view.
const QStringList kFields{QStringLiteral("Name"), QStringLiteral("Metal")};

// What the operations of a descendant saw.
QStringList& calls() {
    // One list shared by all probe forms and therefore by all tests. init() empties it, and tests
    // clear it again just before the step they measure, because creating and showing a form add
    // entries of their own.
    static QStringList list;
    return list;
}

// Logs the name of each overridable step as the base class reaches it, so a test can compare order
// and number of calls with a plain string list. Apart from Localize, the overrides do nothing but
// log.
class TProbeForm : public TAbstractRibbonDBEditForm {
public:
    TProbeForm(TCreateKey key, QWidget* owner) : TAbstractRibbonDBEditForm(key, owner) {}
    void RefreshView() override { calls() << QStringLiteral("RefreshView"); }
    void SetupControls() override { calls() << QStringLiteral("SetupControls"); }
    void FinishControls() override { calls() << QStringLiteral("FinishControls"); }
    void Localize() override {
        // The base version has to run here, because the tests compare the window title, captions
        // and question texts. Its entry is logged once it has returned.
        TAbstractRibbonDBEditForm::Localize();
        calls() << QStringLiteral("Localize");
    }
    void ApplyTheme() override { calls() << QStringLiteral("ApplyTheme"); }
};

using TProbe = TAbstractRibbonDBEditForm::TPtr<TProbeForm>;

// Builds a form without an owner and attaches the view, which may be null. The form gets a bare
// pointer, so a test must declare its view before its form: locals are destroyed in reverse order,
// and the view then outlives the form.
TProbe newForm(TGridView* view) {
    TProbe form = TAbstractRibbonDBEditForm::Create<TProbeForm>(nullptr);
    // With idle updates off, a test calls ActionListUpdate itself before it reads isEnabled,
    // instead of depending on when the event loop goes idle.
    form->ActionList->SetIdleUpdates(false);
    form->SetDataController(view);
    return form;
}

// The form shown (not modally: the test drives it) with its commands' states computed.
void showForm(TProbeForm& form) {
    form.show();
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but the
    // caller carries on with its next line, and the state update below is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ActionListUpdate();
}

} // namespace

// Each test builds its own view, form and, where a question could appear, an answerer that records
// the dialogs. Only the call log and m_errors are shared between tests, and init() resets both.
class TestFrmRibbonDBEdit : public QObject {
    Q_OBJECT

private:
    // Texts passed to the error message handler, oldest first. A refused save adds one entry, so
    // its size counts the failures within one test or data row.
    QStringList m_errors;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void creationRunsTheStepsInOrder();
    void withoutAViewEveryOperationDoesNothing();
    void actions_data();
    void actions();
    void ribbonHoldsTheCommands();
    void saveAndCancelNeedAPendingEdit();
    void closingWithNothingPendingAsksNothing();
    void closeQuestion_data();
    void closeQuestion();
    void escapeAndTheShortcutsGoThroughTheCommands();
    void refusedSaveKeepsTheWindowOpen();
    void cancelQuestion_data();
    void cancelQuestion();
    void deleteQuestion_data();
    void deleteQuestion();
    void saveQuestionBeforeMoving_data();
    void saveQuestionBeforeMoving();
    void firstAndLastMoveWithoutAsking();
    void movesFollowTheViewsSortAndFilter();
    void movesPassOverGroupRows();
    void newRecordAppendsAndRefreshes();
};

void TestFrmRibbonDBEdit::initTestCase() {
    CreateLanguageObject();
    // The expected captions and questions are English texts, so the tests depend on this load. If
    // it fails, Qt Test runs none of the test functions.
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    // The handler captures this, so it must not outlive the test object. cleanupTestCase replaces
    // it with an empty one.
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
}

void TestFrmRibbonDBEdit::cleanupTestCase() {
    SetErrorMessageHandler({});
    FreeLanguageObject();
}

// Qt Test calls this before each test function and before each data row, so rows don't see each
// other's log or errors.
void TestFrmRibbonDBEdit::init() {
    calls().clear();
    m_errors.clear();
}

void TestFrmRibbonDBEdit::creationRunsTheStepsInOrder() {
    TProbe form = newForm(nullptr);
    // The overrides are reached only once the TProbeForm object is complete, since a virtual call
    // made in the base constructor would stop at the base version. That is why creation goes
    // through Create and not a bare constructor. RefreshView is absent here: it comes with showing
    // the form.
    QCOMPARE(calls(), QStringList({"SetupControls", "ApplyTheme", "Localize"}));
    QCOMPARE(form->windowTitle(), QStringLiteral("Edit"));
    calls().clear();
    showForm(*form);
    QCOMPARE(calls(), QStringList{"RefreshView"});
    // Hiding and clearing come first, so that the list holds just what the destruction logs.
    form->hide();
    calls().clear();
    // FinishControls must be called while the object is still a whole TProbeForm. Called from the
    // base destructor, it would no longer reach the override, and the list would stay empty.
    form.reset();
    QCOMPARE(calls(), QStringList{"FinishControls"});
}

void TestFrmRibbonDBEdit::withoutAViewEveryOperationDoesNothing() {
    // The prepared Yes would let a delete or a save go ahead if a question did appear, and Seen()
    // would record it. The test expects neither.
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    TProbe form = newForm(nullptr);
    showForm(*form);
    QVERIFY(!form->IsModified());
    form->SaveChanges();
    form->CancelChanges();
    for (TLWAction* action :
         {form->actNew, form->actDel, form->actFirst, form->actPrev, form->actNext, form->actLast}) {
        // Without a view the new, delete and move commands count as enabled, while save and cancel
        // are disabled because nothing can be pending. The message names the action, as a failure
        // inside the loop would not tell which one it was.
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        action->Execute();
    }
    QVERIFY(!form->actSaveAndClose->isEnabled());
    QVERIFY(!form->actCancel->isEnabled());
    QVERIFY(answerer.Seen().isEmpty());
    QVERIFY(form->isVisible());
    calls().clear();
    // NewRecord refreshes the window even when there is no view to append to. The log is cleared
    // just before, since the commands run in the loop may have added entries.
    form->NewRecord();
    QCOMPARE(calls(), QStringList{"RefreshView"});
}

void TestFrmRibbonDBEdit::actions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<int>("image");
    QTest::newRow("save and close") << "actSaveAndClose"
                                    << "Save and close" << QKeySequence(Qt::CTRL | Qt::Key_S) << 37;
    QTest::newRow("cancel") << "actCancel"
                            << "Cancel" << QKeySequence() << 22;
    // The quiet cancel is the one command expected to have neither a caption nor a shortcut.
    QTest::newRow("cancel quietly") << "actCancelQuiet"
                                    << "" << QKeySequence() << -1;
    QTest::newRow("new") << "actNew"
                         << "New" << QKeySequence(Qt::CTRL | Qt::Key_N) << 20;
    QTest::newRow("delete") << "actDel"
                            << "Delete" << QKeySequence(Qt::CTRL | Qt::Key_D) << 21;
    QTest::newRow("first") << "actFirst"
                           << "First" << QKeySequence() << 26;
    QTest::newRow("prior") << "actPrev"
                           << "Prior" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P) << 27;
    QTest::newRow("next") << "actNext"
                          << "Next" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N) << 28;
    QTest::newRow("last") << "actLast"
                          << "Last" << QKeySequence() << 29;
}

void TestFrmRibbonDBEdit::actions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(int, image);
    TProbe form = newForm(nullptr);
    TLWAction* action = form->ActionList->FindAction(name);
    // FindAction looks the command up by its name, and this check guards the dereferences below
    // against a name that isn't found.
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->ImageIndex(), image);
}

void TestFrmRibbonDBEdit::ribbonHoldsTheCommands() {
    TProbe form = newForm(nullptr);
    QCOMPARE(form->rtGeneral->Caption(), QStringLiteral("General"));
    QCOMPARE(form->BarActions->Caption(), QStringLiteral("Actions"));
    QCOMPARE(form->BarNextPrev->Caption(), QStringLiteral("Navigation"));
    QList<QAction*> actions;
    for (TRibbonButton* button : form->BarActions->Buttons())
        actions << button->defaultAction();
    // The comparison covers the order of the buttons as well as their presence. The extra
    // parentheses keep the commas of the braced list from being read as separate macro arguments.
    QCOMPARE(actions, (QList<QAction*>{form->actSaveAndClose, form->actCancel, form->actNew, form->actDel}));
    actions.clear();
    for (TRibbonButton* button : form->BarNextPrev->Buttons())
        actions << button->defaultAction();
    QCOMPARE(actions, (QList<QAction*>{form->actFirst, form->actPrev, form->actNext, form->actLast}));
    actions.clear();
    for (TRibbonButton* button : form->BarMainMenu->Buttons())
        actions << button->defaultAction();
    QCOMPARE(actions, (QList<QAction*>{form->actSaveAndClose, form->actFirst, form->actPrev, form->actNext,
                                       form->actLast}));
    // The form is never shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() tells whether the button would appear if the form were shown, which makes the
    // check meaningful.
    QVERIFY(!form->Ribbon->ApplicationButton()->isVisibleTo(form.get()));
}

void TestFrmRibbonDBEdit::saveAndCancelNeedAPendingEdit() {
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(1);
    TProbe form = newForm(&view);
    form->ActionListUpdate();
    QVERIFY(!form->actSaveAndClose->isEnabled());
    QVERIFY(!form->actCancel->isEnabled());
    // The edit starts in the view, not through the form. The form must pick up the pending state
    // from its view at the next update of the actions.
    view.SetEditing(true);
    form->ActionListUpdate();
    QVERIFY(form->actSaveAndClose->isEnabled());
    QVERIFY(form->actCancel->isEnabled());
    QVERIFY(form->actCancelQuiet->isEnabled());
}

void TestFrmRibbonDBEdit::closingWithNothingPendingAsksNothing() {
    TMessageDlgAnswerer answerer;
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(0);
    TProbe form = newForm(&view);
    showForm(*form);
    QVERIFY(form->close());
    QVERIFY(answerer.Seen().isEmpty());
    QVERIFY(!form->isVisible());
    // Closing without a pending edit gives the same result as cancelling, not mrOk.
    QCOMPARE(form->result(), mrCancel);
}

void TestFrmRibbonDBEdit::closeQuestion_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("posts");
    QTest::addColumn<int>("cancels");
    // Each row fixes one path through the close question. Yes posts once, No cancels once, and
    // Cancel does neither, so the result stays mrNone and the window stays open.
    QTest::newRow("yes saves and closes with OK") << "Yes" << true << int(mrOk) << 1 << 0;
    QTest::newRow("no discards and closes with Cancel") << "No" << true << int(mrCancel) << 0 << 1;
    QTest::newRow("cancel keeps the window and the edit") << "Cancel" << false << int(mrNone) << 0 << 0;
}

void TestFrmRibbonDBEdit::closeQuestion() {
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    QFETCH(int, result);
    QFETCH(int, posts);
    QFETCH(int, cancels);
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(answer));
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(1);
    TProbe form = newForm(&view);
    showForm(*form);
    view.SetEditing(true);
    // close() returns false when the form rejects the close event, so the return value alone
    // separates Cancel from the other two answers.
    QCOMPARE(form->close(), closed);
    QCOMPARE(answerer.Seen().size(), 1);
    const TMessageDlgSeen seen = answerer.Last();
    QCOMPARE(seen.Text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(seen.ButtonNames, QStringList({"Yes", "No", "Cancel"}));
    QCOMPARE(seen.DefaultButton, QStringLiteral("Yes"));
    QCOMPARE(form->isVisible(), !closed);
    QCOMPARE(form->result(), result);
    QCOMPARE(view.PostCalls, posts);
    QCOMPARE(view.CancelCalls, cancels);
    // Posting and cancelling both end the edit, so the view is still editing only when the window
    // stayed open. The focus stays on record 1 in all three cases.
    QCOMPARE(view.IsEditing(), !closed);
    QCOMPARE(view.FocusedRecordIndex(), 1);
}

void TestFrmRibbonDBEdit::escapeAndTheShortcutsGoThroughTheCommands() {
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Cancel")));
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(0);
    TProbe form = newForm(&view);
    showForm(*form);
    // Qt matches shortcuts against the active window, so the form is activated before keys are
    // sent.
    form->activateWindow();
    view.SetEditing(true);
    // Escape asks the close question; Cancel keeps the window.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QCOMPARE(answerer.Seen().size(), 1);
    QVERIFY(form->isVisible());
    // Ctrl+Alt+N moves on after the save question, Ctrl+S saves and closes.
    answerer.SetAnswer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    // The edit survived the Cancel given to Escape, so this move asks a second question. Yes posts
    // the record, the first of two posts, and the focus goes from record 0 to 1.
    QTest::keyClick(form.get(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(answerer.Seen().size(), 2);
    QCOMPARE(view.FocusedRecordIndex(), 1);
    // The post before the move ended the first edit. Ctrl+S needs a pending one, because its
    // command is disabled otherwise.
    view.SetEditing(true);
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    // Still two questions: saving by command asks nothing, unlike closing or moving. It adds the
    // second post.
    QCOMPARE(answerer.Seen().size(), 2);
    QCOMPARE(view.PostCalls, 2);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), mrOk);
}

void TestFrmRibbonDBEdit::refusedSaveKeepsTheWindowOpen() {
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(1);
    // With this text set, the view refuses each post. The form must pass the same text to the
    // error handler and leave the edit as it is.
    view.PostError = QStringLiteral("Field 'Name' must have a value");
    TProbe form = newForm(&view);
    showForm(*form);
    view.SetEditing(true);
    // Execute returns true although the save is refused: it reports that the command ran, not that
    // it succeeded. The command must also run here although the last ActionListUpdate came before
    // the edit began.
    QVERIFY(form->actSaveAndClose->Execute());
    QCOMPARE(m_errors, QStringList{view.PostError});
    QVERIFY(form->isVisible());
    QVERIFY(view.IsEditing());
    QCOMPARE(form->result(), mrNone);
    // The close question's Yes fails the same way: the window stays open with the edit.
    QVERIFY(!form->close());
    QCOMPARE(m_errors.size(), 2);
    QVERIFY(form->isVisible());
    QVERIFY(view.IsEditing());
    // Moving on after Yes stops at the failed save.
    QVERIFY(form->actNext->Execute());
    QCOMPARE(m_errors.size(), 3);
    // Were the move to go on after the failed save, the focus would be on record 2. It stays on 1
    // with the edit pending.
    QCOMPARE(view.FocusedRecordIndex(), 1);
    QVERIFY(view.IsEditing());
}

void TestFrmRibbonDBEdit::cancelQuestion_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("yes") << "Yes" << true;
    QTest::newRow("no") << "No" << false;
}

void TestFrmRibbonDBEdit::cancelQuestion() {
    QFETCH(QString, answer);
    QFETCH(bool, cancelled);
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(answer));
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(0);
    TProbe form = newForm(&view);
    showForm(*form);
    view.SetEditing(true);
    QVERIFY(form->actCancel->Execute());
    const TMessageDlgSeen seen = answerer.Last();
    QCOMPARE(seen.Text, QStringLiteral("Are you sure you want to cancel changes?"));
    QCOMPARE(seen.ButtonNames, QStringList({"Yes", "No"}));
    // No is the default here and for deleting, where Yes loses data. The save question defaults to
    // Yes.
    QCOMPARE(seen.DefaultButton, QStringLiteral("No"));
    QCOMPARE(view.IsEditing(), !cancelled);
    QCOMPARE(form->isVisible(), !cancelled);
    // After Yes the window closes with mrCancel. After No nothing has ended, so the result is
    // still mrNone.
    QCOMPARE(form->result(), cancelled ? mrCancel : mrNone);
}

void TestFrmRibbonDBEdit::deleteQuestion_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("yes deletes and closes") << "Yes" << false << true;
    QTest::newRow("yes deletes a record being edited") << "Yes" << true << true;
    QTest::newRow("no keeps everything") << "No" << true << false;
}

void TestFrmRibbonDBEdit::deleteQuestion() {
    QFETCH(QString, answer);
    QFETCH(bool, editing);
    QFETCH(bool, deleted);
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(answer));
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(1);
    TProbe form = newForm(&view);
    showForm(*form);
    view.SetEditing(editing);
    form->ActionListUpdate();
    QVERIFY(form->actDel->isEnabled());
    QVERIFY(form->actDel->Execute());
    // Just one question, even in the row where the record is being edited: deleting doesn't ask
    // about saving first.
    QCOMPARE(answerer.Seen().size(), 1);
    const TMessageDlgSeen seen = answerer.Last();
    QCOMPARE(seen.Text, QStringLiteral("Are you sure you want to delete current item?"));
    QCOMPARE(seen.ButtonNames, QStringList({"Yes", "No"}));
    QCOMPARE(seen.DefaultButton, QStringLiteral("No"));
    QCOMPARE(view.DeleteFocusedCalls, deleted ? 1 : 0);
    QCOMPARE(view.RecordCount(), deleted ? 2 : 3);
    QCOMPARE(form->isVisible(), !deleted);
    // A deletion closes the window with mrOk, as a save does, so a caller sees it as a change and
    // not as a cancelled edit.
    QCOMPARE(form->result(), deleted ? mrOk : mrNone);
}

void TestFrmRibbonDBEdit::saveQuestionBeforeMoving_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("posts");
    QTest::addColumn<int>("cancels");
    QTest::addColumn<int>("records");
    // Records 0 1 2, the middle one focused and being edited.
    QTest::newRow("next, yes") << "actNext"
                               << "Yes" << 2 << 1 << 0 << 3;
    QTest::newRow("next, no") << "actNext"
                              << "No" << 2 << 0 << 1 << 3;
    QTest::newRow("next, cancel") << "actNext"
                                  << "Cancel" << 1 << 0 << 0 << 3;
    QTest::newRow("prior, yes") << "actPrev"
                                << "Yes" << 0 << 1 << 0 << 3;
    QTest::newRow("prior, cancel") << "actPrev"
                                   << "Cancel" << 1 << 0 << 0 << 3;
    // The new record is appended behind records 0 to 2, so it gets index 3 and the count rises to
    // 4. The pending edit is posted or cancelled first, depending on the answer.
    QTest::newRow("new, yes") << "actNew"
                              << "Yes" << 3 << 1 << 0 << 4;
    QTest::newRow("new, no") << "actNew"
                             << "No" << 3 << 0 << 1 << 4;
    QTest::newRow("new, cancel") << "actNew"
                                 << "Cancel" << 1 << 0 << 0 << 3;
}

void TestFrmRibbonDBEdit::saveQuestionBeforeMoving() {
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(int, focused);
    QFETCH(int, posts);
    QFETCH(int, cancels);
    QFETCH(int, records);
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(answer));
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 3);
    view.SetFocusedRecordIndex(1);
    TProbe form = newForm(&view);
    showForm(*form);
    view.SetEditing(true);
    // Showing the form has already logged a RefreshView. Without this clear, the comparison at the
    // end would count it as part of the move.
    calls().clear();
    QVERIFY(form->ActionList->FindAction(command)->Execute());
    QCOMPARE(answerer.Seen().size(), 1);
    QCOMPARE(answerer.Last().Text, QStringLiteral("Do you want to save changes?"));
    QCOMPARE(answerer.Last().DefaultButton, QStringLiteral("Yes"));
    QCOMPARE(view.FocusedRecordIndex(), focused);
    QCOMPARE(view.PostCalls, posts);
    QCOMPARE(view.CancelCalls, cancels);
    QCOMPARE(view.RecordCount(), records);
    const bool stopped = answer == QLatin1String("Cancel");
    // Cancel leaves the record and its pending change; otherwise the window shows the new record.
    QCOMPARE(view.IsEditing(), stopped || command == QLatin1String("actNew"));
    QCOMPARE(calls(), stopped ? QStringList() : QStringList{"RefreshView"});
    QVERIFY(form->isVisible());
}

void TestFrmRibbonDBEdit::firstAndLastMoveWithoutAsking() {
    TMessageDlgAnswerer answerer;
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 4);
    view.SetFocusedRecordIndex(1);
    TProbe form = newForm(&view);
    showForm(*form);
    // The edit is pending when Last runs, the state in which Next and Prior would ask. The empty
    // Seen() below shows that Last and First don't.
    view.SetEditing(true);
    calls().clear();
    QVERIFY(form->actLast->Execute());
    QCOMPARE(view.FocusedRecordIndex(), 3);
    QVERIFY(form->actFirst->Execute());
    QCOMPARE(view.FocusedRecordIndex(), 0);
    QVERIFY(answerer.Seen().isEmpty());
    // One refresh for each of the two moves, from record 1 to 3 and from 3 to 0.
    QCOMPARE(calls(), QStringList({"RefreshView", "RefreshView"}));
    // At the first record, First and Prior are disabled and do nothing.
    form->ActionListUpdate();
    QVERIFY(!form->actFirst->isEnabled());
    QVERIFY(!form->actPrev->isEnabled());
    // Execute returns false for a disabled command. The loops in the following tests rely on this
    // to stop.
    QVERIFY(!form->actPrev->Execute());
    QVERIFY(answerer.Seen().isEmpty());
}

void TestFrmRibbonDBEdit::movesFollowTheViewsSortAndFilter() {
    TMessageDlgAnswerer answerer;
    // Six records; the view sorts them 4 1 5 0 3 and filters record 2 out.
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 6);
    // The list gives the record shown on each row: row 0 holds record 4, row 1 record 1, and so
    // on. Record 2 is missing from it and must never get the focus.
    view.SetRecordOrder({4, 1, 5, 0, 3});
    view.SetFocusedRecordIndex(4);
    TProbe form = newForm(&view);
    showForm(*form);
    // On the view's first row although record 4 is not the first record.
    QVERIFY(!form->actFirst->isEnabled());
    QVERIFY(!form->actPrev->isEnabled());
    QVERIFY(form->actNext->isEnabled());
    QVERIFY(form->actLast->isEnabled());
    QList<int> seen{view.FocusedRecordIndex()};
    // Walks from row 0 to the last row, 4 to 1 to 5 to 0 to 3, and ends when Execute returns
    // false. The update after each move also keeps the enabled states current for the checks
    // behind the loop.
    while (form->actNext->Execute()) {
        seen << view.FocusedRecordIndex();
        form->ActionListUpdate();
    }
    QCOMPARE(seen, QList<int>({4, 1, 5, 0, 3}));
    // On the last row although record 3 is not the last record.
    QVERIFY(!form->actNext->isEnabled());
    QVERIFY(!form->actLast->isEnabled());
    QVERIFY(form->actPrev->isEnabled());
    // The way back starts from record 3, where the first loop stopped, and must give the same
    // records in reverse.
    seen = {view.FocusedRecordIndex()};
    while (form->actPrev->Execute()) {
        seen << view.FocusedRecordIndex();
        form->ActionListUpdate();
    }
    QCOMPARE(seen, QList<int>({3, 0, 5, 1, 4}));
    QVERIFY(form->actLast->Execute());
    QCOMPARE(view.FocusedRecordIndex(), 3);
    QVERIFY(form->actFirst->Execute());
    QCOMPARE(view.FocusedRecordIndex(), 4);
    QVERIFY(answerer.Seen().isEmpty());
}

void TestFrmRibbonDBEdit::movesPassOverGroupRows() {
    // Rows: [group 10] 0 2 [group 20] 1 3.
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 4);
    // One group value per record: 0 and 2 belong to 10, 1 and 3 to 20. With the group rows
    // counted, record 0 is on row 1, 2 on row 2, 1 on row 4 and 3 on row 5.
    view.SetGroups({10, 20, 10, 20});
    view.SetFocusedRecordIndex(0);
    TProbe form = newForm(&view);
    showForm(*form);
    // Row 0 lies above the focused row 1, but it is a group row. Prior must look for a record
    // above, not just a row, and so is disabled.
    QVERIFY(!form->actPrev->isEnabled());
    QList<int> seen{view.FocusedRecordIndex()};
    while (form->actNext->Execute()) {
        seen << view.FocusedRecordIndex();
        form->ActionListUpdate();
    }
    // The step from record 2 to 1 goes from row 2 to row 4, past the group row between them.
    QCOMPARE(seen, QList<int>({0, 2, 1, 3}));
    QVERIFY(form->actFirst->Execute());
    QCOMPARE(view.FocusedRecordIndex(), 0);
    // First stops at the first row that holds a record, row 1, not at the group row 0.
    QCOMPARE(view.FocusedRowIndex(), 1);
}

void TestFrmRibbonDBEdit::newRecordAppendsAndRefreshes() {
    TTestGridView view(QStringLiteral("v"), TGridViewKind::Table, kFields, 2);
    view.SetFocusedRecordIndex(0);
    TProbe form = newForm(&view);
    calls().clear();
    // Called directly and with no edit pending, NewRecord needs neither a shown window nor an
    // answerer. The view held records 0 and 1, so the appended one has index 2, and the form
    // counts as modified at once.
    form->NewRecord();
    QCOMPARE(view.AppendCalls, 1);
    QCOMPARE(view.FocusedRecordIndex(), 2);
    QVERIFY(form->IsModified());
    QCOMPARE(calls(), QStringList{"RefreshView"});
}

// The test class is declared in this source file, so the moc output has to be included after it.
// Without that, the code behind Q_OBJECT would be missing at link time.
QTEST_MAIN(TestFrmRibbonDBEdit)
#include "tst_frmRibbonDBEdit.moc"
