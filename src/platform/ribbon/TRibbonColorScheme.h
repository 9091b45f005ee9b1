#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The ribbon's looks: the style generation, the colour scheme by name and the accent.
enum TRibbonStyle { rs2007 = 0, rs2010 = 1, rs2013 = 2, rs2016 = 3, rs2016Tablet = 4, rs2019 = 5 };
enum TRibbonColorSchemeAccent { rcsaYellow = 0, rcsaBlue = 1, rcsaGreen = 2, rcsaOrange = 3, rcsaPurple = 4 };

// The colours the ribbon and the windows around it are painted with. The colour scheme names give
// their own colours: "Black" and "DarkGray" dark, "MediumGray" mid grey, "Colorful" a light scheme
// whose caption strip and tab row are in the accent, the others ("White", "LightGray", "Blue",
// "Silver", and any unknown name as "White") light. The accent gives the colour of the application
// button, the backstage view's navigation and selections. Every text stands at least 4.5 : 1
// against the surface it is drawn on.
struct TRibbonColorScheme {
    // Caption strip, tab row, status bar.
    QColor Background;
    QColor Text;
    // The area of the active tab with its groups, the backstage pages.
    QColor Panel;
    QColor PanelText;
    // Group captions and separators.
    QColor GroupCaptionText;
    QColor Separator;
    // A button under the mouse, pressed, checked.
    QColor HotBackground;
    QColor HotBorder;
    QColor PressedBackground;
    QColor CheckedBackground;
    QColor CheckedBorder;
    QColor DisabledText;
    // The accent.
    QColor Accent;
    QColor AccentText;
    QColor AccentHot;
    // What the windows around the ribbon take from the scheme: the content surface of grids and
    // cards with its text, and the band under the ribbon (grid level tabs, panels) with its text.
    // The content text reads on the band as well.
    QColor Content;
    QColor ContentText;
    QColor Band;
    QColor BandText;
    // The scheme is a dark one (light text on dark surfaces).
    bool Dark = false;

    // The scheme of a name and an accent.
    static TRibbonColorScheme Make(const QString& schemeName, int accent);
    // The accent colour of an accent index (rcsa...); blue for any other value.
    static QColor AccentColor(int accent);
    // The contrast ratio of two colours (1 to 21), by their relative luminance.
    static double Contrast(const QColor& a, const QColor& b);

    // A palette for widgets shown on the panel (buttons, galleries, pages).
    QPalette PanelPalette(const QPalette& base) const;
    // A palette for widgets shown on the background (tab row, status bar).
    QPalette BackgroundPalette(const QPalette& base) const;
};
