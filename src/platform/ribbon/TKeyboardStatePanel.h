#pragma once

#include <QWidget>

class QLabel;
class QTimer;

// A status bar panel showing the state of the keyboard: caps lock "CAPS", num lock "NUM", scroll
// lock "SCRL" (dimmed while off) and the insert mode "INS" or "OVR" (Insert switches it while the
// program runs). Keeps itself up to date while it is shown.
class TKeyboardStatePanel : public QWidget {
    Q_OBJECT

public:
    explicit TKeyboardStatePanel(const QString& name, QWidget* parent = nullptr);
    ~TKeyboardStatePanel() override;

    QLabel* CapsLabel() const { return m_caps; }
    QLabel* NumLabel() const { return m_num; }
    QLabel* ScrollLabel() const { return m_scroll; }
    QLabel* InsertLabel() const { return m_insert; }
    // Overwrite mode: Insert was pressed an odd number of times.
    static bool Overwrite();
    // Reads the states again.
    void UpdateState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* AddLabel(const char* name, const QString& widest);
    void ShowState(QLabel* label, bool on);

    QLabel* m_caps = nullptr;
    QLabel* m_num = nullptr;
    QLabel* m_scroll = nullptr;
    QLabel* m_insert = nullptr;
    QTimer* m_timer = nullptr;
};
