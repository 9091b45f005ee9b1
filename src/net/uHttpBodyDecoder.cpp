/*
 * Turns the chunks of an HTTP answer body into decoded bytes on a target device, using zlib for
 * gzip and deflate. SetEncoding comes first, because it picks the path Write takes: identity bytes
 * go straight to Put, encoded ones through Inflate, which passes each piece of output to Put.
 * Decoding state survives between calls, so chunks may split the stream anywhere. After the last
 * chunk, Complete tells a whole body from a cut one.
 */
#include "uHttpBodyDecoder.h"

#include <QIODevice>

#include <zlib.h>

#include <array>

namespace {

// Adding 16 makes zlib expect a gzip header and trailer; a negative value means raw data with
// neither header nor checksum.
constexpr int GzipWindowBits = 15 + 16;
constexpr int ZlibWindowBits = 15;
constexpr int RawDeflateWindowBits = -15;

// Whether two bytes begin a zlib stream (deflate method, header check) rather than raw deflate
// data, which some servers send as "deflate".
bool isZlibHeader(uchar first, uchar second) {
    // For example 0x78 0x9C passes: the low four bits of 0x78 are 8, and 0x789C is 30876, which is
    // 31 * 996.
    return (first & 0x0F) == Z_DEFLATED && ((first << 8) | second) % 31 == 0;
}

} // namespace

class THttpBodyDecoder::TInflater {
public:
    explicit TInflater(int windowBits) { m_ready = inflateInit2(&m_zs, windowBits) == Z_OK; }
    ~TInflater() {
        if (m_ready)
            inflateEnd(&m_zs);
    }
    // zlib's internal state points back to its z_stream, so a copy would not work and both objects
    // would end the same state.
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    bool Ready() const { return m_ready; }
    z_stream& Stream() { return m_zs; }
    bool Reset() { return inflateReset(&m_zs) == Z_OK; }

private:
    z_stream m_zs{};
    bool m_ready = false;
};

THttpBodyDecoder::THttpBodyDecoder(qint64 maxSize) : m_maxSize(qMax<qint64>(maxSize, 0)) {}

THttpBodyDecoder::~THttpBodyDecoder() = default;

bool THttpBodyDecoder::SetEncoding(const QByteArray& contentEncoding) {
    const QByteArray name = contentEncoding.trimmed().toLower();
    m_inflater.reset();
    if (name.isEmpty() || name == "identity") {
        m_encoding = TEncoding::Identity;
        return true;
    }
    if (name == "gzip" || name == "x-gzip") {
        m_encoding = TEncoding::Gzip;
        m_inflater = std::make_unique<TInflater>(GzipWindowBits);
        return m_inflater->Ready();
    }
    if (name == "deflate") {
        // The inflater is made once the first two bytes tell which kind of deflate data it is.
        m_encoding = TEncoding::Deflate;
        return true;
    }
    return false;
}

bool THttpBodyDecoder::Complete() const {
    // An encoded body of no bytes counts as whole, but a single deflate byte still held in m_head
    // does not, since m_read is then 1.
    return m_encoding == TEncoding::Identity || m_ended || m_read == 0;
}

THttpBodyDecoder::TResult THttpBodyDecoder::Write(const QByteArray& data, QIODevice& target) {
    if (data.isEmpty())
        return TResult::Ok;
    // m_read never passes m_maxSize, so the subtraction cannot go negative. With a bound of 100
    // and 90 read, 10 more bytes pass and 11 are refused.
    if (data.size() > m_maxSize - m_read)
        return TResult::TooLarge;
    m_read += data.size();
    switch (m_encoding) {
    case TEncoding::Identity:
        return Put(data.constData(), data.size(), target);
    case TEncoding::Gzip:
        return Inflate(data.constData(), data.size(), target);
    case TEncoding::Deflate:
        break;
    }
    if (m_inflater)
        return Inflate(data.constData(), data.size(), target);
    m_head += data;
    if (m_head.size() < 2)
        return TResult::Ok;
    const bool zlib = isZlibHeader(uchar(m_head.at(0)), uchar(m_head.at(1)));
    m_inflater = std::make_unique<TInflater>(zlib ? ZlibWindowBits : RawDeflateWindowBits);
    if (!m_inflater->Ready())
        return TResult::Damaged;
    const QByteArray head = std::exchange(m_head, QByteArray());
    return Inflate(head.constData(), head.size(), target);
}

THttpBodyDecoder::TResult THttpBodyDecoder::Put(const char* data, qint64 size, QIODevice& target) {
    // Checked before writing, so a small body that expands enormously stops at the bound.
    if (size > m_maxSize - m_decoded)
        return TResult::TooLarge;
    if (target.write(data, size) != size)
        return TResult::WriteFailed;
    m_decoded += size;
    return TResult::Ok;
}

THttpBodyDecoder::TResult THttpBodyDecoder::Inflate(const char* data, qint64 size, QIODevice& target) {
    if (!m_inflater || !m_inflater->Ready())
        return TResult::Damaged;
    z_stream& zs = m_inflater->Stream();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = uInt(size);
    std::array<char, 16 * 1024> out;
    while (true) {
        // The end may have been reached in an earlier call, so a gzip member starting in a new
        // chunk is recognised here too. The reset keeps the unread input, and clearing m_ended
        // makes a cut second member leave the body incomplete.
        if (m_ended) {
            // Another gzip member continues the body; anything else after the end is not part of it.
            if (zs.avail_in == 0 || m_encoding != TEncoding::Gzip || *zs.next_in != 0x1F)
                return TResult::Ok;
            if (!m_inflater->Reset())
                return TResult::Damaged;
            m_ended = false;
        }
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible, as when the previous pass filled
        // the buffer exactly and used up the input; the checks below sort it out.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            return TResult::Damaged;
        const qint64 produced = qint64(out.size()) - zs.avail_out;
        if (produced > 0) {
            const TResult result = Put(out.data(), produced, target);
            if (result != TResult::Ok)
                return result;
        }
        if (rc == Z_STREAM_END) {
            m_ended = true;
            continue;
        }
        // Everything taken and nothing more to give: wait for the next bytes.
        if (zs.avail_in == 0 && zs.avail_out > 0)
            return TResult::Ok;
        // No progress with room on both sides cannot end well.
        if (rc == Z_BUF_ERROR && zs.avail_out > 0)
            return TResult::Damaged;
    }
}
