#pragma once

#include <QtGlobal>

class QIODevice;

// zlib streams (zlib format with header) between devices, in pieces of 4096 bytes.
namespace ZStream {

// Compresses source from its current position to its end into dest, at level 9.
void Compress(QIODevice& source, QIODevice& dest);
// Inflates the zlib stream at source's position and writes exactly size bytes of its output
// into dest; output beyond size and input after the stream are left alone. Raises
// EZDecompressionError for damaged data and EReadError when the stream holds fewer bytes
// (or size is negative, or more than the rest of source could ever inflate to).
void DecompressExactly(QIODevice& source, QIODevice& dest, qint64 size);
// Inflates the zlib stream at source's position into dest up to its end. Raises
// EZDecompressionError for damaged data and for a stream that inflates to more than maxSize
// bytes (dest then holds at most maxSize of them), and EReadError for a stream that is cut short.
void DecompressAll(QIODevice& source, QIODevice& dest, qint64 maxSize);

} // namespace ZStream
