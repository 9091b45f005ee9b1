// The database properties dialog and the about window, each through the main window's command
// that opens it: the texts they show, the compaction with its outcomes, the quotation's choice and
// the links.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "LayoutFormAnswer.h"
#include "MainWindowTest.h"
#include "TActionList.h"
#include "TCommandProgress.h"
#include "TLWAction.h"
#include "TTestVfs.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmAbout.h"
#include "frmDBProperties.h"
#include "frmMain.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

int countRows(const QString& path, const QString& sql) {
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement statement(db, sql);
    return statement.Step() ? int(statement.ColumnInt64(0)) : -1;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A reference must be returned, so a wrong dialog ends the whole run through qFatal instead of
// failing one test.
TDBPropertiesForm& propertiesForm(TAbstractLayoutForm& form) {
    auto* properties = qobject_cast<TDBPropertiesForm*>(&form);
    if (!properties)
        qFatal("the dialog shown is not the database properties dialog");
    return *properties;
}

// What the dialog showed: on opening, and after Vacuum when it was pressed.
struct TSeen {
    QString File;
    QString Size;
    // Stays empty when Vacuum was not pressed.
    QString SizeAfter;
};

// Reads the texts, presses Vacuum when asked, reads them again, then presses OK.
TLayoutFormAnswerer::TAnswer readAndVacuum(TSeen& seen, bool vacuum) {
    // The answer keeps a reference to seen, so the caller's TSeen has to outlive the answerer; the
    // tests declare it first for that reason.
    return [&seen, vacuum](TAbstractLayoutForm& form) {
        TDBPropertiesForm& properties = propertiesForm(form);
        seen.File = properties.FileText();
        seen.Size = properties.FileSizeText();
        if (vacuum) {
            // The size is read straight after click(), so the compaction has to be over, whatever
            // its outcome, by the time the click returns.
            properties.btnVacuum->click();
            seen.SizeAfter = properties.FileSizeText();
        }
        form.btnOK->click();
    };
}

} // namespace

// The dialogs are answered from inside: a test installs its answerer or hook before it executes
// the command, the callback copies out what it saw and presses OK, and the checks on those copies
// follow once Execute has returned.
class TestAboutDBProperties : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    // Messages the program reported since init(), caught by the handler that initTestCase()
    // installs.
    QStringList m_errors;
    // Addresses the program asked the desktop to open, in the order of the requests; theLinks()
    // compares that order too.
    QList<QUrl> m_opened;

    std::unique_ptr<TLGWMainForm> NewForm() {
        auto form = std::make_unique<TLGWMainForm>();
        // With idle updates off, a test that depends on an action's enabled state calls Update
        // itself, as theDialogAndItsCommand() does.
        form->ActionList->SetIdleUpdates(false);
        return form;
    }
    // A collection whose deleted photos left free pages behind, open in the module.
    QString OpenWithFreePages() {
        // Six coins, of which four are deleted below, leave the two that vacuum() counts
        // afterwards.
        const QString path = CollectionFixture::Create(*m_dir, 6, 30000);
        {
            // The inner scope ends this writing connection before the pages are counted and the
            // module opens the file.
            TSQLiteConnection db;
            db.Open(path, SQLITE_OPEN_READWRITE);
            // The limit sits in a subquery because SQLite accepts DELETE with LIMIT only when
            // built with that option. Which four rows go is left open, so tests may rely on the
            // count alone.
            db.Execute(QStringLiteral("DELETE FROM tblCoins WHERE ID IN (SELECT ID FROM tblCoins LIMIT 4)"));
        }
        // Without free pages the compacted case would have nothing to shrink, and enterPressesOK()
        // would pass by comparing 0 with 0. The test also catches the -1 of a query without a row.
        if (countRows(path, QStringLiteral("PRAGMA freelist_count")) <= 0)
            qFatal("the fixture has no free pages");
        // QVERIFY returns without a value, so it cannot be used in a function that returns a path;
        // qFatal stops the run instead.
        if (!m_dm->OpenDatabase(path))
            qFatal("the fixture does not open");
        return path;
    }
    // Runs the main window's about command with the random number r; the window as it was shown.
    struct TAboutSeen {
        // OpenAbout() fills this struct by position, so the order of the fields here and of the
        // values there must change together.
        QString Caption, Company, Product, Version, Quote, Home, HomeHint, Support, SupportHint, OK;
        QSize Size;
        QColor HeaderBack, HeaderText;
        // Starts as the opposite of what theWindow() expects, so a value that was never filled in
        // cannot pass.
        Qt::LayoutDirection Direction = Qt::RightToLeft;
    };
    // The main window is built first, then beforeOpen runs, then the command. Within the hook the
    // values are copied before also is called, so seen describes the window as the program
    // prepared it, not as also left it after showing it or clicking in it.
    TAboutSeen OpenAbout(double r, const std::function<void(TAboutForm&)>& also = {},
                         const std::function<void()>& beforeOpen = {}) {
        TAboutSeen seen;
        int shown = 0;
        // A constant in place of the random number makes the choice of quotation repeatable.
        TAboutForm::SetRandomSource([r] { return r; });
        TAboutForm::SetShowModalHook([&](TAboutForm& form) {
            ++shown;
            seen = {form.windowTitle(),
                    form.lCompany->text(),
                    form.lProductName->text(),
                    form.lVersion->text(),
                    form.lQuote->text(),
                    form.lVisitHomepage->text(),
                    form.lVisitHomepage->toolTip(),
                    form.lTechSupport->text(),
                    form.lTechSupport->toolTip(),
                    form.btnOK->text(),
                    form.size(),
                    form.pnlTop->palette().color(QPalette::Window),
                    form.pnlTop->palette().color(QPalette::WindowText),
                    form.layoutDirection()};
            if (also)
                also(form);
            // Pressed after also has finished, so also works on a window that has not been
            // answered yet.
            form.btnOK->click();
        });
        auto mainForm = NewForm();
        if (beforeOpen)
            beforeOpen();
        mainForm->actAbout->Execute();
        // The hook refers to locals of this call, seen and shown among them, so it must be gone
        // before the function returns.
        TAboutForm::SetShowModalHook({});
        TAboutForm::SetRandomSource({});
        // With no window shown, seen would hold only its defaults, and with two it would describe
        // just the last.
        if (shown != 1)
            qFatal("the about command did not show its window once");
        return seen;
    }

private Q_SLOTS:
    void initTestCase() {
        TTestVfs::Instance();
        // Sizes are formatted with the default locale, so it is fixed here; otherwise the expected
        // "1.5 Kb" would depend on the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(SetUpTestCase());
        // Both callbacks capture this and stay installed for all the tests, until
        // cleanupTestCase() takes them out.
        SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
        SetShellOpenHook([this](const QUrl& url) { m_opened << url; });
    }

    void cleanupTestCase() {
        SetShellOpenHook({});
        SetErrorMessageHandler({});
        TearDownTestCase();
        FreeLanguageObject();
    }

    void init() {
        SetUpTest();
        // Cleared after SetUpTest(), so that a message from the set-up is not counted against the
        // test.
        m_errors.clear();
        m_opened.clear();
        // Filled by position: the second value is shown as the company, the fourth as the product,
        // and the last two are the homepage and support links. All six differ, so a swapped field
        // shows up in theWindow() or theLinks().
        OEMInfo = {QStringLiteral("Vault"),
                   QStringLiteral("Acme Bullion Software"),
                   QStringLiteral("Acme"),
                   QStringLiteral("Vault Keeper"),
                   QStringLiteral("https://acme.example/"),
                   QStringLiteral("https://acme.example/support")};
    }

    void cleanup() {
        // A failed check leaves its test early and may skip the test's own reset, so the simulated
        // faults are lifted here before the teardown touches any files.
        TTestVfs::Instance().Reset();
        TCommandProgress::SetHook({});
        TearDownTest();
        OEMInfo = {};
    }

    // The command is there only while a file is open; the dialog shows OK alone, at its size.
    void theDialogAndItsCommand() {
        auto mainForm = NewForm();
        // Checked before any file is opened, then again below with one open, so both states of the
        // command are seen on the same window.
        mainForm->actDBProperties->Update();
        QVERIFY(!mainForm->actDBProperties->isEnabled());
        const QString path = CollectionFixture::Create(*m_dir, 2);
        QVERIFY(m_dm->OpenDatabase(path));
        mainForm->actDBProperties->Update();
        QVERIFY(mainForm->actDBProperties->isEnabled());
        // A failed check inside the answer returns from the lambda only: Qt Test records the
        // failure, but the lines after Execute still run.
        TLayoutFormAnswerer answerer([](TAbstractLayoutForm& form) {
            TDBPropertiesForm& properties = propertiesForm(form);
            // isVisible() is false for every child of a hidden window, so without showing the form
            // the check on Cancel would pass for nothing; the geometry is also final only once the
            // layout has run.
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("Database properties"));
            QCOMPARE(properties.lgContainerGroup->title(), QStringLiteral("Database properties"));
            QCOMPARE(properties.btnVacuum->text(),
                     QStringLiteral("Vacuum database (database file size will be reduced)"));
            QCOMPARE(form.size(), QSize(420, 279));
            QVERIFY(form.btnOK->isVisible());
            QVERIFY(!form.btnCancel->isVisible());
            // Top to bottom, nothing cut off.
            QVERIFY(properties.lDBFile->geometry().bottom() < properties.lDBFileSize->geometry().top());
            QVERIFY(properties.lDBFileSize->geometry().bottom() < properties.btnVacuum->geometry().top());
            QVERIFY(properties.btnVacuum->width() >= properties.btnVacuum->sizeHint().width());
            // The button takes 376 of the dialog's 420 pixels, which leaves 44 for its two sides
            // together.
            QCOMPARE(properties.btnVacuum->width(), 376);
            // The path depends on the temporary folder and can take more than one line, so the
            // label's height is compared with what its text needs at this width, not with a fixed
            // number.
            QVERIFY(properties.lDBFile->height() >=
                    properties.lDBFile->heightForWidth(properties.lDBFile->width()));
            form.btnOK->click();
        });
        QVERIFY(mainForm->actDBProperties->Execute());
        QCOMPARE(answerer.Shown(), 1);
        QVERIFY(m_errors.isEmpty());
    }

    // Enter presses OK wherever the focus is, the Vacuum button included, and compacts nothing.
    void enterPressesOK_data() {
        QTest::addColumn<bool>("onVacuum");
        QTest::newRow("focus on OK") << false;
        QTest::newRow("focus on Vacuum") << true;
    }
    void enterPressesOK() {
        QFETCH(bool, onVacuum);
        const QString path = OpenWithFreePages();
        // Greater than zero, as OpenWithFreePages() makes sure, so an unchanged count at the end
        // proves that nothing was compacted.
        const int freePages = countRows(path, QStringLiteral("PRAGMA freelist_count"));
        // Differs from mrOk, so an answer that returned early fails the comparison below.
        int result = -1;
        TLayoutFormAnswerer answerer([onVacuum, &result](TAbstractLayoutForm& form) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            if (onVacuum)
                propertiesForm(form).btnVacuum->setFocus();
            // The key goes to the widget that has the focus, as it would from a keyboard, and to
            // the form itself when none has it.
            QWidget* target = form.focusWidget() ? form.focusWidget() : &form;
            // Confirms the premise of both rows: the focus is on Vacuum in one and elsewhere in
            // the other.
            QCOMPARE(target == propertiesForm(form).btnVacuum, onVacuum);
            QTest::keyClick(target, Qt::Key_Return);
            // Read right after the key press and without a click on OK, so the result can come
            // from Enter alone.
            result = form.result();
        });
        auto form = NewForm();
        QVERIFY(form->actDBProperties->Execute());
        QCOMPARE(answerer.Shown(), 1);
        QCOMPARE(result, int(mrOk));
        QCOMPARE(countRows(path, QStringLiteral("PRAGMA freelist_count")), freePages);
    }

    // "File: " with the full name, "File size: " through FormatFileSize of the size on disk (0 for
    // a missing file), with the user's decimal separator.
    void theFileAndItsSize_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << qint64(0) << false << QStringLiteral("en_US")
                               << QStringLiteral("File size: 0 bytes");
        // 1536 / 1024 = 1.5, a size that needs a decimal separator and so shows which locale was
        // used.
        QTest::newRow("1536 bytes") << qint64(1536) << false << QStringLiteral("en_US")
                                    << QStringLiteral("File size: 1.5 Kb");
        QTest::newRow("1536 bytes, decimal comma")
            << qint64(1536) << false << QStringLiteral("de_DE") << QStringLiteral("File size: 1,5 Kb");
        QTest::newRow("missing") << qint64(0) << true << QStringLiteral("en_US")
                                 << QStringLiteral("File size: 0 bytes");
    }
    void theFileAndItsSize() {
        QFETCH(qint64, size);
        QFETCH(bool, remove);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QString path = CollectionFixture::Create(*m_dir, 2);
        QVERIFY(m_dm->OpenDatabase(path));
        // The module does not read the file while the dialog is open; only its size changes.
        if (remove)
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(QFile::resize(path, size));
        QLocale::setDefault(QLocale(locale));
        // A scope guard: a shared_ptr runs its deleter even for a null pointer, where a unique_ptr
        // would not. The locale is therefore put back when a failed check returns early as well.
        const std::shared_ptr<void> restore(
            nullptr, [](void*) { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
        TSeen seen;
        // Vacuum is not pressed, since the file under the module is by now truncated or gone.
        TLayoutFormAnswerer answerer(readAndVacuum(seen, false));
        auto form = NewForm();
        QVERIFY(form->actDBProperties->Execute());
        QCOMPARE(answerer.Shown(), 1);
        QCOMPARE(seen.File, QStringLiteral("File: ") + QDir::toNativeSeparators(path));
        QCOMPARE(seen.Size, expected);
        QVERIFY(m_errors.isEmpty());
    }

    // Vacuum compacts the file and shows its new size; stopped or failed, the file is as it was
    // and so are the texts; a failure names the file and why.
    void vacuum_data() {
        // The first column picks the obstacle that vacuum() sets up. The second is a fragment
        // expected in the error message, matched without regard to case; when it is empty, no
        // message may appear.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("compacted") << QStringLiteral("compacted") << QString();
        QTest::newRow("read-only") << QStringLiteral("read-only") << QStringLiteral("it is read-only");
        QTest::newRow("no room") << QStringLiteral("no room") << QStringLiteral("full");
        QTest::newRow("stopped") << QStringLiteral("stopped") << QString();
    }
    void vacuum() {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        const QString path = OpenWithFreePages();
        // The whole content is kept, not just the size, so that a rewrite of equal length would be
        // noticed too.
        const QByteArray before = fileBytes(path);
        const QString sizeBefore = QStringLiteral("File size: ") + FormatFileSize(before.size());
        TTestVfs& vfs = TTestVfs::Instance();
        // A reader that keeps the file from being rewritten until it ends; the stop comes first.
        TSQLiteConnection reader;
        if (how == QLatin1String("read-only")) {
            // File modes alone do not hold back a process that runs as root, so the test's file
            // layer is told to honour them.
            vfs.SetHonourFileModes(true);
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (how == QLatin1String("no room")) {
            vfs.SetFullFolder(m_dir->path(), 0);
        } else if (how == QLatin1String("stopped")) {
            reader.Open(path, SQLITE_OPEN_READONLY);
            // A plain BEGIN takes no lock in SQLite; the read transaction starts with the first
            // row fetched below. It then lasts until the COMMIT, even though the statement itself
            // ends with this branch.
            reader.Execute(QStringLiteral("BEGIN"));
            TSQLiteStatement read(reader, QStringLiteral("SELECT COUNT(*) FROM tblCoins"));
            QVERIFY(read.Step());
            // Returning false asks the command to stop. This row expects no message, because a
            // stop the user asked for is not reported as a failure.
            TCommandProgress::SetHook([](qint64, qint64) { return false; });
        }
        TSeen seen;
        TLayoutFormAnswerer answerer(readAndVacuum(seen, true));
        auto form = NewForm();
        QVERIFY(form->actDBProperties->Execute());
        // The faults are needed only while the dialog is open; the checks below read the file
        // under normal conditions.
        vfs.Reset();
        // Only the stopped row opened the reader.
        if (reader.IsOpen())
            reader.Execute(QStringLiteral("COMMIT"));
        // Done for every row and ahead of the checks, so that a failed one does not leave the file
        // read-only.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(answerer.Shown(), 1);
        QCOMPARE(seen.Size, sizeBefore);
        if (how == QLatin1String("compacted")) {
            QVERIFY(m_errors.isEmpty());
            QCOMPARE(countRows(path, QStringLiteral("PRAGMA freelist_count")), 0);
            const qint64 after = QFileInfo(path).size();
            QVERIFY(after < before.size());
            // Compared with the size now on disk, so the dialog must have read the size again
            // after compacting.
            QCOMPARE(seen.SizeAfter, QStringLiteral("File size: ") + FormatFileSize(after));
            QCOMPARE(countRows(path, QStringLiteral("SELECT COUNT(*) FROM tblCoins")), 2);
            // The module's own data set must still hold the two remaining coins, not just the
            // file.
            QCOMPARE(m_dm->qDS_Items.RecordCount(), 2);
            return;
        }
        // From here on only the rows in which nothing may have changed are left.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(seen.SizeAfter, sizeBefore);
        if (reason.isEmpty()) {
            QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
        } else {
            // Must come before the two checks that follow: it returns on a mismatch, so
            // m_errors[0] is reached only when it exists.
            QCOMPARE(m_errors.size(), 1);
            QVERIFY2(m_errors[0].contains(QDir::toNativeSeparators(path)), qPrintable(m_errors[0]));
            QVERIFY2(m_errors[0].contains(reason, Qt::CaseInsensitive), qPrintable(m_errors[0]));
        }
    }

    // 3R rounded half to even: the first and the last quotation for a sixth of the range each.
    void theQuotation_data() {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("index");
        QTest::newRow("0") << 0.0 << 0;
        // 3 x 1/6 = 0.5 goes to the even 0, where rounding half up would give 1.
        QTest::newRow("1/6, half to even") << 1.0 / 6.0 << 0;
        // 3 x 0.25 = 0.75 gives 1.
        QTest::newRow("0.25") << 0.25 << 1;
        // 3 x 0.5 = 1.5 goes to the even 2; rounding half up would agree here, so the rows for 1/6
        // and 5/6 are the ones that tell the two rules apart.
        QTest::newRow("0.5, half to even") << 0.5 << 2;
        // 3 x 5/6 = 2.5 goes to the even 2, not to 3.
        QTest::newRow("5/6, half to even") << 5.0 / 6.0 << 2;
        // 3 x 0.99 = 2.97 gives 3, the last index.
        QTest::newRow("0.99") << 0.99 << 3;
    }
    void theQuotation() {
        QFETCH(double, r);
        QFETCH(int, index);
        // The indexes run from 0 to 3, so a list of another length would not match the formula.
        QCOMPARE(TAboutForm::Quotes().size(), 4);
        QCOMPARE(TAboutForm::QuoteIndex(r), index);
        // The same number is now sent through the real command, which shows that the window uses
        // the index tested above.
        QCOMPARE(OpenAbout(r).Quote, TAboutForm::Quotes().at(index));
    }

    // The header: the branding record's names, "v " and the program's version (alone when the
    // program file carries none), in the ribbon background's colours; fixed size; left to right
    // in every language.
    void theWindow() {
        QTemporaryFile plain;
        QVERIFY(plain.open());
        plain.write("no version record in here");
        // Closing writes the text out; the file itself stays on disk until plain is destroyed.
        plain.close();
        TAboutForm::SetProgramFile(plain.fileName());
        // Declared after plain and so destroyed before it: the program file is reset while the
        // temporary file still exists.
        const std::shared_ptr<void> restore(nullptr, [](void*) {
            TAboutForm::SetProgramFile({});
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        });
        // The application is turned right to left so that a left-to-right window can only be the
        // window's own doing.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // A dark theme, applied after the main window has applied its own.
        const auto dark = [] {
            DM_Styles->ApplyColors(QColor(30, 30, 30), QColor(240, 200, 60), {}, {}, {}, {}, {}, {});
        };
        // 3 x 0.4 = 1.2 selects the quotation at index 1, the one whose fit is measured below.
        const TAboutSeen seen = OpenAbout(
            0.4,
            [](TAboutForm& form) {
                form.show();
                QVERIFY(QTest::qWaitForWindowExposed(&form));
                // Nothing cut off, the links under the product's name and the quotation under them.
                for (QLabel* label : {form.lCompany, form.lProductName, form.lVersion, form.lVisitHomepage,
                                      form.lTechSupport})
                    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
                QVERIFY(form.lQuote->heightForWidth(form.lQuote->width()) <= form.lQuote->height());
                QVERIFY(form.lVisitHomepage->geometry().bottom() < form.lTechSupport->geometry().top());
                QVERIFY(form.lTechSupport->geometry().bottom() < form.lQuote->geometry().top());
                QCOMPARE(form.imgLogo->size(), form.imgLogo->pixmap().size());
                // Needed beside the size check, which says nothing about whether there is a
                // picture at all.
                QVERIFY(!form.imgLogo->pixmap().isNull());
            },
            dark);
        QCOMPARE(seen.Caption, QStringLiteral("About this program"));
        QCOMPARE(seen.Company, QStringLiteral("Acme Bullion Software"));
        QCOMPARE(seen.Product, QStringLiteral("Vault Keeper"));
        QCOMPARE(seen.Version, QStringLiteral("v "));
        QCOMPARE(seen.OK, QStringLiteral("&OK"));
        QCOMPARE(seen.Home, QStringLiteral("Visit our homepage"));
        QCOMPARE(seen.Support, QStringLiteral("Technical support"));
        // Copied before the callback showed the window, so this is the size the form gave itself.
        QCOMPARE(seen.Size, QSize(615, 302));
        QCOMPARE(seen.HeaderBack, QColor(30, 30, 30));
        QCOMPARE(seen.HeaderText, QColor(240, 200, 60));
        QCOMPARE(seen.Direction, Qt::LeftToRight);
    }

    // A click opens the label's hint; without a support link the label stays, with no hint, and
    // its click opens nothing.
    void theLinks_data() {
        QTest::addColumn<QString>("support");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("both links") << QStringLiteral("https://acme.example/support")
                                    << QList<QUrl>{QUrl(QStringLiteral("https://acme.example/")),
                                                   QUrl(QStringLiteral("https://acme.example/support"))};
        QTest::newRow("no support link")
            << QString() << QList<QUrl>{QUrl(QStringLiteral("https://acme.example/"))};
    }
    void theLinks() {
        QFETCH(QString, support);
        QFETCH(QList<QUrl>, opened);
        // Replaces the link that init() set, before the window is created; cleanup() clears the
        // whole record again.
        OEMInfo.SupportLink = support;
        const TAboutSeen seen = OpenAbout(0.0, [](TAboutForm& form) {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTest::mouseClick(form.lVisitHomepage, Qt::LeftButton);
            // Clicked in both rows: without a support link, the list of opened addresses must
            // still hold the homepage alone.
            QTest::mouseClick(form.lTechSupport, Qt::LeftButton);
            QCOMPARE(form.lVisitHomepage->cursor().shape(), Qt::PointingHandCursor);
        });
        QCOMPARE(seen.HomeHint, QStringLiteral("https://acme.example/"));
        QCOMPARE(seen.SupportHint, support);
        QCOMPARE(seen.Support, QStringLiteral("Technical support"));
        QCOMPARE(m_opened, opened);
    }
};

// Qt Test runs init() and cleanup() around each data row, not just around each test, so the rows
// do not share messages, opened links or simulated faults.
QTEST_MAIN(TestAboutDBProperties)
#include "tst_frmAboutDBProperties.moc"
