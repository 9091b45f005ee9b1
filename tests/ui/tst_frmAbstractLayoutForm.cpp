// The base of the plain dialogs: its modal results, its creation steps in a derived dialog, its
// button row in both reading orders, its texts in the loaded language and its theme colour.

#include "LayoutFormAnswer.h"
#include "dmStyles.h"
#include "frmAbstractLayoutForm.h"
#include "uFileUtils.h"
#include "uZTStrings.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A dialog that records its creation steps and what it saw of its own set-up while they ran.
class TRecordingForm : public TAbstractLayoutForm {
public:
    // The base constructor and the members above are finished before m_built becomes true, so a
    // step recorded with it true ran on a complete object.
    TRecordingForm(TCreateKey key, QWidget* owner) : TAbstractLayoutForm(key, owner), m_built(true) {}

    // Steps keeps the calls in the order they ran; the two counters also take in calls a test
    // makes itself after creation.
    QStringList Steps;
    int Styled = 0;
    int Localized = 0;

    void ApplyStyle() override {
        TAbstractLayoutForm::ApplyStyle();
        Steps << (m_built ? QStringLiteral("ApplyStyle") : QStringLiteral("ApplyStyle before construction"));
        ++Styled;
    }
    void Localize() override {
        TAbstractLayoutForm::Localize();
        setWindowTitle(QStringLiteral("Recording"));
        // The base's Localize has run by now, so the recorded step carries the caption it gave the
        // button, "Localize:&OK" in English.
        Steps << QStringLiteral("Localize:") + btnOK->text();
        ++Localized;
    }

protected:
    void FormCreate() override {
        TAbstractLayoutForm::FormCreate();
        Steps << QStringLiteral("own set-up");
    }

private:
    bool m_built = false;
};

// A plain dialog of the base as it is.
class TPlainForm : public TAbstractLayoutForm {
public:
    TPlainForm(TCreateKey key, QWidget* owner) : TAbstractLayoutForm(key, owner) {}
};

} // namespace

// The tests share the loaded language and the styles. The language is reloaded before each test,
// but the colours are not: themeBeforeOpening leaves its second colour applied, so a later test
// that checks colours must set its own.
class TestFrmAbstractLayoutForm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Writes a language file into the temporary folder, with the name used both as file name and
    // as the Language attribute. The strings go in as raw XML, so an ampersand must arrive as
    // &amp;. The file is closed when the function returns, which puts the text on disk before the
    // caller loads it. A failed QVERIFY leaves only this helper, and the calling test goes on.
    void WriteLanguage(const QByteArray& name, const QByteArray& attributes, const QByteArray& strings) {
        QFile file(LangFolder() + QString::fromLatin1(name) + QStringLiteral(".xml"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language name=\"" + name + "\" " +
                   attributes + ">\n" + strings + "</Language>\n");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void modalResult_data();
    void modalResult();
    void realModalRun();
    void aDialogLeftOpenIsCancelled();
    void derivedOverridesRunAtCreation();
    void buttonRow();
    void opensCentredOverItsOwner();
    void rightToLeftMirrors();
    void missingOkTextLeavesItEmpty();
    void themeBeforeOpening();
    void localizeRunsAgain();
};

void TestFrmAbstractLayoutForm::initTestCase() {
    QVERIFY(m_dir.isValid());
    CreateLanguageObject();
    // WriteLanguage joins the folder and the file name without a separator, hence the slash at the
    // end.
    SetLangFolderOverride(m_dir.filePath(QStringLiteral("Lang/")));
    QVERIFY(QDir().mkpath(LangFolder()));
    InitializeStyles();
}

// Takes down in reverse order what initTestCase set up.
void TestFrmAbstractLayoutForm::cleanupTestCase() {
    FinalizeStyles();
    SetLangFolderOverride(QString());
    FreeLanguageObject();
}

// Runs before each test and each data row, so a language loaded by one test does not reach the
// next.
void TestFrmAbstractLayoutForm::init() {
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
}

// The answer column is an index into the list in modalResult, so both must keep the same order: 3
// picks the Escape key there, which has to give mrCancel.
void TestFrmAbstractLayoutForm::modalResult_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << 0 << int(mrOk);
    QTest::newRow("Cancel") << 1 << int(mrCancel);
    QTest::newRow("Enter") << 2 << int(mrOk);
    QTest::newRow("Escape") << 3 << int(mrCancel);
    QTest::newRow("close box") << 4 << int(mrCancel);
}

void TestFrmAbstractLayoutForm::modalResult() {
    QFETCH(int, answer);
    QFETCH(int, result);
    const QList<TLayoutFormAnswerer::TAnswer> answers{
        TLayoutFormAnswerer::PressOK(), TLayoutFormAnswerer::PressCancel(),
        TLayoutFormAnswerer::PressKey(Qt::Key_Return), TLayoutFormAnswerer::PressKey(Qt::Key_Escape),
        TLayoutFormAnswerer::CloseWindow()};
    // The answerer has to exist before ShowModal, or the dialog would wait in its own modal loop
    // for a user.
    TLayoutFormAnswerer answerer(answers[answer]);
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(nullptr);
    QCOMPARE(form->ShowModal(), result);
    QCOMPARE(answerer.Shown(), 1);
    QVERIFY(!form->isVisible());
}

void TestFrmAbstractLayoutForm::realModalRun() {
    // Without a hook the dialog runs its own modal loop; Escape pressed inside it ends it.
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(nullptr);
    bool pressed = false;
    // The timer is queued before ShowModal and fires once the modal loop handles events.
    // Visibility is noted before the key press, because Escape closes the dialog.
    QTimer::singleShot(0, form.get(), [&] {
        pressed = form->isVisible();
        QTest::keyClick(form.get(), Qt::Key_Escape);
    });
    QCOMPARE(form->ShowModal(), int(mrCancel));
    // Proves that the key was pressed while the dialog was showing; the result alone would not
    // tell a real run from an immediate cancel.
    QVERIFY(pressed);
}

void TestFrmAbstractLayoutForm::aDialogLeftOpenIsCancelled() {
    // This answer shows the dialog and returns without choosing a result, so ShowModal itself has
    // to hide it and return mrCancel.
    TLayoutFormAnswerer answerer([](TAbstractLayoutForm& form) { form.show(); });
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(nullptr);
    QCOMPARE(form->ShowModal(), int(mrCancel));
    QVERIFY(!form->isVisible());
}

void TestFrmAbstractLayoutForm::derivedOverridesRunAtCreation() {
    const auto form = TAbstractLayoutForm::Create<TRecordingForm>(nullptr);
    QCOMPARE(form->Steps, QStringList({QStringLiteral("ApplyStyle"), QStringLiteral("Localize:&OK"),
                                       QStringLiteral("own set-up")}));
    QCOMPARE(form->windowTitle(), QStringLiteral("Recording"));
}

void TestFrmAbstractLayoutForm::buttonRow() {
    // A failed check in here leaves only the lambda. The dialog then stays open and ShowModal
    // cancels it, so the test ends with the failure recorded instead of hanging.
    TLayoutFormAnswerer answerer([](TAbstractLayoutForm& form) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The content above, the buttons below it, OK then Cancel at the right.
        QVERIFY(form.lgContainer->geometry().bottom() < form.lgBottomButtons->geometry().top());
        QVERIFY(form.lgContainer->height() > form.height() / 2);
        QPushButton* ok = form.btnOK;
        QPushButton* cancel = form.btnCancel;
        QVERIFY(ok->x() + ok->width() <= cancel->x());
        // The mapped point lies just past Cancel's right edge, in the dialog's coordinates. In a
        // dialog 400 wide it must be at 380 or more.
        QVERIFY(cancel->mapTo(&form, QPoint(cancel->width(), 0)).x() >= form.width() - 20);
        QVERIFY(ok->width() >= 75 && ok->height() >= 25);
        QCOMPARE(cancel->size(), ok->size());
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->text(), QStringLiteral("&OK"));
        QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
        form.btnCancel->click();
    });
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(nullptr);
    QCOMPARE(form->ShowModal(), int(mrCancel));
}

void TestFrmAbstractLayoutForm::opensCentredOverItsOwner() {
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QPoint centre;
    TLayoutFormAnswerer answerer([&centre](TAbstractLayoutForm& form) {
        form.show();
        // Read while the dialog is still open, before the click ends it.
        centre = form.frameGeometry().center();
        form.btnOK->click();
    });
    // The form is declared after its owner and so is destroyed first, while the owner still
    // exists.
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(&owner);
    QCOMPARE(form->ShowModal(), int(mrOk));
    const QPoint expected = owner.frameGeometry().center();
    // Allows for rounding when odd sizes are halved: one pixel off in both directions adds up to 2
    // and passes, two and one add up to 3 and fail.
    QVERIFY2((centre - expected).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2, owner's %3,%4")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

void TestFrmAbstractLayoutForm::rightToLeftMirrors() {
    WriteLanguage(
        "Mirrored", "BiDiMode=\"RightToLeft\"",
        "<String name=\"cSbtnOK\">&amp;Ja</String>\n<String name=\"cSbtnCancel\">&amp;Nein</String>\n");
    // Loaded before Create, because the texts and the direction are set while the dialog is
    // created.
    QVERIFY(LoadLanguage(QStringLiteral("Mirrored")));
    TLayoutFormAnswerer answerer([](TAbstractLayoutForm& form) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form.btnOK->text(), QStringLiteral("&Ja"));
        QCOMPARE(form.btnCancel->text(), QStringLiteral("&Nein"));
        // Mirrored: Cancel at the left edge, OK to its right.
        QVERIFY(form.btnCancel->x() + form.btnCancel->width() <= form.btnOK->x());
        QVERIFY(form.btnCancel->mapTo(&form, QPoint(0, 0)).x() <= 20);
        form.btnOK->click();
    });
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(nullptr);
    QCOMPARE(form->ShowModal(), int(mrOk));
}

void TestFrmAbstractLayoutForm::missingOkTextLeavesItEmpty() {
    WriteLanguage("NoOK", "", "<String name=\"cSbtnCancel\">Abbrechen</String>\n");
    QVERIFY(LoadLanguage(QStringLiteral("NoOK")));
    const auto form = TAbstractLayoutForm::Create<TPlainForm>(nullptr);
    // English was loaded just before this test, so the empty text also shows that no caption of
    // the previous language is carried over.
    QCOMPARE(form->btnOK->text(), QString());
    QCOMPARE(form->btnCancel->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
}

void TestFrmAbstractLayoutForm::themeBeforeOpening() {
    const QColor first(0x12, 0x9A, 0x5C);
    const QColor second(0xE0, 0xD0, 0x40);
    DM_Styles->ApplyColors(first, Qt::black, QColor(), QColor(), QColor(), QColor(), QColor(), QColor());
    const auto form = TAbstractLayoutForm::Create<TRecordingForm>(nullptr);
    // The colour is there straight after Create, without the dialog being shown.
    QCOMPARE(form->palette().color(QPalette::Window), first);
    // A theme chosen while the dialog is open does not reach it, until it styles itself again.
    DM_Styles->ApplyColors(second, Qt::black, QColor(), QColor(), QColor(), QColor(), QColor(), QColor());
    QCOMPARE(form->palette().color(QPalette::Window), first);
    form->ApplyStyle();
    QCOMPARE(form->palette().color(QPalette::Window), second);
    // Once at creation and once by the call above; applying the second theme added no call.
    QCOMPARE(form->Styled, 2);
}

void TestFrmAbstractLayoutForm::localizeRunsAgain() {
    const auto form = TAbstractLayoutForm::Create<TRecordingForm>(nullptr);
    QCOMPARE(form->btnOK->text(), QStringLiteral("&OK"));
    WriteLanguage("Again", "BiDiMode=\"RightToLeft\"",
                  "<String name=\"cSbtnOK\">OK!</String>\n<String name=\"cSbtnCancel\">Cancel!</String>\n");
    QVERIFY(LoadLanguage(QStringLiteral("Again")));
    form->Localize();
    QCOMPARE(form->btnOK->text(), QStringLiteral("OK!"));
    QCOMPARE(form->btnCancel->text(), QStringLiteral("Cancel!"));
    QCOMPARE(form->layoutDirection(), Qt::RightToLeft);
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    form->Localize();
    // Going back to English must set the direction again, not just leave it: a Localize that
    // handled only right-to-left would fail here.
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(form->btnOK->text(), QStringLiteral("&OK"));
    // One call at creation and the two made here.
    QCOMPARE(form->Localized, 3);
}

// Supplies main with an application object, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFrmAbstractLayoutForm)
#include "tst_frmAbstractLayoutForm.moc"
