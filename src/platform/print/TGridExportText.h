#pragma once

#include "TGridExportWriter.h"

// Plain text, UTF-8, one line per report line, no separator: each column starts where the one
// before ends, padded to its widest text (up to MaxColumnWidth characters, beyond which a longer
// text pushes the rest of its line along) plus one blank. A group line shows its text, indented
// by two blanks a level. Line breaks inside a text become blanks.
class TGridExportText : public TGridExportWriter {
public:
    static constexpr int MaxColumnWidth = 60;

    bool Write(const TGridReportData& data, const QString& path, const TGridExportOptions& options,
               const TGridProgress& progress, QString& error) override;

    // A text on one line.
    static QString OneLine(const QString& text);
};
