#include "TRibbonColorScheme.h"

#include "uContrast.h"
#include "uRibbonPaint.h"

namespace {

struct TSchemeColors {
    const char* Name;
    QRgb Background, Text, Panel, PanelText, GroupCaptionText, Separator, Content, ContentText;
    bool Dark;
};

// "Colorful" takes its caption strip and tab row from the accent (below); its other colours are
// the light ones given here.
constexpr TSchemeColors kSchemes[] = {
    {"White", 0xFFFFFF, 0x262626, 0xF7F7F7, 0x262626, 0x5C5C5C, 0xD6D6D6, 0xFFFFFF, 0x262626, false},
    {"Colorful", 0x2B579A, 0xFFFFFF, 0xF3F3F3, 0x262626, 0x5C5C5C, 0xD6D6D6, 0xFFFFFF, 0x262626, false},
    {"LightGray", 0xE6E6E6, 0x1F1F1F, 0xF3F3F3, 0x1F1F1F, 0x505050, 0xC6C6C6, 0xFFFFFF, 0x1F1F1F, false},
    {"MediumGray", 0xB9B9B9, 0x111111, 0xD4D4D4, 0x111111, 0x3A3A3A, 0xA0A0A0, 0xEDEDED, 0x111111, false},
    {"DarkGray", 0x444444, 0xF0F0F0, 0x525252, 0xF0F0F0, 0xD0D0D0, 0x6E6E6E, 0x3A3A3A, 0xF0F0F0, true},
    {"Black", 0x262626, 0xF0F0F0, 0x363636, 0xF0F0F0, 0xC8C8C8, 0x4A4A4A, 0x1F1F1F, 0xF0F0F0, true},
    {"Blue", 0xDFE9F5, 0x15428B, 0xEEF3FA, 0x15428B, 0x3E6AAA, 0xA9BFD6, 0xFFFFFF, 0x1E2B3C, false},
    {"Silver", 0xE3E6EB, 0x2A2F36, 0xF2F4F7, 0x2A2F36, 0x4C5561, 0xB8BEC7, 0xFFFFFF, 0x2A2F36, false},
};

} // namespace

TRibbonColorScheme TRibbonColorScheme::Make(const QString& schemeName, int accent) {
    const TSchemeColors* colors = &kSchemes[0];
    for (const TSchemeColors& candidate : kSchemes)
        if (schemeName == QLatin1String(candidate.Name))
            colors = &candidate;
    TRibbonColorScheme s;
    s.Background = QColor(colors->Background);
    s.Text = QColor(colors->Text);
    s.Panel = QColor(colors->Panel);
    s.PanelText = QColor(colors->PanelText);
    s.GroupCaptionText = QColor(colors->GroupCaptionText);
    s.Separator = QColor(colors->Separator);
    s.Content = QColor(colors->Content);
    s.ContentText = QColor(colors->ContentText);
    s.Dark = colors->Dark;
    s.Accent = AccentColor(accent);
    s.AccentText = Qt::white;
    s.AccentHot = s.Accent.lighter(118);
    // The band under the ribbon is the tab row's colour; a coloured tab row leaves it the panel's,
    // so that the content text reads on it too.
    s.Band = s.Background;
    s.BandText = s.Text;
    if (colors == &kSchemes[1]) {
        // The accent's strip carries white text where it reads; a light accent (yellow) dark text;
        // one where neither reads (orange) is darkened until white does.
        QColor strip = s.Accent;
        const QColor dark(colors->PanelText);
        if (Contrast(Qt::white, strip) < 4.5 && Contrast(dark, strip) >= 4.5) {
            s.Text = dark;
        } else {
            while (Contrast(Qt::white, strip) < 4.5)
                strip = strip.darker(104);
            s.Text = Qt::white;
        }
        s.Background = strip;
        s.Band = s.Panel;
        s.BandText = s.PanelText;
    }
    // Hover and check colours are tints of the accent over the panel, so the two always go together.
    s.HotBackground = RibbonMix(s.Accent, s.Panel, 14);
    s.HotBorder = RibbonMix(s.Accent, s.Panel, 40);
    s.PressedBackground = RibbonMix(s.Accent, s.Panel, 32);
    s.CheckedBackground = RibbonMix(s.Accent, s.Panel, 24);
    s.CheckedBorder = RibbonMix(s.Accent, s.Panel, 55);
    s.DisabledText = RibbonMix(s.PanelText, s.Panel, 45);
    return s;
}

double TRibbonColorScheme::Contrast(const QColor& a, const QColor& b) {
    return ContrastRatio(a, b);
}

QColor TRibbonColorScheme::AccentColor(int accent) {
    switch (accent) {
    case rcsaYellow:
        return QColor(0xEA, 0xA5, 0x3E);
    case rcsaGreen:
        return QColor(0x20, 0x72, 0x45);
    case rcsaOrange:
        return QColor(0xD2, 0x47, 0x26);
    case rcsaPurple:
        return QColor(0x80, 0x38, 0x7B);
    case rcsaBlue:
    default:
        return QColor(0x2B, 0x57, 0x9A);
    }
}

QPalette TRibbonColorScheme::PanelPalette(const QPalette& base) const {
    // Every role the ribbon's widgets may paint with is the scheme's, so none of the skin under
    // it (which may be dark while the scheme is light) shows through.
    QPalette p = base;
    p.setColor(QPalette::Window, Panel);
    p.setColor(QPalette::WindowText, PanelText);
    p.setColor(QPalette::Button, Panel);
    p.setColor(QPalette::ButtonText, PanelText);
    p.setColor(QPalette::Text, PanelText);
    p.setColor(QPalette::Base, Panel);
    p.setColor(QPalette::AlternateBase, Dark ? Panel : Panel.darker(103));
    p.setColor(QPalette::BrightText, Dark ? QColor(Qt::white) : QColor(Qt::black));
    p.setColor(QPalette::PlaceholderText, RibbonMix(PanelText, Panel, 62));
    p.setColor(QPalette::Light, Dark ? Panel.lighter(135) : QColor(Qt::white));
    p.setColor(QPalette::Midlight, Dark ? Panel.lighter(115) : Panel.darker(104));
    p.setColor(QPalette::Mid, Separator);
    p.setColor(QPalette::Dark, Dark ? Panel.darker(160) : Separator.darker(130));
    p.setColor(QPalette::Shadow, Dark ? QColor(Qt::black) : Separator.darker(170));
    p.setColor(QPalette::Link, Dark ? QColor(0x8A, 0xB4, 0xF8) : QColor(0x0B, 0x5C, 0xAD));
    p.setColor(QPalette::LinkVisited, Dark ? QColor(0xC5, 0x8A, 0xF9) : QColor(0x6B, 0x2F, 0xA0));
    p.setColor(QPalette::NoRole, Panel);
    p.setColor(QPalette::ToolTipBase, Panel);
    p.setColor(QPalette::ToolTipText, PanelText);
    p.setColor(QPalette::Highlight, Accent);
    p.setColor(QPalette::HighlightedText, AccentText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, DisabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, DisabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, DisabledText);
    return p;
}

QPalette TRibbonColorScheme::BackgroundPalette(const QPalette& base) const {
    QPalette p = PanelPalette(base);
    p.setColor(QPalette::Window, Background);
    p.setColor(QPalette::Button, Background);
    p.setColor(QPalette::WindowText, Text);
    p.setColor(QPalette::ButtonText, Text);
    return p;
}
