#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QSizeGrip;
class TKeyboardStatePanel;
class TRibbon;
class TRibbonStatusBarToolbar;

// The status bar under a ribbon window: panels in a row, each a toolbar of its own or an empty
// stretching space, with thin lines between them and the size grip at the end. Follows the
// ribbon's colours.
class TRibbonStatusBar : public QWidget {
    Q_OBJECT

public:
    explicit TRibbonStatusBar(QWidget* parent = nullptr);

    void SetRibbon(TRibbon* ribbon);

    // A toolbar panel: width > 0 is its least width, 0 gives it the width of its content.
    TRibbonStatusBarToolbar* AddToolbarPanel(const QString& name, int width = 0);
    // An empty panel that takes the space the others leave.
    QWidget* AddStretchPanel(const QString& name);
    // A panel showing the lock keys and the insert mode (TKeyboardStatePanel).
    TKeyboardStatePanel* AddKeyboardStatePanel(const QString& name);
    QList<QWidget*> Panels() const { return m_panels; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ApplyColors();
    void AddPanel(QWidget* panel, int stretch);

    QHBoxLayout* m_layout = nullptr;
    QList<QWidget*> m_panels;
    QSizeGrip* m_grip = nullptr;
    QPointer<TRibbon> m_ribbon;
};
