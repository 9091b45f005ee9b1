// The main window's enabling rules over its real views: each of the five views active in turn,
// with no file, an empty file, a file with items (as opened, nothing selected, all selected) and an
// item being edited; and the find panel and column auto-width checks of every view.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uZTStrings.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the user has done before the commands are looked at.
enum class TState { NoFile, EmptyFile, AsOpened, NoneSelected, AllSelected, Editing };

const char* const kViewNames[] = {"thumbs", "cards", "table", "shelf", "quick stats"};

} // namespace

class TestMainFormActions : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    static TLWAction* ViewAction(TLGWMainForm& form, int level) {
        TLWAction* const actions[] = {form.actViewThumbs, form.actViewCards, form.actViewTable,
                                      form.actViewShelve, form.actViewROI};
        return actions[level];
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void actionListUpdate_data();
    void actionListUpdate();
    void findPanelOfEveryView_data();
    void findPanelOfEveryView();
    void columnAutoWidthOfTheTableViews_data();
    void columnAutoWidthOfTheTableViews();
};

void TestMainFormActions::initTestCase() {
    QVERIFY(SetUpTestCase());
}

void TestMainFormActions::cleanupTestCase() {
    TearDownTestCase();
}

void TestMainFormActions::init() {
    SetUpTest();
    ThumbSize = 1;
    MainFormMaximized = false;
    MainFormWidth = 1040;
    MainFormHeight = 830;
}

void TestMainFormActions::cleanup() {
    TearDownTest();
}

void TestMainFormActions::actionListUpdate_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fileOpen");
    QTest::addColumn<bool>("selection");
    const struct {
        TState State;
        const char* Name;
        bool FileOpen;
        bool Selection;
    } states[] = {
        {TState::NoFile, "no file", false, false},
        {TState::EmptyFile, "empty file", true, false},
        // Opening focuses the first item, and the focused item is selected.
        {TState::AsOpened, "as opened", true, true},
        {TState::NoneSelected, "nothing selected", true, false},
        {TState::AllSelected, "all selected", true, true},
        {TState::Editing, "an item edited", true, true},
    };
    for (int level = 0; level < 5; ++level)
        for (const auto& s : states)
            QTest::addRow("%s, %s", kViewNames[level], s.Name)
                << level << int(s.State) << s.FileOpen << s.Selection;
}

void TestMainFormActions::actionListUpdate() {
    QFETCH(int, level);
    QFETCH(int, state);
    QFETCH(bool, fileOpen);
    QFETCH(bool, selection);
    const auto s = TState(state);
    if (s != TState::NoFile)
        QVERIFY(OpenItems(s == TState::EmptyFile ? 0 : 5));

    TLGWMainForm form;
    QVERIFY(ShowOn(form, ViewAction(form, level)));
    TGridView* v = form.Grid->ActiveView();
    QVERIFY(v);
    QCOMPARE(form.Grid->ActiveLevel(), level);
    switch (s) {
    case TState::NoneSelected:
        v->ClearSelection();
        break;
    case TState::AllSelected:
        v->SelectAll();
        QCOMPARE(v->SelectedRecordCount(), 5);
        break;
    case TState::Editing: {
        TLWDataSet& items = m_dm->qDS_Items;
        items.MoveTo(items.RowOfKey(267));
        items.Edit();
        items.SetValue(QStringLiteral("Name"), QStringLiteral("Being edited"));
        QVERIFY(v->IsEditing());
        QCOMPARE(v->RecordKey(v->FocusedRecordIndex()), qint64(267));
        break;
    }
    default:
        break;
    }
    QCoreApplication::processEvents();
    QCOMPARE(v->SelectedRecordCount() > 0, selection);
    form.ActionListUpdate();

    VerifyActionStates(form, level, fileOpen, selection);
    if (s == TState::Editing)
        m_dm->qDS_Items.Cancel();
}

void TestMainFormActions::findPanelOfEveryView_data() {
    QTest::addColumn<int>("level");
    for (int level = 0; level < 5; ++level)
        QTest::newRow(kViewNames[level]) << level;
}

// Quick search shows the active view's find panel and is checked while it shows; another view
// has its own.
void TestMainFormActions::findPanelOfEveryView() {
    QFETCH(int, level);
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, ViewAction(form, level)));
    TGridView* v = form.Grid->ActiveView();
    form.ActionListUpdate();
    QVERIFY(!form.actQuickSearch->isChecked());
    QVERIFY(form.actQuickSearch->Execute());
    QVERIFY(v->FindPanelVisible());
    form.ActionListUpdate();
    QVERIFY(form.actQuickSearch->isChecked());
    const int other = (level + 1) % 5;
    QVERIFY(ViewAction(form, other)->Execute());
    form.ActionListUpdate();
    QVERIFY(!form.actQuickSearch->isChecked());
    QVERIFY(ViewAction(form, level)->Execute());
    v->HideFindPanel();
    form.ActionListUpdate();
    QVERIFY(!form.actQuickSearch->isChecked());
}

void TestMainFormActions::columnAutoWidthOfTheTableViews_data() {
    QTest::addColumn<int>("level");
    QTest::newRow("table") << int(TLGWMainForm::GridLevelTableView);
    QTest::newRow("quick stats") << int(TLGWMainForm::GridLevelTableViewROI);
}

void TestMainFormActions::columnAutoWidthOfTheTableViews() {
    QFETCH(int, level);
    QVERIFY(OpenItems(5));
    TLGWMainForm form;
    QVERIFY(ShowOn(form, ViewAction(form, level)));
    TGridView* v = form.Grid->ActiveView();
    form.ActionListUpdate();
    QVERIFY(form.actTableViewShowHorScroll->isChecked());
    // The check action flips its check, then the view follows it.
    QVERIFY(form.actTableViewShowHorScroll->Execute());
    QVERIFY(!v->ColumnAutoWidth());
    form.ActionListUpdate();
    QVERIFY(!form.actTableViewShowHorScroll->isChecked());
    // A card view has no columns to fit.
    QVERIFY(form.actViewCards->Execute());
    form.ActionListUpdate();
    QVERIFY(!form.actTableViewShowHorScroll->isChecked());
    QVERIFY(ViewAction(form, level)->Execute());
    QVERIFY(form.actTableViewShowHorScroll->Execute());
    QVERIFY(v->ColumnAutoWidth());
}

QTEST_MAIN(TestMainFormActions)
#include "tst_MainFormActions.moc"
