#pragma once

#include "ModalResults.h"
#include "MsgDlgButtons.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QDialog;

// The program's message box: the standard message dialog centred on the active window, with its
// caption and button texts from the loaded language and, in right-to-left languages, its icon on
// the right. Returns the result of the button pressed (mrYes, mrNo, ...); Escape or closing the
// window gives mrCancel. A non-empty caption replaces the kind's caption, except for mtCustom.
// User-interface thread only.
TModalResult MessageDlgZT(const QString& msg, const QString& caption, TMsgDlgType dlgType,
                          TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);
// The same with the kind's caption from the language ("SMsgDlgWarning", ...).
TModalResult MessageDlgZT(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                          TMsgDlgBtn defaultButton);

// Top-left corner that centres a dialog of outer size dialogSize on a window with the outer
// rectangle window. 32-bit arithmetic, halves truncated towards zero, so a dialog wider than
// the window starts left of it.
QPoint CenteredOnWindow(const QRect& window, const QSize& dialogSize);

// Lets tests answer message dialogs without a user. The hook receives each dialog fully built,
// just before it would be shown, and ends it (clicks one of its buttons, presses Escape, closes
// it); MessageDlgZT then returns the dialog's result without showing it modally. A dialog the
// hook leaves open is cancelled, so none stays open. An empty hook restores normal showing.
using TMessageDlgHook = std::function<void(QDialog& dialog)>;
void SetMessageDlgHook(TMessageDlgHook hook);

// Runs at the start of every MessageDlgZT, before the dialog is built or a test hook answers it:
// the program closes the progress windows of its commands there, so that none comes back over
// the message. An empty function runs nothing.
void SetBeforeMessageDlg(std::function<void()> before);
