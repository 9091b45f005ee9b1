/*
 * Puts a hook in place of the modal showing of TAbstractLayoutForm; it counts the dialog and
 * passes it to the current answer, which acts as the user would. The static methods only build
 * answers, which run later when a dialog comes up.
 */
#include "LayoutFormAnswer.h"

#include "MessageDlgAnswer.h"
#include "frmAbstractLayoutForm.h"

#include <QPushButton>
#include <QTest>

namespace {

void failWhenStillOpen(const QDialog& dialog, const char* action) {
    if (dialog.isVisible())
        QTest::qFail(qPrintable(QStringLiteral("%1 left the dialog open").arg(QLatin1String(action))),
                     __FILE__, __LINE__);
}

} // namespace

TLayoutFormAnswerer::TLayoutFormAnswerer(TAnswer answer) : m_answer(std::move(answer)) {
    // The hook reads m_answer anew for each dialog, so SetAnswer takes effect from the next one.
    // An empty answer leaves the dialog counted but untouched.
    TAbstractLayoutForm::SetShowModalHook([this](TAbstractLayoutForm& form) {
        ++m_shown;
        if (m_answer)
            m_answer(form);
    });
}

TLayoutFormAnswerer::~TLayoutFormAnswerer() {
    // This sets an empty hook and does not bring back an earlier answerer's.
    TAbstractLayoutForm::SetShowModalHook({});
}

TLayoutFormAnswerer::TAnswer TLayoutFormAnswerer::PressOK() {
    return [](TAbstractLayoutForm& form) { form.btnOK->click(); };
}

TLayoutFormAnswerer::TAnswer TLayoutFormAnswerer::PressCancel() {
    return [](TAbstractLayoutForm& form) { form.btnCancel->click(); };
}

TLayoutFormAnswerer::TAnswer TLayoutFormAnswerer::PressKey(int key) {
    return [key](TAbstractLayoutForm& form) {
        // A dialog that was never visible would pass the check below whatever the key did.
        form.show();
        QWidget* target = form.focusWidget() ? form.focusWidget() : &form;
        QTest::keyClick(target, Qt::Key(key));
        failWhenStillOpen(form, "The key");
    };
}

TLayoutFormAnswerer::TAnswer TLayoutFormAnswerer::CloseWindow() {
    return [close = TMessageDlgAnswerer::CloseWindow()](TAbstractLayoutForm& form) { close(form); };
}

TLayoutFormAnswerer::TAnswer TLayoutFormAnswerer::Then(std::function<void(TAbstractLayoutForm& form)> first,
                                                       TAnswer then) {
    // first has to be callable, while then may be empty.
    return [first = std::move(first), then = std::move(then)](TAbstractLayoutForm& form) {
        first(form);
        if (then)
            then(form);
    };
}
