#pragma once

#include <QVariant>
#include <QWidget>

class QHBoxLayout;
class QToolButton;
class TEditRepositoryItem;

// The base of the editors that repository items make: one value (Null is an invalid variant),
// the item's settings, its extra buttons at the right, and its clear key (Alt+Backspace sets the
// value to Null). The inner control fills the editor.
class TCustomEdit : public QWidget {
    Q_OBJECT

public:
    TCustomEdit(const TEditRepositoryItem& item, QWidget* parent);
    ~TCustomEdit() override;

    const TEditRepositoryItem* Item() const noexcept { return m_item; }
    // Binds the editor to item again, so that it takes up the item's current entries and
    // settings; the value stays.
    void Rebind(const TEditRepositoryItem& item);

    virtual QVariant EditValue() const = 0;
    // Sets the value without reporting a change.
    virtual void SetEditValue(const QVariant& value) = 0;
    // False while what was typed cannot become a value; the editor keeps its last value then.
    virtual bool ValidateEdit() { return true; }
    // The text last typed that could not become a value, while it is the editor's last word
    // (until a value is taken or set); empty when there is none.
    virtual QString RefusedText() const { return QString(); }

    // Clicks the button with the index (0 is the first button, the drop-down arrow of a drop-down
    // editor): runs its action, then the item's button-click handler.
    void ClickButton(int index);

Q_SIGNALS:
    // The user changed the value (typing, choosing, clearing, a button).
    void EditValueChanged();

protected:
    // The inner control: placed left of the buttons, watched for the clear key.
    void SetControl(QWidget* control);
    QWidget* Control() const noexcept { return m_control; }
    // Takes the item's settings (entries, formats, read-only state).
    virtual void ApplyItem() = 0;
    // Reports a change the user made.
    void Changed();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RebuildButtons();

    const TEditRepositoryItem* m_item;
    QWidget* m_control = nullptr;
    QHBoxLayout* m_layout;
    QList<QToolButton*> m_buttons;
};
