/*
 * Drives MessageDlgZT through its two call forms and checks captions, button texts, results,
 * position, mirroring and log lines. Around each test row, init() redirects the language folder to
 * a temporary one and loads the built-in English, and cleanup() takes both down. Most tests put a
 * TMessageDlgAnswerer on the stack before the call, so code answers the dialog and its look is
 * read from Last() afterwards. Tests that need other wording call loadLanguage() first. One test
 * leaves the answerer out and runs the real modal loop.
 */
#include "MessageDlgAnswer.h"
#include "frmDebug.h"
#include "uDebug.h"
#include "uDialogs.h"
#include "uFileUtils.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Data rows carry plain int lists, since QList<int> works as a test column without registration;
// the set itself is built right before the call.
TMsgDlgButtons buttonSet(const QList<int>& kinds) {
    TMsgDlgButtons set;
    for (const int kind : kinds)
        set.Include(TMsgDlgBtn(kind));
    return set;
}

// Runs parallel to kAllNames: a button added or moved here has to change there at the same index.
// The order is also the one in which the dialog's buttons are expected to be reported.
const QList<int> kAllButtons = {mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                                mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,  mbClose};
// PressButton() takes these names, which are free of mnemonics and language, so a test can press
// "Close" while its text reads "&Schließen".
const QStringList kAllNames = {QStringLiteral("Yes"),      QStringLiteral("No"),    QStringLiteral("OK"),
                               QStringLiteral("Cancel"),   QStringLiteral("Abort"), QStringLiteral("Retry"),
                               QStringLiteral("Ignore"),   QStringLiteral("All"),   QStringLiteral("NoToAll"),
                               QStringLiteral("YesToAll"), QStringLiteral("Help"),  QStringLiteral("Close")};

// Both arguments go in unescaped and must already be well-formed XML: a mnemonic is written
// "&amp;Ja" and is "&Ja" after parsing. Empty attributes leave just a spare space, and an empty
// body gives a language that defines no strings.
QByteArray languageXml(const QByteArray& rootAttributes, const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"Test\" " + rootAttributes + ">\n" +
           body + "\n</Language>\n";
}

// A language that names every caption and button, with texts no platform has.
const QByteArray kFullLanguage = "<String name=\"SMsgDlgWarning\">Achtung</String>"
                                 "<String name=\"SMsgDlgError\">Fehler</String>"
                                 "<String name=\"SMsgDlgInformation\">Hinweis</String>"
                                 "<String name=\"SMsgDlgConfirm\">Frage</String>"
                                 "<String name=\"cSbtnYes\">&amp;Ja</String>"
                                 "<String name=\"cSbtnNo\">&amp;Nein</String>"
                                 "<String name=\"cSbtnOK\">O&amp;K</String>"
                                 "<String name=\"cSbtnCancel\">Abb&amp;rechen</String>"
                                 "<String name=\"cSbtnAbort\">Ab&amp;bruch</String>"
                                 "<String name=\"cSbtnRetry\">&amp;Wiederholen</String>"
                                 "<String name=\"cSbtnIgnore\">&amp;Ignorieren</String>"
                                 "<String name=\"cSbtnAll\">&amp;Alle</String>"
                                 "<String name=\"cSbtnNoToAll\">A&amp;lle nein</String>"
                                 "<String name=\"cSbtnYesToAll\">Alle j&amp;a</String>"
                                 "<String name=\"cSbtnHelp\">&amp;Hilfe</String>"
                                 "<String name=\"cSbtnClose\">&amp;Schließen</String>";

} // namespace

// Qt Test runs the private slots as tests, feeds a test from the slot of the same name plus _data,
// and calls init() and cleanup() around each row. loadLanguage() stands outside the slots section,
// so it is not run as a test.
class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void builtInEnglish_data();
    void builtInEnglish();
    void platformTextsWithoutLanguage();
    void languageTexts_data();
    void languageTexts();
    void emptyLanguageTextKeepsPlatformText();
    void results_data();
    void results();
    void escapeAndCloseGiveCancel_data();
    void escapeAndCloseGiveCancel();
    void defaultButton_data();
    void defaultButton();
    void messageIsPlainText();
    void centredOnWindow_data();
    void centredOnWindow();
    void centredOnActiveWindow();
    void rightToLeftMirrorsIcon();
    void logsEachMessage();
    void modalWithoutHook();

private:
    void loadLanguage(const QByteArray& rootAttributes, const QByteArray& body);

    // Created in init() and deleted in cleanup(), so no row finds a language file written by an
    // earlier one.
    QTemporaryDir* m_dir = nullptr;
};

// Custom dialogs use the application display name as their caption, and data rows below expect
// this exact text.
void TestDialogs::initTestCase() {
    QApplication::setApplicationDisplayName(QStringLiteral("Ledgerwick Test"));
}

// The folder is redirected before a language is loaded, so files written by a test land in the
// temporary directory. Loading English again gives each row the same starting texts, whatever the
// row before it loaded.
void TestDialogs::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    SetLangFolderOverride(ForceFolder(m_dir->filePath(QStringLiteral("Lang"))));
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

// Runs after a failed row too, so the global hook, language object and folder override do not leak
// into the next one. The override is dropped before the directory it points into is deleted.
void TestDialogs::cleanup() {
    SetMessageDlgHook({});
    FreeLanguageObject();
    SetLangFolderOverride({});
    delete m_dir;
    m_dir = nullptr;
    // No dialog may outlive its call.
    for (const QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<const QDialog*>(widget), "a message dialog was left behind");
}

// The file name is joined on directly, which relies on LangFolder() ending in a separator. A
// failed check returns from this helper alone, but Qt Test still records the failure for the
// running test.
void TestDialogs::loadLanguage(const QByteArray& rootAttributes, const QByteArray& body) {
    QFile file(LangFolder() + QStringLiteral("Test.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(languageXml(rootAttributes, body));
    // Closing flushes the buffered text; LoadLanguage() gets just the name and could otherwise
    // find an incomplete file.
    file.close();
    QVERIFY(LoadLanguage(QStringLiteral("Test")));
}

// Buttons, names and texts are listed in the same order in each row. The first button is both the
// default and the one pressed, so the lists may not be empty.
void TestDialogs::builtInEnglish_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("icon");

    QTest::newRow("confirmation") << int(mtConfirmation) << QList<int>{mbYes, mbNo} << "Confirm"
                                  << QStringList{"Yes", "No"} << QStringList{"&Yes", "&No"} << true;
    QTest::newRow("warning") << int(mtWarning) << QList<int>{mbOK} << "Warning" << QStringList{"OK"}
                             << QStringList{"&OK"} << true;
    QTest::newRow("error") << int(mtError) << QList<int>{mbOK, mbCancel} << "Error"
                           << QStringList{"OK", "Cancel"} << QStringList{"&OK", "&Cancel"} << true;
    QTest::newRow("information") << int(mtInformation) << QList<int>{mbOK} << "Information"
                                 << QStringList{"OK"} << QStringList{"&OK"} << true;
    QTest::newRow("custom, every button")
        << int(mtCustom) << kAllButtons << "Ledgerwick Test" << kAllNames
        << QStringList{"&Yes",    "&No",  "&OK",        "&Cancel",     "&Abort", "&Retry",
                       "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",  "&Close"}
        << false;
}

// The second form with the built-in English: platform captions, the language's OK and Cancel.
void TestDialogs::builtInEnglish() {
    QFETCH(int, kind);
    QFETCH(QList<int>, buttons);
    QFETCH(QString, caption);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(bool, icon);

    // Must exist before the call, because MessageDlgZT() does not return until the dialog has an
    // answer.
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(names.first()));
    MessageDlgZT(QStringLiteral("Question?"), TMsgDlgType(kind), buttonSet(buttons),
                 TMsgDlgBtn(buttons.first()));
    // Checked ahead of Last(), so a dialog that did not reach the answerer fails here, and so does
    // one that was recorded twice.
    QCOMPARE(answerer.Seen().size(), 1);
    const TMessageDlgSeen seen = answerer.Last();
    QCOMPARE(seen.Caption, caption);
    QCOMPARE(seen.Text, QStringLiteral("Question?"));
    QCOMPARE(seen.ButtonNames, names);
    QCOMPARE(seen.ButtonTexts, texts);
    QCOMPARE(seen.HasIcon, icon);
    QCOMPARE(seen.Direction, Qt::LeftToRight);
}

// "OK" has no mnemonic here, while builtInEnglish() expects "&OK"; that difference tells the
// platform's text from the language's. cleanup() frees the language object once more, so
// FreeLanguageObject() has to cope with there being none.
void TestDialogs::platformTextsWithoutLanguage() {
    FreeLanguageObject();
    TMessageDlgAnswerer answerer;
    MessageDlgZT(QStringLiteral("Text"), mtWarning, {mbOK, mbCancel}, mbOK);
    QCOMPARE(answerer.Last().Caption, QStringLiteral("Warning"));
    QCOMPARE(answerer.Last().ButtonTexts, (QStringList{"OK", "Cancel"}));
}

// The second form takes its caption from the language. The first form does not: with an empty
// caption an error dialog shows the platform's "Error", not "Fehler". A custom dialog ignores both
// and shows the application display name.
void TestDialogs::languageTexts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("secondForm");
    QTest::addColumn<QString>("givenCaption");
    QTest::addColumn<QString>("caption");

    QTest::newRow("error, second form") << int(mtError) << true << QString() << "Fehler";
    QTest::newRow("warning, second form") << int(mtWarning) << true << QString() << "Achtung";
    QTest::newRow("information, second form") << int(mtInformation) << true << QString() << "Hinweis";
    QTest::newRow("confirmation, second form") << int(mtConfirmation) << true << QString() << "Frage";
    QTest::newRow("custom, second form") << int(mtCustom) << true << QString() << "Ledgerwick Test";
    QTest::newRow("error, empty caption") << int(mtError) << false << QString() << "Error";
    QTest::newRow("error, own caption") << int(mtError) << false << "Own caption"
                                        << "Own caption";
    QTest::newRow("custom ignores caption") << int(mtCustom) << false << "Own caption"
                                            << "Ledgerwick Test";
}

// The button texts must follow the language in both forms, however the caption was chosen. Close
// is pressed just to end the call.
void TestDialogs::languageTexts() {
    QFETCH(int, kind);
    QFETCH(bool, secondForm);
    QFETCH(QString, givenCaption);
    QFETCH(QString, caption);

    loadLanguage({}, kFullLanguage);
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Close")));
    if (secondForm)
        MessageDlgZT(QStringLiteral("Text"), TMsgDlgType(kind), buttonSet(kAllButtons), mbOK);
    else
        MessageDlgZT(QStringLiteral("Text"), givenCaption, TMsgDlgType(kind), buttonSet(kAllButtons), mbOK);
    const TMessageDlgSeen seen = answerer.Last();
    QCOMPARE(seen.Caption, caption);
    QCOMPARE(seen.ButtonNames, kAllNames);
    QCOMPARE(seen.ButtonTexts,
             (QStringList{"&Ja", "&Nein", "O&K", "Abb&rechen", "Ab&bruch", "&Wiederholen", "&Ignorieren",
                          "&Alle", "A&lle nein", "Alle j&a", "&Hilfe", QStringLiteral("&Schließen")}));
}

// A string that is present but empty counts as not given: Yes keeps "&Yes" and the caption stays
// "Confirm", while No has a text and becomes "&Nein".
void TestDialogs::emptyLanguageTextKeepsPlatformText() {
    loadLanguage({}, "<String name=\"cSbtnYes\"></String><String name=\"SMsgDlgConfirm\"></String>"
                     "<String name=\"cSbtnNo\">&amp;Nein</String>");
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
    QCOMPARE(MessageDlgZT(QStringLiteral("Text"), mtConfirmation, {mbYes, mbNo}, mbNo), mrNo);
    QCOMPARE(answerer.Last().Caption, QStringLiteral("Confirm"));
    QCOMPARE(answerer.Last().ButtonTexts, (QStringList{"&Yes", "&Nein"}));
}

// Results are literal numbers instead of the mr constants, so a changed constant fails the test.
// They do not follow the button order: Help gives 9 and Close 8.
void TestDialogs::results_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");

    QTest::newRow("Yes") << "Yes" << 6;
    QTest::newRow("No") << "No" << 7;
    QTest::newRow("OK") << "OK" << 1;
    QTest::newRow("Cancel") << "Cancel" << 2;
    QTest::newRow("Abort") << "Abort" << 3;
    QTest::newRow("Retry") << "Retry" << 4;
    QTest::newRow("Ignore") << "Ignore" << 5;
    QTest::newRow("All") << "All" << 12;
    QTest::newRow("NoToAll") << "NoToAll" << 13;
    QTest::newRow("YesToAll") << "YesToAll" << 14;
    QTest::newRow("Help") << "Help" << 9;
    QTest::newRow("Close") << "Close" << 8;
}

// OK stays the default in every row while another button is pressed by name, so apart from the OK
// row a dialog that returned its default would fail.
void TestDialogs::results() {
    QFETCH(QString, button);
    QFETCH(int, result);

    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(button));
    QCOMPARE(MessageDlgZT(QStringLiteral("Text"), mtCustom, buttonSet(kAllButtons), mbOK), result);
    QCOMPARE(answerer.Seen().size(), 1);
}

// Leaving without a button must give mrCancel even if the set has no Cancel. A stock QMessageBox
// treats a lone button as its escape button, so the OK-only row tells the two rules apart.
void TestDialogs::escapeAndCloseGiveCancel_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QList<int>>("buttons");

    QTest::newRow("Escape, no cancel button") << true << QList<int>{mbYes, mbNo};
    QTest::newRow("Escape, OK only") << true << QList<int>{mbOK};
    QTest::newRow("Escape, yes, no, cancel") << true << QList<int>{mbYes, mbNo, mbCancel};
    QTest::newRow("close box, no cancel button") << false << QList<int>{mbYes, mbNo};
    QTest::newRow("close box, retry and abort") << false << QList<int>{mbAbort, mbRetry};
}

void TestDialogs::escapeAndCloseGiveCancel() {
    QFETCH(bool, escape);
    QFETCH(QList<int>, buttons);

    TMessageDlgAnswerer answerer(escape ? TMessageDlgAnswerer::PressEscape()
                                        : TMessageDlgAnswerer::CloseWindow());
    QCOMPARE(
        MessageDlgZT(QStringLiteral("Text"), mtConfirmation, buttonSet(buttons), TMsgDlgBtn(buttons.last())),
        mrCancel);
}

void TestDialogs::defaultButton_data() {
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");

    QTest::newRow("yes, no; no") << QList<int>{mbYes, mbNo} << int(mbNo) << "No" << mrNo;
    QTest::newRow("yes, no, cancel; yes")
        << QList<int>{mbYes, mbNo, mbCancel} << int(mbYes) << "Yes" << mrYes;
    QTest::newRow("OK, cancel; cancel")
        << QList<int>{mbOK, mbCancel} << int(mbCancel) << "Cancel" << mrCancel;
    QTest::newRow("retry, ignore; ignore")
        << QList<int>{mbRetry, mbIgnore} << int(mbIgnore) << "Ignore" << mrIgnore;
}

// Enter presses the default button, whatever its place.
void TestDialogs::defaultButton() {
    QFETCH(QList<int>, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QString, name);
    QFETCH(int, result);

    // QDialog clicks its default button on Return only when that button is visible, so the dialog
    // is shown before the key is sent.
    TMessageDlgAnswerer answerer([](QDialog& dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    QCOMPARE(
        MessageDlgZT(QStringLiteral("Text"), mtConfirmation, buttonSet(buttons), TMsgDlgBtn(defaultButton)),
        result);
    QCOMPARE(answerer.Last().DefaultButton, name);
}

// Automatic format detection would take this text for rich text and render the tags. A label hands
// back its string unchanged either way, so the format is checked as well.
void TestDialogs::messageIsPlainText() {
    TMessageDlgAnswerer answerer;
    const QString text = QStringLiteral("<b>not bold</b> & <a href=\"x\">no link</a>\nsecond line");
    MessageDlgZT(text, mtInformation, {mbOK}, mbOK);
    QCOMPARE(answerer.Last().Text, text);
    QCOMPARE(answerer.Last().TextFormat, Qt::PlainText);
}

// Each expected point is the window's origin plus half the size difference, truncated toward zero.
// In the first row 100 + (800 - 300) / 2 = 350 and 200 + (600 - 150) / 2 = 425.
void TestDialogs::centredOnWindow_data() {
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QPoint>("expected");

    QTest::newRow("even differences") << QRect(100, 200, 800, 600) << QSize(300, 150) << QPoint(350, 425);
    QTest::newRow("odd differences truncate") << QRect(0, 0, 801, 601) << QSize(300, 150) << QPoint(250, 225);
    QTest::newRow("same size") << QRect(40, 30, 300, 150) << QSize(300, 150) << QPoint(40, 30);
    // -101 / 2 and -51 / 2 give -50 and -25, not -51 and -26.
    QTest::newRow("narrower window") << QRect(100, 100, 200, 100) << QSize(301, 151) << QPoint(50, 75);
    QTest::newRow("window left of the screen")
        << QRect(-500, -300, 400, 200) << QSize(100, 50) << QPoint(-350, -225);
    QTest::newRow("negative and narrower") << QRect(-10, -10, 10, 10) << QSize(13, 13) << QPoint(-11, -11);
    // Halving comes before adding: -7 + 9 / 2 = -3, whereas (-14 + 9) / 2 would give -2.
    QTest::newRow("odd positive difference") << QRect(-7, 5, 20, 20) << QSize(11, 11) << QPoint(-3, 9);
}

void TestDialogs::centredOnWindow() {
    QFETCH(QRect, window);
    QFETCH(QSize, dialog);
    QFETCH(QPoint, expected);
    QCOMPARE(CenteredOnWindow(window, dialog), expected);
}

void TestDialogs::centredOnActiveWindow() {
    QWidget window;
    window.setGeometry(37, 51, 701, 433);
    window.show();
    QApplication::setActiveWindow(&window);
    QCOMPARE(QApplication::activeWindow(), &window);

    TMessageDlgAnswerer answerer;
    MessageDlgZT(QStringLiteral("A rather longer message, to make the dialog wider than its buttons"),
                 mtWarning, {mbOK}, mbOK);
    const TMessageDlgSeen seen = answerer.Last();
    // frameGeometry() includes the title bar and borders, so the dialog is centred on the whole
    // frame and not on the client area.
    QCOMPARE(seen.Position, CenteredOnWindow(window.frameGeometry(), seen.OuterSize));
}

// Shows one message twice, the second time with a language that sets nothing but BiDiMode, so the
// layouts can be compared piece by piece. Last() is copied after each call, before the next dialog
// replaces it.
void TestDialogs::rightToLeftMirrorsIcon() {
    TMessageDlgAnswerer answerer;
    const QString text = QStringLiteral("Delete the selected items?");
    MessageDlgZT(text, mtConfirmation, {mbOK}, mbOK);
    const TMessageDlgSeen ltr = answerer.Last();
    QVERIFY(ltr.HasIcon);
    QVERIFY(ltr.IconGeometry.width() > 0);
    // QRect::right() is left + width - 1, the last column inside, so this strict comparison means
    // that icon and text do not overlap.
    QVERIFY(ltr.IconGeometry.right() < ltr.TextGeometry.left());

    loadLanguage("BiDiMode=\"RightToLeft\"", {});
    MessageDlgZT(text, mtConfirmation, {mbOK}, mbOK);
    const TMessageDlgSeen rtl = answerer.Last();
    QCOMPARE(rtl.Direction, Qt::RightToLeft);
    QCOMPARE(rtl.OuterSize, ltr.OuterSize);
    QCOMPARE(rtl.IconGeometry.size(), ltr.IconGeometry.size());
    QCOMPARE(rtl.IconGeometry.top(), ltr.IconGeometry.top());
    // The distance to the edge is kept: in a dialog 400 wide, an icon 32 wide at left 10 moves to
    // 400 - 10 - 32 = 358, which leaves 10 on the right.
    QCOMPARE(rtl.IconGeometry.left(),
             rtl.OuterSize.width() - ltr.IconGeometry.left() - ltr.IconGeometry.width());
    // The text reads from the right, left of the icon.
    QVERIFY(rtl.TextGeometry.right() < rtl.IconGeometry.left());

    // A custom dialog has no icon to move.
    MessageDlgZT(text, mtCustom, {mbOK}, mbOK);
    QVERIFY(!answerer.Last().HasIcon);
}

// The global DebugMode is on for just the two calls and goes off before any check can return
// early. Posted events are delivered by hand so that log lines still queued reach the memo before
// it is read.
void TestDialogs::logsEachMessage() {
    QMainWindow mainWindow;
    SetDebugMainWindow(&mainWindow);
    DebugMode = true;
    TMessageDlgAnswerer answerer;
    MessageDlgZT(QStringLiteral("Saved."), QStringLiteral("Done"), mtInformation, {mbOK}, mbOK);
    MessageDlgZT(QStringLiteral("Really?"), mtConfirmation, {mbOK}, mbOK);
    DebugMode = false;
    QCoreApplication::sendPostedEvents();
    QVERIFY(DebugForm());
    const QStringList lines = DebugForm()->memDebug->toPlainText().split(u'\n');
    // The window is a local of this test, so the global reference to it is cleared before it goes
    // out of scope.
    SetDebugMainWindow(nullptr);
    // The start of a line, up to its "]", is left open. The second form logs an empty caption,
    // although the dialog itself shows one.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(QStringLiteral("] MessageDlgZT(\"Saved.\", \"Done\")")), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(QStringLiteral("] MessageDlgZT(\"Really?\", \"\")")), qPrintable(lines[1]));
}

// The real modal run: the dialog is shown modally and ends with the button pressed in it.
void TestDialogs::modalWithoutHook() {
    bool seenModal = false;
    // The call below blocks, so the answer is queued beforehand: the zero timer fires once the
    // dialog's own event loop runs. seenModal is still alive then, which makes the capture by
    // reference valid.
    QTimer::singleShot(0, this, [&seenModal] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // Read before the click, because closing the dialog ends its modal state. reject() is
            // the way out when no button is named No; without it the nested loop would go on and
            // the test would hang.
            seenModal = dialog == QApplication::activeModalWidget();
            if (auto* no = dialog->findChild<QPushButton*>(QStringLiteral("No")))
                no->click();
            else
                dialog->reject();
        }
    });
    QCOMPARE(MessageDlgZT(QStringLiteral("Discard?"), mtConfirmation, {mbYes, mbNo}, mbNo), mrNo);
    QVERIFY(seenModal);
}

// Creates the QApplication that widgets need. The moc include has to follow because the Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
