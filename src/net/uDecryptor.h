#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

// The encrypted exchange with the makers' server. An encrypted stream is a 16-byte initialisation
// vector followed by the AES-256-CBC cipher text (PKCS #7 padding) of the plain bytes. The key is
// the SHA-256 digest of the UTF-8 of the second key text followed by the first; it is made for
// each operation, kept only for its length, and never written anywhere. Every function works on
// its own objects, so any number of threads may use them at once.

// The key and initialisation vector of one operation; the key is wiped when it is freed.
struct TKeyMaterial {
    TKeyMaterial() = default;
    ~TKeyMaterial();
    TKeyMaterial(const TKeyMaterial&) = delete;
    TKeyMaterial& operator=(const TKeyMaterial&) = delete;

    QByteArray Key; // 32 bytes
    QByteArray IV;  // 16 bytes
};

constexpr int AESBlockSize = 16;

// Key from the two key texts; the vector is IV when given, otherwise 16 random bytes from the
// system's cryptographic generator.
std::unique_ptr<TKeyMaterial> MakeKeyMaterial(const QString& First, const QString& Second,
                                              const QByteArray& IV = {});
// Up to Count bytes from the stream's position, in an array of Count bytes (zeros past the end).
QByteArray ReadBytes(QIODevice& Stream, int Count);
// The whole array at the stream's position; false when the stream took less.
bool WriteBytes(QIODevice& Stream, const QByteArray& Bytes);
// Decrypts an encrypted stream from Source's position to its end into Dest at its position.
// Nothing is written unless the whole stream decrypts (a short or ragged stream, another key,
// bad padding): no part of a failed decryption is ever handed on, and no error is reported.
void AESDecryptStream(QIODevice& Source, QIODevice& Dest, const QString& First, const QString& Second);
// Encrypts Source from its position to its end into Dest: a fresh random vector, then the cipher
// text. Errors are swallowed.
void AESEncryptStream(QIODevice& Source, QIODevice& Dest, const QString& First, const QString& Second);
// The encrypted stream of the UTF-8 bytes of Text as Base64 in lines of 64 characters joined by
// CR LF; empty text gives empty text.
QString AESEncryptText(const QString& Text, const QString& First, const QString& Second);
