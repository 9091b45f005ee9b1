#include "TCommandProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace {

TCommandProgress::THook& hook() {
    static TCommandProgress::THook h;
    return h;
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
}

TCommandProgress::~TCommandProgress() = default;

bool TCommandProgress::Step(qint64 done, qint64 total) {
    if (hook() && !hook()(done, total))
        m_cancelled = true;
    // The bar counts in thousandths: a count beyond int stays on it.
    const int value = total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0;
    if (value != m_dialog->value())
        m_dialog->setValue(value);
    else
        QCoreApplication::processEvents();
    m_cancelled = m_cancelled || m_dialog->wasCanceled();
    return !m_cancelled;
}

bool TCommandProgress::Tick(qint64 done, qint64 total) {
    if (!m_sinceStep.isValid() || m_sinceStep.elapsed() >= TickMs || done >= total) {
        m_sinceStep.start();
        return Step(done, total);
    }
    if (hook() && !hook()(done, total))
        m_cancelled = true;
    return !Cancelled();
}

bool TCommandProgress::Poll() {
    if (hook() && !hook()(0, 0))
        m_cancelled = true;
    return !Cancelled();
}

void TCommandProgress::ShowBusy() {
    m_dialog->setRange(0, 0);
    m_dialog->show();
}

void TCommandProgress::SetOnCancel(std::function<void()> onCancel) {
    QObject::connect(m_dialog.get(), &QProgressDialog::canceled, m_dialog.get(), [this, onCancel] {
        m_cancelled = true;
        if (onCancel)
            onCancel();
    });
}

bool TCommandProgress::Cancelled() const {
    return m_cancelled || m_dialog->wasCanceled();
}
