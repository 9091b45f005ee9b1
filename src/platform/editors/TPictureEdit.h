#pragma once

#include "TCustomEdit.h"
#include "TImagePicture.h"

#include <optional>

class QMenu;
class TPictureItem;

// Shows and edits a picture of a TPictureItem. The value is the bytes of a picture file, or Null.
// A picture that cannot be decoded never becomes the value: the user is told and the value stays.
class TPictureEdit : public TCustomEdit {
    Q_OBJECT

public:
    TPictureEdit(const TEditRepositoryItem& item, QWidget* parent);

    QVariant EditValue() const override;
    void SetEditValue(const QVariant& value) override;
    // The picture shown (empty for Null and for bytes that are no picture).
    const TImagePicture& Picture() const noexcept { return m_picture; }
    // Frames this editor while it has the keyboard, whatever its item says: an editor that Tab
    // reaches shows that it holds the keyboard.
    void SetFocusFrame(bool on);

    // The commands of the context menu. Those that change the value report the change; on a
    // read-only item they do nothing.
    void CutToClipboard();
    void CopyToClipboard() const;
    void PasteFromClipboard();
    void ClearPicture();
    // Loads a picture file; false (value unchanged, the user told) when it cannot be read or is
    // no picture.
    bool LoadFromFile(const QString& fileName);
    // Writes the picture's bytes; false when there is none or the file cannot be written.
    bool SaveToFile(const QString& fileName) const;
    // Takes a photo from a web camera; false (value unchanged, the user told) when there is no
    // camera or it fails, and when the user cancels.
    bool CaptureFromCamera();
    void CustomClick();
    // The context menu as it would pop up now (for its owner's tests and for the key of the menu).
    QMenu* CreateContextMenu();

protected:
    void ApplyItem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TPictureItem& PictureItem() const;
    // Makes bytes the value when they decode; tells the user otherwise.
    bool TakeBytes(const QByteArray& bytes, bool report);
    void Tell(const QString& text) const;
    void Paint(QWidget* surface);

    QWidget* m_surface;
    QByteArray m_bytes;
    bool m_null = true;
    std::optional<bool> m_focusFrame;
    TImagePicture m_picture;
};

// The largest picture file the editors load (bytes); a larger file is refused.
constexpr qint64 PictureEditMaxFileSize = 64 * 1024 * 1024;
