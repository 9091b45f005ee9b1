#pragma once

#include <QAction>
#include <QPointer>
#include <functional>

class TActionList;

// A command of a window: caption, shortcut, picture and check state as a QAction has them, plus
// what the program's windows expect of a command:
// - its enabled and checked states are computed by update handlers (the list's one handler for the
//   whole window, then the action's own), run when the application is idle and again just before
//   the action executes;
// - it acts only when it is enabled after that last update, whoever starts it (code through
//   Execute(), a button, a menu entry or the shortcut);
// - a check action's command reads the check the click asked for, whatever the update handlers
//   set it to before;
// - its picture is an index into the list's images.
class TLWAction : public QAction {
    Q_OBJECT

public:
    using THandler = std::function<void()>;

    // The action belongs to the list (and is freed with it); name is its object name.
    TLWAction(const QString& name, TActionList* list);
    ~TLWAction() override;

    TActionList* ActionList() const { return m_list; }

    // What the action does. Without a handler an enabled action still "executes" (its check state
    // follows) but does nothing else.
    void SetOnExecute(THandler handler) { m_onExecute = std::move(handler); }
    // The action's own update handler, run after the list's.
    void SetOnUpdate(THandler handler) { m_onUpdate = std::move(handler); }

    // Runs the update handlers; then, only when the action is enabled, does what a click does: a
    // check action changes its check state (one of a group becomes the checked one) and the
    // handler runs. Returns whether the action acted.
    bool Execute();
    // Runs the list's update handler for this action, then the action's own.
    void Update();

    // Index of the action's picture in the list's images; -1 for none.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);

private:
    friend class TActionList;
    void OnTriggered();

    QPointer<TActionList> m_list;
    THandler m_onExecute;
    THandler m_onUpdate;
    int m_imageIndex = -1;
    // Execute() has run the update already; the trigger it causes skips it.
    bool m_updated = false;
};
