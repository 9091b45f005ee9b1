#include "TCustomEdit.h"

#include "TEditRepositoryItem.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

TCustomEdit::TCustomEdit(const TEditRepositoryItem& item, QWidget* parent)
    : QWidget(parent), m_item(&item), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    setObjectName(item.Name());
}

TCustomEdit::~TCustomEdit() {
    if (!m_control)
        return;
    m_control->removeEventFilter(this);
    for (QWidget* part : m_control->findChildren<QWidget*>())
        part->removeEventFilter(this);
}

void TCustomEdit::SetControl(QWidget* control) {
    m_control = control;
    m_layout->insertWidget(0, control, 1);
    // Keys reach the control's own parts too (the line of an editable drop-down list), which
    // would take Alt+Backspace as their undo.
    control->installEventFilter(this);
    for (QWidget* part : control->findChildren<QWidget*>())
        part->installEventFilter(this);
    setFocusProxy(control);
    RebuildButtons();
}

void TCustomEdit::Rebind(const TEditRepositoryItem& item) {
    m_item = &item;
    const QVariant value = EditValue();
    ApplyItem();
    SetEditValue(value);
    RebuildButtons();
}

void TCustomEdit::RebuildButtons() {
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // The drop-down arrow (index 0 of a drop-down editor) belongs to the inner control; the
    // other visible buttons follow it at the right.
    const QList<TEditButton>& buttons = m_item->Buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        const TEditButton& b = buttons[i];
        if (b.Kind == TEditButtonKind::DropDown || !b.Visible)
            continue;
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Button%1").arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        if (b.Kind == TEditButtonKind::Ellipsis)
            button->setText(QStringLiteral("\u2026"));
        else if (b.Action)
            button->setIcon(b.Action->icon());
        if (b.Action)
            button->setToolTip(b.Action->toolTip());
        connect(button, &QToolButton::clicked, this, [this, i] { ClickButton(i); });
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
}

void TCustomEdit::ClickButton(int index) {
    const QList<TEditButton>& buttons = m_item->Buttons();
    if (index < 0 || index >= buttons.size())
        return;
    if (QAction* action = buttons[index].Action)
        action->trigger();
    // The handler may bind this editor to another item; it copies what it needs first.
    if (const TEditRepositoryItem::TButtonClick handler = m_item->OnButtonClick())
        handler(*this, index);
}

void TCustomEdit::Changed() {
    Q_EMIT EditValueChanged();
}

bool TCustomEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_item->ClearKey() && !m_item->ReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::AltModifier) {
            SetEditValue(QVariant());
            Changed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
