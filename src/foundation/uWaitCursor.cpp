/*
 * Pushes a wait cursor on Qt's override stack and pops it only if one was pushed.
 */
#include "uWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

TWaitCursor::TWaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

TWaitCursor::~TWaitCursor() {
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
