/*
 * Puts buttons, labels and callers' widgets in one row and reports a preferred width that never
 * drops below the least width set.
 */
#include "TRibbonStatusBarToolbar.h"

#include "TRibbonButton.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

TRibbonStatusBarToolbar::TRibbonStatusBarToolbar(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 0, 2, 0);
    m_layout->setSpacing(1);
}

TRibbonButton* TRibbonStatusBarToolbar::AddAction(QAction* action, bool showCaption) {
    auto* button = new TRibbonButton(action, TRibbonButton::Small, this);
    button->SetCaptionVisible(showCaption);
    // A panel narrower than its captions shortens them, each ending in an ellipsis.
    button->SetCaptionElided(true);
    m_layout->addWidget(button);
    return button;
}

QLabel* TRibbonStatusBarToolbar::AddLabel(const QString& name, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setContentsMargins(4, 0, 4, 0);
    m_layout->addWidget(label);
    return label;
}

void TRibbonStatusBarToolbar::AddWidget(QWidget* widget) {
    widget->setParent(this);
    m_layout->addWidget(widget);
}

void TRibbonStatusBarToolbar::SetLeastWidth(int width) {
    m_leastWidth = width;
    // An explicit minimum takes precedence over the one the layout works out, so the panel can be
    // squeezed below what its items need.
    setMinimumWidth(width);
}

QSize TRibbonStatusBarToolbar::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    // With a least width of 120, content needing 180 gives 180 and content needing 80 gives 120.
    hint.setWidth(std::max(hint.width(), m_leastWidth));
    return hint;
}
