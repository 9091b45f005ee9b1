/*
 * Writes report lines as comma-separated records through the buffered text file. Each text passes
 * through Field, which first puts the apostrophe in front where asked and then quotes, while Write
 * decides per cell whether the apostrophe is needed. A failed write shows up only when the file is
 * closed.
 */
#include "TGridExportCSV.h"

// Looks at the first character alone, so "-5" counts too; Write sorts such numbers out.
bool TGridExportCSV::LooksLikeFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// The apostrophe comes before the quoting test, so it lands inside the quotes: =A1,B1 is written
// as "'=A1,B1".
QString TGridExportCSV::Field(const QString& text, bool guardFormula) {
    QString field = guardFormula && LooksLikeFormula(text) ? QLatin1Char('\'') + text : text;
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                       field.contains(u'\r') ||
                       (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quote)
        return field;
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

bool TGridExportCSV::Write(const TGridReportData& data, const QString& path, const TGridExportOptions&,
                           const TGridProgress& progress, QString& error) {
    TTextFile file(path);
    if (!file.Open(error))
        return false;
    const QList<int> columns = TextColumns(data);
    file.Add("\xEF\xBB\xBF");
    QString line;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += Field(data.Columns()[columns[i]].Caption, true);
    }
    file.Add(line + QLatin1String("\r\n"));

    const QList<TGridReportLine>& lines = data.Lines();
    const qint64 total = lines.size();
    for (qint64 n = 0; n < total; ++n) {
        const TGridReportLine& l = lines[n];
        line.clear();
        // A group line is a single field, without commas for the remaining columns.
        if (l.Kind == TGridReportLine::Group) {
            line = Field(l.Text, true);
        } else {
            for (int i = 0; i < columns.size(); ++i) {
                if (i > 0)
                    line += QLatin1Char(',');
                const QString text = data.CellText(l, columns[i]);
                // Only a text that could run as a formula needs the look at its value.
                // Summaries are the program's own: one that shows a number stays a number.
                const bool guard = LooksLikeFormula(text) &&
                                   !(l.Kind == TGridReportLine::Data ? data.CellNumber(l.Record, columns[i])
                                                                     : TGridReportData::NumberInText(text));
                line += Field(text, guard);
            }
        }
        file.Add(line + QLatin1String("\r\n"));
        // Stopping returns without Close: text still in the buffer is dropped and error stays
        // untouched.
        if (!Step(progress, n + 1, total))
            return false;
    }
    return file.Close(error);
}
