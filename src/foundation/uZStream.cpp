/*
 * Moves data through zlib from one device to another with fixed input and output buffers, so
 * memory use doesn't grow with the data. Compress drives deflate directly, while both
 * decompressing functions share Inflater::Run and differ in what the limit means: the amount to
 * deliver, or a ceiling. Run returns false when the data ends too early, which its callers turn
 * into EReadError; errors that zlib reports are thrown from inside it.
 */
#include "uZStream.h"

#include "uErrors.h"
#include "uStreamIO.h"

#include <QIODevice>

#include <zlib.h>

#include <array>

namespace {

constexpr qint64 PieceSize = 4096;
// Deflate never does better than 1032 to 1 (258 bytes from two bits).
constexpr qint64 MaxInflationRatio = 1032;

[[noreturn]] void raiseZError(const z_stream& zs, int code) {
    const char* text = zs.msg ? zs.msg : zError(code);
    throw EZDecompressionError(QString::fromLatin1(text));
}

[[noreturn]] void raiseShortStream() {
    throw EReadError(QStringLiteral("Stream read error"));
}

class Inflater {
public:
    Inflater() {
        const int rc = inflateInit(&m_zs);
        if (rc != Z_OK)
            raiseZError(m_zs, rc);
    }
    ~Inflater() { inflateEnd(&m_zs); }
    // A copy would share the zlib state behind m_zs, and both destructors would end it.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates into dest until the stream ends, writing at most limit bytes. With exact set it stops
    // once limit bytes are written, the stream ended or not; otherwise output beyond limit raises
    // EZDecompressionError. Returns false when source ended before the stream (or, with exact,
    // before limit bytes).
    bool Run(QIODevice& source, QIODevice& dest, qint64 limit, bool exact) {
        std::array<Bytef, PieceSize> in;
        std::array<Bytef, PieceSize> out;
        qint64 written = 0;
        bool sourceEnded = false;
        while (!exact || written < limit) {
            // Refills only once zlib has used up the last piece. After the source has ended,
            // inflate is still called with no input, since it may hold output that didn't fit
            // before.
            if (m_zs.avail_in == 0 && !sourceEnded) {
                const qint64 n = StreamIO::ReadSome(source, reinterpret_cast<char*>(in.data()), PieceSize);
                sourceEnded = n == 0;
                m_zs.next_in = in.data();
                m_zs.avail_in = uInt(n);
            }
            m_zs.next_out = out.data();
            m_zs.avail_out = uInt(out.size());
            const int rc = inflate(&m_zs, Z_NO_FLUSH);
            // Z_BUF_ERROR isn't fatal: it says only that this call could make no progress, which
            // is judged below.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                raiseZError(m_zs, rc);
            qint64 produced = qint64(out.size()) - m_zs.avail_out;
            // With limit 5000, a full first buffer leaves 904 bytes to go. If the second is full
            // too, exact mode writes just 904 of it, and the other mode raises before writing any
            // of it.
            if (produced > limit - written) {
                if (!exact) {
                    throw EZDecompressionError(
                        QStringLiteral("The compressed data inflates to more than %1 bytes").arg(limit));
                }
                produced = limit - written;
            }
            StreamIO::WriteAll(dest, reinterpret_cast<const char*>(out.data()), produced);
            written += produced;
            if (rc == Z_STREAM_END)
                return !exact || written == limit;
            if (rc == Z_BUF_ERROR && sourceEnded)
                return false; // no progress possible and no more input
        }
        return true;
    }

private:
    z_stream m_zs{};
};

} // namespace

namespace ZStream {

void Compress(QIODevice& source, QIODevice& dest) {
    z_stream zs{};
    int rc = deflateInit(&zs, 9);
    if (rc != Z_OK)
        throw EWriteError(QString::fromLatin1(zError(rc)));
    std::array<Bytef, PieceSize> in;
    std::array<Bytef, PieceSize> out;
    try {
        int flush = Z_NO_FLUSH;
        while (flush != Z_FINISH) {
            const qint64 n = StreamIO::ReadSome(source, reinterpret_cast<char*>(in.data()), PieceSize);
            // Z_FINISH goes with the empty read, so an empty source still yields a complete zlib
            // stream.
            flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
            zs.next_in = in.data();
            zs.avail_in = uInt(n);
            // A full output buffer may mean that deflate has more to give for the same input, so
            // it is called again until it leaves room.
            do {
                zs.next_out = out.data();
                zs.avail_out = uInt(out.size());
                rc = deflate(&zs, flush);
                StreamIO::WriteAll(dest, reinterpret_cast<const char*>(out.data()),
                                   qint64(out.size()) - zs.avail_out);
            } while (zs.avail_out == 0);
        }
    } catch (...) {
        // z_stream is a plain C struct, so its memory would leak if a device error skipped this.
        deflateEnd(&zs);
        throw;
    }
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw EWriteError(QString::fromLatin1(zError(rc)));
}

void DecompressExactly(QIODevice& source, QIODevice& dest, qint64 size) {
    // A size that cannot be right is refused before anything is inflated.
    if (size < 0)
        raiseShortStream();
    // Only a random-access source can tell what is left: 10 remaining bytes allow a size of at
    // most 10320.
    if (!source.isSequential() && size > (source.size() - source.pos()) * MaxInflationRatio)
        raiseShortStream();
    if (size == 0)
        return;
    Inflater inflater;
    if (!inflater.Run(source, dest, size, true))
        raiseShortStream();
}

void DecompressAll(QIODevice& source, QIODevice& dest, qint64 maxSize) {
    Inflater inflater;
    // A negative maxSize counts as 0, so the first byte of output raises.
    if (!inflater.Run(source, dest, qMax<qint64>(maxSize, 0), false))
        raiseShortStream();
}

} // namespace ZStream
