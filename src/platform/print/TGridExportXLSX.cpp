/*
 * Writes a report's lines to a single .xlsx sheet through libxlsxwriter: the header in row 0, then
 * one sheet row for each line, from top to bottom. The results of row and cell writes pass through
 * one lambda that remembers the first error, and that error ends the loop. The workbook owns its
 * formats, so they stay usable until it is closed. An early return closes it through the smart
 * pointer, while a complete run closes it by hand to learn the result. Returning false with an
 * empty error is what the exporter reads as a cancel.
 */
#include "TGridExportXLSX.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <xlsxwriter.h>

namespace {

// A cell's text in UTF-8, cut at a character's start to what a cell holds.
QByteArray cellBytes(const QString& text) {
    QByteArray bytes = TGridExportWriter::XmlSafe(text).toUtf8();
    if (bytes.size() <= TGridExportXLSX::MaxCellBytes)
        return bytes;
    // A byte of the form 10xxxxxx continues a character, so a cut there would split it. With a
    // three-byte character starting at byte 32766, byte 32767 is a continuation, end steps back to
    // 32766 and the whole character is dropped.
    int end = TGridExportXLSX::MaxCellBytes;
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

// workbook_close is also the call that frees the workbook, so even an abandoned write has to go
// through it. Its result is lost here, which is why the full run does not rely on this deleter.
struct TWorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        if (workbook)
            workbook_close(workbook);
    }
};

} // namespace

bool TGridExportXLSX::Write(const TGridReportData& data, const QString& path,
                            const TGridExportOptions& options, const TGridProgress& progress,
                            QString& error) {
    const QList<TGridReportLine>& lines = data.Lines();
    const qint64 total = lines.size();
    // The header takes a row too: 1048575 lines just fit, and one more is refused before a
    // workbook is made.
    if (total + 1 > MaxRows) {
        error = QStringLiteral("The view has %1 rows; a sheet holds at most %2.").arg(total + 1).arg(MaxRows);
        return false;
    }
    lxw_workbook_options workbookOptions{};
    // In this mode the library keeps only the current row in memory and flushes it once a later
    // row begins. Rows must therefore be written in ascending order, and an earlier row cannot be
    // touched again.
    workbookOptions.constant_memory = LXW_TRUE;
    workbookOptions.use_zip64 = LXW_TRUE;
    const QByteArray fileName = path.toLocal8Bit();
    std::unique_ptr<lxw_workbook, TWorkbookCloser> owner(
        workbook_new_opt(fileName.constData(), &workbookOptions));
    lxw_workbook* workbook = owner.get();
    if (!workbook) {
        error = QStringLiteral("The workbook cannot be made.");
        return false;
    }
    const QByteArray title = cellBytes(options.Title);
    lxw_doc_properties properties{};
    // The C struct wants a non-const pointer; title must outlive the call that reads it.
    properties.title = const_cast<char*>(title.constData());
    workbook_set_properties(workbook, &properties);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);

    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_bg_color(header, 0xE0E0E0);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* group = workbook_add_format(workbook);
    format_set_bold(group);
    format_set_bg_color(group, 0xECECEC);
    lxw_format* footer = workbook_add_format(workbook);
    format_set_italic(footer);
    format_set_text_wrap(footer);
    format_set_bg_color(footer, 0xF4F4F4);
    lxw_format* wrapped = workbook_add_format(workbook);
    format_set_text_wrap(wrapped);
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    QHash<int, lxw_format*> numbers;
    // Makes one format for each count of decimals and reuses it for later cells. 2 decimals give
    // "#,##0.00", 0 give "#,##0", and 12 are clamped to 10; the cell still holds the unrounded
    // value.
    const auto numberFormat = [&](int decimals) {
        decimals = std::clamp(decimals, 0, 10);
        lxw_format*& format = numbers[decimals];
        if (!format) {
            format = workbook_add_format(workbook);
            const QByteArray pattern =
                decimals > 0 ? QByteArray("#,##0.") + QByteArray(decimals, '0') : QByteArray("#,##0");
            format_set_num_format(format, pattern.constData());
        }
        return format;
    };

    const QList<int> columns = TextColumns(data);
    // The second flag puts the outline symbols above the details, because a group's heading row
    // precedes its records.
    worksheet_outline_settings(sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
    worksheet_freeze_panes(sheet, 1, 0);
    for (int i = 0; i < columns.size(); ++i) {
        // Turns pixels into Excel's character units at 7 pixels each: 140 gives 20, while 700
        // would give 100 and is held to 80.
        const double width = std::clamp(data.Columns()[columns[i]].Width / 7.0, 4.0, 80.0);
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
    }

    lxw_error failed = LXW_NO_ERROR;
    // Later errors may only follow from the first, so the first is the one reported.
    const auto keep = [&failed](lxw_error result) {
        if (failed == LXW_NO_ERROR)
            failed = result;
    };
    for (int i = 0; i < columns.size(); ++i)
        keep(worksheet_write_string(sheet, 0, lxw_col_t(i),
                                    cellBytes(data.Columns()[columns[i]].Caption).constData(), header));
    for (qint64 n = 0; n < total && failed == LXW_NO_ERROR; ++n) {
        const TGridReportLine& l = lines[n];
        const lxw_row_t row = lxw_row_t(n + 1);
        lxw_row_col_options outline{};
        // A group footer carries its group's own level, so it is moved one deeper to fold away
        // with the records. For a group at level 0, the heading gets 0 and both its records and
        // its footer get 1.
        outline.level =
            uint8_t(std::clamp(l.Kind == TGridReportLine::GroupFooter ? l.Level + 1 : l.Level, 0, 7));
        keep(worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &outline));
        if (l.Kind == TGridReportLine::Group) {
            const QString text = QString(2 * l.Level, QLatin1Char(' ')) + l.Text;
            keep(worksheet_write_string(sheet, row, 0, cellBytes(text).constData(), group));
        } else {
            for (int i = 0; i < columns.size(); ++i) {
                const lxw_col_t col = lxw_col_t(i);
                // Each cell's text and value are read once.
                const QString text = data.CellText(l, columns[i]);
                if (l.Kind == TGridReportLine::Data) {
                    const QVariant value = data.CellValue(l.Record, columns[i]);
                    int decimals = 0;
                    if (const std::optional<double> number =
                            TGridReportData::NumberShown(text, value, &decimals)) {
                        // Writes the stored value, not the rounded text: 2.346 shown as "2.35"
                        // stays 2.346 in the cell.
                        keep(worksheet_write_number(sheet, row, col, *number, numberFormat(decimals)));
                        continue;
                    }
                    if (const std::optional<QDate> day = TGridReportData::DateIn(value)) {
                        lxw_datetime stamp{day->year(), day->month(), day->day(), 0, 0, 0.0};
                        keep(worksheet_write_datetime(sheet, row, col, &stamp, date));
                        continue;
                    }
                }
                // Empty data cells are left out of the sheet, but empty footer cells are still
                // written so that the footer's fill runs across the whole row.
                if (text.isEmpty() && l.Kind == TGridReportLine::Data)
                    continue;
                const bool multiline = text.contains(QLatin1Char('\n'));
                keep(worksheet_write_string(sheet, row, col, cellBytes(text).constData(),
                                            l.Kind != TGridReportLine::Data ? footer
                                            : multiline                     ? wrapped
                                                                            : nullptr));
            }
        }
        if (!Step(progress, n + 1, total))
            return false;
    }
    // Ownership is given up before closing, or the deleter would close the workbook a second time.
    // Much of the file is only written during this close, so its error counts as much as an
    // earlier one.
    lxw_workbook* closing = owner.release();
    const lxw_error closed = workbook_close(closing);
    if (failed == LXW_NO_ERROR)
        failed = closed;
    if (failed != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(failed));
        return false;
    }
    return true;
}
