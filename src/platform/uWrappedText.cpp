/*
 * Cuts long text down to what a box can show and splits it into lines for a painter. TextToShow
 * limits the text by characters and line breaks through headLength and tailLength, so a huge text
 * costs little. WrappedLines calls it first, lays out only the shortened text and elides each line
 * to the width.
 */
#include "uWrappedText.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const QChar Ellipsis(0x2026);

bool isBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A cut that falls between the halves of a surrogate pair moves before it.
qsizetype headEnd(const QString& text, qsizetype end) {
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate())
        --end;
    return end;
}

// The mirror of headEnd: a start between the halves of a surrogate pair moves past it, so the tail
// does not open with half a character.
qsizetype tailStart(const QString& text, qsizetype start) {
    if (start > 0 && start < text.size() && text[start].isLowSurrogate())
        ++start;
    return start;
}

// How many characters from the start (or, backwards, from the end) hold at most maxChars
// characters and at most maxBreaks line breaks (a CR LF counting once).
qsizetype headLength(const QString& text, qsizetype maxChars, qsizetype maxBreaks) {
    const qsizetype limit = std::min(text.size(), maxChars);
    if (maxBreaks < 0)
        return headEnd(text, limit);
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < limit; ++i) {
        if (!isBreak(text[i]) || (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r'))
            continue;
        // The cut falls before the break that is one too many: "a\nb\nc" with maxBreaks 1 returns
        // 3, which keeps "a\nb".
        if (++breaks > maxBreaks)
            return i;
    }
    return headEnd(text, limit);
}

qsizetype tailLength(const QString& text, qsizetype maxChars, qsizetype maxBreaks) {
    const qsizetype limit = std::min(text.size(), maxChars);
    const qsizetype size = text.size();
    if (maxBreaks < 0)
        return size - tailStart(text, size - limit);
    qsizetype breaks = 0;
    for (qsizetype i = 1; i <= limit; ++i) {
        const QChar c = text[size - i];
        // Going backwards, the LF of a CR LF is met first and counted, so the CR before it is
        // skipped.
        if (!isBreak(c) || (c == u'\r' && i > 1 && text[size - i + 1] == u'\n'))
            continue;
        if (++breaks > maxBreaks)
            return i - 1;
    }
    return size - tailStart(text, size - limit);
}

} // namespace

QString TextToShow(const QString& text, const QFontMetricsF& metrics, qreal width, int lines,
                   bool breaksAreLines, Qt::TextElideMode mode) {
    lines = std::max(1, lines);
    const qreal narrowest = std::max<qreal>(1.0, metrics.lineSpacing() / 10);
    // With a line spacing of 20 and a width of 200, narrowest is 2 and perLine 100, so one line
    // keeps up to 102 characters. A width that is not finite counts as 1e6 characters, which keeps
    // the conversion below in range.
    const qreal perLine = std::isfinite(width) ? std::clamp<qreal>(width, 0, 1e6) / narrowest : 1e6;
    const qsizetype maxChars = qsizetype(perLine + 2) * lines;
    // One break more than the lines need is kept, so WrappedLines still finds text after its last
    // line and marks that line as cut.
    const qsizetype maxBreaks = breaksAreLines ? lines : -1;
    // Cheap first look: a text that short is shown as it is.
    if (text.size() <= maxChars && !breaksAreLines)
        return text;
    switch (mode) {
    case Qt::ElideLeft: {
        const qsizetype keep = tailLength(text, maxChars, maxBreaks);
        return keep == text.size() ? text : Ellipsis + text.right(keep);
    }
    case Qt::ElideMiddle: {
        const qsizetype head = headLength(text, maxChars / 2 + 1, maxBreaks < 0 ? -1 : maxBreaks / 2);
        const qsizetype tail = tailLength(text, maxChars / 2 + 1, maxBreaks < 0 ? -1 : maxBreaks / 2);
        // When the two parts meet or overlap, nothing is left out, and joining them would repeat
        // characters.
        if (head + tail >= text.size())
            return text;
        return text.left(head) + Ellipsis + text.right(tail);
    }
    case Qt::ElideRight:
    case Qt::ElideNone:
        break;
    }
    const qsizetype keep = headLength(text, maxChars, maxBreaks);
    if (keep == text.size())
        return text;
    return mode == Qt::ElideNone ? text.left(keep) : text.left(keep) + Ellipsis;
}

QStringList WrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList result;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return result;
    QString flat = TextToShow(text, QFontMetricsF(font), width, maxLines, true);
    // CR LF must go first, or each pair would become two separators and show an empty line
    // between.
    flat.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    flat.replace(QLatin1Char('\r'), QChar::LineSeparator);
    QTextLayout layout(flat, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> lines; // start and length of each line
    bool more = false;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (int(lines.size()) == maxLines) {
            more = true;
            break;
        }
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetrics metrics(font);
    for (int i = 0; i < lines.size(); ++i) {
        const bool cut = more && i == lines.size() - 1;
        // The cut line takes all the remaining text, and the added ellipsis marks the cut even
        // where that text would fit the width.
        QString part = cut ? flat.mid(lines[i].first) : flat.mid(lines[i].first, lines[i].second);
        part.replace(QChar::LineSeparator, QLatin1Char(' '));
        part = part.trimmed();
        if (cut)
            part = metrics.elidedText(part + QStringLiteral(" \u2026"), Qt::ElideRight, width);
        else
            part = metrics.elidedText(part, Qt::ElideRight, width);
        result.append(part);
    }
    return result;
}
