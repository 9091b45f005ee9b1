/*
 * Draws each cell as a push button and turns a press and release on the same button into Clicked.
 * The pressed cell is kept in m_pressed, which editorEvent sets and clears and paint reads to draw
 * the button sunken. Painting and hit testing share ButtonRect, so the margin around a button
 * neither looks nor acts like part of it.
 */
#include "TGridButtonDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

// Room between the cell's edge and its button, so that neighbouring buttons do not touch.
constexpr int ButtonMargin = 1;

} // namespace

TGridButtonDelegate::TGridButtonDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect TGridButtonDelegate::ButtonRect(const QRect& cell) {
    return cell.adjusted(ButtonMargin, ButtonMargin, -ButtonMargin, -ButtonMargin);
}

void TGridButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QVariant background = index.data(Qt::BackgroundRole);
    // A brush from the model replaces the style's item panel, and with it the panel's selection
    // colour.
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    else
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);

    QStyleOptionButton button;
    // Takes over the fields common to all style options, such as direction and font metrics;
    // rectangle, state and palette are then set for the button.
    button.QStyleOption::operator=(option);
    button.rect = ButtonRect(option.rect);
    button.text = index.data(Qt::DisplayRole).toString();
    // Of the cell's state only the enabled flag is kept, so selection, focus and hover do not
    // change the button's look.
    button.state = (option.state & QStyle::State_Enabled) | QStyle::State_Raised;
    if (m_pressed.isValid() && m_pressed == index)
        button.state |= QStyle::State_Sunken;
    else
        button.state &= ~QStyle::State_Sunken;
    button.features = QStyleOptionButton::None;
    // The button's own palette: the cell's selection colours are not the button's.
    button.palette = widget ? widget->palette() : QApplication::palette();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

QSize TGridButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionButton button;
    button.QStyleOption::operator=(option);
    button.text = index.data(Qt::DisplayRole).toString();
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
    QSize size = style->sizeFromContents(QStyle::CT_PushButton, &button, text, widget);
    // A grid row stays one text line high: the button keeps only the room its text needs.
    size.setHeight(option.fontMetrics.height() + 2 * (ButtonMargin + 2));
    // Gives back the width that ButtonRect takes off at the left and right.
    return size + QSize(2 * ButtonMargin, 0);
}

bool TGridButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click; handled like a press, it lets
    // both clicks count.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The index is stored as a persistent one, so it follows its cell if rows are inserted or
        // moved before the release.
        if (mouse->button() == Qt::LeftButton &&
            ButtonRect(option.rect).contains(mouse->position().toPoint()))
            m_pressed = index;
        // The press still focuses and selects the row.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = mouse->button() == Qt::LeftButton && m_pressed.isValid() && m_pressed == index &&
                           ButtonRect(option.rect).contains(mouse->position().toPoint());
        // Forgotten before the signal goes out, so a slot that changes the model or opens a dialog
        // finds no press pending. A release on another cell also ends the press.
        m_pressed = QPersistentModelIndex();
        if (!click)
            return false;
        Q_EMIT Clicked(index);
        // The release that made a click is used up here; other releases are left to the view.
        return true;
    }
    default:
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
}
