/*
 * Draws a table cell in three layers: the panel, one line of text, then the focus frame. The panel
 * step returns the option that the later layers read, so colours given by the model carry through
 * to them. The text is cut to the cell's width and looked up among the kept layouts; only a miss
 * lays it out. Sizes are measured separately, on a shortened text.
 */
#include "TGridTextDelegate.h"

#include "uWrappedText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

TGridTextDelegate::TGridTextDelegate(QObject* parent) : QStyledItemDelegate(parent), m_texts(MaxKeptTexts) {}

QString TGridTextDelegate::ShownText(const QString& text, const QFontMetrics& metrics, int width,
                                     Qt::TextElideMode mode) {
    QString line = TextToShow(text, QFontMetricsF(metrics), width, 1, false, mode);
    // Comes before the loop so that a pair becomes one space: "a\r\nb" gives "a b", where the loop
    // alone would leave two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    // A cell narrower than its margins arrives with a negative width, which is taken as 0.
    return mode == Qt::ElideNone ? line : metrics.elidedText(line, mode, std::max(0, width));
}

// The inherited sizeHint measures the option filled here; paint does not come through it. The base
// call goes first because it sets the text and font used below.
void TGridTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->features & QStyleOptionViewItem::HasDisplay)
        option->text =
            TextToShow(option->text, QFontMetricsF(option->font), MaxMeasuredWidth, 1, false, Qt::ElideNone);
}

QString TGridTextDelegate::CellText(const QModelIndex& index) const {
    return index.data(Qt::DisplayRole).toString();
}

Qt::Alignment TGridTextDelegate::CellAlignment(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return option.displayAlignment;
}

QStyleOptionViewItem TGridTextDelegate::PaintPanel(QPainter* painter, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) {
    const QWidget* widget = option.widget;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (!background.canConvert<QBrush>()) {
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
        return option;
    }
    painter->fillRect(option.rect, background.value<QBrush>());
    QStyleOptionViewItem cell = option;
    // The model's brush stands in for the selection colour, so paint must pick Text over
    // HighlightedText, and Window over Highlight for the focus frame.
    cell.state &= ~QStyle::State_Selected;
    // The model that colours the cell says in what its text reads there; the theme's text need not.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    // Set without a colour group, the brush also holds for disabled and inactive cells.
    if (foreground.canConvert<QBrush>())
        cell.palette.setBrush(QPalette::Text, foreground.value<QBrush>());
    return cell;
}

void TGridTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& shown,
                              const QModelIndex& index) const {
    const QWidget* widget = shown.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QStyleOptionViewItem option = PaintPanel(painter, shown, index);

    const QString whole = CellText(index);
    if (!whole.isEmpty()) {
        // The font is not part of the key, so layouts made in another font must go before the
        // lookup.
        if (option.font != m_font) {
            m_texts.clear();
            m_font = option.font;
        }
        // The margins the style gives an item's text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
        // Only what the cell can show is hashed, kept and laid out.
        const QString text =
            TextToShow(whole, QFontMetricsF(m_font), box.width(), 1, false, option.textElideMode);
        const TKey key{text, box.width(), option.textElideMode};
        QStaticText* laidOut = m_texts.object(key);
        if (!laidOut) {
            laidOut =
                new QStaticText(ShownText(text, QFontMetrics(m_font), box.width(), option.textElideMode));
            laidOut->setTextFormat(Qt::PlainText);
            laidOut->setPerformanceHint(QStaticText::AggressiveCaching);
            // Binds the layout to this font; without it size() below would measure in the default
            // font.
            laidOut->prepare(QTransform(), m_font);
            // The cache now owns the layout and may drop older ones. The pointer stays valid for
            // the drawing below, since a cost of 1 fits the capacity.
            m_texts.insert(key, laidOut);
        }
        QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        const QSizeF size = laidOut->size();
        const Qt::Alignment align = QStyle::visualAlignment(option.direction, CellAlignment(option, index));
        qreal x = box.left();
        // QRect::right() is left + width - 1, hence the + 1: a box at 3 with width 94 has right()
        // 96, so a text 40 wide starts at 57.
        if (align & Qt::AlignRight)
            x = box.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - size.width()) / 2;
        qreal y = box.top() + (box.height() - size.height()) / 2;
        if (align & Qt::AlignTop)
            y = box.top();
        else if (align & Qt::AlignBottom)
            y = box.bottom() + 1 - size.height();
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(m_font);
        painter->setPen(option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawStaticText(QPointF(x, y), *laidOut);
        painter->restore();
    }
    // Outside the text branch, so that an empty cell shows its focus too.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
