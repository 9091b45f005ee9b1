// The options window: what it loads and writes back, what OK refuses, that OK is all or nothing,
// that closing it without OK puts back the language, texts, reading order and theme it found from
// both of its openers, the password stored only protected, and a new currency's price refresh.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "LayoutFormAnswer.h"
#include "MessageDlgAnswer.h"
#include "TActionList.h"
#include "TCustomEdit.h"
#include "TLWAction.h"
#include "TLoopbackFixtures.h"
#include "TLoopbackServer.h"
#include "TOpensslTool.h"
#include "TRegistry.h"
#include "TRibbon.h"
#include "TTempSettingsRoot.h"
#include "TTestCertificates.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmAdd.h"
#include "frmMain.h"
#include "frmOptions.h"
#include "uApplication.h"
#include "uBuildConfig.h"
#include "uDefaults.h"
#include "uFileUtils.h"
#include "uMainFormEvents.h"
#include "uObjs.h"
#include "uOptionsRules.h"
#include "uProxyValues.h"
#include "uRegistry.h"
#include "uSpot.h"
#include "uZTStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The registry key the settings are stored under. Its last two parts are the company and product
// of the branding file written in initTestCase, so both places have to change together.
const QString kKey = QStringLiteral("Software\\Test Co\\Test Product");

// Gives the open dialog as the options window. It returns a reference and so has no way to report
// a wrong form: qFatal ends the run instead of letting a case work on the wrong window.
TOptionsForm& optionsOf(TAbstractLayoutForm& form) {
    auto* options = qobject_cast<TOptionsForm*>(&form);
    if (!options)
        qFatal("the dialog shown is not the options window");
    return *options;
}

// Every setting the window writes, as it stands in memory.
struct TOptionValues {
    int Theme = 0;
    int Accent = 0;
    int Qty = 0;
    double Rating = 0;
    // The eight default texts in the fixed order in which current() lists them.
    QStringList Texts;
    int Access = 0;
    QString Host;
    int Port = 0;
    QString User;
    QString Password;
    bool CustomEnabled = false;
    // One entry for each custom field, made of name, type and enabled flag, for example Box|4|1.
    QStringList Custom;
    QString Currency;
    // Compares all members, so a setting added to the struct is compared without further work. It
    // still has to be filled in current(), or both sides would hold the same default and the
    // comparison would prove nothing.
    bool operator==(const TOptionValues&) const = default;
};

// Takes a copy of the global settings as they are now. Cases take one before opening the window
// and compare it with another afterwards. The language is not part of it and is checked
// separately.
TOptionValues current() {
    TOptionValues v;
    v.Theme = ThemeIndex;
    v.Accent = ColorSchemeAccentIndex;
    v.Qty = DefaultValues.Qty;
    v.Rating = DefaultValues.Rating;
    v.Texts = {DefaultValues.Condition, DefaultValues.Status,      DefaultValues.Packaging,
               DefaultValues.Location,  DefaultValues.Owner,       DefaultValues.Store,
               DefaultValues.Grade,     DefaultValues.GradeService};
    v.Access = InetAccess;
    v.Host = ProxyHost;
    v.Port = ProxyPort;
    v.User = ProxyUsername;
    v.Password = ProxyPassword;
    v.CustomEnabled = CustomFieldsEnabled;
    for (const TLGWCustomField& f : CustomFields)
        v.Custom << QStringLiteral("%1|%2|%3").arg(f.DisplayName).arg(f.DataType).arg(f.Enabled);
    v.Currency = Currency;
    return v;
}

// Qt Test finds this overload through the type's namespace and prints both sides with it when a
// QCOMPARE fails. The returned text is allocated, and QCOMPARE frees it.
char* toString(const TOptionValues& v) {
    return QTest::toString(
        QStringLiteral("theme %1/%2 qty %3 rating %4 texts %5 access %6 proxy %7:%8 %9/%10 "
                       "custom %11 %12 currency '%13'")
            .arg(v.Theme)
            .arg(v.Accent)
            .arg(v.Qty)
            .arg(v.Rating)
            .arg(v.Texts.join(QLatin1Char(',')))
            .arg(v.Access)
            .arg(v.Host)
            .arg(v.Port)
            .arg(v.User, v.Password)
            .arg(v.CustomEnabled)
            .arg(v.Custom.join(QLatin1Char(',')), v.Currency));
}

// What the settings hold before a case: each changes some of them.
using TSetUp = std::function<void()>;
// What a case does in the open window before OK.
using TEdit = std::function<void(TOptionsForm&)>;

// Sets the value and then emits the signal by hand, so that whatever the window connected to
// EditValueChanged runs as it would after an entry by the user.
void userSets(TCustomEdit* editor, const QVariant& value) {
    editor->SetEditValue(value);
    Q_EMIT editor->EditValueChanged();
}

// The raw bytes of the stored settings, for checking that a refused or cancelled window wrote
// nothing. A file that can't be opened gives an empty array, so refusals and
// unwritableSettingsFolder first check that it isn't empty: two missing files would compare as
// equal.
QByteArray settingsFileBytes() {
    QFile file(RegistryKeyFolder(HKEY_CURRENT_USER, kKey) + QStringLiteral("regvalues.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lets the test tables carry these functions as column values. The macro has to stand outside any
// namespace, which is why it comes after the unnamed one.
Q_DECLARE_METATYPE(TSetUp)
Q_DECLARE_METATYPE(TEdit)

class TestFrmOptions : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run and holds the language folder and the branding file. The settings
    // are kept apart in m_root, which is new for each case.
    QTemporaryDir m_dir;
    QString m_branding;
    QString m_langFolder;
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<TDataModuleImages> m_images;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TLGWMainForm> m_form;
    QStringList m_errors;

    // Opens the window as the main window's Options command does, answered with answer.
    int OpenFromMainWindow(const TLayoutFormAnswerer::TAnswer& answer) {
        // Has to exist before the command runs, since Execute() returns only after the window is
        // closed. Shown() then tells how many windows were answered, and the cases expect exactly
        // 1.
        TLayoutFormAnswerer answerer(answer);
        m_form->actOptions->Execute();
        return answerer.Shown();
    }

    // Writes a language file into the shared folder, replacing one of the same name. The name
    // given here is the file's, while the one shown to the user comes from the attributes: the
    // file Hebrew is listed as Ivrit. Attributes and strings go in as they are, without escaping.
    void WriteLanguage(const QString& name, const QByteArray& attributes, const QByteArray& strings) {
        QFile file(m_langFolder + name + QStringLiteral(".xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language " + attributes + ">\n" + strings +
                   "</Language>\n");
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void tabsControlsAndTexts();
    void enablingRules();
    void previewNeedsBothChoices_data();
    void previewNeedsBothChoices();
    void languagesWithoutAFlagPicture_data();
    void languagesWithoutAFlagPicture();
    void okWritesBackWhatItFound_data();
    void okWritesBackWhatItFound();
    void okWritesWhatWasChosen();
    void rules_data();
    void rules();
    void refusals_data();
    void refusals();
    void closingWithoutOkRestores_data();
    void closingWithoutOkRestores();
    void unwritableSettingsFolder();
    void passwordStoredProtectedOnly();
    void newCurrencyRefreshesThePrices();
    void totalsStayAfterTheWindow_data();
    void totalsStayAfterTheWindow();
};

// Sets up what all cases share. The language object and the folder override come before the first
// language is loaded, and the branding file is written here because init() reads the defaults from
// it for each case.
void TestFrmOptions::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_langFolder = m_dir.filePath(QStringLiteral("Lang/"));
    QVERIFY(QDir().mkpath(m_langFolder));
    CreateLanguageObject();
    SetLangFolderOverride(m_langFolder);
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    // Keeps numbers in compared texts, such as 17.0 oz, independent of the locale of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A right-to-left language beside the built-in English; the folder has no English.xml.
    WriteLanguage(QStringLiteral("Hebrew"), "name=\"Ivrit\" LocaleID=\"1037\" BiDiMode=\"RightToLeft\"",
                  "  <String name=\"cSMainactAdd\">Hosef</String>\n"
                  "  <String name=\"cSOptionsCurrency\">Matbea</String>\n");
    m_branding = m_dir.filePath(QStringLiteral("reg.enc"));
    QFile branding(m_branding);
    QVERIFY(branding.open(QIODevice::WriteOnly));
    branding.write("<OEM Name=\"Test\" Company=\"Test Co\" Product=\"Test Product\" />");
    branding.close();
    InitializeObjs();
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
    SetErrorMessageHandler([this](const QString& text) { m_errors << text; });
    InitializeOptionsForm();
}

// Undoes initTestCase in roughly the reverse order. The error handler captures this object and is
// removed while it still exists, and the image pointer is cleared before the module is freed.
void TestFrmOptions::cleanupTestCase() {
    FinalizeOptionsForm();
    SetErrorMessageHandler({});
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
    FinalizeObjs();
    SetLangFolderOverride(QString());
    FreeLanguageObject();
}

// Each case begins with a fresh settings root, the defaults loaded through the branding file and a
// data module without an open file. The root comes first, so that loading and saving already use
// the temporary place.
void TestFrmOptions::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    InitializeDefaults(m_branding);
    // Stored once, so that every case starts from a file.
    QVERIFY(SaveSettings().Ok);
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    m_form = std::make_unique<TLGWMainForm>();
    m_form->ActionList->SetIdleUpdates(false);
    m_errors.clear();
}

// The form goes before the data module, and the defaults are finalized while the settings root
// still exists.
void TestFrmOptions::cleanup() {
    m_form.reset();
    DM_InternalData = nullptr;
    m_dm.reset();
    FinalizeDefaults();
    m_root.reset();
    // A case may end in another language or reading order, also by failing halfway. Both are put
    // back here so that the next one starts in English from left to right.
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Checks the window as it opens, before anything is changed. The answer runs while the window is
// open and ends with Cancel, which lets the command return.
void TestFrmOptions::tabsControlsAndTexts() {
    QCOMPARE(
        OpenFromMainWindow([](TAbstractLayoutForm& form) {
            TOptionsForm& o = optionsOf(form);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("Options"));
            QCOMPARE(o.TabControl->count(), 4);
            const QStringList tabs = {QStringLiteral("General"), QStringLiteral("Custom fields"),
                                      QStringLiteral("Default values"),
                                      QStringLiteral("Connection settings")};
            for (int i = 0; i < 4; ++i)
                QCOMPARE(o.TabControl->tabText(i), tabs[i]);
            QCOMPARE(o.TabControl->currentWidget(), o.tsGeneral);
            QCOMPARE(o.lCurrency->text(), QStringLiteral("Currency"));
            // Entries 0 to 10 end with RUB, entry 11 is an empty line, and 12 to 161 run from AED
            // to ZWL. The checks at 10, 11, 12 and 161 pin down both parts of the list and the gap
            // between them.
            QCOMPARE(o.cbCurrency->count(), 162);
            QCOMPARE(o.cbCurrency->itemText(10), QStringLiteral("RUB"));
            QCOMPARE(o.cbCurrency->itemText(11), QString());
            QCOMPARE(o.cbCurrency->itemText(12), QStringLiteral("AED"));
            QCOMPARE(o.cbCurrency->itemText(161), QStringLiteral("ZWL"));
            // The valid theme indexes are therefore 0 to 17. Other cases store 25 to get a theme
            // the list has no entry for.
            QCOMPARE(o.cbTheme->count(), 18);
            QCOMPARE(o.cbTheme->itemText(17), QStringLiteral("Office 2007 - Black"));
            QCOMPARE(o.cbColorSchemeAccent->itemText(4), QStringLiteral("Purple"));
            // English is listed from the built-in texts, with its flag.
            QCOMPARE(o.cbLang->count(), 2);
            // Languages are found by the data of the entry, which is the file's name, because the
            // visible text may differ from it.
            const int english = o.cbLang->findData(QStringLiteral("English"));
            QVERIFY(english >= 0);
            QCOMPARE(o.cbLang->currentIndex(), english);
            QVERIFY(!o.cbLang->itemIcon(english).isNull());
            QCOMPARE(o.cbLang->itemText(o.cbLang->findData(QStringLiteral("Hebrew"))),
                     QStringLiteral("Ivrit"));
            QCOMPARE(o.TLCustomFields->topLevelItemCount(), 10);
            QCOMPARE(o.TLCustomFields->headerItem()->text(0), QStringLiteral("Display name"));
            QCOMPARE(o.TLCustomFields->headerItem()->text(1), QStringLiteral("Data type"));
            QCOMPARE(o.TLCustomFields->topLevelItem(9)->text(0), QStringLiteral("CustomField9"));
            QCOMPARE(o.CustomFieldType(0)->count(), 5);
            QCOMPARE(o.DefaultRowCaption[TOptionsForm::vgDefaultValuesRowGradeService]->text(),
                     QStringLiteral("Grade service"));
            QCOMPARE(o.edtProxyPassword->echoMode(), QLineEdit::Password);
            QCOMPARE(o.rbDirect->text(), QStringLiteral("Direct connection to the internet"));
            // Every tab laid out without anything cut off.
            for (int i = 0; i < 4; ++i) {
                // Widgets on the other tabs are not visible, so each tab is brought to the front
                // and its events are processed before anything is measured.
                o.TabControl->setCurrentIndex(i);
                QCoreApplication::processEvents();
                for (QWidget* w : o.TabControl->currentWidget()->findChildren<QWidget*>()) {
                    // Only labels and buttons are measured, as their texts would be cut off. The
                    // limit is the smaller of the two size hints, so a widget that may shrink
                    // below its preferred width still passes.
                    if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)))
                        QVERIFY2(w->width() >= std::min(w->sizeHint().width(), w->minimumSizeHint().width()),
                                 qPrintable(w->objectName()));
                }
            }
            form.btnCancel->click();
        }),
        1);
}

// The stored values decide the first state: access 2 checks the proxy button, and a user name that
// isn't empty ticks the authentication box. The case then changes one control after the other and
// checks what it enables or disables.
void TestFrmOptions::enablingRules() {
    InetAccess = 2;
    ProxyUsername = QStringLiteral("joe");
    CustomFieldsEnabled = false;
    QCOMPARE(OpenFromMainWindow([](TAbstractLayoutForm& form) {
                 TOptionsForm& o = optionsOf(form);
                 QVERIFY(o.rbProxy->isChecked());
                 QVERIFY(!o.rbDirect->isChecked());
                 QVERIFY(o.lgProxy->isEnabled());
                 QVERIFY(o.cbProxyAuth->isChecked());
                 QVERIFY(o.edtProxyUsername->isEnabled());
                 QVERIFY(!o.TLCustomFields->isEnabled());
                 o.cbEnableCustomFields->setChecked(true);
                 QVERIFY(o.TLCustomFields->isEnabled());
                 o.cbProxyAuth->setChecked(false);
                 QVERIFY(!o.edtProxyUsername->isEnabled());
                 QVERIFY(!o.edtProxyPassword->isEnabled());
                 // The user name stays in its field.
                 QCOMPARE(o.edtProxyUsername->text(), QStringLiteral("joe"));
                 // A click, not setChecked, so the clicked signal is sent as well as the toggled
                 // one.
                 o.rbDirect->click();
                 QVERIFY(!o.rbProxy->isChecked());
                 QVERIFY(!o.lgProxy->isEnabled());
                 form.btnCancel->click();
             }),
             1);
}

// A preview needs a theme and an accent. Changing the accent to 2 with theme 3 stored posts 3, 2,
// and changing the theme to 5 with accent 1 stored posts 5, 1. Theme 25 is past the end of the
// list and accent -1 selects nothing, so those rows expect no preview.
void TestFrmOptions::previewNeedsBothChoices_data() {
    QTest::addColumn<int>("storedTheme");
    QTest::addColumn<int>("storedAccent");
    QTest::addColumn<bool>("changeTheme");
    QTest::addColumn<QList<int>>("posted"); // theme, accent of each preview posted
    QTest::newRow("accent, theme chosen") << 3 << 1 << false << QList<int>{3, 2};
    QTest::newRow("accent, no theme chosen") << 25 << 1 << false << QList<int>{};
    QTest::newRow("theme, accent chosen") << 3 << 1 << true << QList<int>{5, 1};
    QTest::newRow("theme, no accent chosen") << 3 << -1 << true << QList<int>{};
}

void TestFrmOptions::previewNeedsBothChoices() {
    QFETCH(int, storedTheme);
    QFETCH(int, storedAccent);
    QFETCH(bool, changeTheme);
    QFETCH(QList<int>, posted);
    // Stored before the window opens, because it takes its first selection from these globals.
    ThemeIndex = storedTheme;
    ColorSchemeAccentIndex = storedAccent;
    // Records the previews the main window receives.
    struct TPreviews : QObject {
        QList<int> Seen;
        // Notes theme and accent as two numbers in a row, the form in which the table gives them.
        // Returning false passes the event on, so the main window still handles the preview.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Type(WM_USER_APPLY_THEME)) {
                const auto* theme = static_cast<TApplyThemeEvent*>(event);
                Seen << theme->ThemeIndex << theme->Accent;
            }
            return false;
        }
    } previews;
    m_form->installEventFilter(&previews);
    QCOMPARE(OpenFromMainWindow([&](TAbstractLayoutForm& form) {
                 TOptionsForm& o = optionsOf(form);
                 if (changeTheme)
                     o.cbTheme->setCurrentIndex(5);
                 else
                     o.cbColorSchemeAccent->setCurrentIndex(2);
                 // Previews arrive as posted events. They are delivered here so that the list is
                 // complete before it is compared.
                 QCoreApplication::sendPostedEvents();
                 QCOMPARE(previews.Seen, posted);
                 form.btnCancel->click();
             }),
             1);
    m_form->removeEventFilter(&previews);
    // Also holds for 25 and -1: an index without an entry in the list must come back unchanged
    // after Cancel.
    QCOMPARE(ThemeIndex, storedTheme);
    QCOMPARE(ColorSchemeAccentIndex, storedAccent);
}

// Three flag texts that can't become a picture, each for a different reason. The language must be
// offered in spite of them.
void TestFrmOptions::languagesWithoutAFlagPicture_data() {
    QTest::addColumn<QByteArray>("flag");
    QTest::newRow("not base64") << QByteArray("!!!!");
    QTest::newRow("no picture") << QByteArray("AAAAAAAA");
    // A text longer than any flag is not decoded at all.
    QTest::newRow("too long a text") << QByteArray(200 * 1024, 'A');
}

void TestFrmOptions::languagesWithoutAFlagPicture() {
    QFETCH(QByteArray, flag);
    WriteLanguage(QStringLiteral("Broken"), "name=\"Broken\" FlagImage=\"" + flag + "\"", "");
    QCOMPARE(OpenFromMainWindow([](TAbstractLayoutForm& form) {
                 TOptionsForm& o = optionsOf(form);
                 // Listed all the same, without a visible flag, in its place by name.
                 QCOMPARE(o.cbLang->count(), 3);
                 // Broken sorts before English and Ivrit, so it is entry 0. Entry 1 is English,
                 // whose icon shows that the bad flag did not affect its neighbour.
                 QCOMPARE(o.cbLang->itemData(0).toString(), QStringLiteral("Broken"));
                 QVERIFY(o.cbLang->itemIcon(0).isNull());
                 QVERIFY(!o.cbLang->itemIcon(1).isNull());
                 form.btnCancel->click();
             }),
             1);
    // The folder is shared by all cases, and tabsControlsAndTexts counts two languages in it.
    QVERIFY(QFile::remove(m_langFolder + QStringLiteral("Broken.xml")));
}

// Each row puts the settings into a state the window would not produce itself. The access is a
// column of its own because it may change on OK: 0 is written back as 1, while 2 and the unknown 7
// stay as they are.
void TestFrmOptions::okWritesBackWhatItFound_data() {
    QTest::addColumn<TSetUp>("setUp");
    QTest::addColumn<int>("access");
    QTest::newRow("defaults, direct 0 becomes 1") << TSetUp([] { InetAccess = 0; }) << 1;
    QTest::newRow("proxy with odd values") << TSetUp([] {
        InetAccess = 2;
        ProxyHost = QString();
        // A port of -5 and a user name with a colon would be refused if they were entered. Here
        // they were only found, and OK has to accept and keep them.
        ProxyPort = -5;
        ProxyUsername = QStringLiteral("a:b");
        ProxyPassword = QStringLiteral("pw");
    }) << 2;
    QTest::newRow("an access that is neither") << TSetUp([] { InetAccess = 7; }) << 7;
    QTest::newRow("values out of range") << TSetUp([] {
        DefaultValues.Qty = -3;
        DefaultValues.Rating = 7.3;
        ThemeIndex = 25;
        ColorSchemeAccentIndex = 9;
        Currency = QStringLiteral("XYZ");
    }) << 0 + 1;
    QTest::newRow("empty currency, custom fields on") << TSetUp([] {
        Currency = QString();
        CustomFieldsEnabled = true;
        // The values are display name, data type and enabled flag, in this order.
        CustomFields[1] = {QStringLiteral("Box"), 4, true};
        CustomFields[6] = {QStringLiteral("Cost"), 3, true};
    }) << 1;
}

// The expectation is the state before the window opens, with only the access replaced. It is
// compared twice, first with the globals after OK and then after loading again, so a value that
// was kept in memory but stored wrongly is noticed too.
void TestFrmOptions::okWritesBackWhatItFound() {
    QFETCH(TSetUp, setUp);
    QFETCH(int, access);
    setUp();
    TOptionValues expected = current();
    expected.Access = access;
    QCOMPARE(OpenFromMainWindow(TLayoutFormAnswerer::PressOK()), 1);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(current(), expected);
    // And stored so: read back from the file.
    LoadSettings();
    QCOMPARE(current(), expected);
}

// Changes something on each of the four tabs, presses OK and loads the settings again before
// comparing. The comparisons therefore test what was stored and not what the window left in
// memory.
void TestFrmOptions::okWritesWhatWasChosen() {
    QCOMPARE(OpenFromMainWindow(TLayoutFormAnswerer::Then(
                 [](TAbstractLayoutForm& form) {
                     TOptionsForm& o = optionsOf(form);
                     o.cbTheme->setCurrentIndex(13);
                     o.cbColorSchemeAccent->setCurrentIndex(4);
                     // Typed in another case: the entry of the list.
                     o.cbCurrency->setEditText(QStringLiteral("chf"));
                     userSets(o.DefaultRowEditor[TOptionsForm::vgDefaultValuesRowQty], 3);
                     userSets(o.DefaultRowEditor[TOptionsForm::vgDefaultValuesRowRating], 2.5);
                     userSets(o.DefaultRowEditor[TOptionsForm::vgDefaultValuesRowStore],
                              QStringLiteral("Mine"));
                     // Comes first because the list of custom fields is disabled while this box is
                     // unticked.
                     o.cbEnableCustomFields->setChecked(true);
                     o.TLCustomFields->topLevelItem(2)->setText(0, QStringLiteral("Box"));
                     o.TLCustomFields->topLevelItem(2)->setCheckState(0, Qt::Checked);
                     // The position in the type list is the stored number: entry 4 is read back as
                     // data type 4.
                     o.CustomFieldType(2)->setCurrentIndex(4);
                     o.rbProxy->click();
                     o.edtProxyHost->setText(QStringLiteral("proxy.example"));
                     o.seProxyPort->setValue(3128);
                 },
                 TLayoutFormAnswerer::PressOK())),
             1);
    QVERIFY(m_errors.isEmpty());
    LoadSettings();
    QCOMPARE(ThemeIndex, 13);
    QCOMPARE(ColorSchemeAccentIndex, 4);
    QCOMPARE(Currency, QStringLiteral("CHF"));
    QCOMPARE(DefaultValues.Qty, 3);
    QCOMPARE(DefaultValues.Rating, 2.5);
    QCOMPARE(DefaultValues.Store, QStringLiteral("Mine"));
    QVERIFY(CustomFieldsEnabled);
    QCOMPARE(CustomFields[2].DisplayName, QStringLiteral("Box"));
    QCOMPARE(CustomFields[2].DataType, 4);
    QVERIFY(CustomFields[2].Enabled);
    QCOMPARE(int(InetAccess), 2);
    QCOMPARE(ProxyHost, QStringLiteral("proxy.example"));
    QCOMPARE(ProxyPort, 3128);
}

// Tests the rule functions without a window. The reason is the name of the language text that
// explains the refusal, and an empty one means the value is accepted.
void TestFrmOptions::rules_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");
    const QString qty = QStringLiteral("cSOptionsErrQty");
    const QString rating = QStringLiteral("cSOptionsErrRating");
    const QString host = QStringLiteral("cSOptionsErrProxyHost");
    const QString port = QStringLiteral("cSOptionsErrProxyPort");
    const QString user = QStringLiteral("cSOptionsErrProxyUsername");
    QTest::newRow("qty 0") << "qty" << QVariant(0) << QString();
    QTest::newRow("qty 12") << "qty" << QVariant(12.0) << QString();
    QTest::newRow("qty null") << "qty" << QVariant() << qty;
    QTest::newRow("qty 2.5") << "qty" << QVariant(2.5) << qty;
    QTest::newRow("qty -1") << "qty" << QVariant(-1) << qty;
    // Far beyond the range of a 32-bit int, so converting it before checking the range would not
    // do.
    QTest::newRow("qty huge") << "qty" << QVariant(1e12) << qty;
    QTest::newRow("rating 0") << "rating" << QVariant(0.0) << QString();
    QTest::newRow("rating 4.5") << "rating" << QVariant(4.5) << QString();
    QTest::newRow("rating 5") << "rating" << QVariant(5) << QString();
    QTest::newRow("rating null") << "rating" << QVariant() << rating;
    // Lies between 0 and 5 but not on a half step. 4.5 passes and 2.3 does not.
    QTest::newRow("rating 2.3") << "rating" << QVariant(2.3) << rating;
    QTest::newRow("rating 5.5") << "rating" << QVariant(5.5) << rating;
    QTest::newRow("rating -0.5") << "rating" << QVariant(-0.5) << rating;
    QTest::newRow("host") << "host" << QVariant(QStringLiteral("proxy.example")) << QString();
    QTest::newRow("host empty") << "host" << QVariant(QString()) << host;
    QTest::newRow("host blank") << "host" << QVariant(QStringLiteral("a b")) << host;
    QTest::newRow("host slash") << "host" << QVariant(QStringLiteral("a/b")) << host;
    QTest::newRow("host at") << "host" << QVariant(QStringLiteral("u@h")) << host;
    QTest::newRow("host control") << "host" << QVariant(QStringLiteral("h\x01")) << host;
    QTest::newRow("port 1") << "port" << QVariant(1) << QString();
    QTest::newRow("port 65535") << "port" << QVariant(65535) << QString();
    QTest::newRow("port 0") << "port" << QVariant(0) << port;
    QTest::newRow("port 65536") << "port" << QVariant(65536) << port;
    QTest::newRow("user empty") << "user" << QVariant(QString()) << QString();
    QTest::newRow("user") << "user" << QVariant(QStringLiteral("joe.b")) << QString();
    QTest::newRow("user colon") << "user" << QVariant(QStringLiteral("a:b")) << user;
    QTest::newRow("user tab") << "user" << QVariant(QStringLiteral("a\tb")) << user;
    QTest::newRow("user line feed") << "user" << QVariant(QStringLiteral("a\nb")) << user;
}

// Hands the value to the rule named by kind. Anything that isn't one of the first four goes to the
// user name rule, so a new kind needs its own branch.
void TestFrmOptions::rules() {
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    QString got;
    if (kind == QLatin1String("qty"))
        got = CheckDefaultQty(value);
    else if (kind == QLatin1String("rating"))
        got = CheckDefaultRating(value);
    else if (kind == QLatin1String("host"))
        got = CheckProxyHost(value.toString());
    else if (kind == QLatin1String("port"))
        got = CheckProxyPort(value.toLongLong());
    else
        got = CheckProxyUsername(value.toString());
    QCOMPARE(got, reason);
    // The name of a reason must lead to a text, or the user would get a message without an
    // explanation.
    QVERIFY(reason.isEmpty() || !LangText(reason).isEmpty());
}

// Each row makes one entry invalid and names the tab that has to be in front, the object that has
// to hold the focus and the caption with which the message begins.
void TestFrmOptions::refusals_data() {
    QTest::addColumn<TEdit>("edit");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("caption");
    QTest::newRow("currency not listed")
        << TEdit([](TOptionsForm& o) { o.cbCurrency->setEditText(QStringLiteral("ABC")); }) << "tsGeneral"
        << "cbCurrency"
        << "Currency";
    QTest::newRow("quantity emptied") << TEdit([](TOptionsForm& o) {
        userSets(o.DefaultRowEditor[TOptionsForm::vgDefaultValuesRowQty], QVariant());
    }) << "tsDefaultValues"
                                      << "vgDefaultValuesRowQtyEdit"
                                      << "Qty";
    QTest::newRow("rating emptied") << TEdit([](TOptionsForm& o) {
        userSets(o.DefaultRowEditor[TOptionsForm::vgDefaultValuesRowRating], QVariant());
    }) << "tsDefaultValues"
                                    << "vgDefaultValuesRowRatingEdit"
                                    << "Rating";
    // Builds the edit for the proxy rows. It captures by value because the edit runs long after
    // this function has returned. Authentication is ticked only if the row gives a user name, so
    // the other rows fail for the host or the port alone.
    const auto proxy = [](const QString& host, int port, const QString& user) {
        return TEdit([=](TOptionsForm& o) {
            o.rbProxy->click();
            o.edtProxyHost->setText(host);
            o.seProxyPort->setValue(port);
            o.cbProxyAuth->setChecked(!user.isEmpty());
            o.edtProxyUsername->setText(user);
        });
    };
    QTest::newRow("proxy without host") << proxy(QString(), 8080, QString()) << "tsProxySettings"
                                        << "edtProxyHost"
                                        << "Host";
    QTest::newRow("proxy host with blank")
        << proxy(QStringLiteral("a b"), 8080, QString()) << "tsProxySettings"
        << "edtProxyHost"
        << "Host";
    QTest::newRow("proxy port 0") << proxy(QStringLiteral("p"), 0, QString()) << "tsProxySettings"
                                  << "seProxyPort"
                                  << "Port";
    // Relies on the spin box taking 70000. If its range ended at 65535, the value would be cut to
    // a valid port and nothing would be refused.
    QTest::newRow("proxy port 70000") << proxy(QStringLiteral("p"), 70000, QString()) << "tsProxySettings"
                                      << "seProxyPort"
                                      << "Port";
    QTest::newRow("proxy user with colon")
        << proxy(QStringLiteral("p"), 8080, QStringLiteral("a:b")) << "tsProxySettings"
        << "edtProxyUsername"
        << "Username";
}

// Presses OK after an invalid entry. One message must appear, the window must stay open with the
// right field in focus, and after Cancel neither the settings in memory nor the file may have
// changed.
void TestFrmOptions::refusals() {
    QFETCH(TEdit, edit);
    QFETCH(QString, tab);
    QFETCH(QString, focus);
    QFETCH(QString, caption);
    const QByteArray before = settingsFileBytes();
    QVERIFY(!before.isEmpty());
    const TOptionValues values = current();
    TMessageDlgAnswerer messages;
    QCOMPARE(OpenFromMainWindow([&](TAbstractLayoutForm& form) {
                 TOptionsForm& o = optionsOf(form);
                 // Shown and exposed first, because keyboard focus is checked further down.
                 form.show();
                 QVERIFY(QTest::qWaitForWindowExposed(&form));
                 edit(o);
                 // Moves to the custom fields tab, which no row expects. OK must therefore bring
                 // up the right tab itself.
                 o.TabControl->setCurrentIndex(1);
                 form.btnOK->click();
                 QCOMPARE(messages.Seen().size(), 1);
                 QVERIFY2(messages.Last().Text.startsWith(caption + QStringLiteral(": ")),
                          qPrintable(messages.Last().Text));
                 QVERIFY(form.isVisible());
                 QCOMPARE(o.TabControl->currentWidget()->objectName(), tab);
                 QVERIFY(QApplication::focusWidget());
                 QWidget* focused = QApplication::focusWidget();
                 // The focus may sit in an inner widget, such as the line edit of a spin box or
                 // combo box, so the search climbs through the parents until the expected name is
                 // found. It ends with null if none of them has it.
                 while (focused && focused->objectName() != focus)
                     focused = focused->parentWidget();
                 QVERIFY2(focused, qPrintable(QApplication::focusWidget()->objectName()));
                 form.btnCancel->click();
             }),
             1);
    QCOMPARE(current(), values);
    QCOMPARE(settingsFileBytes(), before);
}

// Combines the two openers with three ways of closing, which makes six rows. Escape and the close
// box must restore as much as the Cancel button does.
void TestFrmOptions::closingWithoutOkRestores_data() {
    QTest::addColumn<bool>("fromAddWindow");
    QTest::addColumn<TLayoutFormAnswerer::TAnswer>("close");
    for (bool add : {false, true}) {
        const char* opener = add ? "add window" : "main window";
        QTest::addRow("%s, Cancel", opener) << add << TLayoutFormAnswerer::PressCancel();
        QTest::addRow("%s, Escape", opener) << add << TLayoutFormAnswerer::PressKey(Qt::Key_Escape);
        QTest::addRow("%s, close box", opener) << add << TLayoutFormAnswerer::CloseWindow();
    }
}

// Applies a known theme and records how everything looks, then changes language, theme and accent
// in the open window and closes it without OK. Afterwards each recorded value must be back and the
// settings file untouched.
void TestFrmOptions::closingWithoutOkRestores() {
    QFETCH(bool, fromAddWindow);
    QFETCH(TLayoutFormAnswerer::TAnswer, close);
    // Differs from both previewed values, theme 0 and accent 4, so a preview that isn't undone
    // shows up.
    ThemeIndex = 3;
    ColorSchemeAccentIndex = 1;
    m_form->ApplyTheme(ThemeIndex, ColorSchemeAccentIndex);
    m_form->LocalizeUI();
    const QPalette palette = QApplication::palette();
    const QColor background = m_form->Ribbon->ColorScheme().Background;
    const QColor styleBack = DM_Styles->BackColor;
    const QString addCaption = m_form->actAdd->text();
    const QByteArray stored = settingsFileBytes();
    bool switched = false;
    const auto preview = [&](TAbstractLayoutForm& form) {
        TOptionsForm& o = optionsOf(form);
        // Opened from the add window's proxy command, the window must start on the connection tab.
        if (fromAddWindow)
            QCOMPARE(o.TabControl->currentWidget(), o.tsProxySettings);
        o.cbLang->setCurrentIndex(o.cbLang->findData(QStringLiteral("Hebrew")));
        o.cbTheme->setCurrentIndex(0);
        o.cbColorSchemeAccent->setCurrentIndex(4);
        // A preview lands behind what the main window has waiting, and the window restyles after it.
        for (int pass = 0; pass < 6; ++pass)
            QCoreApplication::sendPostedEvents();
        QVERIFY(DM_Styles->BackColor != styleBack);
        // Both took effect while the window is open.
        switched = CurrentLanguageName() == QLatin1String("Hebrew") && m_form->actAdd->text() == "Hosef" &&
                   QApplication::layoutDirection() == Qt::RightToLeft && o.lCurrency->text() == "Matbea" &&
                   o.layoutDirection() == Qt::RightToLeft;
        QCOMPARE(o.palette().color(QPalette::Window), DM_Styles->BackColor);
    };
    int shown = 0;
    if (fromAddWindow) {
        TLayoutFormAnswerer answerer(TLayoutFormAnswerer::Then(preview, close));
        // Built directly on the main window and never shown. Triggering its action is enough to
        // open the options window.
        TAddForm add(m_form.get());
        add.actProxySettings->trigger();
        shown = answerer.Shown();
    } else {
        shown = OpenFromMainWindow(TLayoutFormAnswerer::Then(preview, close));
    }
    QCOMPARE(shown, 1);
    QVERIFY(switched);
    // Putting the theme back may also go through a posted event, so these are delivered before the
    // colours are compared.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(CurrentLanguageName(), QStringLiteral("English"));
    QCOMPARE(LangText(QStringLiteral("cSOptionsCurrency")), QStringLiteral("Currency"));
    QCOMPARE(m_form->actAdd->text(), addCaption);
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(m_form->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(m_form->Ribbon->ColorScheme().Background, background);
    QCOMPARE(DM_Styles->BackColor, styleBack);
    QVERIFY(QApplication::palette() == palette);
    QCOMPARE(ThemeIndex, 3);
    QCOMPARE(ColorSchemeAccentIndex, 1);
    QCOMPARE(settingsFileBytes(), stored);
}

// Makes saving fail and presses OK. The window must report where it could not write and leave the
// settings in memory as they were, although currency and theme had been changed in it.
void TestFrmOptions::unwritableSettingsFolder() {
    const QString folder = RegistryKeyFolder(HKEY_CURRENT_USER, kKey);
    const QByteArray before = settingsFileBytes();
    QVERIFY(!before.isEmpty());
    // Without write permission on the folder no new file can be made in it, while the existing one
    // can still be read.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(folder + QStringLiteral("probe"));
    // Permissions don't stop the super-user, so a trial file shows whether the folder is really
    // closed. Only if it opens is the settings root moved elsewhere.
    const bool rootWritesAnyway = probe.open(QIODevice::WriteOnly);
    if (rootWritesAnyway) {
        // The super-user writes into read-only folders: a root where nothing can be made instead.
        probe.remove();
        TRegistry::SetUserRootFolder(QStringLiteral("/proc/self/"));
    }
    const TOptionValues values = current();
    TMessageDlgAnswerer messages;
    QCOMPARE(
        OpenFromMainWindow([&](TAbstractLayoutForm& form) {
            TOptionsForm& o = optionsOf(form);
            o.cbCurrency->setEditText(QStringLiteral("CHF"));
            o.cbTheme->setCurrentIndex(2);
            form.btnOK->click();
            QCOMPARE(messages.Seen().size(), 1);
            QVERIFY2(messages.Last().Text.startsWith(QStringLiteral("The settings could not be saved to ")),
                     qPrintable(messages.Last().Text));
            // The message has to name the place that was really used, which depends on the way the
            // failure was brought about.
            QVERIFY2(messages.Last().Text.contains(rootWritesAnyway ? QStringLiteral("/proc/self/") : folder),
                     qPrintable(messages.Last().Text));
            QVERIFY(!form.isHidden() || form.result() != mrOk);
            QCOMPARE(current(), values);
            form.btnCancel->click();
        }),
        1);
    // Put back before the final comparisons, since a failing one leaves the function and the
    // temporary folder could then not be emptied. The root is reset as well, so that
    // settingsFileBytes() reads the original file again.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (rootWritesAnyway)
        TRegistry::SetUserRootFolder(m_root->Path());
    QCOMPARE(current(), values);
    QCOMPARE(settingsFileBytes(), before);
}

// Enters a password through the window and looks for it in the stored file. The plain text must
// not occur there, and the stored value must begin with the mark lwp1:.
void TestFrmOptions::passwordStoredProtectedOnly() {
    const QString secret = QStringLiteral("s3cr3t-Pa55");
    QCOMPARE(OpenFromMainWindow(TLayoutFormAnswerer::Then(
                 [&](TAbstractLayoutForm& form) {
                     TOptionsForm& o = optionsOf(form);
                     o.rbProxy->click();
                     o.edtProxyHost->setText(QStringLiteral("proxy.example"));
                     o.seProxyPort->setValue(8080);
                     o.cbProxyAuth->setChecked(true);
                     o.edtProxyUsername->setText(QStringLiteral("joe"));
                     o.edtProxyPassword->setText(secret);
                 },
                 TLayoutFormAnswerer::PressOK())),
             1);
    const QByteArray file = settingsFileBytes();
    QVERIFY(!file.isEmpty());
    QVERIFY(!file.contains(secret.toUtf8()));
    QVERIFY(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Inet.ProxyPassword"), QString())
                .startsWith(QLatin1String("lwp1:")));
    // Cleared first, so that the password compared below can only come from the stored value.
    ProxyPassword.clear();
    LoadSettings();
    QCOMPARE(ProxyPassword, secret);
}

// Lets the price request go to a local server with a certificate trusted in this process. Saving
// with the same currency must send nothing, and changing from USD to EUR must send one request for
// EUR.
void TestFrmOptions::newCurrencyRefreshesThePrices() {
    const TTestCertificates& certificates = TTestCertificates::Instance();
    QVERIFY2(certificates.IsValid(), qPrintable(certificates.ErrorText()));
    certificates.TrustInThisProcess();
    TLoopbackServer server;
    QVERIFY2(server.Start(), qPrintable(server.ErrorText()));
    server.SetAnswer("/lgw/spot.php", TLoopbackAnswer::Ok(OpensslTool::EncryptForClient(
                                          LoopbackFixtures::SpotPricesJson(), LoopbackFixtures::TestKey1(),
                                          LoopbackFixtures::TestKey2())));
    // Host and keys are set before InitializeSpot(). The keys are the same ones the answer was
    // encrypted with, so that the reply can be read.
    BuildConfig::SetServerHost(server.Host());
    BuildConfig::SetExchangeKeys(LoopbackFixtures::TestKey1(), LoopbackFixtures::TestKey2());
    InitializeSpot();
    Currency = QStringLiteral("USD");
    // The same currency asks for nothing.
    QCOMPARE(OpenFromMainWindow(TLayoutFormAnswerer::PressOK()), 1);
    // Counted before the currency is changed, so that the request awaited below can only come from
    // the change.
    QCOMPARE(server.RequestCount(), 0);
    QCOMPARE(
        OpenFromMainWindow(TLayoutFormAnswerer::Then(
            [](TAbstractLayoutForm& form) { optionsOf(form).cbCurrency->setEditText(QStringLiteral("EUR")); },
            TLayoutFormAnswerer::PressOK())),
        1);
    QVERIFY(server.WaitForRequests(1));
    QCOMPARE(server.LastRequest().requestLine, QByteArray("GET /lgw/spot.php?currency=EUR HTTP/1.1"));
    // The server has seen the request, but the answer may still be on its way. The price object is
    // finalized only once it is idle, with up to 20 seconds allowed for that.
    QTRY_VERIFY_WITH_TIMEOUT(!SpotPrices->Busy(), 20000);
    FinalizeSpot();
    // The build settings are global, so they must not keep pointing to a server that ends with
    // this function.
    BuildConfig::Reset();
}

void TestFrmOptions::totalsStayAfterTheWindow_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The window closed with nothing changed: the status bar still shows the open file's totals.
void TestFrmOptions::totalsStayAfterTheWindow() {
    QFETCH(bool, ok);
    QTemporaryDir dir;
    // init() leaves the data module without a file, so this case opens one with five items, from
    // which the totals below follow.
    QVERIFY(m_dm->OpenDatabase(CollectionFixture::Create(dir, 5)));
    m_form->UpdateTotals();
    const QStringList totals{QStringLiteral("Gold total: 17.0 oz"), QStringLiteral("Silver total: 29.0 oz"),
                             QStringLiteral("Platinum total: 9.0 oz")};
    const auto shown = [this] {
        return QStringList{m_form->btnTotalOzGold->text(), m_form->btnTotalOzSilver->text(),
                           m_form->btnTotalOzPlatinum->text()};
    };
    // Checked before the window opens as well. Otherwise totals that were wrong from the start
    // would look like a fault of the window.
    QCOMPARE(shown(), totals);
    QCOMPARE(OpenFromMainWindow(ok ? TLayoutFormAnswerer::PressOK() : TLayoutFormAnswerer::PressCancel()), 1);
    QCOMPARE(shown(), totals);
}

QTEST_MAIN(TestFrmOptions)
#include "tst_frmOptions.moc"
