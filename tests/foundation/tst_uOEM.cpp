/*
 * Tests ReadOEMInfo, which turns a branding file into a TOEMInfo, with the XML stored plain, as
 * zlib data or inside a BINARYSTREAM frame. The data-driven rows go through write(), which puts
 * the bytes on disk, then ReadOEMInfo, then compare(). The expected outcomes fall into three
 * groups: a filled record, an empty record when the content yields no document, and an exception
 * when the file cannot be opened or the frame is bad. The last test reads the branding file made
 * by the build and compares it with its XML source.
 */
#include "FrameFixtures.h"
#include "TestSupport.h"
#include "uErrors.h"
#include "uOEM.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The nested Other element has a Name of its own, so a reader that took attributes from child
// elements would return "ignored" in place of "Hoard Keeper".
const QByteArray FullXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
    "<OEM Name=\"Hoard Keeper\" Company=\"Stackers Ltd\" ShortCompanyName=\"Stackers\" "
    "Product=\"Hoard\" HomepageLink=\"https://stackers.example/\" "
    "SupportLink=\"https://stackers.example/help\"><Other Name=\"ignored\"/></OEM>\n";

TOEMInfo full() {
    return {QStringLiteral("Hoard Keeper"),
            QStringLiteral("Stackers Ltd"),
            QStringLiteral("Stackers"),
            QStringLiteral("Hoard"),
            QStringLiteral("https://stackers.example/"),
            QStringLiteral("https://stackers.example/help")};
}

} // namespace

// QTest::addColumn and QFETCH carry values through QVariant, which needs the record known as a
// metatype.
Q_DECLARE_METATYPE(TOEMInfo)

class TestOEM : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBrandingFiles_data();
    void readsBrandingFiles();
    void missingFile();
    void directoryIsNoFile();
    void frameErrorsReachTheCaller();
    void buildsBrandingFile();

private:
    // Each call truncates and reuses the same path, so a test can rely on the content of its
    // latest call only. The QFile is closed when it leaves scope, which flushes its buffer before
    // the caller opens the path.
    QString write(const QByteArray& content) {
        const QString path = m_dir.filePath(QStringLiteral("reg.enc"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            qFatal("cannot write the fixture");
        return path;
    }
    // QCOMPARE returns from this helper on the first difference, so later fields go unreported and
    // the calling test runs on, though it is still marked as failed.
    static void compare(const TOEMInfo& actual, const TOEMInfo& expected) {
        QCOMPARE(actual.Name, expected.Name);
        QCOMPARE(actual.Company, expected.Company);
        QCOMPARE(actual.ShortCompanyName, expected.ShortCompanyName);
        QCOMPARE(actual.Product, expected.Product);
        QCOMPARE(actual.HomepageLink, expected.HomepageLink);
        QCOMPARE(actual.SupportLink, expected.SupportLink);
    }

    QTemporaryDir m_dir;
};

void TestOEM::readsBrandingFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<TOEMInfo>("expected");
    QTest::newRow("plain XML") << FullXml << full();
    QTest::newRow("zlib data") << TestSupport::ZlibCompress(FullXml) << full();
    QTest::newRow("compressed frame") << TestSupport::EncodeFrame(FullXml, tetNone, true) << full();
    QTest::newRow("encrypted frame") << TestSupport::EncodeFrame(FullXml, tetTwoFish, false) << full();
    QTest::newRow("compressed, encrypted frame")
        << TestSupport::EncodeFrame(FullXml, tetTwoFish, true) << full();
    // Two layers of compression around one document: the frame's own and the zlib data inside it.
    // Both have to come off before the XML can be parsed.
    QTest::newRow("zlib data in a compressed frame")
        << TestSupport::EncodeFrame(TestSupport::ZlibCompress(FullXml), tetDES, true) << full();

    TOEMInfo noSupport = full();
    noSupport.SupportLink.clear();
    // The variable xml is edited in place by several rows, so each later row sets it back to
    // FullXml before its own change.
    QByteArray xml = FullXml;
    xml.replace(" SupportLink=\"https://stackers.example/help\"", "");
    QTest::newRow("no SupportLink") << TestSupport::EncodeFrame(xml, tetTwoFish, true) << noSupport;

    TOEMInfo noCompany = full();
    noCompany.Company.clear();
    xml = FullXml;
    // XML attribute names are case-sensitive: company is not Company, so that one field stays
    // empty while the others are still read.
    xml.replace("Company=\"Stackers Ltd\"", "company=\"Stackers Ltd\"");
    QTest::newRow("attribute in another case") << xml << noCompany;

    TOEMInfo latin1 = full();
    latin1.Name = QStringLiteral("M\u00fcnzschatz");
    xml = FullXml;
    // The byte 0xFC is u-umlaut in ISO-8859-1 but invalid in UTF-8, so the name comes out right
    // only if the declared encoding is followed.
    xml.replace("utf-8", "ISO-8859-1").replace("Hoard Keeper", "M\xfcnzschatz");
    QTest::newRow("encoding from the declaration")
        << TestSupport::EncodeFrame(xml, tetTwoFish, true) << latin1;

    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16 = toUtf16(QString::fromUtf8(FullXml).replace("utf-8", "utf-16"));
    QTest::newRow("UTF-16 with byte-order mark")
        << TestSupport::EncodeFrame(utf16, tetTwoFish, false) << full();

    // The one "/>" in FullXml closes Other. Without it, </OEM> meets an open Other element, and
    // the attributes already seen on the root must not leak into the result.
    QTest::newRow("not well-formed") << QByteArray(FullXml).replace("/>", ">") << TOEMInfo{};
    QTest::newRow("empty file") << QByteArray() << TOEMInfo{};
    QTest::newRow("no root element") << QByteArray("<?xml version=\"1.0\"?>") << TOEMInfo{};
    // Some KB of zlib data that would inflate to 16 MiB are left as they are: no document.
    QTest::newRow("zlib bomb") << TestSupport::ZlibCompress(QByteArray(16 * 1024 * 1024, '\0')) << TOEMInfo{};
    // A wrong key raises no exception here: the result is an empty record, as for other content
    // that is no document.
    QTest::newRow("written with another key")
        << TestSupport::EncodeFrame(FullXml, tetTwoFish, false, "0123456789ABCDEF") << TOEMInfo{};
}

void TestOEM::readsBrandingFiles() {
    QFETCH(QByteArray, content);
    QFETCH(TOEMInfo, expected);
    compare(ReadOEMInfo(write(content)), expected);
}

void TestOEM::missingFile() {
    // The folder "absent" is not created, so opening fails with the system's "No such file or
    // directory", which the message must carry word for word.
    const QString path = m_dir.filePath(QStringLiteral("absent/reg.enc"));
    try {
        ReadOEMInfo(path);
        QFAIL("no error raised");
    } catch (const EFOpenError& e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(path));
    }
}

void TestOEM::directoryIsNoFile() {
    try {
        ReadOEMInfo(m_dir.path());
        QFAIL("no error raised");
    } catch (const EFOpenError& e) {
        // Just the start of the message is fixed; the system's reason after it is left open and
        // printed if the check fails.
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(m_dir.path())),
                 qPrintable(e.message()));
    }
}

void TestOEM::frameErrorsReachTheCaller() {
    // The explicit lengths are needed because the literals hold zero bytes, where a plain C string
    // would end. Here 12 bytes of name, 4 of header and 6 of body make 22; the two frames below
    // have 8 header bytes, giving 26.
    QVERIFY_THROWS_EXCEPTION(EEncryptionError,
                             ReadOEMInfo(write(QByteArray("BINARYSTREAM\4\0\0\0<OEM/>", 22))));
    QVERIFY_THROWS_EXCEPTION(EEncryptionError,
                             ReadOEMInfo(write(QByteArray("BINARYSTREAM\2\0\0\0\5\0\0\0<OEM/>", 26))));
    QVERIFY_THROWS_EXCEPTION(EZDecompressionError,
                             ReadOEMInfo(write(QByteArray("BINARYSTREAM\1\0\0\0\6\0\0\0<OEM/>", 26))));
    // A compressed body that says it holds more than any branding document.
    QVERIFY_THROWS_EXCEPTION(
        EZDecompressionError,
        ReadOEMInfo(write(TestSupport::EncodeFrame(QByteArray(2 * MaxInflatedSize, ' '), tetTwoFish, true))));
}

// The build writes bin/reg.enc from resources/branding.xml with its own branding key.
void TestOEM::buildsBrandingFile() {
    const QString path = TestSupport::BinaryDir() + QStringLiteral("/bin/reg.enc");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // Twenty bytes cover the 12-byte frame name and two 4-byte fields, so a build that writes
    // another kind of frame is noticed even if ReadOEMInfo could still read it.
    const QByteArray head = file.read(20);
    QCOMPARE(head, QByteArray("BINARYSTREAM\3\0\0\0\3\0\0\0", 20));
    file.close();

    const TOEMInfo fromBuild = ReadOEMInfo(path);
    const TOEMInfo fromSource =
        ReadOEMInfo(TestSupport::SourceDir() + QStringLiteral("/resources/branding.xml"));
    // Two empty records would compare as equal, and ReadOEMInfo returns one for content it cannot
    // parse. These checks keep such a double failure from passing.
    QVERIFY(!fromBuild.Company.isEmpty());
    QVERIFY(!fromBuild.Product.isEmpty());
    compare(fromBuild, fromSource);
}

QTEST_GUILESS_MAIN(TestOEM)
#include "tst_uOEM.moc"
