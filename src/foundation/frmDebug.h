#pragma once

#include <QWidget>

class QKeyEvent;
class QPlainTextEdit;
class TDebugLineEvent;

// The developer's trace window: a fixed-size dialog window owned by the main window, docked
// under it. User-interface thread only.
class TDebugForm : public QWidget {
    Q_OBJECT

public:
    explicit TDebugForm(QWidget* owner);

    // Left edge and width of the owner's frame; top edge just below it.
    void DockUnderMainForm();

    QPlainTextEdit* memDebug = nullptr;

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void WMDebugLine(TDebugLineEvent& message);
    void memDebugKeyUp(const QKeyEvent& event);
};
