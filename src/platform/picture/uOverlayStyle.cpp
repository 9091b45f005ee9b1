/*
 * Fills one template from the palette: %1 stands twice, so the selector opens both rules, and
 * hovering swaps the background of alpha 215 for the same window colour's opaque #rrggbb.
 */
#include "uOverlayStyle.h"

#include <QColor>

QString OverlayStyleSheet(const QString& selector, const QPalette& palette, int cornerRadius) {
    const QColor window = palette.color(QPalette::Window);
    return QStringLiteral(
               "%1 { background: rgba(%2, %3, %4, 215); border: 1px solid %5; border-radius: %6px; }"
               "%1:hover { background: %7; }")
        .arg(selector)
        .arg(window.red())
        .arg(window.green())
        .arg(window.blue())
        .arg(palette.color(QPalette::Mid).name())
        .arg(cornerRadius)
        .arg(window.name());
}
