#pragma once

#include "TGridReportData.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What every export writes beside the view's rows.
struct TGridExportOptions {
    // The document's title (HTML, XML, the workbook's properties).
    QString Title;
};

// Writes a view's report data in one file format. Writers lay out the visible items that are no
// pictures, one record a line (a row of a sheet), each group as a line with its text, indented by
// its level, and footers with their summaries.
class TGridExportWriter {
public:
    TGridExportWriter() = default;
    virtual ~TGridExportWriter();
    TGridExportWriter(const TGridExportWriter&) = delete;
    TGridExportWriter& operator=(const TGridExportWriter&) = delete;

    // Writes data to path, an empty file made for it. False when progress stopped the write or
    // the write failed; error then says why (empty when stopped). Reports progress by lines.
    virtual bool Write(const TGridReportData& data, const QString& path, const TGridExportOptions& options,
                       const TGridProgress& progress, QString& error) = 0;

    // Text with the characters XML 1.0 cannot hold (controls other than tab, line feed and carriage
    // return; lone surrogates; U+FFFE, U+FFFF) as U+FFFD.
    static QString XmlSafe(const QString& text);

protected:
    // Reports progress every few lines and at the end; false when it asks to stop.
    static bool Step(const TGridProgress& progress, qint64 done, qint64 total);
    // The columns written (pictures left out), as indexes into data's columns.
    static QList<int> TextColumns(const TGridReportData& data);

    // A UTF-8 text file written through a buffer.
    class TTextFile {
    public:
        explicit TTextFile(const QString& path);
        bool Open(QString& error);
        void Add(const QString& text) {
            m_buffer += text.toUtf8();
            Flush(false);
        }
        void Add(const char* text) {
            m_buffer += text;
            Flush(false);
        }
        bool Close(QString& error);

    private:
        void Flush(bool all);

        QFile m_file;
        QByteArray m_buffer;
        bool m_failed = false;
    };
};
