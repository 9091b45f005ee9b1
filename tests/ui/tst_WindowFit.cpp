// Windows on a small screen: where a frame goes within the available area, and the windows the
// program opens (main window, item editor, statistics window, options window) on a 1054 x 701
// screen, their frames and title bars included.

// The data module's header needs the data set complete.
#include "uLWDataSet.h"

#include "StatsWindowTest.h"
#include "TActionList.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmAbstractLayoutForm.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "frmOptions.h"
#include "frmStats.h"
#include "uApplication.h"
#include "uWindowFit.h"

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The frame of a shown window within its screen's available area, and no smaller than it may be.
void verifyOnScreen(const QWidget& window) {
    QVERIFY(window.isVisible());
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1: frame %2,%3 %4 x %5 on %6 x %7")
                                                       .arg(window.objectName())
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())
                                                       .arg(available.width())
                                                       .arg(available.height())));
    QVERIFY(window.width() >= window.minimumWidth() && window.height() >= window.minimumHeight());
}

} // namespace

class TestWindowFit : public QObject, private TStatsWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(SetUpStatsCase()); }
    void cleanupTestCase() { TearDownStatsCase(); }
    void init() { SetUpStatsTest(); }
    void cleanup() {
        TAbstractRibbonDBEditForm::SetShowModalHook({});
        TAbstractLayoutForm::SetShowModalHook({});
        TearDownTest();
    }

    void theScreenIsSmall();
    void frameInArea_data();
    void frameInArea();
    void windowsOpenOnTheScreen();
    void shownAgainWhereTheUserLeftIt_data();
    void shownAgainWhereTheUserLeftIt();
};

void TestWindowFit::theScreenIsSmall() {
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1054, 701));
}

void TestWindowFit::frameInArea_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1054, 701);
    const QRect belowABar(0, 28, 1054, 673);
    QTest::newRow("fits: stays") << QRect(100, 100, 600, 400) << QSize(300, 200) << screen
                                 << QRect(100, 100, 600, 400);
    QTest::newRow("fills the area exactly") << screen << QSize(300, 200) << screen << screen;
    QTest::newRow("too wide and too tall")
        << QRect(-3, -10, 1104, 709) << QSize(721, 407) << screen << screen;
    QTest::newRow("too wide: centred")
        << QRect(200, 100, 1110, 500) << QSize(721, 407) << screen << QRect(0, 101, 1054, 500);
    QTest::newRow("off the area: centred")
        << QRect(900, 600, 400, 300) << QSize(100, 100) << screen << QRect(327, 201, 400, 300);
    QTest::newRow("above the area: centred")
        << QRect(100, -20, 400, 300) << QSize(100, 100) << screen << QRect(327, 201, 400, 300);
    QTest::newRow("wider minimum: shrinks to it")
        << QRect(0, 0, 1300, 600) << QSize(1100, 400) << screen << QRect(0, 51, 1100, 600);
    QTest::newRow("larger minimum: title bar in reach")
        << QRect(0, 0, 1300, 800) << QSize(1200, 750) << screen << QRect(0, 0, 1200, 750);
    QTest::newRow("below a bar") << QRect(0, 0, 1061, 701) << QSize(721, 407) << belowABar << belowABar;
    QTest::newRow("right of a bar, fits")
        << QRect(0, 0, 500, 300) << QSize(100, 100) << QRect(60, 0, 994, 701) << QRect(307, 201, 500, 300);
}

void TestWindowFit::frameInArea() {
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QCOMPARE(FitFrameToArea(frame, minimum, available), fitted);
}

// Each window larger than the screen as drawn opens within it, shrunk and centred.
void TestWindowFit::windowsOpenOnTheScreen() {
    QVERIFY(OpenStats(QStringLiteral("edge")));
    TLGWMainForm form;
    form.setObjectName(QStringLiteral("main window"));
    // Larger than the screen, and partly off it, as settings from a larger screen leave it.
    form.move(40, 30);
    form.resize(1200, 800);
    QVERIFY(ShowOn(form, form.actViewTable));
    verifyOnScreen(form);

    int editors = 0;
    TAbstractRibbonDBEditForm::SetShowModalHook([&editors](TAbstractRibbonDBEditForm& editor) {
        ++editors;
        editor.show();
        verifyOnScreen(editor);
        editor.CancelChanges();
        return int(mrCancel);
    });
    QVERIFY(form.actEdit->Execute());
    QCOMPARE(editors, 1);

    {
        TStatsForm stats(&form);
        stats.setObjectName(QStringLiteral("statistics window"));
        stats.show();
        verifyOnScreen(stats);
    }

    int options = 0;
    TAbstractLayoutForm::SetShowModalHook([&options](TAbstractLayoutForm& window) {
        ++options;
        // Taller than the screen, as a long language's texts make it.
        window.resize(window.width(), 900);
        window.show();
        verifyOnScreen(window);
        window.reject();
    });
    ShowOptions(&form);
    QCOMPARE(options, 1);
}

void TestWindowFit::shownAgainWhereTheUserLeftIt_data() {
    QTest::addColumn<QPoint>("moved");
    QTest::addColumn<bool>("broughtBack");
    QTest::newRow("partly off on the right") << QPoint(900, 100) << false;
    QTest::newRow("partly off on the left") << QPoint(-300, 100) << false;
    QTest::newRow("partly below") << QPoint(100, 600) << false;
    QTest::newRow("wholly off on the right") << QPoint(1100, 100) << true;
    QTest::newRow("wholly above") << QPoint(100, -700) << true;
    QTest::newRow("wholly below") << QPoint(100, 800) << true;
}

// Fitted at its first showing; later the user's placing stands, unless the window could not be
// reached at all.
void TestWindowFit::shownAgainWhereTheUserLeftIt() {
    QFETCH(QPoint, moved);
    QFETCH(bool, broughtBack);
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    verifyOnScreen(window);
    const QSize frameSize = window.frameGeometry().size();
    window.move(moved);
    QCOMPARE(window.frameGeometry().topLeft(), moved);
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().size(), frameSize);
    if (broughtBack)
        verifyOnScreen(window);
    else
        QCOMPARE(window.frameGeometry().topLeft(), moved);
}

int main(int argc, char** argv) {
    // A small screen of the offscreen platform, with frames around its windows.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,
            "width": 1054, "height": 701, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    TLGWApplication app(argc, argv);
    TestWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowFit.moc"
