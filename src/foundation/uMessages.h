#pragma once

#include <QEvent>

// Window messages of the program, posted with QCoreApplication::postEvent. Each event object owns
// its payload, so nothing it carries can dangle once the sender is gone.
constexpr int WM_USER = QEvent::User;

// Posted by a window to itself after its first show (main window, add-items window).
constexpr QEvent::Type WM_USER_AFTER_SHOW = QEvent::Type(WM_USER + 1);
// A line for the debug window.
constexpr QEvent::Type WM_USER_DEBUG_LINE = QEvent::Type(WM_USER + 1);
// To the add-items window.
constexpr QEvent::Type WM_USER_SEARCH_RESULT = QEvent::Type(WM_USER + 2);
constexpr QEvent::Type WM_USER_METADATA_THUMB_PICTURE = QEvent::Type(WM_USER + 4);
constexpr QEvent::Type WM_USER_ITEM_PICTURE = QEvent::Type(WM_USER + 5);
// To the main window.
constexpr QEvent::Type WM_USER_APPLY_THEME = QEvent::Type(WM_USER + 6);
constexpr QEvent::Type WM_USER_RELOCALIZE = QEvent::Type(WM_USER + 7);
constexpr QEvent::Type WM_USER_HIDE_BACKSTAGE = QEvent::Type(WM_USER + 9);
constexpr QEvent::Type WM_USER_GROUPING_CHANGED = QEvent::Type(WM_USER + 10);
constexpr QEvent::Type WM_USER_PLACE_CUSTOMIZE_BUTTON = QEvent::Type(WM_USER + 11);
