#pragma once

#include "uMessages.h"

#include <QEvent>

// WM_USER_APPLY_THEME: the theme and accent to apply, carried by the event itself.
class TApplyThemeEvent : public QEvent {
public:
    TApplyThemeEvent(int themeIndex, int accent)
        : QEvent(WM_USER_APPLY_THEME), ThemeIndex(themeIndex), Accent(accent) {}

    const int ThemeIndex;
    const int Accent;
};
