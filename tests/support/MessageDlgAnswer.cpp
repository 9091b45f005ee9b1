/*
 * Answers message dialogs in place of a user and keeps a record of them. While a
 * TMessageDlgAnswerer exists, its hook receives a dialog, stores what describe reads from it and
 * then runs the answer, which may click a button, press Escape or close the window. The record is
 * taken first, so Last returns the dialog as it was before the answer acted.
 */
#include "MessageDlgAnswer.h"

#include "uDialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// Escape and the close box must end the dialog by themselves.
void failWhenStillOpen(const QDialog& dialog, const char* action) {
    // qFail marks the test as failed but does not stop it, so the code after this still runs.
    if (dialog.isVisible())
        QTest::qFail(qPrintable(QStringLiteral("%1 left the dialog open").arg(QLatin1String(action))),
                     __FILE__, __LINE__);
}

TMessageDlgSeen describe(const QDialog& dialog) {
    TMessageDlgSeen seen;
    seen.Caption = dialog.windowTitle();
    // The labels are found by object name; without one, its fields keep their defaults.
    if (const auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"))) {
        seen.Text = message->text();
        seen.TextFormat = message->textFormat();
        seen.TextGeometry = message->geometry();
    }
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    // Sorting by x gives the buttons from left to right as they stand on screen. The same index in
    // ButtonNames and ButtonTexts means the same button.
    std::sort(buttons.begin(), buttons.end(),
              [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
    for (const QPushButton* button : buttons) {
        seen.ButtonNames.append(button->objectName());
        seen.ButtonTexts.append(button->text());
        if (button->isDefault())
            seen.DefaultButton = button->objectName();
    }
    if (const auto* image = dialog.findChild<QLabel*>(QStringLiteral("Image"))) {
        seen.HasIcon = true;
        seen.IconGeometry = image->geometry();
    }
    seen.Position = dialog.frameGeometry().topLeft();
    seen.OuterSize = dialog.frameGeometry().size();
    seen.Direction = dialog.layoutDirection();
    return seen;
}

} // namespace

TMessageDlgAnswerer::TMessageDlgAnswerer(TAnswer answer) : m_answer(std::move(answer)) {
    SetMessageDlgHook([this](QDialog& dialog) {
        m_seen.append(describe(dialog));
        // With an empty answer the dialog is recorded and nothing more.
        if (m_answer)
            m_answer(dialog);
    });
}

TMessageDlgAnswerer::~TMessageDlgAnswerer() {
    SetMessageDlgHook({});
}

TMessageDlgSeen TMessageDlgAnswerer::Last() const {
    if (m_seen.isEmpty()) {
        QTest::qFail("no message dialog was shown", __FILE__, __LINE__);
        // last() must not be called on an empty list, so a default record is returned after the
        // failure.
        return {};
    }
    return m_seen.last();
}

TMessageDlgAnswerer::TAnswer TMessageDlgAnswerer::PressButton(const QString& name) {
    return [name](QDialog& dialog) {
        // Only direct children count, as in describe, so a button nested deeper is not found.
        auto* button = dialog.findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
        if (!button) {
            QTest::qFail(qPrintable(QStringLiteral("the dialog has no button \"%1\"").arg(name)), __FILE__,
                         __LINE__);
            // The failure above does not leave the lambda, and without this return the null button
            // would be clicked.
            return;
        }
        button->click();
    };
}

TMessageDlgAnswerer::TAnswer TMessageDlgAnswerer::PressEscape() {
    return [](QDialog& dialog) {
        // The dialog is shown first because the check for a dialog left open looks at its
        // visibility.
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        failWhenStillOpen(dialog, "Escape");
    };
}

TMessageDlgAnswerer::TAnswer TMessageDlgAnswerer::CloseWindow() {
    return [](QDialog& dialog) {
        dialog.show();
        dialog.close();
        failWhenStillOpen(dialog, "Closing the window");
    };
}
