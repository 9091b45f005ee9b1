#pragma once

#include <QByteArray>

#include <memory>

class QIODevice;

// A key as text: hexadecimal digits, two a byte, high digit first.
using TCryptoKey = QByteArray;

// The block ciphers the stream cipher can run over.
enum class TCipherClass { Twofish };

// A stream cipher: the output has exactly the length of the input.
class TBaseCipher {
public:
    virtual ~TBaseCipher() = default;
    // Encrypts Source from its current position to its end, writing at Dest's position.
    virtual void EncryptStream(QIODevice& Source, QIODevice& Dest) = 0;
    // Decrypts Source from its current position to its end, writing at Dest's position.
    virtual void DecryptStream(QIODevice& Source, QIODevice& Dest) = 0;
};

// A block cipher keyed from hexadecimal key text, with no initialisation vector, chained as
// the branding frame expects (see Ciphers.cpp). Every call starts the chain afresh.
class TDECCipher : public TBaseCipher {
public:
    // Raises EEncryptionError when Key holds anything but hexadecimal digits.
    TDECCipher(TCipherClass CipherClass, const TCryptoKey& Key);
    ~TDECCipher() override;
    TDECCipher(const TDECCipher&) = delete;
    TDECCipher& operator=(const TDECCipher&) = delete;

    void EncryptStream(QIODevice& Source, QIODevice& Dest) override;
    void DecryptStream(QIODevice& Source, QIODevice& Dest) override;

    // Bytes handled per read and write.
    static constexpr int PieceSize = 4096;

private:
    class TBlockCipher;
    void Process(QIODevice& Source, QIODevice& Dest, bool encrypting);

    std::unique_ptr<TBlockCipher> m_cipher;
};
