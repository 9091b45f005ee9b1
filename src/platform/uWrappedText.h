#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The lines a text takes when wrapped at width pixels in font, at most maxLines of them: breaks at
// word boundaries (within a word when it is wider than the line), line breaks in the text kept;
// when the text goes on past the last line, that line ends with an ellipsis.
QStringList WrappedLines(const QString& text, const QFont& font, int width, int maxLines);
