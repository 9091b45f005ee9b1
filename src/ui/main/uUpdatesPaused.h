#pragma once

#include <QWidget>

// Keeps a widget from repainting for a scope; it repaints once at the end (also after an error).
class TUpdatesPaused {
public:
    explicit TUpdatesPaused(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
        widget->setUpdatesEnabled(false);
    }
    ~TUpdatesPaused() { m_widget->setUpdatesEnabled(m_was); }
    TUpdatesPaused(const TUpdatesPaused&) = delete;
    TUpdatesPaused& operator=(const TUpdatesPaused&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};
