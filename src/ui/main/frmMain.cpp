#include "frmMain.h"

#include "frmSplash.h"
#include "uDebug.h"
#include "uDefaults.h"
#include "uMessages.h"

#include <QCoreApplication>
#include <QShowEvent>

TLGWMainForm::TLGWMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("LGWMainForm"));
    // The caption is the product name and never changes while the program runs.
    setWindowTitle(QStringLiteral("Ledgerwick"));
    resize(1054, 701);
    SetDebugMainWindow(this);
}

TLGWMainForm::~TLGWMainForm() { SetDebugMainWindow(nullptr); }

void TLGWMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RepositionDebugWindow();
}

void TLGWMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    RepositionDebugWindow();
}

void TLGWMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TLGWMainForm::FormShow() {
    if (DebugMode)
        ShowDebugWindow();
    setWindowState(MainFormMaximized ? (windowState() | Qt::WindowMaximized)
                                     : (windowState() & ~Qt::WindowMaximized));
    // The splash window goes once this window has been painted.
    QCoreApplication::postEvent(this, new QEvent(WM_USER_AFTER_SHOW));
}

void TLGWMainForm::customEvent(QEvent* event) {
    if (event->type() == WM_USER_AFTER_SHOW) {
        WMAfterShow();
        return;
    }
    QMainWindow::customEvent(event);
}

void TLGWMainForm::WMAfterShow() {
    TSplashForm* splash = SplashForm;
    SplashForm = nullptr;
    delete splash;
}
