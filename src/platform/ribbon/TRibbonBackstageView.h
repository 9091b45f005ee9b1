#pragma once

#include "TRibbonColorScheme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TRibbon;
class TRibbonBackstageNavButton;

// The page the ribbon's application button opens over the whole window: a navigation column in
// the accent colour with the back button, tabs and command buttons, and the active tab's page
// beside it. Escape or the back button closes it. It follows the ribbon's colours.
class TRibbonBackstageView : public QWidget {
    Q_OBJECT

public:
    // Lies over window (hidden until Popup).
    explicit TRibbonBackstageView(QWidget* window);

    // Colours and the application button of the ribbon.
    void SetRibbon(TRibbon* ribbon);

    // A tab with its page; the view owns the page. The first tab added becomes the active one.
    void AddTab(const QString& name, const QString& caption, QWidget* page);
    // A command button; it runs the action (the action's enabled state applies) and leaves the view
    // open.
    TRibbonBackstageNavButton* AddButton(const QString& name, QAction* action);
    TRibbonBackstageNavButton* BackButton() const { return m_back; }

    QStringList TabNames() const;
    QString TabCaption(const QString& name) const;
    void SetTabCaption(const QString& name, const QString& caption);
    bool TabEnabled(const QString& name) const;
    // A disabled tab cannot be chosen; when it is the active one its page is shown disabled.
    void SetTabEnabled(const QString& name, bool enabled);
    TRibbonBackstageNavButton* TabButton(const QString& name) const;
    TRibbonBackstageNavButton* CommandButton(const QString& name) const;
    QWidget* Page(const QString& name) const;
    QString ActiveTab() const;
    void SetActiveTab(const QString& name);

    // Opens the view: AboutToPopup goes first (its handlers set what is enabled and the tab to open
    // on), then the view covers the window and takes the keyboard.
    void Popup();
    // Closes it; the keyboard goes back where it was.
    void CloseView();
    bool IsOpen() const { return isVisible(); }

Q_SIGNALS:
    void AboutToPopup();
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TTab {
        QString Name;
        TRibbonBackstageNavButton* Button = nullptr;
        QWidget* Container = nullptr;
        QLabel* Title = nullptr;
        QWidget* Page = nullptr;
    };
    const TTab* FindTab(const QString& name) const;
    void ApplyColors();
    void ShowTab(const TTab& tab);

    QWidget* m_nav = nullptr;
    QVBoxLayout* m_navLayout = nullptr;
    int m_navInsert = 0;
    TRibbonBackstageNavButton* m_back = nullptr;
    QStackedWidget* m_pages = nullptr;
    QList<TTab> m_tabs;
    QList<TRibbonBackstageNavButton*> m_commands;
    QPointer<TRibbon> m_ribbon;
    QPointer<QWidget> m_previousFocus;
    TRibbonColorScheme m_scheme = TRibbonColorScheme::Make(QString(), rcsaBlue);
};
