/*
 * Writes report lines as the rows of one HTML table, streaming each row to the buffered file as
 * soon as it is built. Captions, cells, group texts and the title go through Escape before they
 * meet the markup. The row's class and the cell's class select the styles written once in the
 * head.
 */
#include "TGridExportHTML.h"

// The order matters: markup characters are escaped before any entity or tag is added, otherwise
// the ampersand of &#39; and the brackets of <br> would be escaped themselves. CR LF is reduced
// first, so it gives one break and not two.
QString TGridExportHTML::Escape(const QString& text) {
    QString html = XmlSafe(text).toHtmlEscaped();
    html.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

bool TGridExportHTML::Write(const TGridReportData& data, const QString& path,
                            const TGridExportOptions& options, const TGridProgress& progress,
                            QString& error) {
    TTextFile file(path);
    if (!file.Open(error))
        return false;
    const QList<int> columns = TextColumns(data);
    // A group cell spans all columns; at least 1 keeps the attribute valid when there are no text
    // columns.
    const QString span = QString::number(std::max<qsizetype>(1, columns.size()));
    file.Add("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    file.Add(Escape(options.Title));
    file.Add(
        "</title>\n<style>\n"
        "body { font-family: sans-serif; font-size: 10pt; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { border: 1px solid #c0c0c0; padding: 2px 6px; vertical-align: top; text-align: left; }\n"
        "th { background: #e0e0e0; }\n"
        "td.num { text-align: right; }\n"
        "tr.group td { background: #ececec; font-weight: bold; }\n"
        "tr.footer td { background: #f4f4f4; font-style: italic; }\n"
        "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>");
    for (int c : columns)
        file.Add(QStringLiteral("<th>%1</th>").arg(Escape(data.Columns()[c].Caption)));
    file.Add("</tr>\n</thead>\n<tbody>\n");

    const QList<TGridReportLine>& lines = data.Lines();
    const qint64 total = lines.size();
    QString row;
    for (qint64 n = 0; n < total; ++n) {
        const TGridReportLine& l = lines[n];
        if (l.Kind == TGridReportLine::Group) {
            // The text is filled in last, so a "%1" within it is not taken for a placeholder. The
            // indent grows by 1.5em a level: level 2 gives 0.5 + 3 = 3.5em.
            row = QStringLiteral(
                      "<tr class=\"group\"><td colspan=\"%1\" style=\"padding-left: %2em\">%3</td></tr>\n")
                      .arg(span)
                      .arg(0.5 + 1.5 * l.Level)
                      .arg(Escape(l.Text));
        } else {
            row = l.Kind == TGridReportLine::Data ? QStringLiteral("<tr>")
                                                  : QStringLiteral("<tr class=\"footer\">");
            for (int c : columns) {
                const QString text = data.CellText(l, c);
                // Data cells ask the record for a number; footers have only their text to judge
                // by.
                const bool number = l.Kind == TGridReportLine::Data
                                        ? bool(data.CellNumber(l.Record, c))
                                        : bool(TGridReportData::NumberInText(text));
                row += number ? QStringLiteral("<td class=\"num\">") : QStringLiteral("<td>");
                row += Escape(text);
                row += QLatin1String("</td>");
            }
            row += QLatin1String("</tr>\n");
        }
        file.Add(row);
        // A stop leaves the table without its closing tags and the buffered rest unwritten.
        if (!Step(progress, n + 1, total))
            return false;
    }
    file.Add("</tbody>\n</table>\n</body>\n</html>\n");
    return file.Close(error);
}
