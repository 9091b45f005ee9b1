#pragma once

#include "TTabPainter.h"

// The tab painter of style 100: the flat painter in the colours of the style module's
// StyleRibbonBackground, without a focus rectangle.
class TCustomPCPainter : public TTabPainter {
public:
    void DrawFocusRect(QPainter& painter, const QRect& rect, const QWidget* control) const override;
    QColor TabColor(const QWidget* control) const override;
    QColor TabTextColor(const QWidget* control) const override;
    int StyleID() const override { return 100; }
    QColor FrameColor(const QWidget* control) const override;
};
