#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QFontMetricsF;

// The part of a text that a box of `lines` lines of `width` pixels can show, for painters: a text
// read from a file or a catalogue answer may be megabytes long, and laying out or eliding all of
// it on each paint freezes the window. No glyph shown is narrower than a tenth of the font's line
// spacing (nor than a pixel), so no more than that many characters a line are kept and, when
// breaksAreLines, no more than `lines` line breaks. A text cut short shows an ellipsis where it was
// cut: at its end (Qt::ElideRight), its start (Qt::ElideLeft) or in its middle (Qt::ElideMiddle);
// with Qt::ElideNone it is only cut at its end.
QString TextToShow(const QString& text, const QFontMetricsF& metrics, qreal width, int lines,
                   bool breaksAreLines, Qt::TextElideMode mode = Qt::ElideRight);

// The lines a text takes when wrapped at width pixels in font, at most maxLines of them: breaks at
// word boundaries (within a word when it is wider than the line), line breaks in the text kept;
// when the text goes on past the last line, that line ends with an ellipsis.
QStringList WrappedLines(const QString& text, const QFont& font, int width, int maxLines);
