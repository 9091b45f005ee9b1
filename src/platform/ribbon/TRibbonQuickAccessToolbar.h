#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class TRibbonButton;

// The small buttons above the ribbon's tabs that keep a few commands at hand whatever tab is
// shown: pictures only, the caption as tooltip.
class TRibbonQuickAccessToolbar : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonQuickAccessToolbar(QWidget* parent = nullptr);

    TRibbonButton* AddAction(QAction* action);
    // A thin line between the buttons before and after it.
    void AddSeparator();
    QList<TRibbonButton*> Buttons() const { return m_buttons; }

private:
    QHBoxLayout* m_layout = nullptr;
    QList<TRibbonButton*> m_buttons;
};
