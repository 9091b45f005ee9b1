#pragma once

#include <QToolButton>

class QMenu;

// A button of the ribbon, the quick-access toolbar or the status bar, showing one action: large
// (picture of 32 pixels above a caption of up to two lines) or small (picture of 16 pixels beside
// its caption, or the picture alone). It may open a drop-down menu: from the whole button, or,
// split, from its arrow part while the rest runs the action. Keyboard: Space or Enter runs it,
// Down or F4 opens its menu.
class TRibbonButton : public QToolButton {
    Q_OBJECT

public:
    enum TButtonSize { Large, Small };

    TRibbonButton(QAction* action, TButtonSize size, QWidget* parent = nullptr);

    TButtonSize ButtonSize() const { return m_size; }
    // A small button that shows its picture only (the caption becomes its tooltip).
    void SetCaptionVisible(bool visible);
    bool CaptionVisible() const { return m_captionVisible; }
    // The drop-down menu. Split: the arrow part opens it and the rest runs the action; otherwise
    // the whole button opens it. The button does not own the menu.
    void SetDropDown(QMenu* menu, bool split);
    bool IsSplit() const { return m_split; }
    // The caption as it is shown (a large button's caption broken into two lines where it fits best).
    QString DisplayText() const { return m_lines.join(QLatin1Char('\n')); }
    // A small button whose caption may be cut: narrower than its caption needs, it shows the
    // caption's start ending in an ellipsis, down to its picture and the ellipsis alone.
    void SetCaptionElided(bool elided);
    // A small button's caption as it is drawn at its present width.
    QString ShownCaption() const;
    // The part that opens the menu, in the button's coordinates; empty without a menu.
    QRect ArrowRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void TakeFromAction();
    void BreakCaption();
    int LineHeight() const;
    // Where a small button's caption is drawn.
    QRect SmallCaptionRect() const;

    TButtonSize m_size;
    bool m_captionVisible = true;
    bool m_split = false;
    bool m_captionElided = false;
    QStringList m_lines;
    QPoint m_mouse{-1, -1};
};
