#pragma once

// The state of the keyboard's lock keys as the desktop keeps it.
struct TKeyboardLocks {
    // False where the desktop does not tell (no X11 display): the three states are then false.
    bool Known = false;
    bool CapsLock = false;
    bool NumLock = false;
    bool ScrollLock = false;
};

// Asks the desktop now; user-interface thread only.
TKeyboardLocks KeyboardLocks();
