#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

class QIODevice;

// Decodes an answer body as it arrives, by its "Content-Encoding" (none, gzip or deflate, the
// encodings the downloader asks for), into a target device. It counts what it reads and what it
// writes against one bound, and it knows whether an encoded body came to its proper end: a body
// cut short, damaged, or larger than the bound is never taken for a whole answer.
class THttpBodyDecoder {
public:
    enum class TResult {
        Ok,
        Damaged,     // not a stream of the named encoding
        TooLarge,    // more than the bound, read or decoded
        WriteFailed, // the target took less than it was given
    };

    explicit THttpBodyDecoder(qint64 maxSize);
    ~THttpBodyDecoder();
    THttpBodyDecoder(const THttpBodyDecoder&) = delete;
    THttpBodyDecoder& operator=(const THttpBodyDecoder&) = delete;

    // The answer's "Content-Encoding" header, before the first Write. False for an encoding the
    // downloader never asks for (the body cannot be decoded then).
    bool SetEncoding(const QByteArray& contentEncoding);
    // Decodes the next bytes of the body into target; writes at most the bound in all.
    TResult Write(const QByteArray& data, QIODevice& target);
    // The body is whole: nothing was encoded, nothing arrived, or the encoded stream ended.
    bool Complete() const;
    // Bytes written to the target so far.
    qint64 Decoded() const { return m_decoded; }

private:
    enum class TEncoding { Identity, Gzip, Deflate };
    class TInflater;

    TResult Put(const char* data, qint64 size, QIODevice& target);
    TResult Inflate(const char* data, qint64 size, QIODevice& target);

    qint64 m_maxSize;
    qint64 m_read = 0;
    qint64 m_decoded = 0;
    TEncoding m_encoding = TEncoding::Identity;
    // The first bytes of a deflate body, until they tell a zlib stream from raw deflate data.
    QByteArray m_head;
    std::unique_ptr<TInflater> m_inflater;
    bool m_ended = false;
};
