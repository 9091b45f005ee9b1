/*
 * Drives an image slider against small in-memory collections and checks where its position ends
 * up. A pattern string becomes a collection through fill, the collection is handed to the slider,
 * and steps then arrive as direct calls, keys, button clicks or wheel events. With skipping of
 * empty entries on, a step lands on the nearest entry that has a picture, or leaves the position
 * alone when there is none. Other tests change or delete the collection while the slider shows it,
 * and count the signals it sends.
 */
#include "TImageCollection.h"
#include "uCustomCXImageSlider.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// A small picture of one colour.
TImagePicture picture(Qt::GlobalColor color) {
    // PNG keeps the colour exactly, so a test can compare a pixel after the round trip through
    // encoded bytes.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    TImagePicture result;
    result.LoadFromData(bytes);
    return result;
}

// A collection from a pattern such as "-A-B": '-' an empty entry, any other letter a picture.
void fill(TImageCollection& images, const QString& pattern) {
    // Clearing first lets a test refill a collection that a slider is already showing, which is
    // how it is made to shrink.
    images.Clear();
    for (const QChar entry : pattern)
        images.Add(entry == u'-' ? TImagePicture() : picture(Qt::darkYellow));
}

// The delta goes in as the horizontal angle, with no pixel delta. A negative one steps forward and
// a positive one back. sendEvent delivers at once, so the position can be compared right after the
// call.
void sendHorizontalWheel(QWidget* widget, int delta) {
    const QPointF position(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(position, widget->mapToGlobal(position), QPoint(), QPoint(delta, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each test builds its own collection and slider, so no state passes from one to the next and
// their order does not matter.
class TestCustomCXImageSlider : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepping_data();
    void stepping();
    void allEmpty();
    void withoutCollection();
    void goingToAPositionIgnoresSkipEmpty();
    void keysButtonsAndSwipesUseTheTests();
    void pictureArrivingOpensTheWay();
    void collectionShrinkingKeepsThePositionInside();
    void changeAndDoubleClick();
};

// Positions count from 0, so "-A-B" has pictures at 1 and 3. A forward step from 1 passes the
// empty 2 and ends at 3; with skipping off it ends at 2. Where no step is possible, the end equals
// the start.
void TestCustomCXImageSlider::stepping_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<int>("end");

    QTest::newRow("forward over an empty one") << "-A-B" << true << 1 << true << true << 3;
    QTest::newRow("forward at the last picture") << "-A-B" << true << 3 << true << false << 3;
    QTest::newRow("back over an empty one") << "-A-B" << true << 3 << false << true << 1;
    QTest::newRow("back with only empty ones before") << "-A-B" << true << 1 << false << false << 1;
    QTest::newRow("forward with only empty ones after") << "AB--" << true << 1 << true << false << 1;
    QTest::newRow("forward from an empty one") << "-A-B" << true << 0 << true << true << 1;
    QTest::newRow("plain forward onto an empty one") << "-A-B" << false << 1 << true << true << 2;
    QTest::newRow("plain back onto an empty one") << "-A-B" << false << 1 << false << true << 0;
    QTest::newRow("plain forward never wraps") << "AB" << false << 1 << true << false << 1;
    QTest::newRow("plain back never wraps") << "AB" << false << 0 << false << false << 0;
}

void TestCustomCXImageSlider::stepping() {
    QFETCH(QString, pattern);
    QFETCH(bool, skipEmpty);
    QFETCH(int, start);
    QFETCH(bool, forward);
    QFETCH(bool, moved);
    QFETCH(int, end);

    TImageCollection images;
    fill(images, pattern);
    TZTcxCustomImageSlider slider;
    slider.SetImages(&images);
    slider.SetSkipEmpty(skipEmpty);
    // The start is set directly, which also works for an empty entry such as 0 in "-A-B"; the
    // comparison below makes sure the step begins there.
    slider.GoToImage(start);
    QCOMPARE(slider.ItemIndex(), start);

    // The question has to come before the move. After a step from 1 to 3 in "-A-B" nothing lies
    // ahead, and the answer would be false although the move succeeded.
    QCOMPARE(forward ? slider.CanGoForward() : slider.CanGoBackward(), moved);
    QCOMPARE(forward ? slider.MoveForward() : slider.MoveBackward(), moved);
    QCOMPARE(slider.ItemIndex(), end);
}

void TestCustomCXImageSlider::allEmpty() {
    TImageCollection images;
    fill(images, QStringLiteral("---"));
    TZTcxCustomImageSlider slider;
    slider.SetImages(&images);
    slider.SetSkipEmpty(true);
    slider.GoToImage(1);

    // With no picture to find, the searches run off the ends: 3 is the number of entries, one past
    // the last, and -1 is one before the first.
    QCOMPARE(slider.NextNonEmptyIndex(), 3);
    QCOMPARE(slider.PriorNonEmptyIndex(), -1);
    QVERIFY(!slider.CanGoForward());
    QVERIFY(!slider.CanGoBackward());
    QVERIFY(!slider.MoveForward());
    QVERIFY(!slider.MoveBackward());
    QCOMPARE(slider.ItemIndex(), 1);
    // An empty entry still gives a picture object, the collection's own element; a null pointer
    // means there is no current entry at all.
    QVERIFY(slider.CurrentPicture() != nullptr);
    QCOMPARE(slider.CurrentPicture(), &images.Picture(1));
    QVERIFY(slider.CurrentPicture()->Empty());
}

void TestCustomCXImageSlider::withoutCollection() {
    TZTcxCustomImageSlider slider;
    QCOMPARE(slider.CurrentPicture(), nullptr);
    for (const bool skipEmpty : {false, true}) {
        slider.SetSkipEmpty(skipEmpty);
        QVERIFY(!slider.CanGoForward());
        QVERIFY(!slider.CanGoBackward());
        QVERIFY(!slider.MoveForward());
        QVERIFY(!slider.MoveBackward());
    }

    // A collection that goes away leaves the slider without one.
    auto* images = new TImageCollection;
    // Allocated on the heap so that it can be destroyed while the slider is still alive.
    fill(*images, QStringLiteral("AB"));
    slider.SetImages(images);
    QVERIFY(slider.CurrentPicture() != nullptr);
    delete images;
    QCOMPARE(slider.CurrentPicture(), nullptr);
    QVERIFY(!slider.MoveForward());
}

void TestCustomCXImageSlider::goingToAPositionIgnoresSkipEmpty() {
    TImageCollection images;
    fill(images, QStringLiteral("-A-B"));
    TZTcxCustomImageSlider slider;
    slider.SetImages(&images);
    slider.SetSkipEmpty(true);

    slider.GoToImage(2);
    QCOMPARE(slider.ItemIndex(), 2);
    QVERIFY(slider.CurrentPicture()->Empty());
    // With four entries, 4 is just past the end and -1 just before the start; both requests are
    // ignored and the position stays at 2.
    slider.GoToImage(4);
    slider.GoToImage(-1);
    QCOMPARE(slider.ItemIndex(), 2);
}

void TestCustomCXImageSlider::keysButtonsAndSwipesUseTheTests() {
    TImageCollection images;
    fill(images, QStringLiteral("-A-B"));
    TZTcxCustomImageSlider slider;
    slider.resize(200, 150);
    slider.SetImages(&images);
    slider.SetSkipEmpty(true);
    slider.GoToImage(1);
    slider.show();
    // The buttons' isVisible stays false until the slider itself is shown, so the checks below
    // need the window up.
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.ItemIndex(), 3);
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(slider.ItemIndex(), 3);
    QTest::keyClick(&slider, Qt::Key_Left);
    QCOMPARE(slider.ItemIndex(), 1);

    // The buttons show while the mouse is over the slider, each only when its step is possible.
    auto* back = slider.findChild<QToolButton*>(QStringLiteral("btnBack"));
    auto* forward = slider.findChild<QToolButton*>(QStringLiteral("btnForward"));
    QVERIFY(back && forward);
    // The real pointer may happen to be over the new window; a leave event first gives the buttons
    // a known hidden state.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&slider, &leave);
    QVERIFY(!forward->isVisible());
    QEnterEvent enter(QPointF(100, 75), QPointF(100, 75), slider.mapToGlobal(QPointF(100, 75)));
    QApplication::sendEvent(&slider, &enter);
    QVERIFY(forward->isVisible());
    QVERIFY(!back->isVisible());
    // The click moves to the last picture, and the buttons must swap at once, without another
    // enter event.
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(slider.ItemIndex(), 3);
    QVERIFY(!forward->isVisible());
    QVERIFY(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(slider.ItemIndex(), 1);
    QApplication::sendEvent(&slider, &leave);
    QVERIFY(!forward->isVisible());

    // A swipe arrives as many small horizontal scrolls and moves one step.
    for (int i = 0; i < 10; ++i)
        sendHorizontalWheel(&slider, -40);
    QCOMPARE(slider.ItemIndex(), 3);
    // One huge scroll the other way, 1073741824, still fits an int and has to bring the slider
    // back from 3 to 1.
    sendHorizontalWheel(&slider, 1 << 30);
    QCOMPARE(slider.ItemIndex(), 1);
}

void TestCustomCXImageSlider::pictureArrivingOpensTheWay() {
    TImageCollection images;
    fill(images, QStringLiteral("A--"));
    TZTcxCustomImageSlider slider;
    slider.SetImages(&images);
    slider.SetSkipEmpty(true);
    QVERIFY(!slider.CanGoForward());

    // The slider is not told to look again: its next answer must already count the new picture.
    // The step then goes from 0 over the empty 1 to 2, and blue, unlike the colour fill uses,
    // proves which picture it shows.
    images.SetPicture(2, picture(Qt::blue));
    QVERIFY(slider.CanGoForward());
    QVERIFY(slider.MoveForward());
    QCOMPARE(slider.ItemIndex(), 2);
    QCOMPARE(slider.CurrentPicture()->Image().pixelColor(0, 0), QColor(Qt::blue));
}

void TestCustomCXImageSlider::collectionShrinkingKeepsThePositionInside() {
    TImageCollection images;
    fill(images, QStringLiteral("ABC"));
    TZTcxCustomImageSlider slider;
    slider.SetImages(&images);
    slider.GoToImage(2);
    QSignalSpy changes(&slider, &TImageSlider::Change);

    fill(images, QStringLiteral("A"));
    QCOMPARE(slider.ItemIndex(), 0);
    // Refilling clears and then adds, so the slider may signal more than once on the way; the test
    // asks for at least one change.
    QVERIFY(changes.count() >= 1);
    QCOMPARE(slider.CurrentPicture(), &images.Picture(0));
    images.Clear();
    QCOMPARE(slider.CurrentPicture(), nullptr);
}

void TestCustomCXImageSlider::changeAndDoubleClick() {
    TImageCollection images;
    fill(images, QStringLiteral("AB"));
    TZTcxCustomImageSlider slider;
    // The spy is attached before the collection is set, because setting it counts as the first
    // change. Going to the current position or stepping past the end adds none.
    QSignalSpy changes(&slider, &TImageSlider::Change);
    QSignalSpy doubleClicks(&slider, &TImageSlider::DblClick);
    slider.SetImages(&images);
    QCOMPARE(changes.count(), 1);
    slider.GoToImage(0);
    QCOMPARE(changes.count(), 1);
    slider.MoveForward();
    QCOMPARE(changes.count(), 2);
    slider.MoveForward();
    QCOMPARE(changes.count(), 2);

    slider.resize(100, 100);
    // With no position given, the double click lands in the middle of the widget.
    QTest::mouseDClick(&slider, Qt::LeftButton);
    QCOMPARE(doubleClicks.count(), 1);
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestCustomCXImageSlider)
#include "tst_CustomCXImageSlider.moc"
