#include "TKeyboardStatePanel.h"

#include "uKeyboardLocks.h"
#include "uRibbonPaint.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

namespace {

bool& overwriteMode() {
    static bool overwrite = false;
    return overwrite;
}

} // namespace

TKeyboardStatePanel::TKeyboardStatePanel(const QString& name, QWidget* parent)
    : QWidget(parent), m_timer(new QTimer(this)) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(8);
    m_caps = AddLabel("lCapsLock", QStringLiteral("CAPS"));
    m_num = AddLabel("lNumLock", QStringLiteral("NUM"));
    m_scroll = AddLabel("lScrollLock", QStringLiteral("SCRL"));
    m_insert = AddLabel("lInsert", QStringLiteral("OVR"));
    m_caps->setText(QStringLiteral("CAPS"));
    m_num->setText(QStringLiteral("NUM"));
    m_scroll->setText(QStringLiteral("SCRL"));
    // The lock keys are asked for now and then; the desktop does not report their changes.
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, &TKeyboardStatePanel::UpdateState);
    qApp->installEventFilter(this);
    UpdateState();
}

TKeyboardStatePanel::~TKeyboardStatePanel() {
    qApp->removeEventFilter(this);
}

QLabel* TKeyboardStatePanel::AddLabel(const char* name, const QString& widest) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 4);
    layout()->addWidget(label);
    return label;
}

bool TKeyboardStatePanel::Overwrite() {
    return overwriteMode();
}

void TKeyboardStatePanel::ShowState(QLabel* label, bool on) {
    // Off is drawn as a disabled text is; the ribbon's colour schemes give disabled text the colour
    // of enabled text, so the panel's text faded into its background stands in where they agree.
    const QPalette inherited = palette();
    const QColor text = inherited.color(QPalette::Active, QPalette::WindowText);
    QColor off = inherited.color(QPalette::Disabled, QPalette::WindowText);
    if (off == text)
        off = RibbonMix(text, inherited.color(QPalette::Active, QPalette::Window), 40);
    // Only that colour is the label's own; the others follow the panel's.
    if (label->palette().color(QPalette::Disabled, QPalette::WindowText) != off) {
        QPalette own;
        own.setColor(QPalette::Disabled, QPalette::WindowText, off);
        label->setPalette(own);
    }
    label->setEnabled(on);
}

void TKeyboardStatePanel::UpdateState() {
    const TKeyboardLocks locks = KeyboardLocks();
    ShowState(m_caps, locks.CapsLock);
    ShowState(m_num, locks.NumLock);
    ShowState(m_scroll, locks.ScrollLock);
    m_insert->setText(overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

bool TKeyboardStatePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Each key press passes the filter once for its receiver and once per parent it is
        // handed on to; the window's own delivery counts.
        if (watched == QApplication::focusWidget() || (!QApplication::focusWidget() && watched == window())) {
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat())
                overwriteMode() = !overwriteMode();
            if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_CapsLock ||
                key->key() == Qt::Key_NumLock || key->key() == Qt::Key_ScrollLock)
                QTimer::singleShot(0, this, &TKeyboardStatePanel::UpdateState);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TKeyboardStatePanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateState();
    m_timer->start();
}

void TKeyboardStatePanel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer->stop();
}
