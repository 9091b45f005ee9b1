#pragma once

#include "TGridCardItem.h"

#include <QFontMetrics>
#include <QList>
#include <QRect>

#include <functional>

// Where each visible row of a card lies, for one card width and font. Every card of a view has
// the same layout, so it is computed once and not per record.
class TGridCardLayout {
public:
    // One row as placed, in the card's own coordinates (0, 0 is its top left corner).
    struct TPlace {
        int Item = -1;
        // Text rows with their caption shown: the caption's cell; empty otherwise.
        QRect Caption;
        // The value's cell: the text, the label's lines or the picture's box.
        QRect Value;
        // The layer the row lies in (0 the first).
        int Layer = 0;
    };

    // Room around and between the rows.
    static constexpr int Border = 1;
    static constexpr int Padding = 4;
    static constexpr int RowSpacing = 2;
    static constexpr int LayerSpacing = 8;
    static constexpr int CaptionGap = 6;
    // A caption column never takes more than this share of its layer, in per cent.
    static constexpr int MaxCaptionPercent = 45;

    TGridCardLayout() = default;
    // Lays out the rows of items whose numbers stand in order (the visible ones, as shown) on a card
    // width pixels wide; a picture is never higher than maxPictureHeight (0: no bound).
    TGridCardLayout(const QList<TGridCardItem>& items, const QList<int>& order, int width,
                    const QFontMetrics& metrics, int maxPictureHeight = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const QList<TPlace>& Places() const { return m_places; }
    // The height of one line of text in a row.
    int LineHeight() const { return m_lineHeight; }
    // The place of an item; nullptr when it is not shown.
    const TPlace* PlaceOf(int item) const;
    // The places of a card that leaves out the rows for which leftOut is true: the rows below one
    // left out move up in its layer by its height and the room above it.
    QList<TPlace> PlacesWithout(const std::function<bool(int item)>& leftOut) const;

    // The height of a line of text for a font, as cards count lines.
    static int LineHeightOf(const QFontMetrics& metrics) { return metrics.height() + 2; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_lineHeight = 0;
    QList<TPlace> m_places;
};
