#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window's frame (title bar and borders included) goes so that it lies within the
// available area of its screen. A frame that lies within already stays where it is. Otherwise it
// shrinks to fit, never below minimumFrame, and is centred on the area; one that cannot be made
// small enough keeps its top left corner on the area, so its title bar stays in reach.
QRect FitFrameToArea(const QRect& frame, const QSize& minimumFrame, const QRect& available);

// Fits a top-level window to the available area of its screen (FitFrameToArea), its frame
// included. Child widgets, pop-ups, tool windows, maximised and full-screen windows are left alone.
void FitWindowToScreen(QWidget& window);

// Has every top-level window of the application fitted to its screen as it is first shown, and
// once more when the desktop frames it with a frame of another size than the one it was fitted
// with. Later showings leave the window where the user put it, unless its frame would lie wholly
// off the screens. Installed once however often it is called; needs the application object.
void InstallWindowFitting();
