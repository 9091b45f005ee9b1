/*
 * Serves a byte array through QIODevice in pieces of limited size, with m_pos marking how far the
 * reads have come.
 */
#include "ChunkedReader.h"

namespace TestSupport {

ChunkedReader::ChunkedReader(QByteArray data, qint64 chunkSize)
    : m_data(std::move(data)), m_chunkSize(chunkSize) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 ChunkedReader::bytesAvailable() const {
    return m_data.size() - m_pos + QIODevice::bytesAvailable();
}

qint64 ChunkedReader::readData(char* data, qint64 maxSize) {
    // Ten bytes with a chunk size of 4 come as 4, 4, 2 and then 0.
    const qint64 n = qMin(qMin(maxSize, m_chunkSize), qint64(m_data.size()) - m_pos);
    memcpy(data, m_data.constData() + m_pos, size_t(n));
    m_pos += n;
    return n;
}

} // namespace TestSupport
