/*
 * Drives the picture viewer window, the view inside it and the free functions behind them,
 * comparing their results with fixed expectations. The early tests call the sizing, naming and
 * limit functions directly with table rows; the later ones build a form, hand it encoded bytes or
 * a picture object, and read back its size, status text, zoom, clipboard and saved files. Hooks
 * stand in for the modal window and the file name dialog, so no test waits for a user. Language,
 * locale, hooks and the temporary folder are global state: init() sets up the folder, language and
 * locale before a test or data row, and cleanup() undoes them and drops the hooks.
 */
#include "MarkedLanguage.h"
#include "MessageDlgAnswer.h"
#include "PictureSamples.h"
#include "TPictureView.h"
#include "frmPic.h"
#include "uFileUtils.h"
#include "uPictureInfo.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

// A GIF of one pixel: Qt reads GIF but cannot write it.
const QByteArray kGif =
    QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c000000000100"
                        "01000002024401003b");

// Turns encoded bytes into a picture for tests that need a valid one. QVERIFY cannot be used here
// because it leaves the function with a plain return, and this one returns a value; bytes that do
// not load therefore end the whole run.
TImagePicture loaded(const QByteArray& bytes) {
    TImagePicture picture;
    if (!picture.LoadFromData(bytes))
        qFatal("not a picture");
    return picture;
}

// Returns an empty string on success and the system's error text when the file cannot be opened.
// Callers compare the result with QString(), so a failed open shows its reason in the test log.
// The bytes are left untouched in that case.
QString readFile(const QString& fileName, QByteArray* bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    *bytes = file.readAll();
    return {};
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init() and cleanup()
// around each run.
class TestFrmPic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowSize_data();
    void windowSize();
    void statusLine_data();
    void statusLine();
    void formatNames_data();
    void formatNames();
    void bounds_data();
    void bounds();
    void pictureDataShownAtItsOwnSize();
    void largePictureBoundedByTheScreen();
    void smallPictureKeepsTheStatusLineReadable();
    void setPictureShowsACopy();
    void unreadableData_data();
    void unreadableData();
    void captionAndReadingOrder();
    void zoom();
    void copyToClipboard();
    void saveWritesTheSameBytes_data();
    void saveWritesTheSameBytes();
    void changedPictureSavesInItsSaveFormat();
    void saveFailureIsReported();
    void modalEntryPoints();

private:
    // Owned here: created in init() and deleted in cleanup(), so each test or data row starts with
    // an empty folder and leaves no files for the next.
    QTemporaryDir* m_dir = nullptr;
};

void TestFrmPic::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Points the language folder into the temporary directory before the language object is
    // created, so that a test can write its own language file there without touching an installed
    // one.
    SetLangFolderOverride(ForceFolder(m_dir->filePath(QStringLiteral("Lang"))));
    CreateLanguageObject();
    // The expected texts in the tests, such as "Picture" or "The picture cannot be shown: ", are
    // the English ones, so this language has to load first.
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    // The C locale gives a decimal point in file sizes, whatever the machine is set to.
    // statusLine() replaces it for its own row.
    QLocale::setDefault(QLocale::c());
}

void TestFrmPic::cleanup() {
    // The hooks capture local variables of the test by reference. Those are gone by now, so both
    // hooks are emptied before anything else could call them.
    SetShowPictureHook({});
    SetPictureSaveNameHook({});
    FreeLanguageObject();
    SetLangFolderOverride({});
    QLocale::setDefault(QLocale::c());
    delete m_dir;
    m_dir = nullptr;
    // Stays the last step: a failing QVERIFY2 returns at once, and by then the hooks, language,
    // locale and folder are already reset for the next test. Forms living on a test's stack are
    // destroyed before this point, so a dialog found here was leaked.
    for (const QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<const QDialog*>(widget), "a dialog was left behind");
}

// The rows follow one sum: picture width plus 25, and picture height plus status bar plus 35. The
// result is raised to the minimum, then cut to the screen less 50, and never falls below 50. For
// the row "fits", 800 + 25 = 825 and 600 + 22 + 35 = 657.
void TestFrmPic::windowSize_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("statusBar");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("large photo, full HD")
        << QSize(4000, 3000) << 22 << QSize(1920, 1080) << QSize(50, 50) << QSize(1870, 1030);
    QTest::newRow("fits") << QSize(800, 600) << 22 << QSize(1920, 1080) << QSize(50, 50) << QSize(825, 657);
    // Width and height are bounded separately: 3025 is cut to 1870, while 200 + 20 + 35 = 255
    // stays as it is. The next row is the same case turned on its side.
    QTest::newRow("wide, only the width bounded")
        << QSize(3000, 200) << 20 << QSize(1920, 1080) << QSize(50, 50) << QSize(1870, 255);
    QTest::newRow("tall, only the height bounded")
        << QSize(300, 2000) << 20 << QSize(1920, 1080) << QSize(50, 50) << QSize(325, 1030);
    // The sums land exactly on the limits, 1845 + 25 = 1870 and 973 + 22 + 35 = 1030, so an error
    // of one pixel in the margins or the bound shows up here.
    QTest::newRow("exactly the screen less 50")
        << QSize(1845, 973) << 22 << QSize(1920, 1080) << QSize(50, 50) << QSize(1870, 1030);
    // The sums give 26 x 46, both under the minimum, so both sides are raised to 50.
    QTest::newRow("tiny picture, at least 50")
        << QSize(1, 1) << 10 << QSize(1920, 1080) << QSize(50, 50) << QSize(50, 50);
    // Only the width needs raising: 16 + 25 = 41 becomes 240, while the height of 16 + 22 + 35 =
    // 73 already exceeds its minimum of 50.
    QTest::newRow("tiny picture, wide status line")
        << QSize(16, 16) << 22 << QSize(1920, 1080) << QSize(240, 50) << QSize(240, 73);
    // Fixes the order of the two limits: 41 is first raised to 240 and then cut to 200 - 50 = 150.
    // With the order reversed the window would be 240 wide on a screen of 200.
    QTest::newRow("the screen wins over the minimum")
        << QSize(16, 16) << 22 << QSize(200, 1080) << QSize(240, 50) << QSize(150, 73);
    // The screen less 50 would leave 30 x 10, so the floor of 50 has to apply after the screen
    // bound.
    QTest::newRow("tiny screen") << QSize(500, 500) << 22 << QSize(80, 60) << QSize(50, 50) << QSize(50, 50);
}

void TestFrmPic::windowSize() {
    QFETCH(QSize, picture);
    QFETCH(int, statusBar);
    QFETCH(QSize, screen);
    QFETCH(QSize, minimum);
    QFETCH(QSize, expected);
    QCOMPARE(PictureWindowSize(picture, statusBar, screen, minimum), expected);
}

// Sizes are divided by 1024 and shown with one decimal: 150000 / 1024 gives 146.5 Kb, and 36000000
// / 1048576 gives 34.3 Mb. Below 1024 the plain byte count is shown, and 1024 itself is already
// 1.0 Kb.
void TestFrmPic::statusLine_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("expected");

    QTest::newRow("JPEG") << "C"
                          << "JPEG" << 800 << 600 << qint64(150000) << "JPEG: 800px x 600px. 146.5 Kb";
    // Only the size follows the locale's decimal sign; the wording stays English because the
    // language object is a separate setting.
    QTest::newRow("decimal comma") << "de_DE"
                                   << "JPEG" << 800 << 600 << qint64(150000)
                                   << "JPEG: 800px x 600px. 146,5 Kb";
    QTest::newRow("bytes") << "C"
                           << "PNG" << 1 << 1 << qint64(68) << "PNG: 1px x 1px. 68 bytes";
    QTest::newRow("megabytes, no grouping of pixels")
        << "en_US"
        << "TIFF" << 4000 << 3000 << qint64(36000000) << "TIFF: 4000px x 3000px. 34.3 Mb";
    QTest::newRow("unknown") << "C"
                             << "Unknown" << 10 << 20 << qint64(1024) << "Unknown: 10px x 20px. 1.0 Kb";
}

void TestFrmPic::statusLine() {
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    // Has to come before the call, since PictureStatusLine() takes no locale and depends on the
    // default one. cleanup() sets it back to C.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(PictureStatusLine(format, width, height, size), expected);
}

// The name and the extension are independent: a format without a name of its own is called
// "Unknown" but still keeps its extension, as the last two rows show.
void TestFrmPic::formatNames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");

    QTest::newRow("bitmap") << PictureSamples::Encoded(20, 10, "bmp") << "Bitmap"
                            << "bmp";
    QTest::newRow("JPEG") << PictureSamples::Encoded(20, 10, "jpeg") << "JPEG"
                          << "jpg";
    QTest::newRow("PNG") << PictureSamples::Encoded(20, 10, "png") << "PNG"
                         << "png";
    QTest::newRow("TIFF") << PictureSamples::Encoded(20, 10, "tiff") << "TIFF"
                          << "tif";
    QTest::newRow("GIF") << kGif << "GIF"
                         << "gif";
    QTest::newRow("icon") << PictureSamples::Encoded(16, 16, "ico") << "Icon"
                          << "ico";
    QTest::newRow("portable pixmap, not named") << PictureSamples::Encoded(20, 10, "ppm") << "Unknown"
                                                << "ppm";
    QTest::newRow("WebP, not named") << PictureSamples::Encoded(20, 10, "webp") << "Unknown"
                                     << "webp";
}

void TestFrmPic::formatNames() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    const TImagePicture picture = loaded(bytes);
    QCOMPARE(PictureFormatName(picture), name);
    QCOMPARE(PictureFileExtension(picture), extension);
    // The picture's own format has to be the first filter and the catch-all the last, since the
    // save dialog is given this list as it stands.
    QVERIFY(PictureSaveFilters(picture).constFirst().contains(QStringLiteral("*.") + extension));
    QCOMPARE(PictureSaveFilters(picture).constLast(), QStringLiteral("All files (*)"));
    // An unchanged picture gives back the very bytes it was loaded from. Encoding it again could
    // alter them, and for GIF it would be impossible.
    QCOMPARE(PictureOwnFormatData(picture), bytes);
    QVERIFY(PictureStatusLine(picture).startsWith(name + QStringLiteral(": ")));
}

// Both limits are inclusive: a side or byte count equal to the constant passes and one more fails.
// Width and height are tried apart, so a check of only one of them would be noticed.
void TestFrmPic::bounds_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QSize>("announced");
    QTest::addColumn<bool>("within");

    QTest::newRow("ordinary") << qint64(150000) << QSize(800, 600) << true;
    // A default QSize is -1 x -1, meaning the header told no size. That alone is no reason to
    // refuse the data, whereas zero bytes are refused in the last row.
    QTest::newRow("nothing announced") << qint64(150000) << QSize() << true;
    QTest::newRow("largest side") << qint64(150000) << QSize(kMaxPictureSide, 1) << true;
    QTest::newRow("too wide") << qint64(150000) << QSize(kMaxPictureSide + 1, 1) << false;
    QTest::newRow("too high") << qint64(150000) << QSize(1, kMaxPictureSide + 1) << false;
    QTest::newRow("largest byte count") << kMaxPictureBytes << QSize(10, 10) << true;
    QTest::newRow("too many bytes") << kMaxPictureBytes + 1 << QSize(10, 10) << false;
    QTest::newRow("no bytes") << qint64(0) << QSize() << false;
}

void TestFrmPic::bounds() {
    QFETCH(qint64, bytes);
    QFETCH(QSize, announced);
    QFETCH(bool, within);
    QCOMPARE(PictureWithinBounds(bytes, announced), within);
}

void TestFrmPic::pictureDataShownAtItsOwnSize() {
    const QByteArray bytes = PictureSamples::Encoded(300, 200, "jpeg");
    QMainWindow owner;
    owner.resize(700, 500);
    owner.show();
    TShowPictureForm form(&owner);
    QVERIFY(form.SetPictureData(bytes));
    form.show();
    // Viewport size, scroll bar visibility and frame are only settled once the window is really on
    // screen, so the checks below wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.StatusText(), QStringLiteral("JPEG: 300px x 200px. %1").arg(FormatFileSize(bytes.size())));
    QCOMPARE(form.Image->Picture().Data(), bytes);
    QCOMPARE(form.Image->Zoom(), 100);
    // The whole picture shows without scroll bars, with the margins the window adds.
    const QSize viewport = form.Image->viewport()->size();
    QVERIFY2(viewport.width() >= 300 && viewport.height() >= 200,
             qPrintable(QStringLiteral("%1 x %2").arg(viewport.width()).arg(viewport.height())));
    QVERIFY(!form.Image->horizontalScrollBar()->isVisible());
    QVERIFY(!form.Image->verticalScrollBar()->isVisible());
    // Outer size as the owner's window measures its frame.
    QCOMPARE(form.frameGeometry().size(), QSize(325, 200 + form.StatusBar->height() + 35));
}

void TestFrmPic::largePictureBoundedByTheScreen() {
    const QByteArray bytes = PictureSamples::Encoded(4000, 3000, "png");
    TShowPictureForm viaData;
    QVERIFY(viaData.SetPictureData(bytes));
    // Taken from the running system, so the test works on different screens, as long as the
    // picture is too large for them: with the margin of 25 that means a width of at most 4075.
    const QSize screen = viaData.screen()->availableGeometry().size();
    QCOMPARE(viaData.size(), screen - QSize(50, 50));

    // A picture object gets the same bound, so the close box stays on the screen.
    TShowPictureForm viaPicture;
    viaPicture.SetPicture(loaded(bytes));
    QCOMPARE(viaPicture.size(), screen - QSize(50, 50));
    viaPicture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viaPicture));
    QVERIFY(viaPicture.Image->horizontalScrollBar()->maximum() > 0);
    QVERIFY(viaPicture.Image->verticalScrollBar()->maximum() > 0);
}

void TestFrmPic::smallPictureKeepsTheStatusLineReadable() {
    TShowPictureForm form;
    form.SetPicture(loaded(PictureSamples::Encoded(16, 16, "ico")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto* panel = form.StatusBar->findChild<QLabel*>(QStringLiteral("StatusPanel"));
    QVERIFY(panel);
    QVERIFY(form.StatusText().startsWith(QStringLiteral("Icon: 16px x 16px. ")));
    // At 16 pixels the picture alone would give a width of 41. The panel must get at least its
    // preferred width, or the status text would be cut off; the zoom panel needs the same room
    // below.
    QVERIFY(panel->width() >= panel->sizeHint().width());
    QVERIFY(form.Image->viewport()->width() >= form.Image->ZoomPanel()->sizeHint().width());
    // The height gets no such widening: it is still the picture, the bar and 35.
    QCOMPARE(form.height(), 16 + form.StatusBar->height() + 35);
}

void TestFrmPic::setPictureShowsACopy() {
    TImagePicture picture = loaded(PictureSamples::Encoded(420, 80, "png"));
    const QByteArray bytes = picture.Data();
    TShowPictureForm form;
    form.SetPicture(picture);
    // Emptying the caller's picture must leave the form unaffected, which holds only if the form
    // does not refer back to it.
    picture.Clear();
    QCOMPARE(form.Image->Picture().Data(), bytes);
    QCOMPARE(form.StatusText(), QStringLiteral("PNG: 420px x 80px. %1").arg(FormatFileSize(bytes.size())));
    // The form is never shown here, so the bar has no laid-out height yet and its size hint is
    // used instead. The width is 420 + 25 = 445.
    QCOMPARE(form.size(), QSize(445, 80 + form.StatusBar->sizeHint().height() + 35));
}

void TestFrmPic::unreadableData_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("id"); // of the viewer's own reason in the language file, if it gives one

    QTest::newRow("empty") << QByteArray() << "cSPictureNoData";
    QTest::newRow("text") << QByteArray("not a picture at all") << QString();
    QByteArray truncated = PictureSamples::Encoded(64, 64, "png");
    // Twenty bytes hold the 8-byte signature, the length and type of the first chunk and the
    // width, but end before the height, so the header itself is incomplete.
    truncated.truncate(20);
    QTest::newRow("truncated") << truncated << QString();
    // Headers that announce more than the bounds: refused before decoding.
    QTest::newRow("too wide") << PictureSamples::ClaimedPng(kMaxPictureSide + 1, 1) << "cSPictureTooLarge";
    QTest::newRow("too many pixels") << PictureSamples::ClaimedPng(30000, 30000) << QString();
}

void TestFrmPic::unreadableData() {
    QFETCH(QByteArray, bytes);
    TShowPictureForm form;
    // Starts with a valid picture, so that the checks below prove the refused data removed it and
    // its status text instead of leaving the old picture on view.
    form.SetPicture(loaded(PictureSamples::Encoded(10, 10, "png")));
    QVERIFY(!form.SetPictureData(bytes));
    QVERIFY(form.Image->Picture().Empty());
    QVERIFY(form.StatusText().isEmpty());

    // The entry point tells the user and opens no viewer.
    bool shown = false;
    SetShowPictureHook([&](TShowPictureForm&) { shown = true; });
    TMessageDlgAnswerer answerer;
    QVERIFY(!ShowPictureDataModal(nullptr, bytes));
    QVERIFY(!shown);
    QCOMPARE(answerer.Seen().size(), 1);
    QVERIFY2(answerer.Last().Text.startsWith(QStringLiteral("The picture cannot be shown: ")),
             qPrintable(answerer.Last().Text));
    QString reason;
    // Asks the form for the reason directly, to check that the message shown by the entry point
    // carried that same reason and not just the fixed opening words.
    QVERIFY(!form.SetPictureData(bytes, &reason));
    QVERIFY(answerer.Last().Text.contains(reason));

    // The viewer's own reasons follow the language.
    QFETCH(QString, id);
    // Rows without an id are refused for a reason that is not a text of the language file, so
    // there is no translation to look for.
    if (id.isEmpty())
        return;
    const TMarkedLanguage language({id});
    QVERIFY(language.Loaded());
    // The form was built before the marked language was loaded, so the mark can only appear if the
    // reason is looked up at the moment of refusal.
    QVERIFY(!form.SetPictureData(bytes, &reason));
    QVERIFY2(reason.startsWith(TMarkedLanguage::Mark(id)), qPrintable(reason));
}

void TestFrmPic::captionAndReadingOrder() {
    {
        // Kept in its own scope so that this form is gone before the language changes; the second
        // one is built afterwards and takes up the new caption and direction.
        TShowPictureForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Picture"));
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
    }
    QFile file(LangFolder() + QStringLiteral("Test.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Test\" BiDiMode=\"RightToLeft\">\n"
        "<String name=\"cSPicture\">Bild</String>\n</Language>\n");
    // Closing writes out the buffered text; without it LoadLanguage() could find an empty or
    // partial file.
    file.close();
    QVERIFY(LoadLanguage(QStringLiteral("Test")));
    TShowPictureForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Bild"));
    QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
}

void TestFrmPic::zoom() {
    TShowPictureForm form;
    form.SetPicture(loaded(PictureSamples::Encoded(400, 300, "png")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The pointer is used to the end of the test, even after a second SetPicture(), so the view
    // has to resize this widget and not replace it.
    QWidget* canvas = form.Image->widget();
    QCOMPARE(canvas->size(), QSize(400, 300));

    form.Image->ZoomTrackBar()->setValue(200);
    QCOMPARE(form.Image->Zoom(), 200);
    // The canvas is the picture times the zoom over 100: 400 x 300 at 200 gives 800 x 600.
    QCOMPARE(canvas->size(), QSize(800, 600));
    QVERIFY(form.Image->horizontalScrollBar()->maximum() > 0);
    // The middle of the picture stays in the middle.
    const QPoint middle = form.Image->viewport()->rect().center();
    // The picture's centre, 200, 150, lies at 400, 300 on the doubled canvas. Two pixels are
    // allowed for rounding in the viewport's centre and the scroll positions.
    const QPoint onCanvas = canvas->mapFrom(form.Image->viewport(), middle);
    QVERIFY2(qAbs(onCanvas.x() - 400) <= 2 && qAbs(onCanvas.y() - 300) <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(onCanvas.x()).arg(onCanvas.y())));

    form.Image->ZoomTrackBar()->setValue(50);
    QCOMPARE(canvas->size(), QSize(200, 150));

    // Ctrl with the wheel moves the track bar; the range holds.
    const QPointF at(20, 20);
    // One wheel notch is 120 units, so this is three notches up. From 50 the zoom goes to 80,
    // which makes 10 per notch.
    QWheelEvent wheel(at, form.Image->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * 3), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.Image->viewport(), &wheel);
    QCOMPARE(form.Image->Zoom(), 80);
    QCOMPARE(form.Image->ZoomTrackBar()->value(), 80);
    // Values out of range are cut to the nearest limit, not ignored. The lower limit turns 400 x
    // 300 into 40 x 30, a zoom of 10.
    form.Image->SetZoom(100000);
    QCOMPARE(form.Image->Zoom(), TPictureView::MaxZoom);
    form.Image->SetZoom(-5);
    QCOMPARE(form.Image->Zoom(), TPictureView::MinZoom);
    QCOMPARE(canvas->size(), QSize(40, 30));

    // The track bar shows while the mouse is over the picture, over its bottom edge.
    QEnterEvent enter(at, at, form.Image->mapToGlobal(at));
    // The event is sent by hand, so the result does not depend on where the real mouse pointer
    // happens to be.
    QApplication::sendEvent(form.Image, &enter);
    QVERIFY(form.Image->ZoomPanel()->isVisible());
    QVERIFY(form.Image->viewport()->geometry().contains(form.Image->ZoomPanel()->geometry()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.Image, &leave);
    QVERIFY(!form.Image->ZoomPanel()->isVisible());

    // A new picture starts at its own size.
    form.SetPicture(loaded(PictureSamples::Encoded(30, 20, "png")));
    QCOMPARE(form.Image->Zoom(), 100);
    QCOMPARE(form.Image->ZoomTrackBar()->value(), 100);
    QCOMPARE(canvas->size(), QSize(30, 20));
}

void TestFrmPic::copyToClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const TImagePicture picture = loaded(PictureSamples::Encoded(64, 48, "png"));
    TShowPictureForm form;
    form.SetPicture(picture);
    QVERIFY(form.Image->CopyAction()->isEnabled());
    form.Image->CopyAction()->trigger();
    // Images of different pixel formats never compare equal, and the clipboard may hand back
    // another format than it was given. Converting both sides leaves only the pixels to compare.
    QCOMPARE(clipboard->image().convertToFormat(QImage::Format_ARGB32),
             picture.Image().convertToFormat(QImage::Format_ARGB32));

    // The shortcut does the same.
    clipboard->clear();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The key only reaches the copy action through a visible window with the focus in the view.
    form.Image->setFocus();
    QTest::keyClick(form.Image, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->image().size(), QSize(64, 48));
}

void TestFrmPic::saveWritesTheSameBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("suffix");

    QTest::newRow("JPEG") << PictureSamples::Encoded(200, 100, "jpeg") << "photo.jpg"
                          << "jpg";
    QTest::newRow("PNG") << PictureSamples::Encoded(200, 100, "png") << "logo.png"
                         << "png";
    // The chosen name does not decide the format: the file is called dot.png but holds the GIF
    // bytes, and the suggested suffix stays gif.
    QTest::newRow("GIF under another extension") << kGif << "dot.png"
                                                 << "gif";
}

void TestFrmPic::saveWritesTheSameBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, chosen);
    QFETCH(QString, suffix);
    const QString fileName = m_dir->filePath(chosen);
    QStringList filtersSeen;
    QString suffixSeen;
    // Takes the place of the file dialog: it records what the dialog would have been offered and
    // answers with a path in the temporary folder.
    SetPictureSaveNameHook([&](const QStringList& filters, const QString& defaultSuffix) {
        filtersSeen = filters;
        suffixSeen = defaultSuffix;
        return fileName;
    });
    TShowPictureForm form;
    QVERIFY(form.SetPictureData(bytes));
    form.Image->SaveAction()->trigger();

    QCOMPARE(suffixSeen, suffix);
    QVERIFY(filtersSeen.constFirst().contains(QStringLiteral("*.") + suffix));
    QByteArray written;
    QCOMPARE(readFile(fileName, &written), QString());
    QCOMPARE(written, bytes);
}

void TestFrmPic::changedPictureSavesInItsSaveFormat() {
    // A GIF cannot be written here: once changed, it is saved as PNG, and the line and the dialog
    // tell the size and the format of what would be written.
    TImagePicture picture = loaded(kGif);
    picture.Resize(4, 4);
    const QByteArray saved = picture.SaveToData();
    QCOMPARE(PictureSamples::FormatOf(saved), QByteArray("png"));
    // The name has no extension and the file is read back under exactly this name, so the
    // suggested suffix must not be appended to the hook's answer.
    const QString fileName = m_dir->filePath(QStringLiteral("changed"));
    QString suffixSeen;
    SetPictureSaveNameHook([&](const QStringList&, const QString& defaultSuffix) {
        suffixSeen = defaultSuffix;
        return fileName;
    });
    TShowPictureForm form;
    form.SetPicture(picture);
    // The line names the format the picture came from, GIF, but counts the bytes of the PNG in
    // saved.
    QCOMPARE(form.StatusText(), QStringLiteral("GIF: 4px x 4px. %1").arg(FormatFileSize(saved.size())));
    form.Image->SaveAction()->trigger();
    QCOMPARE(suffixSeen, QStringLiteral("png"));
    QByteArray written;
    QCOMPARE(readFile(fileName, &written), QString());
    QCOMPARE(written, saved);
}

void TestFrmPic::saveFailureIsReported() {
    // The folders in this path do not exist, so opening the file for writing fails, even when the
    // tests run with full rights.
    const QString fileName = m_dir->filePath(QStringLiteral("missing/folder/photo.png"));
    SetPictureSaveNameHook([&](const QStringList&, const QString&) { return fileName; });
    TMessageDlgAnswerer answerer;
    TShowPictureForm form;
    form.SetPicture(loaded(PictureSamples::Encoded(20, 20, "png")));
    form.Image->SaveAction()->trigger();
    QCOMPARE(answerer.Seen().size(), 1);
    QVERIFY(answerer.Last().Text.contains(fileName));
    QVERIFY(!QFile::exists(fileName));

    // Cancel in the dialog writes nothing and says nothing.
    SetPictureSaveNameHook([](const QStringList&, const QString&) { return QString(); });
    form.Image->SaveAction()->trigger();
    QCOMPARE(answerer.Seen().size(), 1);
}

void TestFrmPic::modalEntryPoints() {
    QMainWindow owner;
    owner.show();
    const QByteArray bytes = PictureSamples::Encoded(90, 60, "jpeg");
    QStringList titles;
    QList<QWidget*> parents;
    QStringList statuses;
    // Runs in place of the modal loop and copies out plain values, because the form belongs to the
    // entry point and may not outlive the call.
    SetShowPictureHook([&](TShowPictureForm& form) {
        titles.append(form.windowTitle());
        parents.append(form.parentWidget());
        statuses.append(form.StatusText());
    });
    QVERIFY(ShowPictureDataModal(&owner, bytes));
    QVERIFY(ShowPictureDataModal(&owner, bytes, QStringLiteral("Obverse")));
    ShowPictureModal(&owner, loaded(bytes));
    // The title given in the second call applies to that window alone; the third is back to the
    // default caption.
    QCOMPARE(titles, (QStringList{"Picture", "Obverse", "Picture"}));
    QCOMPARE(parents, (QList<QWidget*>{&owner, &owner, &owner}));
    for (const QString& status : statuses)
        QVERIFY(status.startsWith(QStringLiteral("JPEG: 90px x 60px. ")));
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code, required here because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_MAIN(TestFrmPic)
#include "tst_frmPic.moc"
