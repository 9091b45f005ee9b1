/*
 * Tests the BINARYSTREAM frame in both directions, from the free functions up to the TEncryption
 * component. A frame is the 12-byte signature, 4 bytes of flags, a 4-byte method if flag bit 1 is
 * set, and the body. Flag bit 0 means the body holds a 4-byte size and a zlib stream; compression
 * comes before encryption when writing, so reading undoes them in reverse. Helpers build frames by
 * hand, which lets reader and writer be checked apart from each other. The build's key, installed
 * before the first test, stands in wherever a key is left empty.
 */
#include "ChunkedReader.h"
#include "Encryption.h"
#include "FrameFixtures.h"
#include "uBuildConfig.h"
#include "uErrors.h"

#include <QBuffer>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

using TestSupport::EncodeFrame;
using TestSupport::RandomBytes;
using TestSupport::ZlibCompress;

namespace {

// initTestCase installs this as the build's key, so it is what decode uses when no key is given.
// Like OtherKey it has 63 digits, which covers a dropped last digit and padding to 32 bytes.
const TCryptoKey TestDefaultKey = "3A9F0C17B2E4D6588A1F7C3E9B0D2F4618A7C5E3B9D1F0A2C4E6B8D0F1A3C5E";
const TCryptoKey OtherKey = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEF";

// Swaps the value first where the host needs it, so the bytes in memory run from low to high on
// any machine: 0x103 becomes 03 01 00 00.
QByteArray le32(quint32 value) {
    const quint32 le = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&le), 4);
}

// Joins the parts without checking that the flags fit the rest, so that tests can also build
// broken frames.
QByteArray frame(quint32 flags, const QByteArray& rest) {
    return "BINARYSTREAM" + le32(flags) + rest;
}

// Half random, half repeated text, so that compression has something to do.
QByteArray sample(qsizetype size) {
    // The same size must give the same bytes on each call, since componentDefaultsAndAssign
    // compares the results of separate calls. A size of 1 has no random part at all.
    QByteArray data = RandomBytes(size / 2, quint32(size));
    while (data.size() < size)
        data += "coin and bar ";
    data.truncate(size);
    return data;
}

QByteArray decode(const QByteArray& data, const TCryptoKey& key = {}) {
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    DecodeStream(in, out, key);
    return out.data();
}

// Encrypts a body the way a frame should hold it, without going through EncodeStream, so a frame's
// body can be checked on its own.
QByteArray twofish(const QByteArray& data, const TCryptoKey& key) {
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TDECCipher(TCipherClass::Twofish, key).EncryptStream(in, out);
    return out.data();
}

QByteArray decryptedToStream(const QByteArray& data, bool tryInflate) {
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    DecryptToStream(in, out, tryInflate);
    return out.data();
}

// Returns the message of an E or of a class derived from it. Other exceptions pass through and
// fail the test, and the marker text at the end matches no expected message, so a missing error is
// noticed too.
template <typename E, typename F> QString messageOf(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.message();
    }
    return QStringLiteral("<nothing raised>");
}

// A stream whose destruction the test can see.
class WatchedBuffer : public QBuffer {
public:
    // Opened at once, because the handlers give it away as a finished stream. The flag belongs to
    // the test and must outlive the buffer, whose destructor writes to it.
    WatchedBuffer(const QByteArray& data, bool* destroyed) : m_destroyed(destroyed) {
        setData(data);
        open(QIODevice::ReadOnly);
    }
    ~WatchedBuffer() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

} // namespace

class TestEncryption : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { BuildConfig::SetBrandingKey(TestDefaultKey); }
    // The key is global state of the build configuration, so it is put back after the last test.
    void cleanupTestCase() { BuildConfig::Reset(); }

    void methodTable();
    void roundTrip_data();
    void roundTrip();
    void frameLayout();
    void readsFramesWrittenByHand_data();
    void readsFramesWrittenByHand();
    void refusesBadFrames_data();
    void refusesBadFrames();
    void refusesMethodsWithoutCipherWhenWriting();
    void storedSizeIsChecked_data();
    void storedSizeIsChecked();
    void sizeBoundIsNoLimitBelowIt();
    void keys();
    void sourcePositionAndPipes();
    void componentDefaultsAndAssign();
    void componentEvents();
    void tryZDecompress();
    void decryptToStream_data();
    void decryptToStream();
};

void TestEncryption::methodTable() {
    QCOMPARE(AvailableMethods, (std::array<quint8, 4>{1, 2, 3, 4}));
    // The four methods differ by name only: tetDES, tetBlowfish and tetRijndael select Twofish
    // just as tetTwoFish does. Choosing a cipher by the name would make existing frames
    // unreadable.
    for (int m : {1, 2, 3, 4})
        QCOMPARE(MethodCipher(m), std::optional(TCipherClass::Twofish));
    for (int m : {0, 5, 6, 7, 8, 255, -1})
        QVERIFY(!MethodCipher(m));
}

void TestEncryption::roundTrip_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("method");
    // Eight lengths with ten combinations each make 80 rows: two without a method, and flags 2 and
    // 3 with four methods apiece.
    for (int length : {0, 1, 15, 16, 17, 4095, 4096, 4097}) {
        for (int flags : {0, 1})
            QTest::addRow("%d bytes, flags %d", length, flags) << length << flags << 0;
        for (int flags : {2, 3})
            for (int method : {1, 2, 3, 4})
                QTest::addRow("%d bytes, flags %d, method %d", length, flags, method)
                    << length << flags << method;
    }
}

void TestEncryption::roundTrip() {
    QFETCH(int, length);
    QFETCH(int, flags);
    QFETCH(int, method);
    const QByteArray plain = sample(length);
    const bool compress = flags & 1;
    // Encryption is not asked for separately: a method other than 0 switches it on, and the writer
    // is expected to set flag bit 1 accordingly.
    const QByteArray encoded = EncodeFrame(plain, TEncryptionMethod(method), compress, OtherKey);
    QCOMPARE(decode(encoded, OtherKey), plain);
    // Empty input gives empty output whatever the flags, without even a signature.
    if (length == 0) {
        QVERIFY(encoded.isEmpty());
        return;
    }
    if (flags == 0) {
        QCOMPARE(encoded, plain); // no frame at all
        return;
    }
    QCOMPARE(encoded.left(12), QByteArray("BINARYSTREAM"));
    QCOMPARE(encoded.mid(12, 4), le32(quint32(flags)));
    // Signature and flags take 12 + 4 = 16 bytes; the method field, present only with encryption,
    // moves the body to 20.
    const qsizetype bodyStart = method ? 20 : 16;
    if (method)
        QCOMPARE(encoded.mid(16, 4), le32(quint32(method)));
    const QByteArray body = encoded.mid(bodyStart);
    if (flags == 2) {
        QCOMPARE(body.size(), plain.size()); // no padding, no initialisation vector
        QCOMPARE(body, twofish(plain, OtherKey));
    } else if (flags == 3) {
        // The compressed block of flags 1, encrypted.
        QCOMPARE(body, twofish(EncodeFrame(plain, tetNone, true).mid(16), OtherKey));
    }
}

void TestEncryption::frameLayout() {
    const QByteArray plain = "Britannia 1 oz";
    // Compressed only: size, then a zlib stream at level 9 that zlib itself reads back.
    const QByteArray compressed = EncodeFrame(plain, tetNone, true);
    QCOMPARE(compressed.left(16), frame(1, {}));
    QCOMPARE(compressed.mid(16, 4), le32(quint32(plain.size())));
    const QByteArray stream = compressed.mid(20);
    // 78 DA is the zlib header for a 32 KB window and the strongest compression. As one number it
    // is 30938 = 31 * 998, and zlib requires a multiple of 31.
    QCOMPARE(quint8(stream[0]), quint8(0x78));
    QCOMPARE(quint8(stream[1]), quint8(0xDA));
    QByteArray back(plain.size(), '\0');
    // uncompress reads this as the room available and overwrites it with the number of bytes
    // produced.
    uLongf backSize = uLongf(back.size());
    QCOMPARE(uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize,
                        reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
             Z_OK);
    QCOMPARE(back, plain);

    // Compressed and encrypted: the encrypted body is that same compressed block.
    const QByteArray both = EncodeFrame(plain, tetTwoFish, true, OtherKey);
    QCOMPARE(both.left(20), frame(3, le32(3)));
    // Dropping the 16 header bytes leaves size and zlib stream together, so the stored size is
    // encrypted as well.
    QCOMPARE(both.mid(20), twofish(compressed.mid(16), OtherKey));
}

// Frames made by hand, as other writers may make them.
void TestEncryption::readsFramesWrittenByHand_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray text = "Krugerrand";
    QTest::newRow("empty input") << QByteArray() << QByteArray();
    QTest::newRow("no frame") << QByteArray("<OEM Name=\"x\"/>") << QByteArray("<OEM Name=\"x\"/>");
    // The reader can only tell after asking for 12 bytes that this is no frame; the 6 bytes it did
    // get must still reach the output.
    QTest::newRow("shorter than the signature") << QByteArray("BINARY") << QByteArray("BINARY");
    QTest::newRow("flags 0") << frame(0, text) << text;
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. The signature alone decides: 16 of the 20 bytes are taken as a header and only "tail"
    // remains.
    QTest::newRow("plain data that starts like a frame")
        << QByteArray("BINARYSTREAM\0\0\0\0tail", 20) << QByteArray("tail");
    // The method field is there because bit 1 is set, and has to be skipped, but method 0 means
    // that nothing is decrypted.
    QTest::newRow("bit 1 with method 0") << frame(2, le32(0) + text) << text;
    // 0x300 has the low byte 0 and so counts as no method, while 0x103 in the next row has the low
    // byte 3. The upper bytes are ignored.
    QTest::newRow("method field read by its low byte") << frame(2, le32(0x300) + text) << text;
    QTest::newRow("method 0x103 is method 3")
        << frame(2, le32(0x103) + twofish(text, TestDefaultKey)) << text;
    // An empty body ends the work before the size field is looked for. A body of two bytes, as in
    // "size cut short", is an error instead.
    QTest::newRow("nothing after the header") << frame(3, le32(3)) << QByteArray();
    QTest::newRow("compressed, no method") << frame(1, le32(10) + ZlibCompress(text)) << text;
    QTest::newRow("compressed, bytes after the stream ignored")
        << frame(1, le32(10) + ZlibCompress(text) + "trailing") << text;
    // The stored size decides how much is delivered: 3 of the 10 bytes, "Kru". A stored size
    // larger than the data is an error instead, see "fewer bytes than stored".
    QTest::newRow("stored size shorter than the data")
        << frame(1, le32(3) + ZlibCompress(text)) << text.left(3);
    QTest::newRow("stored size 0") << frame(1, le32(0) + ZlibCompress(text)) << QByteArray();
    QTest::newRow("compressed with bit 1 and method 0")
        << frame(3, le32(0) + le32(10) + ZlibCompress(text)) << text;
    QTest::newRow("tetDES") << frame(2, le32(1) + twofish(text, TestDefaultKey)) << text;
    // Built from the inside out: compress, put the size in front, then encrypt both together.
    QTest::newRow("tetRijndael, compressed")
        << frame(3, le32(4) + twofish(le32(10) + ZlibCompress(text), TestDefaultKey)) << text;
}

void TestEncryption::readsFramesWrittenByHand() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // No key is passed, so the encrypted rows must have been made with TestDefaultKey.
    QCOMPARE(decode(input), expected);
}

void TestEncryption::refusesBadFrames_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");
    const QString invalid = QStringLiteral("Invalid response type: Newer Brazil DataSnap Server?");
    const QString noCipher = QStringLiteral("OK, who forgot to create the cipher?");
    const QString readError = QStringLiteral("Stream read error");
    const QByteArray text = "Maple Leaf";
    QTest::newRow("flags 4") << frame(4, text) << invalid;
    // Bits 0 and 1 are valid here, but any bit above them makes the whole frame unreadable; flags
    // run from 0 to 3.
    QTest::newRow("flags 7") << frame(7, le32(3) + text) << invalid;
    QTest::newRow("highest bit") << frame(0x80000000, text) << invalid;
    for (quint32 m : {5u, 6u, 7u, 8u, 255u})
        QTest::addRow("method %u", m) << frame(2, le32(m) + text) << noCipher;
    // 14 bytes: the full signature and only two of the four bytes of flags.
    QTest::newRow("flags cut short") << QByteArray("BINARYSTREAM\1\0", 14) << readError;
    QTest::newRow("method cut short") << frame(2, QByteArray("\3", 1)) << readError;
    QTest::newRow("size cut short") << frame(1, QByteArray("\1\0", 2)) << readError;
    // The zlib stream is whole but yields 10 bytes where 100 were announced.
    QTest::newRow("fewer bytes than stored") << frame(1, le32(100) + ZlibCompress(text)) << readError;
    QTest::newRow("zlib stream cut short") << frame(1, le32(10) + ZlibCompress(text).left(8)) << readError;
}

void TestEncryption::refusesBadFrames() {
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    // Caught by the common base class, because the rows raise different exceptions and only the
    // message tells them apart.
    QCOMPARE(messageOf<ELWException>([&] { decode(input); }), error);
}

void TestEncryption::refusesMethodsWithoutCipherWhenWriting() {
    for (int m : {5, 7, 200}) {
        QBuffer in;
        in.setData("Libertad");
        in.open(QIODevice::ReadOnly);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QCOMPARE(messageOf<EEncryptionError>([&] { EncodeStream(in, out, TEncryptionMethod(m), true, {}); }),
                 QStringLiteral("OK, who forgot to create the cipher?"));
        // The method has to be checked before the first byte goes out, or a failed call would
        // leave half a header in the target.
        QVERIFY(out.data().isEmpty());
    }
}

// The stored size is read before anything is inflated: one that cannot be right is refused at
// once instead of reserving memory for it, and so is one past the bound on what a frame holds.
void TestEncryption::storedSizeIsChecked_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("error");
    const QByteArray stream = ZlibCompress("Philharmoniker");
    // Short names for the exception expected: "read" stands for EReadError and "zlib" for
    // EZDecompressionError.
    const QString shortStream = QStringLiteral("read");
    const QString damaged = QStringLiteral("zlib");
    // The size is read as a signed number, so 0xFFFFFFFF is -1.
    QTest::newRow("negative") << frame(1, le32(0xFFFFFFFF) + stream) << shortStream;
    QTest::newRow("most negative") << frame(1, le32(0x80000000) + stream) << shortStream;
    // Deflate can expand data by a factor of about 1032 at most. A stream of n bytes may therefore
    // announce up to n * 1032, and one more is refused without trying.
    QTest::newRow("just beyond the inflation bound")
        << frame(1, le32(quint32(stream.size() * 1032 + 1)) + stream) << shortStream;
    // 17 bytes could well hold the announced 14, so the size passes and it is zlib that rejects
    // the data.
    QTest::newRow("damaged zlib data") << frame(1, le32(14) + "not a zlib stream") << damaged;
    QTest::newRow("damaged, encrypted")
        << frame(3, le32(3) + twofish(le32(14) + "not a zlib stream", TestDefaultKey)) << damaged;
    // This size breaks both limits, yet the zlib error is expected. The bound on a frame's content
    // must therefore be tested before the expansion factor.
    QTest::newRow("more than a frame holds") << frame(1, le32(0x7FFFFFFF) + stream) << damaged;
    // A few KB that would really inflate to that much.
    const QByteArray bomb = ZlibCompress(QByteArray(MaxInflatedSize + 1, '\0'));
    // Confirms that the input really is small, so the rows below are refused for what it would
    // become and not for its own length.
    QVERIFY(bomb.size() < 8 * 1024);
    QTest::newRow("past the size bound, really inflating")
        << frame(1, le32(quint32(MaxInflatedSize + 1)) + bomb) << damaged;
    QTest::newRow("past the size bound, encrypted")
        << frame(3, le32(3) + twofish(le32(quint32(MaxInflatedSize + 1)) + bomb, TestDefaultKey)) << damaged;
}

void TestEncryption::storedSizeIsChecked() {
    QFETCH(QByteArray, input);
    QFETCH(QString, error);
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    if (error == QLatin1String("zlib"))
        QVERIFY_THROWS_EXCEPTION(EZDecompressionError, DecodeStream(in, out, {}));
    else
        QVERIFY_THROWS_EXCEPTION(EReadError, DecodeStream(in, out, {}));
    // A refused frame must leave the target untouched, so the size has to be checked, and the data
    // inflated, before anything is written.
    QVERIFY(out.data().isEmpty());
}

void TestEncryption::sizeBoundIsNoLimitBelowIt() {
    // Exactly MaxInflatedSize bytes still pass, through a frame and through the inflation in
    // DecryptToStream; the bound itself is allowed.
    const QByteArray full(MaxInflatedSize, 'x');
    QCOMPARE(decode(EncodeFrame(full, tetTwoFish, true)), full);
    QCOMPARE(decryptedToStream(ZlibCompress(full), true), full);
}

void TestEncryption::keys() {
    const QByteArray plain = sample(300);
    // An empty key is the build's key, in both directions.
    QCOMPARE(decode(EncodeFrame(plain, tetTwoFish, false, TestDefaultKey)), plain);
    QCOMPARE(decode(EncodeFrame(plain, tetTwoFish, true), TestDefaultKey), plain);
    // A wrong key gives garbage of the same length, or an error once there is zlib data in it.
    const QByteArray wrong = decode(EncodeFrame(plain, tetBlowfish, false, OtherKey), TestDefaultKey);
    QCOMPARE(wrong.size(), plain.size());
    QVERIFY(wrong != plain);
    const QByteArray compressed = EncodeFrame(plain, tetBlowfish, true, OtherKey);
    bool raised = false;
    // Which of the two is raised depends on the garbage. The first four bytes decrypt to a random
    // size that may already be refused, and otherwise the zlib data fails.
    try {
        decode(compressed, TestDefaultKey);
    } catch (const EZDecompressionError&) {
        raised = true;
    } catch (const EReadError&) {
        raised = true;
    }
    QVERIFY(raised);
}

void TestEncryption::sourcePositionAndPipes() {
    const QByteArray plain = sample(5000);
    const QByteArray encoded = EncodeFrame(plain, tetTwoFish, true);
    // Decoding starts at the source's position...
    QBuffer in;
    in.setData("prefix" + encoded);
    in.open(QIODevice::ReadOnly);
    in.seek(6);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    DecodeStream(in, out, {});
    QCOMPARE(out.data(), plain);
    QCOMPARE(out.pos(), 0); // and leaves the result at its start
    // ...and input that is no frame is copied from there on.
    QBuffer notFramed;
    notFramed.setData("abcdef");
    notFramed.open(QIODevice::ReadOnly);
    notFramed.seek(2);
    QBuffer rest;
    rest.open(QIODevice::WriteOnly);
    DecodeStream(notFramed, rest, {});
    QCOMPARE(rest.data(), QByteArray("cdef"));

    // Pipes that hand out a few bytes a read, also inside the signature.
    for (qint64 chunk : {1, 5, 4096}) {
        // With 5 bytes a read the 12-byte signature is complete only in the third one, so a short
        // read must not be taken for the end of the input.
        TestSupport::ChunkedReader frameIn(encoded, chunk);
        QBuffer decoded;
        decoded.open(QIODevice::ReadWrite);
        DecodeStream(frameIn, decoded, {});
        QCOMPARE(decoded.data(), plain);

        // The first 12 bytes are used up by the comparison with the signature and have to be
        // written out ahead of the rest.
        TestSupport::ChunkedReader plainIn("no frame here", chunk);
        QBuffer copied;
        copied.open(QIODevice::WriteOnly);
        DecodeStream(plainIn, copied, {});
        QCOMPARE(copied.data(), QByteArray("no frame here"));

        // The size stands before the zlib data, so the writer must have read the source to its end
        // before it can fill in the header.
        TestSupport::ChunkedReader writeIn(plain, chunk);
        QBuffer written;
        written.open(QIODevice::WriteOnly);
        EncodeStream(writeIn, written, tetTwoFish, true, {});
        QCOMPARE(decode(written.data()), plain);
    }
}

void TestEncryption::componentDefaultsAndAssign() {
    TEncryption fresh;
    QCOMPARE(fresh.EncryptionMethod(), tetNone);
    QVERIFY(fresh.EncryptionSendKey().isEmpty());
    QVERIFY(fresh.EncryptionRecvKey().isEmpty());
    QVERIFY(!fresh.UseCompression());
    QVERIFY(!fresh.OnBeforeEncryption);
    QVERIFY(!fresh.OnAfterDecryption);

    TEncryption source;
    source.SetEncryptionMethod(tetRijndael);
    source.SetEncryptionSendKey(OtherKey);
    source.SetEncryptionRecvKey(TestDefaultKey);
    source.SetUseCompression(true);
    int calls = 0;
    // The two handlers add 1 and 10, so the total shows which ran: 1 after Encrypt, 11 once
    // Decrypt has run as well. Reaching these through `fresh` also proves that Assign copies the
    // handlers.
    source.OnBeforeEncryption = [&](TEncryption&, QIODevice&, std::unique_ptr<QIODevice>&) { ++calls; };
    source.OnAfterDecryption = [&](TEncryption&, QIODevice&, std::unique_ptr<QIODevice>&) { calls += 10; };
    fresh.Assign(source);
    QCOMPARE(fresh.EncryptionMethod(), tetRijndael);
    QCOMPARE(fresh.EncryptionSendKey(), OtherKey);
    QCOMPARE(fresh.EncryptionRecvKey(), TestDefaultKey);
    QVERIFY(fresh.UseCompression());

    // The copy works with the assigned values: the frame it writes is read with the send key.
    QBuffer in;
    in.setData(sample(100));
    in.open(QIODevice::ReadOnly);
    in.seek(100); // Encrypt reads its source from the start
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fresh.Encrypt(in, out);
    // Flags 3 for compressed and encrypted, then method 4, tetRijndael.
    QCOMPARE(out.data().left(20), frame(3, le32(4)));
    QCOMPARE(decode(out.data(), OtherKey), sample(100));
    QCOMPARE(calls, 1);
    QBuffer back;
    back.open(QIODevice::WriteOnly);
    out.open(QIODevice::ReadOnly);
    // Encrypt used the send key, so the receive key has to be set to the same one before this
    // object can read its own frame.
    fresh.SetEncryptionRecvKey(OtherKey);
    fresh.SetEncryptionMethod(tetNone); // the frame's method counts, not the property
    fresh.Decrypt(out, back);
    QCOMPARE(back.data(), sample(100));
    QCOMPARE(calls, 11);
}

void TestEncryption::componentEvents() {
    TEncryption encryption;
    encryption.SetEncryptionMethod(tetTwoFish);
    bool beforeFreed = false;
    bool afterFreed = false;
    QIODevice* seenOriginal = nullptr;
    // A handler sees the original stream and may put another one in `processed`, which is then
    // used instead and is owned by the component.
    encryption.OnBeforeEncryption = [&](TEncryption& sender, QIODevice& original,
                                        std::unique_ptr<QIODevice>& processed) {
        QCOMPARE(&sender, &encryption);
        seenOriginal = &original;
        processed = std::make_unique<WatchedBuffer>("replaced before", &beforeFreed);
        // Left in the middle on purpose: Encrypt has to rewind the replacement, or only part of
        // the text would be framed.
        processed->seek(5);
    };
    QBuffer in;
    in.setData("original");
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    encryption.Encrypt(in, out);
    QCOMPARE(seenOriginal, &in);
    // The replacement must be gone by the time Encrypt returns, not only when the component is
    // destroyed.
    QVERIFY(beforeFreed);
    QCOMPARE(decode(out.data()), QByteArray("replaced before")); // from its start

    encryption.OnAfterDecryption = [&](TEncryption&, QIODevice& original,
                                       std::unique_ptr<QIODevice>& processed) {
        // The handler rewinds the decrypted data itself and so does not depend on where the stream
        // stands when it is called.
        original.seek(0);
        processed = std::make_unique<WatchedBuffer>(original.readAll().toUpper(), &afterFreed);
    };
    out.open(QIODevice::ReadOnly);
    QBuffer back;
    back.open(QIODevice::WriteOnly);
    encryption.Decrypt(out, back);
    QVERIFY(afterFreed);
    QCOMPARE(back.data(), QByteArray("REPLACED BEFORE"));

    // A handler that leaves the stream alone changes nothing.
    encryption.OnBeforeEncryption = [](TEncryption&, QIODevice&, std::unique_ptr<QIODevice>&) {};
    encryption.OnAfterDecryption = [](TEncryption&, QIODevice&, std::unique_ptr<QIODevice>&) {};
    in.seek(0);
    QBuffer framed;
    framed.open(QIODevice::ReadWrite);
    encryption.Encrypt(in, framed);
    framed.seek(0);
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    encryption.Decrypt(framed, plain);
    QCOMPARE(plain.data(), QByteArray("original"));
}

void TestEncryption::tryZDecompress() {
    const QByteArray text = sample(10000);
    auto attempt = [](const QByteArray& data, QByteArray* output) {
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        in.seek(data.size() / 2); // inflation starts at the start regardless
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const bool ok = TryZDecompress(in, out);
        *output = out.data();
        return ok;
    };
    QByteArray output;
    QVERIFY(attempt(ZlibCompress(text), &output));
    QCOMPARE(output, text);
    // Bytes after the end of the zlib stream are ignored, as they are inside a frame.
    QVERIFY(attempt(ZlibCompress(text) + "after", &output));
    QCOMPARE(output, text);
    QVERIFY(!attempt("<?xml version=\"1.0\"?><OEM/>", &output));
    // Half of the text is random and hardly shrinks, so 100 bytes are only a small part of the
    // stream. A stream without its end counts as a failure even though some of it can be inflated.
    QVERIFY(!attempt(ZlibCompress(text).left(100), &output));
    // Empty input is a failure, not a success with an empty result.
    QVERIFY(!attempt(QByteArray(), &output));
    // A few KB that inflate past the bound: refused as soon as the bound is passed.
    QVERIFY(!attempt(ZlibCompress(QByteArray(8 * MaxInflatedSize, '\0')), &output));
    // A failed attempt may leave part of the data in the output, but no more than the bound. A
    // caller has to discard it when false comes back.
    QVERIFY(output.size() <= MaxInflatedSize);
    QVERIFY(attempt(ZlibCompress(QByteArray(MaxInflatedSize, '\0')), &output));
    QCOMPARE(output.size(), MaxInflatedSize);
}

void TestEncryption::decryptToStream_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("tryInflate");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray xml = "<?xml version=\"1.0\"?><OEM Name=\"n\"/>";
    const QByteArray zipped = ZlibCompress(xml);
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    // Two separate layers: the frame is removed first, and what it held is then inflated if that
    // was asked for.
    QTest::newRow("frame of zlib data, inflated") << EncodeFrame(zipped, tetTwoFish, false) << true << xml;
    QTest::newRow("frame of zlib data, left alone")
        << EncodeFrame(zipped, tetTwoFish, false) << false << zipped;
    // The content is no zlib data, so the attempt to inflate it fails and the decoded bytes are
    // delivered unchanged, without an error.
    QTest::newRow("frame of plain data") << EncodeFrame(xml, tetTwoFish, true) << true << xml;
    // Inflated twice: once because flag bit 0 of the frame says so, and once more because the
    // content is itself a zlib stream.
    QTest::newRow("compressed frame of zlib data") << EncodeFrame(zipped, tetDES, true) << true << xml;
    QTest::newRow("no frame, zlib data") << zipped << true << xml;
    QTest::newRow("no frame, plain data") << xml << true << xml;
    // What would inflate past the bound is taken as it is.
    const QByteArray bomb = ZlibCompress(QByteArray(8 * MaxInflatedSize, '\0'));
    // The frame itself is not compressed, so the limit on its stored size does not apply. Only the
    // second step is refused, and it hands on the still compressed bytes instead of raising an
    // error.
    QTest::newRow("frame of a zlib bomb") << EncodeFrame(bomb, tetTwoFish, false) << true << bomb;
    QTest::newRow("no frame, zlib bomb") << bomb << true << bomb;
}

void TestEncryption::decryptToStream() {
    QFETCH(QByteArray, input);
    QFETCH(bool, tryInflate);
    QFETCH(QByteArray, expected);
    // The helper gives DecryptToStream no key, so the framed rows are read with the build's key,
    // the one EncodeFrame used when they were made.
    QCOMPARE(decryptedToStream(input, tryInflate), expected);
}

QTEST_GUILESS_MAIN(TestEncryption)
#include "tst_Encryption.moc"
