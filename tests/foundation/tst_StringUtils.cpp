/*
 * Checks three text helpers against tables of literal inputs and results: Base64 decoding, URL
 * encoding and ASCII-only case folding. Qt Test pairs a slot with the one of the same name plus
 * _data, which declares the columns and rows; the plain slot then runs once per row and fetches
 * its values by column name. Fetched names and types must therefore match the columns. No state
 * passes from row to row.
 */
#include "uStringUtils.h"

#include <QTest>

class TestStringUtils : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void base64Decode_data();
    void base64Decode();
    void urlEncode_data();
    void urlEncode();
    void asciiCase_data();
    void asciiCase();
};

void TestStringUtils::base64Decode_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("three bytes") << QByteArray("TWFu") << QByteArray("Man");
    QTest::newRow("one pad") << QByteArray("TWE=") << QByteArray("Ma");
    QTest::newRow("two pads") << QByteArray("TQ==") << QByteArray("M");
    QTest::newRow("groups") << QByteArray("TWFuTWE=TQ==") << QByteArray("ManMaM");
    // The length must be a multiple of four, otherwise the whole result is empty: five characters
    // do not yield the Man of their first group.
    QTest::newRow("five characters") << QByteArray("TWFuT") << QByteArray();
    QTest::newRow("three characters") << QByteArray("TWF") << QByteArray();
    QTest::newRow("line break counts as length") << QByteArray("TWFu\r\nTQ==") << QByteArray();
    // A group gives three bytes less one for each foreign character, and stops at none: 3 - 3 = 0
    // here, and four of them also give 0.
    QTest::newRow("three foreign characters add nothing") << QByteArray("T===TWFu") << QByteArray("Man");
    QTest::newRow("four foreign characters add nothing") << QByteArray("====") << QByteArray();
    // A foreign character inside a group only shortens it; the bits keep their positions.
    QTest::newRow("foreign character inside a group") << QByteArray("T=Fu") << QByteArray("L\x01", 2);
    QTest::newRow("line break as padding") << QByteArray("TW\r\n") << QByteArray("M");
    QTest::newRow("all bits") << QByteArray("////") << QByteArray("\xff\xff\xff");
    QTest::newRow("zero bytes") << QByteArray("AAAA") << QByteArray(3, '\0');
}

void TestStringUtils::base64Decode() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(Base64Decode(input), expected);
}

void TestStringUtils::urlEncode_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blank, slash and accent")
        << QStringLiteral("a b/\u00e9") << QStringLiteral("a+b%2F%C3%A9");
    QTest::newRow("kept marks") << QStringLiteral("!$'()*-.@_") << QStringLiteral("!$'()*-.@_");
    QTest::newRow("letters and digits") << QStringLiteral("AZaz09") << QStringLiteral("AZaz09");
    QTest::newRow("tilde") << QStringLiteral("~") << QStringLiteral("%7E");
    QTest::newRow("form characters") << QStringLiteral("+&=%?#") << QStringLiteral("%2B%26%3D%25%3F%23");
    QTest::newRow("control characters") << QStringLiteral("\t\n") << QStringLiteral("%09%0A");
    // Escapes go by UTF-8 byte, not by character: U+20AC is E2 82 AC and so becomes three.
    QTest::newRow("three-byte character") << QStringLiteral("\u20ac") << QStringLiteral("%E2%82%AC");
    // The length is given as 5 so that the zero and the c behind it are part of the input; the
    // result ends before the zero.
    QTest::newRow("stops at zero") << QString::fromUtf16(u"a b\0c", 5) << QStringLiteral("a+b");
}

void TestStringUtils::urlEncode() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(URLEncode(input), expected);
}

void TestStringUtils::asciiCase_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("same in other case") << QStringLiteral("cSbtnOK") << QStringLiteral("CSBTNOK") << 0;
    QTest::newRow("shorter first") << QStringLiteral("abc") << QStringLiteral("ABCD") << -1;
    QTest::newRow("letter order") << QStringLiteral("abd") << QStringLiteral("ABC") << 1;
    // Letters compare as capitals: the underscore (0x5F) lies after Z (0x5A) but before z (0x7A),
    // so folding to lower case would turn this order round.
    QTest::newRow("underscore after letters") << QStringLiteral("_") << QStringLiteral("z") << 1;
    QTest::newRow("accented letters keep their case")
        << QStringLiteral("\u00e4") << QStringLiteral("\u00c4") << 1;
}

void TestStringUtils::asciiCase() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const int got = CompareTextAscii(a, b);
    // Only the sign of the comparison is fixed, so it is reduced to -1, 0 or 1. Swapping the
    // arguments must negate it, and all three helpers must agree on which texts are equal.
    QCOMPARE((got > 0) - (got < 0), order);
    QCOMPARE((CompareTextAscii(b, a) > 0) - (CompareTextAscii(b, a) < 0), -order);
    QCOMPARE(SameTextAscii(a, b), order == 0);
    QCOMPARE(AsciiUpperCase(a) == AsciiUpperCase(b), order == 0);
}

QTEST_GUILESS_MAIN(TestStringUtils)
#include "tst_StringUtils.moc"
