// The item editor over the items of a collection file: its pictures and five tabs with the
// editor of every field, weights in ounces and grams, the custom-field rows from the settings,
// the mint's logo, the picture viewer, the document name, and adding, saving and refusing an
// item through the record editors' commands.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "EditorVisit.h"
#include "MessageDlgAnswer.h"
#include "PictureSamples.h"
#include "TActionList.h"
#include "TCheckBoxItem.h"
#include "TComboItem.h"
#include "TCustomEdit.h"
#include "TDBVerticalGrid.h"
#include "TDateEdit.h"
#include "TDateItem.h"
#include "TImageComboItem.h"
#include "TLWAction.h"
#include "TLookupComboEdit.h"
#include "TNumberEdit.h"
#include "TNumberItem.h"
#include "TPictureEdit.h"
#include "TPictureItem.h"
#include "TRibbon.h"
#include "TTempSettingsRoot.h"
#include "TTestDataSetView.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmEdit.h"
#include "frmPic.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uPictureRules.h"
#include "uSQLiteConnection.h"
#include "uZTStrings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include <memory>

namespace {

using TEditForm = TAbstractRibbonDBEditForm::TPtr<TLGWEditForm>;

// Handed to the TTestDataSetView that init() builds for every test; NewForm() then gives that view
// to the form as its data controller.
const QStringList kViewFields{QStringLiteral("Name"), QStringLiteral("Metal")};

// Types into a number editor and leaves it, as a user does.
void typeNumber(TCustomEdit* editor, const QString& text) {
    // A QVERIFY that fails in here returns from this helper only. The test is marked as failed,
    // but the calling test function goes on with its next line.
    auto* number = qobject_cast<TNumberEdit*>(editor);
    QVERIFY(number);
    number->LineEdit()->setFocus();
    // With the old text selected the typed keys replace it. Without this, "2.5" would be typed
    // into the number already there.
    number->LineEdit()->selectAll();
    QTest::keyClicks(number->LineEdit(), text);
    // Validating is what leaving the editor does: the text becomes the editor's value.
    // ouncesAndGrams() reads both weight editors straight after this call and depends on it.
    QVERIFY(number->ValidateEdit());
}

// Works on an editor that has a QLineEdit among its children and, unlike typeNumber(), does not
// validate. The text is still being edited when the test goes on, so the command run next has to
// pick it up.
void typeText(TCustomEdit* editor, const QString& text) {
    auto* line = editor->findChild<QLineEdit*>();
    QVERIFY(line);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
}

// The name of the field the window's keyboard is in: its editor's, or the widget's own.
QString focusedField(QWidget* window) {
    // QWidget::focusWidget() gives the child of this window that has the focus or would get it, so
    // the answer does not come from another window.
    QWidget* focus = window->focusWidget();
    // The focus usually sits in an inner widget, such as the line edit inside an editor, so the
    // search climbs through the parents until it meets an editor or reaches the window.
    for (QWidget* w = focus; w && w != window; w = w->parentWidget())
        if (qobject_cast<TCustomEdit*>(w) || qobject_cast<TPictureEdit*>(w))
            return w->objectName();
    // Widgets outside an editor come back as class and object name in angle brackets, for example
    // "<QTabBar qt_tabwidget_tabbar>". focusChain_data() expects exactly this form, so change both
    // together.
    return focus ? QStringLiteral("<%1 %2>").arg(QString::fromLatin1(focus->metaObject()->className()),
                                                 focus->objectName())
                 : QStringLiteral("<none>");
}

double numberOf(TCustomEdit* editor) {
    return editor->EditValue().toDouble();
}

} // namespace

// Language, styles and images are set up once for the whole run. The settings root, the directory,
// the collection file and the view are made anew for each test by init(), so a test may change its
// items freely. Forms are local to the test functions and so are gone before cleanup() releases
// the data they show.
class TestFrmEdit : public QObject {
    Q_OBJECT

private:
    // Created first and released last, so the temporary settings root is in place for as long as
    // the data module exists.
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDataModuleImages> m_images;
    std::unique_ptr<TDM_InternalData> m_dm;
    // Built over the data set inside m_dm, so it has to be released before the data module.
    std::unique_ptr<TTestDataSetView> m_view;
    // Texts received by the error handler set in initTestCase(). init() empties the list, so a
    // test may compare its exact size or contents.
    QStringList m_errors;

    // The data set of the current data module. The reference is good only between init() and
    // cleanup(), as the next test gets another module.
    TLWDataSet& Items() { return m_dm->qDS_Items; }
    // Makes an editor on the current item of Items(). Settings such as CustomFields must be set
    // before the call, because the form builds its rows from them. Pass false to examine the form
    // without a window, or to call NewRecord() before it is shown.
    TEditForm NewForm(bool show = true) {
        TEditForm form = TAbstractRibbonDBEditForm::Create<TLGWEditForm>(nullptr);
        // With idle updates off, the enabled state of an action is refreshed when a test calls
        // ActionListUpdate(). Tests that read isEnabled() after a change have to call it first.
        form->ActionList->SetIdleUpdates(false);
        form->SetDataController(m_view.get());
        if (show) {
            // The wait only warns when it fails: QVERIFY returns without a value and so cannot be
            // used in a function that returns the form.
            form->show();
            if (!QTest::qWaitForWindowExposed(form.get()))
                qWarning("the editor was not shown");
            form->ActionListUpdate();
        }
        return form;
    }
    // Asks the database through SQL rather than the data set, so a test sees what was stored and
    // not what the editor or the data set still holds. It gives the first column of the first row,
    // and an invalid QVariant when there is no row.
    QVariant FileValue(const QString& sql) {
        TSQLiteStatement statement(m_dm->ADConnection, sql);
        return statement.Step() ? statement.ColumnValue(0) : QVariant();
    }

private Q_SLOTS:
    // Qt Test finds these four by name. The first two run once around the whole run; init() and
    // cleanup() run around every test function and, where there is a _data function, around each
    // of its rows.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Each slot from here on is a test, run in the order declared. A slot whose name ends in _data
    // supplies the rows for the slot named without that ending.
    void tabsAndGroups();
    void focusChain_data();
    void focusChain();
    void tabInADescriptionMovesOn();
    void editors_data();
    void editors();
    void untouchedFieldLeavesTheItemAlone_data();
    void untouchedFieldLeavesTheItemAlone();
    void picturesShowTheKeyboard_data();
    void picturesShowTheKeyboard();
    void captionsComeFromTheFieldLabels();
    void ouncesAndGrams_data();
    void ouncesAndGrams();
    void premiumHint();
    void nothingIsCutOff();
    void customFieldRows_data();
    void customFieldRows();
    void mintLogo();
    void documentNameFollowsTheItem();
    void addingByHand();
    void aRefusedItemKeepsTheWindowOpen();
    void editingAndSaving();
    void settingAPhotoMakesItsThumbnail();
    void aPhotoSetWhileTheFileIsBusyIsKept();
    void doubleClickShowsThePicture();
    void movingAsksAndShowsTheNextItem();
    void deleteRemovesTheItem();
};

void TestFrmEdit::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    // The tests type and compare numbers with a decimal point, such as "2.5" and "15.55175". A
    // default locale taken from the machine could expect a comma instead.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    // The handler captures this object and puts every text into m_errors, where the tests can
    // check both that an error came and that none did.
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
}

void TestFrmEdit::cleanupTestCase() {
    // The handler holds a pointer to this test object, so it is taken out before the object goes
    // away.
    SetErrorMessageHandler({});
    // The global pointer is cleared before the module it points to is destroyed, so nothing can
    // reach a freed module through it.
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FreeLanguageObject();
}

// The steps depend on each other: the directory holds the file, the data module opens the file,
// and the view is built over the module's items. cleanup() undoes them in reverse.
void TestFrmEdit::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    // The fixture writes a file of five items into the temporary directory. The tests know them as
    // Coin 0 to Coin 4 and count on that number, for example 6 after adding one and 4 after
    // deleting one.
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(*m_dir, 5)));
    // The captions checked in captionsComeFromTheFieldLabels() and the field name inside the error
    // text come from these labels, so the language has to be loaded already.
    m_dm->LocalizeFieldLabels();
    m_view = std::make_unique<TTestDataSetView>(Items(), kViewFields);
    // Tests that do not move first therefore work on Coin 0, and their SQL looks it up by that
    // name.
    Items().First();
    // Cleared after the file is open, so a text reported during the preparation is not counted
    // against the test.
    m_errors.clear();
    CustomFieldsEnabled = true;
    // The custom fields are global and some tests rewrite them, so they are put back before each
    // test: all of them text, with only the first enabled. That one enabled field is enough to
    // keep the Custom tab visible.
    for (int i = 0; i < CustomFieldCount; ++i)
        CustomFields[size_t(i)] =
            TLGWCustomField{QStringLiteral("Custom field %1").arg(i + 1), cfdtText, i == 0};
    DefaultValues.Qty = 1;
}

void TestFrmEdit::cleanup() {
    // The hook set by doubleClickShowsThePicture() refers to a local list of that test. Clearing
    // it here also covers the case where a failed check left the test early.
    SetShowPictureHook({});
    // The view goes before the data set it was built over, and the module, with its open database,
    // goes before the directory that holds the file.
    m_view.reset();
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
}

void TestFrmEdit::tabsAndGroups() {
    TEditForm form = NewForm(false);
    QTabWidget* tabs = form->lgTabs;
    QCOMPARE(tabs->count(), 5);
    const QStringList captions{"General information", "Specification", "Purchase information", "More photos",
                               "Custom"};
    const QList<QWidget*> pages{form->tsGeneralInfo, form->tsSpecs, form->tsPurchases, form->tsMorePics,
                                form->tsCustomFields};
    // Pages and captions are compared at the same index, so the test fixes the order of the tabs
    // as well as their presence.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(tabs->widget(i), pages[i]);
        QCOMPARE(tabs->tabText(i), captions[i]);
    }
    QCOMPARE(tabs->currentWidget(), form->tsGeneralInfo);
    QCOMPARE(form->lgPurchaseInfo->title(), QStringLiteral("Purchase information"));
    QCOMPARE(form->lgItemInfo->title(), QStringLiteral("Item information"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Edit"));
    // The obverse and reverse beside the tabs, the side and box pictures on their own tab.
    QCOMPARE(form->imgObverse->size(), QSize(250, 200));
    QCOMPARE(form->imgReverse->size(), QSize(250, 200));
    QVERIFY(form->tsMorePics->isAncestorOf(form->imgSide));
    QVERIFY(form->tsMorePics->isAncestorOf(form->imgInABox));
    QVERIFY(!form->lgTabs->isAncestorOf(form->imgObverse));
    for (TPictureEdit* picture : {form->imgObverse, form->imgReverse, form->imgSide, form->imgInABox})
        QCOMPARE(picture->toolTip(),
                 QStringLiteral("Right-click for options / Double-click to show full size picture"));
    QCOMPARE(form->FieldCaption(QStringLiteral("PhotoFront"))->toolTip(),
             QStringLiteral("Right-click on picture for options"));
}

// The keyboard: the window opens in the name, the first field of the first tab; Tab follows the
// fields as they are shown, passing the ribbon by (it is reached with Alt), and leaves the
// description for the next field.
void TestFrmEdit::focusChain_data() {
    // The count is the number of key presses after the window opens: positive for Tab, negative
    // for Shift+Tab, 0 for the field that has the keyboard at the start.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("field");
    QTest::newRow("on opening") << 0 << "edName";
    const QStringList order{"cbMint",     "edMetal",      "edCoinType", "edCountry", "edYear",
                            "edWeightOz", "edWeightGram", "edPurity",   "edSeries",  "edDescription"};
    // One press leads to the first entry of the list and ten to the last, since the name itself is
    // reached with none: Tab 1 expects cbMint and Tab 10 expects edDescription.
    for (int i = 0; i < order.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("Tab %1").arg(i + 1))) << i + 1 << order[i];
    // Past the last field of the tab the keyboard goes round the window as it is shown: the two
    // pictures on the left, the tabs' strip, and the name again.
    QTest::newRow("Tab after the description") << int(order.size()) + 1 << "imgObverse";
    // With ten fields in the list the presses are 11 for the obverse, 12 for the reverse, 13 for
    // the tab strip and 14 for the name again. The whole round therefore has 14 stops, and a new
    // field has to be added to the list at its place.
    QTest::newRow("Tab after the obverse") << int(order.size()) + 2 << "imgReverse";
    QTest::newRow("Tab after the reverse") << int(order.size()) + 3 << "<QTabBar qt_tabwidget_tabbar>";
    QTest::newRow("Tab after the tabs") << int(order.size()) + 4 << "edName";
    // Shift+Tab goes the same round backwards (a negative count).
    QTest::newRow("Shift+Tab from the name") << -1 << "<QTabBar qt_tabwidget_tabbar>";
    // Counting back from the name: 1 is the tab strip, 2 the reverse, 3 the obverse and 4 the
    // description.
    QTest::newRow("Shift+Tab to the obverse") << -3 << "imgObverse";
    QTest::newRow("Shift+Tab to the description") << -4 << "edDescription";
}

void TestFrmEdit::focusChain() {
    QFETCH(int, tabs);
    QFETCH(QString, field);
    Items().MoveTo(0);
    TEditForm form = NewForm();
    // Keyboard focus belongs to the active window, so the test waits for the activation before it
    // sends keys.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->lgTabs->currentWidget(), form->tsGeneralInfo);
    for (int i = 0; i < std::abs(tabs); ++i) {
        // Asked anew in each round, because every press has to go to the widget that received the
        // keyboard from the press before.
        QWidget* focus = form->focusWidget();
        QVERIFY(focus);
        // Checked before each press, so a stop in the ribbon on the way fails the test even if the
        // last stop is right. The final stop is covered by the comparison after the loop.
        QVERIFY2(!form->Ribbon->isAncestorOf(focus), qPrintable(focusedField(form.get())));
        // Qt reports Shift+Tab as a key of its own, Key_Backtab with the Shift modifier, so
        // sending Key_Tab with Shift would not be the same event.
        if (tabs > 0)
            QTest::keyClick(focus, Qt::Key_Tab);
        else
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QCOMPARE(focusedField(form.get()), field);
    // Moving about changes nothing.
    QCOMPARE(Items().State(), TLWDataSetState::Browse);
}

// Tab in the description moves on: no tab character goes into the text, and the item is not
// changed, so Escape has nothing to ask about.
void TestFrmEdit::tabInADescriptionMovesOn() {
    Items().MoveTo(0);
    // Kept to compare with at the end, so the test does not rely on what the fixture wrote into
    // the description.
    const QVariant before = Items().FieldByName(QStringLiteral("Description"))->Value();
    TEditForm form = NewForm();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    TCustomEdit* description = form->FieldEditor(QStringLiteral("Description"));
    // The focus is set directly, so this test does not depend on the order of the fields that
    // focusChain() checks.
    description->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedField(form.get()), QStringLiteral("edDescription"));
    // Sent to the widget inside the editor that really holds the keyboard, as that is where a tab
    // character would be inserted.
    QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    QVERIFY(focusedField(form.get()) != QStringLiteral("edDescription"));
    QVERIFY(!description->EditValue().toString().contains(QLatin1Char('\t')));
    QCOMPARE(Items().State(), TLWDataSetState::Browse);
    QCOMPARE(Items().FieldByName(QStringLiteral("Description"))->Value(), before);
    QVERIFY(!form->IsModified());
}

// Every field's editor: the field, the repository item it is made from, and the tab it is on
// (none for the two pictures beside the tabs).
const QList<QStringList>& FieldRows() {
    // Each row holds the field name, the name of the repository item and the object name of the
    // tab page. The page name is looked up with findChild(), so it has to match exactly.
    // editors_data() and UntouchedFields() both read this list, so a field added here is covered
    // by both tests.
    static const QList<QStringList> rows{
        {"PhotoFront", "ImageCoinEdit", ""},
        {"PhotoBack", "ImageCoinEdit", ""},
        {"PhotoSide", "ImageCoinEdit", "tsMorePics"},
        {"PhotoInBox", "ImageCoinEdit", "tsMorePics"},
        {"Name", "teName", "tsGeneralInfo"},
        {"MintID", "lcbMints", "tsGeneralInfo"},
        {"Metal", "cbMetalTypes", "tsGeneralInfo"},
        {"CoinType", "cbCoinTypes", "tsGeneralInfo"},
        {"Country", "ImageComboBoxItemCountries", "tsGeneralInfo"},
        {"Year", "seYear", "tsGeneralInfo"},
        {"WeightOz", "seWeightOz", "tsGeneralInfo"},
        {"WeightGram", "seWeightG", "tsGeneralInfo"},
        {"Purity", "cbPurity", "tsGeneralInfo"},
        {"Series", "teSeries", "tsGeneralInfo"},
        {"Description", "Memo", "tsGeneralInfo"},
        {"Mintage", "seMintage", "tsSpecs"},
        {"FaceValue", "edCurrency", "tsSpecs"},
        {"FaceValueCurrency", "teFaceValueCurrency", "tsSpecs"},
        {"Diameter", "seMM", "tsSpecs"},
        {"Thickness", "seMM", "tsSpecs"},
        {"Edge", "cbEdge", "tsSpecs"},
        {"Artist", "teArtist", "tsSpecs"},
        {"Width", "seMM", "tsSpecs"},
        {"Height", "seMM", "tsSpecs"},
        {"ObverseDesc", "Memo", "tsSpecs"},
        {"ReverseDesc", "Memo", "tsSpecs"},
        {"MintMark", "cbNotNull", "tsSpecs"},
        {"Rare", "cbNotNull", "tsSpecs"},
        {"Price", "edUsersCurrency", "tsPurchases"},
        {"PurchaseDate", "deDate", "tsPurchases"},
        {"Qty", "seQty", "tsPurchases"},
        {"Store", "cbStore", "tsPurchases"},
        {"ExpectedPremium", "edUsersCurrency", "tsPurchases"},
        {"Condition", "cbCondition", "tsPurchases"},
        {"Owner", "cbOwner", "tsPurchases"},
        {"Grade", "cbGrade", "tsPurchases"},
        {"Status", "cbStatus", "tsPurchases"},
        {"Packaging", "cbPackaging", "tsPurchases"},
        {"Location", "cbLocation", "tsPurchases"},
        {"GradeService", "cbGradeService", "tsPurchases"},
        {"SerialNumbers", "Memo", "tsPurchases"},
    };
    return rows;
}

// Every field the window edits, with its tab: those of editors_data and the custom fields.
QMap<QString, QString> UntouchedFields() {
    // A QMap keeps its keys sorted, so the tests built from it run in the alphabetical order of
    // the field names and not in the order of the tabs.
    QMap<QString, QString> fields;
    for (const QStringList& row : FieldRows())
        fields.insert(row[0], row[2]);
    // One custom field for each data type from 0 to cfdtBoolean. Fields count from 1 and types
    // from 0, so Custom1 has type 0 and the last one is cfdtBoolean + 1.
    // untouchedFieldLeavesTheItemAlone() enables exactly these.
    for (int i = 1; i <= cfdtBoolean + 1; ++i)
        fields.insert(QStringLiteral("Custom%1").arg(i), QStringLiteral("tsCustomFields"));
    return fields;
}

// The editor of a field: the window's own, or a custom field's row.
TCustomEdit* EditorOf(const TLGWEditForm& form, const QString& field) {
    // The form's own editors are asked first, then the rows of the custom grid. The result is null
    // when neither has the field, and the callers use it without a check, so they must pass names
    // from UntouchedFields().
    if (TCustomEdit* editor = form.FieldEditor(field))
        return editor;
    for (TDBVerticalGrid::TRow* row : form.vgCustomFields->Rows())
        if (row->FieldName() == field)
            return row->Editor();
    return nullptr;
}

void TestFrmEdit::editors_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("tab");
    for (const QStringList& row : FieldRows())
        QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2];
}

void TestFrmEdit::editors() {
    QFETCH(QString, field);
    QFETCH(QString, item);
    QFETCH(QString, tab);
    TEditForm form = NewForm(false);
    TCustomEdit* editor = form->FieldEditor(field);
    QVERIFY(editor);
    // Several fields share one repository item, for example seMM for the four measures, so the
    // name shows the kind of editor and does not identify the field.
    QCOMPARE(editor->Item()->Name(), item);
    if (!tab.isEmpty())
        QVERIFY(form->findChild<QWidget*>(tab)->isAncestorOf(editor));
    // Bound to the current item: it shows the item's value.
    const QVariant stored = Items().GetValue(field);
    // Pictures are compared byte for byte, as turning binary data into text could hide a
    // difference. Other values are compared as text, so a number held in another type on one side
    // still matches.
    if (stored.typeId() != QMetaType::QByteArray)
        QCOMPARE(editor->EditValue().toString(), stored.toString());
    else
        QCOMPARE(editor->EditValue().toByteArray(), stored.toByteArray());
}

// A field the user passes through without changing it (Tab in, its drop-down opened and closed
// with Escape, Tab out) leaves the item as it was: nothing to save or cancel, and Escape closes
// the window without a question.
void TestFrmEdit::untouchedFieldLeavesTheItemAlone_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("tab");
    for (const QString& field : UntouchedFields().keys())
        QTest::newRow(qPrintable(field)) << field << UntouchedFields().value(field);
}

void TestFrmEdit::untouchedFieldLeavesTheItemAlone() {
    QFETCH(QString, field);
    QFETCH(QString, tab);
    // A custom field of each kind on the custom tab.
    for (int i = 0; i < CustomFieldCount; ++i)
        CustomFields[size_t(i)] = TLGWCustomField{QStringLiteral("Custom field %1").arg(i + 1),
                                                  std::min(i, int(cfdtBoolean)), i <= cfdtBoolean};
    // The second item has a value in every field: a value its editor's list offers where it has
    // one. The first keeps the fixture's empty fields.
    {
        // The block ends before the loop below starts, so the form used here, which is needed only
        // to learn which editor each field has, is gone before the forms under test are made.
        Items().MoveTo(1);
        TEditForm form = NewForm(false);
        Items().Edit();
        for (const QString& name : UntouchedFields().keys()) {
            // A field that already has a value keeps it, and a field whose role is not Stored is
            // passed over, as only stored fields are to be filled here.
            TLWField* stored = Items().FieldByName(name);
            if (!stored->IsNull() || stored->Role() != TLWFieldRole::Stored)
                continue;
            // The kind of the editor's item decides the value, so that the editor can show it
            // without altering it: a date for a date editor, 12 or 12.5 for a number, plain text
            // where no kind matches. Pictures are left as they are.
            const TEditRepositoryItem* item = EditorOf(*form, name)->Item();
            QVariant value = QStringLiteral("text");
            // An empty pick-list is filled on the item itself, which is why the const is cast
            // away. It then offers "0.999" and "text", and the last of them, "text", becomes the
            // field's value.
            if (const auto* combo = dynamic_cast<const TComboItem*>(item)) {
                // A pick-list offers the value, as the user's lists do.
                if (combo->Items().isEmpty())
                    const_cast<TComboItem*>(combo)->Items() =
                        QStringList{QStringLiteral("0.999"), QStringLiteral("text")};
                // Not the first entry, which the list shows as chosen on its own.
                value = combo->Items().constLast();
            } else if (const auto* images = dynamic_cast<const TImageComboItem*>(item))
                value = images->Items().value(0).Value;
            else if (const auto* number = dynamic_cast<const TNumberItem*>(item))
                value =
                    number->ValueKind() == TNumberItem::TValueKind::Integer ? QVariant(12) : QVariant(12.5);
            else if (dynamic_cast<const TDateItem*>(item))
                value = QDate(2020, 5, 6);
            else if (dynamic_cast<const TCheckBoxItem*>(item))
                value = 1;
            else if (dynamic_cast<const TPictureItem*>(item))
                continue;
            stored->SetValue(value);
        }
        // Posting stores the values and leaves the edit state. The loop below expects Browse after
        // each visit and would fail on an item that was still being edited.
        Items().Post();
    }
    // Row 0 tries the editors on the fixture's empty fields, row 1 on the filled ones. An editor
    // may treat the two differently, for example by turning an empty value into 0 or into its
    // first entry.
    for (int row : {0, 1}) {
        Items().MoveTo(row);
        // No question is expected. Should one come, it is answered instead of blocking the run,
        // and the check of Seen() below then reports it.
        TMessageDlgAnswerer messages(TMessageDlgAnswerer::PressButton(QStringLiteral("Cancel")));
        TEditForm form = NewForm();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // An editor on a page that is not current is hidden and cannot take the keyboard, so its
        // tab is brought to the front first.
        if (!tab.isEmpty())
            form->lgTabs->setCurrentWidget(form->findChild<QWidget*>(tab));
        VisitWithoutChange(EditorOf(*form, field));
        form->ActionListUpdate();
        QCOMPARE(Items().State(), TLWDataSetState::Browse);
        QVERIFY(!form->IsModified());
        QVERIFY(!form->actSaveAndClose->isEnabled());
        QVERIFY(!form->actCancel->isEnabled());
        // With nothing modified, Escape has to close the form at once, so both the absence of a
        // question and the hidden window are checked.
        QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
        QVERIFY(messages.Seen().isEmpty());
        QVERIFY(!form->isVisible());
    }
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
}

// The pictures are Tab stops: each shows a frame while it holds the keyboard, and none without.
void TestFrmEdit::picturesShowTheKeyboard_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("tab");
    // An empty tab name means that the picture stands beside the tabs and no page has to be
    // selected.
    QTest::newRow("obverse") << "imgObverse"
                             << "";
    QTest::newRow("reverse") << "imgReverse"
                             << "";
    QTest::newRow("side") << "imgSide"
                          << "tsMorePics";
    QTest::newRow("in a box") << "imgInABox"
                              << "tsMorePics";
}

void TestFrmEdit::picturesShowTheKeyboard() {
    QFETCH(QString, picture);
    QFETCH(QString, tab);
    Items().MoveTo(0);
    TEditForm form = NewForm();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    if (!tab.isEmpty())
        form->lgTabs->setCurrentWidget(form->findChild<QWidget*>(tab));
    auto* editor = form->findChild<TPictureEdit*>(picture);
    QVERIFY(editor);
    // The pixels of the picture's outer edge in the highlight colour.
    const auto framed = [editor] {
        // The widget is drawn into an image and its outermost rows and columns are examined. A
        // corner pixel lies in both a row and a column and is counted twice, so a full frame of a
        // 250 by 200 picture gives 2 * 250 + 2 * 200 = 900 at a pixel ratio of 1.
        const QImage image = editor->grab().toImage();
        const QColor highlight = editor->palette().color(QPalette::Highlight);
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y : {0, image.height() - 1})
                count += image.pixelColor(x, y) == highlight;
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, image.width() - 1})
                count += image.pixelColor(x, y) == highlight;
        return count;
    };
    // The keyboard is put elsewhere first, so that the count without a frame is taken from a
    // picture that surely lacks the focus.
    form->FieldEditor(QStringLiteral("Name"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(framed(), 0);
    editor->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusedField(form.get()), picture);
    // About a quarter of the full frame is enough: for a 250 by 200 picture more than 225 of the
    // 900 counted pixels. A dotted frame therefore passes as well as a solid one.
    QVERIFY2(framed() > (editor->width() + editor->height()) / 2, qPrintable(QString::number(framed())));
}

void TestFrmEdit::captionsComeFromTheFieldLabels() {
    TEditForm form = NewForm(false);
    const QList<QPair<const char*, const char*>> captions{
        {"FaceValue", "Denomination"},     {"WeightOz", "Weight (oz)"},
        {"WeightGram", "Weight (g)"},      {"MintID", "Mint"},
        {"PhotoFront", "Photo (obverse)"}, {"ExpectedPremium", "Expected premium (per item)"}};
    for (const auto& [field, caption] : captions)
        QCOMPARE(form->FieldCaption(QString::fromLatin1(field))->text(), QString::fromLatin1(caption));
}

void TestFrmEdit::ouncesAndGrams_data() {
    QTest::addColumn<QString>("typedInto");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ounces");
    QTest::addColumn<double>("grams");
    // The factor is the troy ounce, 31.1035 grams: 2.5 ounces make 77.75875 grams.
    QTest::newRow("ounces") << "WeightOz"
                            << "2.5" << 2.5 << 2.5 * 31.1035;
    // The same factor the other way round: 15.55175 grams are half of 31.1035 and so 0.5 ounces.
    QTest::newRow("grams") << "WeightGram"
                           << "15.55175" << 0.5 << 15.55175;
    // Here the result does not come out even, at about 32.1507 ounces. QCOMPARE compares doubles
    // with a small relative tolerance, so the last digits do not matter.
    QTest::newRow("a kilogram") << "WeightGram"
                                << "1000" << 1000 / 31.1035 << 1000.0;
}

void TestFrmEdit::ouncesAndGrams() {
    QFETCH(QString, typedInto);
    QFETCH(QString, text);
    QFETCH(double, ounces);
    QFETCH(double, grams);
    TEditForm form = NewForm();
    typeNumber(form->FieldEditor(typedInto), text);
    // Both editors are read whichever was typed into: the other one has to follow, and the typed
    // one must not be altered by the conversion coming back.
    QCOMPARE(numberOf(form->FieldEditor(QStringLiteral("WeightOz"))), ounces);
    QCOMPARE(numberOf(form->FieldEditor(QStringLiteral("WeightGram"))), grams);
    QVERIFY(form->IsModified());
    // Execute() returning true does not prove that the item was stored: it is also true for the
    // refused item in aRefusedItemKeepsTheWindowOpen(). That is why the error list and the file
    // are checked after it.
    QVERIFY(form->actSaveAndClose->Execute());
    QVERIFY(m_errors.isEmpty());
    // Only the grams are looked up in the file, so 2.5 typed as ounces has to arrive in WeightG as
    // 77.75875.
    QCOMPARE(FileValue(QStringLiteral("SELECT WeightG FROM tblCoins WHERE Name = 'Coin 0'")).toDouble(),
             grams);
}

void TestFrmEdit::premiumHint() {
    TEditForm form = NewForm();
    auto* premium = qobject_cast<TNumberEdit*>(form->FieldEditor(QStringLiteral("ExpectedPremium")));
    QVERIFY(premium);
    QCOMPARE(premium->LineEdit()->placeholderText(), QStringLiteral("Best guess (can be negative amount)"));
    // Shown while the premium is empty: the fixture's items have none.
    QVERIFY(IsNullValue(premium->EditValue()));
    QVERIFY(premium->LineEdit()->text().isEmpty());
    // The hint belongs to this editor only; the price shares the money editor without it.
    auto* price = qobject_cast<TNumberEdit*>(form->FieldEditor(QStringLiteral("Price")));
    QVERIFY(price->LineEdit()->placeholderText().isEmpty());
}

void TestFrmEdit::nothingIsCutOff() {
    TEditForm form = NewForm();
    // The smallest the window may be made.
    form->resize(form->minimumSize());
    // The layout may ask for a larger minimum than this, but the window may not be made smaller.
    QVERIFY(form->width() >= 721);
    QVERIFY(form->height() >= 446);
    QTabBar* bar = form->lgTabs->tabBar();
    for (int tab = 0; tab < form->lgTabs->count(); ++tab) {
        // A hidden tab has no place in the tab bar to measure. With the custom field that init()
        // enables, the Custom tab is shown and is measured too.
        if (!form->lgTabs->isTabVisible(tab))
            continue;
        form->lgTabs->setCurrentIndex(tab);
        // Changing the page only posts a layout request. Delivering it here gives the labels their
        // final sizes before they are measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The tab has to be wider than its text, not just equal to it, since it also needs some
        // space around the caption.
        QVERIFY2(bar->tabRect(tab).width() > bar->fontMetrics().horizontalAdvance(bar->tabText(tab)),
                 qPrintable(bar->tabText(tab)));
        QVERIFY(bar->rect().contains(bar->tabRect(tab)));
        // The search covers the whole form, so labels on the other pages are found too. They are
        // skipped as not visible and measured when their own page is current.
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
    }
    // The premium's hint shows whole while the premium is empty.
    form->lgTabs->setCurrentWidget(form->tsPurchases);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* premium = qobject_cast<TNumberEdit*>(form->FieldEditor(QStringLiteral("ExpectedPremium")));
    QLineEdit* line = premium->LineEdit();
    const QMargins margins = line->textMargins();
    // Guards the check below: an empty or very short hint would fit into any width and prove
    // nothing. The expected hint has 35 characters.
    QVERIFY(line->placeholderText().size() > 20);
    // QLineEdit keeps 2 pixels free on each side of its text, and the text margins come off as
    // well. A contents width of 200 without text margins leaves 196 for the hint.
    QVERIFY(line->contentsRect().width() - 2 * 2 - margins.left() - margins.right() >=
            line->fontMetrics().horizontalAdvance(line->placeholderText()));
}

void TestFrmEdit::customFieldRows_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<int>>("fieldTypes"); // -1 for a disabled field
    QTest::addColumn<bool>("tabShown");
    QTest::addColumn<QStringList>("editorItems"); // of the rows shown, in order
    // The position in the list is the number of the field less one. With the switch off the tab is
    // hidden, yet the two enabled fields still have visible rows with their editors, because a row
    // depends on its own field's flag only.
    QTest::newRow("custom fields off") << false << QList<int>{0, 1, -1, -1, -1, -1, -1, -1, -1, -1} << false
                                       << QStringList{"repCustomTextEdit", "repCustomNumberEdit"};
    QTest::newRow("every field disabled")
        << true << QList<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1} << false << QStringList{};
    QTest::newRow("one field") << true << QList<int>{-1, -1, 3, -1, -1, -1, -1, -1, -1, -1} << true
                               << QStringList{"edUsersCurrency"};
    // Types 0 to 4 each have an editor of their own. The sixth field has type 7, which is none of
    // them, and is expected to fall back to the plain text editor.
    QTest::newRow("every kind") << true << QList<int>{0, 1, 2, 3, 4, 7, -1, -1, -1, -1} << true
                                << QStringList{"repCustomTextEdit",  "repCustomNumberEdit",
                                               "repCustomFloatEdit", "edUsersCurrency",
                                               "cbNotNull",          "DefaultTextEdit"};
}

void TestFrmEdit::customFieldRows() {
    QFETCH(bool, enabled);
    QFETCH(QList<int>, fieldTypes);
    QFETCH(bool, tabShown);
    QFETCH(QStringList, editorItems);
    // These globals have to be set before NewForm(), which builds the rows from them.
    CustomFieldsEnabled = enabled;
    for (int i = 0; i < CustomFieldCount; ++i) {
        // A type of -1 is turned into type 0 with the enabled flag off, so the value -1 itself
        // does not reach the settings.
        const int type = fieldTypes[i];
        CustomFields[size_t(i)] =
            TLGWCustomField{QStringLiteral("Extra %1").arg(i + 1), std::max(type, 0), type >= 0};
        if (type > 4)
            CustomFields[size_t(i)].DataType = type;
    }
    TEditForm form = NewForm(false);
    // The tab needs both the switch and at least one enabled field; the second data row has the
    // switch on and still expects no tab.
    QCOMPARE(form->lgTabs->isTabVisible(form->lgTabs->indexOf(form->tsCustomFields)), tabShown);
    QStringList shown;
    for (TDBVerticalGrid::TRow* row : form->vgCustomFields->Rows()) {
        const int i = int(form->vgCustomFields->Rows().indexOf(row));
        QCOMPARE(row->Name(), QStringLiteral("vgCustomFieldsCustom%1").arg(i + 1));
        QCOMPARE(row->FieldName(), QStringLiteral("Custom%1").arg(i + 1));
        // A disabled field keeps its row, only hidden, so the index of a row matches the number of
        // its field whichever fields are enabled.
        QCOMPARE(row->Visible(), fieldTypes[i] >= 0);
        QCOMPARE(row->Caption(), QStringLiteral("Extra %1").arg(i + 1));
        // Only visible rows are collected, in grid order, so the list can be compared directly
        // with the expected editors.
        if (row->Visible())
            shown << row->Editor()->Item()->Name();
    }
    QCOMPARE(shown, editorItems);
    QCOMPARE(form->vgCustomFields->HeaderWidth(), 202);
    // Rows look up their name without regard to case.
    QCOMPARE(form->vgCustomFields->FindRow(QStringLiteral("VGCUSTOMFIELDSCUSTOM3")),
             form->vgCustomFields->Rows().at(2));
}

void TestFrmEdit::mintLogo() {
    qint64 withLogo = -1, withoutLogo = -1;
    // Looks for the first mint with a logo and the first without one, so the test does not depend
    // on which mints have pictures. The value -1 stands for not found yet, and the check after the
    // loop demands both.
    for (qint64 id = 1; id <= 67; ++id) {
        const bool has = m_dm->MintLogo(id).isValid();
        if (has && withLogo < 0)
            withLogo = id;
        if (!has && withoutLogo < 0)
            withoutLogo = id;
    }
    QVERIFY(withLogo > 0 && withoutLogo > 0);
    // The mint is stored in the item before the form is made, so the first check shows that
    // opening the form is enough to display the logo.
    Items().Edit();
    Items().SetValue(QStringLiteral("MintID"), withLogo);
    Items().Post();
    TEditForm form = NewForm();
    QVERIFY(!form->imgMint->pixmap().isNull());
    // A pixmap's width counts device pixels, so the limit of 119 is scaled by the pixel ratio: at
    // a ratio of 2 up to 238 is allowed.
    QVERIFY(form->imgMint->pixmap().width() <= 119 * form->imgMint->devicePixelRatioF());
    // Choosing a mint without a logo clears it at once; so does no mint, and a mint that is gone.
    auto* mint = qobject_cast<TLookupComboEdit*>(form->cbMint);
    QVERIFY(mint);
    // The value is set from code, and the signal that a user's choice would send is then emitted
    // by the test. The same pair of calls is repeated for each of the choices below.
    mint->SetEditValue(withoutLogo);
    Q_EMIT mint->EditValueChanged();
    QVERIFY(form->imgMint->pixmap().isNull());
    mint->SetEditValue(withLogo);
    Q_EMIT mint->EditValueChanged();
    QVERIFY(!form->imgMint->pixmap().isNull());
    mint->SetEditValue(QVariant());
    Q_EMIT mint->EditValueChanged();
    QVERIFY(form->imgMint->pixmap().isNull());
    mint->SetEditValue(9999);
    Q_EMIT mint->EditValueChanged();
    QVERIFY(form->imgMint->pixmap().isNull());
    // The next item shows its own mint's logo.
    form->CancelChanges();
    Items().First();
    // The choices above were cancelled and the item is still the first one, so the logo is brought
    // back to its stored mint by a direct call.
    form->UpdateMintLogo();
    QVERIFY(!form->imgMint->pixmap().isNull());
    QVERIFY(form->actNext->Execute());
    // The fixture gives the second item mint 1. Whether that mint has a logo is asked of the data
    // module, so the check holds in both cases.
    QCOMPARE(Items().GetValue(QStringLiteral("MintID")).toLongLong(), 1);
    QCOMPARE(form->imgMint->pixmap().isNull(), !m_dm->MintLogo(1).isValid());
}

void TestFrmEdit::documentNameFollowsTheItem() {
    TEditForm form = NewForm();
    const QString first = Items().GetValue(QStringLiteral("Caption")).toString();
    QVERIFY(!first.isEmpty());
    QCOMPARE(form->Ribbon->DocumentName(), first);
    QVERIFY(form->actNext->Execute());
    QCOMPARE(form->Ribbon->DocumentName(), Items().GetValue(QStringLiteral("Caption")).toString());
    // Without two different captions the comparison above would pass even if the name in the
    // ribbon had not been updated.
    QVERIFY(form->Ribbon->DocumentName() != first);
    QVERIFY(form->actLast->Execute());
    QVERIFY(form->Ribbon->DocumentName().contains(QStringLiteral("Coin 4")));
}

void TestFrmEdit::addingByHand() {
    TEditForm form = NewForm(false);
    // The new record is begun before the window is shown, so the window opens on the new item and
    // not on the current one.
    form->NewRecord();
    QCOMPARE(Items().State(), TLWDataSetState::Insert);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The new item's defaults are in the editors; its name is still empty.
    QVERIFY(IsNullValue(form->FieldEditor(QStringLiteral("Name"))->EditValue()));
    // A new item starts at one ounce, and its purchase date is today.
    QCOMPARE(numberOf(form->FieldEditor(QStringLiteral("WeightOz"))), 1.0);
    QCOMPARE(form->FieldEditor(QStringLiteral("PurchaseDate"))->EditValue().toDate(), QDate::currentDate());
    QCOMPARE(form->Ribbon->DocumentName(), Items().GetValue(QStringLiteral("Caption")).toString());
    typeText(form->FieldEditor(QStringLiteral("Name")), QStringLiteral("Hand-made"));
    // Idle updates are off, so the save command learns of the typed name only through this call.
    form->ActionListUpdate();
    QVERIFY(form->actSaveAndClose->isEnabled());
    QVERIFY(form->actSaveAndClose->Execute());
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(form->result(), mrOk);
    QVERIFY(!form->isVisible());
    // The five items of the fixture and the new one.
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins")).toInt(), 6);
    // The date is stored as text in ISO form, year-month-day, so it is compared as a string.
    QCOMPARE(
        FileValue(QStringLiteral("SELECT PurchaseDate FROM tblCoins WHERE Name = 'Hand-made'")).toString(),
        QDate::currentDate().toString(Qt::ISODate));
    // A thumbnail is expected in the file although the test gives the new item no picture.
    QVERIFY(FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins WHERE Name = 'Hand-made'")).isValid());
}

void TestFrmEdit::aRefusedItemKeepsTheWindowOpen() {
    // Yes is the answer to the question that close() asks below, so closing tries to save the item
    // as well.
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    TEditForm form = NewForm(false);
    form->NewRecord();
    form->show();
    form->ActionListUpdate();
    // An item needs a name.
    QVERIFY(form->actSaveAndClose->Execute());
    // The command ran, but the item was refused. The text names the field by its label, and the
    // item stays in insert state, so nothing typed is lost.
    QCOMPARE(m_errors, QStringList{"Field 'Name' must have a value"});
    QVERIFY(form->isVisible());
    QCOMPARE(Items().State(), TLWDataSetState::Insert);
    // Closing asks, the answer Yes tries to save, and the item is refused a second time. The close
    // is therefore called off and a second error is on the list.
    QVERIFY(!form->close());
    QCOMPARE(m_errors.size(), 2);
    QVERIFY(form->isVisible());
    QCOMPARE(Items().State(), TLWDataSetState::Insert);
    // Given a name, the same command stores it.
    typeText(form->FieldEditor(QStringLiteral("Name")), QStringLiteral("Named at last"));
    QVERIFY(form->actSaveAndClose->Execute());
    // Still the two errors from before: the third attempt must not add another.
    QCOMPARE(m_errors.size(), 2);
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name = 'Named at last'")).toInt(),
             1);
}

void TestFrmEdit::editingAndSaving() {
    TEditForm form = NewForm();
    // A form that has just opened has nothing to save. The same check after typing is then a real
    // change of state.
    QVERIFY(!form->actSaveAndClose->isEnabled());
    typeText(form->FieldEditor(QStringLiteral("Series")), QStringLiteral("Lunar"));
    form->ActionListUpdate();
    QVERIFY(form->actSaveAndClose->isEnabled());
    QVERIFY(form->actCancel->isEnabled());
    // A number being typed puts the item in edit state before it is taken.
    Items().Cancel();
    // The cancel dropped the typed "Lunar", so the item is unmodified again and the year below is
    // the only change left to save.
    form->ActionListUpdate();
    QVERIFY(!form->IsModified());
    auto* year = qobject_cast<TNumberEdit*>(form->FieldEditor(QStringLiteral("Year")));
    year->LineEdit()->setFocus();
    // Typed without ValidateEdit(), unlike in typeNumber(), so the number is still only in the
    // editor when the form is asked whether it is modified and when it is saved.
    QTest::keyClicks(year->LineEdit(), QStringLiteral("2019"));
    QVERIFY(form->IsModified());
    // Saving takes the number still in the editor.
    QVERIFY(form->actSaveAndClose->Execute());
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(FileValue(QStringLiteral("SELECT Year FROM tblCoins WHERE Name = 'Coin 0'")).toInt(), 2019);
    // Shows that the cancelled series did not slip into the file along with the year.
    QCOMPARE(FileValue(QStringLiteral("SELECT Series FROM tblCoins WHERE Name = 'Coin 0'")), QVariant());
}

void TestFrmEdit::settingAPhotoMakesItsThumbnail() {
    // Item 3 of the fixture has no pictures.
    Items().MoveTo(3);
    TEditForm form = NewForm();
    QVERIFY(form->imgObverse->Picture().Empty());
    const QString file = m_dir->filePath(QStringLiteral("photo.jpg"));
    {
        // The block closes the file, so all of its bytes are written before the picture editor
        // reads it.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(PictureSamples::Encoded(800, 600, "jpeg"));
    }
    QVERIFY(form->imgObverse->LoadFromFile(file));
    QCOMPARE(Items().State(), TLWDataSetState::Edit);
    // Nothing in the test sets ThumbFront: it has to be filled as a result of loading the photo,
    // before the item is saved.
    const QByteArray thumb = Items().GetValue(QStringLiteral("ThumbFront")).toByteArray();
    // The height is brought down to 200 and the width follows in proportion: 800 * 200 / 600 is
    // 266.7, rounded to 267.
    QCOMPARE(PictureSamples::SizeOf(thumb), QSize(267, 200));
    QCOMPARE(PictureSamples::FormatOf(thumb), QByteArray("jpeg"));
    QVERIFY(form->actSaveAndClose->Execute());
    // The row is looked up by its key, so the check does not depend on the item's name.
    const qint64 key = Items().KeyOf(Items().CurrentRow());
    QCOMPARE(
        FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins WHERE ID = %1").arg(key)).toByteArray(),
        thumb);
}

// A new photo is compared with the stored one before the item is put into edit; while another
// program holds the file that read fails. The failure is shown, and the new photo is not lost: the
// item is modified with it and saved once the file is free again.
void TestFrmEdit::aPhotoSetWhileTheFileIsBusyIsKept() {
    // Item 0 of the fixture has pictures.
    Items().MoveTo(0);
    TEditForm form = NewForm();
    const QByteArray stored = Items().GetValue(QStringLiteral("PhotoFront")).toByteArray();
    // Only an item that has a photo in the file shows the case, as there must be something to read
    // for the comparison.
    QVERIFY(!stored.isEmpty());
    QVERIFY(!form->imgObverse->Picture().Empty());
    const QString file = m_dir->filePath(QStringLiteral("photo.png"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(PictureSamples::Encoded(400, 300, "png"));
    }
    const int busyTimeout = m_dm->ADConnection.BusyTimeout();
    // With a timeout of 0 a locked file fails at once instead of after a wait. The old value is
    // put back before saving.
    m_dm->ADConnection.SetBusyTimeout(0);
    // A second connection to the same file plays the other program. BEGIN EXCLUSIVE takes its lock
    // immediately, without waiting for a first write.
    TSQLiteConnection other;
    other.Open(m_dm->ADConnection.FileName());
    other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    // Loading has to report success although the comparison with the stored photo cannot be made
    // while the lock is held.
    QVERIFY(form->imgObverse->LoadFromFile(file));
    // The lock is released before the item is saved, since the save has to write to the same file.
    other.Execute(QStringLiteral("ROLLBACK"));
    m_dm->ADConnection.SetBusyTimeout(busyTimeout);
    // Exactly one error is expected, the failed read. "locked" is part of SQLite's own message for
    // a busy database.
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors.first().contains(QStringLiteral("locked")), qPrintable(m_errors.first()));
    // The editor's photo is the item's.
    QCOMPARE(Items().State(), TLWDataSetState::Edit);
    form->ActionListUpdate();
    QVERIFY(form->IsModified());
    const QByteArray photo = form->imgObverse->EditValue().toByteArray();
    // The new photo has to be in the editor. An editor that had gone back to the stored photo
    // would pass the check for not being empty, so the two are compared as well.
    QVERIFY(!photo.isEmpty() && photo != stored);
    QCOMPARE(Items().GetValue(QStringLiteral("PhotoFront")).toByteArray(), photo);
    QVERIFY(form->actSaveAndClose->Execute());
    // The count is still one, so the save itself reported nothing.
    QCOMPARE(m_errors.size(), 1);
    const qint64 key = Items().KeyOf(Items().CurrentRow());
    QCOMPARE(
        FileValue(QStringLiteral("SELECT PhotoFront FROM tblCoins WHERE ID = %1").arg(key)).toByteArray(),
        photo);
}

void TestFrmEdit::doubleClickShowsThePicture() {
    QList<QSize> shown;
    // Each viewer that opens adds an entry to the list, and the test looks only at the number of
    // entries. The list is local, which is why cleanup() removes the hook.
    SetShowPictureHook([&shown](TShowPictureForm& viewer) { shown << viewer.size(); });
    TEditForm form = NewForm();
    // The double-click goes to the first child widget of the picture editor, the surface inside
    // it, and not to the editor's own frame.
    QWidget* surface = form->imgObverse->findChild<QWidget*>();
    QVERIFY(surface);
    QTest::mouseDClick(surface, Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
    // An empty picture opens nothing.
    QVERIFY(form->imgSide->Picture().Empty());
    QTest::mouseDClick(form->imgSide->findChild<QWidget*>(), Qt::LeftButton);
    QCOMPARE(shown.size(), 1);
}

void TestFrmEdit::movingAsksAndShowsTheNextItem() {
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("No")));
    // The view sorts by name descending and filters Coin 2 out.
    const auto key = [this](int row) { return Items().KeyOf(row); };
    // Seen through the view the items are Coin 4, Coin 3, Coin 1 and Coin 0. Row 3 of the data set
    // is Coin 3 and thus the second item in the view.
    m_view->SetKeyOrder({key(4), key(3), key(1), key(0)});
    Items().MoveTo(3);
    TEditForm form = NewForm();
    typeText(form->FieldEditor(QStringLiteral("Name")), QStringLiteral("Renamed"));
    QVERIFY(form->actNext->Execute());
    // One question for one changed item. The second move further down starts from an unchanged
    // item and has nothing to ask about.
    QCOMPARE(answerer.Seen().size(), 1);
    // No discarded the new name and moved on past the filtered item.
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name = 'Renamed'")).toInt(), 0);
    // In the data set the neighbours of Coin 3 are Coin 4 and Coin 2, so arriving at Coin 1 shows
    // that the form follows the view's order and filter.
    QCOMPARE(Items().GetValue(QStringLiteral("Name")).toString(), QStringLiteral("Coin 1"));
    QCOMPARE(form->FieldEditor(QStringLiteral("Name"))->EditValue().toString(), QStringLiteral("Coin 1"));
    QVERIFY(form->Ribbon->DocumentName().contains(QStringLiteral("Coin 1")));
    QVERIFY(form->actNext->Execute());
    QCOMPARE(Items().GetValue(QStringLiteral("Name")).toString(), QStringLiteral("Coin 0"));
    form->ActionListUpdate();
    // Coin 0 is the first row of the data set but the last in the view, so both forward commands
    // have to be disabled here.
    QVERIFY(!form->actNext->isEnabled());
    QVERIFY(!form->actLast->isEnabled());
    QVERIFY(form->actFirst->Execute());
    // By the same order the first item is Coin 4, not Coin 0.
    QCOMPARE(Items().GetValue(QStringLiteral("Name")).toString(), QStringLiteral("Coin 4"));
}

void TestFrmEdit::deleteRemovesTheItem() {
    // The answer to the question asked before the item is deleted.
    TMessageDlgAnswerer answerer(TMessageDlgAnswerer::PressButton(QStringLiteral("Yes")));
    Items().MoveTo(2);
    TEditForm form = NewForm();
    QVERIFY(form->actDel->Execute());
    QCOMPARE(form->result(), mrOk);
    QVERIFY(!form->isVisible());
    // Four of the five items are left; the next check makes sure that the missing one is Coin 2.
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins")).toInt(), 4);
    QCOMPARE(FileValue(QStringLiteral("SELECT COUNT(*) FROM tblCoins WHERE Name = 'Coin 2'")).toInt(), 0);
}

// Supplies main(), which creates the application object and runs the test slots. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestFrmEdit)
#include "tst_frmEdit.moc"
