#include "TLWAction.h"

#include "TActionList.h"

TLWAction::TLWAction(const QString& name, TActionList* list) : QAction(list), m_list(list) {
    setObjectName(name);
    connect(this, &QAction::triggered, this, &TLWAction::OnTriggered);
    if (list)
        list->AddAction(this);
}

TLWAction::~TLWAction() {
    if (m_list)
        m_list->RemoveAction(this);
}

void TLWAction::Update() {
    if (m_list)
        m_list->RunUpdate(this);
    if (m_onUpdate)
        m_onUpdate();
}

bool TLWAction::Execute() {
    Update();
    if (!isEnabled())
        return false;
    // trigger() changes the check state as a click would and reports through OnTriggered, which
    // then runs the handler without updating a second time. The guard also undoes this when the
    // handler raises.
    struct TGuard {
        TLWAction* action;
        QMetaObject::Connection probe;
        ~TGuard() {
            QObject::disconnect(probe);
            action->m_updated = false;
        }
    };
    bool acted = false;
    m_updated = true;
    TGuard guard{this, connect(this, &QAction::triggered, this, [&acted] { acted = true; })};
    trigger();
    return acted;
}

void TLWAction::OnTriggered() {
    // A button, menu entry or shortcut may have started an action whose state the last idle
    // update left stale: update now and act only when it is still enabled. Qt has turned the check
    // before telling us; an update handler that sets the check from the window turns it back, so
    // the check the click asked for is put back before the command reads it.
    if (!m_updated) {
        const bool clicked = isChecked();
        Update();
        if (!isEnabled())
            return;
        if (isCheckable())
            setChecked(clicked);
    }
    if (m_onExecute)
        m_onExecute();
}

void TLWAction::SetImageIndex(int index) {
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    if (m_list)
        m_list->ApplyImage(this);
}
