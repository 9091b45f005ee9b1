// The pick-list editor through its opener: the values OK keeps and hands back, Reset, Cancel and
// its kin, Enter in the memo, and the ten drop-down buttons of the item editor that open it.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "LayoutFormAnswer.h"
#include "MessageDlgAnswer.h"
#include "TComboEdit.h"
#include "TComboItem.h"
#include "TCustomEdit.h"
#include "TTempSettingsRoot.h"
#include "TTestDataSetView.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmEdit.h"
#include "frmEditSimpleDictionary.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uRegistry.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <memory>

namespace {

// The path is built from the Company and Product that initTestCase writes into the branding file.
// Change one without the other and the reads below look under a key that nothing writes.
const QString kKey = QStringLiteral("Software\\Test Co\\Test Product");
// Handed to RegReadString as the fallback, so a setting that was never written can be told from a
// list stored as an empty string, which some data rows expect.
const QString kUnset = QStringLiteral("(unset)");
// Index of the Stores list, counted from 0. It matches the place of "Store" in the button table of
// theTenButtonsOfTheItemEditor.
const int kStores = 7;

// Every answer that touches the memo or the Reset button gets its form through here. A wrong
// dialog ends the whole run, since a helper that returns a reference has nothing to hand back and
// QVERIFY can't be used in it.
TEditSimpleDictionaryForm& dictForm(TAbstractLayoutForm& form) {
    auto* dict = qobject_cast<TEditSimpleDictionaryForm*>(&form);
    if (!dict)
        qFatal("the dialog shown is not the pick-list editor");
    return *dict;
}

// Replaces the memo's text as typed, or adds text at its end as a paste does.
TLayoutFormAnswerer::TAnswer setMemo(const QString& text) {
    // The text is captured by value because the answer runs later, once the dialog is up, when the
    // caller's string may be gone.
    return [text](TAbstractLayoutForm& form) { dictForm(form).Memo->setPlainText(text); };
}

// The memo is cleared first, so it ends up holding just the given text. That text goes in at the
// cursor through insertPlainText, a different route from setPlainText, which lets the CR LF and
// lone CR rows try both kinds of line end.
TLayoutFormAnswerer::TAnswer pasteIntoMemo(const QString& text) {
    return [text](TAbstractLayoutForm& form) {
        QPlainTextEdit* memo = dictForm(form).Memo;
        memo->clear();
        memo->insertPlainText(text);
    };
}

// Reads the setting back through the registry functions instead of Dicts, so a test sees what was
// really stored and not what is in memory.
QString storedStores() {
    return RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Dict.Stores"), kUnset);
}

} // namespace

// The cases share one settings root, one image module and the global Dicts. Before each case init
// puts the Stores list and its drop-down back to the defaults, but not the stored setting. A case
// that checks storage therefore either saves first or compares with a value read beforehand.
class TestFrmEditSimpleDictionary : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Kept as a member because the cases that imitate a restart pass the same file to
    // InitializeDefaults again.
    QString m_branding;
    // Held by pointer so that it can be set up before InitializeDefaults and dropped after
    // FinalizeDefaults.
    std::unique_ptr<TTempSettingsRoot> m_root;
    // Owns the module that the global DataModuleImages points to. The global has to be cleared
    // before this is reset.
    std::unique_ptr<TDataModuleImages> m_images;
    // Filled by the error handler and emptied before each case. A case that expects no reported
    // error checks that it is still empty.
    QStringList m_errors;

    // The Stores list as every part of it stands: the settings' text, the drop-down's entries and
    // the stored setting.
    struct TStoresState {
        QString Current;
        QStringList Entries;
        QString Stored;
        // Compares the three parts together, so one check shows that neither memory, drop-down nor
        // storage has moved.
        bool operator==(const TStoresState&) const = default;
    };
    TStoresState Stores() const { return {Dicts.Stores.Current, m_images->cbStore->Items(), storedStores()}; }
    // Opens the Stores list's editor as its button does, answered with answer.
    int EditStores(const TLayoutFormAnswerer::TAnswer& answer) {
        // The answerer has to exist before the action is triggered, because the dialog is answered
        // while trigger runs. Callers compare the returned count with 1: without that, a dialog
        // that never opened would let the "nothing changed" cases pass.
        TLayoutFormAnswerer answerer(answer);
        m_images->actEditStore->trigger();
        return answerer.Shown();
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void dialogAndTexts();
    void okKeepsTheValuesAsTyped_data();
    void okKeepsTheValuesAsTyped();
    void shiftEnterEndsAValue();
    void nonLatinValuesSurviveARestart();
    void resetYesThenOk();
    void resetYesThenCancel();
    void resetNoKeepsTheMemo();
    void closingWithoutOkChangesNothing_data();
    void closingWithoutOkChangesNothing();
    void enterInTheMemoStartsANewLine();
    void theTenButtonsOfTheItemEditor();
    void aLongListIsStoredWithTheOtherSettings();
    void aRefusedSaveIsTold();
};

// The order matters: language and settings root come first, then the defaults read from the
// branding file, then the styles and the image module, and last the hooks that need them.
void TestFrmEditSimpleDictionary::initTestCase() {
    QVERIFY(m_dir.isValid());
    CreateLanguageObject();
    SetLangFolderOverride(m_dir.filePath(QStringLiteral("Lang/")));
    // The captions and messages compared below are the English ones, so the language is loaded
    // explicitly and doesn't depend on the machine.
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_root = std::make_unique<TTempSettingsRoot>();
    m_branding = m_dir.filePath(QStringLiteral("reg.enc"));
    QFile branding(m_branding);
    QVERIFY(branding.open(QIODevice::WriteOnly));
    branding.write("<OEM Name=\"Test\" Company=\"Test Co\" Product=\"Test Product\" />");
    // Closing flushes the text to disk before InitializeDefaults opens the same path.
    branding.close();
    InitializeDefaults(m_branding);
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    RegisterDictionaryEditor();
    // The handler captures this, so cleanupTestCase takes it out again before the test object
    // goes.
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
}

// Undoes initTestCase roughly in reverse. The hooks go first, then the global pointer, then the
// module it pointed to, and the settings root stays until FinalizeDefaults has run.
void TestFrmEditSimpleDictionary::cleanupTestCase() {
    SetErrorMessageHandler({});
    TDataModuleImages::SetDictionaryEditor({});
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FinalizeDefaults();
    m_root.reset();
    SetLangFolderOverride(QString());
    FreeLanguageObject();
}

void TestFrmEditSimpleDictionary::init() {
    Dicts.Stores.Current = Dicts.Stores.Default;
    // The drop-down holds its own copy of the entries, so resetting Current alone would leave it
    // showing what the previous case saved.
    m_images->cbStore->Items() = DictLines(Dicts.Stores.Current);
    m_errors.clear();
}

void TestFrmEditSimpleDictionary::dialogAndTexts() {
    // The checks run inside the answer, while the dialog is open. A failing QCOMPARE there returns
    // from the lambda, not from the test function.
    QCOMPARE(EditStores([](TAbstractLayoutForm& form) {
                 TEditSimpleDictionaryForm& dict = dictForm(form);
                 form.show();
                 // The geometry compared below is settled once the window has been shown and laid
                 // out.
                 QVERIFY(QTest::qWaitForWindowExposed(&form));
                 QCOMPARE(form.windowTitle(), QStringLiteral("Edit dictionary"));
                 QCOMPARE(dict.liDesc->text(),
                          QStringLiteral("In this dialog you can change what will appear in "
                                         "combo-box related to the following field:"));
                 QCOMPARE(dict.liField->text(), QStringLiteral("Stores"));
                 QCOMPARE(dict.btnResetToDefault->text(), QStringLiteral("Reset to defaults"));
                 // Nine values, with no line break after the last one, although the list itself
                 // ends every value with CR LF.
                 QCOMPARE(dict.Memo->toPlainText(),
                          QStringLiteral("Local coin shop\nApmex\nSD Bullion\nJM Bullion\n"
                                         "Money Metals Exchange\nCoin Invest\nBullion By Post\n"
                                         "Silver Gold Bull\nProvident Metals"));
                 // Top to bottom; Reset on the left of the button row, OK and Cancel on the right.
                 QVERIFY(dict.liDesc->geometry().bottom() < dict.liField->geometry().top());
                 QVERIFY(dict.liField->geometry().bottom() < dict.Memo->geometry().top());
                 QVERIFY(dict.btnResetToDefault->x() + dict.btnResetToDefault->width() < dict.btnOK->x());
                 QVERIFY(dict.btnOK->x() < dict.btnCancel->x());
                 // Nothing cut off.
                 QVERIFY(dict.btnResetToDefault->width() >= dict.btnResetToDefault->sizeHint().width());
                 // heightForWidth gives the height the text needs when wrapped at the label's
                 // present width, so a last line cut off would show here.
                 QVERIFY(dict.liDesc->height() >= dict.liDesc->heightForWidth(dict.liDesc->width()));
                 QCOMPARE(form.focusWidget(), dict.Memo);
                 form.btnCancel->click();
             }),
             1);
}

// The column paste picks the helper that fills the memo, memo is the text put in, and current is
// the list expected after OK, with CR LF after each value.
void TestFrmEditSimpleDictionary::okKeepsTheValuesAsTyped_data() {
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("current");
    const QString nbsp(QChar(0x00A0));
    // Five lines go in: "a", an empty one, three spaces, a tab, and a tab with b and two spaces.
    // Two come out, and the second keeps its leading tab and trailing spaces: blank lines are
    // dropped, but values are not trimmed.
    QTest::newRow("blank lines go, the rest as typed")
        << false << QStringLiteral("a\n\n   \n\t\n\tb  ") << QStringLiteral("a\r\n\tb  \r\n");
    // With no value left the list is an empty string, not a lone CR LF.
    QTest::newRow("blanks only") << false << QStringLiteral("\n  \n\t\n\n") << QString();
    QTest::newRow("emptied") << false << QString() << QString();
    QTest::newRow("control characters count as blank")
        << false << QStringLiteral("x\n\x01\x1f \nz") << QStringLiteral("x\r\nz\r\n");
    // QTextDocument's toPlainText turns U+00A0 into an ordinary space, so this row fails if the
    // values are taken from the memo that way.
    QTest::newRow("no-break space kept") << false << QStringLiteral("1") + nbsp + QStringLiteral("oz")
                                         << QStringLiteral("1") + nbsp + QStringLiteral("oz\r\n");
    // The counterpart for a whole line: read as an ordinary space, it would count as blank and
    // vanish.
    QTest::newRow("a line of a no-break space is a value") << false << nbsp << nbsp + QStringLiteral("\r\n");
    QTest::newRow("duplicates and order kept")
        << false << QStringLiteral("b\nb\na") << QStringLiteral("b\r\nb\r\na\r\n");
    // The pasted CR LF must end a line once. It may neither leave a CR at the end of a value nor
    // double it when CR LF is added again; the empty line between y and z goes as usual.
    QTest::newRow("pasted CR LF") << true << QStringLiteral("x\r\ny\r\n\r\nz")
                                  << QStringLiteral("x\r\ny\r\nz\r\n");
    // A lone CR separates values too, and the empty rest after the last one adds no value.
    QTest::newRow("pasted lone CR") << true << QStringLiteral("x\ry\r") << QStringLiteral("x\r\ny\r\n");
}

void TestFrmEditSimpleDictionary::okKeepsTheValuesAsTyped() {
    QFETCH(bool, paste);
    QFETCH(QString, memo);
    QFETCH(QString, current);
    QStringList shownAfterOk;
    // Then joins two answers: the first fills the memo, the second presses OK in the same dialog.
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(paste ? pasteIntoMemo(memo) : setMemo(memo),
                                                  [&shownAfterOk](TAbstractLayoutForm& form) {
                                                      form.btnOK->click();
                                                      // Read after the click, while the form still exists.
                                                      // Splitting an empty memo gives one empty string,
                                                      // not none, which is why the sizes are compared
                                                      // further down just for lists that hold a value.
                                                      shownAfterOk = dictForm(form).Memo->toPlainText().split(
                                                          QLatin1Char('\n'));
                                                  })),
             1);
    // The same result is looked for in three places: the list in memory, the entries of the
    // drop-down and the stored setting.
    QCOMPARE(Dicts.Stores.Current, current);
    QCOMPARE(m_images->cbStore->Items(), DictLines(current));
    QCOMPARE(storedStores(), current);
    // The memo keeps only the lines that stay.
    if (!current.isEmpty())
        QCOMPARE(shownAfterOk.size(), DictLines(current).size());
    QVERIFY(!Dicts.Stores.Current.contains(QStringLiteral("\r\r")));
}

void TestFrmEditSimpleDictionary::shiftEnterEndsAValue() {
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(
                 [](TAbstractLayoutForm& form) {
                     QPlainTextEdit* memo = dictForm(form).Memo;
                     form.show();
                     memo->clear();
                     memo->setFocus();
                     QTest::keyClicks(memo, QStringLiteral("one"));
                     // In a QPlainTextEdit, Shift+Enter inserts a line separator (U+2028) instead
                     // of a new paragraph. It has to split "one" and "two" like a plain Enter, or
                     // the list would hold a single value with that character inside.
                     QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
                     QTest::keyClicks(memo, QStringLiteral("two"));
                 },
                 TLayoutFormAnswerer::PressOK())),
             1);
    QCOMPARE(Dicts.Stores.Current, QStringLiteral("one\r\ntwo\r\n"));
}

void TestFrmEditSimpleDictionary::nonLatinValuesSurviveARestart() {
    // Accented Latin, Greek, Chinese, Cyrillic and right-to-left Arabic, so a store that went
    // through a narrow code page would lose some of them.
    const QString values = QStringLiteral("Münzhändler Köln\nΧρυσός\n金币店\nЗолото\nمتجر");
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(setMemo(values), TLayoutFormAnswerer::PressOK())), 1);
    const QString expected =
        values.split(QLatin1Char('\n')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QCOMPARE(Dicts.Stores.Current, expected);
    // The program ends and starts again.
    FinalizeDefaults();
    // Cleared so that the text compared next can come from the stored settings and not from what
    // was left in memory.
    Dicts.Stores.Current.clear();
    InitializeDefaults(m_branding);
    QCOMPARE(Dicts.Stores.Current, expected);
    // Loading the user's list must fill Current and leave Default alone, as Reset depends on it.
    QCOMPARE(Dicts.Stores.Default, BuiltInDict(kStores));
}

void TestFrmEditSimpleDictionary::resetYesThenOk() {
    // Set up before the dialog opens, because the question appears during the click on Reset,
    // inside the dialog's own answer.
    TMessageDlgAnswerer questions(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    QStringList memoAfterReset;
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(
                 [&memoAfterReset](TAbstractLayoutForm& form) {
                     TEditSimpleDictionaryForm& dict = dictForm(form);
                     // Text unlike the defaults, so that the reset visibly replaces something.
                     dict.Memo->setPlainText(QStringLiteral("only this"));
                     dict.btnResetToDefault->click();
                     memoAfterReset = dict.Memo->toPlainText().split(QLatin1Char('\n'));
                 },
                 TLayoutFormAnswerer::PressOK())),
             1);
    QCOMPARE(questions.Seen().size(), 1);
    const TMessageDlgSeen seen = questions.Last();
    QCOMPARE(seen.Text,
             QStringLiteral("Are you sure you want to reset this dictionary to its default values?"));
    QCOMPARE(seen.ButtonNames, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    // With No as the default button, a stray Enter keeps the user's text.
    QCOMPARE(seen.DefaultButton, QStringLiteral("No"));
    QCOMPARE(memoAfterReset, DictLines(Dicts.Stores.Default));
    QCOMPARE(Dicts.Stores.Current, Dicts.Stores.Default);
    QCOMPARE(storedStores(), Dicts.Stores.Default);
}

void TestFrmEditSimpleDictionary::resetYesThenCancel() {
    // A list of the user's own, stored.
    Dicts.Stores.Current = QStringLiteral("Mine\r\n");
    // The drop-down and the stored setting are brought into line by hand, since assigning Current
    // updates neither.
    m_images->cbStore->Items() = DictLines(Dicts.Stores.Current);
    SaveSettings();
    const TStoresState before = Stores();
    // Makes sure the save took effect; otherwise the comparison at the end would prove little
    // about storage.
    QCOMPARE(before.Stored, QStringLiteral("Mine\r\n"));
    TMessageDlgAnswerer questions(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(
                 [](TAbstractLayoutForm& form) {
                     TEditSimpleDictionaryForm& dict = dictForm(form);
                     dict.btnResetToDefault->click();
                     QCOMPARE(dict.Memo->toPlainText().split(QLatin1Char('\n')),
                              DictLines(Dicts.Stores.Default));
                     // Nothing is stored before OK.
                     QCOMPARE(Dicts.Stores.Current, QStringLiteral("Mine\r\n"));
                 },
                 TLayoutFormAnswerer::PressCancel())),
             1);
    QVERIFY(Stores() == before);
}

void TestFrmEditSimpleDictionary::resetNoKeepsTheMemo() {
    TMessageDlgAnswerer questions(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(
                 [](TAbstractLayoutForm& form) {
                     TEditSimpleDictionaryForm& dict = dictForm(form);
                     // The spaces around "spaced" would reveal a memo that was trimmed or rebuilt
                     // when the answer is No.
                     dict.Memo->setPlainText(QStringLiteral("kept\n  spaced  "));
                     dict.btnResetToDefault->click();
                     QCOMPARE(dict.Memo->toPlainText(), QStringLiteral("kept\n  spaced  "));
                 },
                 TLayoutFormAnswerer::PressOK())),
             1);
    QCOMPARE(questions.Seen().size(), 1);
    QCOMPARE(Dicts.Stores.Current, QStringLiteral("kept\r\n  spaced  \r\n"));
}

void TestFrmEditSimpleDictionary::closingWithoutOkChangesNothing_data() {
    QTest::addColumn<int>("way");
    // The numbers index the list ways in the test function, so rows and list have to keep the same
    // order.
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
}

void TestFrmEditSimpleDictionary::closingWithoutOkChangesNothing() {
    QFETCH(int, way);
    const QList<TLayoutFormAnswerer::TAnswer> ways{TLayoutFormAnswerer::PressCancel(),
                                                   TLayoutFormAnswerer::PressKey(Qt::Key_Escape),
                                                   TLayoutFormAnswerer::CloseWindow()};
    // Taken before the dialog opens; the stored part may be whatever an earlier case left, so it
    // is compared with itself and not with a fixed text.
    const TStoresState before = Stores();
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(setMemo(QStringLiteral("changed")), ways[way])), 1);
    QVERIFY(Stores() == before);
}

void TestFrmEditSimpleDictionary::enterInTheMemoStartsANewLine() {
    bool openAfterEnter = false;
    QCOMPARE(EditStores([&openAfterEnter](TAbstractLayoutForm& form) {
                 QPlainTextEdit* memo = dictForm(form).Memo;
                 form.show();
                 QVERIFY(QTest::qWaitForWindowExposed(&form));
                 memo->clear();
                 memo->setFocus();
                 QTest::keyClicks(memo, QStringLiteral("first"));
                 // In a dialog, Enter normally presses the default button. Here the memo has to
                 // take the key first, or the dialog would close with just "first" in it.
                 QTest::keyClick(memo, Qt::Key_Return);
                 // The keypad's Enter has a key code of its own and is tried separately. The two
                 // keys leave an empty line between the words, which OK drops, so two values are
                 // expected and not three.
                 QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier);
                 QTest::keyClicks(memo, QStringLiteral("second"));
                 // Noted before the click on OK closes the dialog, and checked after EditStores
                 // has returned.
                 openAfterEnter = form.isVisible();
                 form.btnOK->click();
             }),
             1);
    QVERIFY(openAfterEnter);
    QCOMPARE(Dicts.Stores.Current, QStringLiteral("first\r\nsecond\r\n"));
}

void TestFrmEditSimpleDictionary::theTenButtonsOfTheItemEditor() {
    QTemporaryDir files;
    // Declared before the guard that clears DM_InternalData. Locals are destroyed in reverse
    // order, so the global is null by the time the module goes, even when a failed check returns
    // early.
    auto dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = dm.get();
    // Gone before the module, whatever ends the test.
    const std::unique_ptr<TDM_InternalData*, void (*)(TDM_InternalData**)> forget(
        &DM_InternalData, [](TDM_InternalData** module) { *module = nullptr; });
    QVERIFY(dm->OpenDatabase(CollectionFixture::Create(files, 3)));
    dm->LocalizeFieldLabels();
    TLWDataSet& items = dm->qDS_Items;
    items.First();
    items.Edit();
    // Gives the item a known store that is on the default list, so that the value can later be
    // taken off the list while the item still holds it.
    items.SetValue(QStringLiteral("Store"), QStringLiteral("Apmex"));
    items.Post();
    // Remembered for the query at the end, which looks the row up by its ID.
    const qint64 key = items.GetValue(QStringLiteral("ID")).toLongLong();
    TTestDataSetView view(items, {QStringLiteral("Name")});
    {
        // The inner block ends the editor's life before the view and the data set it works on, and
        // before the database is queried.
        auto editor = TAbstractRibbonDBEditForm::Create<TLGWEditForm>(nullptr);
        editor->SetDataController(&view);
        editor->show();
        editor->activateWindow();
        // The pick-list dialog is expected to have this editor as its parent, so the editor should
        // be the active window before a button is clicked.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));

        // Field name and expected caption, in the order of Dicts: row i is checked against
        // Dicts[i]. The loop runs to DictCount, so a new pick-list needs a row here at the same
        // position.
        const QList<std::pair<const char*, const char*>> buttons{
            {"Purity", "Purities"},      {"Edge", "Edges"},
            {"Condition", "Conditions"}, {"Status", "Statuses"},
            {"Packaging", "Packaging"},  {"Location", "Locations"},
            {"Owner", "Owners"},         {"Store", "Stores"},
            {"Grade", "Grades"},         {"GradeService", "Grade services"}};
        for (int i = 0; i < DictCount; ++i) {
            const QString field = QLatin1String(buttons[i].first);
            auto* combo = qobject_cast<TComboEdit*>(editor->FieldEditor(field));
            QVERIFY2(combo, qPrintable(field));
            QString caption;
            QWidget* parent = nullptr;
            QStringList shown;
            // A new answerer for each button, so Shown() starts at zero and must be exactly 1
            // after the click. It writes to the locals above by reference, and they are compared
            // once the dialog has closed.
            TLayoutFormAnswerer answerer([&](TAbstractLayoutForm& form) {
                TEditSimpleDictionaryForm& dict = dictForm(form);
                caption = dict.liField->text();
                parent = form.parentWidget();
                shown = dict.Memo->toPlainText().split(QLatin1Char('\n'));
                form.btnCancel->click();
            });
            // Button 1 is the one that opens the pick-list editor.
            combo->ClickButton(1);
            QCOMPARE(answerer.Shown(), 1);
            QCOMPARE(caption, QLatin1String(buttons[i].second));
            QCOMPARE(shown, DictLines(Dicts[i].Current));
            // Over the editor in use, not behind it.
            QCOMPARE(parent, static_cast<QWidget*>(editor.get()));
        }

        // Removing a value from the list leaves the items that hold it as they are.
        auto* store = qobject_cast<TComboEdit*>(editor->FieldEditor(QStringLiteral("Store")));
        QCOMPARE(store->EditValue(), QVariant(QStringLiteral("Apmex")));
        {
            // Leaves a single value on the list and drops "Apmex", the one the item holds.
            TLayoutFormAnswerer answerer(TLayoutFormAnswerer::Then(setMemo(QStringLiteral("Local coin shop")),
                                                                   TLayoutFormAnswerer::PressOK()));
            store->ClickButton(1);
            QCOMPARE(answerer.Shown(), 1);
        }
        // The drop-down of the editor already open must take over the new list at once, without
        // being reopened.
        QCOMPARE(store->Entries(), QStringList({QStringLiteral("Local coin shop")}));
        QCOMPARE(store->EditValue(), QVariant(QStringLiteral("Apmex")));
        // Changing a pick-list is a settings matter and must not count as an edit of the item.
        QVERIFY(!editor->IsModified());
    }
    // Asks the table itself, since the data set might still show a value it holds in memory.
    TSQLiteStatement statement(dm->ADConnection,
                               QStringLiteral("SELECT Store FROM tblCoins WHERE ID = %1").arg(key));
    QVERIFY(statement.Step());
    QCOMPARE(statement.ColumnValue(0), QVariant(QStringLiteral("Apmex")));
    QVERIFY(m_errors.isEmpty());
}

// However long the pick-lists grow, they are stored, and so is everything saved with them.
void TestFrmEditSimpleDictionary::aLongListIsStoredWithTheOtherSettings() {
    QStringList lines;
    // Each line has 32 fixed characters and one to five digits. With CR LF after each, the list
    // comes to 768,894 characters.
    for (int i = 1; i <= 20000; ++i)
        lines << QStringLiteral("Coin shop number %1 of a long list").arg(i);
    // join puts CR LF between the values, so the one after the last has to be added.
    const QString expected = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Stands for the settings saved along with the lists. It is set in memory and has to reach the
    // store through the OK in the dialog, as nothing here saves it directly.
    MainFormWidth = 1234;
    TMessageDlgAnswerer messages;
    QCOMPARE(EditStores(TLayoutFormAnswerer::Then(setMemo(lines.join(QLatin1Char('\n'))),
                                                  TLayoutFormAnswerer::PressOK())),
             1);
    QCOMPARE(messages.Seen().size(), 0);
    QCOMPARE(storedStores(), expected);
    // The fallback of -1 tells a missing width from a stored one.
    QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("MainForm.Width"), -1), 1234);

    // The program ends and starts again.
    QVERIFY(FinalizeDefaults().Ok);
    Dicts.Stores.Current.clear();
    // Like the list, the width is wiped so that 1234 can come back from storage alone.
    MainFormWidth = 0;
    InitializeDefaults(m_branding);
    QCOMPARE(Dicts.Stores.Current, expected);
    QCOMPARE(MainFormWidth, 1234);
    const QString folder = RegistryKeyFolder(HKEY_CURRENT_USER, kKey);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("regvalues.json.corrupt")));
}

// When the settings cannot be stored, OK says so, naming the pick-list, the file and the reason;
// the list stays as edited for the rest of the run.
void TestFrmEditSimpleDictionary::aRefusedSaveIsTold() {
    // Makes sure the values file exists and matches the present state, so that it can be moved
    // aside and before is a sound reference.
    QVERIFY(SaveSettings().Ok);
    const QString before = storedStores();
    const QString folder = RegistryKeyFolder(HKEY_CURRENT_USER, kKey);
    const QString values = folder + QStringLiteral("regvalues.json");
    const QString aside = folder + QStringLiteral("aside.json");
    // A folder in the values file's place: it can be neither read nor replaced.
    QVERIFY(QFile::rename(values, aside));
    QVERIFY(QDir().mkdir(values));
    TMessageDlgAnswerer messages;
    // The count is kept and compared later, so that the real file is put back before a failed
    // comparison can end the test.
    const int shown = EditStores(
        TLayoutFormAnswerer::Then(setMemo(QStringLiteral("Only shop")), TLayoutFormAnswerer::PressOK()));
    // rmdir removes empty folders only, so this also shows that nothing was written into it. It
    // has to go first, because the file returns under the same name.
    QVERIFY(QDir().rmdir(values));
    QVERIFY(QFile::rename(aside, values));

    QCOMPARE(shown, 1);
    QCOMPARE(messages.Seen().size(), 1);
    QCOMPARE(messages.Last().Text,
             QStringLiteral("The pick-list \"Stores\" could not be saved to %1: The file cannot be read")
                 .arg(values));
    // The new list lives on in memory and in the drop-down, while the stored setting is still the
    // one read before.
    QCOMPARE(Dicts.Stores.Current, QStringLiteral("Only shop\r\n"));
    QCOMPARE(m_images->cbStore->Items(), QStringList({QStringLiteral("Only shop")}));
    QCOMPARE(storedStores(), before);
    // The failure is told once, in the message box, and not a second time through the error
    // handler.
    QVERIFY(m_errors.isEmpty());
}

QTEST_MAIN(TestFrmEditSimpleDictionary)
#include "tst_frmEditSimpleDictionary.moc"
