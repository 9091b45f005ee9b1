#include "uContrast.h"

#include "uRibbonPaint.h"

#include <algorithm>
#include <cmath>

namespace {

double luminance(const QColor& color) {
    const QColor c = color.toRgb();
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor SubduedText(const QColor& text, const QColor& surface, double ratio) {
    // The contrast grows with the share of text, so the least share that reads is found by halving
    // the range of whole per cents.
    int low = 0;
    int high = 100;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (ContrastRatio(RibbonMix(text, surface, middle), surface) >= ratio)
            high = middle;
        else
            low = middle + 1;
    }
    return RibbonMix(text, surface, high);
}
