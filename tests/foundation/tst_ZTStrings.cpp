/*
 * Exercises language loading: from XML files in a temporary folder, from a built-in resource, and
 * as a list of the languages a folder offers. Each test starts with a fresh folder, set as the
 * override, and a fresh language object. Tests that ask what a load replaces or keeps first load a
 * base language with distinctive values, then try a second one and read the result through the
 * free functions and the object. A successful load replaces the texts as a whole; a failed one
 * changes nothing. The last test reads from worker threads while languages are being switched.
 */
#include "uErrors.h"
#include "uFileUtils.h"
#include "uZTStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The FlagImage expected in the list for a language file that gives none; it is compared as stored
// text, undecoded.
const char kWhiteFlag[] =
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAALCAIAAAD5gJpuAAAACXBIWXMAAAsSAAALEgHS3X78AAAAF0lEQVQokWP8//"
    "8/AymAiSTVoxqGrgYAXlMDE1TxJWUAAAAASUVORK5CYII=";

// Writes the bytes without text mode, so byte-order marks and line ends reach the disk unchanged;
// an existing file is replaced.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Wraps root attributes and body in a UTF-8 document with a byte-order mark. Both are pasted in
// unescaped, so callers write entities themselves and can break the markup on purpose.
QByteArray languageXml(const QByteArray& rootAttributes, const QByteArray& body) {
    return "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<Language " + rootAttributes + ">\n" +
           body + "\n</Language>\n";
}

} // namespace

class TestZTStrings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void builtInEnglish();
    void withoutLanguageObject();
    void rootAttributes_data();
    void rootAttributes();
    void texts();
    void failedLoadKeepsLanguage_data();
    void failedLoadKeepsLanguage();
    void languagesList();
    void languagesListNumbers();
    void emptyLanguageFolder();
    void lookupsWhileSwitching();

private:
    // m_langDir has to end in a separator, because the name is simply appended to it.
    void writeLanguage(const QString& name, const QByteArray& content) {
        writeFile(m_langDir + name + QStringLiteral(".xml"), content);
    }
    void loadBase();

    // Owned from init() to cleanup(); deleting it also removes the folder and its files from the
    // disk.
    QTemporaryDir* m_dir = nullptr;
    QString m_langDir;
};

// Runs before each test. The override points functions that are given no folder, such as
// LoadLanguage, at the temporary one.
void TestZTStrings::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_langDir = ForceFolder(m_dir->filePath(QStringLiteral("Lang")));
    SetLangFolderOverride(m_langDir);
    CreateLanguageObject();
}

// Runs after each test. The override is dropped before the folder it names is deleted.
void TestZTStrings::cleanup() {
    FreeLanguageObject();
    SetLangFolderOverride({});
    delete m_dir;
    m_dir = nullptr;
}

// A language whose every value differs from the defaults, to see what a later load keeps.
void TestZTStrings::loadBase() {
    writeLanguage(
        QStringLiteral("Base"),
        languageXml(
            "name=\"Base language\" CodePage=\"7\" LocaleID=\"7\" Charset=\"7\" BiDiMode=\"RightToLeft\"",
            "<String name=\"cSKeep\">kept</String>"));
    QVERIFY(LoadLanguage(QStringLiteral("Base")));
}

// The built-in English needs no language file. Ids match in any ASCII case, and an unknown or
// empty id gives an empty text rather than an error.
void TestZTStrings::builtInEnglish() {
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    const TXMLLanguage* language = LanguageObject();
    QCOMPARE(CurrentLanguageName(), QStringLiteral("English"));
    QCOMPARE(language->LanguageName(), QStringLiteral("English"));
    QCOMPARE(language->CodePage(), 1252);
    QCOMPARE(language->Charset(), 1);
    QCOMPARE(LanguageLocaleId(), 1033);
    QVERIFY(!LanguageRightToLeft());
    QCOMPARE(LangText(QStringLiteral("cS_AU")), QStringLiteral("Gold"));
    QCOMPARE(LangText(QStringLiteral("cs_au")), QStringLiteral("Gold"));
    QCOMPARE(LangText(QStringLiteral("CS_AU")), QStringLiteral("Gold"));
    QCOMPARE(LangText(QStringLiteral("SMsgDlgWarning")), QString());
    QCOMPARE(LangText(QString()), QString());
    QCOMPARE(language->Document().documentElement().tagName(), QStringLiteral("Language"));

    // An unknown resource throws, unlike a missing language file, for which LoadLanguage returns
    // false; either way the current language stays.
    QVERIFY_THROWS_EXCEPTION(
        EResNotFound, LoadLanguageFromResource(QStringLiteral("NO_SUCH_RES"), QStringLiteral("English")));
    QCOMPARE(CurrentLanguageName(), QStringLiteral("English"));
}

// Without an object the free functions can still be called: lookups give empty or zero values and
// loads return false, even for Base, whose file was loaded a moment ago.
void TestZTStrings::withoutLanguageObject() {
    loadBase();
    FreeLanguageObject();
    QCOMPARE(LanguageObject(), nullptr);
    QCOMPARE(LangText(QStringLiteral("cSKeep")), QString());
    QCOMPARE(CurrentLanguageName(), QString());
    QCOMPARE(LanguageLocaleId(), 0);
    QVERIFY(!LanguageRightToLeft());
    QVERIFY(!LoadLanguage(QStringLiteral("Base")));
    QVERIFY(!LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));

    // A new object starts empty.
    CreateLanguageObject();
    QCOMPARE(LangText(QStringLiteral("cSKeep")), QString());
    QCOMPARE(CurrentLanguageName(), QString());
    QCOMPARE(LanguageObject()->LanguageName(), QString());
    // A language loaded from a file without a Charset reports 1 instead; 0 means that nothing has
    // been loaded yet.
    QCOMPARE(LanguageObject()->Charset(), 0);
}

// Rows hold the root attributes of a second language and what must be true after it replaces the
// base one. An absent or empty attribute takes its default, a valid one its value, and a number
// that does not parse leaves the 7 of the base language.
void TestZTStrings::rootAttributes_data() {
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("localeId");
    QTest::addColumn<int>("charset");
    QTest::addColumn<bool>("rightToLeft");
    // The base language loaded first has the numbers 7 and reads right to left.
    QTest::newRow("none") << QByteArray() << "Other" << 0 << 0 << 1 << false;
    QTest::newRow("empty values") << QByteArray(
                                         "name=\"\" CodePage=\"\" LocaleID=\"\" Charset=\"\" BiDiMode=\"\"")
                                  << "Other" << 0 << 0 << 1 << false;
    // The literal is split after the escape a7 because a hex escape swallows all hex digits that
    // follow, and the a of ais is one.
    QTest::newRow("names in any case")
        << QByteArray("NAME=\"Fran\xc3\xa7"
                      "ais\" codepage=\"1252\" LOCALEID=\"1036\" charSet=\"0\"")
        << QStringLiteral("Fran\u00e7ais") << 1252 << 1036 << 0 << false;
    QTest::newRow("right to left") << QByteArray("BiDiMode=\"RightToLeft\"") << "Other" << 0 << 0 << 1
                                   << true;
    QTest::newRow("right to left, lower case")
        << QByteArray("BiDiMode=\"righttoleft\"") << "Other" << 0 << 0 << 1 << true;
    QTest::newRow("right to left, upper case")
        << QByteArray("bidimode=\"RIGHTTOLEFT\"") << "Other" << 0 << 0 << 1 << true;
    QTest::newRow("other reading order")
        << QByteArray("BiDiMode=\"Right\"") << "Other" << 0 << 0 << 1 << false;
    // A blank inside a number spoils it, though a leading one is accepted further down. BiDiMode
    // is absent here, so it falls back to left to right instead of staying as the base language
    // had it.
    QTest::newRow("not numbers keep the previous language's")
        << QByteArray("CodePage=\"abc\" LocaleID=\"abc\" Charset=\"1 2\"") << "Other" << 7 << 7 << 7 << false;
    // Both $ and 0x introduce hexadecimal digits: $4E4 = 4*256 + 14*16 + 4 = 1252, 0x409 = 1033
    // and 0XA = 10.
    QTest::newRow("hexadecimal") << QByteArray("CodePage=\"$4E4\" LocaleID=\"0x409\" Charset=\"0XA\"")
                                 << "Other" << 1252 << 1033 << 10 << false;
    QTest::newRow("signs and blanks") << QByteArray("CodePage=\" -1\" LocaleID=\"+1049\" Charset=\"-$1\"")
                                      << "Other" << -1 << 1049 << -1 << false;
    // 4294967297 is 2^32 + 1, so its low half is 1; sixteen F digits leave 32 set bits, which read
    // as -1; -2^63 has only zeros in its low half.
    QTest::newRow("64-bit numbers keep their low 32 bits")
        << QByteArray(
               "CodePage=\"4294967297\" LocaleID=\"0xFFFFFFFFFFFFFFFF\" Charset=\"-9223372036854775808\"")
        << "Other" << 1 << -1 << 0 << false;
    // The decimal value, 2^63, is one above the largest signed 64-bit number; the one with $ is
    // 2^64 and needs a 65th bit; a bare 0x has no digits.
    QTest::newRow("beyond 64 bits does not parse")
        << QByteArray("CodePage=\"9223372036854775808\" LocaleID=\"$10000000000000000\" Charset=\"0x\"")
        << "Other" << 7 << 7 << 7 << false;
}

// Base goes first so that a value left over from it can be told from a default. The current
// language is named after the file, Other, whatever display name the root carries.
void TestZTStrings::rootAttributes() {
    QFETCH(QByteArray, attributes);
    QFETCH(QString, name);
    QFETCH(int, codePage);
    QFETCH(int, localeId);
    QFETCH(int, charset);
    QFETCH(bool, rightToLeft);
    loadBase();
    writeLanguage(QStringLiteral("Other"), languageXml(attributes, "<String name=\"a\">b</String>"));
    QVERIFY(LoadLanguage(QStringLiteral("Other")));
    const TXMLLanguage* language = LanguageObject();
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Other"));
    QCOMPARE(language->LanguageName(), name);
    QCOMPARE(language->CodePage(), codePage);
    QCOMPARE(LanguageLocaleId(), localeId);
    QCOMPARE(language->Charset(), charset);
    QCOMPARE(LanguageRightToLeft(), rightToLeft);
}

// One file shows how String elements become texts: entities are decoded, character data is taken
// literally and line breaks stay. Of two ids equal but for case the later wins, here from an
// element whose tag is in lower case. Elements with another tag are passed over.
void TestZTStrings::texts() {
    loadBase();
    writeLanguage(QStringLiteral("Texts"),
                  languageXml("name=\"Texts\"", "<String name=\"cSbtnOK\">&amp;OK</String>\n"
                                                "<String name=\"cSDup\">first</String>\n"
                                                "<string name=\"CSDUP\">second</string>\n"
                                                "<String name=\"cSData\"><![CDATA[<b>&amp;</b>]]></String>\n"
                                                "<String name=\"cSEmpty\"/>\n"
                                                "<String name=\"cSLines\">one\ntwo</String>\n"
                                                "<String name=\"\">no id</String>\n"
                                                "<String name=\"cS\xc3\xa9t\xc3\xa9\">summer</String>\n"
                                                "<Other name=\"cSOther\">ignored</Other>\n"
                                                "<!-- a comment between texts -->\n"
                                                "<String name=\"cSNested\" NAME=\"x\">nested</String>"));
    QVERIFY(LoadLanguage(QStringLiteral("Texts")));
    QCOMPARE(LangText(QStringLiteral("cSbtnOK")), QStringLiteral("&OK"));
    QCOMPARE(LangText(QStringLiteral("csbtnok")), QStringLiteral("&OK"));
    QCOMPARE(LangText(QStringLiteral("CSBTNOK")), QStringLiteral("&OK"));
    QCOMPARE(LangText(QStringLiteral("cSdup")), QStringLiteral("second"));
    QCOMPARE(LangText(QStringLiteral("cSData")), QStringLiteral("<b>&amp;</b>"));
    QCOMPARE(LangText(QStringLiteral("cSLines")), QStringLiteral("one\ntwo"));
    // The empty id is a key like the others, so it finds a text once the file defines one.
    QCOMPARE(LangText(QString()), QStringLiteral("no id"));
    QCOMPARE(LangText(QStringLiteral("cSNested")), QStringLiteral("nested"));
    // Only ASCII letters fold.
    QCOMPARE(LangText(QStringLiteral("CS\u00e9T\u00e9")), QStringLiteral("summer"));
    QCOMPARE(LangText(QStringLiteral("CS\u00c9T\u00c9")), QString());
    QCOMPARE(LangText(QStringLiteral("cSOther")), QString());
    // The previous language's texts are gone.
    QCOMPARE(LangText(QStringLiteral("cSKeep")), QString());
    // LangText cannot tell an empty text from a missing one, so the map is asked directly; its
    // keys are the ids in ASCII capitals. Ten elements give eight entries, as the duplicate shares
    // one and Other has none.
    const auto current = LanguageObject()->Current();
    QVERIFY(current->Texts.contains(QStringLiteral("CSEMPTY")));
    QCOMPARE(current->Texts.value(QStringLiteral("CSEMPTY")), QString());
    QCOMPARE(current->Texts.size(), 8);
}

void TestZTStrings::failedLoadKeepsLanguage_data() {
    QTest::addColumn<QString>("fileName"); // the file written, "" for none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name"); // the name asked for
    // Stands before the flaw in the malformed files, so a loader that stored texts while still
    // reading would leave "changed" behind and be caught.
    const QByteArray changes = "<String name=\"cSKeep\">changed</String>";
    QTest::newRow("missing file") << QString() << QByteArray() << "Missing";
    QTest::newRow("not well-formed") << "Bad.xml" << languageXml("name=\"Bad\"", changes + "<String>")
                                     << "Bad";
    QTest::newRow("empty file") << "Bad.xml" << QByteArray() << "Bad";
    // A String may hold at most one piece of text or character data; even a comment beside it
    // makes the whole load fail. LocaleID 9 would show if the root values had been applied before
    // the texts were checked.
    QTest::newRow("comment beside the text")
        << "Bad.xml" << languageXml("LocaleID=\"9\"", changes + "<String name=\"x\">a<!-- note --></String>")
        << "Bad";
    QTest::newRow("element inside the text")
        << "Bad.xml" << languageXml("LocaleID=\"9\"", changes + "<String name=\"x\">a <b>b</b></String>")
        << "Bad";
    QTest::newRow("text beside character data")
        << "Bad.xml" << languageXml("", changes + "<String name=\"x\">a<![CDATA[b]]></String>") << "Bad";
    QTest::newRow("only a comment") << "Bad.xml"
                                    << languageXml("", changes + "<String name=\"x\"><!-- --></String>")
                                    << "Bad";
    // Unlike the root attributes, the name of a String must be spelled exactly; NAME alone does
    // not count.
    QTest::newRow("no name attribute")
        << "Bad.xml" << languageXml("name=\"Bad\"", changes + "<String NAME=\"x\">a</String>") << "Bad";
    // The files behind this and the next three names are really written, so the refusal has to
    // come from the name, not from a missing file. The name .. plus .xml makes ...xml, a valid
    // file name.
    QTest::newRow("name leaving the folder") << "../Outside.xml" << languageXml("", changes) << "../Outside";
    QTest::newRow("name into a sub-folder") << "sub/In.xml" << languageXml("", changes) << "sub/In";
    QTest::newRow("backslash in the name") << "a\\b.xml" << languageXml("", changes) << "a\\b";
    QTest::newRow("parent folder") << "...xml" << languageXml("", changes) << "..";
    QTest::newRow("folder named like a language") << "Dir.xml/" << QByteArray() << "Dir";
}

void TestZTStrings::failedLoadKeepsLanguage() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    loadBase();
    // A trailing slash in the row asks for a folder, which has a language file's name but cannot
    // be read as a file.
    if (fileName.endsWith(u'/'))
        QVERIFY(QDir(m_langDir).mkdir(fileName));
    else if (!fileName.isEmpty()) {
        // Makes the sub-folder for sub/In.xml; for names directly in the language folder there is
        // nothing left to create.
        QDir(m_langDir).mkpath(QFileInfo(m_langDir + fileName).absolutePath());
        writeFile(m_langDir + fileName, content);
    }
    QVERIFY(!LoadLanguage(name));
    // Texts, root values and the document must all still be the base language's; one changed value
    // would mean a mix of two languages.
    const TXMLLanguage* language = LanguageObject();
    QCOMPARE(CurrentLanguageName(), QStringLiteral("Base"));
    QCOMPARE(language->LanguageName(), QStringLiteral("Base language"));
    QCOMPARE(LangText(QStringLiteral("cSKeep")), QStringLiteral("kept"));
    QCOMPARE(LangText(QStringLiteral("x")), QString());
    QCOMPARE(LanguageLocaleId(), 7);
    QCOMPARE(language->CodePage(), 7);
    QCOMPARE(language->Charset(), 7);
    QVERIFY(LanguageRightToLeft());
    QCOMPARE(language->Document().documentElement().attribute(QStringLiteral("name")),
             QStringLiteral("Base language"));
}

// Compares two listings of one folder. GetLanguagesList needs a readable root element, while
// ListLanguageNames goes by file names without their extension, so Broken and readme appear only
// in the second.
void TestZTStrings::languagesList() {
    writeLanguage(QStringLiteral("Zulu"), languageXml("name=\"zulu\"", ""));
    // The nested b element would make LoadLanguage fail, but the list asks only for the root
    // attributes and keeps Alpha.
    writeLanguage(
        QStringLiteral("Alpha"),
        languageXml("NAME=\"Alpha\" codepage=\"1251\" LocaleId=\"$419\" CHARSET=\"204\" FlagImage=\"QUJD\"",
                    "<String name=\"a\">a <b/></String>"));
    writeLanguage(QStringLiteral("noname"), languageXml("", ""));
    writeLanguage(QStringLiteral("English"), languageXml("name=\"English\"", ""));
    // Shares its base name with English.xml, and English therefore appears twice in both listings.
    writeFile(m_langDir + QStringLiteral("English.bak"), "old");
    writeLanguage(QStringLiteral("Broken"), languageXml("name=\"Broken\"", "<String>"));
    writeFile(m_langDir + QStringLiteral("readme.txt"), "no language");
    // A byte-order mark decides how a file is read.
    const QString wide = QStringLiteral("<Language name=\"\u00c9t\u00e9\" LocaleID=\"1036\"/>");
    // FF FE announces little-endian units, which is what utf16() delivers on a little-endian host.
    // The size counts 16-bit units, hence the doubling for bytes.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    writeLanguage(QStringLiteral("Wide"), utf16);

    const TLanguagesListEx2 list = GetLanguagesList(); // the default folder
    QStringList names;
    for (const TLang& lang : list)
        names << lang.Name + u'/' + lang.FileName;
    // Order goes by display name, not file name: zulu comes before the accented name, whose first
    // letter has a higher code than z. A file without a name shows its file name.
    QCOMPARE(names, (QStringList{"Alpha/Alpha", "English/English", "English/English", "noname/noname",
                                 "zulu/Zulu", QStringLiteral("\u00c9t\u00e9/Wide")}));

    const TLang& alpha = list.at(0);
    QCOMPARE(alpha.CodePage, 1251);
    QCOMPARE(alpha.LocaleID, 0x419);
    QCOMPARE(alpha.Charset, 204);
    QCOMPARE(alpha.FlagImage, QByteArray("QUJD"));
    // Missing attributes get 1252 and 1033 in the list, whereas loading such a file gives 0 for
    // both.
    const TLang& noname = list.at(3);
    QCOMPARE(noname.CodePage, 1252);
    QCOMPARE(noname.LocaleID, 1033);
    QCOMPARE(noname.Charset, 1);
    QCOMPARE(noname.FlagImage, QByteArray(kWhiteFlag));
    QCOMPARE(list.at(5).LocaleID, 1036);

    QCOMPARE(GetLanguagesList(m_langDir.chopped(1)).size(), list.size());
    QStringList files = ListLanguageNames();
    // Sorted so that the check does not rest on the order returned; sort() goes by character code
    // and puts capitals before small letters.
    files.sort();
    QCOMPARE(files,
             (QStringList{"Alpha", "Broken", "English", "English", "Wide", "Zulu", "noname", "readme"}));
}

// A number that is present but malformed is not treated like a missing one, which would give 1252,
// 1033 and 1.
void TestZTStrings::languagesListNumbers() {
    // The first file's numbers that do not parse stay 0; nothing is loaded.
    writeLanguage(QStringLiteral("Odd"), languageXml("CodePage=\"x\" LocaleID=\"y\" Charset=\"z\"", ""));
    const TLanguagesListEx2 list = GetLanguagesList(m_langDir);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).Name, QStringLiteral("Odd"));
    QCOMPARE(list.at(0).CodePage, 0);
    QCOMPARE(list.at(0).LocaleID, 0);
    QCOMPARE(list.at(0).Charset, 0);
    QCOMPARE(CurrentLanguageName(), QString());
}

// A folder without files and one that does not exist both give an empty list, not an error.
void TestZTStrings::emptyLanguageFolder() {
    QVERIFY(GetLanguagesList(m_langDir).isEmpty());
    QVERIFY(ListLanguageNames(m_langDir).isEmpty());
    QVERIFY(GetLanguagesList(m_dir->filePath(QStringLiteral("missing/"))).isEmpty());
}

// Workers look texts up while the user-interface thread switches languages; every lookup must
// see one whole language.
void TestZTStrings::lookupsWhileSwitching() {
    writeLanguage(QStringLiteral("French"), languageXml("name=\"Fran\xc3\xa7"
                                                        "ais\" LocaleID=\"1036\"",
                                                        "<String name=\"cS_AU\">Or</String>"));
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));

    // The workers hold these by reference, so they must be joined before the function ends. They
    // only count mismatches; the total is checked on the test's own thread after the joins.
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::atomic<int> lookups{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            while (!stop.load()) {
                const QString text = LangText(QStringLiteral("cs_au"));
                if (text != u"Gold" && text != u"Or")
                    ++bad;
                // Taken once per round: its name decides which text and locale to expect, so a mix
                // of two languages shows. The LangText call before it may have met the other
                // language and therefore accepts either text.
                const auto language = LanguageObject()->Current();
                const bool french = language->CurrentLanguage == u"French";
                if (language->Texts.value(QStringLiteral("CS_AU")) != (french ? u"Or" : u"Gold") ||
                    language->LocaleId != (french ? 1036 : 1033))
                    ++bad;
                ++lookups;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        QVERIFY(LoadLanguage(QStringLiteral("French")));
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    }
    // Let the workers finish at least one round each before stopping them.
    while (lookups.load() < 8)
        std::this_thread::yield();
    // Must be set before the joins, as the workers loop until they see it.
    stop = true;
    for (auto& worker : workers)
        worker.join();
    QCOMPARE(bad.load(), 0);
}

QTEST_MAIN(TestZTStrings)
#include "tst_ZTStrings.moc"
