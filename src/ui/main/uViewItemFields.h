#pragma once

#include <QStringList>

// The fields the main window's views have an item for, in item order. The card views also have
// the picture fields (the thumbnails first, the photo fields among the purchase fields); the table
// views show no pictures.
QStringList ViewItemFields(bool withPictures);
