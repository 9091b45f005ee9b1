// The main window's file commands (new, open, save as, remove, regenerate thumbnails) and its
// export and print commands, driven through their actions with the dialogs answered by hooks.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "MarkedLanguage.h"
#include "MessageDlgAnswer.h"
#include "ProgressWindows.h"
#include "TActionList.h"
#include "TCommandProgress.h"
#include "TFileDialog.h"
#include "TGrid.h"
#include "TGridReportLink.h"
#include "TLWAction.h"
#include "TPdfOptionsDialog.h"
#include "TReportFixtureView.h"
#include "TTempSettingsRoot.h"
#include "TTestVfs.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmDBProperties.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uBlankDatabase.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uPictureRules.h"
#include "uSQLiteStatement.h"
#include "uZTSettings.h"
#include "uZTStrings.h"

#include <QDir>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A table view over the open collection's items, in the order the items query holds them; its
// records are the query's rows.
class TItemsView : public TReportFixtureView {
public:
    // The zero handed to the base is not what the view reports: RecordKey and RecordCount below
    // answer from the query instead.
    explicit TItemsView(TDM_InternalData& dm)
        : TReportFixtureView(TGridViewKind::Table, 0, false), m_dm(dm) {}
    // Both overrides ask the data set on each call and cache nothing, so the view stays in step
    // when a removal or a refresh changes the rows.
    qint64 RecordKey(int record) const override { return m_dm.qDS_Items.KeyOf(record); }
    int RecordCount() const override { return m_dm.qDS_Items.RecordCount(); }

private:
    // Not owned. The data module must outlive the view; tests keep to this because cleanup()
    // releases the module after the test's locals are gone.
    TDM_InternalData& m_dm;
};

// A folder no file can be written into: a read-only one; the super-user writes there anyway, but
// not into /sys.
class TUnwritableFolder {
public:
    // Permission bits alone do not tell whether a write will fail, so the constructor tries one
    // and picks the path by the result.
    TUnwritableFolder() {
        // Execute permission is kept so that names inside the folder can still be looked up; what
        // is taken away is the creation of files.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(QDir(m_dir.path()).filePath(QStringLiteral("probe")));
        // The open succeeds for a user whom the permission bits do not bind. The probe is then
        // removed again and the path switches to /sys.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            m_path = QStringLiteral("/sys");
        } else {
            m_path = m_dir.path();
        }
    }
    ~TUnwritableFolder() {
        // Write permission has to come back here: m_dir is destroyed after this body runs, and it
        // could not delete its folder while that is read-only.
        QFile::setPermissions(m_dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TUnwritableFolder(const TUnwritableFolder&) = delete;
    TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;
    // Builds a name and creates nothing, so a test can check afterwards that no file appeared
    // under it.
    QString FilePath(const QString& name) const { return QDir(m_path).filePath(name); }

private:
    // Kept for the whole life of the object even when m_path points to /sys, since the destructor
    // restores this folder's permissions in either case.
    QTemporaryDir m_dir;
    QString m_path;
};

// Reads the first column of the first row through a read-only connection of its own, so the figure
// is what the file holds and not what the data set has in memory. The result is -1 when the
// statement gives no row; a COUNT(*) over an empty table does give one, so that case is 0.
int countRows(const QString& path, const QString& sql) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement statement(db, sql);
    return statement.Step() ? int(statement.ColumnInt64(0)) : -1;
}

} // namespace

// Runs the commands of a real main window against a fresh settings root, folder and data module
// for each test. initTestCase() installs hooks once that record errors, opened addresses and file
// dialogs into the members below; init() empties those lists and cleanup() tears the rest down. A
// test queues file names in m_answers, executes an action, then checks the lists, the data module
// and the file on disk.
class TestFileCommands : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempSettingsRoot> m_root;
    // The global Settings points at this object from init() to cleanup().
    std::unique_ptr<TZTRegistrySettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The global DM_InternalData points at this object while a test runs, so the form's commands
    // and the test work on the same open collection.
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TDataModuleImages> m_images;
    // Texts that reached the error message handler. They are kept apart from the message dialogs a
    // TMessageDlgAnswerer records, so a test can tell by which of the two ways a failure was
    // reported.
    QStringList m_errors;
    // Addresses handed to the shell-open hook, in order. The exports are checked against this
    // list.
    QList<QUrl> m_opened;
    // The names the file dialogs answer with, in turn; each dialog seen.
    QStringList m_answers;
    // Copies taken before the hook fills in an answer, so FileName here is what the command
    // proposed and not what the test replied.
    QList<TFileDialog> m_dialogs;

    // The tests get their windows through here, directly or by ShowItems(), so they run with the
    // action list's idle updates off.
    std::unique_ptr<TLGWMainForm> NewForm() {
        auto form = std::make_unique<TLGWMainForm>();
        form->ActionList->SetIdleUpdates(false);
        return form;
    }
    // A main window showing the open collection's items in its table view.
    struct TItemsWindow {
        // Declared before Form and therefore destroyed after it: the form is given a raw pointer
        // to this view and must not be left holding it once the view is gone.
        std::unique_ptr<TItemsView> View;
        std::unique_ptr<TLGWMainForm> Form;
    };
    // Callers open the collection first, because the view reads its rows from m_dm. Returning the
    // struct moves the two pointers, so the address given to the form stays valid.
    TItemsWindow ShowItems() {
        TItemsWindow window{std::make_unique<TItemsView>(*m_dm), NewForm()};
        // Setting the view does not yet make it the active one; executing actViewTable after it
        // does, and the commands act on the active view.
        window.Form->SetGridView(TLGWMainForm::GridLevelTableView, window.View.get());
        window.Form->actViewTable->Execute();
        return window;
    }
    // A name inside this test's temporary folder; the file itself need not exist.
    QString Path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase() {
        // Registered before any connection opens, so that a test can fail the disk under them.
        TTestVfs::Instance();
        // Fixes the locale so that text formatted through it does not vary with the machine's own
        // settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        CreateLanguageObject();
        // Loaded before any form is made, since the tests compare English texts word for word. A
        // failure here makes Qt Test skip the test functions.
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        InitializeStyles();
        // Made once for the whole run, unlike the data module, which init() makes anew for each
        // test.
        m_images = std::make_unique<TDataModuleImages>();
        DataModuleImages = m_images.get();
        SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
        SetShellOpenHook([this](const QUrl& url) { m_opened << url; });
        // Stands in for the user in every file dialog. The dialog is recorded first, then given
        // the next queued name; with the queue empty the hook returns false and leaves FileName as
        // it was.
        TFileDialog::SetHook([this](TFileDialog& dialog) {
            m_dialogs << dialog;
            if (m_answers.isEmpty())
                return false;
            dialog.FileName = m_answers.takeFirst();
            return true;
        });
    }

    // The hooks capture this object and have to go before it does. The global image pointer is
    // cleared before the module it points at is released, so it does not dangle.
    void cleanupTestCase() {
        TFileDialog::SetHook({});
        SetShellOpenHook({});
        SetErrorMessageHandler({});
        DataModuleImages = nullptr;
        m_images.reset();
        FinalizeStyles();
    }

    // The order matters: the settings root comes first, then the settings object and its key, then
    // the data module, which is made with the global Settings already in place.
    void init() {
        m_root = std::make_unique<TTempSettingsRoot>();
        m_settings = std::make_unique<TZTRegistrySettings>();
        m_settings->RootKey = HKEY_CURRENT_USER;
        m_settings->KeyPath = QStringLiteral("Software\\Acme\\Vault");
        Settings = m_settings.get();
        m_dir = std::make_unique<QTemporaryDir>();
        // The new-collection test expects its dialog to start in this folder, so the default is
        // written before a command can read it.
        m_settings->SetStringValue(QStringLiteral("DefaultDBFolder"), QString(), m_dir->path());
        m_dm = std::make_unique<TDM_InternalData>();
        DM_InternalData = m_dm.get();
        // These are globals or members that outlive a test; without clearing them one test would
        // see the path, errors and dialogs of the one before.
        DBPath.clear();
        m_errors.clear();
        m_opened.clear();
        m_answers.clear();
        m_dialogs.clear();
    }

    // Undoes init() backwards, clearing each global before its object goes. The data module is
    // released before the folder, so the collection file is no longer in use when the folder is
    // deleted.
    void cleanup() {
        DM_InternalData = nullptr;
        m_dm.reset();
        Settings = nullptr;
        m_settings.reset();
        m_dir.reset();
        m_root.reset();
    }

    void newWritesABlankCollectionAndOpensIt() {
        auto form = NewForm();
        // Given without an extension: "mine" has to come out as mine.db, both on disk and in the
        // window's document name.
        m_answers << Path("mine");
        // Has no button to press because no question is expected; it is here so that Seen() can
        // prove none came up.
        TMessageDlgAnswerer answers;
        QVERIFY(form->actDBNew->Execute());
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(m_dialogs[0].Filter, QStringLiteral("Database File (*.db)|*.db|All files (*.*)|*.*"));
        QCOMPARE(m_dialogs[0].DefaultExt, QStringLiteral("db"));
        QCOMPARE(m_dialogs[0].InitialDir, m_dir->path());
        QCOMPARE(m_dm->DBFileName(), Path("mine.db"));
        // The document name is the file name without its folder, whereas DBFileName() holds the
        // full path.
        QCOMPARE(form->DocumentName(), QStringLiteral("mine.db"));
        QVERIFY(answers.Seen().isEmpty());
    }

    // Onto the file open now: asked about plainly; No keeps it, Yes replaces it with an empty one
    // after closing it.
    void newOntoTheOpenFile() {
        // The fixture writes collection.db with the given number of items, here five, so a kept
        // file shows 5 records and a replaced one shows 0.
        const QString path = CollectionFixture::Create(*m_dir, 5);
        QVERIFY(m_dm->OpenDatabase(path));
        auto form = NewForm();
        TMessageDlgAnswerer answers(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
        m_answers << path;
        QVERIFY(form->actDBNew->Execute());
        // One question, with No as its default button, so that pressing Enter by mistake does not
        // empty the open collection.
        QCOMPARE(answers.Seen().size(), 1);
        QVERIFY(answers.Last().Text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(answers.Last().DefaultButton, QStringLiteral("No"));
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);

        // The same answerer goes on with a new reply. The file name is queued again because the
        // first run used it up.
        answers.SetAnswer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
        m_answers << path;
        QVERIFY(form->actDBNew->Execute());
        QVERIFY(m_dm->Connected());
        QCOMPARE(m_dm->DBFileName(), path);
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 0);
        // Counted in the file as well: an empty data set alone would not show that the rows on
        // disk are gone.
        QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")), 0);
    }

    void saveAsCopiesAndOpensTheCopy() {
        const QString path = CollectionFixture::Create(*m_dir, 5);
        QVERIFY(m_dm->OpenDatabase(path));
        auto form = NewForm();
        TMessageDlgAnswerer answers;
        // Onto the open file itself: nothing asked, nothing copied, the same file open again.
        m_answers << path;
        QVERIFY(form->actDBSaveAs->Execute());
        QVERIFY(answers.Seen().isEmpty());
        QCOMPARE(m_dm->DBFileName(), path);
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);

        // The extension is added as for a new collection, and the copy, not the source, is the
        // file open afterwards, with the same five items.
        m_answers << Path("copy");
        QVERIFY(form->actDBSaveAs->Execute());
        QCOMPARE(m_dm->DBFileName(), Path("copy.db"));
        QCOMPARE(form->DocumentName(), QStringLiteral("copy.db"));
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);

        // An existing file is replaced only when the user says so.
        answers.SetAnswer(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
        m_answers << path;
        m_dm->OpenDatabase(Path("copy.db"));
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        m_answers.clear();
        m_answers << path;
        QVERIFY(form->actDBSaveAs->Execute());
        // Seen() runs on from the start of the test, so a size of 1 also confirms that the two
        // earlier saves asked nothing.
        QCOMPARE(answers.Seen().size(), 1);
        QCOMPARE(m_dm->DBFileName(), Path("copy.db"));
    }

    // With no file open there is nothing to copy, so nothing is asked: the file chosen is opened.
    void saveAsWithNoFileOpenOpensTheFileChosen() {
        const QString path = CollectionFixture::Create(*m_dir, 5);
        auto form = NewForm();
        // The premise of the test: init() made a data module but nothing has opened a file in it
        // yet.
        QVERIFY(!m_dm->Connected());
        TMessageDlgAnswerer answers;
        m_answers << path;
        QVERIFY(form->actDBSaveAs->Execute());
        QVERIFY(answers.Seen().isEmpty());
        QCOMPARE(m_dm->DBFileName(), path);
        QCOMPARE(form->DocumentName(), QStringLiteral("collection.db"));
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);
    }

    void openingAMissingFileSaysSoAndKeepsTheOpenOne() {
        const QString path = CollectionFixture::Create(*m_dir, 2);
        QVERIFY(m_dm->OpenDatabase(path));
        auto form = NewForm();
        // The collection was opened through the data module and not by a command, so the form is
        // told the name here. The check after the failed open then shows that the name was left
        // alone.
        form->SetDocumentName(QStringLiteral("collection.db"));
        TMessageDlgAnswerer answers;
        m_answers << Path("gone.db");
        QVERIFY(form->actDBOpen->Execute());
        QCOMPARE(answers.Seen().size(), 1);
        QVERIFY(answers.Last().Text.contains(QDir::toNativeSeparators(Path("gone.db"))));
        // The missing file is noticed without giving up the open one: the path is still the first
        // collection's.
        QCOMPARE(m_dm->DBFileName(), path);
        QCOMPARE(form->DocumentName(), QStringLiteral("collection.db"));

        // A name typed without its extension finds the file with it.
        CreateBlankDatabase(Path("other.db"));
        // "other" does not exist as typed, but other.db does, so the command opens that and shows
        // no second message that would need an answer.
        m_answers << Path("other");
        QVERIFY(form->actDBOpen->Execute());
        QCOMPARE(m_dm->DBFileName(), Path("other.db"));
        QCOMPARE(form->DocumentName(), QStringLiteral("other.db"));
    }

    void removeDeletesTheSelectionInOneTransactionAndCompacts() {
        const QString path = CollectionFixture::Create(*m_dir, 5, 20000);
        QVERIFY(m_dm->OpenDatabase(path));
        const TItemsWindow window = ShowItems();
        auto& form = window.Form;
        // Three rows that do not lie side by side, out of five, so two must remain.
        window.View->SetSelected({0, 2, 4});
        // Keys are noted before the removal because row numbers shift: once row 0 is gone, the old
        // row 1 takes its number, while a key still tells which item is meant.
        const QList<qint64> keys{m_dm->qDS_Items.KeyOf(0), m_dm->qDS_Items.KeyOf(2),
                                 m_dm->qDS_Items.KeyOf(4)};

        // No deletes nothing.
        TMessageDlgAnswerer answers(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
        QVERIFY(form->actRemoveSelected->Execute());
        QCOMPARE(answers.Last().Text, QStringLiteral("Do you want to delete selected item(s)?"));
        QCOMPARE(answers.Last().DefaultButton, QStringLiteral("No"));
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);

        // Attached after the refused removal, so the log holds the statements of the confirmed one
        // and the counts below are exact.
        CollectionFixture::TStatementLog log;
        log.Attach(m_dm->ADConnection);
        answers.SetAnswer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
        QVERIFY(form->actRemoveSelected->Execute());
        // Tracing is switched off before the log is examined and before it goes out of scope,
        // since the connection would otherwise still call into it.
        sqlite3_trace_v2(m_dm->ADConnection.Handle(), 0, nullptr, nullptr);
        QCOMPARE(answers.Seen().size(), 2);
        QCOMPARE(log.Matching(QStringLiteral("BEGIN")).size(), 1);
        QCOMPARE(log.Matching(QStringLiteral("DELETE")).size(), 3);
        QCOMPARE(log.Matching(QStringLiteral("COMMIT")).size(), 1);
        // The first COMMIT must come after the last DELETE. With a commit per item the order would
        // be DELETE, COMMIT, DELETE, and the first COMMIT would stand before the last DELETE. A
        // missing COMMIT gives index -1 and fails too.
        QVERIFY(log.Texts.indexOf(QRegularExpression(QStringLiteral("^COMMIT"))) >
                log.Texts.lastIndexOf(QRegularExpression(QStringLiteral("^DELETE"))));
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 2);
        for (qint64 key : keys)
            QCOMPARE(m_dm->qDS_Items.RowOfKey(key), -1);
        // Read through a second connection, which sees only what was committed.
        QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")), 2);
        // Compacted: no free pages left behind by the deleted photos.
        QCOMPARE(countRows(path, QStringLiteral("PRAGMA freelist_count")), 0);
        QVERIFY(m_errors.isEmpty());
    }

    // Run while the items still arrive, remove waits for every item under a busy cursor, then
    // deletes the selection; closing the window ends a load that is still held.
    void commandsDuringTheLoad() {
        const QString path = CollectionFixture::Create(*m_dir, 40);
        // Background loading, the first screen and the hold are set before the file is opened,
        // because opening starts the load they govern.
        m_dm->SetLoadInBackground(true);
        // Five rows are there at once, and the hold keeps the other 35 back, which gives the test
        // a load that is surely unfinished when the command runs.
        m_dm->qDS_Items.SetFirstScreen({5, {}, {}, {}});
        m_dm->qDS_Items.HoldLoad(0);
        QVERIFY(m_dm->OpenDatabase(path));
        QVERIFY(m_dm->qDS_Items.Loading());
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);
        {
            const TItemsWindow window = ShowItems();
            // Both rows lie within the five already loaded, so their keys can be read before the
            // rest arrives.
            window.View->SetSelected({0, 2});
            const QList<qint64> keys{m_dm->qDS_Items.KeyOf(0), m_dm->qDS_Items.KeyOf(2)};
            TMessageDlgAnswerer answers(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
            QVERIFY(window.Form->actRemoveSelected->Execute());
            // The command has let the load finish by itself: 40 items less the 2 removed leaves
            // 38, where working on the first screen alone would have left 3.
            QVERIFY(!m_dm->qDS_Items.Loading());
            QCOMPARE(m_dm->qDS_Items.RecordCount(), 38);
            for (qint64 key : keys)
                QCOMPARE(m_dm->qDS_Items.RowOfKey(key), -1);
            QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")), 38);
        }
        // The first load has run to its end, so a new hold is set for the load that reopening
        // starts. The background setting and the first screen still apply.
        m_dm->qDS_Items.HoldLoad(0);
        QVERIFY(m_dm->OpenDatabase(path));
        QVERIFY(m_dm->qDS_Items.Loading());
        {
            const TItemsWindow window = ShowItems();
            window.Form->close();
            QVERIFY(!m_dm->qDS_Items.Loading());
            // Runs the event loop for a moment, so that rows still on their way after the close
            // would arrive and change the count from 5.
            QTest::qWait(20);
            QCOMPARE(m_dm->qDS_Items.RecordCount(), 5);
        }
        QVERIFY(m_errors.isEmpty());
    }

    // New and Save as onto a name that cannot be written: the error names the file, and the file
    // open before stays open.
    void aCollectionFileThatCannotBeWrittenIsReported_data() {
        // One row per command. Qt Test runs init() and cleanup() around each, so the second starts
        // from a new folder and collection.
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("new") << false;
        QTest::newRow("save as") << true;
    }
    void aCollectionFileThatCannotBeWrittenIsReported() {
        QFETCH(bool, saveAs);
        const QString path = CollectionFixture::Create(*m_dir, 3);
        QVERIFY(m_dm->OpenDatabase(path));
        auto form = NewForm();
        form->SetDocumentName(QStringLiteral("collection.db"));
        // Declared after the form and const, since the test needs nothing from it but a path; the
        // folder's permissions are restored when it goes out of scope, also after a failed check.
        const TUnwritableFolder locked;
        const QString target = locked.FilePath(QStringLiteral("other.db"));
        TMessageDlgAnswerer answers;
        m_answers << target;
        QVERIFY((saveAs ? form->actDBSaveAs : form->actDBNew)->Execute());
        // This failure comes through the error handler, not as a message dialog recorded by the
        // answerer.
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors[0].contains(QDir::toNativeSeparators(target)), qPrintable(m_errors[0]));
        // Nothing half-written may be left under the chosen name.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(m_dm->DBFileName(), path);
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 3);
        QCOMPARE(form->DocumentName(), QStringLiteral("collection.db"));
    }

    // The deletion is kept; the compaction that fails after it is reported on its own, naming the
    // file.
    void aFailedCompactionIsReportedApart() {
        const QString path = CollectionFixture::Create(*m_dir, 5, 20000);
        QVERIFY(m_dm->OpenDatabase(path));
        const TItemsWindow window = ShowItems();
        auto& form = window.Form;
        window.View->SetSelected({1, 3});
        // The deletion's journal is the first write; every file opened after it (the compaction's)
        // is on a full disk.
        TTestVfs& vfs = TTestVfs::Instance();
        // Serves as a scope guard: a shared_ptr made with a deleter calls it even for a null
        // pointer. A failed QVERIFY returns from the function at once, and the full disk would
        // then spill over into the next test.
        const std::shared_ptr<void> reset(nullptr, [&vfs](void*) { vfs.Reset(); });
        const QString folder = m_dir->path();
        // The disk is not filled from the start, as that would stop the deletion as well. Waiting
        // for the journal lets the deletion go through and catches what follows.
        vfs.SetWriteHook(QStringLiteral("^collection\\.db-journal$"),
                         [&vfs, folder] { vfs.SetFullFolder(folder, 0); });
        // Yes to the question, OK to the warning.
        TMessageDlgAnswerer answers([](QDialog& dialog) {
            // The two dialogs are told apart by their buttons: the question has a Yes button, the
            // warning has just OK.
            const bool question = dialog.findChild<QWidget*>(QStringLiteral("Yes")) != nullptr;
            TMessageDlgAnswerer::PressButton(question ? QStringLiteral("Yes") : QStringLiteral("OK"))(dialog);
        });
        QVERIFY(form->actRemoveSelected->Execute());
        // The disk is made normal again before the checks, which open the file through connections
        // of their own. The guard's later reset then changes nothing.
        vfs.Reset();
        QCOMPARE(answers.Seen()[1].ButtonNames, QStringList{QStringLiteral("OK")});
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(answers.Seen().size(), 2);
        QVERIFY2(answers.Last().Text.contains(QStringLiteral("deleted")), qPrintable(answers.Last().Text));
        QVERIFY(answers.Last().Text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 3);
        QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")), 3);
        // Free pages are still there, which proves the compaction really did fail and the warning
        // was not shown over a successful one.
        QVERIFY(countRows(path, QStringLiteral("PRAGMA freelist_count")) > 0);
        TSQLiteConnection db;
        db.Open(path, SQLITE_OPEN_READONLY);
        // A failed compaction must leave the file sound as well as complete, so SQLite is asked to
        // check its structure.
        TSQLiteStatement check(db, QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.Step());
        QCOMPARE(check.ColumnText(0), QStringLiteral("ok"));
    }

    void regenerateMakesTheThumbnailsFromThePhotos() {
        const QString path = CollectionFixture::Create(*m_dir, 4);
        QVERIFY(m_dm->OpenDatabase(path));
        {
            // The thumbnails are cleared behind the data set's back by a separate connection,
            // closed by the end of this block before anything else reads the file.
            TSQLiteConnection db;
            db.Open(path);
            db.Execute(QStringLiteral("UPDATE tblCoins SET ThumbFront = NULL, ThumbBack = NULL"));
        }
        // The data set was filled when the file was opened, so it has to read again to see the
        // cleared thumbnails.
        m_dm->qDS_Items.Refresh();
        auto form = NewForm();
        QVERIFY(form->actRegenerateThumbs->Execute());
        TLWDataSet& items = m_dm->qDS_Items;
        const int photo = items.FieldByName(QStringLiteral("PhotoFront"))->Index();
        const int thumb = items.FieldByName(QStringLiteral("ThumbFront"))->Index();
        const int back = items.FieldByName(QStringLiteral("ThumbBack"))->Index();
        for (int row = 0; row < items.RecordCount(); ++row) {
            // With no photo there is no source to compare with, so a decodable image of the right
            // height is enough; an image that fails to decode has height 0 and is caught.
            if (items.IsNull(row, photo)) {
                // Item 3 has no photos: the blank of its metal (0) and type (coin) on both sides.
                const QImage front = QImage::fromData(items.Value(row, thumb).toByteArray());
                QCOMPARE(front.height(), ThumbnailHeight);
                QVERIFY(!items.IsNull(row, back));
            } else {
                // Compared byte for byte with a thumbnail made here from the same photo, so a
                // thumbnail taken from another row's photo would fail.
                QCOMPARE(items.Value(row, thumb).toByteArray(),
                         MakeThumbnail(items.Value(row, photo)).toByteArray());
            }
        }
        // The loop above looked at the data set; this confirms that both thumbnails of every row
        // were also written to the file.
        QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE ThumbFront IS NULL OR "
                                                "ThumbBack IS NULL")),
                 0);
    }

    void exportWritesTheFormatsExtensionAndOpensIt() {
        auto form = NewForm();
        // The fixture view brings its own records, so no collection has to be open for an export.
        TReportFixtureView view;
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        TMessageDlgAnswerer answers;
        // The format decides the extension, not the typed name: report.txt becomes report.csv, and
        // no report.txt is written.
        m_answers << Path("report.txt");
        QVERIFY(form->actExportCSV->Execute());
        QCOMPARE(m_dialogs.last().Filter, QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"));
        QVERIFY(m_dialogs.last().InitialDir.isEmpty());
        QVERIFY(m_dialogs.last().FileName.isEmpty());
        QVERIFY(QFile::exists(Path("report.csv")));
        QVERIFY(!QFile::exists(Path("report.txt")));
        QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(Path("report.csv"))}));

        // Excel writes .xlsx; an existing file is replaced only on Yes, asked about its final name.
        m_answers << Path("report.xls");
        QVERIFY(form->actExportExcel->Execute());
        QCOMPARE(m_dialogs.last().Filter, QStringLiteral("Excel files (*.xlsx)|*.xlsx|All files (*.*)|*.*"));
        QVERIFY(QFile::exists(Path("report.xlsx")));
        answers.SetAnswer(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
        // "report" becomes report.xlsx, which the export before has just written. The question
        // must name that final file, not the name as typed.
        m_answers << Path("report");
        QVERIFY(form->actExportExcel->Execute());
        QVERIFY(answers.Last().Text.contains(QDir::toNativeSeparators(Path("report.xlsx"))));
        // The two are the CSV and the first workbook; the refused export adds nothing.
        QCOMPARE(m_opened.size(), 2);
    }

    // Cancel in the progress window: no file, nothing opened, nothing reported.
    void aCancelledExportLeavesNothing() {
        auto form = NewForm();
        TReportFixtureView view(TGridViewKind::Table, 3000);
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        // Starts at zero, so the later check also fails when the progress hook was not called at
        // all.
        qint64 seen = 0;
        // Returning false cancels. The export goes on while done is below 1000 and stops at the
        // first call that reaches it, well before the total.
        TCommandProgress::SetHook([&seen](qint64 done, qint64 total) {
            seen = total;
            return done < 1000;
        });
        // Takes the hook off on every way out; it refers to a local variable and must not be
        // called after the test returns.
        const std::shared_ptr<void> restore(nullptr, [](void*) { TCommandProgress::SetHook({}); });
        TMessageDlgAnswerer answers;
        m_answers << Path("big");
        QVERIFY(form->actExportXML->Execute());
        // The total is larger than the view's 3000 records, so the cancel at 1000 comes in the
        // middle of the work.
        QVERIFY(seen > 3000);
        QVERIFY(!QFile::exists(Path("big.xml")));
        // Hidden files are counted too, so a temporary file left beside the target would also fail
        // the test.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(answers.Seen().isEmpty());
        QVERIFY(m_errors.isEmpty());
    }

    // The message shows with no progress window left that could come back over it.
    void anExportIntoAFolderThatCannotBeWrittenIsReported_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("HTML") << "html";
        QTest::newRow("PDF") << "pdf";
    }

    void anExportIntoAFolderThatCannotBeWrittenIsReported() {
        QFETCH(QString, format);
        auto form = NewForm();
        TReportFixtureView view;
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        const TUnwritableFolder locked;
        const QString target = locked.FilePath(QStringLiteral("view.") + format);
        // Filled while the message is on screen, because progress windows that had gone by the
        // time the command returned would be missed afterwards.
        QStringList progressAtMessage;
        TMessageDlgAnswerer answers([&progressAtMessage](QDialog& dialog) {
            progressAtMessage << ProgressWindowsThatCanShow();
            TMessageDlgAnswerer::PressButton(QStringLiteral("OK"))(dialog);
        });
        // Accepts the PDF options at once, as no one is there to press a button. It is set for
        // both formats, though the HTML export does not need it.
        TPdfOptionsDialog::SetHook([](TPdfOptionsDialog&) { return true; });
        const auto restore = qScopeGuard([] { TPdfOptionsDialog::SetHook({}); });
        m_answers << target;
        QVERIFY((format == QLatin1String("pdf") ? form->actExportPDF : form->actExportHTML)->Execute());
        QCOMPARE(answers.Seen().size(), 1);
        // The file name appears as the test passed it, without conversion to native separators,
        // unlike in the collection messages.
        QVERIFY(answers.Last().Text.startsWith(QStringLiteral("Cannot create file \"%1\".").arg(target)));
        // On failure the names of the offending progress windows are printed, one to a line.
        QVERIFY2(progressAtMessage.isEmpty(), qPrintable(progressAtMessage.join(QLatin1Char('\n'))));
        QVERIFY(ProgressWindowsThatCanShow().isEmpty());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!QFile::exists(target));
    }

    void aPdfOfTheActiveView() {
        auto form = NewForm();
        TReportFixtureView view(TGridViewKind::Table, 30);
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        // The title offered for the PDF is built from this name, so it has to be set before the
        // export: coins.db must appear at its end.
        form->SetDocumentName(QStringLiteral("coins.db"));
        QString title;
        TPdfOptionsDialog::SetHook([&title](TPdfOptionsDialog& dialog) {
            title = dialog.Title();
            return true;
        });
        m_answers << Path("view");
        QVERIFY(form->actExportPDF->Execute());
        TPdfOptionsDialog::SetHook({});
        QCOMPARE(title, QStringLiteral("Ledgerwick - coins.db"));
        QCOMPARE(m_dialogs.last().Filter, QStringLiteral("PDF Document (*.pdf)|*.pdf;"));
        // QFileInfo gives size 0 for a file that does not exist, so this one check covers both a
        // missing and an empty PDF.
        QVERIFY(QFileInfo(Path("view.pdf")).size() > 0);
        QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(Path("view.pdf"))}));
    }

    void quickPrintWithoutAPrinterSaysSo() {
        // With a default printer there would be no message to check, and the command would go on
        // to print.
        if (TGridReportLink::HasDefaultPrinter())
            QSKIP("this machine has a printer");
        auto form = NewForm();
        TReportFixtureView view;
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        TMessageDlgAnswerer answers;
        QVERIFY(form->actPrintQuick->Execute());
        QCOMPARE(answers.Seen().size(), 1);
        QVERIFY(answers.Last().Text.startsWith(QStringLiteral("No printer is installed")));
    }

    void thePreviewOfTheActiveView() {
        auto form = NewForm();
        TReportFixtureView view(TGridViewKind::Table, 200);
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        int pages = 0;
        // The hook receives the preview dialog in place of the user, shows it, reads the page
        // count and closes it again, so that the command can return.
        TGridReportLink::SetPreviewHook([&pages](QPrintPreviewDialog& dialog) {
            dialog.show();
            // The pending events are handled first, so that the preview has been laid out before
            // its pages are counted.
            QCoreApplication::processEvents();
            // If the dialog holds no preview widget, pages stays 0 and the last check fails
            // instead of a null pointer being used.
            if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
                pages = preview->pageCount();
            dialog.close();
        });
        QVERIFY(form->actPrintPreview->Execute());
        TGridReportLink::SetPreviewHook({});
        // A lower bound and not an exact number, because how many of the 200 records fit on a page
        // depends on fonts and paper size.
        QVERIFY(pages >= 3);
    }

    // The commands' questions, messages and progress texts come from the language file: with a
    // language whose text of the id is marked, the text shown carries the mark.
    void textsFollowTheLanguage_data() {
        // Each row names one text id; the test below picks the command that should bring that text
        // up.
        QTest::addColumn<QString>("id");
        QTest::newRow("replacing a file") << "cSMainFileReplaceFmt";
        QTest::newRow("replacing the open collection") << "cSMainFileReplaceOpenFmt";
        QTest::newRow("a file that does not exist") << "cSMainFileNotExistFmt";
        QTest::newRow("export progress") << "cSMainExportProgressFmt";
        QTest::newRow("no printer") << "cSMainNoPrinter";
        QTest::newRow("compaction progress") << "cSMainCompactProgress";
        QTest::newRow("compaction failure after a removal") << "cSMainCompactFailedFmt";
        QTest::newRow("compaction failure in the database properties") << "cSDBPropertiesCompactFailedFmt";
    }

    void textsFollowTheLanguage() {
        QFETCH(QString, id);
        if (id == QLatin1String("cSMainNoPrinter") && TGridReportLink::HasDefaultPrinter())
            QSKIP("this machine has a printer");
        // Kept alive for the whole test, and made before the form, so that whatever the form shows
        // is taken from the marked language.
        const TMarkedLanguage language({id});
        QVERIFY(language.Loaded());
        QStringList shown;
        // Atomic because two threads meet on it: the write hook below blocks its own thread while
        // it waits, so the flag has to be set from another.
        std::atomic_bool polled = false;
        // Wraps the recorder to note that progress has been asked for at least once; the
        // recorder's own result is passed on unchanged.
        TCommandProgress::SetHook(
            [&polled, record = TMarkedLanguage::RecordProgressTexts(shown)](qint64 done, qint64 total) {
                polled = true;
                return record(done, total);
            });
        TTestVfs& vfs = TTestVfs::Instance();
        // One guard for both hooks. They hold references to locals of this test, so they have to
        // be taken off even when a check fails and returns early.
        const std::shared_ptr<void> restore(nullptr, [&vfs](void*) {
            TCommandProgress::SetHook({});
            vfs.Reset();
        });
        // No to a replacement, Yes to a removal, OK to the rest.
        TMessageDlgAnswerer answers([](QDialog& dialog) {
            const auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            const bool question = dialog.findChild<QWidget*>(QStringLiteral("Yes")) != nullptr;
            // A replacement question has a Yes button too, so this must be tested before the
            // button is; otherwise it would be answered Yes. A dialog without the message label
            // counts as no replacement.
            const bool replace = message && message->text().contains(QStringLiteral("replace"));
            TMessageDlgAnswerer::PressButton(replace    ? QStringLiteral("No")
                                             : question ? QStringLiteral("Yes")
                                                        : QStringLiteral("OK"))(dialog);
        });
        auto form = NewForm();
        TReportFixtureView view;
        form->SetGridView(TLGWMainForm::GridLevelTableView, &view);
        form->actViewTable->Execute();
        if (id == QLatin1String("cSMainFileReplaceFmt")) {
            // The file has to exist already, even if empty, or the export would have nothing to
            // ask about.
            QFile existing(Path("report.csv"));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.close();
            m_answers << Path("report.csv");
            QVERIFY(form->actExportCSV->Execute());
        } else if (id == QLatin1String("cSMainFileReplaceOpenFmt")) {
            const QString path = CollectionFixture::Create(*m_dir, 2);
            QVERIFY(m_dm->OpenDatabase(path));
            m_answers << path;
            QVERIFY(form->actDBNew->Execute());
        } else if (id == QLatin1String("cSMainFileNotExistFmt")) {
            m_answers << Path("gone.db");
            QVERIFY(form->actDBOpen->Execute());
        } else if (id == QLatin1String("cSMainExportProgressFmt")) {
            m_answers << Path("report.csv");
            QVERIFY(form->actExportCSV->Execute());
        } else if (id == QLatin1String("cSMainNoPrinter")) {
            QVERIFY(form->actPrintQuick->Execute());
        } else {
            // The three compaction ids are left. Each needs an open collection; two are reached
            // through the database properties and one through a removal.
            const QString path = CollectionFixture::Create(*m_dir, 5, 20000);
            QVERIFY(m_dm->OpenDatabase(path));
            if (id != QLatin1String("cSMainCompactFailedFmt")) {
                if (id == QLatin1String("cSDBPropertiesCompactFailedFmt")) {
                    // Every write to the folder fails.
                    vfs.SetFullFolder(m_dir->path(), 0);
                } else {
                    // The compaction's first write waits until its progress window has been asked.
                    vfs.SetWriteHook(QStringLiteral("^collection\\.db"), [&polled] {
                        // Waits at most 1000 times 10 ms, about ten seconds, and then lets the
                        // write go on, so a progress window that does not come makes the test fail
                        // rather than hang.
                        for (int i = 0; i < 1000 && !polled; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    });
                }
                // Made with the main window as its parent and not shown; clicking its button is
                // enough to start the compaction.
                auto properties = TAbstractLayoutForm::Create<TDBPropertiesForm>(form.get());
                properties->btnVacuum->click();
            } else {
                // The form made above shows the fixture view, whose records are not in the
                // collection. A removal needs a window over the collection's own items, so a
                // second one is made.
                const TItemsWindow window = ShowItems();
                window.View->SetSelected({1, 3});
                // The deletion's journal is the first write; the compaction's writes fail.
                const QString folder = m_dir->path();
                vfs.SetWriteHook(QStringLiteral("^collection\\.db-journal$"),
                                 [&vfs, folder] { vfs.SetFullFolder(folder, 0); });
                QVERIFY(window.Form->actRemoveSelected->Execute());
            }
        }
        // The texts of the message dialogs and of the error handler join the recorded progress
        // texts, so the check need not know by which way a given text is shown.
        for (const TMessageDlgSeen& seen : answers.Seen())
            shown << seen.Text;
        shown << m_errors;
        const QString mark = TMarkedLanguage::Mark(id);
        // One text that starts with the mark is enough, since other texts may be shown on the way.
        // When none does, everything that was shown is printed to help find out why.
        QVERIFY2(std::any_of(shown.begin(), shown.end(),
                             [&mark](const QString& text) { return text.startsWith(mark); }),
                 qPrintable(shown.join(QLatin1Char('\n'))));
    }
};

// Supplies main() with the application object that the widgets need. Because the class is declared
// in a source file, its moc output is included below.
QTEST_MAIN(TestFileCommands)
#include "tst_FileCommands.moc"
