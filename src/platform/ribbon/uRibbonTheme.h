#pragma once

#include "TRibbonColorScheme.h"

#include <QString>

class TRibbon;

// The program's themes as ribbon looks: style and colour scheme name of a theme index.
struct TRibbonThemeLooks {
    TRibbonStyle Style;
    QString ColorSchemeName;
};

// Indexes 0 to 17 give the eighteen themes; any other index, negative ones too, gives the 2016
// style in "White".
TRibbonThemeLooks RibbonThemeLooks(int themeIndex);

// Gives the ribbon the style and colour scheme of the theme and the accent. Nothing happens when the
// ribbon has them already; otherwise the three are set in one update of the ribbon (style, then
// scheme name, then accent), so it changes its looks once.
void SetRibbonTheme(TRibbon& ribbon, int themeIndex, int accent);
