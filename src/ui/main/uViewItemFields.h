#pragma once

#include <QStringList>

// The fields the main window's views have an item for, in item order. The card views also have
// the picture fields (the thumbnails first, the photo fields among the purchase fields); the table
// views show no pictures.
QStringList ViewItemFields(bool withPictures);

class TGridView;
// Binds the view's yes/no items (MintMark, Rare) to the image module's check box editor.
void SetCheckBoxEditors(TGridView& view);
