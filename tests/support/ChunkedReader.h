#pragma once

#include <QByteArray>
#include <QIODevice>

namespace TestSupport {

// A sequential, read-only device over fixed bytes that hands out at most chunkSize bytes a
// read, like a pipe or socket does: code that assumes whole pieces per read fails on it.
class ChunkedReader : public QIODevice {
public:
    ChunkedReader(QByteArray data, qint64 chunkSize);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_chunkSize;
    qint64 m_pos = 0;
};

} // namespace TestSupport
