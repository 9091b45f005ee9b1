#include "TActionList.h"

#include "TLWAction.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <exception>

TActionList::TActionList(QObject* parent) : QObject(parent) {
    // The dispatcher of the user-interface thread says when it has nothing left to do; that is
    // when the states are computed, as a desktop program's idle update does.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(
            QCoreApplication::instance() ? QCoreApplication::instance()->thread() : QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TActionList::OnIdle);
}

TActionList::~TActionList() {
    // Actions are children of the list and go with it; they must not call back into a list that
    // is half destroyed.
    const QList<TLWAction*> actions = m_actions;
    m_actions.clear();
    for (TLWAction* action : actions)
        delete action;
}

void TActionList::AddAction(TLWAction* action) {
    m_actions.append(action);
}

void TActionList::RemoveAction(TLWAction* action) {
    m_actions.removeAll(action);
}

TLWAction* TActionList::FindAction(const QString& name) const {
    for (TLWAction* action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void TActionList::RunUpdate(TLWAction* action) {
    // A handler that executes an action would otherwise update again from inside itself.
    if (!m_onUpdate || m_updating)
        return;
    m_updating = true;
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{m_updating};
    m_onUpdate(action);
}

void TActionList::UpdateActions() {
    RunUpdate(nullptr);
    const QList<TLWAction*> actions = m_actions;
    for (TLWAction* action : actions) {
        if (action->m_onUpdate)
            action->m_onUpdate();
    }
}

void TActionList::SetIdleUpdates(bool on) {
    m_idleUpdates = on;
}

void TActionList::OnIdle() {
    if (!m_idleUpdates || m_updating)
        return;
    // Nothing may escape into the event dispatcher: an update handler that fails leaves the states
    // as they were, and the next idle tries again.
    try {
        UpdateActions();
    } catch (const std::exception& e) {
        qWarning("Updating the actions failed: %s", e.what());
    } catch (...) {
        qWarning("Updating the actions failed");
    }
}

void TActionList::SetImages(TImageProvider images) {
    m_images = std::move(images);
    for (TLWAction* action : m_actions)
        ApplyImage(action);
}

QIcon TActionList::Image(int index) const {
    if (!m_images || index < 0)
        return {};
    return m_images(index);
}

void TActionList::ApplyImage(TLWAction* action) {
    action->setIcon(Image(action->ImageIndex()));
}
