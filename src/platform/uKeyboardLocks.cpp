/*
 * Reads the lock keys from the X server through the X11 connection that Qt already holds. Without
 * X11 support or a display, the result keeps its defaults, with Known false.
 */
#include "uKeyboardLocks.h"

#include <QGuiApplication>

#ifdef LW_HAVE_X11
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>
#endif

TKeyboardLocks KeyboardLocks() {
    TKeyboardLocks locks;
#ifdef LW_HAVE_X11
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return locks;
    // By the indicators' names: which bit of the state holds which lock is the keymap's choice.
    const auto named = [display](const char* name, bool& on) {
        const Atom atom = XInternAtom(display, name, True);
        Bool state = False;
        if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr))
            return false;
        on = state;
        return true;
    };
    // All three are asked before they are combined: calling named inside the || would stop at the
    // first success and leave the later locks unread.
    const bool caps = named("Caps Lock", locks.CapsLock);
    const bool num = named("Num Lock", locks.NumLock);
    const bool scroll = named("Scroll Lock", locks.ScrollLock);
    locks.Known = caps || num || scroll;
#endif
    return locks;
}
