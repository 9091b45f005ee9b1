/*
 * Turns streams into frames and back. A frame is the twelve signature bytes, a flag word, a method
 * word when the body is encrypted, and then the body. EncodeStream compresses before it encrypts,
 * and DecodeStream undoes the two in reverse order. TEncryption holds the settings, passes them to
 * these functions and lets its events swap the stream before encoding or after decoding. Both
 * directions depend on stream positions, so memory buffers are set back to their start between
 * being filled and being read.
 */
#include "Encryption.h"

#include "uBuildConfig.h"
#include "uErrors.h"
#include "uStreamIO.h"
#include "uZStream.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

// Constants only, so that the frame can be read during static initialisation too.
constexpr char FrameSignature[] = "BINARYSTREAM";
// The array also counts the terminating zero, which is not part of the frame: 13 - 1 = 12.
constexpr qint64 SignatureSize = sizeof FrameSignature - 1;
constexpr quint32 FlagCompressed = 1;
constexpr quint32 FlagEncrypted = 2;

// Cipher of each method number up to 7; the numbers above have none.
constexpr std::array<std::optional<TCipherClass>, 8> MethodTable = {
    std::nullopt,          TCipherClass::Twofish, TCipherClass::Twofish, TCipherClass::Twofish,
    TCipherClass::Twofish, std::nullopt,          std::nullopt,          std::nullopt,
};

// The branding key is looked up each time a cipher is made, so a value replaced through
// BuildConfig counts from the next frame on.
TCryptoKey keyOrDefault(const TCryptoKey& key) {
    return key.isEmpty() ? BuildConfig::BrandingKey() : key;
}

std::unique_ptr<TDECCipher> createCipher(int method, const TCryptoKey& key) {
    const std::optional<TCipherClass> cipherClass = MethodCipher(method);
    if (!cipherClass)
        throw EEncryptionError(QStringLiteral("OK, who forgot to create the cipher?"));
    return std::make_unique<TDECCipher>(*cipherClass, keyOrDefault(key));
}

// Words are little-endian on every host: a value of 3 is stored as the bytes 03 00 00 00.
void writeUInt32(QIODevice& dest, quint32 value) {
    const quint32 le = qToLittleEndian(value);
    StreamIO::WriteAll(dest, reinterpret_cast<const char*>(&le), sizeof le);
}

quint32 readUInt32(QIODevice& source) {
    quint32 le = 0;
    StreamIO::ReadExactly(source, reinterpret_cast<char*>(&le), sizeof le);
    return qFromLittleEndian(le);
}

// Opened both ways because a buffer is filled and then read through one shared position; whoever
// fills it must seek back before reading.
void openMemory(QBuffer& buffer) {
    buffer.open(QIODevice::ReadWrite);
}

// Reads past the signature when the source starts with it; otherwise leaves the source where
// it was (a pipe may hand out the twelve bytes in several reads).
bool skipSignature(QIODevice& source) {
    char head[SignatureSize];
    qint64 got = 0;
    // The transaction lets even a sequential source give the bytes back. A source of five bytes
    // ends the loop with got at 5 and is rolled back, so the caller still copies all five.
    source.startTransaction();
    try {
        qint64 n = 0;
        while (got < SignatureSize && (n = StreamIO::ReadSome(source, head + got, SignatureSize - got)) > 0)
            got += n;
    } catch (...) {
        source.rollbackTransaction();
        throw;
    }
    if (got == SignatureSize && std::memcmp(head, FrameSignature, SignatureSize) == 0) {
        source.commitTransaction();
        return true;
    }
    source.rollbackTransaction();
    return false;
}

} // namespace

std::optional<TCipherClass> MethodCipher(int Method) {
    // The range check comes first because it guards the table index below. Number 3 is in the list
    // and gives Twofish, 0 is in range but not in the list, and 9 fails the range check.
    if (Method < 0 || Method >= int(MethodTable.size()) ||
        std::find(AvailableMethods.begin(), AvailableMethods.end(), Method) == AvailableMethods.end())
        return std::nullopt;
    return MethodTable[size_t(Method)];
}

void TEncryption::Assign(const TEncryption& Source) {
    // Dispatches on Source, so a derived class that overrides AssignTo decides what gets copied.
    Source.AssignTo(*this);
}

void TEncryption::AssignTo(TEncryption& Dest) const {
    Dest.SetEncryptionMethod(m_method);
    Dest.SetEncryptionSendKey(m_sendKey);
    Dest.SetEncryptionRecvKey(m_recvKey);
    Dest.SetUseCompression(m_useCompression);
    Dest.OnBeforeEncryption = OnBeforeEncryption;
    Dest.OnAfterDecryption = OnAfterDecryption;
}

void TEncryption::SetEncryptionMethod(TEncryptionMethod Value) {
    if (m_method != Value)
        m_method = Value;
}

void TEncryption::SetEncryptionSendKey(const TCryptoKey& Value) {
    if (m_sendKey != Value)
        m_sendKey = Value;
}

void TEncryption::SetEncryptionRecvKey(const TCryptoKey& Value) {
    if (m_recvKey != Value)
        m_recvKey = Value;
}

void TEncryption::SetUseCompression(bool Value) {
    if (m_useCompression != Value)
        m_useCompression = Value;
}

void TEncryption::DoBeforeEncryption(QIODevice& OriginalStream, std::unique_ptr<QIODevice>& ProcessedStream) {
    if (OnBeforeEncryption)
        OnBeforeEncryption(*this, OriginalStream, ProcessedStream);
}

void TEncryption::DoAfterDecryption(QIODevice& OriginalStream, std::unique_ptr<QIODevice>& ProcessedStream) {
    if (OnAfterDecryption)
        OnAfterDecryption(*this, OriginalStream, ProcessedStream);
}

void TEncryption::Encrypt(QIODevice& Source, QIODevice& Dest) {
    std::unique_ptr<QIODevice> replacement;
    DoBeforeEncryption(Source, replacement);
    // An empty pointer means that the handler supplied nothing. The replacement is owned here and
    // must outlive the encoding that reads from it.
    QIODevice& input = replacement ? *replacement : Source;
    StreamIO::Rewind(input);
    EncodeStream(input, Dest, m_method, m_useCompression, m_sendKey);
}

void TEncryption::Decrypt(QIODevice& Source, QIODevice& Dest) {
    // Decoding goes to memory first, so the handler sees the complete result and Dest receives
    // nothing when decoding throws.
    QBuffer decoded;
    openMemory(decoded);
    DecodeStream(Source, decoded, m_recvKey);
    std::unique_ptr<QIODevice> replacement;
    DoAfterDecryption(decoded, replacement);
    QIODevice& output = replacement ? *replacement : decoded;
    StreamIO::Rewind(output);
    StreamIO::CopyRest(output, Dest);
}

void EncodeStream(QIODevice& Source, QIODevice& Dest, TEncryptionMethod Method, bool UseCompression,
                  const TCryptoKey& Key) {
    if (Source.isSequential()) {
        // The compressed block starts with the size, so the data must be known beforehand.
        QBuffer whole;
        openMemory(whole);
        StreamIO::CopyRest(Source, whole);
        whole.seek(0);
        EncodeStream(whole, Dest, Method, UseCompression, Key);
        return;
    }
    // Only the bytes after the current position count. With none left, nothing is written, not
    // even a header.
    const qint64 size = Source.size() - Source.pos();
    if (size <= 0)
        return;
    const bool encrypting = Method != tetNone;
    // With neither step chosen there is no frame at all; DecodeStream passes such unsigned data
    // through unchanged.
    if (!encrypting && !UseCompression) {
        StreamIO::CopyRest(Source, Dest);
        return;
    }
    // The size is read back as a signed 32-bit number, so 2147483647 is the largest that fits.
    if (UseCompression && size > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Stream too large for a compressed frame"));
    // Refuse a method without a cipher before anything is written.
    std::unique_ptr<TDECCipher> cipher = encrypting ? createCipher(Method, Key) : nullptr;

    StreamIO::WriteAll(Dest, FrameSignature, SignatureSize);
    // Gives 1 for compressed, 2 for encrypted and 3 for both. The method word follows only when
    // the second bit is set, and the decoder relies on that.
    writeUInt32(Dest, (UseCompression ? FlagCompressed : 0) | (encrypting ? FlagEncrypted : 0));
    if (encrypting)
        writeUInt32(Dest, Method);

    QBuffer compressed;
    if (UseCompression) {
        QIODevice* target = &Dest;
        // The cipher has to cover the size word as well as the zlib data, so both are collected in
        // memory before encryption.
        if (encrypting) {
            openMemory(compressed);
            target = &compressed;
        }
        writeUInt32(*target, quint32(size));
        ZStream::Compress(Source, *target);
    }
    if (encrypting) {
        QIODevice* plain = &Source;
        if (UseCompression) {
            // Writing left the position at the end, where the cipher would find nothing to read.
            compressed.seek(0);
            plain = &compressed;
        }
        cipher->EncryptStream(*plain, Dest);
    }
}

void DecodeStream(QIODevice& Source, QIODevice& Dest, const TCryptoKey& Key) {
    if (!skipSignature(Source)) {
        // Anything that does not start with the signature is taken as it is.
        StreamIO::CopyRest(Source, Dest);
        return;
    }
    const quint32 flags = readUInt32(Source);
    // Bits other than these two are refused before more is read: flags of 4 leave 4 after the mask
    // and raise.
    if (flags & ~(FlagCompressed | FlagEncrypted))
        throw EEncryptionError(QStringLiteral("Invalid response type: Newer Brazil DataSnap Server?"));
    int method = tetNone;
    // Only the low byte counts, so a stored 0x0103 selects method 3.
    if (flags & FlagEncrypted)
        method = int(readUInt32(Source) & 0xFF);
    char next;
    // A header without a body gives an empty result, before any cipher is created or size is read.
    if (Source.peek(&next, 1) <= 0)
        return;

    const bool compressed = flags & FlagCompressed;
    QBuffer decrypted;
    QIODevice* body = &Source;
    if (method != tetNone) {
        std::unique_ptr<TDECCipher> cipher = createCipher(method, Key);
        QIODevice* target = &Dest;
        if (compressed) {
            openMemory(decrypted);
            target = &decrypted;
            body = &decrypted;
        }
        cipher->DecryptStream(Source, *target);
        // Needed for the buffer, whose size word is read next from its start; without compression
        // it is Dest that ends up at its start.
        StreamIO::Rewind(*target);
    } else if (!compressed) {
        StreamIO::CopyRest(Source, Dest);
    }
    if (compressed) {
        // Comes from the decrypted buffer or straight from Source, matching where the encoder put
        // it.
        const qint32 size = qint32(readUInt32(*body));
        // Checked before inflating: 1048576 passes and 1048577 is refused.
        if (size > MaxInflatedSize) {
            throw EZDecompressionError(
                QStringLiteral("The compressed data is larger than %1 bytes").arg(MaxInflatedSize));
        }
        ZStream::DecompressExactly(*body, Dest, size);
        StreamIO::Rewind(Dest);
    }
}

void DecryptWithDefaultKey(QIODevice& Source, QIODevice& Dest) {
    TEncryption encryption;
    // Decoding takes the method from the frame, not from here; the receive key stays empty, which
    // selects the branding key.
    encryption.SetEncryptionMethod(tetTwoFish);
    encryption.Decrypt(Source, Dest);
}

bool TryZDecompress(QIODevice& Source, QIODevice& Dest) {
    try {
        // Inside the try block, so a failed rewind also gives false.
        StreamIO::Rewind(Source);
        ZStream::DecompressAll(Source, Dest, MaxInflatedSize);
        return true;
    } catch (...) {
        return false;
    }
}

void DecryptToStream(QIODevice& Source, QIODevice& Dest, bool TryInflate) {
    QBuffer decrypted;
    openMemory(decrypted);
    DecryptWithDefaultKey(Source, decrypted);
    if (TryInflate) {
        // Inflating into a separate buffer keeps partial output of a failed attempt out of Dest,
        // which then gets the decrypted bytes as they are.
        QBuffer inflated;
        openMemory(inflated);
        decrypted.seek(0);
        if (TryZDecompress(decrypted, inflated)) {
            inflated.seek(0);
            StreamIO::CopyRest(inflated, Dest);
            return;
        }
    }
    decrypted.seek(0);
    StreamIO::CopyRest(decrypted, Dest);
}
