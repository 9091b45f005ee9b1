#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <functional>

class TLWAction;

// The commands of one window and the one update handler that computes their enabled and checked
// states. The handler runs whenever the application has handled its pending events and is about to
// wait for more (as long as idle updates are on), and for a single action just before it executes.
class TActionList : public QObject {
    Q_OBJECT

public:
    // The action being updated, or nullptr when the list updates all of its actions at once. The
    // program's windows compute every state each time, whatever the argument.
    using TUpdateHandler = std::function<void(TLWAction* action)>;
    // The picture of an image index, in every size the list has it.
    using TImageProvider = std::function<QIcon(int index)>;

    explicit TActionList(QObject* parent = nullptr);
    ~TActionList() override;

    void SetOnUpdate(TUpdateHandler handler) { m_onUpdate = std::move(handler); }
    // Pictures of the actions by their image index; every action takes its picture again.
    void SetImages(TImageProvider images);
    QIcon Image(int index) const;

    const QList<TLWAction*>& Actions() const { return m_actions; }
    // The action with that object name (exact spelling), or nullptr.
    TLWAction* FindAction(const QString& name) const;

    // Runs the list's handler once for all actions, then each action's own update handler.
    void UpdateActions();
    // Whether the actions are updated when the application becomes idle (on by default while the
    // list has an update handler). Tests switch it off to see the states their own calls leave.
    void SetIdleUpdates(bool on);
    bool IdleUpdates() const { return m_idleUpdates; }

private:
    friend class TLWAction;
    void AddAction(TLWAction* action);
    void RemoveAction(TLWAction* action);
    void RunUpdate(TLWAction* action);
    void ApplyImage(TLWAction* action);
    void OnIdle();

    QList<TLWAction*> m_actions;
    TUpdateHandler m_onUpdate;
    TImageProvider m_images;
    bool m_idleUpdates = true;
    bool m_updating = false;
};
