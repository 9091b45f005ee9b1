#include "uThemeSkin.h"

#include "TRibbonColorScheme.h"
#include "uContrast.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>
#include <QWidget>

namespace {

struct TSkinColors {
    QRgb Window, WindowText, Base, AlternateBase, Text, Button, ButtonText, ToolTipBase, ToolTipText;
    QRgb PlaceholderText, Link, LinkVisited, Light, Midlight, Mid, Dark, Shadow, DisabledText;
};

const TSkinColors& colorsOf(TThemeSkin skin) {
    static const TSkinColors black{0x262626, 0xF0F0F0, 0x1E1E1E, 0x2A2A2A, 0xF0F0F0, 0x333333,
                                   0xF0F0F0, 0x3A3A3A, 0xF0F0F0, 0x9E9E9E, 0x8AB4F8, 0xC58AF9,
                                   0x505050, 0x3C3C3C, 0x4A4A4A, 0x141414, 0x000000, 0x838383};
    static const TSkinColors darkGray{0x3A3A3A, 0xF2F2F2, 0x2E2E2E, 0x363636, 0xF2F2F2, 0x474747,
                                      0xF2F2F2, 0x505050, 0xF2F2F2, 0xA6A6A6, 0x8AB4F8, 0xC58AF9,
                                      0x5E5E5E, 0x4A4A4A, 0x555555, 0x202020, 0x000000, 0x9A9A9A};
    static const TSkinColors colorful{0xF3F3F3, 0x262626, 0xFFFFFF, 0xF5F5F5, 0x262626, 0xFDFDFD,
                                      0x262626, 0xFFFFFF, 0x262626, 0x6E6E6E, 0x0B5CAD, 0x6B2FA0,
                                      0xFFFFFF, 0xEAEAEA, 0xC8C8C8, 0xA0A0A0, 0x707070, 0x858585};
    static const TSkinColors white{0xFFFFFF, 0x262626, 0xFFFFFF, 0xF7F7F7, 0x262626, 0xFFFFFF,
                                   0x262626, 0xF7F7F7, 0x262626, 0x6E6E6E, 0x0B5CAD, 0x6B2FA0,
                                   0xFFFFFF, 0xEFEFEF, 0xCFCFCF, 0xA6A6A6, 0x757575, 0x888888};
    static const TSkinColors lightGray{0xE6E6E6, 0x1F1F1F, 0xFFFFFF, 0xF0F0F0, 0x1F1F1F, 0xF0F0F0,
                                       0x1F1F1F, 0xFFFFFF, 0x1F1F1F, 0x6A6A6A, 0x0B5CAD, 0x6B2FA0,
                                       0xFFFFFF, 0xDADADA, 0xBDBDBD, 0x9A9A9A, 0x6A6A6A, 0x7C7C7C};
    static const TSkinColors blue{0xDCE6F4, 0x1E2B3C, 0xFFFFFF, 0xEEF3FA, 0x1E2B3C, 0xE9F0F9,
                                  0x1E2B3C, 0xFFFFFF, 0x1E2B3C, 0x5F6B7A, 0x15428B, 0x6B2FA0,
                                  0xFFFFFF, 0xD0DCEC, 0xA9BFD6, 0x7F97B2, 0x4F6480, 0x707D8E};
    static const TSkinColors silver{0xE9ECEF, 0x202428, 0xFFFFFF, 0xF3F4F6, 0x202428, 0xF5F6F8,
                                    0x202428, 0xFFFFFF, 0x202428, 0x636A73, 0x0B5CAD, 0x6B2FA0,
                                    0xFFFFFF, 0xDDE1E6, 0xB8BEC7, 0x8E96A0, 0x5E6670, 0x7A818A};
    switch (skin) {
    case TThemeSkin::Black:
        return black;
    case TThemeSkin::DarkGray:
        return darkGray;
    case TThemeSkin::Colorful:
        return colorful;
    case TThemeSkin::LightGray:
        return lightGray;
    case TThemeSkin::Blue:
        return blue;
    case TThemeSkin::Silver:
        return silver;
    case TThemeSkin::White:
    case TThemeSkin::Unchanged:
        break;
    }
    return white;
}

// Fusion draws the arrows of tree branches and scroll bars in the window text colour. The main
// window gives its band's text as window text to everything on it, and in a theme whose ribbon is
// light over a dark skin that text is dark on the views' dark fields. The arrows therefore take the
// colour of the surface they lie on: a branch the field's text, a scroll bar's arrow its buttons'.
class TSkinStyle final : public QProxyStyle {
public:
    TSkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorBranch && option) {
            QStyleOption copy(*option);
            ArrowsIn(copy.palette, QPalette::Text);
            QProxyStyle::drawPrimitive(element, &copy, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_IndicatorCheckBox && option)
            OutlineCheckBox(*option, *painter, widget);
        // Fusion gives a tab page a shade of its own, drawn from the button colour; within its
        // frame it takes the window's colour, so that what lies on a page reads as it does on the
        // window (hints and marks are shaded for the window's colour).
        if (element == PE_FrameTabWidget && option)
            painter->fillRect(option->rect.adjusted(2, 2, -3, -3), option->palette.window());
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar)
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                QStyleOptionSlider copy(*bar);
                ArrowsIn(copy.palette, QPalette::ButtonText);
                OutlineOnLight(copy.palette);
                QProxyStyle::drawComplexControl(control, &copy, painter, widget);
                return;
            }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    // Fusion outlines a check box in a shade of the window colour, which on a dark window is as dark
    // as the box itself: the box vanished. Its outline is drawn again in a shade of the text that
    // stands out from the surface around the box (the field in a list, the window elsewhere).
    static void OutlineCheckBox(const QStyleOption& option, QPainter& painter, const QWidget* widget) {
        if ((option.state & State_HasFocus) && (option.state & State_KeyboardFocusChange))
            return;
        const bool inField = qstyleoption_cast<const QStyleOptionViewItem*>(&option) ||
                             (widget && widget->inherits("QAbstractItemView"));
        const QPalette& palette = option.palette;
        const QColor surface = palette.color(inField ? QPalette::Base : QPalette::Window);
        const QColor text = palette.color(inField ? QPalette::Text : QPalette::WindowText);
        const double ratio = (option.state & State_Enabled) ? 4.5 : 3.0;
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(0.5, 0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(SubduedText(text, surface, ratio));
        painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    // Fusion outlines a scroll bar's handle in a shade of the window colour; on a white window that
    // outline all but vanishes against the groove. A light skin's outline is taken from its
    // middle grey instead, so the handle shows.
    static void OutlineOnLight(QPalette& palette) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            if (palette.color(group, QPalette::Window).lightness() >= 128)
                palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Mid));
    }
    static void ArrowsIn(QPalette& palette, QPalette::ColorRole role) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, QPalette::WindowText, palette.brush(group, role));
    }
};

} // namespace

TThemeSkin SkinOfTheme(int themeIndex) {
    using S = TThemeSkin;
    static constexpr S skins[18] = {S::Black,     S::Colorful, S::DarkGray, S::White,    S::Colorful,
                                    S::DarkGray,  S::DarkGray, S::DarkGray, S::Colorful, S::DarkGray,
                                    S::LightGray, S::White,    S::Blue,     S::Black,    S::Silver,
                                    S::Blue,      S::Silver,   S::Black};
    return themeIndex >= 0 && themeIndex < 18 ? skins[themeIndex] : S::Unchanged;
}

bool IsDarkSkin(TThemeSkin skin) {
    return skin == TThemeSkin::Black || skin == TThemeSkin::DarkGray;
}

QPalette SkinPalette(TThemeSkin skin, int accent) {
    if (skin == TThemeSkin::Unchanged)
        return CurrentSkinPalette();
    const TSkinColors& c = colorsOf(skin);
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, QRgb rgb) { p.setColor(role, QColor(rgb)); };
    // Every group first; the disabled texts after.
    set(QPalette::Window, c.Window);
    set(QPalette::WindowText, c.WindowText);
    set(QPalette::Base, c.Base);
    set(QPalette::AlternateBase, c.AlternateBase);
    set(QPalette::Text, c.Text);
    set(QPalette::Button, c.Button);
    set(QPalette::ButtonText, c.ButtonText);
    set(QPalette::ToolTipBase, c.ToolTipBase);
    set(QPalette::ToolTipText, c.ToolTipText);
    set(QPalette::PlaceholderText, c.PlaceholderText);
    set(QPalette::Link, c.Link);
    set(QPalette::LinkVisited, c.LinkVisited);
    set(QPalette::Light, c.Light);
    set(QPalette::Midlight, c.Midlight);
    set(QPalette::Mid, c.Mid);
    set(QPalette::Dark, c.Dark);
    set(QPalette::Shadow, c.Shadow);
    set(QPalette::BrightText, IsDarkSkin(skin) ? 0xFFFFFF : 0x000000);
    p.setColor(QPalette::NoRole, QColor(c.Window));
    p.setColor(QPalette::Highlight, TRibbonColorScheme::AccentColor(accent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(c.DisabledText));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(c.Mid));
    return p;
}

QPalette CurrentSkinPalette() {
    return QApplication::palette();
}

void SetSkinPalette(const QPalette& palette) {
    if (!dynamic_cast<TSkinStyle*>(QApplication::style()))
        QApplication::setStyle(new TSkinStyle);
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
    // Windows of their own (menus, dialogs) that keep no palette of their own take the new one
    // now; the application's change does not reach every one of them.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->testAttribute(Qt::WA_SetPalette))
            window->setPalette(QPalette());
}

QPalette OwnPalette(const QPalette& palette) {
    QPalette own;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            own.setBrush(group, role, palette.brush(group, role));
        }
    return own;
}

QPalette SurfacePalette(const QPalette& palette, const QColor& surface, const QColor& text) {
    QPalette own = palette;
    own.setColor(QPalette::Window, surface);
    own.setColor(QPalette::WindowText, text);
    own.setColor(QPalette::Disabled, QPalette::WindowText, SubduedText(text, surface, 3.3));
    return own;
}
