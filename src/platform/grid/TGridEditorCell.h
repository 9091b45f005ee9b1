#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <Qt>

class QPainter;
class QWidget;
class TEditRepositoryItem;

// A cell shown through the editor an item is bound to: the editor's text for the cell's value and
// its alignment, and for a yes/no editor a check box in place of the text. Without an editor the
// cell shows the model's display text, left-aligned.
class TGridEditorCell {
public:
    // The text of the cell.
    static QString Text(const TEditRepositoryItem* editor, const QModelIndex& cell);
    // Whether the editor shows its values as a check box; and whether the cell's box is checked.
    static bool IsCheckBox(const TEditRepositoryItem* editor);
    static bool IsChecked(const QModelIndex& cell);
    // The picture shown before the cell's text (a country's flag): the editor's for the cell's
    // value, or without an editor the model's (TGridRole::Image); null for a value without one.
    static QIcon Image(const TEditRepositoryItem* editor, const QModelIndex& cell);
    // The side of such a picture, and the room between it and the text.
    static constexpr int ImageSide = 16;
    static constexpr int ImageGap = 2;
    // Paints image at the leading edge of rect (in direction), centred vertically; returns what is
    // left of rect for the text after it.
    static QRect PaintImage(QPainter& painter, const QRect& rect, const QIcon& image,
                            Qt::LayoutDirection direction);
    // What PaintImage leaves of rect for the text (all of it without a picture).
    static QRect TextRect(const QRect& rect, const QIcon& image, Qt::LayoutDirection direction);
    // The alignment of the cell's text.
    static Qt::Alignment Alignment(const TEditRepositoryItem* editor);
    // drawText() flags for a line of text in a cell: the alignment placed for the direction of the
    // window, the text laid out in its own direction ("0.5 oz" and ".9999" read the same in a
    // right-to-left window).
    static int TextFlags(Qt::LayoutDirection direction, Qt::Alignment alignment, const QString& text);
    // Paints the cell's value into rect with the painter's pen and font, on one line cut with an
    // ellipsis, after its picture where it has one (a check box for a yes/no editor, drawn in
    // widget's style).
    static void Paint(QPainter& painter, const QRect& rect, const TEditRepositoryItem* editor,
                      const QModelIndex& cell, const QWidget* widget);
};
