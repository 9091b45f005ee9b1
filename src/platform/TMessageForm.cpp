/*
 * Builds a fixed-size message dialog in its constructor, measuring first and placing afterwards.
 * The icon and the wrapped text settle the content's height, then the requested buttons are
 * created and measured, and only then are the client width, the button row and the dialog's size
 * known. One table, indexed by button kind, supplies the object name, label and result of a
 * button. A click hands its result to done(), and reject() ends there too.
 */
#include "TMessageForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

constexpr int kMargin = 12;      // around the contents
constexpr int kSpacing = 12;     // between icon and text, and above the buttons
constexpr int kButtonGap = 6;    // between two buttons
constexpr int kButtonWidth = 75; // at least
constexpr int kButtonHeight = 25;

struct TButtonKind {
    const char* Name;
    // The & marks the letter that serves as keyboard shortcut: "N&o to All" answers to O.
    const char* Text;
    TModalResult Result;
};

// Indexed by TMsgDlgBtn.
constexpr std::array<TButtonKind, MsgDlgBtnCount> kButtons = {{
    {"Yes", "&Yes", mrYes},
    {"No", "&No", mrNo},
    {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel},
    {"Abort", "&Abort", mrAbort},
    {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore},
    {"All", "&All", mrAll},
    {"NoToAll", "N&o to All", mrNoToAll},
    {"YesToAll", "Yes to &All", mrYesToAll},
    {"Help", "&Help", mrHelp},
    {"Close", "&Close", mrClose},
}};

bool hasIcon(TMsgDlgType dlgType) {
    return dlgType != mtCustom;
}

// Confirmation falls into the default and gets the question mark. The custom kind would too, so
// hasIcon has to be asked first.
QStyle::StandardPixmap iconOf(TMsgDlgType dlgType) {
    switch (dlgType) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxQuestion;
    }
}

// Long texts wrap at half the screen's width, as far as a screen is known.
int maxTextWidth(const QWidget* dialog) {
    const QScreen* screen = dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A screen 1920 pixels wide gives 960; one of 320 gives 200 rather than 160.
    return screen ? std::max(200, screen->availableGeometry().width() / 2) : 480;
}

} // namespace

TMessageForm::TMessageForm(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                           TMsgDlgBtn defaultButton, QWidget* parent, Qt::LayoutDirection direction)
    : QDialog(parent) {
    setLayoutDirection(direction);
    setWindowTitle(Caption(dlgType));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    int contentLeft = kMargin;
    int contentBottom = kMargin;
    if (hasIcon(dlgType)) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        image->setPixmap(style()->standardIcon(iconOf(dlgType), nullptr, this).pixmap(QSize(size, size)));
        image->setGeometry(kMargin, kMargin, size, size);
        contentLeft += size + kSpacing;
        contentBottom = kMargin + size;
    }

    auto* message = new QLabel(this);
    message->setObjectName(QStringLiteral("Message"));
    // A message is never markup, whatever it contains.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setText(msg);
    const int wrapWidth = maxTextWidth(this);
    // A word that cannot be broken may measure wider than wrapWidth, so the measured width is
    // capped; a short text keeps its own smaller width.
    const int textWidth = std::min(
        wrapWidth,
        message->fontMetrics().boundingRect(QRect(0, 0, wrapWidth, 0), Qt::TextWordWrap, msg).width());
    // At least one line of the font is reserved, even when msg is empty.
    const int textHeight = std::max(message->heightForWidth(textWidth), message->fontMetrics().height());
    contentBottom = std::max(contentBottom, kMargin + textHeight);

    QList<QPushButton*> pushButtons;
    int buttonWidth = kButtonWidth;
    int buttonHeight = kButtonHeight;
    // Buttons are created, and later placed, in the order of TMsgDlgBtn, however the set was
    // filled.
    for (int i = 0; i < MsgDlgBtnCount; ++i) {
        const auto kind = TMsgDlgBtn(i);
        if (!buttons.Contains(kind))
            continue;
        auto* button = new QPushButton(ButtonText(kind), this);
        button->setObjectName(ButtonName(kind));
        const TModalResult result = ButtonResult(kind);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        if (kind == defaultButton) {
            button->setDefault(true);
            button->setFocus();
        }
        // The buttons share the widest and the tallest hint, so none can be placed before the loop
        // has seen them all.
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
        buttonHeight = std::max(buttonHeight, button->sizeHint().height());
        pushButtons.append(button);
    }

    // The gap after the last button is taken off again: two buttons of 75 give 2 * 81 - 6 = 156.
    // Without buttons the formula would give -6, hence the zero.
    const int buttonsWidth =
        pushButtons.isEmpty() ? 0 : int(pushButtons.size()) * (buttonWidth + kButtonGap) - kButtonGap;
    const int clientWidth = std::max(contentLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    // The text is placed from the reading side; the icon stays where it is put here.
    const int textLeft = direction == Qt::RightToLeft ? clientWidth - contentLeft - textWidth : contentLeft;
    message->setGeometry(textLeft, kMargin, textWidth, textHeight);

    const int buttonTop = contentBottom + kSpacing;
    int buttonLeft = (clientWidth - buttonsWidth) / 2;
    for (QPushButton* button : pushButtons) {
        button->setGeometry(buttonLeft, buttonTop, buttonWidth, buttonHeight);
        buttonLeft += buttonWidth + kButtonGap;
    }
    // With a 32 pixel icon and a lower text the content ends at 44, buttons 25 high start at 56,
    // and the dialog is 93 high. Without buttons the row's height is still reserved.
    setFixedSize(clientWidth, buttonTop + buttonHeight + kMargin);
}

// The index is not checked here or in the two lookups below: button must lie between 0 and
// MsgDlgBtnCount - 1.
QString TMessageForm::ButtonName(TMsgDlgBtn button) {
    return QString::fromLatin1(kButtons[size_t(button)].Name);
}

QString TMessageForm::ButtonText(TMsgDlgBtn button) {
    return QString::fromLatin1(kButtons[size_t(button)].Text);
}

TModalResult TMessageForm::ButtonResult(TMsgDlgBtn button) {
    return kButtons[size_t(button)].Result;
}

QString TMessageForm::Caption(TMsgDlgType dlgType) {
    switch (dlgType) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    default:
        return QGuiApplication::applicationDisplayName();
    }
}

// QDialog brings Escape and the closing of the window here; its own version would finish with
// Rejected, which is 0.
void TMessageForm::reject() {
    done(mrCancel);
}
