/*
 * Lays an overlay across its parent that takes the focus and paints a badge for each tip whose
 * target is visible. ShowTips stores the tips and the widget that had the focus, then takes the
 * focus so that typed keys arrive at keyPressEvent, which hands them to Press. A matching key,
 * Escape, Alt, a click and lost focus all end in HideTips, which gives the focus back and emits
 * Hidden.
 */
#include "TRibbonKeyTips.h"

#include "uRibbonPaint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

TRibbonKeyTips::TRibbonKeyTips(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("RibbonKeyTips"));
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

QStringList TRibbonKeyTips::Keys() const {
    QStringList keys;
    for (const TTip& tip : m_tips)
        keys << tip.Key;
    return keys;
}

void TRibbonKeyTips::ShowTips(const QList<TTip>& tips, std::function<void()> back) {
    m_tips = tips;
    m_back = std::move(back);
    // Read before setFocus below, or the overlay would record itself instead of the widget to
    // return to.
    m_previousFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    raise();
    show();
    setFocus(Qt::ShortcutFocusReason);
    update();
}

void TRibbonKeyTips::HideTips() {
    if (!isVisible())
        return;
    hide();
    // Hiding moved the focus on to the next widget; it goes back where it was.
    if (m_previousFocus && m_previousFocus != this)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    Q_EMIT Hidden();
}

bool TRibbonKeyTips::Press(const QString& key) {
    for (const TTip& tip : m_tips) {
        if (tip.Key.compare(key, Qt::CaseInsensitive) == 0) {
            // Copied, and run only after hiding: the action may call ShowTips for a further level,
            // which replaces m_tips and must not be hidden again.
            const auto activate = tip.Activate;
            HideTips();
            if (activate)
                activate();
            return true;
        }
    }
    return false;
}

QRect TRibbonKeyTips::BadgeRect(const TTip& tip) const {
    if (!tip.Target || !tip.Target->isVisible())
        return {};
    const QFontMetrics fm(font());
    const int w = std::max(fm.horizontalAdvance(tip.Key) + 8, fm.height() + 2);
    const int h = fm.height() + 2;
    // The overlay starts at the parent's origin, so parent coordinates serve for painting. With
    // the anchor at (100, 40), a 20 by 18 badge starts at (90, 31).
    const QPoint at = tip.Target->mapTo(parentWidget(), tip.Anchor);
    return {at.x() - w / 2, at.y() - h / 2, w, h};
}

void TRibbonKeyTips::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor text = palette().color(QPalette::ToolTipText);
    const QColor back = palette().color(QPalette::ToolTipBase);
    for (const TTip& tip : m_tips) {
        const QRect r = BadgeRect(tip);
        if (r.isEmpty())
            continue;
        p.setPen(RibbonMix(text, back, 45));
        p.setBrush(back);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, tip.Key);
    }
}

void TRibbonKeyTips::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_back) {
        // Copied because back may call ShowTips, which overwrites m_back while it would still be
        // running.
        const auto back = m_back;
        HideTips();
        back();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Alt) {
        HideTips();
        return;
    }
    const QString key = event->text().trimmed();
    if (!key.isEmpty() && Press(key))
        return;
    // Any other key leaves the tips up, as a wrong letter does.
    event->accept();
}

void TRibbonKeyTips::mousePressEvent(QMouseEvent* event) {
    HideTips();
    event->accept();
}

void TRibbonKeyTips::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    HideTips();
}
