/*
 * Encrypts and decrypts byte streams with AES-256 in CBC mode under a key derived from two texts.
 * Encryption pads the plain bytes and writes the vector ahead of the cipher text; decryption reads
 * that vector back, derives the key again and strips the padding before it writes. The order of
 * the texts and the stream layout therefore have to change on both sides together.
 */
#include "uDecryptor.h"

#include <QBuffer>
#include <QIODevice>
#include <QRandomGenerator>
#include <cstring>
#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/sha2.h>

namespace {

void wipe(void* data, size_t size) {
    explicit_bzero(data, size);
}

void wipe(QByteArray& bytes) {
    // Calling data() on a shared array would detach it and zero a fresh copy, so only an array
    // with a single holder is overwritten.
    if (!bytes.isEmpty() && !bytes.isDetached())
        bytes.clear(); // another holder still needs the bytes; drop only ours
    else if (!bytes.isEmpty())
        wipe(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

// The expanded AES key of one operation, wiped when it goes.
class TAesKey {
public:
    TAesKey(const TKeyMaterial& material, bool decrypting) {
        const auto* key = reinterpret_cast<const uint8_t*>(material.Key.constData());
        if (decrypting)
            aes256_set_decrypt_key(&m_ctx, key);
        else
            aes256_set_encrypt_key(&m_ctx, key);
    }
    ~TAesKey() { wipe(&m_ctx, sizeof m_ctx); }
    TAesKey(const TAesKey&) = delete;
    TAesKey& operator=(const TAesKey&) = delete;
    const aes256_ctx* Context() const { return &m_ctx; }

private:
    aes256_ctx m_ctx;
};

// Decrypts cipher into plain; false, with plain empty, when it is not a whole padded text.
bool decryptBlocks(const TKeyMaterial& material, const QByteArray& cipher, QByteArray& plain) {
    if (cipher.isEmpty() || cipher.size() % AESBlockSize != 0)
        return false;
    const TAesKey key(material, true);
    // cbc_decrypt moves the vector on as it works, so it gets a copy and material.IV keeps its
    // value.
    QByteArray iv = material.IV;
    plain.resize(cipher.size());
    cbc_decrypt(key.Context(), reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), AESBlockSize,
                reinterpret_cast<uint8_t*>(iv.data()), size_t(cipher.size()),
                reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(cipher.constData()));
    // The last byte gives the padding length, and each padding byte must equal it: 16 decrypted
    // bytes ending in five 5s leave 11. A length of 0 or above 16 is refused, which also keeps the
    // loop inside plain, as that holds at least one block.
    const int pad = static_cast<unsigned char>(plain.back());
    bool padded = pad >= 1 && pad <= AESBlockSize;
    for (int i = 1; padded && i <= pad; ++i)
        padded = static_cast<unsigned char>(plain[plain.size() - i]) == pad;
    if (!padded) {
        wipe(plain);
        return false;
    }
    plain.chop(pad);
    return true;
}

} // namespace

TKeyMaterial::~TKeyMaterial() {
    wipe(Key);
}

std::unique_ptr<TKeyMaterial> MakeKeyMaterial(const QString& First, const QString& Second,
                                              const QByteArray& IV) {
    auto material = std::make_unique<TKeyMaterial>();
    // The second text goes first: "ab" and "cd" are hashed as "cdab". Another order gives another
    // key, and existing streams would no longer decrypt.
    QByteArray text = (Second + First).toUtf8();
    sha256_ctx hash;
    sha256_init(&hash);
    sha256_update(&hash, size_t(text.size()), reinterpret_cast<const uint8_t*>(text.constData()));
    material->Key.resize(SHA256_DIGEST_SIZE);
    sha256_digest(&hash, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(material->Key.data()));
    wipe(&hash, sizeof hash);
    wipe(text);
    if (!IV.isEmpty()) {
        material->IV = IV;
    } else {
        material->IV.resize(AESBlockSize);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(material->IV.data()),
                                              AESBlockSize / int(sizeof(quint32)));
    }
    return material;
}

QByteArray ReadBytes(QIODevice& Stream, int Count) {
    QByteArray bytes(Count, '\0');
    qint64 done = 0;
    // A device may give fewer bytes than asked, so reading goes on until Count is reached or a
    // read returns nothing.
    while (done < Count) {
        const qint64 got = Stream.read(bytes.data() + done, Count - done);
        if (got <= 0)
            break;
        done += got;
    }
    return bytes;
}

bool WriteBytes(QIODevice& Stream, const QByteArray& Bytes) {
    return Bytes.isEmpty() || Stream.write(Bytes) == Bytes.size();
}

void AESDecryptStream(QIODevice& Source, QIODevice& Dest, const QString& First, const QString& Second) {
    // A stream shorter than 16 bytes gives a zero-filled vector, but then no cipher text is left
    // and decryptBlocks refuses it.
    const QByteArray iv = ReadBytes(Source, AESBlockSize);
    const std::unique_ptr<TKeyMaterial> material = MakeKeyMaterial(First, Second, iv);
    const QByteArray cipher = Source.readAll();
    QByteArray plain;
    if (decryptBlocks(*material, cipher, plain))
        WriteBytes(Dest, plain);
    wipe(plain);
}

void AESEncryptStream(QIODevice& Source, QIODevice& Dest, const QString& First, const QString& Second) {
    const std::unique_ptr<TKeyMaterial> material = MakeKeyMaterial(First, Second);
    QByteArray plain = Source.readAll();
    // Between 1 and 16 bytes are added: 20 plain bytes get 12 to make 32, while 32 get a full 16
    // to make 48, because decryption expects padding even after whole blocks.
    const int pad = AESBlockSize - int(plain.size() % AESBlockSize);
    plain.append(QByteArray(pad, char(pad)));
    QByteArray cipher(plain.size(), '\0');
    {
        const TAesKey key(*material, false);
        // A copy, since the vector written to Dest below must be the one encryption started from.
        QByteArray iv = material->IV;
        cbc_encrypt(key.Context(), reinterpret_cast<nettle_cipher_func*>(aes256_encrypt), AESBlockSize,
                    reinterpret_cast<uint8_t*>(iv.data()), size_t(plain.size()),
                    reinterpret_cast<uint8_t*>(cipher.data()),
                    reinterpret_cast<const uint8_t*>(plain.constData()));
    }
    wipe(plain);
    if (WriteBytes(Dest, material->IV))
        WriteBytes(Dest, cipher);
}

QString AESEncryptText(const QString& Text, const QString& First, const QString& Second) {
    if (Text.isEmpty())
        return QString();
    QBuffer plain;
    plain.setData(Text.toUtf8());
    plain.open(QIODevice::ReadOnly);
    QBuffer encrypted;
    encrypted.open(QIODevice::WriteOnly);
    AESEncryptStream(plain, encrypted, First, Second);
    const QByteArray base64 = encrypted.data().toBase64();
    QStringList lines;
    // 33 UTF-8 bytes pad to 48 and with the vector make 64, which is 88 Base64 characters: one
    // line of 64 and one of 24.
    for (qsizetype at = 0; at < base64.size(); at += 64)
        lines.append(QString::fromLatin1(base64.mid(at, 64)));
    return lines.join(QStringLiteral("\r\n"));
}
