#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class TRibbonButton;

// A panel of the ribbon status bar holding small buttons and labels in a row.
class TRibbonStatusBarToolbar : public QWidget {
    Q_OBJECT

public:
    TRibbonStatusBarToolbar(const QString& name, QWidget* parent = nullptr);

    // A small button for the action; with showCaption false only its picture shows.
    TRibbonButton* AddAction(QAction* action, bool showCaption = true);
    QLabel* AddLabel(const QString& name, const QString& text);
    // A widget of the caller's (kept hidden while hidden, as links of a bar can be).
    void AddWidget(QWidget* widget);
    // The least width of the panel. Where the window has room it is as wide as its buttons and
    // labels need, whatever their captions become; a narrower window cuts them off at the least
    // width instead of growing: six totals and six prices side by side are wider than many screens.
    void SetLeastWidth(int width);

    QSize sizeHint() const override;

private:
    QHBoxLayout* m_layout = nullptr;
    int m_leastWidth = 0;
};
