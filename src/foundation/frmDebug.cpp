#include "frmDebug.h"

#include "uDebugLineEvent.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TDebugForm::TDebugForm(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(QStringLiteral("Debug Window"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(587, 194);

    memDebug = new QPlainTextEdit(this);
    memDebug->setObjectName(QStringLiteral("memDebug"));
    memDebug->setReadOnly(true);
    // Read-only, but the caret still moves so the user can select and copy, and Ctrl+L reaches it.
    memDebug->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memDebug->setFocusPolicy(Qt::StrongFocus);
    memDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memDebug->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memDebug->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memDebug);
}

void TDebugForm::DockUnderMainForm() {
    const QWidget* mainForm = parentWidget();
    if (!mainForm)
        return;
    const QRect mainFrame = mainForm->frameGeometry();
    // Only the user may not resize the window; its frame takes the main window's width.
    const int frameExtra = frameGeometry().width() - width();
    setFixedWidth(std::max(0, mainFrame.width() - frameExtra));
    move(mainFrame.left(), mainFrame.top() + mainFrame.height());
}

void TDebugForm::customEvent(QEvent* event) {
    if (event->type() == WM_USER_DEBUG_LINE) {
        if (auto* line = dynamic_cast<TDebugLineEvent*>(event)) {
            WMDebugLine(*line);
            return;
        }
    }
    QWidget::customEvent(event);
}

void TDebugForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

bool TDebugForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memDebug && event->type() == QEvent::KeyRelease)
        memDebugKeyUp(static_cast<const QKeyEvent&>(*event));
    return QWidget::eventFilter(watched, event);
}

void TDebugForm::FormShow() {
    DockUnderMainForm();
}

void TDebugForm::WMDebugLine(TDebugLineEvent& message) {
    const std::unique_ptr<TStringWithValue> line = message.TakeLine();
    if (line)
        memDebug->appendPlainText(line->Value);
}

void TDebugForm::memDebugKeyUp(const QKeyEvent& event) {
    // Exactly Ctrl: not with Shift or Alt, nor with a mouse button held.
    const bool onlyCtrl =
        event.modifiers() == Qt::ControlModifier && QGuiApplication::mouseButtons() == Qt::NoButton;
    // Key codes of "L" and "l".
    if (onlyCtrl && (event.key() == 76 || event.key() == 108))
        memDebug->clear();
}
