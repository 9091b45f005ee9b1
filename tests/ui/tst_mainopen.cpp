// The main window's first show opens the collection file named by "DBPath".

#include "dmInternalData.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "uApplication.h"
#include "uBlankDatabase.h"
#include "uDefaults.h"
#include "uZTStrings.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

// Each test gets its own temporary folder and data module from init(), and cleanup() takes them
// away again, so no open collection carries over from one test to the next.
class TestMainOpen : public QObject {
    Q_OBJECT

private:
    QTemporaryDir* m_dir = nullptr;
    TDM_InternalData* m_dm = nullptr;
    QStringList m_shown;
    // Clears itself when the window is destroyed, which is how the tests see that the main window
    // has freed the splash.
    QPointer<TSplashForm> m_splash;

    // Shows the splash window and then the main window, as the program entry does, and returns the
    // splash window's status line as the main window left it.
    QString ShowMainWindow(TLGWMainForm& form) {
        SplashForm = new TSplashForm();
        SplashForm->show();
        m_splash = SplashForm.data();
        form.show();
        // Read straight after show() returns, before the test runs the event loop again; the check
        // covers a splash that is already gone.
        return m_splash ? m_splash->lText->text() : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        MainFormMaximized = false;
    }

    void init() {
        m_dir = new QTemporaryDir();
        m_dm = new TDM_InternalData();
        DM_InternalData = m_dm;
        m_shown.clear();
        SetErrorMessageHandler([this](const QString& text) { m_shown << text; });
    }

    void cleanup() {
        // The handler captures this fixture, so it is taken out before anything else is torn down.
        SetErrorMessageHandler({});
        DM_InternalData = nullptr;
        delete m_dm;
        delete m_dir;
        // Deletes nothing when the main window has already freed the splash, because the pointer
        // is then null.
        delete m_splash.data();
    }

    void firstShowOpensTheRememberedFile() {
        DBPath = m_dir->filePath(QStringLiteral("coins.db"));
        CreateBlankDatabase(DBPath);
        TLGWMainForm form;
        QCOMPARE(ShowMainWindow(form), QStringLiteral("Connecting to database..."));
        QVERIFY(m_dm->Connected());
        QCOMPARE(m_dm->DBFileName(), DBPath);
        QCOMPARE(m_dm->tblMints.RecordCount(), 67);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(form.isVisible());
        // Freeing the splash needs the event loop, which this macro keeps running until the
        // condition holds or its time runs out.
        QTRY_VERIFY(m_splash.isNull());
    }

    // A plain text file exists but is no database, so opening it must fail with exactly one
    // message that names both the path and the reason.
    void firstShowReportsAFileThatFailsToOpen() {
        const QString path = m_dir->filePath(QStringLiteral("notes.txt"));
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Not a collection, just some notes.\n");
        text.close();
        DBPath = path;
        TLGWMainForm form;
        ShowMainWindow(form);
        QCOMPARE(m_shown.size(), 1);
        QVERIFY2(m_shown.first().contains(path), qPrintable(m_shown.first()));
        QVERIFY2(m_shown.first().contains(QStringLiteral("file is not a database")),
                 qPrintable(m_shown.first()));
        // Start-up goes on with no file open; the next start tries the same file again.
        QVERIFY(!m_dm->Connected());
        QCOMPARE(DBPath, path);
        QVERIFY(form.isVisible());
        QTRY_VERIFY(m_splash.isNull());
        QVERIFY(SplashForm.isNull());
    }

    void firstShowPassesOverAMissingFile() {
        DBPath = m_dir->filePath(QStringLiteral("gone.db"));
        // Copied before the window is shown, so that a change to DBPath during start-up would be
        // noticed below.
        const QString remembered = DBPath;
        TLGWMainForm form;
        QCOMPARE(ShowMainWindow(form), QStringLiteral("Program is loading..."));
        QVERIFY(m_shown.isEmpty());
        QVERIFY(!m_dm->Connected());
        QCOMPARE(DBPath, remembered);
        // Trying a missing file must not create an empty one in its place.
        QVERIFY(!QFile::exists(remembered));
        QTRY_VERIFY(m_splash.isNull());
    }
};

int main(int argc, char** argv) {
    TLGWApplication app(argc, argv);
    TestMainOpen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainopen.moc"
