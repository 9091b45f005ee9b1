#pragma once

// Shows the busy cursor for as long as it lives, while the user-interface thread works through a
// long step (opening or compacting a file). Nests; does nothing without a graphical application.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool m_shown = false;
};
