// The main window's commands that open the editors and tools: the add-items window from the add
// command, the backstage search box and its quick-search gallery, with the insertion of the
// chosen items; adding an item by hand and editing the focused item of the active view; and what
// the main window does after the options window.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "TActionList.h"
#include "TCustomEdit.h"
#include "TGrid.h"
#include "TLWAction.h"
#include "TRibbon.h"
#include "TRibbonBackstageView.h"
#include "TRibbonGallery.h"
#include "TTempSettingsRoot.h"
#include "TTestDataSetView.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "frmMints.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uObjs.h"
#include "uZTStrings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The two fields that init() gives the test view as its columns. The view is rebuilt for each
// case, and the list stays the same for all of them.
const QStringList kFields{QStringLiteral("Name"), QStringLiteral("Metal")};

// What the editor looked like when it would have been shown.
struct TSeenEditor {
    // Stays 0 when no editor came up, which is how withoutAFileNothingOpens tells a refusal. The
    // other fields mean something only when this is above 0.
    int Count = 0;
    TGridView* View = nullptr;
    // Taken while the editor is open. By the time the command returns, the hook has cancelled the
    // edit and the data set is back in Browse, so a later reading would miss Insert.
    TLWDataSetState State = TLWDataSetState::Inactive;
    QString Name;
    QString DocumentName;
};

// How the add-items window was opened.
struct TAddCall {
    // The runner in initTestCase fills this struct by position, so the order of the fields has to
    // match the order of the values there.
    TSearchMode Mode = TSearchMode::Keywords;
    int Tag = 0;
    QString Keyword;
    bool AutoSearch = false;
    // The backstage view was closed once the window's message loop ran.
    bool BackstageClosed = false;
};

// Builds an item that belongs to no data set, like those the add-items window returns. Only name,
// metal and weight are set. It is held by a shared pointer so that a case can watch through a weak
// one whether the main window lets it go.
std::shared_ptr<TMetalAsset> NewItem(const QString& name, int metal = 0) {
    auto item = std::make_shared<TMetalAsset>();
    item->Name = name;
    item->Metal = metal;
    item->WeightG = 31.1035;
    return item;
}

} // namespace

// Runs the real main window on a small collection file, with the modal windows replaced by hooks
// that record what they were given and answer at once. The hooks, language, styles and images are
// set up once for the whole run. The settings root, file, data module, form and view are made anew
// for each case, so no case sees the edits of another.
class TestFrmMainTools : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDataModuleImages> m_images;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TLGWMainForm> m_form;
    // Owned here, while the form only gets the bare pointer. That is why cleanup() frees the form
    // before the view.
    std::unique_ptr<TTestDataSetView> m_view;
    TSeenEditor m_seen;
    QStringList m_errors;
    QList<TAddCall> m_addCalls;
    // What the add-items window hands over when it closes.
    QList<std::shared_ptr<TMetalAsset>> m_toAdd;

    // Looks the data set up through m_dm on each call, so it follows when a case replaces the data
    // module. It must not be called while m_dm is empty.
    TLWDataSet& Items() { return m_dm->qDS_Items; }
    // Asks the file itself over the connection instead of the data set, so a value counts only
    // once it was posted. Gives the first column of the first row. Without a row the result is an
    // invalid QVariant, which reads as 0 or as an empty string.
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
    void editMintsOpensTheList();

    void addWindowCallers_data();
    void addWindowCallers();
    void galleryHoldsThePresets();
    void galleryIgnoresClicksWithoutATag();
    void chosenItemsAreInsertedInOrder();
    void closingTheAddWindowEmptyInsertsNothing();
    void failingInsertInTheMiddleIsReported();
    void optionsWindowReturn_data();
    void optionsWindowReturn();
};

void TestFrmMainTools::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    // Messages are collected here, so a case can check their wording as well as that there were
    // none.
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    TAbstractRibbonDBEditForm::SetShowModalHook([this](TAbstractRibbonDBEditForm& form) {
        // The hook is handed the base class. The cast holds because the editor opened in these
        // cases is TLGWEditForm, and a case that opens another form derived from the base would
        // need its own hook.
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
    // Takes the place of the add-items window: it records the arguments, lets posted events run
    // and returns the items the case prepared in m_toAdd.
    TLGWMainForm::SetAddWindowRunner(
        [this](QWidget*, TSearchMode mode, int tag, const QString& keyword, bool autoSearch) {
            TAddCall call{mode, tag, keyword, autoSearch, false};
            // What the modal window's message loop does first.
            QCoreApplication::sendPostedEvents();
            // Read after the posted events have been delivered, because the backstage view may
            // close by a posted event. Reading it before them could still find the view open.
            call.BackstageClosed = !m_form->RibbonBackstageView->isVisible();
            m_addCalls << call;
            // Leaves m_toAdd empty, so this fixture keeps no reference to the items. The check
            // that they are released after the insertion depends on that, and a second opening
            // would hand over nothing.
            return std::exchange(m_toAdd, {});
        });
}

// The hooks and the error handler capture this object, so they are taken out before it goes away.
// The global image pointer is cleared before the module it points to is freed.
void TestFrmMainTools::cleanupTestCase() {
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    TLGWMainForm::SetAddWindowRunner({});
    SetErrorMessageHandler({});
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FreeLanguageObject();
}

// Builds the surroundings from the outside in: the settings root and the globals first, then the
// data module with its open file, then the form, and last the view on the data set. The form is
// made only after DM_InternalData is set.
void TestFrmMainTools::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKeyPath = QStringLiteral("Software\\Acme\\Vault");
    DBPath.clear();
    CurrentView = TLGWMainForm::GridLevelTableView;
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    // The file holds four items, and the record counts in the cases are reckoned from that number.
    // If it does not open, Qt Test skips the case.
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, 4)));
    m_form = std::make_unique<TLGWMainForm>();
    m_form->ActionList->SetIdleUpdates(false);
    m_view = std::make_unique<TTestDataSetView>(Items(), kFields);
    m_form->SetGridView(TLGWMainForm::GridLevelTableView, m_view.get());
    m_form->Grid->SetActiveLevel(TLGWMainForm::GridLevelTableView);
    // The same test object serves all cases, so whatever the hooks recorded in the last one has to
    // be wiped here.
    m_seen = {};
    m_errors.clear();
    m_addCalls.clear();
    m_toAdd.clear();
}

// Tears down the users before what they use: the form before the view it points to, the view
// before the data set it was built on, and the data module with its connection before the folder
// that holds the file.
void TestFrmMainTools::cleanup() {
    m_form.reset();
    m_view.reset();
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
}

// Leaves an edit pending on the second item and then runs the add command. The hook records the
// editor's state and cancels, so the case sees both the posted edit and the new item that was
// given up.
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
    // Insert together with an empty name shows that the editor stood on the new record and not on
    // the item edited a moment ago.
    QCOMPARE(m_seen.State, TLWDataSetState::Insert);
    QVERIFY(m_seen.Name.isEmpty());
    QCOMPARE(m_view->AppendCalls, 1);
    // Still the four items of the file: cancelling in the hook took the appended one away.
    QCOMPARE(Items().RecordCount(), 4);
    QCOMPARE(Items().State(), TLWDataSetState::Browse);
}

void TestFrmMainTools::editOpensOnTheFocusedItem() {
    // Focus and selection are both put on record 2, whose name in the collection is Coin 2. An
    // editor opened on the first record would show another name.
    m_view->SetFocusedRecordIndex(2);
    m_view->SetSelected({2});
    QVERIFY(m_form->actEdit->Execute());
    QCOMPARE(m_seen.Count, 1);
    QCOMPARE(m_seen.View, m_view.get());
    QCOMPARE(m_seen.State, TLWDataSetState::Browse);
    QCOMPARE(m_seen.Name, QStringLiteral("Coin 2"));
    QCOMPARE(m_view->AppendCalls, 0);
}

// Checks that the three commands report false from Execute() and open nothing when the data module
// has no file.
void TestFrmMainTools::withoutAFileNothingOpens() {
    m_view->SetSelected({0});
    // The view was built on the data set that is about to be destroyed, so the form has to let go
    // of it first.
    m_form->SetGridView(TLGWMainForm::GridLevelTableView, nullptr);
    DM_InternalData = nullptr;
    // Freed before the new module is made. Assigning alone would construct the second module while
    // the first one still exists.
    m_dm.reset();
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    QVERIFY(!m_form->actAddManually->Execute());
    QVERIFY(!m_form->actEdit->Execute());
    QVERIFY(!m_form->actEditMints->Execute());
    QCOMPARE(m_seen.Count, 0);
}

void TestFrmMainTools::editMintsOpensTheList() {
    int opened = 0;
    QWidget* owner = nullptr;
    TMintsForm::SetShowModalHook([&](TMintsForm& form) {
        ++opened;
        owner = form.parentWidget();
        return int(mrCancel);
    });
    QCOMPARE(m_form->actEditMints->text(), QStringLiteral("Edit Mints"));
    QVERIFY(m_form->actEditMints->Execute());
    // The hook refers to local variables, so it is removed before the comparisons: a failing
    // comparison leaves the function at once.
    TMintsForm::SetShowModalHook({});
    QCOMPARE(opened, 1);
    QCOMPARE(owner, m_form.get());
}

// The mode is written as the number behind TSearchMode, since the test compares it as an int. A
// tag of -1 means that no gallery preset was clicked. The gallery rows expect the clicked item's
// tag and an automatic search, while the add command expects no search at all.
void TestFrmMainTools::addWindowCallers_data() {
    QTest::addColumn<QString>("caller"); // "add", "search" or a gallery item's name
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("autoSearch");
    QTest::newRow("add command") << "add"
                                 << "" << 0 << -1 << false;
    QTest::newRow("search button, empty box") << "search"
                                              << "" << 1 << -1 << true;
    QTest::newRow("search button") << "search"
                                   << "maple 2020" << 1 << -1 << true;
    QTest::newRow("gold coins") << "gGoldCoinsItem24"
                                << "" << 2 << 24 << true;
    QTest::newRow("gold bars") << "gGoldBarsItem5"
                               << "" << 3 << 5 << true;
    QTest::newRow("silver coins") << "gSilverCoinsItem16"
                                  << "" << 4 << 16 << true;
    QTest::newRow("silver bars") << "gSilverBarsItem12"
                                 << "" << 5 << 12 << true;
}

// Sets off one of three callers, by command, search button or gallery click, and compares the
// single recorded call with the row. For the gallery and the add command the keyword has to be
// empty, which is what searchText holds in those rows.
void TestFrmMainTools::addWindowCallers() {
    QFETCH(QString, caller);
    QFETCH(QString, searchText);
    QFETCH(int, mode);
    QFETCH(int, tag);
    QFETCH(bool, autoSearch);
    // A child widget counts as visible only while its window is shown, so without this both checks
    // of the backstage view would say nothing.
    m_form->show();
    const bool backstage = caller != QLatin1String("add");
    if (backstage) {
        m_form->RibbonBackstageView->Popup();
        QVERIFY(m_form->RibbonBackstageView->isVisible());
    }
    if (caller == QLatin1String("add")) {
        QVERIFY(m_form->actAdd->Execute());
    } else if (caller == QLatin1String("search")) {
        m_form->edtBackstageSearch->setText(searchText);
        m_form->btnBackstageSearch->click();
    } else {
        const auto [group, item] = m_form->BackstageGalleryAdd->FindItem(caller);
        // FindItem reports an unknown name with a negative group, which must not reach ClickItem.
        QVERIFY(group >= 0);
        m_form->BackstageGalleryAdd->ClickItem(group, item);
    }
    QCOMPARE(m_addCalls.size(), 1);
    const TAddCall call = m_addCalls.first();
    QCOMPARE(int(call.Mode), mode);
    QCOMPARE(call.Tag, tag);
    QCOMPARE(call.Keyword, searchText);
    QCOMPARE(call.AutoSearch, autoSearch);
    // The backstage view closes behind the add window once that window runs.
    if (backstage)
        QVERIFY(call.BackstageClosed);
    // The runner returned an empty list here, so opening the window alone must not add a record.
    QCOMPARE(Items().RecordCount(), 4);
}

void TestFrmMainTools::galleryHoldsThePresets() {
    const TRibbonGallery* gallery = m_form->BackstageGalleryAdd;
    const QStringList groups{"gGoldCoins", "gSilverCoins", "gGoldBars", "gSilverBars"};
    // Listed in the order of the groups, 71 presets in all. Adding or removing a preset means
    // changing the number here.
    const QList<int> counts{22, 21, 14, 14};
    QCOMPARE(gallery->GroupCount(), 4);
    for (int g = 0; g < 4; ++g) {
        QCOMPARE(gallery->GroupName(g), groups[g]);
        QCOMPARE(gallery->ItemCount(g), counts[g]);
        for (int i = 0; i < gallery->ItemCount(g); ++i)
            QVERIFY(gallery->Item(g, i).Tag > 0);
    }
    QCOMPARE(gallery->GroupCaption(0), QStringLiteral("Gold coins"));
    // Captions and mints as the catalogue's presets are known by, slips included.
    const auto item = [gallery](const char* name) {
        const auto [group, index] = gallery->FindItem(QString::fromLatin1(name));
        return gallery->Item(group, index);
    };
    QCOMPARE(gallery->Item(0, 0).Caption, QStringLiteral("American Eagles"));
    QCOMPARE(gallery->Item(0, 0).Tag, 19);
    QCOMPARE(item("gGoldCoinsItem24").Caption, QStringLiteral("Kruggerands"));
    QCOMPARE(item("gGoldCoinsItem24").Hint, QStringLiteral("South Afican mint"));
    QCOMPARE(item("gGoldCoinsItem2").Hint, QString());
    QCOMPARE(item("gSilverCoinsItem9").Caption, QStringLiteral("Swans series"));
    QCOMPARE(item("gSilverCoinsItem9").Hint, QStringLiteral("Perth Mint"));
    QCOMPARE(gallery->Item(2, 0).Caption, QStringLiteral("Austrian mint"));
    QCOMPARE(gallery->Item(3, 13).Caption, QStringLiteral("Valcambi"));
    // The pictures of the presets.
    QVERIFY(!item("gGoldCoinsItem1").Picture.isNull());
    QVERIFY(!item("gSilverBarsItem1").Picture.isNull());
}

void TestFrmMainTools::galleryIgnoresClicksWithoutATag() {
    TRibbonGallery* gallery = m_form->BackstageGalleryAdd;
    // Name and caption are filled in but Tag keeps its default. AddItem returns the position
    // within the group, which ClickItem needs.
    TRibbonGalleryItem untagged;
    untagged.Name = QStringLiteral("untagged");
    untagged.Caption = QStringLiteral("Nothing");
    const int item = gallery->AddItem(0, untagged);
    gallery->ClickItem(0, item);
    QVERIFY(m_addCalls.isEmpty());
}

void TestFrmMainTools::chosenItemsAreInsertedInOrder() {
    // The names are out of alphabetical order on purpose: inserting by name would give
    // Alpha,Mu,Zeta instead of Zeta,Alpha,Mu.
    m_toAdd = {NewItem(QStringLiteral("Zeta")), NewItem(QStringLiteral("Alpha"), 1),
               NewItem(QStringLiteral("Mu"), 2)};
    const std::weak_ptr<TMetalAsset> first = m_toAdd.first();
    QVERIFY(m_form->actAdd->Execute());
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(Items().RecordCount(), 7);
    QCOMPARE(Items().State(), TLWDataSetState::Browse);
    // Had the insertion left the controls disabled, the grid would no longer follow the data set.
    QVERIFY(!Items().ControlsDisabled());
    // Picks the last three records by ID. With a highest ID of 7 these are 5, 6 and 7, and the
    // inner ORDER BY puts the names in the order of insertion before they are joined.
    QCOMPARE(FileValue(QStringLiteral("SELECT group_concat(Name, ',') FROM (SELECT Name FROM tblCoins "
                                      "WHERE ID > (SELECT MAX(ID) - 3 FROM tblCoins) ORDER BY ID)"))
                 .toString(),
             QStringLiteral("Zeta,Alpha,Mu"));
    // NewItem sets no purchase date, yet the file holds today's in ISO form.
    QCOMPARE(FileValue(QStringLiteral("SELECT PurchaseDate FROM tblCoins WHERE Name = 'Mu'")).toString(),
             QDate::currentDate().toString(Qt::ISODate));
    // Handed over and inserted, the items are let go.
    QVERIFY(first.expired());
}

void TestFrmMainTools::closingTheAddWindowEmptyInsertsNothing() {
    // Watches for any change of state. The count of records alone would not notice an insert that
    // was begun and cancelled.
    QSignalSpy state(&Items(), &TLWDataSet::StateChanged);
    QVERIFY(m_form->actAdd->Execute());
    QCOMPARE(m_addCalls.size(), 1);
    QCOMPARE(Items().RecordCount(), 4);
    QCOMPARE(state.count(), 0);
    QVERIFY(m_errors.isEmpty());
}

void TestFrmMainTools::failingInsertInTheMiddleIsReported() {
    // The file refuses one item, as a database refuses a post.
    m_dm->ADConnection.Execute(
        QStringLiteral("CREATE TRIGGER Refuse BEFORE INSERT ON tblCoins WHEN NEW.Name = "
                       "'Broken' BEGIN SELECT RAISE(ABORT, 'This item is refused'); END"));
    // The refused item stands in the middle, so the case can tell apart what was inserted before
    // it and what was not inserted after it.
    m_toAdd = {NewItem(QStringLiteral("Went in")), NewItem(QStringLiteral("Broken")),
               NewItem(QStringLiteral("Left out"))};
    QVERIFY(m_form->actAdd->Execute());
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].contains(QStringLiteral("Went in")), qPrintable(m_errors[0]));
    QVERIFY(m_errors[0].contains(QStringLiteral("Left out")));
    QVERIFY(m_errors[0].contains(QStringLiteral("This item is refused")));
    // Four items and the one that went in: the insertion stops at the refusal and keeps what was
    // already posted.
    QCOMPARE(Items().RecordCount(), 5);
    QCOMPARE(Items().State(), TLWDataSetState::Browse);
    QVERIFY(!Items().ControlsDisabled());
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name = 'Went in'")).toInt(), 1);
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name = 'Left out'")).toInt(), 0);
}

void TestFrmMainTools::optionsWindowReturn_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("addCaption");
    QTest::newRow("cancelled: the language before") << int(mrCancel) << "English"
                                                    << "Add";
    QTest::newRow("accepted: the language chosen") << int(mrOk) << "Pirate"
                                                   << "Plunder";
}

// The runner stands in for the options window: it loads the other language, previews a theme and
// returns the row's result. After a cancel the language and the caption of the add command must be
// the old ones, after OK the new ones.
void TestFrmMainTools::optionsWindowReturn() {
    QFETCH(int, result);
    QFETCH(QString, language);
    QFETCH(QString, addCaption);
    // Two language files: the built-in English and one that renames the add command.
    QTemporaryDir folder;
    QVERIFY(
        QFile::copy(QStringLiteral(":/rcdata/ENGLISHLANG"), folder.filePath(QStringLiteral("English.xml"))));
    QFile pirate(folder.filePath(QStringLiteral("Pirate.xml")));
    QVERIFY(pirate.open(QIODevice::WriteOnly));
    pirate.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Pirate\" LocaleID=\"1033\">\n"
                 "  <String name=\"cSMainactAdd\">Plunder</String>\n</Language>\n");
    pirate.close();
    // QTemporaryDir::path() ends without a slash, so one is added to the folder given here.
    SetLangFolderOverride(folder.path() + QLatin1Char('/'));
    QVERIFY(LoadLanguage(QStringLiteral("English")));
    int themeSeen = -1;
    TLGWMainForm::SetOptionsWindowRunner([&](QWidget*) {
        // The window switches the language and previews another theme.
        LoadLanguage(QStringLiteral("Pirate"));
        m_form->ApplyTheme(ThemeIndex + 1, 0);
        themeSeen = ThemeIndex;
        return result;
    });
    QVERIFY(m_form->actOptions->Execute());
    TLGWMainForm::SetOptionsWindowRunner({});
    QCOMPARE(CurrentLanguageName(), language);
    QCOMPARE(m_form->actAdd->text(), addCaption);
    QVERIFY(themeSeen >= 0);
    // init() loads no language, so the built-in English has to be put back here for the cases that
    // follow. The folder with the two files is deleted when this function returns.
    SetLangFolderOverride(QString());
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

QTEST_MAIN(TestFrmMainTools)
#include "tst_frmMainTools.moc"
