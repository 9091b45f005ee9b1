#pragma once

#include "frmAbstractLayoutForm.h"
#include "uDictionaries.h"

#include <QString>
#include <QStringList>
#include <optional>

class QFrame;
class QLabel;
class QPlainTextEdit;

// The dialog in which the user edits one pick-list, one value a line. It changes nothing outside
// its own controls: the opener reads the memo's text after OK.
class TEditSimpleDictionaryForm : public TAbstractLayoutForm {
    Q_OBJECT

public:
    TEditSimpleDictionaryForm(TCreateKey key, QWidget* owner);

    // Keeps the built-in list for "Reset to defaults" and shows the current one in the memo.
    void SetDictionary(const TDict& dict);
    // The name of the field whose pick-list this is.
    void SetFieldCaption(const QString& caption);
    // The memo's values as typed, each line ending with CR LF (the form the built-in lists have);
    // the empty text when the memo holds no line.
    QString MemoText() const;

    void Localize() override;

    QLabel* liDesc = nullptr;
    QLabel* liField = nullptr;
    QFrame* liSeparator = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnResetToDefault = nullptr;

protected:
    // Drops the lines that hold nothing above the space character, then closes with OK.
    void btnOKClick() override;

private:
    void btnResetToDefaultClick();
    // The memo's lines exactly as typed: no-break spaces stay, and a line break typed inside a
    // paragraph (Shift+Enter) ends a line too.
    QStringList MemoLines() const;
    void SetMemoLines(const QStringList& lines);

    QString m_default;
};

// Opens the pick-list editor over owner on dict with the field caption; the edited text on OK,
// nothing otherwise.
std::optional<QString> EditDictionaryModal(QWidget* owner, const TDict& dict, const QString& caption);
// Makes the image module's pick-list buttons open the editor over the window in use.
void RegisterDictionaryEditor();
