#pragma once

#include "TGridTypes.h"

#include <QString>

class TEditRepositoryItem;

// How a card shows one row.
enum class TGridCardItemKind {
    // The row's caption, then the value's display text on one line, cut with an ellipsis.
    Text,
    // The display text alone, centred and word-wrapped over Lines lines, the last one cut with an
    // ellipsis.
    Label,
    // The picture of the cell, fitted with its proportions kept.
    Picture
};

// One row of the cards of a card view, bound to a field by name.
struct TGridCardItem {
    QString FieldName;
    QString Caption;
    TGridCardItemKind Kind = TGridCardItemKind::Text;
    bool Visible = true;
    // Offered in the customisation form.
    bool Customizable = true;
    // Text rows: whether the caption is shown before the value.
    bool CaptionVisible = true;
    // The value in the bold face of the cards' font.
    bool Bold = false;
    // Labels: lines of text. Pictures: height in lines of text (0: see Height).
    int Lines = 1;
    // Pictures: height in pixels when Lines is 0; 0 makes the picture as high as its layer is wide.
    int Height = 0;
    // The row begins a layer of the card: the layers stand side by side, each with its rows one
    // below the other.
    bool BeginsLayer = false;
    // Width of the layer this row begins, in pixels; 0 shares the card's width with the other
    // layers of no width.
    int Width = 0;
    // Sorting: place among the sort items (-1 none) and order.
    int SortIndex = -1;
    TGridSortOrder SortOrder = TGridSortOrder::None;
    // The editor the values are shown with; nullptr: the model's display text.
    const TEditRepositoryItem* Editor = nullptr;
};
