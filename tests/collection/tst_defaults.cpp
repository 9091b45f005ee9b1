/*
 * Checks how program settings are loaded, held in global variables and saved, together with the
 * names and weight texts built on the language and the locale. A test case usually puts values in
 * a temporary store, calls InitializeDefaults with a branding file that names the key, looks at
 * the globals, then calls FinalizeDefaults and reads the store back. The store, the branding file
 * and the English language are set up anew before each test function, while the language folder
 * and the branding path live as long as the test object. Tests that change the default locale or
 * the working folder put the old one back.
 */
#include "FolderTree.h"
#include "MarkedLanguage.h"
#include "SettingsTable.h"
#include "TRegistry.h"
#include "TTempSettingsRoot.h"
#include "uDefaults.h"
#include "uErrors.h"
#include "uFileUtils.h"
#include "uPackTranslations.h"
#include "uProxyValues.h"
#include "uRegistry.h"
#include "uZTSettings.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <sys/stat.h>

namespace {

// This is the key that the names "Test Co" and "Test Product", written by init(), lead to. Tests
// reach the store through it directly, so it has to change together with those two names and with
// keyFolder().
const QString kKey = QStringLiteral("Software\\Test Co\\Test Product");

// A store that answers every read with its default and records what was asked, in order.
class TRecordingSettings : public TZTCustomSettings {
public:
    // Both lists keep the order of the calls and any repeats, so comparing one with an expected
    // list finds a missing, doubled or misplaced name.
    QStringList reads, writes;
    void OpenStore() override {}
    void CloseStore() override {}
    // The getters log the name and hand the default back, so loading through this store gives the
    // same settings as loading from an empty one.
    int GetIntValue(const QString& name, int def) override { return record(name, def); }
    QString GetStringValue(const QString& name, const QString& def) override { return record(name, def); }
    bool GetBoolValue(const QString& name, bool def) override { return record(name, def); }
    double GetFloatValue(const QString& name, double def) override { return record(name, def); }
    // The setters drop both the value and the default. Only the name counts here, and nothing
    // reaches the disk.
    void SetIntValue(const QString& name, int, int) override { writes << name; }
    void SetStringValue(const QString& name, const QString&, const QString&) override { writes << name; }
    void SetBoolValue(const QString& name, bool, bool) override { writes << name; }
    void SetFloatValue(const QString& name, double, double) override { writes << name; }

private:
    // T is deduced from the default, so one body serves int, QString, bool and double and returns
    // the type its getter needs without a conversion.
    template <class T> T record(const QString& name, T def) {
        reads << name;
        return def;
    }
};

} // namespace

// QtTest runs the private slots in the order declared here, with init() and cleanup() around each
// test function and each data row. A slot ending in _data fills the table for the slot of the same
// name without that ending.
class TestDefaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstStartWritesEveryDefault();
    void loadAndSaveOrders();
    void languageFallsBackToBuiltInEnglish();
    void storedValuesAreLoaded();
    void wrongKindStopsAndWritesNothing();
    void proxyPasswordIsStoredProtected();
    void failedSaveWritesNothing_data();
    void failedSaveWritesNothing();
    void editedPickListStaysAsStored();
    void handEditedValueIsOverwritten();
    void startRemovesLeftoverTempFiles();
    void brandingNamesAreChecked_data();
    void brandingNamesAreChecked();
    void defaultCurrency_data();
    void defaultCurrency();
    void weightToText_data();
    void weightToText();
    void weightToTextHuge_data();
    void weightToTextHuge();
    void metalAndTypeNames();

private:
    // Returns the path of the written file, or an empty string when the file cannot be opened.
    QString writeBranding(const QString& company, const QString& product);
    // The folder that belongs to kKey, without its "Software" part. It uses m_root, so it may be
    // called only between init() and cleanup(), and it counts on Path() ending in a slash.
    QString keyFolder() const { return m_root->Path() + QStringLiteral("Test Co/Test Product/"); }

    // Shared by all the tests, so the branding file and the language file that one test writes are
    // still there for the next.
    QTemporaryDir m_dir;
    // Replaced before each test, so values stored by one test never reach another.
    std::unique_ptr<TTempSettingsRoot> m_root;
    QString m_branding;
};

void TestDefaults::initTestCase() {
    // The language object has to exist before init() loads the English texts into it.
    CreateLanguageObject();
    // The store's own reasons come from the language, as the program's texts whose disambiguation
    // is a language id do.
    ApplyPackLanguage(1033);
    QVERIFY(m_dir.isValid());
    // Only the path is set here. The folder itself is made by languageFallsBackToBuiltInEnglish,
    // the one test that needs a language file.
    SetLangFolderOverride(m_dir.path() + QStringLiteral("/Lang/"));
    // The weight texts and the default currency follow the default locale. Pinning it keeps an
    // expected text such as "30.78 g" independent of the machine the tests run on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Puts the store in place before a test can touch a setting, and loads English again, so a
// language left by a test that stopped half-way does not colour the next one.
void TestDefaults::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_branding = writeBranding(QStringLiteral("Test Co"), QStringLiteral("Test Product"));
    LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English"));
}

// FinalizeDefaults may save, so the temporary root must still exist when it runs. Several tests
// have already called it themselves, so it must also bear a second call.
void TestDefaults::cleanup() {
    FinalizeDefaults();
    m_root.reset();
}

QString TestDefaults::writeBranding(const QString& company, const QString& product) {
    // A branding file without a frame is read as the plain document it is.
    const QString path = m_dir.path() + QStringLiteral("/reg.enc");
    // The same path is truncated at each call, so only the last names written count. The file is
    // closed when f goes out of scope, before a caller can pass the path on.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // The two-argument form of arg() fills both places in one pass, so a percent sign in a name is
    // not taken for a place marker. The names go in unescaped and must not hold quotes, ampersands
    // or angle brackets.
    f.write(
        QStringLiteral("<OEM Name=\"Test\" Company=\"%1\" Product=\"%2\" />").arg(company, product).toUtf8());
    return path;
}

// The first half loads from an empty store and compares the globals with their defaults. The
// second half saves by FinalizeDefaults and checks what was stored, name by name and type by type.
void TestDefaults::firstStartWritesEveryDefault() {
    InitializeDefaults(m_branding);
    QCOMPARE(SettingsKeyPath, kKey);
    QCOMPARE(OEMInfo.Company, QStringLiteral("Test Co"));
    QCOMPARE(DBPath, QString());
    QCOMPARE(ThemeNonClientDrawing, true);
    QCOMPARE(ThemeIndex, 4);
    QCOMPARE(CurrentView, 1);
    QCOMPARE(MainFormWidth, 1040);
    QCOMPARE(MainFormHeight, 830);
    QCOMPARE(MainFormMaximized, true);
    QCOMPARE(FrameWidth, 350);
    QCOMPARE(FrameThumbsHeight, 200);
    QCOMPARE(DefaultValues.Qty, 1);
    QCOMPARE(DefaultValues.Rating, 5.0);
    QCOMPARE(DefaultValues.Condition, QStringLiteral("Brilliant uncirculated (BU)"));
    QCOMPARE(DefaultValues.Store, QStringLiteral("Local coin shop"));
    QCOMPARE(DefaultValues.GradeService, QStringLiteral("Not graded"));
    QCOMPARE(Currency, GetDefaultCurrency());
    QCOMPARE(InetAccess, TInetAccess(0));
    // A pick-list is one string in which each entry ends with a line break, the last one too.
    QCOMPARE(Dicts.Owners.Current, QStringLiteral("Me\r\n"));
    QCOMPARE(Dicts.GradeServices.Default, QStringLiteral("Not graded\r\nPCGS\r\nNGC\r\nICG\r\nANACS\r\n"));
    QVERIFY(Dicts.Grades.Current.startsWith(QStringLiteral("Not graded\r\nMS70\r\nMS69\r\n")));
    QVERIFY(Dicts.Grades.Current.endsWith(QStringLiteral("PF61\r\nPF60\r\n")));
    // As each entry ends with one line break, counting the breaks counts the entries: 23 grades.
    QCOMPARE(Dicts.Grades.Current.count(QStringLiteral("\r\n")), 23);
    QCOMPARE(CustomFieldsEnabled, false);
    // The number in the default name is the zero-based index, so element 3 is "CustomField3".
    QCOMPARE(CustomFields[3].DisplayName, QStringLiteral("CustomField3"));
    QCOMPARE(CustomFields[9].DataType, 0);
    // Reading wrote nothing.
    QVERIFY(!QFileInfo::exists(keyFolder()));

    FinalizeDefaults();
    TRegistry reg;
    QVERIFY(reg.OpenKeyReadOnly(kKey));
    const auto table = TestSupport::SettingsTable();
    for (const auto& [name, type] : table)
        QVERIFY2(reg.GetDataType(name) == type, qPrintable(name));
    // The loop has shown that each expected name is there with its type. Equal sizes then rule out
    // any extra value.
    QCOMPARE(reg.GetValueNames().size(), table.size());
    // GetDefaultDBFolder reads this value, but saving the settings does not create it.
    QVERIFY(!reg.ValueExists(QStringLiteral("DefaultDBFolder")));
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Language"), {}),
             QStringLiteral("English"));
    QCOMPARE(RegReadFloat(HKEY_CURRENT_USER, kKey, QStringLiteral("DefaultValues.Rating"), 0), 5.0);
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("CustomField7.DisplayName"), {}),
             QStringLiteral("CustomField7"));
    // An empty password is stored as an empty value.
    QCOMPARE(
        RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Inet.ProxyPassword"), QStringLiteral("x")),
        QString());
}

void TestDefaults::loadAndSaveOrders() {
    // The recorder takes the place of the real store behind the global Settings pointer, so the
    // order can be seen without any file.
    TRecordingSettings recorder;
    Settings = &recorder;
    LoadSettings();
    SaveSettings();
    // The recorder lives on the stack. The pointer is cleared before the comparisons, because a
    // failing QCOMPARE leaves the function at once and cleanup() would then run with a pointer to
    // a dead object.
    Settings = nullptr;

    const QStringList order = TestSupport::SettingNames();
    QCOMPARE(recorder.reads, order);
    QStringList saveOrder = order;
    saveOrder.swapItemsAt(0, 1); // "Language" first, then "DBPath"
    QCOMPARE(recorder.writes, saveOrder);
}

// Starts once with a stored language that has a file and once with one that has none. In both
// cases the name of the language really in use is what gets saved.
void TestDefaults::languageFallsBackToBuiltInEnglish() {
    QDir().mkpath(m_dir.path() + QStringLiteral("/Lang"));
    QFile f(m_dir.path() + QStringLiteral("/Lang/Pirate.xml"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<Language name=\"Pirate\"><String name=\"cS_AU\">Doubloons</String></Language>");
    // Closing flushes the text to disk, so that InitializeDefaults finds the whole file.
    f.close();

    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("Language"), QStringLiteral("Pirate"));
    InitializeDefaults(m_branding);
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Pirate"));
    // The name alone could be right with the wrong texts loaded. "Doubloons" comes from the file's
    // cS_AU entry and so shows that its contents are in use.
    QCOMPARE(MetalName(0), QStringLiteral("Doubloons"));
    FinalizeDefaults();
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Language"), {}),
             QStringLiteral("Pirate"));

    // No Klingon.xml exists, so the start falls back to English, and the save then replaces the
    // stored "Klingon" by "English".
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("Language"), QStringLiteral("Klingon"));
    InitializeDefaults(m_branding);
    QCOMPARE(CurrentLanguageName(), QStringLiteral("English"));
    QCOMPARE(MetalName(0), QStringLiteral("Gold"));
    FinalizeDefaults();
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Language"), {}),
             QStringLiteral("English"));
}

void TestDefaults::storedValuesAreLoaded() {
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("DBPath"), QStringLiteral("/data/coins.lgw"));
    RegWriteInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("CurrentView"), 3);
    RegWriteBool(HKEY_CURRENT_USER, kKey, QStringLiteral("MainForm.Maximized"), false);
    RegWriteFloat(HKEY_CURRENT_USER, kKey, QStringLiteral("DefaultValues.Rating"), 2.5);
    // 258 is 256 + 2. Kept in one byte, only the 2 remains, which is why TInetAccess(2) is
    // expected below.
    RegWriteInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("Inet.InetAccess"), 258); // held as a byte
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("CustomField2.DisplayName"),
                   QStringLiteral("Serial"));
    RegWriteInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("CustomField2.DataType"), 1);
    RegWriteBool(HKEY_CURRENT_USER, kKey, QStringLiteral("CustomField2.Enabled"), true);
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("DefaultDBFolder"), QStringLiteral("/data"));
    InitializeDefaults(m_branding);
    QCOMPARE(DBPath, QStringLiteral("/data/coins.lgw"));
    QCOMPARE(CurrentView, 3);
    QCOMPARE(MainFormMaximized, false);
    QCOMPARE(DefaultValues.Rating, 2.5);
    QCOMPARE(InetAccess, TInetAccess(2));
    QCOMPARE(CustomFields[2].DisplayName, QStringLiteral("Serial"));
    QCOMPARE(CustomFields[2].DataType, 1);
    QCOMPARE(CustomFields[2].Enabled, true);
    QCOMPARE(GetDefaultDBFolder(), QStringLiteral("/data"));
    // Read again at each call, never written.
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("DefaultDBFolder"), QStringLiteral("/elsewhere"));
    QCOMPARE(GetDefaultDBFolder(), QStringLiteral("/elsewhere"));
    FinalizeDefaults();
    // FinalizeDefaults has saved all its settings by now, and the folder written behind its back
    // is still there.
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("DefaultDBFolder"), {}),
             QStringLiteral("/elsewhere"));
}

// Text stored where a number belongs makes the start throw, and the exception names the setting.
// The store must then be left exactly as it was.
void TestDefaults::wrongKindStopsAndWritesNothing() {
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("CurrentView"), QStringLiteral("cards"));
    // Taken after the bad value is written, so the snapshot holds it and the later comparison
    // shows that it was not replaced by a default either.
    const QStringList before = TestSupport::FolderSnapshot(m_root->Path());
    // Stays empty if nothing is thrown, so the comparison with the message fails in that case too.
    QString error;
    try {
        InitializeDefaults(m_branding);
    } catch (const ERegistryException& e) {
        error = e.message();
    }
    QCOMPARE(error, QStringLiteral("Failed to get data for 'CurrentView'"));
    // Settings were loaded only in part. A save at this point would put defaults over the stored
    // values, so FinalizeDefaults must write nothing after a failed start.
    FinalizeDefaults();
    QCOMPARE(TestSupport::FolderSnapshot(m_root->Path()), before);
}

void TestDefaults::proxyPasswordIsStoredProtected() {
    // A password stored in clear text by an earlier version is still read...
    RegWriteString(HKEY_CURRENT_USER, kKey, QStringLiteral("Inet.ProxyPassword"),
                   QStringLiteral("s3cret pass"));
    InitializeDefaults(m_branding);
    QCOMPARE(ProxyPassword, QStringLiteral("s3cret pass"));
    FinalizeDefaults();
    // ... and written back protected.
    const QString stored = RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Inet.ProxyPassword"), {});
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QStringLiteral("s3cret")));
    QFile storeFile(keyFolder() + QStringLiteral("regvalues.json"));
    QVERIFY(storeFile.open(QIODevice::ReadOnly));
    // The raw bytes of the values file are searched as well, so a clear copy under some other name
    // would also be found.
    QVERIFY(!storeFile.readAll().contains("s3cret"));
    struct stat st = {};
    QCOMPARE(::stat(QFile::encodeName(ProtectionKeyFile()).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. 0600 lets only the owner read
    // and write the key file.
    QCOMPARE(st.st_mode & 0777, 0600u);

    InitializeDefaults(m_branding);
    QCOMPARE(ProxyPassword, QStringLiteral("s3cret pass"));
    ProxyPassword.clear();
    FinalizeDefaults();
    // The fallback "x" tells a missing value from an empty one: a value that was not stored would
    // come back as "x".
    QCOMPARE(
        RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Inet.ProxyPassword"), QStringLiteral("x")),
        QString());
}

// Each row names a folder to put in the way of a file, the file the result must name and the
// reason. The language id is empty where the reason is not looked up under a marked language.
void TestDefaults::failedSaveWritesNothing_data() {
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("failedFile");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("languageId");
    // A folder where the key file must go: the password cannot be protected.
    QTest::newRow("password cannot be protected")
        << QStringLiteral("secret.key") << QStringLiteral("secret.key")
        << QStringLiteral("The proxy password cannot be protected") << QString();
    // A folder where the values file must go: it can be neither read nor replaced.
    QTest::newRow("values file cannot be written")
        << QStringLiteral("regvalues.json") << QStringLiteral("regvalues.json")
        << QStringLiteral("The file cannot be read") << QStringLiteral("cSSettingsFileUnreadable");
}

// Saving is all or nothing: one setting that cannot be stored leaves every stored value as it
// was, and the result names the file and the reason.
void TestDefaults::failedSaveWritesNothing() {
    QFETCH(QString, blocker);
    QFETCH(QString, failedFile);
    QFETCH(QString, reason);
    QFETCH(QString, languageId);
    InitializeDefaults(m_branding);
    // The first save creates the values file, so there are bytes to compare with later.
    QVERIFY(SaveSettings().Ok);
    QFile storeFile(keyFolder() + QStringLiteral("regvalues.json"));
    QVERIFY(storeFile.open(QIODevice::ReadOnly));
    const QByteArray before = storeFile.readAll();
    storeFile.close();
    // A folder cannot be made where a file of that name exists, so the values file is moved aside
    // for this row and moved back before the comparison.
    if (blocker == QLatin1String("regvalues.json"))
        QVERIFY(QFile::rename(storeFile.fileName(), keyFolder() + QStringLiteral("aside.json")));
    QVERIFY(QDir().mkpath(keyFolder() + blocker));

    // Currency could be stored without trouble. It is changed so that the test notices a save that
    // writes the good settings and leaves out only the failing one.
    Currency = QStringLiteral("CHF");
    ProxyPassword = QStringLiteral("s3cret pass");
    const TSaveSettingsResult result = SaveSettings();
    QVERIFY(!result.Ok);
    QVERIFY2(result.File.endsWith(failedFile), qPrintable(result.File));
    QCOMPARE(result.Reason, reason);
    // The store's own reason is told in the language's words.
    if (!languageId.isEmpty()) {
        // The marked language puts a mark before the text with this id. Seeing the mark in the
        // reason proves that the text came from the language and not from a fixed string.
        const TMarkedLanguage marked({languageId});
        QVERIFY(marked.Loaded());
        QCOMPARE(SaveSettings().Reason, TMarkedLanguage::Mark(languageId) + reason);
    }

    QVERIFY(QDir(keyFolder() + blocker).removeRecursively());
    if (blocker == QLatin1String("regvalues.json"))
        QVERIFY(QFile::rename(keyFolder() + QStringLiteral("aside.json"), storeFile.fileName()));
    QVERIFY(storeFile.open(QIODevice::ReadOnly));
    QCOMPARE(storeFile.readAll(), before);
    storeFile.close();
    // The next save starts afresh.
    QVERIFY(SaveSettings().Ok);
    // The values changed before the failed save were still in memory, so once the folder is gone a
    // plain repeat stores them.
    QCOMPARE(RegReadString(HKEY_CURRENT_USER, kKey, QStringLiteral("Currency"), {}), QStringLiteral("CHF"));
}

void TestDefaults::editedPickListStaysAsStored() {
    InitializeDefaults(m_branding);
    // An empty list is a choice the user can make. It must come back empty at the next start and
    // not be refilled from the built-in entries, which stay available in Default.
    Dicts.Stores.Current.clear();
    FinalizeDefaults();
    InitializeDefaults(m_branding);
    QCOMPARE(Dicts.Stores.Current, QString());
    QCOMPARE(Dicts.Stores.Default, BuiltInDict(7));
    QCOMPARE(Dicts.Stores.Default,
             QStringLiteral("Local coin shop\r\nApmex\r\nSD Bullion\r\nJM Bullion\r\n"
                            "Money Metals Exchange\r\nCoin Invest\r\nBullion By Post\r\nSilver Gold Bull\r\n"
                            "Provident Metals\r\n"));
    // A list the user stored is kept as stored, also one without the built-in list's newer entries.
    const QString eight =
        QStringLiteral("Local coin shop\r\nApmex\r\nSD Bullion\r\nJM Bullion\r\nCoin Invest\r\n"
                       "Bullion By Post\r\nSilver Gold Bull\r\nProvident Metals\r\n");
    Dicts.Stores.Current = eight;
    FinalizeDefaults();
    InitializeDefaults(m_branding);
    QCOMPARE(Dicts.Stores.Current, eight);
}

void TestDefaults::handEditedValueIsOverwritten() {
    InitializeDefaults(m_branding);
    // Sets up a difference between memory and store: 2 against 0 for ThumbSize, and the default
    // 350 against 999 for Frame.Width. The save takes memory as the truth for both, changed or
    // not.
    ThumbSize = 2;
    RegWriteInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("ThumbSize"), 0);
    RegWriteInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("Frame.Width"), 999);
    FinalizeDefaults();
    QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("ThumbSize"), -1), 2);
    QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, kKey, QStringLiteral("Frame.Width"), -1), 350);
}

// A save killed part-way left full copies of the values (the protected password among them)
// beside the values files; the next start removes them, and only them.
void TestDefaults::startRemovesLeftoverTempFiles() {
    InitializeDefaults(m_branding);
    ProxyPassword = QStringLiteral("s3cret pass");
    QVERIFY(FinalizeDefaults().Ok);
    // One leftover goes into this folder below the key, so the clean-up has to look further than
    // the key's own folder.
    QVERIFY(QDir().mkpath(keyFolder() + QStringLiteral("Layout")));
    QFile values(keyFolder() + QStringLiteral("regvalues.json"));
    QVERIFY(values.open(QIODevice::ReadOnly));
    const QByteArray copy = values.readAll();
    values.close();
    // Both names are the values file's name followed by a dot and six letters.
    const QStringList leftovers{QStringLiteral("regvalues.json.kWqzTa"),
                                QStringLiteral("Layout/regvalues.json.PmRbex")};
    // These two must survive: one shares the start of the name but is a file set aside, the other
    // has nothing to do with the values file.
    const QStringList kept{QStringLiteral("regvalues.json.corrupt"), QStringLiteral("notes.txt")};
    for (const QString& name : leftovers + kept) {
        QFile file(keyFolder() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // All four files get the same contents, so only their names can decide which ones go.
        file.write(copy);
    }

    InitializeDefaults(m_branding);
    for (const QString& name : leftovers)
        QVERIFY2(!QFileInfo::exists(keyFolder() + name), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFileInfo::exists(keyFolder() + name), qPrintable(name));
    QCOMPARE(ProxyPassword, QStringLiteral("s3cret pass"));
}

// Each row gives two branding names and the key they must lead to. A name that cannot serve as a
// key part is replaced by a fallback, and the other name is kept.
void TestDefaults::brandingNamesAreChecked_data() {
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("keyPath");
    QTest::newRow("plain") << "Acme"
                           << "Vault"
                           << "Software\\Acme\\Vault";
    QTest::newRow("parent folder") << ".."
                                   << "Vault"
                                   << "Software\\Ledgerwick\\Vault";
    // Only the product is refused here, so the company "Acme" stays in the path.
    QTest::newRow("slash") << "Acme"
                           << "a/b"
                           << "Software\\Acme\\Ledgerwick";
    QTest::newRow("backslash") << "A\\B"
                               << "Vault"
                               << "Software\\Ledgerwick\\Vault";
    // A name made of a blank counts as empty, so both parts are replaced.
    QTest::newRow("empty") << ""
                           << " "
                           << "Software\\Ledgerwick\\Ledgerwick";
    // The store's own file names, in any case, are no key names either.
    QTest::newRow("values file") << "RegValues.json"
                                 << "Vault"
                                 << "Software\\Ledgerwick\\Vault";
    QTest::newRow("values file set aside") << "Acme"
                                           << "regvalues.json.corrupt"
                                           << "Software\\Acme\\Ledgerwick";
    // Two dots are refused only as the whole name. Inside a longer name they do not lead to a
    // parent folder and are kept.
    QTest::newRow("dots inside a name") << "A..B"
                                        << "Vault"
                                        << "Software\\A..B\\Vault";
}

void TestDefaults::brandingNamesAreChecked() {
    QFETCH(QString, company);
    QFETCH(QString, product);
    QFETCH(QString, keyPath);
    // The settings are kept under the key the names give, the protected password's key file
    // beside them: nothing lands in the working folder.
    QTemporaryDir workingFolder;
    const QString previous = QDir::currentPath();
    // With an empty folder as working folder, any file written by a relative path would turn up in
    // it and be found at the end.
    QVERIFY(QDir::setCurrent(workingFolder.path()));
    InitializeDefaults(writeBranding(company, product));
    QCOMPARE(SettingsKeyPath, keyPath);
    QVERIFY(QFileInfo(ProtectionKeyFile()).isAbsolute());
    ThumbSize = 3;
    ProxyPassword = QStringLiteral("pass word");
    FinalizeDefaults();
    InitializeDefaults(writeBranding(company, product));
    // The loaded values are copied so that the settings can be closed and the old folder restored
    // before the comparisons, which leave the function when they fail.
    const int thumbSize = ThumbSize;
    const QString password = ProxyPassword;
    FinalizeDefaults();
    QDir::setCurrent(previous);
    QCOMPARE(thumbSize, 3);
    QCOMPARE(password, QStringLiteral("pass word"));
    // Hidden entries are listed too, so a file whose name starts with a dot would not be missed.
    QCOMPARE(QDir(workingFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestDefaults::defaultCurrency_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("currency");
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "EUR";
    QTest::newRow("Japan") << QLocale(QLocale::Japanese, QLocale::Japan) << "JPY";
    // The C locale has no currency of its own, which makes it the case for the fallback "USD".
    QTest::newRow("no currency") << QLocale(QLocale::C) << "USD";
}

void TestDefaults::defaultCurrency() {
    QFETCH(QLocale, locale);
    QFETCH(QString, currency);
    // A default-constructed QLocale is a copy of the current default, so this keeps the locale to
    // go back to.
    const QLocale saved;
    QLocale::setDefault(locale);
    QCOMPARE(GetDefaultCurrency(), currency);
    QLocale::setDefault(saved);
}

void TestDefaults::weightToText_data() {
    QTest::addColumn<double>("grams");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 oz") << 31.1035 << "1 oz";
    // 31.0 / 31.1035 is 0.9967, near enough to read as one ounce. The next row, 30.78 / 31.1035 =
    // 0.9896, is not, and stays in grams. The limit lies between the two.
    QTest::newRow("nearly 1 oz") << 31.0 << "1 oz";
    QTest::newRow("not quite") << 30.78 << "30.78 g";
    QTest::newRow("half") << 15.55 << QString::fromUtf8("\u00BD oz");
    QTest::newRow("quarter") << 7.776 << QString::fromUtf8("\u00BC oz");
    QTest::newRow("fifth") << 6.2207 << "1/5 oz";
    QTest::newRow("tenth") << 3.11 << "1/10 oz";
    QTest::newRow("twentieth") << 1.555 << "1/20 oz";
    QTest::newRow("25th") << 1.244 << "1/25 oz";
    QTest::newRow("40th") << 0.7776 << "1/40 oz";
    QTest::newRow("three quarters") << 23.3276 << QString::fromUtf8("\u00BE oz");
    QTest::newRow("one and a quarter") << 38.879 << QString::fromUtf8("1\u00BC oz");
    QTest::newRow("one and a half") << 46.655 << QString::fromUtf8("1\u00BD oz");
    QTest::newRow("zero") << 0.0 << "0 oz";
    // 0.3 / 31.1035 is 0.0096 ounces, which reads as zero ounces and not as "0.3 g".
    QTest::newRow("under 0.311 g") << 0.3 << "0 oz";
    // One gram is 0.032 ounces, between 1/40 and 1/25 and close to neither, so it is shown in
    // grams.
    QTest::newRow("1 g") << 1.0 << "1 g";
    QTest::newRow("2.5 g") << 2.5 << "2.5 g";
    QTest::newRow("1 kg") << 1000.0 << "1 kg";
    QTest::newRow("5 kg") << 5000.0 << "5 kg";
    QTest::newRow("1.5 kg") << 1500.0 << "1.5 kg";
    // The weight is above a kilogram, but 1244.14 / 31.1035 is 40, and whole ounces come before
    // kilograms.
    QTest::newRow("40 oz before kg") << 1244.14 << "40 oz";
    QTest::newRow("50 oz") << 1555.175 << "50 oz";
    // 3.969 ounces matches no ounce text, so the grams are shown, rounded to two decimals.
    QTest::newRow("odd grams") << 123.456 << "123.46 g";
}

void TestDefaults::weightToText() {
    QFETCH(double, grams);
    QFETCH(QString, text);
    QCOMPARE(WeightToText(grams), text);
}

// The rows give only the leading digits and the length, since a double does not carry more exact
// digits. For example 1e300 / 31.1035 is about 3.215e298, a number of 299 digits.
void TestDefaults::weightToTextHuge_data() {
    QTest::addColumn<double>("grams");
    QTest::addColumn<QString>("leading");
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("negative");
    QTest::newRow("1e300") << 1e300 << "32150722587490155" << 299 << false;
    QTest::newRow("-1e300") << -1e300 << "32150722587490155" << 299 << true;
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << "5779713327639383" << 307
                                    << false;
    // About 9.32e18 ounces, just above the largest signed 64-bit number, 9.22e18. This row and the
    // next test the edge of the range, the others its far end.
    QTest::newRow("2.9e20") << 2.9e20 << "9323709550372145" << 19 << false;
    QTest::newRow("-2.9e20") << -2.9e20 << "9323709550372145" << 19 << true;
}

// Weights beyond the 64-bit range of whole ounces (a catalogue answer or a shared file may hold
// any double) still read as their whole ounces, sign and number of digits intact.
void TestDefaults::weightToTextHuge() {
    QFETCH(double, grams);
    QFETCH(QString, leading);
    QFETCH(int, digits);
    QFETCH(bool, negative);
    QString text = WeightToText(grams);
    QVERIFY2(text.endsWith(QStringLiteral(" oz")), qPrintable(text));
    // Cuts off the three characters of " oz", so that only the sign and the digits remain.
    text.chop(3);
    QCOMPARE(text.startsWith(QLatin1Char('-')), negative);
    if (negative)
        text.remove(0, 1);
    QVERIFY2(text.startsWith(leading), qPrintable(text));
    QCOMPARE(int(text.size()), digits);
    // Digits alone are accepted, which excludes an exponent as in "3.2e+298" as well as grouping
    // separators.
    for (const QChar c : text)
        QVERIFY(c.isDigit());
}

void TestDefaults::metalAndTypeNames() {
    // The position in each list is the code that is stored, so the order matters as much as the
    // names. Codes just outside either end give an empty string.
    const QStringList metals{"Gold", "Silver", "Platinum", "Palladium", "Rhodium", "Copper"};
    for (int i = 0; i < metals.size(); ++i)
        QCOMPARE(MetalName(i), metals.at(i));
    const QStringList types{"Coin", "Rectangular coin", "Round", "Bar", "Divisible bar"};
    for (int i = 0; i < types.size(); ++i)
        QCOMPARE(CoinTypeName(i), types.at(i));
    QCOMPARE(MetalName(6), QString());
    QCOMPARE(MetalName(-1), QString());
    QCOMPARE(CoinTypeName(5), QString());
    QCOMPARE(CoinTypeName(-1), QString());
    // In a user locale with a decimal comma the weights follow it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(WeightToText(2.5), QStringLiteral("2,5 g"));
    QCOMPARE(WeightToText(1500), QStringLiteral("1,5 kg"));
    QLocale::setDefault(saved);
}

QTEST_MAIN(TestDefaults)
#include "tst_defaults.moc"
