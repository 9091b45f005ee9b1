/*
 * Writes report lines as aligned columns of plain text in two passes over the same lines: the
 * first finds each column's width, the second pads and writes. Both passes flatten texts with
 * OneLine, so the measured lengths match the written ones.
 */
#include "TGridExportText.h"

#include <algorithm>

// CR LF goes first, so the pair becomes one blank instead of two.
QString TGridExportText::OneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

bool TGridExportText::Write(const TGridReportData& data, const QString& path, const TGridExportOptions&,
                            const TGridProgress& progress, QString& error) {
    TTextFile file(path);
    if (!file.Open(error))
        return false;
    const QList<int> columns = TextColumns(data);
    const QList<TGridReportLine>& lines = data.Lines();
    const qint64 total = lines.size();

    // Widths first, from every text: the first pass counts as the first half of the work.
    QList<int> widths;
    for (int c : columns)
        widths.append(int(std::min<qsizetype>(MaxColumnWidth, data.Columns()[c].Caption.size())));
    // The width so far is the lower bound, so it only grows: from 8, a text of 12 gives 12, one of
    // 3 leaves it, one of 80 gives 60. Group lines stand outside the columns and do not count.
    for (qint64 n = 0; n < total; ++n) {
        const TGridReportLine& l = lines[n];
        if (l.Kind != TGridReportLine::Group) {
            for (int i = 0; i < columns.size(); ++i)
                widths[i] = int(std::clamp<qsizetype>(OneLine(data.CellText(l, columns[i])).size(), widths[i],
                                                      MaxColumnWidth));
        }
        if (!Step(progress, n + 1, 2 * total))
            return false;
    }

    const auto write = [&](const QList<QString>& texts) {
        QString line;
        for (int i = 0; i < texts.size(); ++i) {
            line += texts[i];
            // A text of 4 in a width of 10 gets 6 + 1 blanks; one of 65 in a width of 60 still
            // gets 1.
            if (i + 1 < texts.size())
                line += QString(std::max<qsizetype>(0, widths[i] - texts[i].size()) + 1, QLatin1Char(' '));
        }
        // Empty cells at the end would otherwise leave their padding behind.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        file.Add(line + QLatin1Char('\n'));
    };
    QList<QString> texts;
    for (int c : columns)
        texts.append(OneLine(data.Columns()[c].Caption));
    write(texts);
    for (qint64 n = 0; n < total; ++n) {
        const TGridReportLine& l = lines[n];
        if (l.Kind == TGridReportLine::Group) {
            file.Add(QString(2 * l.Level, QLatin1Char(' ')) + OneLine(l.Text) + QLatin1Char('\n'));
        } else {
            texts.clear();
            for (int c : columns)
                texts.append(OneLine(data.CellText(l, c)));
            write(texts);
        }
        // Continues the count: of 100 lines, this pass reports 101 to 200 out of 200.
        if (!Step(progress, total + n + 1, 2 * total))
            return false;
    }
    return file.Close(error);
}
