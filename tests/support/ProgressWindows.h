#pragma once

#include <QStringList>

// The progress windows that show now, or that their own timer would show later (a window that was
// only hidden): each one's text. Empty once every command's progress window is gone for good.
QStringList ProgressWindowsThatCanShow();
