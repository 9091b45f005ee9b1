/*
 * Builds a modal message box, puts it into the loaded language, runs it and reports how it ended.
 * The shorter MessageDlgZT finds the caption for the dialog kind and passes on to the longer one,
 * which works in a fixed order: before-function, construction, centring, texts, icon, then the
 * test hook or exec. Both callbacks live in function-local statics that the two setters replace.
 */
#include "uDialogs.h"

#include "TMessageForm.h"
#include "uDebug.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <memory>

namespace {

// Language ids of the button texts, indexed by TMsgDlgBtn.
constexpr std::array<const char*, MsgDlgBtnCount> kButtonTextIds = {
    "cSbtnYes",    "cSbtnNo",  "cSbtnOK",      "cSbtnCancel",   "cSbtnAbort", "cSbtnRetry",
    "cSbtnIgnore", "cSbtnAll", "cSbtnNoToAll", "cSbtnYesToAll", "cSbtnHelp",  "cSbtnClose",
};

// The custom kind has no caption of its own in the language.
QString captionId(TMsgDlgType dlgType) {
    switch (dlgType) {
    case mtWarning:
        return QStringLiteral("SMsgDlgWarning");
    case mtError:
        return QStringLiteral("SMsgDlgError");
    case mtInformation:
        return QStringLiteral("SMsgDlgInformation");
    case mtConfirmation:
        return QStringLiteral("SMsgDlgConfirm");
    default:
        return {};
    }
}

// Returned by reference, so that SetMessageDlgHook assigns to the same object MessageDlgZT reads.
// It starts empty, which means normal showing.
TMessageDlgHook& messageDlgHook() {
    static TMessageDlgHook hook;
    return hook;
}

std::function<void()>& beforeMessageDlg() {
    static std::function<void()> before;
    return before;
}

// Needs the finished form: buttons are found by object name among its direct children, and kinds
// the dialog was built without are skipped. An empty language text leaves the button's own text in
// place.
void localize(TMessageForm& dialog, const QString& caption, TMsgDlgType dlgType) {
    if (!caption.isEmpty() && dlgType != mtCustom)
        dialog.setWindowTitle(caption);
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        auto* button = dialog.findChild<QPushButton*>(TMessageForm::ButtonName(TMsgDlgBtn(i)),
                                                      Qt::FindDirectChildrenOnly);
        if (!button)
            continue;
        const QString text = LangText(QString::fromLatin1(kButtonTextIds[size_t(i)]));
        if (!text.isEmpty())
            button->setText(text);
    }
}

void placeIcon(TMessageForm& dialog) {
    auto* image = dialog.findChild<QLabel*>(QStringLiteral("Image"), Qt::FindDirectChildrenOnly);
    if (!image)
        return;
    image->setAutoFillBackground(false);
    const QPixmap picture = image->pixmap();
    if (!picture.isNull())
        image->resize(picture.deviceIndependentSize().toSize());
    // Mirrors the icon's distance from the left edge: in a dialog 400 wide, an icon at 10 that is
    // 32 wide moves to 400 - 10 - 32 = 358. The resize has to come first, since the label's width
    // enters the sum.
    if (dialog.layoutDirection() != Qt::LeftToRight)
        image->move(dialog.frameGeometry().width() - image->x() - image->width(), image->y());
}

} // namespace

QPoint CenteredOnWindow(const QRect& window, const QSize& dialogSize) {
    // Sums in 64 bits, kept to 32 as the positions always were: no overflow, only wrap-around.
    const auto centre = [](qint32 start, qint32 windowExtent, qint32 dialogExtent) {
        // A window at 100, 800 wide, and a dialog 300 wide give offset 250 and position 350. With
        // a window 200 wide and a dialog 301 wide, -101 / 2 is -50, so the position is 50.
        const qint32 offset = qint32((qint64(windowExtent) - qint64(dialogExtent)) / 2);
        return qint32(quint32(qint64(start) + qint64(offset)));
    };
    return {centre(window.left(), window.width(), dialogSize.width()),
            centre(window.top(), window.height(), dialogSize.height())};
}

TModalResult MessageDlgZT(const QString& msg, const QString& caption, TMsgDlgType dlgType,
                          TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
    DebugLogFmt(QStringLiteral("MessageDlgZT(\"%s\", \"%s\")"), {msg, caption});
    if (const std::function<void()> before = beforeMessageDlg())
        before();

    // Asked only after the before-function has run, because closing windows there can change which
    // one is active.
    QWidget* active = QApplication::activeWindow();
    auto dialog = std::make_unique<TMessageForm>(msg, dlgType, buttons, defaultButton, active,
                                                 LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Without an active window the dialog keeps its own place, centred on the screen.
    if (active)
        dialog->move(CenteredOnWindow(active->frameGeometry(), dialog->frameGeometry().size()));
    localize(*dialog, caption, dlgType);
    placeIcon(*dialog);

    // The active window may be freed while the dialog runs, and the dialog with it.
    QPointer<TMessageForm> alive(dialog.get());
    bool finished = false;
    TModalResult result = mrCancel;
    QObject::connect(dialog.get(), &QDialog::finished, dialog.get(), [&finished, &result](int code) {
        finished = true;
        result = code;
    });
    if (const TMessageDlgHook hook = messageDlgHook()) {
        hook(*dialog);
        if (alive && !finished)
            dialog->reject();
    } else {
        dialog->exec();
    }
    // If the dialog is already destroyed, the pointer is given up without deleting, or the object
    // would be freed twice.
    if (!alive)
        (void)dialog.release();
    return finished ? result : mrCancel;
}

TModalResult MessageDlgZT(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                          TMsgDlgBtn defaultButton) {
    const QString id = captionId(dlgType);
    // A kind without an id passes a null caption, which makes localize keep the title the form
    // already has.
    return MessageDlgZT(msg, id.isEmpty() ? QString() : LangText(id), dlgType, buttons, defaultButton);
}

void SetMessageDlgHook(TMessageDlgHook hook) {
    messageDlgHook() = std::move(hook);
}

void SetBeforeMessageDlg(std::function<void()> before) {
    beforeMessageDlg() = std::move(before);
}
