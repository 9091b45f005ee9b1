// The main window's commands that open the item editor: adding an item by hand and editing the
// focused item of the active view.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "TActionList.h"
#include "TCustomEdit.h"
#include "TGrid.h"
#include "TLWAction.h"
#include "TTempSettingsRoot.h"
#include "TTestDataSetView.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uZTStrings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QStringList kFields{QStringLiteral("Name"), QStringLiteral("Metal")};

// What the editor looked like when it would have been shown.
struct TSeenEditor {
    int Count = 0;
    TGridView* View = nullptr;
    TLWDataSetState State = TLWDataSetState::Inactive;
    QString Name;
    QString DocumentName;
};

} // namespace

class TestFrmMainTools : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDataModuleImages> m_images;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TLGWMainForm> m_form;
    std::unique_ptr<TTestDataSetView> m_view;
    TSeenEditor m_seen;
    QStringList m_errors;

    TLWDataSet& Items() { return m_dm->qDS_Items; }
    QVariant FileValue(const QString& sql) {
        TSQLiteStatement statement(m_dm->ADConnection, sql);
        return statement.Step() ? statement.ColumnValue(0) : QVariant();
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addManuallyPostsThePendingEditAndAppends();
    void editOpensOnTheFocusedItem();
    void withoutAFileNothingOpens();
};

void TestFrmMainTools::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    TAbstractRibbonDBEditForm::SetShowModalHook([this](TAbstractRibbonDBEditForm& form) {
        auto& editor = static_cast<TLGWEditForm&>(form);
        ++m_seen.Count;
        m_seen.View = form.DataController();
        m_seen.State = Items().State();
        m_seen.Name = editor.FieldEditor(QStringLiteral("Name"))->EditValue().toString();
        m_seen.DocumentName = Items().GetValue(QStringLiteral("Caption")).toString();
        // The user gives up: a new item goes again.
        form.CancelChanges();
        return int(mrCancel);
    });
}

void TestFrmMainTools::cleanupTestCase() {
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    SetErrorMessageHandler({});
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FreeLanguageObject();
}

void TestFrmMainTools::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKeyPath = QStringLiteral("Software\\Acme\\Vault");
    DBPath.clear();
    CurrentView = TLGWMainForm::GridLevelTableView;
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, 4)));
    m_form = std::make_unique<TLGWMainForm>();
    m_form->ActionList->SetIdleUpdates(false);
    m_view = std::make_unique<TTestDataSetView>(Items(), kFields);
    m_form->SetGridView(TLGWMainForm::GridLevelTableView, m_view.get());
    m_form->Grid->SetActiveLevel(TLGWMainForm::GridLevelTableView);
    m_seen = {};
    m_errors.clear();
}

void TestFrmMainTools::cleanup() {
    m_form.reset();
    m_view.reset();
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
}

void TestFrmMainTools::addManuallyPostsThePendingEditAndAppends() {
    Items().MoveTo(1);
    Items().Edit();
    Items().SetValue(QStringLiteral("Name"), QStringLiteral("Edited in the grid"));
    QVERIFY(m_form->actAddManually->Execute());
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(m_seen.Count, 1);
    QCOMPARE(m_seen.View, m_view.get());
    // The grid's edit went into the file before the new item was appended.
    QCOMPARE(
        FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name = 'Edited in the grid'")).toInt(),
        1);
    QCOMPARE(m_seen.State, TLWDataSetState::Insert);
    QVERIFY(m_seen.Name.isEmpty());
    QCOMPARE(m_view->AppendCalls, 1);
    QCOMPARE(Items().RecordCount(), 4);
    QCOMPARE(Items().State(), TLWDataSetState::Browse);
}

void TestFrmMainTools::editOpensOnTheFocusedItem() {
    m_view->SetFocusedRecordIndex(2);
    m_view->SetSelected({2});
    QVERIFY(m_form->actEdit->Execute());
    QCOMPARE(m_seen.Count, 1);
    QCOMPARE(m_seen.View, m_view.get());
    QCOMPARE(m_seen.State, TLWDataSetState::Browse);
    QCOMPARE(m_seen.Name, QStringLiteral("Coin 2"));
    QCOMPARE(m_view->AppendCalls, 0);
}

void TestFrmMainTools::withoutAFileNothingOpens() {
    m_view->SetSelected({0});
    m_form->SetGridView(TLGWMainForm::GridLevelTableView, nullptr);
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    QVERIFY(!m_form->actAddManually->Execute());
    QVERIFY(!m_form->actEdit->Execute());
    QCOMPARE(m_seen.Count, 0);
}

QTEST_MAIN(TestFrmMainTools)
#include "tst_frmMainTools.moc"
