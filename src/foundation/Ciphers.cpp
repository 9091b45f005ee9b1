#include "Ciphers.h"

#include "uErrors.h"
#include "uStreamIO.h"

#include <QIODevice>

#include <nettle/memxor.h>
#include <nettle/twofish.h>

#include <array>
#include <cstring>
#include <strings.h>

namespace {

constexpr int BlockSize = TWOFISH_BLOCK_SIZE;
using Block = std::array<uint8_t, BlockSize>;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Twofish over nettle's block function. Keys shorter than a Twofish key size are padded with
// zero bytes to the next one (16, 24 or 32 bytes).
class TDECCipher::TBlockCipher {
public:
    explicit TBlockCipher(const QByteArray& key) {
        std::array<uint8_t, TWOFISH_MAX_KEY_SIZE> padded{};
        std::memcpy(padded.data(), key.constData(), size_t(key.size()));
        size_t length = TWOFISH128_KEY_SIZE;
        if (key.size() > TWOFISH192_KEY_SIZE)
            length = TWOFISH256_KEY_SIZE;
        else if (key.size() > TWOFISH128_KEY_SIZE)
            length = TWOFISH192_KEY_SIZE;
        twofish_set_key(&m_ctx, length, padded.data());
        explicit_bzero(padded.data(), padded.size());
    }
    ~TBlockCipher() { explicit_bzero(&m_ctx, sizeof m_ctx); }
    TBlockCipher(const TBlockCipher&) = delete;
    TBlockCipher& operator=(const TBlockCipher&) = delete;

    void Encrypt(uint8_t* dst, const uint8_t* src) const { twofish_encrypt(&m_ctx, BlockSize, dst, src); }
    void Decrypt(uint8_t* dst, const uint8_t* src) const { twofish_decrypt(&m_ctx, BlockSize, dst, src); }

private:
    twofish_ctx m_ctx;
};

TDECCipher::TDECCipher(TCipherClass CipherClass, const TCryptoKey& Key) {
    Q_UNUSED(CipherClass); // Twofish is the only block cipher there is
    // Two digits a byte; an odd last digit is not used, and at most a 256-bit key is taken.
    const qsizetype length = qMin<qsizetype>(Key.size() / 2, TWOFISH_MAX_KEY_SIZE);
    for (char c : Key) {
        if (hexDigit(c) < 0)
            throw EEncryptionError(QStringLiteral("The key may hold hexadecimal digits only"));
    }
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(hexDigit(Key[2 * i]) << 4 | hexDigit(Key[2 * i + 1]));
    m_cipher = std::make_unique<TBlockCipher>(bytes);
    explicit_bzero(bytes.data(), size_t(bytes.size()));
}

TDECCipher::~TDECCipher() = default;

void TDECCipher::EncryptStream(QIODevice& Source, QIODevice& Dest) {
    Process(Source, Dest, true);
}

void TDECCipher::DecryptStream(QIODevice& Source, QIODevice& Dest) {
    Process(Source, Dest, false);
}

// The chain, the same for both directions except for the block step:
//   F0 = E(FF..FF)
//   encryption of a full block: C = E(P xor F), F = C xor F
//   decryption of a full block: P = D(C) xor F, F = C xor F
//   a last partial block of r bytes: out = in xor the first r bytes of E(F)
// Existing branding files were written this way, so it must not change.
void TDECCipher::Process(QIODevice& Source, QIODevice& Dest, bool encrypting) {
    Block feedback;
    Block scratch;
    scratch.fill(0xFF);
    m_cipher->Encrypt(feedback.data(), scratch.data());

    std::array<uint8_t, PieceSize> in;
    std::array<uint8_t, PieceSize> out;
    qint64 pending = 0; // bytes of an incomplete block carried over from the last read
    for (;;) {
        const qint64 n =
            StreamIO::ReadSome(Source, reinterpret_cast<char*>(in.data()) + pending, PieceSize - pending);
        if (n == 0)
            break;
        pending += n;
        const qint64 whole = pending - pending % BlockSize;
        for (qint64 i = 0; i < whole; i += BlockSize) {
            const uint8_t* src = in.data() + i;
            uint8_t* dst = out.data() + i;
            if (encrypting) {
                memxor3(scratch.data(), src, feedback.data(), BlockSize);
                m_cipher->Encrypt(dst, scratch.data());
                memxor(feedback.data(), dst, BlockSize);
            } else {
                m_cipher->Decrypt(scratch.data(), src);
                memxor3(dst, scratch.data(), feedback.data(), BlockSize);
                memxor(feedback.data(), src, BlockSize);
            }
        }
        StreamIO::WriteAll(Dest, reinterpret_cast<const char*>(out.data()), whole);
        pending -= whole;
        std::memmove(in.data(), in.data() + whole, size_t(pending));
    }
    if (pending > 0) {
        m_cipher->Encrypt(scratch.data(), feedback.data());
        memxor3(out.data(), in.data(), scratch.data(), size_t(pending));
        StreamIO::WriteAll(Dest, reinterpret_cast<const char*>(out.data()), pending);
    }
    explicit_bzero(feedback.data(), feedback.size());
    explicit_bzero(scratch.data(), scratch.size());
    explicit_bzero(in.data(), in.size());
    explicit_bzero(out.data(), out.size());
}
