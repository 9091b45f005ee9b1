/*
 * Produces test bytes in memory: repeatable random data, zlib streams and encoded frames, each
 * returned as a byte array.
 */
#include "FrameFixtures.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <zlib.h>

namespace TestSupport {

QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray data(size, '\0');
    for (char& c : data)
        c = char(gen.bounded(256));
    return data;
}

QByteArray ZlibCompress(const QByteArray& data) {
    // compressBound gives the largest size the result can need. compress2 then writes the real
    // length back into size, and the buffer is cut to it.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9) != Z_OK)
        qFatal("zlib failed to compress test data");
    out.resize(qsizetype(size));
    return out;
}

QByteArray EncodeFrame(const QByteArray& data, TEncryptionMethod method, bool compress,
                       const TCryptoKey& key) {
    // EncodeStream works between devices, so both arrays are wrapped in open buffers.
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EncodeStream(in, out, method, compress, key);
    return out.data();
}

} // namespace TestSupport
