/*
 * Paints a card from back to front: face, border, rows, then the focus frame. The view supplies
 * the fonts, the styles and the places of the rows, which are relative to the card and are moved
 * to its position here. Colours come from the style sheet where it sets them and from the palette
 * otherwise. The painter's font is shared state: rows that change it put the content font back for
 * the next row.
 */
#include "TGridCardDelegate.h"

#include "TGridCardView.h"
#include "TGridEditorCell.h"
#include "TGridRoles.h"
#include "TLWStyle.h"
#include "TLWStyleSheet.h"
#include "uWrappedText.h"

#include <QAbstractItemModel>
#include <QPainter>

namespace {

// Both a missing style and a style that sets no colour lead to the fallback.
QColor styleColor(const TLWStyle* style, const QColor& fallback) {
    return style && style->HasColor() ? style->Color() : fallback;
}

QColor styleTextColor(const TLWStyle* style, const QColor& fallback) {
    return style && style->HasTextColor() ? style->TextColor() : fallback;
}

// A muted shade of a text colour for the row captions.
QColor captionColor(const QColor& text, const QColor& back) {
    // Each channel goes 40% of the way to the background: black (0) on white (1) gives 0.4, a dark
    // grey.
    const double f = 0.4;
    return QColor::fromRgbF(float(text.redF() + (back.redF() - text.redF()) * f),
                            float(text.greenF() + (back.greenF() - text.greenF()) * f),
                            float(text.blueF() + (back.blueF() - text.blueF()) * f));
}

} // namespace

// The view is also the parent, so it deletes the delegate with itself.
TGridCardDelegate::TGridCardDelegate(TGridCardView* view) : QAbstractItemDelegate(view), m_view(view) {}

QSize TGridCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return m_view->CellSize();
}

void TGridCardDelegate::DrawLines(QPainter* painter, const QRect& rect, const QString& text, int maxLines) {
    // Wraps with the painter's current font, so the caller must set the font before the call.
    const QStringList lines = WrappedLines(text, painter->font(), rect.width(), maxLines);
    const int spacing = QFontMetrics(painter->font()).lineSpacing();
    // Two lines of 15 pixels in a height of 50 start (50 - 30) / 2 = 10 below the top; a block
    // taller than the rectangle starts at its top.
    int y = rect.top() + std::max(0, (rect.height() - int(lines.size()) * spacing) / 2);
    for (const QString& line : lines) {
        painter->drawText(QRect(rect.left(), y, rect.width(), spacing), Qt::AlignHCenter | Qt::AlignVCenter,
                          line);
        y += spacing;
    }
}

void TGridCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const TGridCardView& view = *m_view;
    const TLWStyleSheet* styles = view.Styles();
    const QAbstractItemModel* model = index.model();
    // Leaves before the painter is saved, so save and restore stay paired.
    if (!model)
        return;
    const QRect card = option.rect;
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool active = option.state & QStyle::State_Active;

    const TLWStyle* content = styles ? styles->Content : nullptr;
    // The inactive style is used only when the window is not active and the sheet has one;
    // otherwise the selection style serves both cases.
    const TLWStyle* selection =
        styles ? (active || !styles->Inactive ? styles->Selection : styles->Inactive) : nullptr;
    QColor back = styleColor(content, palette.color(QPalette::Base));
    QColor text = styleTextColor(content, palette.color(QPalette::Text));
    if (selected) {
        const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
        back = styleColor(selection, palette.color(group, QPalette::Highlight));
        text = styleTextColor(selection, palette.color(group, QPalette::HighlightedText));
    }

    painter->save();
    painter->setClipRect(card);
    painter->setFont(view.ContentFont());
    // The card's face: its colour, or the content's picture lying where the background's lies.
    if (!selected && content && !content->Bitmap().isNull()) {
        // The scroll offsets move the pattern along with the contents, so it runs on from card to
        // card instead of starting anew in each.
        painter->setBrushOrigin(-view.horizontalOffset(), -view.verticalOffset());
        painter->fillRect(card, QBrush(content->Bitmap()));
    } else {
        painter->fillRect(card, back);
    }
    const TLWStyle* border = styles ? styles->CardBorder : nullptr;
    // On a selected card the border is a darker shade of the face, so it still shows against the
    // selection colour.
    const QColor borderColor = selected ? back.darker(130) : styleColor(border, palette.color(QPalette::Mid));
    painter->setPen(borderColor);
    // A one-pixel outline reaches one pixel past its rectangle at the right and bottom; the
    // smaller rectangle keeps it inside the clip.
    painter->drawRect(card.adjusted(0, 0, -1, -1));

    const TLWStyle* captionRow = styles ? styles->CaptionRow : nullptr;
    // Taken while the content font is set; captions are cut with these metrics even where the
    // value uses another font.
    const QFontMetrics metrics(painter->font());
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    for (const TGridCardLayout::TPlace& place : view.CardPlaces(index)) {
        const TGridCardItem& item = view.Item(place.Item);
        const QRect value = place.Value.translated(card.topLeft());
        const int column = view.ColumnOfItem(place.Item);
        // A row without a column gets an invalid index: a picture or label then draws no content,
        // while a text row still draws its caption.
        const QModelIndex cell = column >= 0 ? model->index(index.row(), column) : QModelIndex();
        switch (item.Kind) {
        case TGridCardItemKind::Picture: {
            if (!cell.isValid())
                break;
            // The lookup gets a copy, so cell stays as it is, and the index left in source is the
            // one the picture is asked for.
            QModelIndex source = cell;
            TGridPictureSource* pictures = FindGridPictureSource(model, source);
            if (!pictures)
                break;
            // The picture is asked for in device pixels: a box of 100 by 80 at a ratio of 1.5
            // becomes 150 by 120. The result is divided by the ratio again below, which keeps it
            // sharp at the right size.
            const QSize box = (QSizeF(value.size()) * dpr).toSize();
            const QImage picture = pictures->CellPicture(source, box);
            if (picture.isNull())
                break;
            const QSizeF shown = QSizeF(picture.size()) / dpr;
            // Centres the picture in its box, since one with other proportions fills only part of
            // it.
            const QRectF target(value.left() + (value.width() - shown.width()) / 2,
                                value.top() + (value.height() - shown.height()) / 2, shown.width(),
                                shown.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, picture);
            break;
        }
        case TGridCardItemKind::Label: {
            QColor labelText = text;
            // On a selected card the band is left out and the label keeps the selection's text
            // colour.
            if (!selected && captionRow) {
                // A band across the label's layer, out to the card's border.
                const int b = TGridCardLayout::Border, pad = TGridCardLayout::Padding;
                // The band is widened by the padding on both sides, then cut to the area inside
                // the border so it cannot paint over the frame.
                if (captionRow->HasColor())
                    painter->fillRect(value.adjusted(-pad, 0, pad, 0) & card.adjusted(b, b, -b, -b),
                                      captionRow->Color());
                // A band without a text colour of its own gets the one that reads on it.
                const QColor readable = captionRow->HasColor() && qGray(captionRow->Color().rgb()) < 128
                                            ? QColor(Qt::white)
                                            : QColor(Qt::black);
                // A dark blue of (0, 0, 128) has a grey value of 20, below 128, so its text is
                // white. Without a band colour the card's text colour stays.
                labelText = styleTextColor(captionRow, captionRow->HasColor() ? readable : text);
            }
            painter->setPen(labelText);
            // Set before DrawLines, which measures and draws with it.
            painter->setFont(view.ItemFont(place.Item));
            if (cell.isValid())
                DrawLines(painter, value, TGridEditorCell::Text(item.Editor, cell), std::max(1, item.Lines));
            // Captions of later rows are drawn with the content font.
            painter->setFont(view.ContentFont());
            break;
        }
        case TGridCardItemKind::Text: {
            // Comes before the check of the cell, so an unbound row keeps its caption.
            if (!place.Caption.isEmpty()) {
                // Muted on the card, but on the selection as the values are: a blend of the
                // highlighted text and the selection colour reads poorly.
                painter->setPen(selected ? text : captionColor(text, back));
                const QRect caption = place.Caption.translated(card.topLeft());
                painter->drawText(
                    caption, Qt::AlignLeft | Qt::AlignVCenter,
                    metrics.elidedText(view.ItemCaption(place.Item), Qt::ElideRight, caption.width()));
            }
            if (!cell.isValid())
                break;
            painter->setPen(text);
            painter->setFont(view.ItemFont(place.Item));
            TGridEditorCell::Paint(*painter, value, item.Editor, cell, &view);
            painter->setFont(view.ContentFont());
            break;
        }
        }
    }

    // The current card gets the frame when the view has the focus, or at all times when the view
    // asks for it.
    const bool focused =
        index == view.currentIndex() && ((option.state & QStyle::State_HasFocus) || view.m_focusRectAlways);
    if (focused) {
        // On a selected card the highlight colour could vanish into the face, so the text colour
        // is used.
        QPen pen(selected ? text : palette.color(QPalette::Highlight));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        // Without this, drawRect would fill the card with any brush still set.
        painter->setBrush(Qt::NoBrush);
        // Lies two pixels inside the card on each side, clear of the border.
        painter->drawRect(card.adjusted(2, 2, -3, -3));
    }
    painter->restore();
}
