/*
 * Draws grid cells with the look of their repository item and opens in-place editors for them.
 * EditorOf picks the item for an index, and painting, sizing and editing all start from that
 * choice, with m_textItem standing in where painting or editing finds no item. Values travel
 * through TGridRole::EditValue both ways: setEditorData loads the editor, and setModelData writes
 * back only what validates. Editors for which PicksValue is true emit commitData on a value
 * change, so the view calls setModelData while they are still open.
 */
#include "TGridEditorDelegate.h"

#include "TCheckBoxItem.h"
#include "TCheckComboItem.h"
#include "TCustomEdit.h"
#include "TGridEditorCell.h"
#include "TGridRoles.h"
#include "TGridTextDelegate.h"
#include "TImageComboItem.h"
#include "TLookupComboItem.h"
#include "TPictureItem.h"
#include "TRatingItem.h"
#include "TTextItem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPainter>

TGridEditorDelegate::TGridEditorDelegate(TEditorOf editorOf, QObject* parent)
    : QStyledItemDelegate(parent), m_editorOf(std::move(editorOf)),
      m_textItem(std::make_unique<TTextItem>(QStringLiteral("GridTextEdit"))) {}

// Defined here because the header only forward-declares TEditRepositoryItem, and the unique_ptr
// needs the complete type to delete m_textItem.
TGridEditorDelegate::~TGridEditorDelegate() = default;

// The pointer is borrowed: the delegate does not delete the items it gets from m_editorOf. An
// empty function gives null, the same as a plain text cell.
const TEditRepositoryItem* TGridEditorDelegate::EditorOf(const QModelIndex& index) const {
    return m_editorOf ? m_editorOf(index) : nullptr;
}

// A null item fails each cast, so it counts as typed text and is committed only when the editor
// closes.
bool TGridEditorDelegate::PicksValue(const TEditRepositoryItem* item) {
    return dynamic_cast<const TImageComboItem*>(item) || dynamic_cast<const TLookupComboItem*>(item) ||
           dynamic_cast<const TCheckBoxItem*>(item) || dynamic_cast<const TCheckComboItem*>(item) ||
           dynamic_cast<const TRatingItem*>(item) || dynamic_cast<const TPictureItem*>(item);
}

void TGridEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The panel (selection, focus) without the model's own text; the editor's text goes on it.
    opt.text.clear();
    // The image is drawn separately by PaintImage below, so the style must not draw the model's
    // icon as well.
    opt.icon = QIcon();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const TEditRepositoryItem* editor = EditorOf(index);
    QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The pen set next must not carry over to the cells the view paints afterwards with the same
    // painter.
    painter->save();
    painter->setPen(
        opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // The rectangle PaintImage returns replaces the text rectangle, and the branches below draw
    // into that.
    rect = TGridEditorCell::PaintImage(*painter, rect, TGridEditorCell::Image(editor, index), opt.direction);
    if (const auto* picture = dynamic_cast<const TPictureItem*>(editor)) {
        // A picture shows itself, fitted into the cell.
        QImage shown;
        shown.loadFromData(index.data(TGridRole::EditValue).toByteArray());
        if (!shown.isNull()) {
            // Small pictures are enlarged as well as large ones reduced. A 200 by 100 picture in a
            // 100 by 96 cell becomes 100 by 50 and starts 23 pixels below the top, (96 - 50) / 2.
            const QSize size = shown.size().scaled(rect.size(), Qt::KeepAspectRatio);
            const QRect target(rect.left() + (rect.width() - size.width()) / 2,
                               rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
            painter->drawImage(target, shown);
        } else {
            // Empty data and data that cannot be decoded both leave the image null, and the cell
            // then shows the item's display text.
            painter->drawText(rect, int(Qt::AlignVCenter | Qt::AlignLeading),
                              picture->DisplayText(index.data(TGridRole::EditValue)));
        }
    } else if (TGridEditorCell::IsCheckBox(editor)) {
        TGridEditorCell::Paint(*painter, rect, editor, index, widget);
    } else {
        // The text stands on the leading side in either reading order, each text in its own
        // direction (a weight stays "0.5 oz" right to left).
        const TEditRepositoryItem* shown = editor ? editor : m_textItem.get();
        const QString text = TGridTextDelegate::ShownText(
            TGridEditorCell::Text(shown, index), painter->fontMetrics(), rect.width(), Qt::ElideRight);
        painter->drawText(
            rect, TGridEditorCell::TextFlags(opt.direction, TGridEditorCell::Alignment(shown), text), text);
    }
    painter->restore();
}

QSize TGridEditorDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // An editor in the cell needs its own height.
    size.setHeight(std::max(size.height(), 26));
    // The view's rows must ask for this height themselves, since updateEditorGeometry gives the
    // editor no more than the cell's rectangle.
    if (dynamic_cast<const TPictureItem*>(EditorOf(index)))
        size.setHeight(std::max(size.height(), PictureRowHeight));
    return size;
}

QWidget* TGridEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    const TEditRepositoryItem* item = EditorOf(index);
    if (!item)
        item = m_textItem.get();
    // Returning null tells the view that there is no editor for this cell.
    if (item->ReadOnly())
        return nullptr;
    TCustomEdit* editor = item->CreateEditor(parent);
    // Without a filled background the painted cell would show through the editor lying over it.
    editor->setAutoFillBackground(true);
    if (PicksValue(item)) {
        // The view answers commitData by calling setModelData with this editor. The const_cast is
        // needed because createEditor is const while the signal is not.
        connect(editor, &TCustomEdit::EditValueChanged, this,
                [this, editor] { Q_EMIT const_cast<TGridEditorDelegate*>(this)->commitData(editor); });
    }
    return editor;
}

void TGridEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<TCustomEdit*>(editor))
        edit->SetEditValue(index.data(TGridRole::EditValue));
}

void TGridEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                       const QModelIndex& index) const {
    auto* edit = qobject_cast<TCustomEdit*>(editor);
    // What cannot become a value yet leaves the cell as it was.
    if (!edit || !edit->ValidateEdit())
        return;
    model->setData(index, edit->EditValue(), TGridRole::EditValue);
}

void TGridEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    // The editor covers the whole cell, not just the text area the base class would give it, so an
    // image painted beside the text is covered too.
    editor->setGeometry(option.rect);
}

bool TGridEditorDelegate::eventFilter(QObject* watched, QEvent* event) {
    // A window the editor opened (a pick-list's editor) takes the focus; the editor stays open
    // beneath it rather than being closed and freed while its button is still being handled.
    if (event->type() == QEvent::FocusOut) {
        auto* editor = qobject_cast<QWidget*>(watched);
        const QWidget* modal = QApplication::activeModalWidget();
        // When the grid itself stands in a modal dialog, that dialog is the editor's own window,
        // so losing the focus inside it still goes to the base class, which commits and closes.
        // Returning false lets the editor receive the event as usual.
        if (editor && modal && modal != editor->window())
            return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
