#pragma once

#include "Ciphers.h"

#include <QtGlobal>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// Stored in the frame as its number. Any number up to 255 can be held (and is refused when it
// has no cipher).
enum TEncryptionMethod : quint8 { tetNone = 0, tetDES = 1, tetBlowfish = 2, tetTwoFish = 3, tetRijndael = 4 };

// The methods a cipher can be created for. Every one of them runs Twofish.
inline constexpr std::array<quint8, 4> AvailableMethods = {tetDES, tetBlowfish, tetTwoFish, tetRijndael};
// The cipher class of a method number, none for tetNone and for numbers without a cipher.
std::optional<TCipherClass> MethodCipher(int Method);

class TEncryption;

// May put a stream of its own in ProcessedStream; the component then works on that one in
// place of OriginalStream and frees it.
using TEncryptionEvent = std::function<void(TEncryption& Sender, QIODevice& OriginalStream,
                                            std::unique_ptr<QIODevice>& ProcessedStream)>;

// Encrypts and compresses streams into "BINARYSTREAM" frames and reads them back.
class TEncryption {
public:
    TEncryption() = default;
    virtual ~TEncryption() = default;
    TEncryption(const TEncryption&) = delete;
    TEncryption& operator=(const TEncryption&) = delete;

    // Copies method, keys, compression flag and both events from Source.
    void Assign(const TEncryption& Source);

    TEncryptionMethod EncryptionMethod() const { return m_method; }
    void SetEncryptionMethod(TEncryptionMethod Value);
    TCryptoKey EncryptionSendKey() const { return m_sendKey; }
    void SetEncryptionSendKey(const TCryptoKey& Value);
    TCryptoKey EncryptionRecvKey() const { return m_recvKey; }
    void SetEncryptionRecvKey(const TCryptoKey& Value);
    bool UseCompression() const { return m_useCompression; }
    void SetUseCompression(bool Value);

    TEncryptionEvent OnBeforeEncryption;
    TEncryptionEvent OnAfterDecryption;

    // Encodes the whole of Source (from its start) into Dest as a frame, with the method, the
    // compression flag and the send key of this component.
    virtual void Encrypt(QIODevice& Source, QIODevice& Dest);
    // Decodes a frame from Source's current position into Dest with the receive key; method
    // and compression come from the frame.
    virtual void Decrypt(QIODevice& Source, QIODevice& Dest);

protected:
    virtual void AssignTo(TEncryption& Dest) const;
    virtual void DoBeforeEncryption(QIODevice& OriginalStream, std::unique_ptr<QIODevice>& ProcessedStream);
    virtual void DoAfterDecryption(QIODevice& OriginalStream, std::unique_ptr<QIODevice>& ProcessedStream);

private:
    TEncryptionMethod m_method = tetNone;
    TCryptoKey m_sendKey;
    TCryptoKey m_recvKey;
    bool m_useCompression = false;
};

// Most bytes a compressed frame body or TryZDecompress inflates to. Frames carry the branding
// document, a few KB; a larger result is damage or a decompression bomb.
inline constexpr qint64 MaxInflatedSize = 1024 * 1024;

// Writes Source, from its current position to its end, into Dest as a frame. An empty key
// means the build's branding key. Raises EEncryptionError for a method without a cipher.
void EncodeStream(QIODevice& Source, QIODevice& Dest, TEncryptionMethod Method, bool UseCompression,
                  const TCryptoKey& Key);
// Reads a frame from Source's current position into Dest; input that is no frame is copied
// as it is. An empty key means the build's branding key. Raises EEncryptionError for unknown
// flags or a method without a cipher, EZDecompressionError for damaged zlib data and for a
// compressed body whose stored size is more than MaxInflatedSize, and EReadError for data that
// ends early.
void DecodeStream(QIODevice& Source, QIODevice& Dest, const TCryptoKey& Key);

// Decodes a frame with the build's branding key.
void DecryptWithDefaultKey(QIODevice& Source, QIODevice& Dest);
// Inflates Source, a zlib stream from its start, into Dest. False on any error, and when the
// stream inflates to more than MaxInflatedSize bytes; Dest may then hold part of the output.
bool TryZDecompress(QIODevice& Source, QIODevice& Dest);
// Decodes a frame with the branding key; when TryInflate is set and the result is a zlib
// stream, Dest receives it inflated, otherwise as it is.
void DecryptToStream(QIODevice& Source, QIODevice& Dest, bool TryInflate);
