#pragma once

#include "TImagePicture.h"

#include <QDialog>

#include <functional>

class QLabel;
class QStatusBar;
class TPictureView;

// The modal picture viewer: one picture at its own size in a window sized to it, with a zoom
// track bar, Copy and Save As in the picture's context menu, and a status line that names the
// picture's format, its size in pixels and its size as saved in its own format.
class TShowPictureForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget* owner = nullptr);

    // Shows a copy of picture and sizes the window to it.
    void SetPicture(const TImagePicture& picture);
    // Shows the picture that the stored bytes of a picture field hold and sizes the window to
    // it. False, with nothing shown and the reason in reason, when the bytes are no picture of a
    // readable format, are damaged, or lie beyond the bounds of the picture class or of
    // uPictureInfo.h.
    bool SetPictureData(const QByteArray& value, QString* reason = nullptr);

    // The status line as shown.
    QString StatusText() const;

    TPictureView* Image = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    virtual void Localize();

private:
    void FormCreate();
    void ShowPicture(const TImagePicture& picture);
    void SizeToPicture();
    void SavePicture();

    QLabel* m_statusPanel = nullptr;
};

// Opens the viewer modally over owner for a picture, or for the stored bytes of a picture field,
// and frees it when it closes. A non-empty caption replaces the window's own ("Picture"). Bytes
// that hold no picture the viewer can show open no viewer: the user is told, and the result is
// false.
void ShowPictureModal(QWidget* owner, const TImagePicture& picture, const QString& caption = QString());
bool ShowPictureDataModal(QWidget* owner, const QByteArray& value, const QString& caption = QString());

// Lets tests see the viewer without a user: the hook receives each viewer fully built, in place
// of its modal run. An empty hook restores normal showing.
using TShowPictureHook = std::function<void(TShowPictureForm& form)>;
void SetShowPictureHook(TShowPictureHook hook);

// Lets tests answer the Save As dialog: the hook gets the dialog's filters and the extension a
// name without one gets, and returns the chosen file name (empty for Cancel). An empty hook
// restores the dialog.
using TPictureSaveNameHook = std::function<QString(const QStringList& filters, const QString& defaultSuffix)>;
void SetPictureSaveNameHook(TPictureSaveNameHook hook);
