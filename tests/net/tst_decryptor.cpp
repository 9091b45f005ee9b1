// The AES helpers of the exchange with the server, checked against the openssl command as an
// independent implementation, and the encrypted text worker's handling of answers.

#include "TLoopbackFixtures.h"
#include "TOpensslTool.h"
#include "uDecryptor.h"

#include <QBuffer>
#include <QtTest>

namespace {

// The key texts go into the key as they stand, braces and hyphens included, in UTF-8.
const QString kFirst = QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
const QString kSecond = QStringLiteral("{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
// A fixed vector makes a body the same on each run, which the known answer and the damaged bodies
// below need.
const QByteArray kIV = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// Decrypts body with AESDecryptStream into a stream that already holds `before`.
QByteArray decrypt(const QByteArray& body, const QString& first = kFirst, const QString& second = kSecond,
                   const QByteArray& before = {}) {
    QBuffer source;
    source.setData(body);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::ReadWrite);
    // Writing leaves the position at the end, so decrypted text lands behind `before` and a
    // failure leaves just `before`.
    dest.write(before);
    AESDecryptStream(source, dest, first, second);
    return dest.data();
}

QByteArray encrypt(const QByteArray& plain) {
    QBuffer source;
    source.setData(plain);
    source.open(QIODevice::ReadOnly);
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    AESEncryptStream(source, dest, kFirst, kSecond);
    return dest.data();
}

QByteArray key1() {
    return kFirst.toUtf8();
}
QByteArray key2() {
    return kSecond.toUtf8();
}

// Cipher text of exactly `plain` (no padding added) through openssl, after the vector.
QByteArray encryptUnpadded(const QByteArray& plain) {
    // Uses the key that openssl derives for the exchange, so the code under test has no part in
    // making these bodies. With -nopad the length of plain must be a multiple of 16; callers pass
    // 15 + 1 or 13 + 3 bytes and thereby choose the padding bytes themselves.
    const QByteArray key = OpensslTool::ExchangeKey(key1(), key2());
    const auto cipher =
        OpensslTool::Run({QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-nopad"),
                          QStringLiteral("-K"), QString::fromLatin1(key.toHex()), QStringLiteral("-iv"),
                          QString::fromLatin1(kIV.toHex())},
                         plain);
    return cipher ? kIV + *cipher : QByteArray();
}

} // namespace

// The tests cross the two implementations: openssl encrypts and the helpers decrypt, then the
// other way round. A body is a 16-byte vector followed by AES-256-CBC cipher text with PKCS#7
// padding. An error shared by both helpers would pass a plain round trip, but not this.
class TestDecryptor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownAnswer();
    void decryptsWhatOpensslEncrypts_data();
    void decryptsWhatOpensslEncrypts();
    void failedDecryptionWritesNothing_data();
    void failedDecryptionWritesNothing();
    void encryptionReadsBackThroughOpenssl_data();
    void encryptionReadsBackThroughOpenssl();
    void encryptText_data();
    void encryptText();
    void keyMaterial();
    void readBytesPadsWithZeros();
};

void TestDecryptor::knownAnswer() {
    // Made once with: printf '%s%s' second first | openssl dgst -sha256 -binary (the key), then
    // openssl enc -aes-256-cbc -K key -iv 00112233445566778899aabbccddeeff.
    const QByteArray body =
        kIV + QByteArray::fromHex("150d2d02ccd02133b435a0a0c11d78dd6ff9b733a2ee43ec4c812ca807723d99"
                                  "6c9307913d7447c45ce8b098aedc0b61");
    // The key is checked by itself first, so a wrong derivation is told apart from wrong
    // decryption.
    QCOMPARE(MakeKeyMaterial(kFirst, kSecond)->Key.toHex(),
             QByteArray("8e20ec9280f1f3cb27e75197785b8abc16a1f62a0a98dfae6f3b6cfc41e81b99"));
    QCOMPARE(decrypt(body), QByteArray(R"([{"BaseCurrency":"XAU","Price":1850.25}])"));
    // The key texts in the other roles give another key.
    QCOMPARE(decrypt(body, kSecond, kFirst), QByteArray());
}

// The lengths cover the padding's edge cases. Empty text still makes one block of padding, a body
// of 16 + 16 = 32 bytes, and 16 bytes of text gain a whole block of padding, 16 + 32 = 48.
void TestDecryptor::decryptsWhatOpensslEncrypts_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("[]") << QByteArray("[]");
    QTest::newRow("empty text") << QByteArray();
    QTest::newRow("one whole block") << QByteArray("0123456789abcdef");
    // The byte order mark is part of the text and has to come out again, since the comparison is
    // by bytes.
    QTest::newRow("UTF-8 with a mark") << QStringLiteral("\uFEFF[{\"Name\":\"Krügerrand ½ oz\"}]").toUtf8();
    QTest::newRow("spot prices") << LoopbackFixtures::SpotPricesJson();
    QTest::newRow("catalogue") << LoopbackFixtures::CatalogueJson();
}

void TestDecryptor::decryptsWhatOpensslEncrypts() {
    QFETCH(QByteArray, plain);
    QString error;
    const QByteArray body = OpensslTool::EncryptForClient(plain, key1(), key2(), {}, &error);
    QVERIFY2(!body.isEmpty(), qPrintable(error));
    // Written after what the stream already held.
    QCOMPARE(decrypt(body, kFirst, kSecond, "head:"), "head:" + plain);
}

void TestDecryptor::failedDecryptionWritesNothing_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("first");

    // The fixed vector matters most for the row with another key. A wrong key gives arbitrary
    // bytes that could end in valid padding by chance; with nothing drawn at random the outcome is
    // the same on each run.
    const QByteArray good =
        OpensslTool::EncryptForClient("[{\"BaseCurrency\":\"XAU\"}]", key1(), key2(), kIV);
    QTest::newRow("nothing") << QByteArray() << kFirst;
    QTest::newRow("shorter than a vector") << kIV.left(10) << kFirst;
    QTest::newRow("a vector and no cipher text") << kIV << kFirst;
    QTest::newRow("ragged length") << good.chopped(1) << kFirst;
    // The text has 24 bytes, so this leaves the vector and one block, which decrypts to the first
    // 16 characters. They end in a quotation mark, byte value 34, which is no pad length from 1 to
    // 16.
    QTest::newRow("last block missing") << good.chopped(16) << kFirst;
    // The last byte gives the pad length, and 0 and 17 lie just outside the valid 1 to 16.
    QTest::newRow("pad byte 0") << encryptUnpadded(QByteArray(15, 'a') + '\0') << kFirst;
    QTest::newRow("pad byte 17") << encryptUnpadded(QByteArray(15, 'a') + char(17)) << kFirst;
    // The last byte asks for three bytes of value 3, but the first of the three is 1. Looking at
    // the last byte alone would miss this.
    QTest::newRow("pad bytes differ") << encryptUnpadded(QByteArray(13, 'a') + "\x01\x03\x03") << kFirst;
    QTest::newRow("another key") << good << QStringLiteral("{00000000-0000-0000-0000-000000000000}");
}

// The padding is only known to be right at the last block, so nothing may reach the destination
// before that. Here "kept" must remain alone.
void TestDecryptor::failedDecryptionWritesNothing() {
    QFETCH(QByteArray, body);
    QFETCH(QString, first);
    QCOMPARE(decrypt(body, first, kSecond, "kept"), QByteArray("kept"));
}

void TestDecryptor::encryptionReadsBackThroughOpenssl_data() {
    decryptsWhatOpensslEncrypts_data();
}

void TestDecryptor::encryptionReadsBackThroughOpenssl() {
    QFETCH(QByteArray, plain);
    const QByteArray body = encrypt(plain);
    // The vector, then the text filled up to the next whole block, with a full block added when it
    // already fits: 2 bytes give 32 and 16 bytes give 48.
    QCOMPARE(body.size(), 16 + (plain.size() / 16 + 1) * 16);
    QString error;
    const auto decrypted = OpensslTool::DecryptFromServer(body, key1(), key2(), &error);
    QVERIFY2(decrypted.has_value(), qPrintable(error));
    QCOMPARE(*decrypted, plain);
    // A fresh vector each time: another body, the same text.
    const QByteArray again = encrypt(plain);
    // The first 16 bytes of a body are its vector.
    QVERIFY(again.left(16) != body.left(16));
    QCOMPARE(decrypt(again), plain);
}

// Line counts follow from the sizes. 20 characters pad to 32 bytes, with the vector 48, in base64
// 64 characters: one line. 200 times U+00E4 is 400 bytes in UTF-8, padded 416, with the vector
// 432, in base64 576 characters: 9 lines of 64.
void TestDecryptor::encryptText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("48-byte stream: one line") << QString(20, QLatin1Char('x')) << 1;
    QTest::newRow("several lines") << QString(200, QChar(0x00E4)) << 9;
}

void TestDecryptor::encryptText() {
    QFETCH(QString, text);
    QFETCH(int, lineCount);
    const QString encrypted = AESEncryptText(text, kFirst, kSecond);
    // Empty text stays empty here, unlike the stream helper, which still writes a vector and a
    // block of padding.
    if (lineCount == 0) {
        QVERIFY(encrypted.isEmpty());
        return;
    }
    // Line ends stand between lines only; one at the end would add an empty last line to the
    // split.
    QVERIFY(!encrypted.endsWith(QLatin1Char('\n')));
    const QStringList lines = encrypted.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), lineCount);
    for (int i = 0; i < lines.size() - 1; ++i)
        QCOMPARE(lines[i].size(), 64);
    QVERIFY(lines.last().size() <= 64);
    // The line ends are taken out first, so the decoder sees plain base64.
    const QByteArray body = QByteArray::fromBase64(lines.join(QString()).toLatin1());
    QCOMPARE(OpensslTool::DecryptFromServer(body, key1(), key2()).value_or("?"), text.toUtf8());
}

// A vector that is passed in is used as it is; without one, 16 bytes are drawn anew on each call.
// The key depends on the two texts alone, so it is the same in both cases.
void TestDecryptor::keyMaterial() {
    const auto given = MakeKeyMaterial(kFirst, kSecond, kIV);
    QCOMPARE(given->Key, OpensslTool::ExchangeKey(key1(), key2()));
    QCOMPARE(given->IV, kIV);
    const auto drawn = MakeKeyMaterial(kFirst, kSecond);
    const auto drawnAgain = MakeKeyMaterial(kFirst, kSecond);
    QCOMPARE(drawn->IV.size(), 16);
    QVERIFY(drawn->IV != drawnAgain->IV);
    QCOMPARE(drawn->Key, given->Key);
}

void TestDecryptor::readBytesPadsWithZeros() {
    QBuffer stream;
    stream.setData("abc");
    stream.open(QIODevice::ReadOnly);
    // The length is given because a plain literal would end at the first zero byte. The result has
    // the size asked for, even when the stream is shorter.
    QCOMPARE(ReadBytes(stream, 5), QByteArray("abc\0\0", 5));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(WriteBytes(out, "xyz"));
    QCOMPARE(out.data(), QByteArray("xyz"));
}

QTEST_GUILESS_MAIN(TestDecryptor)
#include "tst_decryptor.moc"
