/*
 * Asks the style module for tab colours at each call, keeping no copy, and falls back to
 * TTabPainter when the module is null or the colour unset.
 */
#include "uCustomPCPainter.h"

#include "dmStyles.h"

void TCustomPCPainter::DrawFocusRect(QPainter&, const QRect&, const QWidget*) const {}

QColor TCustomPCPainter::TabColor(const QWidget* control) const {
    if (DM_Styles && DM_Styles->StyleRibbonBackground->HasColor())
        return DM_Styles->StyleRibbonBackground->Color();
    return TTabPainter::TabColor(control);
}

// Tested apart from the background: a style with only a background colour keeps the inherited text
// colour.
QColor TCustomPCPainter::TabTextColor(const QWidget* control) const {
    if (DM_Styles && DM_Styles->StyleRibbonBackground->HasTextColor())
        return DM_Styles->StyleRibbonBackground->TextColor();
    return TTabPainter::TabTextColor(control);
}

// Same source as TabColor, so a set style colour gives frame and tab one colour.
QColor TCustomPCPainter::FrameColor(const QWidget* control) const {
    if (DM_Styles && DM_Styles->StyleRibbonBackground->HasColor())
        return DM_Styles->StyleRibbonBackground->Color();
    return TTabPainter::FrameColor(control);
}
