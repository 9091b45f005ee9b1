#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class TGridReportData;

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

// A word on a page and its box, in points from the page's top left corner.
struct TWord {
    QString Text;
    QRectF Box;
};
// The words of one page (from 1), as pdftotext finds them.
QList<TWord> PageWords(const QString& path, int page);

// A table report read back by where its words stand on its pages, inside margins of margin points:
// on every page the first line of the column headers marks where each column starts (the first
// word of each caption, captions in their order), every word below it falls in one column, and
// group rows (they start left of the first column) are passed over.
struct TPrintedTable {
    // Per column, its words in reading order, every page's caption included.
    QList<QStringList> Words;
    // Per column, its words run together without blanks, the captions left out.
    QStringList Text;
    // What breaks the table: a caption not found, a word over two columns or past the page's
    // content.
    QStringList Faults;
};
TPrintedTable ReadTable(const QString& path, const QStringList& captions, double margin = 36);
// What is wrong with a table report of data printed to path: the table's faults, and every cell
// (a caption, a data cell, a footer) not found whole in its column in the order of the lines,
// every number not found on one line.
QStringList TableFaults(const QString& path, const TGridReportData& data, double margin = 36);

} // namespace PdfTools
