/*
 * Offers a line for the find text and reports edits and the wish to close as signals, leaving the
 * search and the hiding to its owner. Both the close button and Escape end in CloseRequested;
 * Escape is caught by an event filter on the line edit. The panel starts hidden, and Open brings
 * it up.
 */
#include "TGridFindPanel.h"

#include <QEvent>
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
    m_close = new QToolButton(this);
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, &TGridFindPanel::CloseRequested);
    layout->addWidget(m_close);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("FindEdit"));
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &TGridFindPanel::TextChanged);
    layout->addWidget(m_edit, 1);
    Retranslate();
    hide();
}

void TGridFindPanel::Retranslate() {
    m_close->setToolTip(tr("Close", "cSGridFindClose"));
    m_edit->setPlaceholderText(tr("Enter text to search...", "cSGridFindNullText"));
}

void TGridFindPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QFrame::changeEvent(event);
}

QString TGridFindPanel::Text() const {
    return m_edit->text();
}

// A text that differs from the present one emits TextChanged, just as typing does, so the owner's
// search follows.
void TGridFindPanel::SetText(const QString& text) {
    m_edit->setText(text);
}

void TGridFindPanel::Open() {
    show();
    m_edit->setFocus();
    // With the old text selected, typing replaces it at once.
    m_edit->selectAll();
}

bool TGridFindPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Q_EMIT CloseRequested();
        // Returning true ends the handling here, so the line edit does not process Escape as well.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
