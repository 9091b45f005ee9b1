/*
 * Works out where each row of a card lies and how high the card is, for a given width and font.
 * The constructor splits the rows into side-by-side layers, settles the layer widths, then stacks
 * the rows of each layer downwards. Places are stored layer by layer and top to bottom, and
 * PlacesWithout relies on that order. Coordinates are relative to the card's top left corner.
 */
#include "TGridCardLayout.h"

#include <algorithm>

namespace {

struct TLayer {
    QList<int> Items;
    int Width = 0; // 0 until known
};

} // namespace

TGridCardLayout::TGridCardLayout(const QList<TGridCardItem>& items, const QList<int>& order, int width,
                                 const QFontMetrics& metrics, int maxPictureHeight)
    : m_width(std::max(1, width)), m_lineHeight(LineHeightOf(metrics)) {
    // Split the rows into layers; the first row always begins one.
    QList<TLayer> layers;
    for (int item : order) {
        // A first row without BeginsLayer opens a layer of shared width, and its own Width is
        // ignored.
        if (layers.isEmpty() || items[item].BeginsLayer) {
            layers.append(TLayer{});
            layers.last().Width = items[item].BeginsLayer ? std::max(0, items[item].Width) : 0;
        }
        layers.last().Items.append(item);
    }
    // At least one pixel, even when the card is narrower than its frame.
    const int inner = std::max(1, m_width - 2 * (Border + Padding));
    // Layers of a fixed width take it (as far as the card has room); the others share the rest.
    int fixed = 0, shared = 0;
    for (const TLayer& layer : layers) {
        if (layer.Width > 0)
            fixed += layer.Width;
        else
            ++shared;
    }
    const int gaps = std::max(0, int(layers.size()) - 1) * LayerSpacing;
    // With 300 inside, one layer fixed at 100 and two shared, 200 less two gaps remains, and each
    // shared layer gets half, rounded down.
    const int rest = std::max(0, inner - fixed - gaps);
    for (TLayer& layer : layers) {
        if (layer.Width <= 0)
            layer.Width = shared > 0 ? std::max(1, rest / shared) : 1;
        else
            layer.Width = std::min(layer.Width, inner);
    }

    int x = Border + Padding;
    int tallest = 0;
    for (int layerIndex = 0; layerIndex < layers.size(); ++layerIndex) {
        const TLayer& layer = layers[layerIndex];
        // The caption column is as wide as the widest caption shown, within its share of the layer.
        int captionWidth = 0;
        for (int item : layer.Items) {
            const TGridCardItem& it = items[item];
            if (it.Kind == TGridCardItemKind::Text && it.CaptionVisible)
                captionWidth = std::max(captionWidth, metrics.horizontalAdvance(it.Caption));
        }
        // A long caption is held to a percentage of the layer, so the value keeps room beside it.
        captionWidth = std::min(captionWidth, layer.Width * MaxCaptionPercent / 100);

        int y = Border + Padding;
        bool first = true;
        for (int item : layer.Items) {
            const TGridCardItem& it = items[item];
            // Spacing goes between rows only, not above the first.
            if (!first)
                y += RowSpacing;
            first = false;
            TPlace place;
            place.Item = item;
            place.Layer = layerIndex;
            switch (it.Kind) {
            case TGridCardItemKind::Picture: {
                // Lines wins over Height, and the layer's width is the last choice, which makes a
                // square. As Lines starts at 1, Height counts only once Lines is set to 0.
                int height = it.Lines > 0 ? it.Lines * m_lineHeight : it.Height > 0 ? it.Height : layer.Width;
                // A limit of 0 or less means no limit.
                if (maxPictureHeight > 0)
                    height = std::min(height, maxPictureHeight);
                place.Value = QRect(x, y, layer.Width, std::max(1, height));
                break;
            }
            case TGridCardItemKind::Label:
                place.Value = QRect(x, y, layer.Width, std::max(1, it.Lines) * metrics.lineSpacing() + 4);
                break;
            case TGridCardItemKind::Text:
                // The caption column is shared by the layer: a row with an empty caption still
                // leaves it free, so its value lines up with the others. A row with its caption
                // turned off takes the full width.
                if (it.CaptionVisible && captionWidth > 0) {
                    place.Caption = QRect(x, y, captionWidth, m_lineHeight);
                    place.Value = QRect(x + captionWidth + CaptionGap, y,
                                        std::max(1, layer.Width - captionWidth - CaptionGap), m_lineHeight);
                } else {
                    place.Value = QRect(x, y, layer.Width, m_lineHeight);
                }
                break;
            }
            y += place.Value.height();
            m_places.append(place);
        }
        // The card is as high as its tallest layer; shorter ones end early.
        tallest = std::max(tallest, y);
        x += layer.Width + LayerSpacing;
    }
    // Without rows tallest is 0, and the card is just its borders and paddings.
    m_height = std::max(tallest, Border + Padding) + Padding + Border;
}

// The pointer leads into m_places, so it must not outlive the layout; an item that was not placed
// gives nullptr.
const TGridCardLayout::TPlace* TGridCardLayout::PlaceOf(int item) const {
    for (const TPlace& place : m_places) {
        if (place.Item == item)
            return &place;
    }
    return nullptr;
}

// Closes the gaps of the rows left out by moving later rows of the same layer up. Widths, caption
// columns and the card's height stay as laid out, so cards with different rows left out keep one
// size.
QList<TGridCardLayout::TPlace>
TGridCardLayout::PlacesWithout(const std::function<bool(int item)>& leftOut) const {
    QList<TPlace> places;
    places.reserve(m_places.size());
    int layer = -1;
    int shift = 0;
    for (const TPlace& place : m_places) {
        // Each layer starts with no shift, since a row missing in one must not move rows in the
        // next.
        if (place.Layer != layer) {
            layer = place.Layer;
            shift = 0;
        }
        if (leftOut(place.Item)) {
            // Leaving out a row 60 high moves the rows below it up by 60 plus the spacing; a
            // second one adds to that.
            shift += place.Value.height() + RowSpacing;
            continue;
        }
        TPlace moved = place;
        // Moving keeps the size, so the empty rectangle of a row without a caption stays empty.
        moved.Caption.translate(0, -shift);
        moved.Value.translate(0, -shift);
        places.append(moved);
    }
    return places;
}
