#pragma once

#include <QMainWindow>

// The application's main window.
class TLGWMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TLGWMainForm(QWidget* parent = nullptr);
    ~TLGWMainForm() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void FormShow();
    // Opens the collection file named by "DBPath" when it exists.
    void OpenRememberedDatabase();
    void WMAfterShow();

    bool m_shown = false;
};
