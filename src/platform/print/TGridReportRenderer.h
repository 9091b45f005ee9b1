#pragma once

#include "TGridReportData.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QFontMetricsF;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QRectF;

// How a view's report is laid out on paper.
struct TGridReportSettings {
    QPageSize PageSize{QPageSize::A4};
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    // From the paper's edges: the report's margins on all sides, the top of the page header and
    // the bottom of the page footer, in inches.
    double MarginInches = 0.5;
    double HeaderInches = 0.1;
    double FooterInches = 0.2;
    // Headers, group rows and footers on grey.
    bool Shading = true;
    // The page header: the title at the left, the date at the right. The page footer shows
    // "Page n of m".
    QString Title;
    QString Date;
    // The report's text; captions and group rows in its bold.
    QFont Font;
    // Tables: each top-level group starts a page; the view's footer is printed.
    bool PageByTopGroup = false;
    bool Footers = true;

    TGridReportSettings();
    // The paper and orientation on device, the whole sheet for the report to place things on.
    void ApplyTo(QPagedPaintDevice& device) const;
};

// Lays a view's report out on pages and paints them, on every paged device (a printer, the print
// preview's printer, a PDF writer). Table views print as a table fitted to the page's width: the
// column headers on every page, then every line in view order (group rows indented by level, data
// rows, group footers, the footer), a group row never alone at a page's foot. Nothing in a table
// is cut: texts and captions wrap in their cells (inside a word that is wider than its cell) and
// their row grows to hold them, no row taller than a page; a number is printed whole on one line,
// its column widened for it at the other columns' cost and, when the page cannot hold every
// column's widest number, the table's font made smaller until it can. Card views print as
// cards, as many side by side as the view's card width lets the page's width hold, each card with
// its pictures and rows, no card split between pages. Views that paint their own report (charts)
// print as that picture, fitted to the page's width, on one page.
class TGridReportRenderer {
public:
    TGridReportRenderer(const TGridReportData& data, const TGridReportSettings& settings);

    // Paints every page on device with its page layout as set. False when progress stopped it; the
    // pages painted so far stay on the device.
    bool Render(QPagedPaintDevice& device, const TGridProgress& progress = {});
    // The pages of the last Render.
    int PageCount() const noexcept { return m_pageCount; }

private:
    struct TPlaced {
        int Line;   // table: index into the data's lines; cards: first card's index into m_cards
        int Count;  // cards in the row
        double Top; // from the content's top
        double Height;
    };
    struct TGeometry;
    // A column's widest text that must stay on one line (a number, a date, a number among a
    // text's words), in the data rows' font and in the bold of captions and footers.
    struct TUnbroken {
        QString Plain, Bold;
    };

    // A table cell's text as printed: its lines, each line's top from the cell's, and their height.
    struct TCellText {
        QStringList Lines;
        QList<double> Tops;
        double Height = 0;
    };

    QList<TUnbroken> UnbrokenTexts(const TGeometry& g) const;
    // Sets the table's font and its columns' widths.
    void FitColumns(TGeometry& g, const QList<TUnbroken>& unbroken) const;
    // Text laid out width wide: broken at word boundaries, inside a word only where the word is
    // wider than the line, its own line breaks kept. No more lines than maxHeight holds (one at
    // least); a text that goes on past them ends its last line with an ellipsis.
    static TCellText LayOut(const QString& text, const QFont& font, const QFontMetricsF& metrics,
                            QPaintDevice* device, double width, double maxHeight);
    static void PaintCellText(QPainter& painter, const QRectF& box, const QFontMetricsF& metrics,
                              const TCellText& cell, Qt::Alignment alignment);
    // A table cell as printed; number says whether it prints as a number (whole, on one line).
    TCellText CellText(const TGeometry& g, const TGridReportLine& line, int column, bool& number) const;
    void Measure(const TGeometry& g);
    double LineHeight(const TGeometry& g, const TGridReportLine& line) const;
    double CardHeight(const TGeometry& g, int record) const;
    void PaintPageFrame(QPainter& painter, const TGeometry& g, int page) const;
    double PaintTableHeader(QPainter& painter, const TGeometry& g, double top) const;
    void PaintLine(QPainter& painter, const TGeometry& g, const TGridReportLine& line, double top,
                   double height) const;
    void PaintCard(QPainter& painter, const TGeometry& g, int record, double left, double top,
                   double height) const;

    const TGridReportData& m_data;
    TGridReportSettings m_settings;
    // Cards: the records in view order.
    QList<int> m_cards;
    // Per page, the rows placed on it.
    QList<QList<TPlaced>> m_pages;
    int m_pageCount = 0;
    double m_headerHeight = 0;
};
