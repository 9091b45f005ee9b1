#pragma once

#include "ModalResults.h"

#include <QDialog>
#include <functional>
#include <memory>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

// The base of the program's plain modal dialogs: the dialog's own content in lgContainer above a
// bottom row with OK and Cancel on the right. OK (or Enter) closes the dialog with mrOk; Cancel,
// Escape and the close box with mrCancel. It opens centred over its owner.
//
// Dialogs are made in two steps, so that the creation steps may call the descendant's
// operations: Create<T>() builds the dialog, then runs FormCreate, which applies the style and
// then the language through the virtual ApplyStyle and Localize. A dialog with set-up of its own
// overrides FormCreate and calls the base's first. ApplyStyle and Localize may run again on an
// open dialog (a dialog that previews a theme or a language restyles itself).
class TAbstractLayoutForm : public QDialog {
    Q_OBJECT

protected:
    // Only Create() makes the key, so every dialog goes through it.
    class TCreateKey {
        friend class TAbstractLayoutForm;
        TCreateKey() = default;
    };

public:
    // Makes a dialog of kind T (constructor T(TCreateKey, QWidget* owner)) owned by owner and runs
    // its creation steps.
    template <typename T> static std::unique_ptr<T> Create(QWidget* owner) {
        std::unique_ptr<T> form(new T(TCreateKey(), owner));
        static_cast<TAbstractLayoutForm&>(*form).FormCreate();
        return form;
    }

    // Shows the dialog modally and gives its modal result: mrOk or mrCancel.
    int ShowModal();
    // Lets tests drive the dialogs without a user: the hook receives each dialog fully built, in
    // place of its modal run, and ends it (clicks a button, presses a key, closes it); ShowModal
    // then gives the dialog's result. A dialog the hook leaves open is cancelled, so none stays
    // open. An empty hook restores normal showing.
    using TShowModalHook = std::function<void(TAbstractLayoutForm& form)>;
    static void SetShowModalHook(TShowModalHook hook);

    // Reading order and the button texts in the loaded language. Dialogs call it first, then set
    // their caption and their own texts.
    virtual void Localize();
    // The background colour of the current theme.
    virtual void ApplyStyle();

    // Escape and the close box give mrCancel, not QDialog's 0.
    void reject() override;
    void accept() override;

    // Components, by the names the program gives them.
    QWidget* LayoutControl = nullptr;
    QVBoxLayout* LayoutControlGroup_Root = nullptr;
    QWidget* lgContainer = nullptr;
    QWidget* lgBottomButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    TAbstractLayoutForm(TCreateKey key, QWidget* owner);

    // The creation steps: ApplyStyle, then Localize.
    virtual void FormCreate();
    // OK's click: closes with mrOk. A dialog that checks or tidies its input first overrides it.
    virtual void btnOKClick();

    // Where the descendant puts its content, top to bottom.
    QVBoxLayout* ContainerLayout() const;
    // The bottom row: a stretch, then OK and Cancel; a button inserted at 0 stands on the left.
    QHBoxLayout* BottomButtonsLayout() const;
    // Gives a button of the bottom row the row's look: at least 75 x 25, no wider than its text
    // needs beyond that.
    static void SetBottomButtonLook(QPushButton* button);
    // Gives the dialog its modal result, which ends its modal run.
    void SetModalResult(int result);
};
