#pragma once

#include <QColor>

// The contrast ratio of two colours by their relative luminance (1 to 21), as the accessibility
// guidelines measure it: 4.5 for text to read, 3 for large or disabled text and marks.
double ContrastRatio(const QColor& a, const QColor& b);

// A quieter shade of text for hints and marks: the colour between text and surface that lies
// nearest the surface while still standing at least ratio : 1 against it. Where text itself falls
// short of ratio it is given unchanged.
QColor SubduedText(const QColor& text, const QColor& surface, double ratio);
