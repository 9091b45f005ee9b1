// The card view's rows as each card shows them: empty rows left out, bold values, and the hint of a
// row cut short.
#include "TGridCardView.h"

#include "TGridEditorCell.h"
#include "TGridTextDelegate.h"
#include "uWrappedText.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The most a hint shows of a long text: what fits a screen.
constexpr int HintWidth = 800;
constexpr int HintLines = 30;

} // namespace

void TGridCardView::SetItemBold(int item, bool bold) {
    m_items[item].Bold = bold;
    viewport()->update();
}

QFont TGridCardView::ItemFont(int item) const {
    QFont font = ContentFont();
    if (item >= 0 && item < m_items.size() && m_items[item].Bold)
        font.setBold(true);
    return font;
}

void TGridCardView::SetEmptyRowsShown(bool on) {
    m_emptyRowsShown = on;
    viewport()->update();
}

QList<TGridCardLayout::TPlace> TGridCardView::CardPlaces(const QModelIndex& index) const {
    if (m_emptyRowsShown || !index.isValid())
        return m_layout.Places();
    const QAbstractItemModel* model = index.model();
    return m_layout.PlacesWithout([&](int item) {
        const TGridCardItem& it = m_items[item];
        // Pictures and check boxes keep their room; a text or label without text is no row.
        if (it.Kind == TGridCardItemKind::Picture || TGridEditorCell::IsCheckBox(it.Editor))
            return false;
        const int column = ColumnOfItem(item);
        return column < 0 || TGridEditorCell::Text(it.Editor, model->index(index.row(), column)).isEmpty();
    });
}

QString TGridCardView::CellHint(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return QString();
    const QPoint inCard = point - visualRect(index).topLeft();
    for (const TGridCardLayout::TPlace& place : CardPlaces(index)) {
        const TGridCardItem& item = m_items[place.Item];
        const int column = ColumnOfItem(place.Item);
        if (!place.Value.contains(inCard) || column < 0 || item.Kind == TGridCardItemKind::Picture ||
            TGridEditorCell::IsCheckBox(item.Editor))
            continue;
        const QModelIndex cell = index.model()->index(index.row(), column);
        const QString text = TGridEditorCell::Text(item.Editor, cell);
        if (text.isEmpty())
            return QString();
        const QFont font = ItemFont(place.Item);
        bool cut = false;
        if (item.Kind == TGridCardItemKind::Label) {
            // As the delegate wraps it.
            const QStringList lines = WrappedLines(text, font, place.Value.width(), std::max(1, item.Lines));
            cut = !lines.isEmpty() && lines.last().endsWith(QChar(0x2026));
        } else {
            // As the cell paints it: after its picture, on one line cut with an ellipsis.
            const int width = TGridEditorCell::TextRect(
                                  place.Value, TGridEditorCell::Image(item.Editor, cell), layoutDirection())
                                  .width();
            const QFontMetrics metrics(font);
            cut = TGridTextDelegate::ShownText(text, metrics, width, Qt::ElideRight) !=
                  TGridTextDelegate::ShownText(text, metrics, width, Qt::ElideNone);
        }
        if (!cut)
            return QString();
        // Never read as markup: a text from a file or the catalogue shows as it is.
        return Qt::convertFromPlainText(TextToShow(text, QFontMetricsF(font), HintWidth, HintLines, true),
                                        Qt::WhiteSpaceNormal);
    }
    return QString();
}

bool TGridCardView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = m_cellHints ? CellHint(help->pos()) : QString();
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        return true;
    }
    return QListView::viewportEvent(event);
}
