#pragma once

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <Qt>

class QPainter;
class QRect;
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
    // The picture an image-list editor shows before the cell's text; null for any other editor
    // and for a value without one.
    static QIcon Image(const TEditRepositoryItem* editor, const QModelIndex& cell);
    // The alignment of the cell's text.
    static Qt::Alignment Alignment(const TEditRepositoryItem* editor);
    // drawText() flags for a line of text in a cell: the alignment placed for the direction of the
    // window, the text laid out in its own direction ("0.5 oz" and ".9999" read the same in a
    // right-to-left window).
    static int TextFlags(Qt::LayoutDirection direction, Qt::Alignment alignment, const QString& text);
    // Paints the cell's value into rect with the painter's pen and font, on one line cut with an
    // ellipsis (a check box for a yes/no editor, drawn in widget's style).
    static void Paint(QPainter& painter, const QRect& rect, const TEditRepositoryItem* editor,
                      const QModelIndex& cell, const QWidget* widget);
};
