#pragma once

#include "TGridExportWriter.h"

#include <QString>
#include <memory>

class TGridView;

// The file formats a view exports to.
enum class TGridExportFormat { CSV, Excel, HTML, Text, XML };

// How an export ended.
struct TGridExportResult {
    enum TStatus { Written, Cancelled, Failed };
    TStatus Status = Written;
    // Failed: why, as the system or the writer says it.
    QString Error;
};

// Exports a view, every record with every group expanded, to a file of one format. The file is
// written aside and renamed onto its name once complete, so a failed or cancelled export leaves
// the file of that name as it was (or none).
class TGridExporter {
public:
    // The format's extension, without dot: "csv", "xlsx", "html", "txt", "xml".
    static QString Extension(TGridExportFormat format);
    // The save dialog's filter of the format ("CSV files (*.csv)|*.csv|All files (*.*)|*.*").
    static QString FileFilter(TGridExportFormat format);
    // fileName with its extension replaced by the format's (added when it has none).
    static QString FileNameFor(const QString& fileName, TGridExportFormat format);
    static std::unique_ptr<TGridExportWriter> WriterFor(TGridExportFormat format);

    // Writes the view to fileName as it stands (FileNameFor is the caller's).
    static TGridExportResult Export(const TGridView& view, TGridExportFormat format, const QString& fileName,
                                    const TGridExportOptions& options, const TGridProgress& progress = {});
};
