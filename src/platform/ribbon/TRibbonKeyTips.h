#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

// Access-key badges over the ribbon: shown when Alt is pressed and released alone. Typing a
// badge's key runs what it stands for (shows a tab and its commands' badges, runs a command, opens
// the backstage view); Escape goes back a level or hides them; Alt, a click or the focus going
// elsewhere hides them.
class TRibbonKeyTips : public QWidget {
    Q_OBJECT

public:
    struct TTip {
        QString Key;
        // The widget the badge belongs to and where on it the badge sits (its bottom centre).
        QPointer<QWidget> Target;
        QPoint Anchor;
        std::function<void()> Activate;
    };

    // Covers host, over everything the host shows.
    explicit TRibbonKeyTips(QWidget* host);

    // Shows the badges; with back set, Escape hides them and runs back (a level up) instead of
    // only hiding them.
    void ShowTips(const QList<TTip>& tips, std::function<void()> back = {});
    void HideTips();
    bool IsShowing() const { return isVisible(); }
    QStringList Keys() const;
    // Runs the tip of a key as typing it does; false when no tip has that key.
    bool Press(const QString& key);

Q_SIGNALS:
    void Hidden();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QRect BadgeRect(const TTip& tip) const;

    QList<TTip> m_tips;
    QPointer<QWidget> m_previousFocus;
    std::function<void()> m_back;
};
