#pragma once

class TLWStyle;

// Which style a kind of view uses for each of its parts; a part without a style keeps the view's
// own look. The styles belong to their repository.
struct TLWStyleSheet {
    TLWStyle* Background = nullptr;
    TLWStyle* Content = nullptr;
    TLWStyle* ContentEven = nullptr;
    TLWStyle* ContentOdd = nullptr;
    TLWStyle* Header = nullptr;
    TLWStyle* Selection = nullptr;
    TLWStyle* Inactive = nullptr;
    TLWStyle* GroupByBox = nullptr;
    TLWStyle* Group = nullptr;
    TLWStyle* Footer = nullptr;
    TLWStyle* GroupSummary = nullptr;
    TLWStyle* FilterBox = nullptr;
    TLWStyle* FindPanel = nullptr;
    TLWStyle* CardBorder = nullptr;
    TLWStyle* CaptionRow = nullptr;
};
