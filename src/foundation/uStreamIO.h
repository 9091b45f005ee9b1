#pragma once

#include <QtGlobal>

class QIODevice;

// Reading and writing of streams that raise on failure, as the stream layer of the program
// expects: a device error is never mistaken for the end of the data.
namespace StreamIO {

// Reads up to maxSize bytes; 0 means the end of the stream. Raises EReadError on a device error.
qint64 ReadSome(QIODevice& source, char* data, qint64 maxSize);
// Reads exactly size bytes or raises EReadError.
void ReadExactly(QIODevice& source, char* data, qint64 size);
// Writes all size bytes or raises EWriteError.
void WriteAll(QIODevice& dest, const char* data, qint64 size);
// Copies source from its current position to its end, in pieces of 4096 bytes.
void CopyRest(QIODevice& source, QIODevice& dest);
// Moves a random-access device back to its start; sequential devices stay where they are.
void Rewind(QIODevice& device);

} // namespace StreamIO
