/*
 * Translates a theme index into a ribbon style and scheme name through a fixed table, and applies
 * the result to a ribbon as one grouped update.
 */
#include "uRibbonTheme.h"

#include "TRibbon.h"

#include <array>

TRibbonThemeLooks RibbonThemeLooks(int themeIndex) {
    // The position in the table is the theme index, so reordering rows changes what an index
    // means: 4 is rs2016 "Colorful", 12 is rs2010 "Blue".
    static const std::array<TRibbonThemeLooks, 18> table = {{
        {rs2019, QStringLiteral("Black")},
        {rs2019, QStringLiteral("Colorful")},
        {rs2019, QStringLiteral("DarkGray")},
        {rs2019, QStringLiteral("White")},
        {rs2016, QStringLiteral("Colorful")},
        {rs2016, QStringLiteral("DarkGray")},
        {rs2016, QStringLiteral("LightGray")},
        {rs2016, QStringLiteral("MediumGray")},
        {rs2016, QStringLiteral("White")},
        {rs2013, QStringLiteral("DarkGray")},
        {rs2013, QStringLiteral("LightGray")},
        {rs2013, QStringLiteral("White")},
        {rs2010, QStringLiteral("Blue")},
        {rs2010, QStringLiteral("Black")},
        {rs2010, QStringLiteral("Silver")},
        {rs2007, QStringLiteral("Blue")},
        {rs2007, QStringLiteral("Silver")},
        {rs2007, QStringLiteral("Black")},
    }};
    if (themeIndex < 0 || themeIndex >= int(table.size()))
        return {rs2016, QStringLiteral("White")};
    return table[size_t(themeIndex)];
}

void SetRibbonTheme(TRibbon& ribbon, int themeIndex, int accent) {
    const TRibbonThemeLooks looks = RibbonThemeLooks(themeIndex);
    if (ribbon.Style() == looks.Style && ribbon.ColorSchemeAccent() == accent &&
        ribbon.ColorSchemeName() == looks.ColorSchemeName)
        return;
    ribbon.BeginUpdate();
    // The destructor calls EndUpdate when the function is left, after the three setters or when
    // one of them throws, so BeginUpdate does not stay unmatched.
    struct TEnd {
        TRibbon& r;
        ~TEnd() { r.EndUpdate(); }
    } end{ribbon};
    ribbon.SetStyle(looks.Style);
    ribbon.SetColorSchemeName(looks.ColorSchemeName);
    ribbon.SetColorSchemeAccent(accent);
}
