#pragma once

#include <QSplitterHandle>

// The handle of a TCollapsibleSplitter: a grip to drag, and in its middle an arrow button that
// closes or opens the pane.
class TCollapsibleSplitterHandle : public QSplitterHandle {
    Q_OBJECT

public:
    TCollapsibleSplitterHandle(Qt::Orientation orientation, QSplitter* parent);

    // The arrow button, in the handle's coordinates.
    QRect ButtonRect() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void ToggleRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hot = false;
};
