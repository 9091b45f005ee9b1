#pragma once

#include "TGridExportWriter.h"

// An HTML5 document in UTF-8 with one table: a header row of captions, group rows across the
// table indented by their level, data rows (numbers aligned right) and footer rows. Every text is
// escaped; line breaks in a text become <br>.
class TGridExportHTML : public TGridExportWriter {
public:
    bool Write(const TGridReportData& data, const QString& path, const TGridExportOptions& options,
               const TGridProgress& progress, QString& error) override;

    // Text as HTML element content or attribute value.
    static QString Escape(const QString& text);
};
