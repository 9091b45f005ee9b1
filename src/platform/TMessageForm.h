#pragma once

#include "ModalResults.h"
#include "MsgDlgButtons.h"

#include <QDialog>
#include <QGuiApplication>
#include <QString>

// The standard message dialog: the kind's icon (a label named "Image"; none for the custom
// kind), the text (a label named "Message"), and one push button per requested kind, named
// "Yes", "No", "OK", ... and closing the dialog with that kind's result. Escape and the close box
// give mrCancel, whatever buttons there are. Controls are placed by hand so that callers can move
// them; in a right-to-left dialog the text is placed from the right.
class TMessageForm : public QDialog {
    Q_OBJECT

public:
    TMessageForm(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                 QWidget* parent = nullptr,
                 Qt::LayoutDirection direction = QGuiApplication::layoutDirection());

    // Component name, text and result of a button kind.
    static QString ButtonName(TMsgDlgBtn button);
    static QString ButtonText(TMsgDlgBtn button);
    static TModalResult ButtonResult(TMsgDlgBtn button);
    // The caption of a kind; the application's name for the custom kind.
    static QString Caption(TMsgDlgType dlgType);

public Q_SLOTS:
    void reject() override;
};
