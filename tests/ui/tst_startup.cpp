/*
 * Checks how the program starts and how it ends. Some tests run the built program as a child
 * process with a settings folder of its own, then judge it by exit code, error output and the
 * files it leaves. The others build the splash, the main window or the program units inside the
 * test process and drive them through shared globals such as SplashForm, OEMInfo, the error
 * message handler and the registry's root folder. Tests that redirect the handler, the root folder
 * or the signal handlers set them back at their end, since later tests run in the same process.
 */
#include "EndSessionLoop.h"
#include "FolderTree.h"
#include "SettingsTable.h"
#include "TRegistry.h"
#include "TTempSettingsRoot.h"
#include "TestSupport.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "uApplication.h"
#include "uBuildConfig.h"
#include "uDefaults.h"
#include "uEndSession.h"
#include "uOEM.h"
#include "uProgram.h"
#include "uRegistry.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <pthread.h>

namespace {

QString programPath() {
    return TestSupport::BinaryDir() + QStringLiteral("/bin/ledgerwick");
}

// The initial values describe a failed run: a child that never started or had to be killed is
// returned with them, so a check for NormalExit fails.
struct RunResult {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString stdErr;
};

// Runs the real program with its settings under `configHome` and ends it with SIGTERM as soon as
// it has started. SIGTERM is blocked while the child is made: the child inherits the mask, so the
// signal waits until the program has its handler in place and never kills it half way.
RunResult runUntilTerminated(const QString& program, const QString& configHome, bool terminate = true) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    sigset_t term, old;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    // The previous mask is kept in `old` and put back right after the start, so only the child
    // goes on with SIGTERM blocked.
    pthread_sigmask(SIG_BLOCK, &term, &old);
    p.start(program, {});
    const bool started = p.waitForStarted(30000);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    RunResult r;
    if (!started)
        return r;
    // The process id is valid here because a failed start has already returned; kill() with an id
    // of 0 would signal the test's own process group. With `terminate` false the child has to end
    // by itself.
    if (terminate)
        ::kill(pid_t(p.processId()), SIGTERM);
    // A child that hangs for two minutes is killed and reported with the initial values, so the
    // test fails instead of waiting forever.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// A copy of the program in a folder of its own, with `regEnc` beside it (none when null).
QString programCopy(const QTemporaryDir& dir, const QByteArray& regEnc) {
    const QString target = dir.path() + QStringLiteral("/ledgerwick");
    QFile::copy(programPath(), target);
    QFile::setPermissions(target, QFile::permissions(programPath()));
    // Null and empty differ here: a default-constructed QByteArray writes no file, while an empty
    // but non-null one would create an empty file.
    if (!regEnc.isNull()) {
        QFile f(dir.path() + QStringLiteral("/reg.enc"));
        if (f.open(QIODevice::WriteOnly))
            f.write(regEnc);
    }
    return target;
}

// Counts close events and still passes them on, so the window closes as usual and a test can tell
// whether a close was ever asked for.
class TCloseCounter : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        QWidget::closeEvent(e);
    }
};

// Throws out of event delivery when a user event reaches it, standing in for a faulty handler.
class TThrowingObject : public QObject {
protected:
    void customEvent(QEvent*) override { throw std::runtime_error("handler failed"); }
};

} // namespace

// Slots ending in _data fill the table for the test of the same name, which then runs once per
// row.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endedBySigtermWritesEveryDefault();
    void startupErrorsEndTheProgram_data();
    void startupErrorsEndTheProgram();
    void wrongKindInTheStoreEndsTheProgramAndWritesNothing();
    void splashShowsBrandingAndVersion();
    void splashStatusOnlyWhileVisible();
    void mainWindowFreesSplashAfterFirstShow();
    void errorInAHandlerIsShownAndTheProgramGoesOn();
    void sigtermEndsTheRunningLoopWithoutClosingWindows();
    void aRefusedSaveAtTheEndIsTold_data();
    void aRefusedSaveAtTheEndIsTold();
};

void TestStartup::endedBySigtermWritesEveryDefault() {
    QTemporaryDir home;
    const RunResult r = runUntilTerminated(programPath(), home.path());
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == 0, qPrintable(r.stdErr));

    // The store lies in the folder named by the branding file's company and product.
    const TOEMInfo oem = ReadOEMInfo(TestSupport::BinaryDir() + QStringLiteral("/bin/reg.enc"));
    QVERIFY(!oem.Company.isEmpty() && !oem.Product.isEmpty());
    const QString folder = home.path() + QLatin1Char('/') + oem.Company + QLatin1Char('/') + oem.Product;
    QVERIFY2(QFileInfo(folder + QStringLiteral("/regvalues.json")).isFile(), qPrintable(folder));

    // Points this process at the store the child has just written; the root is set back at the end
    // of the test.
    TRegistry::SetUserRootFolder(home.path());
    TRegistry reg;
    QVERIFY(
        reg.OpenKeyReadOnly(QStringLiteral("Software\\") + oem.Company + QLatin1Char('\\') + oem.Product));
    const auto table = TestSupport::SettingsTable();
    // Every listed setting must exist with its type. Together with the equal count below, this
    // also rules out a value that the table doesn't list.
    for (const auto& [name, type] : table)
        QVERIFY2(reg.GetDataType(name) == type, qPrintable(name));
    QCOMPARE(reg.GetValueNames().size(), table.size());
    QVERIFY(!reg.ValueExists(QStringLiteral("DefaultDBFolder")));
    // The fallback of -1 differs from the expected 1, so a missing value cannot pass as the
    // default; the empty fallback for the language does the same.
    QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, reg.CurrentPath(), QStringLiteral("CurrentView"), -1), 1);
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, reg.CurrentPath(), QStringLiteral("Language"), {}),
             QStringLiteral("English"));
    reg.CloseKey();
    TRegistry::SetUserRootFolder(QString());
}

void TestStartup::startupErrorsEndTheProgram_data() {
    QTest::addColumn<QByteArray>("regEnc");
    QTest::addColumn<QString>("message");
    // The null array makes programCopy() leave the branding file out. The %1 is filled in by the
    // test, since the folder's name is not known yet.
    QTest::newRow("no branding file") << QByteArray() << "Cannot open file \"%1/reg.enc\".";
    // The length is passed because the data holds zero bytes: 12 letters, 4 bytes and 3 letters
    // make 19. Without it the array would stop at the first zero, after 13 bytes.
    QTest::newRow("unknown frame flags") << QByteArray("BINARYSTREAM\x04\0\0\0xyz", 19)
                                         << "Invalid response type: Newer Brazil DataSnap Server?";
    QTest::newRow("method without cipher")
        << QByteArray("BINARYSTREAM\x02\0\0\0\x07\0\0\0xyz", 23) << "OK, who forgot to create the cipher?";
}

void TestStartup::startupErrorsEndTheProgram() {
    QFETCH(QByteArray, regEnc);
    QFETCH(QString, message);
    QTemporaryDir programDir, home;
    const QString program = programCopy(programDir, regEnc);
    // No signal is sent, so the error itself must end the program. It has to exit normally with a
    // non-zero code, not crash.
    const RunResult r = runUntilTerminated(program, home.path(), false);
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY(r.exitCode != 0);
    if (message.contains(QLatin1String("%1")))
        message = message.arg(programDir.path());
    QVERIFY2(r.stdErr.contains(message), qPrintable(r.stdErr));
    // Nothing may have been stored under the settings folder before the error stopped the start.
    QCOMPARE(TestSupport::FolderEntries(home.path()), QStringList());
}

void TestStartup::wrongKindInTheStoreEndsTheProgramAndWritesNothing() {
    QTemporaryDir home;
    const TOEMInfo oem = ReadOEMInfo(TestSupport::BinaryDir() + QStringLiteral("/bin/reg.enc"));
    const QString key = QStringLiteral("Software\\") + oem.Company + QLatin1Char('\\') + oem.Product;
    // The root is redirected only while the two values are planted; the child gets the same folder
    // through its environment.
    TRegistry::SetUserRootFolder(home.path());
    RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("DBPath"), QStringLiteral("/somewhere/coins.db"));
    // Text is stored under a name that the program reads as another kind, while DBPath beside it
    // is well formed. The error must therefore name this setting.
    RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("MainForm.Maximized"), QStringLiteral("yes"));
    TRegistry::SetUserRootFolder(QString());
    // Taken after planting and before the run, so the comparison at the end shows any file the
    // child added or changed.
    const QStringList before = TestSupport::FolderSnapshot(home.path());

    const RunResult r = runUntilTerminated(programPath(), home.path(), false);
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.stdErr.contains(QStringLiteral("'MainForm.Maximized'")), qPrintable(r.stdErr));
    QCOMPARE(TestSupport::FolderSnapshot(home.path()), before);
}

void TestStartup::splashShowsBrandingAndVersion() {
    // Set before the form is built, since the labels are checked without any further call that
    // could refresh them.
    OEMInfo.Company = QStringLiteral("Acme Metals");
    OEMInfo.Product = QStringLiteral("Vault Keeper");
    TSplashForm splash;
    QCOMPARE(splash.size(), QSize(450, 250));
    QCOMPARE(splash.lProd->text(), QStringLiteral("Vault Keeper"));
    QCOMPARE(splash.lCompany->text(), QStringLiteral("Acme Metals"));
    QCOMPARE(splash.lVersion->text(), QStringLiteral("v ") + BuildConfig::Version());
    QCOMPARE(splash.lText->text(), QStringLiteral("Program is loading..."));
    // Right edges as the form places them.
    QCOMPARE(splash.lProd->geometry().right() + 1, 438);
    QCOMPARE(splash.lVersion->geometry(), QRect(437 - 78, 134, 78, splash.lVersion->height()));
    QCOMPARE(splash.lText->geometry().left(), 437 - 231);
    QCOMPARE(splash.lText->geometry().top(), 228);
    // The branding is global, so it is emptied again for the tests that follow.
    OEMInfo = TOEMInfo{};
}

void TestStartup::splashStatusOnlyWhileVisible() {
    SplashStatus(QStringLiteral("nobody listens")); // no splash window: nothing happens
    SplashForm = new TSplashForm();
    SplashStatus(QStringLiteral("hidden"));
    // A hidden splash ignores the status call and keeps its first text.
    QCOMPARE(SplashForm->lText->text(), QStringLiteral("Program is loading..."));
    SplashForm->show();
    SplashStatus(QStringLiteral("Loading data..."));
    QCOMPARE(SplashForm->lText->text(), QStringLiteral("Loading data..."));
    // SplashForm clears itself when its window is destroyed, so the last status call finds no
    // window and must do nothing.
    delete SplashForm.data();
    QVERIFY(SplashForm.isNull());
    SplashStatus(QStringLiteral("after it is gone"));
}

void TestStartup::mainWindowFreesSplashAfterFirstShow() {
    MainFormMaximized = true;
    SplashForm = new TSplashForm();
    SplashForm->show();
    // A second guarded pointer follows the window itself, so its destruction is checked apart from
    // SplashForm becoming null.
    QPointer<TSplashForm> splash = SplashForm.data();
    TLGWMainForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Ledgerwick"));
    form.show();
    QVERIFY(form.isMaximized());
    // The splash stays until the posted after-show message is handled.
    QVERIFY(!splash.isNull());
    QTRY_VERIFY(splash.isNull());
    QVERIFY(SplashForm.isNull());
}

void TestStartup::errorInAHandlerIsShownAndTheProgramGoesOn() {
    QStringList shown;
    SetErrorMessageHandler([&shown](const QString& text) { shown << text; });
    TThrowingObject target;
    // The event queue takes ownership of a posted event, so it must be created with new.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    // Delivers the event at once, so the exception has been caught and reported before the next
    // line compares the text.
    QCoreApplication::sendPostedEvents(&target);
    QCOMPARE(shown, QStringList{QStringLiteral("handler failed")});
    // The loop still delivers what comes next.
    bool ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
    // The handler refers to the local list, so it must be removed before this function returns.
    SetErrorMessageHandler({});
}

void TestStartup::sigtermEndsTheRunningLoopWithoutClosingWindows() {
    // Installed before the loop runs, as SIGTERM without a handler would end the test process
    // itself.
    InstallEndSessionHandlers();
    ConnectEndSession();
    TCloseCounter window;
    window.show();
    QCOMPARE(RunLoopEndedBySigterm(), 0);
    QVERIFY(EndOfSessionRequested());
    // The window's close steps do not run on this road.
    QCOMPARE(window.closes, 0);
    QVERIFY(window.isVisible());
    UninstallEndSessionHandlers();
}

void TestStartup::aRefusedSaveAtTheEndIsTold_data() {
    QTest::addColumn<bool>("endOfSession");
    QTest::newRow("closed by the user") << false;
    QTest::newRow("the session ends") << true;
}

// The settings written as the program ends cannot be stored: a user who closed the program is
// told in a message; the end of a session, which waits for no one, shows none.
void TestStartup::aRefusedSaveAtTheEndIsTold() {
    QFETCH(bool, endOfSession);
    TTempSettingsRoot root;
    QStringList shown;
    SetErrorMessageHandler([&shown](const QString& text) { shown << text; });
    // The check macros return from the function on failure, so the clean-up sits in a guard. It is
    // declared after `shown` and is thus destroyed first, which removes the handler while the list
    // it refers to still exists.
    const auto restore = qScopeGuard([] {
        SetErrorMessageHandler({});
        UninstallEndSessionHandlers();
    });
    // Declared outside the block because it is needed again after the program units have been
    // destroyed.
    QString values;
    {
        TProgramUnits units;
        units.Initialize();
        values = RegistryKeyFolder(HKEY_CURRENT_USER, SettingsKeyPath) + QStringLiteral("regvalues.json");
        // A folder in the values file's place: it can be neither read nor replaced.
        QFile::remove(values);
        QVERIFY(QDir().mkpath(values));
        if (endOfSession) {
            InstallEndSessionHandlers();
            ConnectEndSession();
            QCOMPARE(RunLoopEndedBySigterm(), 0);
        }
        // The settings are written here, and the folder in the file's place makes that fail.
        units.Finalize();
    }
    // The refused save must leave the folder as it was.
    QVERIFY(QFileInfo(values).isDir());
    if (endOfSession)
        QCOMPARE(shown, QStringList());
    else
        QCOMPARE(shown,
                 QStringList{QStringLiteral("The settings (window size, views, options and pick-lists) "
                                            "could not be saved to %1: The file cannot be read")
                                 .arg(values)});
}

int main(int argc, char** argv) {
    TLGWApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
