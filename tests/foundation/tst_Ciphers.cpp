/*
 * Checks the Twofish stream mode of TDECCipher against results rebuilt from single nettle blocks.
 * The two run helpers push data through a cipher object, and encrypt and decrypt build a new
 * object for each call. On the other side, blockEncrypt and xorBytes let a test write out the
 * chaining by hand. Keys are hex text throughout; the tests also pin down how such text is turned
 * into key bytes, that output is as long as input, and that neither the size of the reads nor
 * earlier use of the object changes the result.
 */
#include "ChunkedReader.h"
#include "Ciphers.h"
#include "FrameFixtures.h"
#include "uErrors.h"

#include <QBuffer>
#include <QtTest>

#include <nettle/twofish.h>

namespace {

QByteArray run(TDECCipher& cipher, QIODevice& source, bool encrypt) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (encrypt)
        cipher.EncryptStream(source, out);
    else
        cipher.DecryptStream(source, out);
    return out.data();
}

QByteArray run(TDECCipher& cipher, const QByteArray& data, bool encrypt) {
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    return run(cipher, in, encrypt);
}

// A new cipher per call, so no chain value can carry over from an earlier one. Tests of reuse keep
// their own TDECCipher and call run directly.
QByteArray encrypt(const TCryptoKey& key, const QByteArray& data) {
    TDECCipher cipher(TCipherClass::Twofish, key);
    return run(cipher, data, true);
}

QByteArray decrypt(const TCryptoKey& key, const QByteArray& data) {
    TDECCipher cipher(TCipherClass::Twofish, key);
    return run(cipher, data, false);
}

// Twofish of one block with nettle directly, key padded with zeros to 16, 24 or 32 bytes.
QByteArray blockEncrypt(const QByteArray& keyHex, const QByteArray& block) {
    // Pass only an even number of digits. With an odd number fromHex puts the spare digit in a
    // byte of its own at the front, while TDECCipher drops the last digit, and the two keys would
    // differ.
    QByteArray key = QByteArray::fromHex(keyHex);
    // Rounds up to the next Twofish key size: 2 bytes become 16, 17 become 24 and 31 become 32.
    const qsizetype size = key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32;
    key.resize(size, '\0');
    twofish_ctx ctx;
    twofish_set_key(&ctx, size_t(size), reinterpret_cast<const uint8_t*>(key.constData()));
    QByteArray out(16, '\0');
    twofish_encrypt(&ctx, 16, reinterpret_cast<uint8_t*>(out.data()),
                    reinterpret_cast<const uint8_t*>(block.constData()));
    return out;
}

QByteArray xorBytes(const QByteArray& a, const QByteArray& b) {
    // The result is as long as the shorter input, which lets a 5-byte tail be combined with a
    // whole 16-byte block.
    QByteArray out(qMin(a.size(), b.size()), '\0');
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

// Encrypting this block under the key gives F0, the value each chain starts from.
const QByteArray AllOnes(16, char(0xFF));

} // namespace

class TestCiphers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownAnswer_data();
    void knownAnswer();
    void chainOverSeveralBlocks();
    void keyPreparation_data();
    void keyPreparation();
    void invalidKeyTextIsRefused();
    void lengthAndRoundTrip_data();
    void lengthAndRoundTrip();
    void shortReadsGiveTheSameResult();
};

// With the first plaintext block equal to the chain's start value F0 = E(FF..FF), the first
// ciphertext block is E(0): the published vectors of the Twofish paper.
void TestCiphers::knownAnswer_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("128-bit zero key")
        << QByteArray("00000000000000000000000000000000") << QByteArray("9F589F5CF6122C32B6BFEC2F2AE8C35A");
    QTest::newRow("192-bit") << QByteArray("0123456789ABCDEFFEDCBA98765432100011223344556677")
                             << QByteArray("CFD1D2E5A9BE9CDF501F13B892BD2248");
    QTest::newRow("256-bit") << QByteArray("0123456789ABCDEFFEDCBA987654321000112233445566778899AABBCCDDEEFF")
                             << QByteArray("37527BE0052334B89F0CFCCAE87CFA20");
}

void TestCiphers::knownAnswer() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    // The first block is xored with the chain value before it is encrypted. Passing F0 itself
    // makes that xor zero, so the cipher text can be compared with a vector for a zero block.
    const QByteArray f0 = blockEncrypt(key, AllOnes);
    const QByteArray cipherText = encrypt(key, f0);
    QCOMPARE(cipherText.toHex().toUpper(), expected);
    QCOMPARE(decrypt(key, cipherText), f0);
}

// Two full blocks and a partial one, each step written out with nettle directly.
void TestCiphers::chainOverSeveralBlocks() {
    const QByteArray key = "0123456789ABCDEFFEDCBA9876543210";
    const QByteArray plain = TestSupport::RandomBytes(16 + 16 + 5, 7);
    // 37 bytes split as 0 to 15, 16 to 31 and 32 to 36.
    const QByteArray p1 = plain.mid(0, 16), p2 = plain.mid(16, 16), tail = plain.mid(32);

    QByteArray f = blockEncrypt(key, AllOnes);
    const QByteArray c1 = blockEncrypt(key, xorBytes(p1, f));
    // The next chain value is the cipher block xored with the previous chain value, not the cipher
    // block alone as in ordinary CBC. The two would give the same c1 but a different c2.
    f = xorBytes(c1, f);
    const QByteArray c2 = blockEncrypt(key, xorBytes(p2, f));
    f = xorBytes(c2, f);
    // The tail never goes through the block cipher: the chain value is encrypted and xored onto
    // it. That is why 5 bytes stay 5 bytes and no padding is needed.
    const QByteArray c3 = xorBytes(tail, blockEncrypt(key, f));
    const QByteArray expected = c1 + c2 + c3;

    QCOMPARE(encrypt(key, plain), expected);
    QCOMPARE(decrypt(key, expected), plain);
    // The chain starts afresh with every call.
    TDECCipher cipher(TCipherClass::Twofish, key);
    QCOMPARE(run(cipher, plain, true), expected);
    QCOMPARE(run(cipher, plain, true), expected);
    QCOMPARE(run(cipher, expected, false), plain);
    // A partial block alone is the plain text xor E(F0).
    QCOMPARE(encrypt(key, tail), xorBytes(tail, blockEncrypt(key, blockEncrypt(key, AllOnes))));
}

// Keys that must give the same cipher as a reference key.
void TestCiphers::keyPreparation_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("reference");
    const QByteArray k31 = QByteArray("00112233445566778899AABBCCDDEEFF0123456789ABCDEFFEDCBA98765432");
    QTest::newRow("31 bytes pad to 32") << k31 << k31 + "00";
    // 63 digits make 31 whole bytes; the spare digit at the end is ignored.
    QTest::newRow("odd last digit dropped") << k31 + "7" << k31;
    QTest::newRow("lower case digits") << k31.toLower() << k31;
    QTest::newRow("17 bytes pad to 24") << QByteArray("00112233445566778899AABBCCDDEEFF01")
                                        << QByteArray("00112233445566778899AABBCCDDEEFF0100000000000000");
    QTest::newRow("short key pads to 16")
        << QByteArray("ABCD") << QByteArray("ABCD0000000000000000000000000000");
    QTest::newRow("empty key is all zero") << QByteArray("7") << QByteArray(32, '0');
    // 36 bytes, of which the last 4 have no effect.
    QTest::newRow("beyond 32 bytes is not used") << k31 + "00" + "DEADBEEF" << k31 + "00";
}

void TestCiphers::keyPreparation() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, reference);
    // Two full blocks and 8 bytes over, so the key is used on both the block path and the tail
    // path.
    const QByteArray plain = TestSupport::RandomBytes(40, 3);
    QCOMPARE(encrypt(key, plain), encrypt(reference, plain));
    // And the reference itself is what nettle makes of the zero-padded key.
    QCOMPARE(encrypt(reference, blockEncrypt(reference, AllOnes)),
             blockEncrypt(reference, QByteArray(16, '\0')));
}

// A character that is no hex digit, here the hyphen and the x, is refused when the cipher is
// built. QByteArray::fromHex would skip it silently and yield some other key.
void TestCiphers::invalidKeyTextIsRefused() {
    QVERIFY_THROWS_EXCEPTION(EEncryptionError, TDECCipher(TCipherClass::Twofish, "00112233-4455"));
    QVERIFY_THROWS_EXCEPTION(EEncryptionError, TDECCipher(TCipherClass::Twofish, "0x0011"));
}

void TestCiphers::lengthAndRoundTrip_data() {
    QTest::addColumn<int>("length");
    // The lengths sit on and beside the 16-byte block and 4096 bytes. The last is 12321 bytes, 770
    // blocks and a single byte.
    for (int length : {0, 1, 15, 16, 17, 4095, 4096, 4097, 3 * 4096 + 33})
        QTest::addRow("%d bytes", length) << length;
}

void TestCiphers::lengthAndRoundTrip() {
    QFETCH(int, length);
    const QByteArray key = "FEDCBA98765432100123456789ABCDEF";
    const QByteArray plain = TestSupport::RandomBytes(length, quint32(length));
    const QByteArray cipherText = encrypt(key, plain);
    QCOMPARE(cipherText.size(), plain.size());
    // Very short data may come out unchanged by chance, 1 in 256 for a single byte, so the
    // comparison starts at one full block.
    if (length >= 16)
        QVERIFY(cipherText != plain);
    QCOMPARE(decrypt(key, cipherText), plain);
    if (length > 0)
        QVERIFY(decrypt("00112233445566778899AABBCCDDEEFF", cipherText) != plain);
}

// Reads that stop in the middle of a block (as from a pipe) change nothing.
void TestCiphers::shortReadsGiveTheSameResult() {
    const QByteArray key = "00112233445566778899AABBCCDDEEFF";
    // 8213 bytes are 513 blocks and a tail of 5.
    const QByteArray plain = TestSupport::RandomBytes(2 * 4096 + 21, 11);
    const QByteArray expected = encrypt(key, plain);
    // None of these is a multiple of 16. With 7, the third read ends at byte 21, inside the second
    // block, and the cipher must gather whole blocks itself.
    for (qint64 chunk : {1, 7, 4095}) {
        TDECCipher cipher(TCipherClass::Twofish, key);
        TestSupport::ChunkedReader source(plain, chunk);
        QCOMPARE(run(cipher, source, true), expected);
        TestSupport::ChunkedReader back(expected, chunk);
        QCOMPARE(run(cipher, back, false), plain);
    }
}

QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_Ciphers.moc"
