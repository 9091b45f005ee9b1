/*
 * Prepares the global state the main window relies on and checks the states of its commands.
 * SetUpTestCase makes what lasts for all tests and SetUpTest what belongs to one; both publish
 * objects owned here through global pointers, which the matching teardown clears before it
 * destroys the objects. In between, a test may call HoldItemsLoad, then opens a file with
 * OpenItems, shows the form with ShowOn and compares its commands with VerifyActionStates.
 */
#include "MainWindowTest.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "TActionList.h"
#include "TLWAction.h"
#include "TTempSettingsRoot.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uSQLiteConnection.h"
#include "uZTStrings.h"

#include <QSet>
#include <QtTest>

// Constructor and destructor are defined here because the unique_ptr members need complete types,
// and the header only declares them forward.
TMainWindowTest::TMainWindowTest() = default;
TMainWindowTest::~TMainWindowTest() = default;

bool TMainWindowTest::SetUpTestCase() {
    CreateLanguageObject();
    if (!LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")))
        return false;
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    return true;
}

void TMainWindowTest::TearDownTestCase() {
    // The global pointer is cleared first so that nothing can reach the module through it during
    // its destruction.
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
}

void TMainWindowTest::SetUpTest() {
    // The settings root is made first and goes last, so the data module lives wholly within the
    // test's own settings.
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKeyPath = QStringLiteral("Software\\Acme\\Vault");
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    // These globals outlive a test and would carry its file and view into the next.
    DBPath.clear();
    CurrentView = 0;
}

void TMainWindowTest::TearDownTest() {
    DM_InternalData = nullptr;
    // The data module goes before the folder, because the collection it may have open lies there.
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
}

bool TMainWindowTest::OpenItems(int items, const QStringList& sql) {
    const QString path = CollectionFixture::Create(*m_dir, items);
    {
        // The block ends this connection before the data module opens the same file.
        TSQLiteConnection db;
        db.Open(path);
        for (const QString& statement : sql)
            db.Execute(statement);
    }
    return m_dm->OpenDatabase(path);
}

void TMainWindowTest::HoldItemsLoad() {
    // SetUpTest makes a new data module, so these settings last for one test.
    m_dm->SetLoadInBackground(true);
    m_dm->qDS_Items.SetLoadInBatches(true, true, 2);
    m_dm->qDS_Items.SetReadConnections(2, 1);
    m_dm->qDS_Items.SetFirstScreen({2, {}, {}, {}});
    m_dm->qDS_Items.HoldLoad(0);
}

bool TMainWindowTest::ShowOn(TLGWMainForm& form, TLWAction* view) {
    form.ActionList->SetIdleUpdates(false);
    form.show();
    // The view command is not run when the window was not exposed.
    if (!QTest::qWaitForWindowExposed(&form) || !view->Execute())
        return false;
    // The form's own posted events are delivered first, then the remaining ones; the second pass
    // delivers what those have posted to the form in turn.
    QCoreApplication::sendPostedEvents(&form);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(&form);
    return true;
}

// A failed check returns from this function only, and the calling test goes on after it.
void TMainWindowTest::VerifyActionStates(TLGWMainForm& form, int level, bool fileOpen, bool selection) {
    const bool shelf = level == TLGWMainForm::GridLevelShelves;
    const bool table =
        level == TLGWMainForm::GridLevelTableView || level == TLGWMainForm::GridLevelTableViewROI;
    // The checks up to the scroll bar command depend on the view and the selection alone; fileOpen
    // comes in after them.
    QCOMPARE(form.actCustomizeColumns->isEnabled(), !shelf);
    QCOMPARE(form.actThumbSize->isEnabled(), shelf);
    QCOMPARE(form.actRemoveSelected->isEnabled(), selection);
    QCOMPARE(form.actExpandAll->isEnabled(), table);
    QCOMPARE(form.actCollapseAll->isEnabled(), table);
    QCOMPARE(form.actQuickSearch->isChecked(), false);
    // The table views open with their columns fitted to the width.
    QCOMPARE(form.actTableViewShowHorScroll->isChecked(), table);
    for (TLWAction* action :
         {form.actAddManually, form.actAdd, form.actEditMints, form.actStats, form.actRefresh,
          form.actRegenerateThumbs, form.actDBProperties, form.actFindDuplicates})
        QVERIFY2(action->isEnabled() == fileOpen, qPrintable(action->objectName()));
    // With records selected but no file open, these two are disabled while actRemoveSelected is
    // enabled.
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
                                 form.actFindDuplicates,
                                 form.actEdit,
                                 form.actMultiEdit};
    // A new command that can be disabled must be added to ruled and get a check of its own above,
    // or this loop fails whenever it is disabled.
    for (TLWAction* action : form.ActionList->Actions()) {
        if (!ruled.contains(action))
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    }
}
