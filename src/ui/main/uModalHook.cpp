/*
 * Learns a dialog's result from its finished signal while a hook runs in place of exec.
 */
#include "uModalHook.h"

#include "ModalResults.h"

#include <QDialog>

int RunInPlaceOfModal(QDialog& dialog, const std::function<void()>& hook) {
    bool finished = false;
    int result = mrCancel;
    const QMetaObject::Connection watch =
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished, &result](int code) {
            finished = true;
            result = code;
        });
    hook();
    // The slot writes to locals, so it must not outlive this call.
    QObject::disconnect(watch);
    if (!finished) {
        dialog.reject();
        return mrCancel;
    }
    return result;
}
