#pragma once

#include "TGridExportWriter.h"

// Comma-separated values, UTF-8 with a byte-order mark, lines ending in CR LF: a header line of
// captions, then the report's lines. A field with a comma, a quote, a line break or blanks at
// either end is quoted, its quotes doubled. A text that a spreadsheet would take for a formula
// (it starts with "=", "+", "-", "@", a tab or a carriage return) gets a leading apostrophe; a
// number shown as itself stays as it is, negative numbers included.
class TGridExportCSV : public TGridExportWriter {
public:
    bool Write(const TGridReportData& data, const QString& path, const TGridExportOptions& options,
               const TGridProgress& progress, QString& error) override;

    // One field as written.
    static QString Field(const QString& text, bool guardFormula);
    // Whether a spreadsheet would read text as a formula.
    static bool LooksLikeFormula(const QString& text);
};
