/*
 * Turns a model cell and an optional editor into what is painted: a check box, or a picture
 * followed by one line of text. Paint drives the other functions, which keep no state and can also
 * be called separately to measure or read a cell. With an editor, text and picture come from the
 * cell's edit value; without one, they come from the model's own display roles. Placement is
 * worked out left to right and then mirrored for the layout direction.
 */
#include "TGridEditorCell.h"

#include "TCheckBoxItem.h"
#include "TEditRepositoryItem.h"
#include "TGridRoles.h"
#include "TGridTextDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

QString TGridEditorCell::Text(const TEditRepositoryItem* editor, const QModelIndex& cell) {
    if (!cell.isValid())
        return {};
    if (!editor)
        return cell.data(TGridRole::DisplayText).toString();
    return editor->DisplayText(cell.data(TGridRole::EditValue));
}

bool TGridEditorCell::IsCheckBox(const TEditRepositoryItem* editor) {
    // The cast of a null editor is null, so a cell without an editor is never a check box.
    return dynamic_cast<const TCheckBoxItem*>(editor) != nullptr;
}

QIcon TGridEditorCell::Image(const TEditRepositoryItem* editor, const QModelIndex& cell) {
    if (!cell.isValid())
        return {};
    if (editor)
        return editor->DisplayImage(cell.data(TGridRole::EditValue));
    const QVariant image = cell.data(TGridRole::Image);
    // Only a variant that really holds a QIcon counts; any other type gives a null icon, which
    // PaintImage and TextRect treat as no picture.
    return image.typeId() == QMetaType::QIcon ? image.value<QIcon>() : QIcon();
}

QRect TGridEditorCell::PaintImage(QPainter& painter, const QRect& rect, const QIcon& image,
                                  Qt::LayoutDirection direction) {
    if (image.isNull())
        return rect;
    // Always at the list's own size: a flag scaled down to a short line blurs, so it may reach a
    // pixel into the room around the line instead.
    const int side = ImageSide;
    const QRect box(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
    image.paint(&painter, QStyle::visualRect(direction, rect, box));
    return TextRect(rect, image, direction);
}

QRect TGridEditorCell::TextRect(const QRect& rect, const QIcon& image, Qt::LayoutDirection direction) {
    if (image.isNull())
        return rect;
    // The text loses 16 + 2 = 18 pixels at the leading edge. In a rect of x 0 to 99, it gets 18 to
    // 99 left to right, and 0 to 81 right to left, where the picture takes 84 to 99.
    return QStyle::visualRect(direction, rect, rect.adjusted(ImageSide + ImageGap, 0, 0, 0));
}

bool TGridEditorCell::IsChecked(const QModelIndex& cell) {
    return cell.isValid() && TCheckBoxItem::IsChecked(cell.data(TGridRole::EditValue));
}

Qt::Alignment TGridEditorCell::Alignment(const TEditRepositoryItem* editor) {
    const Qt::Alignment alignment = editor ? editor->Alignment() : Qt::Alignment(Qt::AlignLeft);
    // Keeps only the editor's horizontal part; vertically the content is always centred.
    return (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

void TGridEditorCell::Paint(QPainter& painter, const QRect& rect, const TEditRepositoryItem* editor,
                            const QModelIndex& cell, const QWidget* widget) {
    if (!cell.isValid())
        return;
    const Qt::Alignment alignment = Alignment(editor);
    if (IsCheckBox(editor)) {
        QStyle* style = widget ? widget->style() : QApplication::style();
        QStyleOptionButton box;
        if (widget)
            box.initFrom(widget);
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget);
        // Left and right swap places right to left, as they do for the texts drawn.
        const Qt::Alignment placed = QStyle::visualAlignment(painter.layoutDirection(), alignment);
        // QRect::right() is the last pixel inside the rect, hence the + 1: for x 0 to 99 and a box
        // 16 wide, x is 84 and the box ends on 99.
        const int x = placed & Qt::AlignRight     ? rect.right() + 1 - w
                      : placed & Qt::AlignHCenter ? rect.left() + (rect.width() - w) / 2
                                                  : rect.left();
        box.rect = QRect(x, rect.top() + (rect.height() - h) / 2, w, h);
        // Replaces the state taken from the widget by initFrom, so the box is drawn enabled even
        // in a disabled widget.
        box.state = QStyle::State_Enabled | (IsChecked(cell) ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, widget);
        return;
    }
    // The picture goes first because the text is cut to the width it leaves.
    const QRect rest = PaintImage(painter, rect, Image(editor, cell), painter.layoutDirection());
    const QString text =
        TGridTextDelegate::ShownText(Text(editor, cell), painter.fontMetrics(), rest.width(), Qt::ElideRight);
    painter.drawText(rest, TextFlags(painter.layoutDirection(), alignment, text), text);
}

int TGridEditorCell::TextFlags(Qt::LayoutDirection direction, Qt::Alignment alignment, const QString& text) {
    // The alignment is already mirrored here, so AlignAbsolute keeps drawText from swapping left
    // and right again: AlignLeft becomes AlignRight in a right-to-left window and stays there. The
    // forced direction depends on the text alone, not on the window.
    return int(QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute) |
           (text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
}
