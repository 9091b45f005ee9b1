// The main window's enabling rules over its real views: each of the five views active in turn,
// with no file, an empty file, a file with items (as opened, nothing selected, all selected) and an
// item being edited; and the find panel and column auto-width checks of every view.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TTempSettingsRoot.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uZTStrings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What the user has done before the commands are looked at.
enum class TState { NoFile, EmptyFile, AsOpened, NoneSelected, AllSelected, Editing };

const char* const kViewNames[] = {"thumbs", "cards", "table", "shelf", "quick stats"};

} // namespace

class TestMainFormActions : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TDataModuleImages> m_images;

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
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
}

void TestMainFormActions::cleanupTestCase() {
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
}

void TestMainFormActions::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKeyPath = QStringLiteral("Software\\Acme\\Vault");
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    DBPath.clear();
    CurrentView = 0;
    ThumbSize = 1;
    MainFormMaximized = false;
    MainFormWidth = 1040;
    MainFormHeight = 830;
}

void TestMainFormActions::cleanup() {
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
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
        QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, s == TState::EmptyFile ? 0 : 5)));

    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(ViewAction(form, level)->Execute());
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

    const bool shelf = level == TLGWMainForm::GridLevelShelves;
    const bool table =
        level == TLGWMainForm::GridLevelTableView || level == TLGWMainForm::GridLevelTableViewROI;
    QCOMPARE(form.actCustomizeColumns->isEnabled(), !shelf);
    QCOMPARE(form.actThumbSize->isEnabled(), shelf);
    QCOMPARE(form.actRemoveSelected->isEnabled(), selection);
    QCOMPARE(form.actExpandAll->isEnabled(), table);
    QCOMPARE(form.actCollapseAll->isEnabled(), table);
    QCOMPARE(form.actQuickSearch->isChecked(), false);
    // The table views open with their columns fitted to the width.
    QCOMPARE(form.actTableViewShowHorScroll->isChecked(), table);
    for (TLWAction* action : {form.actAddManually, form.actAdd, form.actEditMints, form.actStats,
                              form.actRefresh, form.actRegenerateThumbs, form.actDBProperties})
        QVERIFY2(action->isEnabled() == fileOpen, qPrintable(action->objectName()));
    QCOMPARE(form.actEdit->isEnabled(), fileOpen && selection);
    QCOMPARE(form.actMultiEdit->isEnabled(), fileOpen && selection);
    // Every other command stays enabled.
    const QSet<TLWAction*> ruled{form.actCustomizeColumns,
                                 form.actThumbSize,
                                 form.actRemoveSelected,
                                 form.actExpandAll,
                                 form.actCollapseAll,
                                 form.actAddManually,
                                 form.actAdd,
                                 form.actEditMints,
                                 form.actStats,
                                 form.actRefresh,
                                 form.actRegenerateThumbs,
                                 form.actDBProperties,
                                 form.actEdit,
                                 form.actMultiEdit};
    for (TLWAction* action : form.ActionList->Actions()) {
        if (!ruled.contains(action))
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }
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
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, 5)));
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(ViewAction(form, level)->Execute());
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
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, 5)));
    TLGWMainForm form;
    form.ActionList->SetIdleUpdates(false);
    form.show();
    QVERIFY(ViewAction(form, level)->Execute());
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
