#pragma once

#include "Encryption.h"

#include <QByteArray>

// Data for the tests of the stream encryption component and the branding reader.
namespace TestSupport {

// Bytes from a seeded generator: the same seed gives the same bytes.
QByteArray RandomBytes(qsizetype size, quint32 seed);
// zlib format at level 9, made with zlib itself rather than with the code under test.
QByteArray ZlibCompress(const QByteArray& data);
// data written through EncodeStream.
QByteArray EncodeFrame(const QByteArray& data, TEncryptionMethod method, bool compress,
                       const TCryptoKey& key = {});

} // namespace TestSupport
