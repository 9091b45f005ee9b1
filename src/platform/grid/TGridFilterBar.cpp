#include "TGridFilterBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TGridFilterBar::TGridFilterBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FilterBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(6, 2, 6, 2);
    auto* clear = new QToolButton(this);
    clear->setText(QStringLiteral("\u2715"));
    clear->setAutoRaise(true);
    clear->setToolTip(tr("Clear the filter", "cSGridClearFilter"));
    connect(clear, &QToolButton::clicked, this, &TGridFilterBar::ClearRequested);
    bar->addWidget(clear);
    m_on = new QToolButton(this);
    m_on->setCheckable(true);
    m_on->setChecked(true);
    m_on->setAutoRaise(true);
    m_on->setText(QStringLiteral("\u2714"));
    m_on->setToolTip(tr("Apply the filter", "cSGridApplyFilter"));
    connect(m_on, &QToolButton::toggled, this, &TGridFilterBar::FilterOnToggled);
    bar->addWidget(m_on);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    bar->addWidget(m_label, 1);
    auto* edit = new QToolButton(this);
    edit->setText(tr("Edit filter", "cSGridEditFilter"));
    edit->setAutoRaise(true);
    connect(edit, &QToolButton::clicked, this, &TGridFilterBar::EditRequested);
    bar->addWidget(edit);
    hide();
}

void TGridFilterBar::SetFilterText(const QString& text) {
    m_label->setText(text);
    setVisible(!text.isEmpty());
}

QString TGridFilterBar::FilterText() const {
    return m_label->text();
}

bool TGridFilterBar::FilterOn() const {
    return m_on->isChecked();
}

void TGridFilterBar::SetFilterOn(bool on) {
    m_on->setChecked(on);
}
