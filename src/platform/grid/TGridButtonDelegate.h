#pragma once

#include <QStyledItemDelegate>

// A column of push buttons, one in every data cell, each captioned with its cell's display text;
// a click on a button (pressed and released on it with the left button) reports its cell. The
// cell's background brush (Qt::BackgroundRole), when the model gives one, fills the cell behind
// the button, selected or not.
class TGridButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TGridButtonDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the button of a cell lies: the cell less a small margin.
    static QRect ButtonRect(const QRect& cell);

Q_SIGNALS:
    // The button of the cell at index (of the view's model) was clicked.
    void Clicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // The cell whose button the mouse went down on; a release elsewhere clicks nothing.
    QPersistentModelIndex m_pressed;
};
