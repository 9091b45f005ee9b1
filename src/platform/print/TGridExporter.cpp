/*
 * Maps each export format to its extension, dialog filter and writer, and runs a whole export.
 * Export lets the writer fill a file set aside, and commits that file only after the writer
 * reports success. Writers answer with a bool and an error text, which Export turns into written,
 * cancelled or failed.
 */
#include "TGridExporter.h"

#include "TFileAside.h"
#include "TGridExportCSV.h"
#include "TGridExportHTML.h"
#include "TGridExportText.h"
#include "TGridExportXLSX.h"
#include "TGridExportXML.h"

#include <QFileInfo>

// A value outside the enumeration gives an empty string.
QString TGridExporter::Extension(TGridExportFormat format) {
    switch (format) {
    case TGridExportFormat::CSV:
        return QStringLiteral("csv");
    case TGridExportFormat::Excel:
        return QStringLiteral("xlsx");
    case TGridExportFormat::HTML:
        return QStringLiteral("html");
    case TGridExportFormat::Text:
        return QStringLiteral("txt");
    case TGridExportFormat::XML:
        return QStringLiteral("xml");
    }
    return {};
}

QString TGridExporter::FileFilter(TGridExportFormat format) {
    const char* caption = "";
    switch (format) {
    case TGridExportFormat::CSV:
        caption = "CSV files";
        break;
    case TGridExportFormat::Excel:
        // Excel's own format since 2007; the older .xls is written by no library the program has.
        caption = "Excel files";
        break;
    case TGridExportFormat::HTML:
        caption = "HTML files";
        break;
    case TGridExportFormat::Text:
        caption = "Text files";
        break;
    case TGridExportFormat::XML:
        caption = "XML files";
        break;
    }
    // The pattern is used twice, as the text in brackets and as the filter itself: "Excel files
    // (*.xlsx)|*.xlsx|" and so on.
    const QString pattern = QStringLiteral("*.") + Extension(format);
    return QStringLiteral("%1 (%2)|%2|All files (*.*)|*.*").arg(QString::fromLatin1(caption), pattern);
}

QString TGridExporter::FileNameFor(const QString& fileName, TGridExportFormat format) {
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // Only the last dot counts: "out/sales.north.csv" becomes "out/sales.north.xml" for XML. A
    // name without a dot gives -1 and is kept whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that only starts with a dot (".report") has no extension.
    const QString base = dot > 0 ? name.left(dot) : name;
    // Cutting the folder from the given string keeps it as typed, so a bare "sales" does not gain
    // a "./" in front.
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + base + QLatin1Char('.') + Extension(format);
}

// Each call makes a new writer, which the caller owns.
std::unique_ptr<TGridExportWriter> TGridExporter::WriterFor(TGridExportFormat format) {
    switch (format) {
    case TGridExportFormat::CSV:
        return std::make_unique<TGridExportCSV>();
    case TGridExportFormat::Excel:
        return std::make_unique<TGridExportXLSX>();
    case TGridExportFormat::HTML:
        return std::make_unique<TGridExportHTML>();
    case TGridExportFormat::Text:
        return std::make_unique<TGridExportText>();
    case TGridExportFormat::XML:
        return std::make_unique<TGridExportXML>();
    }
    return {};
}

TGridExportResult TGridExporter::Export(const TGridView& view, TGridExportFormat format,
                                        const QString& fileName, const TGridExportOptions& options,
                                        const TGridProgress& progress) {
    TFileAside aside(fileName);
    if (!aside.IsValid())
        return {TGridExportResult::Failed, aside.ErrorString()};
    const TGridReportData data(view);
    QString error;
    // An empty error means that the user stopped the export, so a writer that fails must set a
    // text or its failure would pass for a cancel.
    if (!WriterFor(format)->Write(data, aside.Path(), options, progress, error)) {
        if (error.isEmpty())
            return {TGridExportResult::Cancelled, {}};
        return {TGridExportResult::Failed, error};
    }
    if (!aside.Commit())
        return {TGridExportResult::Failed, aside.ErrorString()};
    return {};
}
