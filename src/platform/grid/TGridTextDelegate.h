#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

class QFontMetrics;

// Paints the data cells of a table view: the item view's panel (selection, hover), then the
// display text on one line, elided as the view elides, in the style's text margins. The laid-out
// text of a cell is kept, keyed by text and width, so that painting it again (scrolling back,
// switching views, another row with the same value) lays nothing out again; the kept texts are
// dropped when the font changes. Sizes come from the styled delegate. Made for views that select
// whole rows: the selection fills the cell.
class TGridTextDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TGridTextDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The text a cell shows in width pixels: line breaks and tabs as spaces, elided by mode when
    // it does not fit.
    static QString ShownText(const QString& text, const QFontMetrics& metrics, int width,
                             Qt::TextElideMode mode);
    // How many laid-out texts are kept.
    int KeptTexts() const { return int(m_texts.size()); }

    // The most laid-out texts kept at once.
    static constexpr int MaxKeptTexts = 4096;
    // A cell's size is measured on what this many pixels of it could show: the style would lay
    // out a text of megabytes whole.
    static constexpr int MaxMeasuredWidth = 2048;

protected:
    // Paints a cell's panel: the model's background brush (Qt::BackgroundRole) where it gives one,
    // selected or not, so that a colour that marks a row stays visible on the focused row; otherwise
    // the style's item panel (selection, hover). Returns the option to draw the cell's text with:
    // over a brush of the model, not selected, in the model's text colour (Qt::ForegroundRole)
    // where it gives one.
    static QStyleOptionViewItem PaintPanel(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index);
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // The text a cell shows: its display text unless a view shows it another way.
    virtual QString CellText(const QModelIndex& index) const;
    // Where the text stands in the cell: as the view's option says unless a view places it.
    virtual Qt::Alignment CellAlignment(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    struct TKey {
        QString Text;
        int Width;
        Qt::TextElideMode Mode;
        bool operator==(const TKey&) const = default;
    };
    friend size_t qHash(const TKey& key, size_t seed) noexcept {
        return qHashMulti(seed, key.Text, key.Width, int(key.Mode));
    }

    mutable QCache<TKey, QStaticText> m_texts;
    mutable QFont m_font;
};
