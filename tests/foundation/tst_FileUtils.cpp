/*
 * Checks the file helpers of uFileUtils against real files in a temporary folder that is new for
 * every test and data row. The tests create their input with writeFile, call one helper, and
 * compare its return value and what is then on disk. Table tests come in pairs: a _data slot fills
 * the rows and the slot of the same name runs once per row. State shared by the whole process,
 * such as the default locale and the hook behind ShellOpen, is put back after each run, so the
 * tests don't depend on their order.
 */
#include "TSyncRecorder.h"
#include "uBuildConfig.h"
#include "uErrors.h"
#include "uFileUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Replaces the file at path with bytes; leaving the function closes the file, so the content is
// there for the helper under test. A failed QVERIFY or QCOMPARE marks the test as failed but
// returns only from this function, so the calling test still runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened reads as empty, so compare the result with non-empty content to
// notice a missing file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Built at run time: a literal record here would end up in this test's own executable.
QByteArray record(const QByteArray& body) {
    return QByteArray("LWFILE") + "VERSION{" + body;
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanup, which it calls around every
// test and every data row, and the _data slots, which it calls before init. A _data slot therefore
// must not use m_dir or path().
class TestFileUtils : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void folders();
    void forceFolder();
    void formatFileSize_data();
    void formatFileSize();
    void fileNameWithoutExt_data();
    void fileNameWithoutExt();
    void listFiles();
    void uniqueTempFileName();
    void fileSizeAndDelete();
    void copyFileChecked();
    void fileVersionOfProgram();
    void fileVersionRecords_data();
    void fileVersionRecords();
    void shellOpen_data();
    void shellOpen();
    void readTextFile_data();
    void readTextFile();

private:
    // Owned here and valid only from init to cleanup; null otherwise.
    QTemporaryDir* m_dir = nullptr;
    // Only builds the name; nothing is created or checked, so it also serves for files meant to be
    // missing.
    QString path(const QString& name) const { return m_dir->filePath(name); }
};

// When the folder can't be created, the failed QVERIFY makes Qt Test skip the test body, so no
// test works with an invalid folder.
void TestFileUtils::init() {
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

// Runs after failed tests too. Deleting m_dir removes the folder with its content. The hook must
// go because the one set by shellOpen refers to a local list that no longer exists by now.
void TestFileUtils::cleanup() {
    delete m_dir;
    m_dir = nullptr;
    QLocale::setDefault(QLocale::c());
    SetShellOpenHook({});
}

void TestFileUtils::folders() {
    QCOMPARE(AppFolder(), QCoreApplication::applicationDirPath() + u'/');
    QCOMPARE(LangFolder(), AppFolder() + QStringLiteral("Lang/"));
    SetLangFolderOverride(m_dir->path());
    QCOMPARE(LangFolder(), m_dir->path() + u'/');
    // An empty override brings back the default folder beside the program.
    SetLangFolderOverride({});
    QCOMPARE(LangFolder(), AppFolder() + QStringLiteral("Lang/"));
    QVERIFY(TempFolder().endsWith(u'/'));
    QVERIFY(QFileInfo(TempFolder()).isDir());
    QCOMPARE(AddTrailingDelimiter(QStringLiteral("/a")), QStringLiteral("/a/"));
    QCOMPARE(AddTrailingDelimiter(QStringLiteral("/a/")), QStringLiteral("/a/"));
}

void TestFileUtils::forceFolder() {
    QCOMPARE(ForceFolder(path("one")), path("one/"));
    QVERIFY(QFileInfo(path("one")).isDir());
    // Asking for an existing folder is no error, and a delimiter already present isn't doubled.
    QCOMPARE(ForceFolder(path("one/")), path("one/"));
    // One level only: a missing parent is not created, and that is not reported.
    QCOMPARE(ForceFolder(path("two/three")), path("two/three/"));
    QVERIFY(!QFileInfo::exists(path("two")));
}

// The unit is chosen from the exact byte count before rounding: 1048575 is below 1024 * 1024, so
// it stays in Kb and its 1023.999 rounds to 1024.0. Bytes are shown without decimals, and negative
// counts stay in bytes. Tb is the last unit, so 2^62 bytes give 2^62 / 2^40 = 4194304.0 Tb.
void TestFileUtils::formatFileSize_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");
    const QString de = QStringLiteral("de_DE");
    const QString en = QStringLiteral("en_US");
    QTest::newRow("zero") << de << qint64(0) << QStringLiteral("0 bytes");
    QTest::newRow("negative") << de << qint64(-5) << QStringLiteral("-5 bytes");
    QTest::newRow("below a Kb") << de << qint64(1023) << QStringLiteral("1023 bytes");
    QTest::newRow("one Kb") << de << qint64(1024) << QStringLiteral("1,0 Kb");
    QTest::newRow("one Kb, English") << en << qint64(1024) << QStringLiteral("1.0 Kb");
    // 1280 / 1024 = 1.25 exactly, so this row tells rounding half up (1,3) from rounding half to
    // even (1,2).
    QTest::newRow("half rounds up") << de << qint64(1280) << QStringLiteral("1,3 Kb");
    QTest::newRow("one and a half Kb") << de << qint64(1536) << QStringLiteral("1,5 Kb");
    QTest::newRow("just below a Mb") << de << qint64(1048575) << QStringLiteral("1024,0 Kb");
    QTest::newRow("no group separator") << en << qint64(1048575) << QStringLiteral("1024.0 Kb");
    QTest::newRow("five Mb") << de << qint64(5242880) << QStringLiteral("5,0 Mb");
    // The cast comes before the shift because a plain int is too narrow for the shifts by 40 and
    // 62 below.
    QTest::newRow("one Gb") << de << (qint64(1) << 30) << QStringLiteral("1,0 Gb");
    QTest::newRow("one Tb") << de << (qint64(1) << 40) << QStringLiteral("1,0 Tb");
    QTest::newRow("many Tb") << en << (qint64(1) << 62) << QStringLiteral("4194304.0 Tb");
}

void TestFileUtils::formatFileSize() {
    QFETCH(QString, locale);
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    // FormatFileSize takes no locale, so the decimal separator is steered through the process-wide
    // default.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(FormatFileSize(bytes), expected);
}

// The folder is dropped first, then the text from the last dot on is taken as the extension and
// removed wherever it occurs in the name, not just at the end. So "x.xmlfoo.xml" loses ".xml"
// twice and becomes "xfoo", while in "data.xml.bak" only ".bak" goes.
void TestFileUtils::fileNameWithoutExt_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("language file") << QStringLiteral("/opt/lw/Lang/English.xml") << QStringLiteral("English");
    QTest::newRow("extension twice") << QStringLiteral("a.xml.xml") << QStringLiteral("a");
    QTest::newRow("extension inside the name") << QStringLiteral("x.xmlfoo.xml") << QStringLiteral("xfoo");
    QTest::newRow("case-sensitive") << QStringLiteral("A.XML.xml") << QStringLiteral("A.XML");
    QTest::newRow("last dot only") << QStringLiteral("data.xml.bak") << QStringLiteral("data.xml");
    QTest::newRow("no dot") << QStringLiteral("README") << QStringLiteral("README");
    QTest::newRow("dot in the folder only") << QStringLiteral("/a.d/README") << QStringLiteral("README");
}

void TestFileUtils::fileNameWithoutExt() {
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QCOMPARE(FileNameWithoutExt(fileName), expected);
}

// A missing folder and an empty one both give an empty list. Names come without their folder,
// hidden files are included, and subfolders are left out even when they look like a file, as
// sub.xml does.
void TestFileUtils::listFiles() {
    QCOMPARE(ListFiles(path("missing/")), QStringList());
    QCOMPARE(ListFiles(m_dir->path() + u'/'), QStringList());
    writeFile(path("a.xml"), "a");
    writeFile(path(".hidden"), "h");
    writeFile(path("noext"), "n");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("sub.xml")));
    QStringList names = ListFiles(m_dir->path() + u'/');
    // Sorted so that the test doesn't rely on the order in which the files are listed.
    names.sort();
    QCOMPARE(names, (QStringList{".hidden", "a.xml", "noext"}));
}

void TestFileUtils::uniqueTempFileName() {
    const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{8}\\.tmp$"));
    // The folder is created when it is missing.
    const QString first = UniqueTempFileName(QStringLiteral(".tmp"), path("new"));
    QVERIFY(QFileInfo(path("new")).isDir());
    QCOMPARE(QFileInfo(first).absolutePath(), path("new"));
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString name = UniqueTempFileName(QStringLiteral(".tmp"), m_dir->path());
        QVERIFY2(pattern.match(QFileInfo(name).fileName()).hasMatch(), qPrintable(name));
        QCOMPARE(QFileInfo(name).absolutePath(), m_dir->path());
        QVERIFY2(!QFileInfo::exists(name) && !seen.contains(name), qPrintable(name));
        seen.insert(name);
        // The helper only proposes a name and creates no file. Writing it here makes the name
        // taken, so later rounds have to avoid it.
        writeFile(name, "x");
    }
    // Without a folder argument the name lies in the temp folder.
    QVERIFY(UniqueTempFileName(QStringLiteral(".dat")).startsWith(TempFolder()));
}

// A missing file counts as size 0, whereas something that exists but can't be opened throws.
// DeleteFileIfExists returns true only when a file was really removed; a folder is refused.
void TestFileUtils::fileSizeAndDelete() {
    QCOMPARE(FileSizeOf(path("missing")), qint64(0));
    writeFile(path("f"), QByteArray(1234, 'x'));
    QCOMPARE(FileSizeOf(path("f")), qint64(1234));
    // A folder exists but cannot be opened as a file.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, FileSizeOf(m_dir->path()));

    QVERIFY(!DeleteFileIfExists(path("missing")));
    QVERIFY(DeleteFileIfExists(path("f")));
    QVERIFY(!QFileInfo::exists(path("f")));
    QVERIFY(!DeleteFileIfExists(m_dir->path()));
}

void TestFileUtils::copyFileChecked() {
    // The source has 204803 bytes and the old destination 409600. Being longer, the old file would
    // leave a tail of 'd' behind if it were overwritten without being cut, and the marker "end"
    // shows that the last bytes arrived.
    const QByteArray content = QByteArray(200 * 1024, 'c') + "end";
    writeFile(path("src"), content);
    writeFile(path("dest"), QByteArray(400 * 1024, 'd'));
    {
        // The copy lasts through a power cut once reported: its folder is synced after the rename.
        const TSyncRecorder recorder(path("dest"));
        QVERIFY(CopyFileChecked(path("src"), path("dest")));
        QVERIFY(recorder.FolderSyncedAfterRename());
    }
    QCOMPARE(readFile(path("dest")), content);
    QCOMPARE(readFile(path("src")), content);

    // A source that is missing or is a folder must fail without touching the destination that
    // already exists.
    writeFile(path("kept"), "kept");
    QVERIFY(!CopyFileChecked(path("missing"), path("kept")));
    QVERIFY(!CopyFileChecked(m_dir->path(), path("kept")));
    QCOMPARE(readFile(path("kept")), QByteArray("kept"));
    QVERIFY(!CopyFileChecked(path("src"), path("nofolder/dest")));
    QVERIFY(!CopyFileChecked(path("src"), m_dir->path()));
    // Nothing is left behind by the failed copies.
    QStringList names = ListFiles(m_dir->path() + u'/');
    names.sort();
    QCOMPARE(names, (QStringList{"dest", "kept", "src"}));
}

void TestFileUtils::fileVersionOfProgram() {
    QCOMPARE(FileVersionText(QCoreApplication::applicationFilePath()), BuildConfig::Version());
    // A program without a version record gives an empty text, the same answer as for a missing
    // file.
    QCOMPARE(FileVersionText(QStringLiteral("/bin/true")), QString());
    QCOMPARE(FileVersionText(path("missing")), QString());
}

// A record counts only with exactly four numbers, parted by dots and closed by a brace; it may
// stand anywhere in the file. The numbers are parsed and written anew, which turns 01 into 1.
void TestFileUtils::fileVersionRecords_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("plain text") << QByteArray("version 1.2.3.4\n") << QString();
    QTest::newRow("record") << "xx" + record("2.10.0.7}") + "yy" << QStringLiteral("2.10.0.7");
    QTest::newRow("leading zeros") << record("01.2.3.4}") << QStringLiteral("1.2.3.4");
    QTest::newRow("marker alone") << record("") << QString();
    QTest::newRow("three numbers") << record("1.2.3}") << QString();
    QTest::newRow("five numbers") << record("1.2.3.4.5}") << QString();
    QTest::newRow("no terminator") << record("1.2.3.4") << QString();
    QTest::newRow("empty number") << record("1..3.4}") << QString();
    QTest::newRow("letters") << record("1.2.3.x}") << QString();
    // 1234567890 would fit a signed 32-bit integer, so it is refused for its ten digits, not for
    // its value.
    QTest::newRow("number too long") << record("1.2.3.1234567890}") << QString();
    QTest::newRow("first good record counts")
        << record("1.2}") + record("3.4.5.6}") + record("7.7.7.7}") << QStringLiteral("3.4.5.6");
}

void TestFileUtils::fileVersionRecords() {
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    writeFile(path("file"), content);
    QCOMPARE(FileVersionText(path("file")), expected);
}

// "@" stands for the temporary folder, which doesn't exist yet when the rows are built; shellOpen
// fills it in. Web links need a host and local targets must exist; other schemes are refused.
void TestFileUtils::shellOpen_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected"); // the URL handed on; empty when refused
    QTest::newRow("web page") << QStringLiteral("https://example.com/a?b=1")
                              << QStringLiteral("https://example.com/a?b=1");
    QTest::newRow("plain http") << QStringLiteral("http://example.com/")
                                << QStringLiteral("http://example.com/");
    // QUrl stores the scheme in lower case, hence the different spelling expected here.
    QTest::newRow("scheme in upper case")
        << QStringLiteral("HTTPS://example.com/") << QStringLiteral("https://example.com/");
    QTest::newRow("existing file") << QStringLiteral("@/doc.pdf") << QStringLiteral("file://@/doc.pdf");
    QTest::newRow("existing file as URL")
        << QStringLiteral("file://@/doc.pdf") << QStringLiteral("file://@/doc.pdf");
    QTest::newRow("existing folder") << QStringLiteral("@") << QStringLiteral("file://@");
    QTest::newRow("missing file") << QStringLiteral("@/missing.pdf") << QString();
    QTest::newRow("missing file as URL") << QStringLiteral("file://@/missing.pdf") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("ftp") << QStringLiteral("ftp://example.com/x") << QString();
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("mail") << QStringLiteral("mailto:a@example.com") << QString();
    QTest::newRow("custom scheme") << QStringLiteral("steam://run/1") << QString();
    QTest::newRow("web link without host") << QStringLiteral("http:///etc/passwd") << QString();
}

void TestFileUtils::shellOpen() {
    QFETCH(QString, target);
    QFETCH(QString, expected);
    writeFile(path("doc.pdf"), "%PDF");
    target.replace(u'@', m_dir->path());
    expected.replace(u'@', m_dir->path());
    QList<QUrl> opened;
    // The hook collects the URLs instead of starting a program, so the test can count them.
    SetShellOpenHook([&opened](const QUrl& url) { opened.append(url); });
    ShellOpen(target);
    if (expected.isEmpty()) {
        QVERIFY(opened.isEmpty());
    } else {
        // Must come before first(): a failed QCOMPARE leaves the function, so first() is never
        // called on an empty list.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toString(), expected);
    }
}

// Each of \r\n, \n and \r becomes \r\n, and a last line without an end gets one; an empty file
// stays empty. A byte order mark outranks the encoding passed in: with latin1 the bytes c3 a9
// would otherwise read as two characters.
void TestFileUtils::readTextFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("encoding"); // "" = none given
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QString() << QString();
    QTest::newRow("line ends") << QByteArray("a\r\nb\nc\rd") << QString()
                               << QStringLiteral("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("last line end") << QByteArray("a\n") << QString() << QStringLiteral("a\r\n");
    QTest::newRow("empty line kept") << QByteArray("a\n\nb") << QString() << QStringLiteral("a\r\n\r\nb\r\n");
    QTest::newRow("system default is UTF-8")
        << QByteArray("\xc3\xa9") << QString() << QStringLiteral("\u00e9\r\n");
    QTest::newRow("encoding given") << QByteArray("\xe9") << QStringLiteral("latin1")
                                    << QStringLiteral("\u00e9\r\n");
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbf\xc3\xa9") << QStringLiteral("latin1")
                                << QStringLiteral("\u00e9\r\n");
    // The length is given because the text contains zero bytes, at the first of which QByteArray
    // would stop counting.
    QTest::newRow("UTF-16 mark") << QByteArray("\xff\xfe\xe9\x00\n\x00", 6) << QStringLiteral("utf8")
                                 << QStringLiteral("\u00e9\r\n");
    // One invalid sequence discards the whole text, including the readable "a". The bytes ff fe
    // are no mark here, since they don't stand at the start.
    QTest::newRow("undecodable") << QByteArray("a\xff\xfe\xfd") << QStringLiteral("utf8") << QString();
}

void TestFileUtils::readTextFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, encoding);
    QFETCH(QString, expected);
    writeFile(path("text"), content);
    // Stays empty when the row names no encoding, which leaves the choice to ReadTextFile.
    std::optional<QStringConverter::Encoding> given;
    if (encoding == u"latin1")
        given = QStringConverter::Latin1;
    else if (encoding == u"utf8")
        given = QStringConverter::Utf8;
    QCOMPARE(ReadTextFile(path("text"), given), expected);
    QCOMPARE(ReadTextFile(path("missing"), given), QString());
}

// Supplies main() with the application object that applicationDirPath() and applicationFilePath()
// rely on. The moc output is included below because the Q_OBJECT class is declared in this source
// file, not in a header.
QTEST_MAIN(TestFileUtils)
#include "tst_FileUtils.moc"
