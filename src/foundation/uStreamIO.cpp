/*
 * Wraps QIODevice calls so that failures become exceptions. ReadExactly and CopyRest read through
 * ReadSome, so neither has to handle a negative count. CopyRest writes each piece in full before
 * it reads the next.
 */
#include "uStreamIO.h"

#include "uErrors.h"

#include <QIODevice>

namespace {
constexpr qint64 CopyPieceSize = 4096;
}

namespace StreamIO {

qint64 ReadSome(QIODevice& source, char* data, qint64 maxSize) {
    const qint64 n = source.read(data, maxSize);
    if (n < 0)
        throw EReadError(QStringLiteral("Stream read error"));
    return n;
}

void ReadExactly(QIODevice& source, char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = ReadSome(source, data + done, size - done);
        // Data that ends before size bytes have arrived is an error here, whereas CopyRest takes
        // the same 0 as its normal end.
        if (n == 0)
            throw EReadError(QStringLiteral("Stream read error"));
        done += n;
    }
}

void WriteAll(QIODevice& dest, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = dest.write(data + done, size - done);
        // Zero counts as a failure too, or a device that takes nothing would keep this loop
        // running forever.
        if (n <= 0)
            throw EWriteError(QStringLiteral("Stream write error"));
        done += n;
    }
}

void CopyRest(QIODevice& source, QIODevice& dest) {
    char piece[CopyPieceSize];
    for (;;) {
        const qint64 n = ReadSome(source, piece, CopyPieceSize);
        if (n == 0)
            return;
        WriteAll(dest, piece, n);
    }
}

void Rewind(QIODevice& device) {
    if (!device.isSequential())
        device.seek(0);
}

} // namespace StreamIO
