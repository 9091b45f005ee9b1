#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QAction;
class QWidget;
class TCustomEdit;

// The kinds of button an editor can carry.
enum class TEditButtonKind { DropDown, Ellipsis, Glyph };

// One button of an editor. An ellipsis button runs its action when clicked; Tag can name the
// repository item that the editor is bound to again after the click (see TEditRepositoryItem).
struct TEditButton {
    TEditButtonKind Kind = TEditButtonKind::Ellipsis;
    bool Visible = true;
    QAction* Action = nullptr;
    const class TEditRepositoryItem* Tag = nullptr;
};

// One configured editor of a repository: the windows bind their grid columns, vertical grid rows
// and edit controls to it, so that a kind of value is shown and edited the same way everywhere.
// The item gives the text a value shows when no editor is open (views, exports, statistics),
// and makes the editor widget when a value is edited.
class TEditRepositoryItem {
public:
    // Runs when an editor bound to the item has one of its buttons clicked (after the button's
    // action); index 0 is the editor's first button.
    using TButtonClick = std::function<void(TCustomEdit& editor, int buttonIndex)>;

    explicit TEditRepositoryItem(QString name);
    virtual ~TEditRepositoryItem();
    TEditRepositoryItem(const TEditRepositoryItem&) = delete;
    TEditRepositoryItem& operator=(const TEditRepositoryItem&) = delete;

    const QString& Name() const noexcept { return m_name; }

    // Text shown for a Null value (an invalid variant).
    const QString& NullText() const noexcept { return m_nullText; }
    void SetNullText(const QString& text) { m_nullText = text; }
    // Alt+Backspace sets the value to Null.
    bool ClearKey() const noexcept { return m_clearKey; }
    void SetClearKey(bool on) { m_clearKey = on; }
    // A changed value is written to the record at once when the editor is used in place.
    bool ImmediatePost() const noexcept { return m_immediatePost; }
    void SetImmediatePost(bool on) { m_immediatePost = on; }
    bool ReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    Qt::Alignment Alignment() const noexcept { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // The editor's buttons; the drop-down editors start with their drop-down arrow.
    QList<TEditButton>& Buttons() noexcept { return m_buttons; }
    const QList<TEditButton>& Buttons() const noexcept { return m_buttons; }
    const TButtonClick& OnButtonClick() const noexcept { return m_onButtonClick; }
    void SetOnButtonClick(TButtonClick handler) { m_onButtonClick = std::move(handler); }

    // The text of value without an editor. Null gives NullText; the kinds refine the rest.
    virtual QString DisplayText(const QVariant& value) const;
    // The picture shown before that text (a flag before a country's name); null for none.
    virtual QIcon DisplayImage(const QVariant& value) const;
    // A new editor bound to this item, owned by parent.
    virtual TCustomEdit* CreateEditor(QWidget* parent) const = 0;

private:
    QString m_name;
    QString m_nullText;
    bool m_clearKey = false;
    bool m_immediatePost = false;
    bool m_readOnly = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QList<TEditButton> m_buttons;
    TButtonClick m_onButtonClick;
};

// True when value is Null (an invalid variant, or a null variant of a valid type).
bool IsNullValue(const QVariant& value);
