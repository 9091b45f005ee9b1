/*
 * Tests a debug log whose lines appear in a window below the main window. A logged line, from the
 * user-interface thread or a worker, travels as a posted event and enters the memo when that event
 * is handled, so tests call sendPostedEvents before they read the memo. Lines are dropped while
 * DebugMode is off or no main window is set. The main window owns the debug window; each test gets
 * a new main window and starts with DebugMode off.
 */
#include "frmDebug.h"
#include "uDebug.h"
#include "uMessages.h"

#include <QApplication>
#include <QDateTime>
#include <QLayout>
#include <QLocale>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <thread>

namespace {

// Counts debug lines posted to any object of the user-interface thread.
class TLineCounter : public QObject {
public:
    int Count = 0;

protected:
    // Installed on the application object, the filter sees an event before its receiver does. It
    // returns the base class's answer, so counting does not stop delivery.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == WM_USER_DEBUG_LINE)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

// No window and an empty memo both give an empty list; splitting an empty text would give one
// empty line and spoil the counts.
QStringList memoLines() {
    const QString text = DebugForm() ? DebugForm()->memDebug->toPlainText() : QString();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The text of a line, without its time stamp.
QString textOf(const QString& line) {
    // The first "] " ends the stamp, so brackets in the message survive: "[time] Request [1] sent"
    // gives "Request [1] sent". A line without a stamp gives an empty text.
    const qsizetype end = line.indexOf(QLatin1String("] "));
    return end < 0 ? QString() : line.mid(end + 2);
}

} // namespace

class TestDebug : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nothingWhileDebugModeOff();
    void nothingWithoutMainWindow();
    void lineFormat();
    void formattedLine();
    void formLayout();
    void dockedUnderMainWindow();
    void workerLineCreatesWindowOnUserInterfaceThread();
    void linesKeepTheirOrder();
    void ctrlLClears_data();
    void ctrlLClears();
    void closedWindowStaysClosed();
    void freedWithMainWindow();

private:
    std::unique_ptr<QMainWindow> m_mainWindow;
};

void TestDebug::init() {
    DebugMode = false;
    m_mainWindow = std::make_unique<QMainWindow>();
    m_mainWindow->setGeometry(120, 80, 640, 400);
    m_mainWindow->show();
    SetDebugMainWindow(m_mainWindow.get());
}

// Runs after each test. Lines still waiting are handled here, with no main window set, so they
// cannot reach the next test's memo. The debug window must have gone with its owner.
void TestDebug::cleanup() {
    DebugMode = false;
    SetDebugMainWindow(nullptr);
    m_mainWindow.reset();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(DebugForm(), nullptr);
}

// The counter shows that lines are stopped before they are posted, not just kept out of the memo.
// The worker is joined first, so that anything it posted would already be queued when
// sendPostedEvents runs.
void TestDebug::nothingWhileDebugModeOff() {
    TLineCounter counter;
    qApp->installEventFilter(&counter);
    DebugLog(QStringLiteral("from the user-interface thread"));
    DebugLogFmt(QStringLiteral("%s"), {QStringLiteral("formatted")});
    std::thread worker([] {
        DebugLog(QStringLiteral("from a worker"));
        DebugLogFmt(QStringLiteral("%d"), {42});
    });
    worker.join();
    RepositionDebugWindow();
    QCOMPARE(ShowDebugWindow(), nullptr);
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.Count, 0);
    QCOMPARE(DebugForm(), nullptr);
    QVERIFY(!m_mainWindow->findChild<TDebugForm*>());
}

// DebugMode is on, so the missing main window alone has to stop the lines, again before they are
// posted.
void TestDebug::nothingWithoutMainWindow() {
    SetDebugMainWindow(nullptr);
    DebugMode = true;
    TLineCounter counter;
    qApp->installEventFilter(&counter);
    DebugLog(QStringLiteral("too early"));
    std::thread worker([] { DebugLog(QStringLiteral("too early from a worker")); });
    worker.join();
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&counter);
    QCOMPARE(counter.Count, 0);
    QCOMPARE(DebugForm(), nullptr);
    QCOMPARE(ShowDebugWindow(), nullptr);
}

void TestDebug::lineFormat() {
    DebugMode = true;
    const QLocale locale;
    // The minute may turn during the call, so the stamp may match the time read before it or the
    // one read after it.
    const QString before = locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    DebugLog(QStringLiteral("Request [1] sent"));
    const QString after = locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // The window exists at once; the line comes with the event.
    QVERIFY(DebugForm());
    QVERIFY(DebugForm()->isVisible());
    QCOMPARE(memoLines(), QStringList());
    QCoreApplication::sendPostedEvents();

    const QStringList lines = memoLines();
    QCOMPARE(lines.size(), 1);
    const QRegularExpression pattern(QStringLiteral("^\\[(.+)\\] Request \\[1\\] sent$"));
    const QRegularExpressionMatch match = pattern.match(lines[0]);
    QVERIFY2(match.hasMatch(), qPrintable(lines[0]));
    QVERIFY2(match.captured(1) == before || match.captured(1) == after, qPrintable(match.captured(1)));
}

void TestDebug::formattedLine() {
    DebugMode = true;
    // Arguments go in as they are, without quoting or escaping, and %% stands for one percent
    // sign. In the next call an empty string leaves nothing between the quotes of the format.
    DebugLogFmt(QStringLiteral("%s holds %d items, 100%% sure"), {QStringLiteral("Box \"A\""), 12});
    DebugLogFmt(QStringLiteral("MessageDlgZT(\"%s\", \"%s\")"), {QStringLiteral("Msg"), QString()});
    QCoreApplication::sendPostedEvents();
    const QStringList lines = memoLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(textOf(lines[0]), QStringLiteral("Box \"A\" holds 12 items, 100% sure"));
    QCOMPARE(textOf(lines[1]), QStringLiteral("MessageDlgZT(\"Msg\", \"\")"));
}

void TestDebug::formLayout() {
    // Built directly, without the log functions, to check the form alone. As a local it is
    // destroyed before its parent and takes itself off the parent's list of children, so it is not
    // deleted twice.
    TDebugForm form(m_mainWindow.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Debug Window"));
    QVERIFY(form.isWindow());
    QCOMPARE(form.size(), QSize(587, 194));
    // Equal limits are what fixes the size.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pointSize(), 8);
    QCOMPARE(form.parentWidget(), m_mainWindow.get());

    QVERIFY(form.memDebug);
    QCOMPARE(form.memDebug->objectName(), QStringLiteral("memDebug"));
    QVERIFY(form.memDebug->isReadOnly());
    QCOMPARE(form.memDebug->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(form.memDebug->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The form is not shown here, so the layout is run by hand before the geometry is read; the
    // memo must then fill the form without margins.
    form.layout()->activate();
    QCOMPARE(form.memDebug->geometry(), form.rect());
}

void TestDebug::dockedUnderMainWindow() {
    DebugMode = true;
    DebugLog(QStringLiteral("first"));
    TDebugForm* form = DebugForm();
    QVERIFY(form);
    QCOMPARE(form->parentWidget(), m_mainWindow.get());
    // Shown docked: left edge and top edge straight away.
    QRect main = m_mainWindow->frameGeometry();
    QCOMPARE(form->frameGeometry().left(), main.left());
    // Top plus height is the first row below the main window: a frame with top 80 and height 400
    // gives 480. QRect::bottom() would give 479, the last row inside.
    QCOMPARE(form->frameGeometry().top(), main.top() + main.height());
    QCOMPARE(form->height(), 194);

    m_mainWindow->setGeometry(300, 10, 900, 500);
    // Takes over the new position and also the main window's width; the height stays as it was.
    RepositionDebugWindow();
    main = m_mainWindow->frameGeometry();
    QCOMPARE(form->frameGeometry().left(), main.left());
    QCOMPARE(form->frameGeometry().top(), main.top() + main.height());
    QCOMPARE(form->frameGeometry().width(), main.width());
    QCOMPARE(form->height(), 194);
    // Still fixed: only the program changes its size.
    QCOMPARE(form->minimumSize(), form->maximumSize());
}

// Widgets belong to the user-interface thread, so a worker's first line cannot build the window
// itself: there is none after the join, and it appears when the event is handled.
void TestDebug::workerLineCreatesWindowOnUserInterfaceThread() {
    DebugMode = true;
    std::thread worker([] { DebugLog(QStringLiteral("from a worker")); });
    worker.join();
    QCOMPARE(DebugForm(), nullptr);
    QCoreApplication::sendPostedEvents();
    QVERIFY(DebugForm());
    QCOMPARE(DebugForm()->thread(), qApp->thread());
    QVERIFY(DebugForm()->isVisible());
    QCOMPARE(memoLines().size(), 1);
    QCOMPARE(textOf(memoLines()[0]), QStringLiteral("from a worker"));
}

// The lines of the two workers may mix in any way, but those of one worker must arrive in the
// order it logged them.
void TestDebug::linesKeepTheirOrder() {
    DebugMode = true;
    constexpr int kLines = 200;
    DebugLog(QStringLiteral("start"));
    const auto work = [](char name) {
        for (int i = 0; i < kLines; ++i)
            DebugLog(QStringLiteral("%1 %2").arg(QLatin1Char(name)).arg(i));
    };
    std::thread first(work, 'a');
    std::thread second(work, 'b');
    first.join();
    second.join();
    // Logged after the joins and sent through the same queue, so it must come last; a line written
    // straight to the memo would land ahead of the waiting ones.
    DebugLog(QStringLiteral("end"));
    QCoreApplication::sendPostedEvents();

    const QStringList lines = memoLines();
    QCOMPARE(lines.size(), 2 * kLines + 2);
    QCOMPARE(textOf(lines.first()), QStringLiteral("start"));
    QCOMPARE(textOf(lines.last()), QStringLiteral("end"));
    int nextA = 0;
    int nextB = 0;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QString text = textOf(lines[i]);
        // Picks the counter by the line's first letter. In "a 17" the number starts at index 2 and
        // must equal the lines of that worker seen so far, which reveals a lost, repeated or
        // swapped line.
        int& next = text.startsWith(u'a') ? nextA : nextB;
        QCOMPARE(text.mid(2).toInt(), next);
        ++next;
    }
    QCOMPARE(nextA, kLines);
    QCOMPARE(nextB, kLines);
}

void TestDebug::ctrlLClears_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("cleared");

    // Ctrl must be the only modifier: testing just for its bit would also clear in the next two
    // rows.
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+L") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Alt+L") << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::AltModifier) << false;
    QTest::newRow("L") << int(Qt::Key_L) << int(Qt::NoModifier) << false;
    QTest::newRow("Shift+L") << int(Qt::Key_L) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << int(Qt::ControlModifier) << false;
}

void TestDebug::ctrlLClears() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, cleared);

    DebugMode = true;
    DebugLog(QStringLiteral("one"));
    DebugLog(QStringLiteral("two"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(memoLines().size(), 2);

    // The key goes to the memo, not to the form, so the shortcut has to work from inside the
    // read-only text.
    QTest::keyClick(DebugForm()->memDebug, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(memoLines().size(), cleared ? 0 : 2);

    // New lines still arrive after clearing.
    DebugLog(QStringLiteral("three"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(textOf(memoLines().last()), QStringLiteral("three"));
}

// Lines go on into a window the user closed; only the main window shows it again.
void TestDebug::closedWindowStaysClosed() {
    DebugMode = true;
    TDebugForm* form = ShowDebugWindow();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    // A repeated call returns the existing window instead of building another.
    QCOMPARE(ShowDebugWindow(), form);
    // Closing only hides the window; the same form lives on and still takes lines.
    form->close();
    QVERIFY(!form->isVisible());
    QCOMPARE(DebugForm(), form);

    DebugLog(QStringLiteral("while closed"));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!form->isVisible());
    QCOMPARE(textOf(memoLines().last()), QStringLiteral("while closed"));

    QCOMPARE(ShowDebugWindow(), form);
    QVERIFY(form->isVisible());
}

// The window goes with its owner; lines logged after that are dropped.
void TestDebug::freedWithMainWindow() {
    DebugMode = true;
    DebugLog(QStringLiteral("one"));
    QVERIFY(DebugForm());
    DebugLog(QStringLiteral("pending when the window goes"));
    std::thread worker([] { DebugLog(QStringLiteral("pending from a worker")); });
    worker.join();
    // The main window is destroyed while it is still the one set and lines are waiting. Handling
    // those events afterwards must neither touch the freed form nor create a new one.
    m_mainWindow.reset();
    QCOMPARE(DebugForm(), nullptr);
    QCoreApplication::sendPostedEvents();
    DebugLog(QStringLiteral("after"));
    std::thread late([] { DebugLog(QStringLiteral("after, from a worker")); });
    late.join();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(DebugForm(), nullptr);
}

// Widgets need a QApplication, which this macro creates when the test is built with Qt Widgets.
QTEST_MAIN(TestDebug)
#include "tst_debug.moc"
