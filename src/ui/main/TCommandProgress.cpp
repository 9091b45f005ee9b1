#include "TCommandProgress.h"

#include "uDialogs.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <vector>

namespace {

TCommandProgress::THook& hook() {
    static TCommandProgress::THook h;
    return h;
}

// The progress objects alive, oldest first.
std::vector<TCommandProgress*>& openProgress() {
    static std::vector<TCommandProgress*> open;
    return open;
}

} // namespace

void TCommandProgress::SetHook(THook h) {
    hook() = std::move(h);
}

TCommandProgress::TCommandProgress(QWidget* parent, const QString& caption, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(parent)) {
    m_dialog->setObjectName(QStringLiteral("CommandProgress"));
    m_dialog->setWindowTitle(caption);
    m_dialog->setLabelText(label);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(360);
    m_dialog->setRange(0, 1000);
    m_dialog->setValue(0);
    openProgress().push_back(this);
    // No message box shows while a progress window could still come back over it.
    static const bool closedBeforeMessages = [] {
        SetBeforeMessageDlg(&TCommandProgress::CloseAll);
        return true;
    }();
    Q_UNUSED(closedBeforeMessages);
}

TCommandProgress::~TCommandProgress() {
    std::vector<TCommandProgress*>& open = openProgress();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void TCommandProgress::Close() {
    if (!m_dialog)
        return;
    m_cancelled = Cancelled();
    QProgressDialog* dialog = m_dialog.release();
    QObject::disconnect(dialog, &QProgressDialog::canceled, nullptr, nullptr);
    // Hides the window and stops the timer that would show it; the window stays hidden whatever
    // comes later.
    dialog->cancel();
    // Close may run inside the dialog's own setValue (a message shown from the events that Step
    // serves): the dialog goes once they are served.
    dialog->deleteLater();
}

void TCommandProgress::CloseAll() {
    const std::vector<TCommandProgress*> open = openProgress();
    for (TCommandProgress* progress : open)
        progress->Close();
}

bool TCommandProgress::Step(qint64 done, qint64 total) {
    if (!m_dialog)
        return !m_cancelled;
    if (hook() && !hook()(done, total))
        m_cancelled = true;
    // The bar counts in thousandths: a count beyond int stays on it.
    const int value = total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0;
    if (value != m_dialog->value())
        m_dialog->setValue(value);
    else
        QCoreApplication::processEvents();
    // The events served may have closed the window.
    m_cancelled = Cancelled();
    return !m_cancelled;
}

bool TCommandProgress::Tick(qint64 done, qint64 total) {
    if (!m_dialog)
        return !m_cancelled;
    if (!m_sinceStep.isValid() || m_sinceStep.elapsed() >= TickMs || done >= total) {
        m_sinceStep.start();
        return Step(done, total);
    }
    if (hook() && !hook()(done, total))
        m_cancelled = true;
    return !Cancelled();
}

bool TCommandProgress::Poll() {
    if (!m_dialog)
        return !m_cancelled;
    if (hook() && !hook()(0, 0))
        m_cancelled = true;
    return !Cancelled();
}

void TCommandProgress::ShowBusy() {
    if (!m_dialog)
        return;
    m_dialog->setRange(0, 0);
    m_dialog->show();
}

void TCommandProgress::SetOnCancel(std::function<void()> onCancel) {
    if (!m_dialog)
        return;
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this, onCancel] {
        m_cancelled = true;
        if (onCancel)
            onCancel();
    });
}

bool TCommandProgress::Cancelled() const {
    return m_cancelled || (m_dialog && m_dialog->wasCanceled());
}
