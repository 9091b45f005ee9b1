#include "TGridFindPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TGridFindPanel::TGridFindPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FindPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("\u2715"));
    close->setAutoRaise(true);
    close->setToolTip(tr("Close", "cSGridFindClose"));
    connect(close, &QToolButton::clicked, this, &TGridFindPanel::CloseRequested);
    layout->addWidget(close);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FindEdit"));
    m_edit->setPlaceholderText(tr("Enter text to search...", "cSGridFindNullText"));
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &TGridFindPanel::TextChanged);
    layout->addWidget(m_edit, 1);
    hide();
}

QString TGridFindPanel::Text() const {
    return m_edit->text();
}

void TGridFindPanel::SetText(const QString& text) {
    m_edit->setText(text);
}

void TGridFindPanel::Open() {
    show();
    m_edit->setFocus();
    m_edit->selectAll();
}

bool TGridFindPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Q_EMIT CloseRequested();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
