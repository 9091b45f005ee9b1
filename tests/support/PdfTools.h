#pragma once

#include <QString>
#include <QStringList>

// The command-line tools tests read their written files back with (poppler's pdfinfo and
// pdftotext, unzip).
namespace PdfTools {

// The standard output of a program run to its end; a text saying so when it fails.
QString Run(const QString& program, const QStringList& arguments);
// The pages of a PDF file; -1 when it cannot be read.
int Pages(const QString& path);
// The size of its pages in points ("612 x 792"); empty when it cannot be read.
QString PageSize(const QString& path);
// The text of one page (from 1), laid out as on the page.
QString PageText(const QString& path, int page);

} // namespace PdfTools
