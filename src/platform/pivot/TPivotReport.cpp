/*
 * Lays a pivot's expanded lines out as a paged table and paints it, then wraps that as a render
 * function for the print and preview calls at the end. Render runs in a fixed order: it takes the
 * lines and counts from the engine, measures widths, cuts the columns into bands and the rows into
 * pages, and only then opens the painter, so the page count is known when the first footer is
 * drawn. Header cells merge by comparing keys: neighbours with the same key are one cell, across
 * lines as well as across levels.
 */
#include "TPivotReport.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

const QColor kGridLine(0xC8, 0xC8, 0xC8);
const QColor kHeaderShade(0xDC, 0xDC, 0xDC);
const QColor kTotalShade(0xEE, 0xEE, 0xEE);
const QColor kCaptionText(0x50, 0x50, 0x50);
constexpr double kCellPadInches = 0.04;
// The row headers take at most this share of the width.
constexpr double kRowHeaderShare = 0.45;
// Base of the keys for header levels below the column fields. The column number is added to it, so
// two data captions side by side have different keys and are not merged.
constexpr qint64 kDataCaptionKey = qint64(1) << 40;

} // namespace

TPivotReportRenderer::TPivotReportRenderer(const TPivotEngine& engine, const TGridReportSettings& settings)
    : m_engine(engine), m_settings(settings) {}

qint64 TPivotReportRenderer::ColumnKey(int column, int level) const {
    if (level < m_columnFields)
        return m_engine.HeaderKey(TPivotAxis::Columns, m_columns[column / m_dataCount], level);
    return kDataCaptionKey + column;
}

// Follows the same split by level as ColumnKey, so the text belongs to the cell the key stands
// for. A column without a data field shows the grand total's text.
QString TPivotReportRenderer::ColumnText(int column, int level) const {
    if (level < m_columnFields)
        return m_engine.HeaderCell(TPivotAxis::Columns, m_columns[column / m_dataCount], level).Text;
    const int field = m_engine.DataFieldOfColumn(column);
    return field >= 0 ? m_engine.Field(field).Caption : TPivotEngine::GrandTotalText();
}

bool TPivotReportRenderer::Render(QPagedPaintDevice& device, const TGridProgress& progress) {
    m_rows = m_engine.ExpandedLines(TPivotAxis::Rows);
    m_columns = m_engine.ExpandedLines(TPivotAxis::Columns);
    // At least 1, as the column arithmetic divides by it; without data fields each column line
    // still gives one column.
    m_dataCount = int(std::max<qsizetype>(1, m_engine.AreaFields(TPivotArea::Data).size()));
    m_columnFields = int(m_engine.AreaFields(TPivotArea::Column).size());
    const int columnCount = int(m_columns.size()) * m_dataCount;
    const int rowLevels = m_engine.HeaderLevels(TPivotAxis::Rows);
    const int columnLevels = m_engine.HeaderLevels(TPivotAxis::Columns);
    const QList<int> rowFields = m_engine.AreaFields(TPivotArea::Row);

    // The vertical resolution serves both directions, for margins and padding as well as widths.
    const double dpi = device.logicalDpiY();
    const QPageLayout layout = device.pageLayout();
    const QRect paint = layout.paintRectPixels(int(dpi));
    const QRectF page(layout.fullRectPixels(int(dpi)));
    const double margin = m_settings.MarginInches * dpi;
    const QRectF content = page.adjusted(margin, margin, -margin, -margin);
    const double pad = kCellPadInches * dpi;
    QFont font = m_settings.Font;
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font, &device);
    const QFontMetricsF boldMetrics(bold, &device);
    // The bold font sets the height for all lines, so headers, totals and plain cells share one
    // grid.
    const double lineHeight = boldMetrics.height() + 2 * pad;
    // Screen pixels to the device's.
    const double pixel = dpi / 96.0;

    // Widths: the field's width or the widest text the column holds alone.
    QList<double> rowWidths;
    for (int level = 0; level < rowLevels; ++level) {
        // Levels beyond the row fields have no field width and start at 0, growing only by their
        // texts.
        double width = level < rowFields.size() ? m_engine.Field(rowFields[level]).Width * pixel : 0;
        for (const TPivotLine& line : m_rows) {
            const TPivotHeaderCell cell = m_engine.HeaderCell(TPivotAxis::Rows, line, level);
            // A total's text spans the levels after its own.
            if (cell.Kind != TPivotLine::Value && level + 1 < rowLevels &&
                m_engine.HeaderKey(TPivotAxis::Rows, line, level + 1) == cell.Key)
                continue;
            width = std::max(width, boldMetrics.horizontalAdvance(cell.Text) + 2 * pad);
        }
        rowWidths << width;
    }
    double rowHeaderWidth = 0;
    for (const double w : rowWidths)
        rowHeaderWidth += w;
    // Shrinks all levels by one factor to keep their proportions: with a content width of 1000,
    // levels of 300 and 600 are scaled by 450 / 900 = 0.5 to 150 and 300. Texts that no longer fit
    // are elided when drawn.
    if (rowHeaderWidth > content.width() * kRowHeaderShare) {
        const double scale = content.width() * kRowHeaderShare / rowHeaderWidth;
        for (double& w : rowWidths)
            w *= scale;
        rowHeaderWidth = content.width() * kRowHeaderShare;
    }
    const double bandWidth = content.width() - rowHeaderWidth;
    QList<double> columnWidths;
    for (int c = 0; c < columnCount; ++c) {
        const int field = m_engine.DataFieldOfColumn(c);
        // Cells start at four fifths of the field's width: 100 screen pixels at 600 dpi give 100 *
        // 6.25 * 0.8 = 500 device units.
        double width = (field >= 0 ? m_engine.Field(field).Width : TPivotField::DefaultWidth) * pixel * 0.8;
        for (int level = 0; level < columnLevels; ++level) {
            const qint64 key = ColumnKey(c, level);
            // A header cell shared with a neighbouring column must not widen a single column, so
            // only unshared texts are measured.
            const bool alone = (c == 0 || ColumnKey(c - 1, level) != key) &&
                               (c + 1 == columnCount || ColumnKey(c + 1, level) != key);
            if (alone)
                width = std::max(width, boldMetrics.horizontalAdvance(ColumnText(c, level)) + 2 * pad);
        }
        const int dataIndex = c % m_dataCount;
        const TPivotLine& column = m_columns[c / m_dataCount];
        // Measures the cell of every row, not just of one page, so a column keeps its width on all
        // pages of its band.
        for (const TPivotLine& row : m_rows)
            width = std::max(width, boldMetrics.horizontalAdvance(m_engine.CellText(row, column, dataIndex)) +
                                        2 * pad);
        // No column may exceed the band, since a band takes its first column whatever its width.
        columnWidths << std::min(width, bandWidth);
    }

    // Bands of columns, then pages of rows within each band.
    m_bandStarts.clear();
    QList<int> bandEnds;
    for (int c = 0; c < columnCount;) {
        double used = 0;
        int end = c;
        // The first column is taken without a test, which guarantees that the outer loop advances.
        // With a band width of 700 and columns of 300, 300 and 500, the first band holds columns 0
        // and 1 (600) and the second column 2: starts 0 and 2, ends 2 and 3.
        while (end < columnCount && (end == c || used + columnWidths[end] <= bandWidth))
            used += columnWidths[end++];
        m_bandStarts << c;
        bandEnds << end;
        c = end;
    }
    // Without columns one empty band remains, so the row headers still get their pages.
    if (m_bandStarts.isEmpty()) {
        m_bandStarts << 0;
        bandEnds << 0;
    }
    const double headerHeight = columnLevels * lineHeight;
    // At least one row a page, even if the headers leave no room; this also keeps the next
    // division valid.
    const int rowsPerPage = std::max(1, int((content.height() - headerHeight) / lineHeight));
    // Rounds up: 45 rows at 20 a page give (45 + 19) / 20 = 3 pages. No rows still give one page
    // with headers.
    const int rowPages = std::max(1, int((m_rows.size() + rowsPerPage - 1) / rowsPerPage));
    m_pageCount = int(m_bandStarts.size()) * rowPages;

    QPainter painter;
    // A device that cannot be painted on also ends in false, with the bands and page count already
    // set.
    if (!painter.begin(&device))
        return false;
    // The painter's origin is the corner of the printable area, while the layout above counts from
    // the corner of the sheet. The shift makes both agree.
    painter.translate(-paint.topLeft());
    const qint64 total = m_pageCount;
    int pageNumber = 0;
    // Draws one box with its text in the first line of the box, so a merged cell shows its text at
    // the top. Header shading wins over total shading; both are bold even when shading is switched
    // off.
    auto drawCell = [&](const QRectF& rect, const QString& text, bool header, bool shaded,
                        Qt::Alignment align) {
        if (m_settings.Shading && (header || shaded))
            painter.fillRect(rect, header ? kHeaderShade : kTotalShade);
        painter.setPen(kGridLine);
        painter.drawRect(rect);
        if (text.isEmpty())
            return;
        painter.setFont(header || shaded ? bold : font);
        painter.setPen(Qt::black);
        const QFontMetricsF& m = header || shaded ? boldMetrics : metrics;
        const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
        painter.drawText(QRectF(inner.left(), rect.top(), inner.width(), lineHeight),
                         int(align | Qt::AlignVCenter), m.elidedText(text, Qt::ElideRight, inner.width()));
    };
    for (int band = 0; band < m_bandStarts.size(); ++band) {
        const int first = m_bandStarts[band];
        const int last = bandEnds[band];
        QList<double> lefts;
        double x = content.left() + rowHeaderWidth;
        for (int c = first; c < last; ++c) {
            lefts << x;
            x += columnWidths[c];
        }
        // One edge more than there are columns, so the width of any run is the difference of two
        // entries, the last column included.
        lefts << x;
        for (int rowPage = 0; rowPage < rowPages; ++rowPage, ++pageNumber) {
            // Beginning the painter has already opened the first page; a new one here for page 0
            // would leave a blank sheet in front.
            if (pageNumber > 0)
                device.newPage();
            // The page's frame: title and date above, its number below.
            painter.setFont(font);
            painter.setPen(kCaptionText);
            // Title and page number are placed from the sheet's edges by their own settings,
            // independent of the content margins.
            const QRectF header(content.left(), page.top() + m_settings.HeaderInches * dpi, content.width(),
                                metrics.height());
            painter.drawText(header, Qt::AlignLeft | Qt::AlignTop, m_settings.Title);
            painter.drawText(header, Qt::AlignRight | Qt::AlignTop, m_settings.Date);
            const QRectF footer(content.left(),
                                page.bottom() - m_settings.FooterInches * dpi - metrics.height(),
                                content.width(), metrics.height());
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("Page %1 of %2").arg(pageNumber + 1).arg(m_pageCount));

            // Column headers, merged within the band.
            for (int level = 0; level < columnLevels; ++level) {
                // The run stops at the band's end even if the key goes on, so a header split
                // between bands is drawn again in the next one.
                for (int c = first; c < last;) {
                    const qint64 key = ColumnKey(c, level);
                    int end = c + 1;
                    while (end < last && ColumnKey(end, level) == key)
                        ++end;
                    // Counts how many levels down the cell reaches. A total whose key is the same
                    // on 3 levels is drawn once at level 0, three lines high; levels 1 and 2 find
                    // the same key above them and draw nothing.
                    int levels = 1;
                    while (level + levels < columnLevels && ColumnKey(c, level + levels) == key)
                        ++levels;
                    if (level == 0 || ColumnKey(c, level - 1) != key) {
                        const QRectF rect(lefts[c - first], content.top() + level * lineHeight,
                                          lefts[end - first] - lefts[c - first], levels * lineHeight);
                        drawCell(rect, ColumnText(c, level), true, false, Qt::AlignLeft);
                    }
                    c = end;
                }
            }
            // The corner with the row fields' captions.
            double cornerLeft = content.left();
            // The captions stand in the lowest header line, directly above their row headers; the
            // corner above them stays empty.
            for (int level = 0; level < rowLevels; ++level) {
                const QString caption =
                    level < rowFields.size() ? m_engine.Field(rowFields[level]).Caption : QString();
                drawCell(QRectF(cornerLeft, content.top() + headerHeight - lineHeight, rowWidths[level],
                                lineHeight),
                         caption, true, false, Qt::AlignLeft);
                cornerLeft += rowWidths[level];
            }
            // Row headers and cells.
            const int firstRow = rowPage * rowsPerPage;
            const int lastRow = std::min<int>(int(m_rows.size()), firstRow + rowsPerPage);
            const double top = content.top() + headerHeight;
            double left = content.left();
            for (int level = 0; level < rowLevels; ++level) {
                // Row headers merge like column headers with the directions swapped: a run goes
                // down the rows, cut at the page's end, and a total spans to the right over
                // further levels. The cut makes a group's text appear again on the next page.
                for (int r = firstRow; r < lastRow;) {
                    const qint64 key = m_engine.HeaderKey(TPivotAxis::Rows, m_rows[r], level);
                    int end = r + 1;
                    while (end < lastRow && m_engine.HeaderKey(TPivotAxis::Rows, m_rows[end], level) == key)
                        ++end;
                    int levels = 1;
                    while (level + levels < rowLevels &&
                           m_engine.HeaderKey(TPivotAxis::Rows, m_rows[r], level + levels) == key)
                        ++levels;
                    // The same key one level to the left means the wider cell drawn there already
                    // covers this place.
                    if (level == 0 || m_engine.HeaderKey(TPivotAxis::Rows, m_rows[r], level - 1) != key) {
                        double width = 0;
                        for (int l = level; l < level + levels; ++l)
                            width += rowWidths[l];
                        const TPivotHeaderCell cell = m_engine.HeaderCell(TPivotAxis::Rows, m_rows[r], level);
                        drawCell(
                            QRectF(left, top + (r - firstRow) * lineHeight, width, (end - r) * lineHeight),
                            cell.Text, false, cell.Kind != TPivotLine::Value, Qt::AlignLeft);
                    }
                    r = end;
                }
                left += rowWidths[level];
            }
            // Cells are never merged. A total on either axis is enough to shade one and make it
            // bold.
            for (int r = firstRow; r < lastRow; ++r) {
                const TPivotLine& row = m_rows[r];
                for (int c = first; c < last; ++c) {
                    const TPivotLine& column = m_columns[c / m_dataCount];
                    const QRectF rect(lefts[c - first], top + (r - firstRow) * lineHeight,
                                      lefts[c + 1 - first] - lefts[c - first], lineHeight);
                    drawCell(rect, m_engine.CellText(row, column, c % m_dataCount), false,
                             row.Kind != TPivotLine::Value || column.Kind != TPivotLine::Value,
                             Qt::AlignRight);
                }
            }
            // Asked once a page, after it is painted. Stopping also skips the pages of all later
            // bands.
            if (progress && !progress(pageNumber + 1, total)) {
                painter.end();
                return false;
            }
        }
    }
    painter.end();
    return true;
}

// The settings are copied into the function, so later changes to them do not reach it, but the
// engine is held by reference and must outlive every call of the function.
TGridReportLink::TRender TPivotReportLink::RenderOf(const TPivotEngine& engine) const {
    return [&engine, settings = Settings](QPagedPaintDevice& device, const TGridProgress& progress) {
        TPivotReportRenderer renderer(engine, settings);
        return renderer.Render(device, progress);
    };
}

// The base class does the printing; only the function that paints the pages is the pivot's own.
bool TPivotReportLink::Print(const TPivotEngine& engine, QWidget* parent, const TGridProgress& progress) {
    return TGridReportLink::Print(RenderOf(engine), parent, progress);
}

bool TPivotReportLink::PrintQuick(const TPivotEngine& engine, const TGridProgress& progress) {
    return TGridReportLink::PrintQuick(RenderOf(engine), progress);
}

// The engine must stay alive as long as the preview can still render.
void TPivotReportLink::Preview(const TPivotEngine& engine, QWidget* parent) {
    TGridReportLink::Preview(RenderOf(engine), parent);
}
