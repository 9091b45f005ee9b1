/*
 * Lays out small buttons without captions and thin separators in one row, in the order they are
 * added; the buttons are also listed for callers.
 */
#include "TRibbonQuickAccessToolbar.h"

#include "TRibbonButton.h"

#include <QFrame>
#include <QHBoxLayout>

TRibbonQuickAccessToolbar::TRibbonQuickAccessToolbar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BarQuickAccess"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 0, 2, 0);
    m_layout->setSpacing(1);
}

TRibbonButton* TRibbonQuickAccessToolbar::AddAction(QAction* action) {
    auto* button = new TRibbonButton(action, TRibbonButton::Small, this);
    button->SetCaptionVisible(false);
    m_layout->addWidget(button);
    m_buttons.append(button);
    return button;
}

void TRibbonQuickAccessToolbar::AddSeparator() {
    auto* line = new QFrame(this);
    // Named after the number of items already in the layout, so a separator following two buttons
    // is Separator2. It isn't added to m_buttons.
    line->setObjectName(QStringLiteral("Separator%1").arg(m_layout->count()));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedWidth(5);
    m_layout->addWidget(line);
}
