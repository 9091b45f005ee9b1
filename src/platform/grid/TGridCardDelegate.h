#pragma once

#include <QAbstractItemDelegate>

class TGridCardView;

// Paints the cards of a card view: the card with its border, then each row of the card as the view
// places it (captioned texts after their pictures, labels, pictures from the model's picture
// source). Every card is as large as the view's cell.
class TGridCardDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    explicit TGridCardDelegate(TGridCardView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Draws text word-wrapped within rect, on at most maxLines lines, the last one cut with an
    // ellipsis when the text goes on; the lines centred horizontally and the block vertically.
    static void DrawLines(QPainter* painter, const QRect& rect, const QString& text, int maxLines);

private:
    TGridCardView* m_view;
};
