#pragma once

#include "TRibbonBackstageView.h"
#include "TRibbonColorScheme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class TRibbonApplicationButton;
class TRibbonKeyTips;
class TRibbonQuickAccessToolbar;
class TRibbonTab;
class TRibbonTabBar;

// The ribbon across the top of a window: a caption strip with the quick-access toolbar and the
// window's caption (with the open document's name), the tab row with the application button, and
// the groups of the active tab. Drawn with the window's style and the palette of its colour
// scheme; mirrored in right-to-left windows; every control is reachable by keyboard, and Alt shows
// the access keys of the quick-access commands and the tabs.
//
// The window keeps its own frame: the "non-client drawing" switch is kept as a property but draws
// nothing.
class TRibbon : public QWidget {
    Q_OBJECT

public:
    explicit TRibbon(QWidget* parent = nullptr);
    ~TRibbon() override;

    // Tabs.
    TRibbonTab* AddTab(const QString& name, const QString& caption);
    const QList<TRibbonTab*>& Tabs() const { return m_tabs; }
    TRibbonTab* FindTab(const QString& name) const;
    TRibbonTab* ActiveTab() const;
    void SetActiveTab(TRibbonTab* tab);
    TRibbonTabBar* TabBar() const { return m_tabBar; }

    TRibbonQuickAccessToolbar* QuickAccessToolbar() const { return m_quickAccess; }
    TRibbonApplicationButton* ApplicationButton() const { return m_applicationButton; }
    // The backstage view the application button opens (the ribbon does not own it).
    void SetApplicationMenu(TRibbonBackstageView* backstage);
    TRibbonBackstageView* ApplicationMenu() const { return m_backstage; }

    // The open document's name shown with the window's caption; empty for none.
    QString DocumentName() const { return m_documentName; }
    void SetDocumentName(const QString& name);
    // What the caption strip shows: "document - caption", or the caption alone.
    QString CaptionText() const;

    // Looks. Each change is applied at once, or, between BeginUpdate and EndUpdate, once at the end
    // when anything changed.
    TRibbonStyle Style() const { return m_style; }
    void SetStyle(TRibbonStyle style);
    QString ColorSchemeName() const { return m_colorSchemeName; }
    void SetColorSchemeName(const QString& name);
    int ColorSchemeAccent() const { return m_accent; }
    void SetColorSchemeAccent(int accent);
    void BeginUpdate();
    void EndUpdate();
    // How many times the looks have been applied (each applies the colour scheme to the widgets).
    int LooksChangeCount() const { return m_looksChanges; }
    const TRibbonColorScheme& ColorScheme() const { return m_scheme; }

    // Kept and reported; the window's own frame stays, so it draws nothing.
    bool SupportNonClientDrawing() const { return m_nonClientDrawing; }
    void SetSupportNonClientDrawing(bool on) { m_nonClientDrawing = on; }

    // Access keys. The first level: the application button ("F"), the quick-access commands
    // (1 to 9) and the tabs.
    void ShowKeyTips();
    // The second level: the badges of the commands of a tab (a collapsed group's as one); Escape
    // goes back to the tabs' badges.
    void ShowTabKeyTips(TRibbonTab* tab);
    void HideKeyTips();
    TRibbonKeyTips* KeyTips() const { return m_keyTips; }

Q_SIGNALS:
    void ActiveTabChanged();
    // The colour scheme was applied: widgets that follow the ribbon's colours take them now.
    void LooksChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLooks();
    void LooksChangedInternally();
    void UpdateCaption();
    void OpenBackstage();
    void SyncTabBar();
    int PanelHeight() const;

    QWidget* m_captionStrip = nullptr;
    QLabel* m_captionLabel = nullptr;
    TRibbonQuickAccessToolbar* m_quickAccess = nullptr;
    TRibbonApplicationButton* m_applicationButton = nullptr;
    TRibbonTabBar* m_tabBar = nullptr;
    QStackedWidget* m_pages = nullptr;
    TRibbonKeyTips* m_keyTips = nullptr;
    QList<TRibbonTab*> m_tabs;
    QPointer<TRibbonBackstageView> m_backstage;
    QString m_documentName;

    TRibbonStyle m_style = rs2016;
    QString m_colorSchemeName = QStringLiteral("White");
    int m_accent = rcsaYellow;
    TRibbonColorScheme m_scheme;
    int m_updateCount = 0;
    bool m_looksPending = false;
    int m_looksChanges = 0;
    bool m_nonClientDrawing = true;
    // Alt went down with no other key or click since.
    bool m_altArmed = false;
};
