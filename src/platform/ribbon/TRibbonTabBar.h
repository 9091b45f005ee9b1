#pragma once

#include <QTabBar>

// The row of tab captions of the ribbon: flat captions; the active one joins the group panel below
// it. Arrow keys move between tabs, as a tab bar's do.
class TRibbonTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit TRibbonTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};
