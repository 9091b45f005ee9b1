#pragma once

#include <QSplitter>

// A splitter between a main area and a pane that the user can close (the pane collapses to the
// splitter) and open again: by the small arrow button in the middle of the handle, by double-clicking
// the handle, or by dragging the pane to nothing. Moved reports every change the user makes.
class TCollapsibleSplitter : public QSplitter {
    Q_OBJECT

public:
    // The pane is the widget at paneIndex (0 or 1) once both are added.
    TCollapsibleSplitter(Qt::Orientation orientation, int paneIndex, QWidget* parent = nullptr);

    int PaneIndex() const { return m_paneIndex; }
    bool IsClosed() const;
    // Collapses the pane; its size is kept for opening it again.
    void CloseSplitter();
    // Opens the pane at the size it had.
    void OpenSplitter();
    void ToggleSplitter();
    // Width (or height) of the pane; while closed, the size it opens with.
    int PaneSize() const;
    void SetPaneSize(int size);

Q_SIGNALS:
    // The user moved the splitter, or closed or opened the pane.
    void Moved();

protected:
    QSplitterHandle* createHandle() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyPending();
    void CollapsePane();
    bool IsLaidOut() const;

    int m_paneIndex;
    int m_openSize = 0;
    int m_pending = -1;
};
