#pragma once

#include "TGridExportWriter.h"

// An Excel workbook (.xlsx) with one sheet: a frozen header row of captions, group rows in bold
// whose rows are grouped under them as outline levels (up to Excel's seven), data rows and
// footers. A cell that shows a number is a number cell (with as many decimals as it shows), a date
// a date cell; every other text is a string cell, which no spreadsheet evaluates as a formula.
// Texts longer than a cell may hold are cut; a view with more rows than a sheet holds fails.
class TGridExportXLSX : public TGridExportWriter {
public:
    // Rows of one sheet, the header included.
    static constexpr qint64 MaxRows = 1048576;
    // Bytes of UTF-8 one cell holds.
    static constexpr int MaxCellBytes = 32767;

    bool Write(const TGridReportData& data, const QString& path, const TGridExportOptions& options,
               const TGridProgress& progress, QString& error) override;
};
