#include "TRibbonColorScheme.h"

TRibbonColorScheme TRibbonColorScheme::Make(const QString& /*schemeName*/, int accent) {
    TRibbonColorScheme s;
    s.Background = QColor(0xF3, 0xF3, 0xF3);
    s.Text = QColor(0x26, 0x26, 0x26);
    s.Panel = QColor(0xFD, 0xFD, 0xFD);
    s.PanelText = QColor(0x26, 0x26, 0x26);
    s.GroupCaptionText = QColor(0x5C, 0x5C, 0x5C);
    s.Separator = QColor(0xDA, 0xDA, 0xDA);
    s.Accent = AccentColor(accent);
    s.AccentText = Qt::white;
    s.AccentHot = s.Accent.lighter(118);
    // Hover and check colours are light tints of the accent, so the two always go together.
    auto tint = [&s](int percent) {
        const QColor a = s.Accent;
        const auto mix = [percent](int c) { return 255 - (255 - c) * percent / 100; };
        return QColor(mix(a.red()), mix(a.green()), mix(a.blue()));
    };
    s.HotBackground = tint(14);
    s.HotBorder = tint(40);
    s.PressedBackground = tint(32);
    s.CheckedBackground = tint(24);
    s.CheckedBorder = tint(55);
    s.DisabledText = QColor(0xA0, 0xA0, 0xA0);
    return s;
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
    QPalette p = base;
    p.setColor(QPalette::Window, Panel);
    p.setColor(QPalette::WindowText, PanelText);
    p.setColor(QPalette::Button, Panel);
    p.setColor(QPalette::ButtonText, PanelText);
    p.setColor(QPalette::Text, PanelText);
    p.setColor(QPalette::Base, Panel);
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
