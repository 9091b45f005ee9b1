#include "uWrappedText.h"

#include <QFontMetrics>
#include <QTextLayout>

QStringList WrappedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList result;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return result;
    QString flat = text;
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
