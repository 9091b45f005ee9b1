#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

// How a tab control paints its tabs: a flat painter (style id 6) whose colours follow the tab
// control's palette. Derived painters change the colours and register themselves under their own
// style id; a tab control given that id (ApplyTabPainter) draws with them.
class TTabPainter {
public:
    virtual ~TTabPainter();

    // The focus rectangle of a tab.
    virtual void DrawFocusRect(QPainter& painter, const QRect& rect, const QWidget* control) const;
    virtual QColor TabColor(const QWidget* control) const;
    virtual QColor TabTextColor(const QWidget* control) const;
    virtual int StyleID() const { return 6; }
    // The frame and page area of the control.
    virtual QColor FrameColor(const QWidget* control) const;
};

// The registry of painters by style id. The registry does not own them.
void RegisterTabPainter(TTabPainter* painter);
void UnregisterTabPainter(TTabPainter* painter);
TTabPainter* FindTabPainter(int styleId);

// Makes a tab widget (or tab bar) draw with the painter registered under styleId; false, with the
// control unchanged, when there is none.
bool ApplyTabPainter(QWidget* tabControl, int styleId);
