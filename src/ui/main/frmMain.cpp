#include "frmMain.h"

#include "dmInternalData.h"
#include "frmSplash.h"
#include "uApplication.h"
#include "uDebug.h"
#include "uDefaults.h"
#include "uMessages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QShowEvent>

TLGWMainForm::TLGWMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("LGWMainForm"));
    // The caption is the product name and never changes while the program runs.
    setWindowTitle(QStringLiteral("Ledgerwick"));
    resize(1054, 701);
    SetDebugMainWindow(this);
}

TLGWMainForm::~TLGWMainForm() {
    SetDebugMainWindow(nullptr);
}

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
    OpenRememberedDatabase();
    // The splash window goes once this window has been painted.
    QCoreApplication::postEvent(this, new QEvent(WM_USER_AFTER_SHOW));
}

void TLGWMainForm::OpenRememberedDatabase() {
    // A remembered file that is gone is passed over in silence; "DBPath" keeps naming it.
    if (!DM_InternalData || DBPath.isEmpty() || !QFileInfo(DBPath).isFile())
        return;
    // A file that fails to open is reported and start-up goes on with none open; the next start
    // tries it again.
    try {
        DM_InternalData->OpenDatabase(DBPath);
    } catch (const std::exception& e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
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
