/*
 * Finds the application's progress dialogs among all its widgets, hidden ones included, and lists
 * the text of each that is visible or has an active child timer.
 */
#include "ProgressWindows.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

QStringList ProgressWindowsThatCanShow() {
    QStringList found;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (!dialog)
            continue;
        bool timing = false;
        for (const QTimer* timer : dialog->findChildren<QTimer*>())
            timing = timing || timer->isActive();
        if (dialog->isVisible() || timing)
            found << dialog->labelText();
    }
    return found;
}
