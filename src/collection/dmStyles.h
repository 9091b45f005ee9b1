#pragma once

#include "TLWStyle.h"
#include "TLWStyleSheet.h"

#include <QColor>
#include <QList>
#include <QObject>

// How layout controls look: the program's own look, not the platform's native one.
struct TLayoutLookAndFeel {
    bool NativeStyle = false;
};

// The colour and font styles that the grids, card views, vertical grids, tree lists, charts and
// layout controls of every window share, and the background colour of the current theme. The main
// window recolours them when it applies a theme (ApplyColors); a control that uses a style repaints
// when the style changes. User-interface thread only.
class TDM_Styles : public QObject {
    Q_OBJECT

public:
    explicit TDM_Styles(QObject* parent = nullptr);
    ~TDM_Styles() override;

    // Recolours the styles of a theme, in this order: BackColor; StyleRibbonBackground (back,
    // text); tvFilterBox, tvFindPanel, tvGroupByBox (panel, panel text); tvContent (back, text);
    // tvSelection (selection, selection text); tvBackground (back, text); StyleCardSelection
    // (selection, selection text); StyleCardCaptionRow (back darkened by 20 per cent, text);
    // StyleCardViewBorder (border, border text). An invalid colour stands for "the platform's
    // default" and leaves that value unset. The other styles keep their values.
    void ApplyColors(const QColor& back, const QColor& text, const QColor& border, const QColor& borderText,
                     const QColor& panel, const QColor& panelText, const QColor& selection,
                     const QColor& selectionText);

    // The background colour of the current theme; black (0) until the first ApplyColors.
    QColor BackColor = QColor(0, 0, 0);

    // The repository, in its order.
    QList<TLWStyle*> StyleRepository() const { return m_repository; }

    TLWStyle* StyleRibbonBackground;
    TLWStyle* StyleShelveBackground;
    TLWStyle* StyleShelveContent;
    TLWStyle* StyleThumbsCardBorder;
    TLWStyle* StyleShelveSelection;
    TLWStyle* StyleShelveCard;
    TLWStyle* StyleCardViewBorder;
    TLWStyle* cxStyleBold;
    TLWStyle* tvBackground;
    TLWStyle* tvContent;
    TLWStyle* tvEven;
    TLWStyle* tvOdd;
    TLWStyle* tvHeader;
    TLWStyle* tvSelection;
    TLWStyle* tvGroupByBox;
    TLWStyle* tvGroup;
    TLWStyle* tvFooter;
    TLWStyle* tvGroupSummary;
    TLWStyle* tvFilterBox;
    TLWStyle* tvFindPanel;
    TLWStyle* StyleGrayInactiveText;
    TLWStyle* sChartTextColor;
    TLWStyle* StyleCardSelection;
    TLWStyle* StyleCardCaptionRow;

    TLWStyleSheet StyleSheetCardView;
    TLWStyleSheet StyleSheetShelve;
    TLWStyleSheet StyleSheetTableView;
    TLWStyleSheet StyleSheetTL;

    TLayoutLookAndFeel LayoutcxLookAndFeel;
    QList<TLayoutLookAndFeel*> LayoutLookAndFeelList;

private:
    TLWStyle* AddStyle(const char* name);
    // Every style's font takes the face of the system's hint font, keeping its own weight, size and
    // colour.
    void DataModuleCreate();

    QList<TLWStyle*> m_repository;
};

// The colour with each of red, green and blue reduced by percent per cent (rounded to the nearest
// whole number): with 20, 255 becomes 204, 128 becomes 102 and 2 stays 2. The result is a plain
// opaque red-green-blue colour, whatever colour (a system or palette colour included) came in.
QColor DarkenColor(const QColor& color, quint8 percent);

// The program-wide style module, from unit start to unit end.
extern TDM_Styles* DM_Styles;
// Unit start: creates DM_Styles and registers the tab painter of style 100.
void InitializeStyles();
// Unit end: frees DM_Styles, then unregisters the painter.
void FinalizeStyles();
