/*
 * Edits a pick-list as plain text in a modal dialog, one value a line. SetDictionary splits the
 * current text into memo lines and keeps the default text aside, so a reset only refills the memo
 * and Cancel still discards it. MemoLines is the one way the memo is read: OK uses it to drop
 * blank lines and writes the rest back, and MemoText uses it to build the result. The opener must
 * therefore set the dictionary before showing the dialog and read MemoText after it closes.
 */
#include "frmEditSimpleDictionary.h"

#include "dmImages.h"
#include "uDialogs.h"
#include "uZTStrings.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A line of nothing but spaces and control characters counts as empty.
bool isBlankLine(const QString& line) {
    // An empty line passes too, since all_of is true for no characters. A no-break space is 0xA0,
    // above 0x20, so a line holding just that is kept.
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}

} // namespace

TEditSimpleDictionaryForm::TEditSimpleDictionaryForm(TCreateKey key, QWidget* owner)
    : TAbstractLayoutForm(key, owner) {
    setObjectName(QStringLiteral("EditSimpleDictionaryForm"));
    resize(420, 460);
    setMinimumSize(320, 300);

    QVBoxLayout* content = ContainerLayout();
    liDesc = new QLabel(lgContainer);
    liDesc->setObjectName(QStringLiteral("liDesc"));
    liDesc->setWordWrap(true);
    content->addWidget(liDesc);

    liField = new QLabel(lgContainer);
    liField->setObjectName(QStringLiteral("liField"));
    QFont bold = liField->font();
    bold.setBold(true);
    liField->setFont(bold);
    // Long enough pick-list names wrap rather than widening the dialog.
    liField->setWordWrap(true);
    content->addWidget(liField);

    liSeparator = new QFrame(lgContainer);
    liSeparator->setObjectName(QStringLiteral("liSeparator"));
    liSeparator->setFrameShape(QFrame::HLine);
    liSeparator->setFrameShadow(QFrame::Sunken);
    content->addWidget(liSeparator);

    Memo = new QPlainTextEdit(lgContainer);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the buttons, as in the other dialogs; Enter stays in the memo.
    Memo->setTabChangesFocus(true);
    content->addWidget(Memo, 1);

    btnResetToDefault = new QPushButton(QStringLiteral("Reset to defaults"), lgBottomButtons);
    btnResetToDefault->setObjectName(QStringLiteral("btnResetToDefault"));
    SetBottomButtonLook(btnResetToDefault);
    BottomButtonsLayout()->insertWidget(0, btnResetToDefault);
    connect(btnResetToDefault, &QPushButton::clicked, this, [this] { btnResetToDefaultClick(); });

    // The reset button stands first in the bottom row, yet Tab reaches it last: memo, OK, Cancel,
    // reset.
    setTabOrder(Memo, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnResetToDefault);
    Memo->setFocus();
}

void TEditSimpleDictionaryForm::SetDictionary(const TDict& dict) {
    m_default = dict.Default;
    SetMemoLines(DictLines(dict.Current));
}

void TEditSimpleDictionaryForm::SetFieldCaption(const QString& caption) {
    liField->setText(caption);
}

QString TEditSimpleDictionaryForm::MemoText() const {
    QString text;
    // The last line gets its ending as well: the lines "a" and "b" give "a\r\nb\r\n", six
    // characters.
    for (const QString& line : MemoLines())
        text += line + QStringLiteral("\r\n");
    return text;
}

void TEditSimpleDictionaryForm::Localize() {
    TAbstractLayoutForm::Localize();
    setWindowTitle(LangText(QStringLiteral("cSEditDictDlgCaption")));
    btnResetToDefault->setText(LangText(QStringLiteral("cSEditDictDlgResetToDefaults")));
    liDesc->setText(LangText(QStringLiteral("cSEditDictDlgDesc")));
}

void TEditSimpleDictionaryForm::btnOKClick() {
    QStringList lines = MemoLines();
    // From the end, so that a removal does not shift the lines still to be tested: of "a", "", "
    // ", "b", index 2 goes first, then index 1.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (isBlankLine(lines[i]))
            lines.removeAt(i);
    // The cleaned lines must be back in the memo before the dialog closes, because
    // EditDictionaryModal takes its result from there.
    SetMemoLines(lines);
    SetModalResult(mrOk);
}

void TEditSimpleDictionaryForm::btnResetToDefaultClick() {
    if (MessageDlgZT(LangText(QStringLiteral("cSEditDictDlgResetToDefaultsConf")), mtConfirmation,
                     {mbYes, mbNo}, mbNo) != mrYes)
        return;
    // m_default stays as it is, so the reset can be repeated after further typing.
    SetMemoLines(DictLines(m_default));
}

QStringList TEditSimpleDictionaryForm::MemoLines() const {
    // The blocks' own text: the document's plain text would turn no-break spaces into spaces.
    QStringList lines;
    const QTextDocument* document = Memo->document();
    // One block can give several lines: a block holding "a", a line separator and "b" yields "a"
    // and "b".
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.text().split(QChar::LineSeparator);
    // The memo always holds one line; an empty memo holds no value.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

void TEditSimpleDictionaryForm::SetMemoLines(const QStringList& lines) {
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
}

std::optional<QString> EditDictionaryModal(QWidget* owner, const TDict& dict, const QString& caption) {
    const auto form = TAbstractLayoutForm::Create<TEditSimpleDictionaryForm>(owner);
    form->SetDictionary(dict);
    form->SetFieldCaption(caption);
    // No value means that the user did not confirm. An empty string is a real answer: the list was
    // emptied and OK pressed.
    if (form->ShowModal() != mrOk)
        return std::nullopt;
    return form->MemoText();
}

void RegisterDictionaryEditor() {
    // Over the window in use, so that it stands above a modal item editor.
    TDataModuleImages::SetDictionaryEditor([](const TDict& dict, const QString& caption) {
        // The active window is asked for at each call, not at registration, so the owner is the
        // window in use when the editor opens.
        return EditDictionaryModal(QApplication::activeWindow(), dict, caption);
    });
}
