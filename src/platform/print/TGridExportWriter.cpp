/*
 * Holds what the export formats share: cleaning text, pacing progress, choosing columns and a
 * buffered file that remembers a failed write until it is closed.
 */
#include "TGridExportWriter.h"

TGridExportWriter::~TGridExportWriter() = default;

QString TGridExportWriter::XmlSafe(const QString& text) {
    QString safe;
    safe.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A valid pair is copied whole and skipped, so any surrogate reaching the next test is a
        // lone one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe += c;
            safe += text[++i];
        } else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() || u == 0xFFFE ||
                   u == 0xFFFF) {
            safe += QChar(0xFFFD);
        } else {
            safe += c;
        }
    }
    return safe;
}

// With 600 lines it reports at 256, 512 and 600. Without a progress function the work goes on.
bool TGridExportWriter::Step(const TGridProgress& progress, qint64 done, qint64 total) {
    if (!progress || (done % 256 != 0 && done != total))
        return true;
    return progress(done, total);
}

QList<int> TGridExportWriter::TextColumns(const TGridReportData& data) {
    QList<int> columns;
    for (int c = 0; c < data.Columns().size(); ++c) {
        if (!data.Columns()[c].Picture)
            columns.append(c);
    }
    return columns;
}

TGridExportWriter::TTextFile::TTextFile(const QString& path) : m_file(path) {}

bool TGridExportWriter::TTextFile::Open(QString& error) {
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    error = m_file.errorString();
    return false;
}

// Writes once 64 KiB are gathered, or any rest when all is set. After a failure further text is
// discarded, so the buffer cannot grow.
void TGridExportWriter::TTextFile::Flush(bool all) {
    if (m_buffer.size() < (all ? 1 : 1 << 16))
        return;
    if (!m_failed && m_file.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.clear();
}

bool TGridExportWriter::TTextFile::Close(QString& error) {
    Flush(true);
    if (!m_failed && !m_file.flush())
        m_failed = true;
    // The error text is read before the file is closed, as closing resets it.
    if (m_failed)
        error = m_file.errorString();
    m_file.close();
    return !m_failed;
}
