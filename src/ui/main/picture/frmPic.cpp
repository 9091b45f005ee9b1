/*
 * Shows one picture in a modal dialog sized to it and lets the user save it. The two free
 * functions at the end build the form on the stack, load the picture into it and pass it to
 * runViewer, which runs it modally or hands it to a hook. Inside the form, ShowPicture fills the
 * image view and the status line first, and SizeToPicture then measures both. The hooks and the
 * last save folder are function-local statics, shared by every viewer in the process.
 */
#include "frmPic.h"

#include "TPictureView.h"
#include "uDialogs.h"
#include "uErrors.h"
#include "uFormat.h"
#include "uPictureInfo.h"
#include "uZTStrings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

TShowPictureHook& showHook() {
    static TShowPictureHook hook;
    return hook;
}

TPictureSaveNameHook& saveNameHook() {
    static TPictureSaveNameHook hook;
    return hook;
}

// The folder of the last picture saved in this run, where the next Save As starts.
QString& lastSaveFolder() {
    static QString folder;
    return folder;
}

QString askSaveName(QWidget* parent, const QStringList& filters, const QString& suffix) {
    // The hook's answer is returned as it is, and the remembered folder stays unchanged on this
    // path.
    if (saveNameHook())
        return saveNameHook()(filters, suffix);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(lastSaveFolder().isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)
                            : lastSaveFolder());
    // Cancel and an empty selection both give an empty name, which SavePicture takes as "do
    // nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString fileName = dialog.selectedFiles().constFirst();
    lastSaveFolder() = QFileInfo(fileName).absolutePath();
    return fileName;
}

// What the window manager adds around a window's client area, measured on the owner's window;
// nothing while that is not shown.
QSize frameExtents(const QWidget* owner) {
    if (!owner || !owner->window()->isVisible())
        return QSize(0, 0);
    const QWidget* window = owner->window();
    // A client area of 800 x 600 in a frame of 810 x 630 gives 10 x 30. Negative differences are
    // raised to zero.
    return (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
}

void runViewer(TShowPictureForm& form, const QString& caption) {
    // An empty caption keeps the title that Localize has set.
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    // The form lives on the caller's stack, so a hook must not keep the reference after it
    // returns.
    if (showHook())
        showHook()(form);
    else
        form.exec();
}

} // namespace

TShowPictureForm::TShowPictureForm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ShowPictureForm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(50, 50);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image = new TPictureView(this);
    Image->setObjectName(QStringLiteral("Image"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusPanel = new QLabel(StatusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusBar->addWidget(m_statusPanel, 1);
    // Only the image view has a stretch factor, so it takes the extra height when the window grows
    // while the status bar keeps its own.
    layout->addWidget(Image, 1);
    layout->addWidget(StatusBar);
    connect(Image, &TPictureView::SaveRequested, this, &TShowPictureForm::SavePicture);

    resize(268, 221);
    FormCreate();
}

void TShowPictureForm::FormCreate() {
    Localize();
}

void TShowPictureForm::Localize() {
    setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(LangText(QStringLiteral("cSPicture")));
}

void TShowPictureForm::SetPicture(const TImagePicture& picture) {
    // The order matters: SizeToPicture reads the picture from the view and the width hint of a
    // status bar that must already hold the new text.
    ShowPicture(picture);
    SizeToPicture();
}

bool TShowPictureForm::SetPictureData(const QByteArray& value, QString* reason) {
    TImagePicture picture;
    QString why;
    // The checks run from cheap to costly: byte count and announced size first, then decoding,
    // then the decoded size. The last one is needed because a format may announce no size, which
    // the first check lets through.
    if (!PictureDataWithinBounds(value))
        why = LangText(value.isEmpty() ? QStringLiteral("cSPictureNoData")
                                       : QStringLiteral("cSPictureTooLarge"));
    else if (!picture.LoadFromData(value))
        why = picture.ErrorString();
    else if (!PictureWithinBounds(value.size(), picture.Image().size()))
        why = FormatText(LangText(QStringLiteral("cSPictureTooLargeSizeFmt")),
                         {picture.Width(), picture.Height()});
    // An empty why is what marks success from here on.
    if (!why.isEmpty()) {
        if (reason)
            *reason = why;
        // Clears the view and the status text, so a picture shown earlier does not remain after a
        // failed load.
        ShowPicture(TImagePicture());
        return false;
    }
    ShowPicture(picture);
    SizeToPicture();
    return true;
}

QString TShowPictureForm::StatusText() const {
    return m_statusPanel->text();
}

void TShowPictureForm::ShowPicture(const TImagePicture& picture) {
    Image->SetPicture(picture);
    m_statusPanel->setText(picture.Empty() ? QString() : PictureStatusLine(picture));
}

void TShowPictureForm::SizeToPicture() {
    const QWidget* owner = parentWidget();
    // The owner's screen is preferred, since the viewer opens over the owner and may not have been
    // placed yet.
    const QScreen* screen = owner ? owner->screen() : this->screen();
    if (!screen)
        return;
    const QSize frame = frameExtents(owner);
    // Wide enough for the whole status line and the zoom track bar, however small the picture.
    const int contentWidth = qMax(StatusBar->sizeHint().width(), Image->ZoomPanel()->sizeHint().width() + 16);
    // This is the outer size, frame included. With a 400 x 300 picture, a status bar 20 high and
    // enough room on the screen, it is 425 x 355 unless the content needs more width.
    const QSize outer =
        PictureWindowSize(Image->Picture().Image().size(), StatusBar->sizeHint().height(),
                          screen->availableGeometry().size(), QSize(contentWidth + frame.width(), 50));
    // resize sets the client area, so the frame is taken off again: 425 x 355 with a 10 x 30 frame
    // becomes 415 x 325. The minimum is applied once more because the subtraction can fall below
    // it.
    resize((outer - frame).expandedTo(minimumSize()));
}

void TShowPictureForm::SavePicture() {
    const TImagePicture& picture = Image->Picture();
    if (picture.Empty())
        return;
    const QString fileName = askSaveName(this, PictureSaveFilters(picture), PictureFileExtension(picture));
    if (fileName.isEmpty())
        return;
    // Written aside and renamed into place, so a failed save leaves no damaged file.
    const QByteArray bytes = PictureOwnFormatData(picture);
    QSaveFile file(fileName);
    // The chain stops at the first failure, and commit is reached only after every byte was
    // accepted. Without a commit, QSaveFile discards its temporary file when destroyed, so an
    // existing file of that name keeps its content.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit())
        MessageDlgZT(CannotCreateFileText(fileName, file.errorString()), mtError, {mbOK}, mbOK);
}

void ShowPictureModal(QWidget* owner, const TImagePicture& picture, const QString& caption) {
    TShowPictureForm form(owner);
    form.SetPicture(picture);
    runViewer(form, caption);
}

bool ShowPictureDataModal(QWidget* owner, const QByteArray& value, const QString& caption) {
    TShowPictureForm form(owner);
    QString reason;
    // Loading comes before runViewer, so unreadable bytes lead to the message alone and the form
    // is destroyed without having been shown.
    if (!form.SetPictureData(value, &reason)) {
        MessageDlgZT(FormatText(LangText(QStringLiteral("cSPictureUnreadableFmt")), {reason}), mtError,
                     {mbOK}, mbOK);
        return false;
    }
    runViewer(form, caption);
    return true;
}

void SetShowPictureHook(TShowPictureHook hook) {
    showHook() = std::move(hook);
}

void SetPictureSaveNameHook(TPictureSaveNameHook hook) {
    saveNameHook() = std::move(hook);
}
