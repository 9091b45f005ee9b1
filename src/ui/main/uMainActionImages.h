#pragma once

#include <QIcon>
#include <QString>

// The pictures of the main window's commands, kept in this one place: a table of action name to
// image index, where each index stands for a freedesktop icon name (with a picture of the
// platform's style for desktops whose icon theme lacks that name). The image module's toolbar
// lists take this table's place once they exist.

// The image index of an action; -1 for an action without a picture.
int MainActionImageIndex(const QString& actionName);
// The picture of an image index (in every size the theme has), empty for -1 or an unknown index.
QIcon MainActionImage(int imageIndex);
// The picture of an action by name.
QIcon MainActionImageOf(const QString& actionName);
