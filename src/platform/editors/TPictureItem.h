#pragma once

#include "TEditRepositoryItem.h"

#include <QIcon>

class TPictureEdit;

// A picture kept as the bytes of a picture file in its own format (PNG, JPEG, GIF, ...), shown
// scaled. The editor's context menu cuts, copies, pastes, deletes, loads, captures from a web
// camera and saves, and may carry one command of the owner's.
class TPictureItem : public TEditRepositoryItem {
public:
    // The commands of the context menu.
    enum TMenuItem : unsigned {
        miCut = 1,
        miCopy = 2,
        miPaste = 4,
        miDelete = 8,
        miLoad = 16,
        miWebCam = 32,
        miSave = 64,
        miCustom = 128,
        miAll = 255
    };
    using TCustomClick = std::function<void(TPictureEdit& editor)>;
    // Tells the user something (a file that is no picture, no camera); the item's owner shows it.
    using TMessage = std::function<void(const QString& text)>;

    using TEditRepositoryItem::TEditRepositoryItem;

    // Scaled to fit with its proportions kept (else shown at its own size).
    bool Proportional() const noexcept { return m_proportional; }
    void SetProportional(bool on) { m_proportional = on; }
    bool Transparent() const noexcept { return m_transparent; }
    void SetTransparent(bool on) { m_transparent = on; }
    bool ShowFocusRect() const noexcept { return m_focusRect; }
    void SetShowFocusRect(bool on) { m_focusRect = on; }
    // The commands the context menu offers; 0 for no menu.
    unsigned MenuItems() const noexcept { return m_menuItems; }
    void SetMenuItems(unsigned items) { m_menuItems = items; }
    // The text shown on an empty picture.
    const QString& EmptyCaption() const noexcept { return m_emptyCaption; }
    void SetEmptyCaption(const QString& caption) { m_emptyCaption = caption; }
    const QString& CustomCaption() const noexcept { return m_customCaption; }
    void SetCustomCaption(const QString& caption) { m_customCaption = caption; }
    const QIcon& CustomGlyph() const noexcept { return m_customGlyph; }
    void SetCustomGlyph(const QIcon& glyph) { m_customGlyph = glyph; }
    const TCustomClick& OnCustomClick() const noexcept { return m_customClick; }
    void SetOnCustomClick(TCustomClick handler) { m_customClick = std::move(handler); }
    const TMessage& OnMessage() const noexcept { return m_message; }
    void SetOnMessage(TMessage handler) { m_message = std::move(handler); }

    // A picture has no text.
    QString DisplayText(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    bool m_proportional = true;
    bool m_transparent = false;
    bool m_focusRect = true;
    unsigned m_menuItems = 0;
    QString m_emptyCaption;
    QString m_customCaption;
    QIcon m_customGlyph;
    TCustomClick m_customClick;
    TMessage m_message;
};
