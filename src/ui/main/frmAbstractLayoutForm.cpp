/*
 * Builds the frame shared by the modal dialogs, with a content area above a button row, and turns
 * each way of closing it into a modal result. The constructor only lays out widgets; style and
 * language wait for FormCreate, when the descendant is complete. The OK button goes through the
 * overridable btnOKClick, Cancel through reject, and both end in done, which gives ShowModal its
 * result.
 */
#include "frmAbstractLayoutForm.h"

#include "dmStyles.h"
#include "uModalHook.h"
#include "uThemeSkin.h"
#include "uZTStrings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One hook serves all dialogs derived from this class; the about window keeps its own.
TAbstractLayoutForm::TShowModalHook& showModalHook() {
    static TAbstractLayoutForm::TShowModalHook hook;
    return hook;
}

} // namespace

// Virtual calls made from here would reach this class's versions and not the descendant's, so
// ApplyStyle and Localize are not called here.
TAbstractLayoutForm::TAbstractLayoutForm(TCreateKey, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AbstractLayoutForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(false);
    resize(500, 350);

    auto* formLayout = new QVBoxLayout(this);
    // No margins here, or the style's own would add to the 12 pixels set on the root layout.
    formLayout->setContentsMargins(0, 0, 0, 0);
    // Transparent over the dialog, which the theme colours.
    LayoutControl = new QWidget(this);
    LayoutControl->setObjectName(QStringLiteral("LayoutControl"));
    formLayout->addWidget(LayoutControl);

    LayoutControlGroup_Root = new QVBoxLayout(LayoutControl);
    LayoutControlGroup_Root->setObjectName(QStringLiteral("LayoutControlGroup_Root"));
    LayoutControlGroup_Root->setContentsMargins(12, 12, 12, 12);
    LayoutControlGroup_Root->setSpacing(10);

    lgContainer = new QWidget(LayoutControl);
    lgContainer->setObjectName(QStringLiteral("lgContainer"));
    auto* container = new QVBoxLayout(lgContainer);
    container->setContentsMargins(0, 0, 0, 0);
    container->setSpacing(6);
    // The stretch of 1 gives spare height to the content; the button row keeps the height it
    // needs.
    LayoutControlGroup_Root->addWidget(lgContainer, 1);

    lgBottomButtons = new QWidget(LayoutControl);
    lgBottomButtons->setObjectName(QStringLiteral("lgBottomButtons"));
    auto* bottom = new QHBoxLayout(lgBottomButtons);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(6);
    // Takes the spare width and so pushes the buttons to the end. A button a descendant adds with
    // addWidget lands after Cancel.
    bottom->addStretch(1);
    LayoutControlGroup_Root->addWidget(lgBottomButtons);

    btnOK = new QPushButton(QStringLiteral("&OK"), lgBottomButtons);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    SetBottomButtonLook(btnOK);
    bottom->addWidget(btnOK);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), lgBottomButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetBottomButtonLook(btnCancel);
    bottom->addWidget(btnCancel);

    // The call is virtual, so a descendant's checks run before the dialog closes.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &TAbstractLayoutForm::reject);
}

void TAbstractLayoutForm::FormCreate() {
    ApplyStyle();
    Localize();
}

int TAbstractLayoutForm::ShowModal() {
    // A copy, so the hook may replace itself while it runs.
    const TShowModalHook hook = showModalHook();
    if (!hook)
        return exec();
    return RunInPlaceOfModal(*this, [this, &hook] { hook(*this); });
}

void TAbstractLayoutForm::SetShowModalHook(TShowModalHook hook) {
    showModalHook() = std::move(hook);
}

void TAbstractLayoutForm::Localize() {
    // Child widgets follow this direction, so the button row is mirrored: in a right-to-left
    // language the buttons stand on the left.
    setLayoutDirection(LanguageRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    btnOK->setText(LangText(QStringLiteral("cSbtnOK")));
    btnCancel->setText(LangText(QStringLiteral("cSbtnCancel")));
}

// Without a loaded style or a valid back colour the palette stays as it is. A style without a text
// colour keeps the dialog's present one.
void TAbstractLayoutForm::ApplyStyle() {
    // Set once: a theme chosen while the dialog is open does not reach it unless it asks again.
    if (!DM_Styles || !DM_Styles->BackColor.isValid())
        return;
    // With the theme's text, which reads on it whatever the skin.
    const QColor text = DM_Styles->tvBackground->HasTextColor() ? DM_Styles->tvBackground->TextColor()
                                                                : palette().color(QPalette::WindowText);
    setPalette(SurfacePalette(palette(), DM_Styles->BackColor, text));
}

void TAbstractLayoutForm::reject() {
    done(mrCancel);
}

// Closes directly, without btnOKClick: checks placed in an override of that method do not run on
// this path.
void TAbstractLayoutForm::accept() {
    done(mrOk);
}

// An override that finds bad input returns without calling this, and the dialog stays open.
void TAbstractLayoutForm::btnOKClick() {
    SetModalResult(mrOk);
}

QVBoxLayout* TAbstractLayoutForm::ContainerLayout() const {
    // The cast relies on the vertical layout the constructor gave lgContainer; a descendant must
    // add to that layout, not replace it.
    return static_cast<QVBoxLayout*>(lgContainer->layout());
}

QHBoxLayout* TAbstractLayoutForm::BottomButtonsLayout() const {
    return static_cast<QHBoxLayout*>(lgBottomButtons->layout());
}

void TAbstractLayoutForm::SetBottomButtonLook(QPushButton* button) {
    // 75 x 25 as drawn; a longer caption in another language or font widens the button rather
    // than being cut off.
    button->setMinimumSize(75, 25);
    // Fixed takes the button's size hint, with the minimum as floor: a hint 60 wide gives 75, one
    // of 110 gives 110.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TAbstractLayoutForm::SetModalResult(int result) {
    done(result);
}
