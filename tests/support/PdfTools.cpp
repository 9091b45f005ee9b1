/*
 * Runs command-line tools and uses their output to check a printed PDF table against the report
 * data behind it. Every question to a PDF goes through Run: pdfinfo gives the page count and size,
 * pdftotext the words with their boxes. ReadTable sorts the words of each page into columns by
 * their left edges, and TableFaults then looks for the report's cells in those columns. Nothing is
 * kept between calls, so each call starts the tools again.
 */
#include "PdfTools.h"

#include "TGridReportData.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace PdfTools {

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that does not start makes waitForFinished return false too, so a missing tool ends
    // here just as one still running after 60 seconds. The failure comes back as ordinary text:
    // Pages and PageSize notice it only because their patterns do not match.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

int Pages(const QString& path) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PageSize(const QString& path) {
    // A line such as "Page size: 612 x 792 pts (letter)" gives "612 x 792". ReadTable splits this
    // at " x " and uses the one size for all pages.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+) pts"))
            .match(Run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1) : QString();
}

QString PageText(const QString& path, int page) {
    // The same number after -f and -l limits the output to one page; the final "-" sends it to
    // standard output, where Run reads it.
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

QList<TWord> PageWords(const QString& path, int page) {
    const QString tsv = Run(QStringLiteral("pdftotext"),
                            {QStringLiteral("-tsv"), QStringLiteral("-f"), QString::number(page),
                             QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    // Columns: level, page, paragraph, block, line, word, left, top, width, height, confidence,
    // text; the words are at level 5.
    QList<TWord> words;
    for (const QString& row : tsv.split(QLatin1Char('\n'))) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        // Drops the heading row, the rows of the higher levels and the empty string after the last
        // line break.
        if (fields.size() < 12 || fields[0] != QLatin1String("5"))
            continue;
        // A tab inside the word's own text was split as well, so everything from the twelfth field
        // on is joined again.
        words.append(
            {fields.mid(11).join(QLatin1Char('\t')),
             QRectF(fields[6].toDouble(), fields[7].toDouble(), fields[8].toDouble(), fields[9].toDouble())});
    }
    return words;
}

namespace {

// Cells and captions may wrap in print, and a wrap replaces a blank by a line break. Comparing
// without blanks makes the place of the wrap irrelevant.
QString withoutBlanks(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Words in lines (tops within a point and a half of the line's first), each line from the left.
QList<TWord> readingOrder(QList<TWord> words) {
    std::stable_sort(words.begin(), words.end(),
                     [](const TWord& a, const TWord& b) { return a.Box.top() < b.Box.top(); });
    QList<TWord> ordered;
    // The distance is measured from the line's first word, not from the word before, so slightly
    // sinking words cannot chain two lines into one. Tops of 100, 100.8 and 101.6 give a line of
    // two words and a new line starting at 101.6.
    for (qsizetype start = 0; start < words.size();) {
        qsizetype end = start + 1;
        while (end < words.size() && words[end].Box.top() - words[start].Box.top() < 1.5)
            ++end;
        QList<TWord> line = words.mid(start, end - start);
        std::stable_sort(line.begin(), line.end(),
                         [](const TWord& a, const TWord& b) { return a.Box.left() < b.Box.left(); });
        ordered += line;
        start = end;
    }
    return ordered;
}

} // namespace

TPrintedTable ReadTable(const QString& path, const QStringList& captions, double margin) {
    TPrintedTable table;
    const qsizetype columns = captions.size();
    // Sized before the first return, so that a caller can index every column even when the table
    // has faults.
    table.Words.resize(columns);
    table.Text.resize(columns);
    const QStringList size = PageSize(path).split(QStringLiteral(" x "));
    const int pages = Pages(path);
    if (size.size() != 2 || pages < 1) {
        table.Faults << QStringLiteral("%1 cannot be read").arg(path);
        return table;
    }
    // On a 612 x 792 page with a margin of 36 the content ends at 576 on the right and 756 at the
    // bottom.
    const double right = size[0].toDouble() - margin;
    const double bottom = size[1].toDouble() - margin;
    for (int page = 1; page <= pages; ++page) {
        QList<TWord> words;
        for (const TWord& word : PageWords(path, page)) {
            // The page's header and footer stand in the margins.
            if (word.Box.top() < margin - 0.5 || word.Box.top() > bottom)
                continue;
            // Such a word is reported but still kept; otherwise its column would lack the text as
            // well.
            if (word.Box.bottom() > bottom + 0.5)
                table.Faults << QStringLiteral("page %1: \"%2\" runs past the page's content")
                                    .arg(page)
                                    .arg(word.Text);
            words.append(word);
        }
        words = readingOrder(words);
        if (words.isEmpty())
            continue;
        // The captions' first line.
        QList<TWord> first;
        for (const TWord& word : words)
            if (word.Box.top() - words.first().Box.top() < 1.5)
                first.append(word);
        QList<double> lefts;
        qsizetype next = 0;
        // Matches the captions to the words of the first line, left to right. "Unit Price" becomes
        // "UnitPrice" and takes "Unit", then "Price" if it stands on the same line. If "Price"
        // wrapped, the next word there belongs to the next caption, does not continue "Unit" and
        // ends the loop.
        for (qsizetype c = 0; c < columns; ++c) {
            const QString caption = withoutBlanks(captions[c]);
            if (next >= first.size() || !caption.startsWith(first[next].Text)) {
                table.Faults
                    << QStringLiteral("page %1: caption \"%2\" not found").arg(page).arg(captions[c]);
                return table;
            }
            // One point of slack, so that a cell starting slightly left of its caption still falls
            // in this column.
            lefts.append(first[next].Box.left() - 1);
            QString read = first[next++].Text;
            while (next < first.size() && read.size() < caption.size() &&
                   caption.mid(read.size()).startsWith(first[next].Text))
                read += first[next++].Text;
        }
        // Closes the last column, so lefts has one entry more than there are columns and lefts[c +
        // 1] exists for each of them.
        lefts.append(right + 0.5);
        QList<QList<TWord>> cells(columns);
        double groupLine = -1e9;
        for (const TWord& word : words) {
            // Relies on the reading order: the word left of the first column comes first on its
            // line and marks the line's top, by which the rest of the group row is skipped.
            if (word.Box.left() < lefts.first() || std::abs(word.Box.top() - groupLine) < 1.5) {
                groupLine = word.Box.top();
                continue;
            }
            // The last column start not beyond the word's left edge. With lefts 35, 135, 235 and a
            // word at 140, upper_bound stops at index 2 and c is 1. It cannot be negative, as
            // words left of the first column were skipped above; a word past the last edge gives c
            // equal to columns.
            const qsizetype c =
                std::upper_bound(lefts.cbegin(), lefts.cend(), word.Box.left()) - lefts.cbegin() - 1;
            if (c >= columns || word.Box.right() > lefts[c + 1]) {
                table.Faults
                    << QStringLiteral("page %1: \"%2\" stands over two columns").arg(page).arg(word.Text);
                continue;
            }
            cells[c].append(word);
        }
        for (qsizetype c = 0; c < columns; ++c) {
            QString text;
            for (const TWord& word : cells[c]) {
                table.Words[c].append(word.Text);
                text += word.Text;
            }
            const QString caption = withoutBlanks(captions[c]);
            if (!text.startsWith(caption))
                table.Faults << QStringLiteral("page %1: column \"%2\" starts with \"%3\"")
                                    .arg(page)
                                    .arg(captions[c], text.left(caption.size()));
            // Each page repeats the captions. Cutting them off lets a cell that continues on the
            // next page join up in Text, while Words keeps them.
            table.Text[c] += text.mid(caption.size());
        }
    }
    return table;
}

QStringList TableFaults(const QString& path, const TGridReportData& data, double margin) {
    QStringList captions;
    for (const TGridReportColumn& column : data.Columns())
        captions << column.Caption;
    const TPrintedTable printed = ReadTable(path, captions, margin);
    QStringList faults = printed.Faults;
    // With a faulty table, words may be missing from the columns, and comparing cells would only
    // report the same trouble again.
    if (!faults.isEmpty())
        return faults;
    for (int c = 0; c < captions.size(); ++c) {
        // Moves only forward, which enforces the order of the lines and makes equal cells need
        // separate matches. In "1020" the cell "10" moves it to 2, and "20" is searched from
        // there. A cell not found leaves it in place for the next one.
        qsizetype at = 0;
        for (const TGridReportLine& line : data.Lines()) {
            const QString text = data.CellText(line, c);
            if (line.Kind == TGridReportLine::Group || text.isEmpty())
                continue;
            const QString whole = withoutBlanks(text);
            const qsizetype found = printed.Text[c].indexOf(whole, at);
            if (found < 0) {
                faults << QStringLiteral("%1: \"%2\" not found whole after \"%3\"")
                              .arg(captions[c], text.left(60), printed.Text[c].left(at).right(40));
                continue;
            }
            at = found + whole.size();
            if (line.Kind != TGridReportLine::Data || !data.CellNumber(line.Record, c))
                continue;
            // The search above also accepts a number broken over two lines, because Text runs the
            // words together. Each blank-separated part must therefore also occur as one printed
            // word in the column.
            for (const QString& word :
                 text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (!printed.Words[c].contains(word))
                    faults << QStringLiteral("%1: \"%2\" not on one line").arg(captions[c], word);
        }
    }
    return faults;
}

} // namespace PdfTools
