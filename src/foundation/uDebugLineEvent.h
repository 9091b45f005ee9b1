#pragma once

#include "uMessages.h"
#include "uZTTypes.h"

#include <QEvent>

#include <memory>

// One line for the debug window, posted from any thread. The event owns the line, so a line that
// never reaches a window is freed with its event.
class TDebugLineEvent : public QEvent {
public:
    explicit TDebugLineEvent(std::unique_ptr<TStringWithValue> line)
        : QEvent(WM_USER_DEBUG_LINE), m_line(std::move(line)) {}

    // Hands the line to the receiver, which frees it.
    std::unique_ptr<TStringWithValue> TakeLine() { return std::move(m_line); }

private:
    std::unique_ptr<TStringWithValue> m_line;
};
