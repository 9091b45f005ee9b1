/*
 * Shows the text of the current filter and turns clicks into signals, without changing a filter
 * itself. The text is pulled from the function given to SetTextSource whenever UpdateText runs,
 * and that call also decides whether the bar is visible. The owner therefore sets the source first
 * and calls UpdateText after each change of the filter.
 */
#include "TGridFilterBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TGridFilterBar::TGridFilterBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FilterBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(6, 2, 6, 2);
    m_clear = new QToolButton(this);
    m_clear->setText(QStringLiteral("\u2715"));
    m_clear->setAutoRaise(true);
    connect(m_clear, &QToolButton::clicked, this, &TGridFilterBar::ClearRequested);
    bar->addWidget(m_clear);
    m_on = new QToolButton(this);
    m_on->setCheckable(true);
    // Checked before the signal is connected, so building the bar does not emit FilterOnToggled.
    m_on->setChecked(true);
    m_on->setAutoRaise(true);
    m_on->setText(QStringLiteral("\u2714"));
    connect(m_on, &QToolButton::toggled, this, &TGridFilterBar::FilterOnToggled);
    bar->addWidget(m_on);
    m_label = new QLabel(this);
    // Conditions hold text typed by the user, which a label left to detect the format could take
    // for markup.
    m_label->setTextFormat(Qt::PlainText);
    bar->addWidget(m_label, 1);
    m_edit = new QToolButton(this);
    m_edit->setAutoRaise(true);
    connect(m_edit, &QToolButton::clicked, this, &TGridFilterBar::EditRequested);
    bar->addWidget(m_edit);
    Retranslate();
    hide();
}

void TGridFilterBar::Retranslate() {
    m_clear->setToolTip(tr("Clear the filter", "cSGridClearFilter"));
    m_on->setToolTip(tr("Apply the filter", "cSGridApplyFilter"));
    m_edit->setText(tr("Edit filter", "cSGridEditFilter"));
}

void TGridFilterBar::changeEvent(QEvent* event) {
    // isHidden is true only for a bar hidden itself, so one inside a window that is not showing
    // still gets its new text. Calling UpdateText on a hidden bar could make it appear.
    if (event->type() == QEvent::LanguageChange) {
        Retranslate();
        // Only the words change: a hidden bar stays hidden.
        if (!isHidden())
            UpdateText();
    }
    QFrame::changeEvent(event);
}

void TGridFilterBar::SetTextSource(std::function<QString()> source) {
    m_source = std::move(source);
}

void TGridFilterBar::UpdateText() {
    const QString text = m_source ? m_source() : QString();
    m_label->setText(text);
    setVisible(!text.isEmpty());
}

QString TGridFilterBar::FilterText() const {
    return m_label->text();
}

bool TGridFilterBar::FilterOn() const {
    return m_on->isChecked();
}

// A real change of state emits FilterOnToggled just as a click does; setting the state it already
// has emits nothing.
void TGridFilterBar::SetFilterOn(bool on) {
    m_on->setChecked(on);
}
