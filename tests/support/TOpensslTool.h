#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Runs the openssl command line tool. Tests use it as a second, independent implementation of
// the cryptography the program does itself, and to make their certificates.
namespace OpensslTool {

// Full path of the openssl program, empty when it is not installed.
QString Program();

// Runs openssl with the arguments, feeding it `input` on standard input. Gives standard output
// when the tool exits with 0; otherwise no value and, when `error` is given, why.
std::optional<QByteArray> Run(const QStringList& arguments, const QByteArray& input = {},
                              QString* error = nullptr);

// The AES key of the exchange with the server: SHA-256 of the UTF-8 key texts, second then first.
QByteArray ExchangeKey(const QByteArray& key1, const QByteArray& key2);

// An answer body as the server sends it: the 16-byte initialisation vector, then the AES-256-CBC
// cipher text (PKCS #7 padding) of `plainUtf8`, made by `openssl enc`. An empty `iv` draws 16
// random bytes. Gives an empty array when openssl fails (see `error`).
QByteArray EncryptForClient(const QByteArray& plainUtf8, const QByteArray& key1, const QByteArray& key2,
                            const QByteArray& iv = {}, QString* error = nullptr);

// The reverse through `openssl enc -d`: no value when the body is too short, the padding is bad or
// openssl fails otherwise.
std::optional<QByteArray> DecryptFromServer(const QByteArray& body, const QByteArray& key1,
                                            const QByteArray& key2, QString* error = nullptr);

} // namespace OpensslTool
