// The main window's themes: the ribbon, the skin of the windows and the style module's colours.

#include "frmMain.h"

#include "TLWStyle.h"
#include "TRibbon.h"
#include "dmStyles.h"
#include "uMainFormEvents.h"
#include "uRibbonTheme.h"
#include "uThemeSkin.h"

#include <QCoreApplication>

namespace {

// Applies the theme posted last; posted behind everything else the window has waiting.
const QEvent::Type kApplyPendingTheme = QEvent::Type(QEvent::registerEventType());

} // namespace

void TLGWMainForm::ApplyTheme(int themeIndex, int accent) {
    m_themePending = false;
    QCoreApplication::removePostedEvents(this, WM_USER_APPLY_THEME);
    ApplyThemeNow(themeIndex, accent);
}

void TLGWMainForm::WMApplyTheme(const TApplyThemeEvent& event) {
    m_pendingTheme = event.ThemeIndex;
    m_pendingAccent = event.Accent;
    if (m_themePending)
        return;
    m_themePending = true;
    QCoreApplication::postEvent(this, new QEvent(kApplyPendingTheme), Qt::LowEventPriority);
}

bool TLGWMainForm::WMApplyPendingTheme(QEvent* event) {
    if (event->type() != kApplyPendingTheme)
        return false;
    // Nothing when a theme applied directly came after the posted ones.
    if (m_themePending) {
        m_themePending = false;
        ApplyThemeNow(m_pendingTheme, m_pendingAccent);
    }
    return true;
}

void TLGWMainForm::ApplyThemeNow(int themeIndex, int accent) {
    // The ribbon's style, colour scheme and accent.
    SetRibbonTheme(*Ribbon, themeIndex, accent);
    // Windows here have no glass frame of the desktop to turn on or off, whatever the ribbon's style.
    // The skin of every window; an index outside the themes leaves it as it is.
    const TThemeSkin skin = SkinOfTheme(themeIndex);
    if (skin != TThemeSkin::Unchanged)
        SetSkinPalette(SkinPalette(skin, accent));
    // The style module's colours, from the ribbon's scheme: the content surface and its text, grey
    // borders with the platform's own text colour, the band and its text, the accent with white.
    const TRibbonColorScheme& scheme = Ribbon->ColorScheme();
    if (DM_Styles) {
        DM_Styles->ApplyColors(scheme.Content, scheme.ContentText, QColor(0x80, 0x80, 0x80), QColor(),
                               scheme.Band, scheme.BandText, TRibbonColorScheme::AccentColor(accent),
                               Qt::white);
        DM_Styles->StyleRibbonBackground->SetColor(scheme.Band);
        DM_Styles->StyleRibbonBackground->SetTextColor(scheme.ContentText);
    }
    // The window's own colour is the band's; its text goes with it, so that what lies on the
    // window reads whatever the skin under it.
    QPalette own;
    own.setColor(QPalette::Window, scheme.Band);
    own.setColor(QPalette::WindowText, scheme.ContentText);
    setPalette(own);
}
