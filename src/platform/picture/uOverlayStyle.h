#pragma once

#include <QPalette>
#include <QString>

// Style sheet of a control that floats over a picture (a zoom track bar, a navigation button):
// the window colour, slightly see-through, with a thin border and round corners, so it stays
// readable over dark and busy pictures. selector names the styled widget ("QFrame#ZoomPanel").
QString OverlayStyleSheet(const QString& selector, const QPalette& palette, int cornerRadius);
