#pragma once

#include <QIcon>
#include <QString>

// The pictures of the main window's commands, kept in this one place: a table of action name to
// the index of its picture in the image module's toolbar lists (ilToolbarSmall, ilToolbarLarge).

// The image index of an action (a TToolbarImage); -1 for an action without a picture.
int MainActionImageIndex(const QString& actionName);
// The picture of an image index, small and large, from the image module's toolbar lists (the
// desktop theme's icon of that index while the module does not exist); empty for -1.
QIcon MainActionImage(int imageIndex);
// The picture of an action by name.
QIcon MainActionImageOf(const QString& actionName);
