/*
 * Streams a report as nested XML straight to a file, one line at a time. Group elements stay open
 * while their rows are written, and a list of open levels decides how many to end before the next
 * element. The view's footer is held back until the Rows element has ended. Columns and cells
 * follow the same column list and carry the same field names, so a reader can match them.
 */
#include "TGridExportXML.h"

#include <QXmlStreamWriter>

namespace {

// A reader turns every CR LF and lone CR of the document into LF, so a text's own carriage
// returns go out as character references to read back as they were.
void writeText(QXmlStreamWriter& xml, const QString& text) {
    const QString safe = TGridExportWriter::XmlSafe(text);
    qsizetype from = 0;
    // "a\r\nb" goes out in three steps: "a", the reference for the carriage return, then "\nb".
    for (qsizetype cr = safe.indexOf(u'\r'); cr >= 0; cr = safe.indexOf(u'\r', from)) {
        if (cr > from)
            xml.writeCharacters(safe.mid(from, cr - from));
        xml.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    // from is still 0 when no carriage return was found, so an empty text also gets its one
    // writeCharacters call. After a text that ends in a carriage return nothing is left to write.
    if (from < safe.size() || from == 0)
        xml.writeCharacters(safe.mid(from));
}

} // namespace

bool TGridExportXML::Write(const TGridReportData& data, const QString& path,
                           const TGridExportOptions& options, const TGridProgress& progress, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    const QList<int> columns = TextColumns(data);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Report"));
    xml.writeAttribute(QStringLiteral("title"), XmlSafe(options.Title));
    xml.writeStartElement(QStringLiteral("Columns"));
    for (int c : columns) {
        xml.writeStartElement(QStringLiteral("Column"));
        xml.writeAttribute(QStringLiteral("field"), XmlSafe(data.Columns()[c].FieldName));
        writeText(xml, data.Columns()[c].Caption);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Rows"));

    // Only data lines get a "value" attribute, since footers have no record to read one from.
    // Seventeen significant digits are enough for a double to read back as the same number, so the
    // attribute can be more exact than the text beside it.
    const auto cells = [&](const TGridReportLine& l) {
        for (int c : columns) {
            xml.writeStartElement(QStringLiteral("Cell"));
            xml.writeAttribute(QStringLiteral("field"), XmlSafe(data.Columns()[c].FieldName));
            if (l.Kind == TGridReportLine::Data) {
                if (const std::optional<double> number = data.CellNumber(l.Record, c))
                    xml.writeAttribute(QStringLiteral("value"), QString::number(*number, 'g', 17));
                else if (const std::optional<QDate> date = data.CellDate(l.Record, c))
                    xml.writeAttribute(QStringLiteral("value"), date->toString(Qt::ISODate));
            }
            writeText(xml, data.CellText(l, c));
            xml.writeEndElement();
        }
    };
    // Levels of the groups open now.
    QList<int> open;
    // Ends each open group at the given level or deeper. With levels 0 and 1 open, a new group at
    // level 1 ends only the inner one, and a new group at level 0 ends both. A data line's level
    // is one more than its group's, so its own group stays open.
    const auto closeTo = [&](int level) {
        while (!open.isEmpty() && open.constLast() >= level) {
            open.removeLast();
            xml.writeEndElement();
        }
    };
    // Points into the report's own list, which does not change during the export.
    const TGridReportLine* footer = nullptr;
    const QList<TGridReportLine>& lines = data.Lines();
    const qint64 total = lines.size();
    for (qint64 n = 0; n < total; ++n) {
        const TGridReportLine& l = lines[n];
        switch (l.Kind) {
        case TGridReportLine::Group:
            closeTo(l.Level);
            xml.writeStartElement(QStringLiteral("Group"));
            xml.writeAttribute(QStringLiteral("level"), QString::number(l.Level));
            xml.writeAttribute(QStringLiteral("text"), XmlSafe(l.Text));
            open.append(l.Level);
            break;
        case TGridReportLine::Data:
            closeTo(l.Level);
            xml.writeStartElement(QStringLiteral("Row"));
            cells(l);
            xml.writeEndElement();
            break;
        case TGridReportLine::GroupFooter:
            // The footer closes its group's inner groups and stays inside the group.
            closeTo(l.Level + 1);
            xml.writeStartElement(QStringLiteral("Footer"));
            cells(l);
            xml.writeEndElement();
            break;
        case TGridReportLine::Footer:
            // The view's footer is the last line; it follows the rows.
            footer = &l;
            break;
        }
        // Stopping here leaves the document unfinished and error empty.
        if (!Step(progress, n + 1, total))
            return false;
    }
    // The order matters, as each writeEndElement ends the innermost open element: the groups must
    // be ended before Rows, and Rows before the view's footer.
    closeTo(0);
    xml.writeEndElement(); // Rows
    if (footer) {
        xml.writeStartElement(QStringLiteral("Footer"));
        cells(*footer);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Report
    xml.writeEndDocument();
    // QFile buffers its output, so a full disk may only show at the flush.
    if (xml.hasError() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}
