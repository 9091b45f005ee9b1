/*
 * Builds one shared set of styles and style sheets, gives them fonts and colours, and owns the tab
 * painter that is registered with them. InitializeStyles creates the single TDM_Styles, whose
 * constructor makes the styles through AddStyle, points the sheets at them and ends with
 * DataModuleCreate, which reworks the fonts. Several sheets refer to the same style objects, so
 * when ApplyColors recolours a style, the sheets that name it follow without being touched.
 * FinalizeStyles undoes the setup, after which InitializeStyles can run again.
 */
#include "dmStyles.h"

#include "uCustomPCPainter.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>
#include <cmath>
#include <memory>

TDM_Styles* DM_Styles = nullptr;

namespace {

// The painter lives in a function-local static that is built on the first call. It stays empty
// until InitializeStyles fills it and after FinalizeStyles resets it, so callers test it before
// use.
std::unique_ptr<TCustomPCPainter>& customPainter() {
    static std::unique_ptr<TCustomPCPainter> painter;
    return painter;
}

QPalette systemPalette() {
    // Without an application object, or with one that is only a QCoreApplication, the cast gives
    // null and a default palette is used, so the styles can still be built.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::palette() : QPalette();
}

// The bold fonts of the form: 11 pixels high.
QFont boldFont() {
    // This face does not survive the constructor, since DataModuleCreate puts the hint font's face
    // in its place. The pixel size and the bold weight are what remain.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

} // namespace

TDM_Styles::TDM_Styles(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DM_Styles"));
    const QPalette system = systemPalette();
    // The system's menu-bar colour: the window surface of the platform's palette.
    const QColor menuBar = system.color(QPalette::Active, QPalette::Window);
    // Four styles start with this colour. ApplyColors can later replace it in StyleCardViewBorder
    // and tvSelection, but it leaves StyleThumbsCardBorder and StyleShelveSelection alone.
    const QColor selection(166, 202, 240);

    StyleRibbonBackground = AddStyle("StyleRibbonBackground");
    StyleShelveBackground = AddStyle("StyleShelveBackground");
    StyleShelveContent = AddStyle("StyleShelveContent");
    StyleShelveContent->SetTextColor(Qt::black);
    StyleShelveContent->SetFont(boldFont());
    StyleThumbsCardBorder = AddStyle("StyleThumbsCardBorder");
    StyleThumbsCardBorder->SetColor(selection);
    StyleShelveSelection = AddStyle("StyleShelveSelection");
    StyleShelveSelection->SetColor(selection);
    StyleShelveSelection->SetTextColor(Qt::white);
    StyleShelveCard = AddStyle("StyleShelveCard");
    StyleShelveCard->SetColor(Qt::black);
    StyleShelveCard->SetTextColor(Qt::white);
    StyleCardViewBorder = AddStyle("StyleCardViewBorder");
    StyleCardViewBorder->SetColor(selection);
    cxStyleBold = AddStyle("cxStyleBold");
    cxStyleBold->SetFont(boldFont());
    tvBackground = AddStyle("tvBackground");
    tvBackground->SetColor(Qt::white);
    tvContent = AddStyle("tvContent");
    tvContent->SetColor(Qt::white);
    tvContent->SetTextColor(QColor(0, 128, 0));
    tvEven = AddStyle("tvEven");
    tvEven->SetColor(QColor(228, 241, 250));
    tvOdd = AddStyle("tvOdd");
    tvOdd->SetColor(Qt::white);
    tvHeader = AddStyle("tvHeader");
    tvHeader->SetColor(QColor(215, 214, 212));
    tvSelection = AddStyle("tvSelection");
    tvSelection->SetColor(selection);
    tvGroupByBox = AddStyle("tvGroupByBox");
    tvGroup = AddStyle("tvGroup");
    tvGroup->SetColor(menuBar);
    tvGroup->SetFont(boldFont());
    tvFooter = AddStyle("tvFooter");
    tvFooter->SetColor(menuBar);
    tvGroupSummary = AddStyle("tvGroupSummary");
    tvGroupSummary->SetColor(menuBar);
    tvGroupSummary->SetFont(boldFont());
    tvFilterBox = AddStyle("tvFilterBox");
    tvFindPanel = AddStyle("tvFindPanel");
    StyleGrayInactiveText = AddStyle("StyleGrayInactiveText");
    StyleGrayInactiveText->SetTextColor(system.color(QPalette::Disabled, QPalette::Text));
    sChartTextColor = AddStyle("sChartTextColor");
    sChartTextColor->SetTextColor(Qt::black);
    StyleCardSelection = AddStyle("StyleCardSelection");
    StyleCardCaptionRow = AddStyle("StyleCardCaptionRow");
    StyleCardCaptionRow->SetColor(QColor(0, 128, 0));

    // The sheets take the style pointers as they are now, so each style must have been created
    // above before a sheet names it.
    StyleSheetCardView.Background = tvBackground;
    StyleSheetCardView.Content = tvContent;
    // Sharing this style means that a new ribbon background from ApplyColors also changes the
    // inactive cards.
    StyleSheetCardView.Inactive = StyleRibbonBackground;
    StyleSheetCardView.CardBorder = StyleCardViewBorder;
    StyleSheetCardView.CaptionRow = StyleCardCaptionRow;
    StyleSheetCardView.Selection = StyleCardSelection;
    StyleSheetCardView.FilterBox = tvFilterBox;
    StyleSheetCardView.FindPanel = tvFindPanel;

    StyleSheetShelve.Background = StyleShelveBackground;
    StyleSheetShelve.Content = StyleShelveContent;
    StyleSheetShelve.Selection = StyleShelveSelection;
    StyleSheetShelve.Inactive = StyleShelveSelection;
    StyleSheetShelve.CaptionRow = StyleShelveCard;
    StyleSheetShelve.CardBorder = StyleShelveCard;
    StyleSheetShelve.FindPanel = tvFindPanel;

    StyleSheetTableView.Background = tvBackground;
    StyleSheetTableView.Content = tvContent;
    StyleSheetTableView.ContentEven = tvEven;
    StyleSheetTableView.ContentOdd = tvOdd;
    StyleSheetTableView.Header = tvHeader;
    StyleSheetTableView.Selection = tvSelection;
    StyleSheetTableView.GroupByBox = tvGroupByBox;
    StyleSheetTableView.Group = tvGroup;
    // The footer shares the bold group-summary style here, while StyleSheetTL uses tvFooter, which
    // is given no bold font.
    StyleSheetTableView.Footer = tvGroupSummary;
    StyleSheetTableView.GroupSummary = tvGroupSummary;
    StyleSheetTableView.FilterBox = tvFilterBox;
    StyleSheetTableView.FindPanel = tvFindPanel;

    StyleSheetTL.Background = tvBackground;
    StyleSheetTL.Content = tvContent;
    StyleSheetTL.ContentEven = tvEven;
    StyleSheetTL.ContentOdd = tvOdd;
    StyleSheetTL.Header = tvHeader;
    StyleSheetTL.Selection = tvSelection;
    StyleSheetTL.Footer = tvFooter;

    // The list holds the address of a member, so the entry is valid only as long as this module
    // exists and must not be deleted through the list.
    LayoutLookAndFeelList.append(&LayoutcxLookAndFeel);

    // This has to come last, because it only reaches styles that are already in the repository.
    DataModuleCreate();
}

TDM_Styles::~TDM_Styles() = default;

TLWStyle* TDM_Styles::AddStyle(const char* name) {
    auto* style = new TLWStyle(QString::fromLatin1(name), this);
    // Creation order becomes repository order. The list holds plain pointers, and the style was
    // given this module as its parent.
    m_repository.append(style);
    return style;
}

void TDM_Styles::DataModuleCreate() {
    const QFont hint = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QToolTip::font() : QFont();
    const QFont standard;
    for (TLWStyle* style : m_repository) {
        // Weight, slant and size stay the style's own (a style without a font of its own has the
        // standard one's); the face becomes the hint font's.
        const QFont own = style->HasFont() ? style->Font() : standard;
        // Starting from a copy of the hint font means that attributes not copied below also come
        // from the hint font, not just the face.
        QFont font = hint;
        font.setBold(own.bold());
        font.setItalic(own.italic());
        font.setUnderline(own.underline());
        font.setStrikeOut(own.strikeOut());
        // A QFont keeps its size in pixels or in points and reports -1 for the other unit. The
        // 11-pixel bold fonts take the first branch; a font sized in points has pixelSize() -1 and
        // takes the second.
        if (own.pixelSize() > 0)
            font.setPixelSize(own.pixelSize());
        else
            font.setPointSizeF(own.pointSizeF());
        style->SetFont(font);
    }
}

void TDM_Styles::ApplyColors(const QColor& back, const QColor& text, const QColor& border,
                             const QColor& borderText, const QColor& panel, const QColor& panelText,
                             const QColor& selection, const QColor& selectionText) {
    // Colour and text colour are tested separately, so one call can change one and leave the
    // other. An invalid colour skips the setter, and the style keeps the value it had before the
    // call.
    const auto set = [](TLWStyle* style, const QColor& color, const QColor& textColor) {
        if (color.isValid())
            style->SetColor(color);
        if (textColor.isValid())
            style->SetTextColor(textColor);
    };
    // Stored before any style changes, so code that reacts to a style change already reads the new
    // background. It is stored even when invalid, which is why the caption row below tests it
    // first: DarkenColor would turn an invalid colour into valid black.
    BackColor = back;
    set(StyleRibbonBackground, back, text);
    set(tvFilterBox, panel, panelText);
    set(tvFindPanel, panel, panelText);
    set(tvGroupByBox, panel, panelText);
    set(tvContent, back, text);
    set(tvSelection, selection, selectionText);
    set(tvBackground, back, text);
    set(StyleCardSelection, selection, selectionText);
    set(StyleCardCaptionRow, back.isValid() ? DarkenColor(back, 20) : QColor(), text);
    set(StyleCardViewBorder, border, borderText);
}

QColor DarkenColor(const QColor& color, quint8 percent) {
    const QColor rgb = color.toRgb();
    // The amount taken away is what gets rounded, with halves going up: 5 at 50 per cent loses 3
    // and becomes 2. Keep percent at 100 or less, since a larger value makes a non-zero channel
    // negative and QColor then yields an invalid colour.
    const auto darken = [percent](int c) { return c - int(std::lround(c * double(percent) / 100.0)); };
    return QColor(darken(rgb.red()), darken(rgb.green()), darken(rgb.blue()));
}

void InitializeStyles() {
    // A second call does nothing, so the painter is not registered twice.
    if (DM_Styles)
        return;
    DM_Styles = new TDM_Styles();
    customPainter() = std::make_unique<TCustomPCPainter>();
    // Registration passes a plain pointer; customPainter() keeps the ownership.
    RegisterTabPainter(customPainter().get());
}

void FinalizeStyles() {
    delete DM_Styles;
    DM_Styles = nullptr;
    if (customPainter()) {
        // Unregister before the reset, otherwise the registration would still name a destroyed
        // painter.
        UnregisterTabPainter(customPainter().get());
        customPainter().reset();
    }
}
