#pragma once

#include <QPalette>

// The skins of the program's themes: application palettes of our own, drawn with Qt's Fusion
// style. A theme index picks a skin; an index outside the themes picks none, and the skin on
// screen stays as it was (at start-up the desktop's own palette, as Qt gave it).
enum class TThemeSkin { Unchanged, Black, DarkGray, Colorful, White, LightGray, Blue, Silver };

TThemeSkin SkinOfTheme(int themeIndex);
// Black and dark grey are dark skins (light text on dark surfaces).
bool IsDarkSkin(TThemeSkin skin);

// The palette of a skin with an accent (an accent index of the ribbon): every role in every colour
// group is set; Highlight is the accent, HighlightedText white; every text stands at least
// 4.5 : 1 against its surface, a disabled one at least 3 : 1. Unchanged gives the application's
// palette now.
QPalette SkinPalette(TThemeSkin skin, int accent);

// The skin on screen: the application's palette now. A window that previews themes keeps what it
// found here and puts it back with SetSkinPalette when the preview is cancelled, also where the
// stored theme has no skin of its own.
QPalette CurrentSkinPalette();
// Puts a skin on screen: the palette of the application (every open window but those that keep a
// palette of their own, such as the splash window), of its tooltips, and the Fusion style.
void SetSkinPalette(const QPalette& palette);

// The palette with every role of every group set as the widget's own, so that a widget given it
// keeps it whatever skin the application takes later (the splash window).
QPalette OwnPalette(const QPalette& palette);

// The palette with a surface of its own for a window's body (Window) and the text that reads on it
// (WindowText, a disabled one quieter but still at least 3 : 1): what lies on a body coloured
// apart from the skin reads whichever skin is under it.
QPalette SurfacePalette(const QPalette& palette, const QColor& surface, const QColor& text);
