#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The ribbon's looks: the style generation, the colour scheme by name and the accent.
enum TRibbonStyle { rs2007 = 0, rs2010 = 1, rs2013 = 2, rs2016 = 3, rs2016Tablet = 4, rs2019 = 5 };
enum TRibbonColorSchemeAccent { rcsaYellow = 0, rcsaBlue = 1, rcsaGreen = 2, rcsaOrange = 3, rcsaPurple = 4 };

// The colours the ribbon and the windows around it are painted with. Every colour scheme name
// gives the one light scheme for now; the accent gives the colour of the application button,
// the backstage view's navigation and selections.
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

    // The scheme of a name and an accent.
    static TRibbonColorScheme Make(const QString& schemeName, int accent);
    // The accent colour of an accent index (rcsa...); blue for any other value.
    static QColor AccentColor(int accent);

    // A palette for widgets shown on the panel (buttons, galleries, pages).
    QPalette PanelPalette(const QPalette& base) const;
    // A palette for widgets shown on the background (tab row, status bar).
    QPalette BackgroundPalette(const QPalette& base) const;
};
