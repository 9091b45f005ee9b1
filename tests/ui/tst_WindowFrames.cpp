// The item editor, the statistics window and the add-items window on a 1054 x 701 screen of a real
// X server, framed by a real window manager: their frames, title bars and borders as the desktop
// draws them, lie within the screen's available area, at their first size and at their least.
//
// The test starts its own X server (Xvfb) and window manager (openbox) and runs the checks in a
// child process of its own executable on that display with the xcb platform; without Xvfb and
// openbox it is skipped.

// The data module's header needs the data set complete.
#include "uLWDataSet.h"

#include "StatsWindowTest.h"
#include "TActionList.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmAdd.h"
#include "frmMain.h"
#include "frmRibbonDBEdit.h"
#include "frmStats.h"
#include "uApplication.h"
#include "uObjs.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLayout>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// Set in the child process that runs the checks on the test's own display.
constexpr char ChildVariable[] = "LW_WINDOW_FRAMES_CHILD";
constexpr int StartMs = 20000;
constexpr int FrameMs = 20000;
constexpr int ChildMs = 240000;
constexpr int StopMs = 5000;

QString describe(const QWidget& window, const QRect& frame, const QRect& available) {
    return QStringLiteral("%1: frame %2,%3 %4 x %5 on %6,%7 %8 x %9")
        .arg(window.objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.x())
        .arg(available.y())
        .arg(available.width())
        .arg(available.height());
}

// The window manager has framed the shown window.
bool framed(const QWidget& window) {
    return QTest::qWaitFor(
        [&window] {
            const QWindow* handle = window.windowHandle();
            return handle && handle->isExposed() && !handle->frameMargins().isNull();
        },
        FrameMs);
}

// Once the desktop has framed the shown window, its frame lies within the available area of its
// screen, and so would the frame of the window at its least size.
void verifyFrameFits(QWidget& window) {
    QVERIFY2(framed(window), qPrintable(window.objectName() + QStringLiteral(" was not framed")));
    const QRect available = window.screen()->availableGeometry();
    QTRY_VERIFY2_WITH_TIMEOUT(available.contains(window.frameGeometry()),
                              qPrintable(describe(window, window.frameGeometry(), available)), 5000);
    const QMargins margins = window.windowHandle()->frameMargins();
    const QSize least = QLayout::closestAcceptableSize(&window, QSize(0, 0)).grownBy(margins);
    QVERIFY2(least.width() <= available.width() && least.height() <= available.height(),
             qPrintable(describe(window, QRect(available.topLeft(), least), available)));
}

// An X server on a display number of its own choosing and a window manager on it; both stopped,
// in bounded time, when it goes.
class TXSession {
public:
    ~TXSession() {
        for (QProcess* process : {&m_manager, &m_server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(StopMs)) {
                process->kill();
                process->waitForFinished(StopMs);
            }
        }
    }

    bool Start(const QString& server, const QString& manager, QString* error) {
        // The server writes the number of the free display it took once it takes connections.
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1054x701x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QDeadlineTimer deadline(StartMs);
        QByteArray number;
        while (!number.endsWith('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning &&
               m_server.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            number += m_server.readAllStandardOutput();
        bool ok = false;
        const int display = number.trimmed().toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("Xvfb gave no display: ") +
                     QString::fromLocal8Bit(m_server.readAllStandardError());
            return false;
        }
        m_display = QStringLiteral(":%1").arg(display);
        // The window manager with its own settings, whatever the user's are.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_manager.setProcessEnvironment(environment);
        m_manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_manager.setStandardOutputFile(QProcess::nullDevice());
        m_manager.start(manager, {QStringLiteral("--sm-disable")});
        if (!m_manager.waitForStarted(StartMs)) {
            *error = QStringLiteral("openbox did not start: ") + m_manager.errorString();
            return false;
        }
        return true;
    }

    QString Display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_manager;
    QTemporaryDir m_config;
    QString m_display;
};

} // namespace

// Starts the X session and runs the checks in a child process on it.
class TestWindowFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framesFitTheScreen();
};

void TestWindowFrames::framesFitTheScreen() {
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (server.isEmpty() || manager.isEmpty())
        QSKIP("Needs Xvfb and openbox on the path (tools/install-deps.sh installs them): the frames "
              "of the windows come from a real X server and window manager");
    TXSession session;
    QString error;
    QVERIFY2(session.Start(server, manager, &error), qPrintable(error));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), session.Display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    // On X, Qt asks D-Bus for the session's settings, and libdbus keeps a block for the life of the
    // process that a build with the leak checker reports at exit: that one is not the program's.
    QTemporaryDir suppressionsDir;
    QVERIFY(suppressionsDir.isValid());
    QFile suppressions(suppressionsDir.filePath(QStringLiteral("lsan.supp")));
    QVERIFY(suppressions.open(QIODevice::WriteOnly) && suppressions.write("leak:libdbus-1.so\n") > 0);
    suppressions.close();
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=") + suppressions.fileName());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY2(child.waitForStarted(StartMs), qPrintable(child.errorString()));
    const bool finished = child.waitForFinished(ChildMs);
    if (!finished) {
        child.kill();
        child.waitForFinished(StopMs);
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(finished, qPrintable(QStringLiteral("the checks did not finish:\n") + output));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
}

// The checks, on the test's display: each window opened as the program opens it.
class TestWindowFramesOnX : public QObject, private TStatsWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void itemEditor();
    void statisticsWindow();
    void addItemsWindow();

private:
    // The main window over a collection, framed by the desktop.
    bool ShowMainWindow(TLGWMainForm& form);
};

void TestWindowFramesOnX::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1054, 701));
    QVERIFY(SetUpStatsCase());
    InitializeObjs();
    // The window manager frames the windows once it runs.
    QWidget probe;
    probe.setObjectName(QStringLiteral("probe"));
    probe.resize(200, 100);
    probe.show();
    QVERIFY(framed(probe));
}

void TestWindowFramesOnX::cleanupTestCase() {
    FinalizeObjs();
    TearDownStatsCase();
}

void TestWindowFramesOnX::init() {
    SetUpStatsTest();
}

void TestWindowFramesOnX::cleanup() {
    TAbstractRibbonDBEditForm::SetShowModalHook({});
    TearDownTest();
}

bool TestWindowFramesOnX::ShowMainWindow(TLGWMainForm& form) {
    form.setObjectName(QStringLiteral("main window"));
    return OpenStats(QStringLiteral("edge")) && ShowOn(form, form.actViewTable) && framed(form);
}

void TestWindowFramesOnX::itemEditor() {
    TLGWMainForm form;
    QVERIFY(ShowMainWindow(form));
    int editors = 0;
    TAbstractRibbonDBEditForm::SetShowModalHook([&editors](TAbstractRibbonDBEditForm& editor) {
        ++editors;
        editor.setObjectName(QStringLiteral("item editor"));
        editor.show();
        verifyFrameFits(editor);
        editor.CancelChanges();
        return int(mrCancel);
    });
    QVERIFY(form.actEdit->Execute());
    QCOMPARE(editors, 1);
}

void TestWindowFramesOnX::statisticsWindow() {
    TLGWMainForm form;
    QVERIFY(ShowMainWindow(form));
    TStatsForm stats(&form);
    stats.setObjectName(QStringLiteral("statistics window"));
    stats.show();
    verifyFrameFits(stats);
}

void TestWindowFramesOnX::addItemsWindow() {
    TLGWMainForm form;
    QVERIFY(ShowMainWindow(form));
    TAddForm add(&form);
    add.setObjectName(QStringLiteral("add-items window"));
    add.show();
    verifyFrameFits(add);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        TLGWApplication app(argc, argv);
        TestWindowFramesOnX test;
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestWindowFrames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowFrames.moc"
