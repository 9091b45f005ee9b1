/*
 * Edits several lines of text and converts line ends at the border: line feeds inside the control,
 * CR LF pairs in the value. SetEditValue and EditValue are the two halves of that conversion. The
 * document's modified mark decides whether a text change is reported through Changed.
 */
#include "TMemoEdit.h"

#include "TEditRepositoryItem.h"

#include <QPlainTextEdit>

TMemoEdit::TMemoEdit(const TEditRepositoryItem& item, QWidget* parent)
    : TCustomEdit(item, parent), m_edit(new QPlainTextEdit(this)) {
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next field, as in every other editor; a tab character is not text a
    // collection item needs.
    m_edit->setTabChangesFocus(true);
    SetControl(m_edit);
    ApplyItem();
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // Typing sets the modified mark, and SetEditValue clears it after loading a text.
        if (m_edit->document()->isModified())
            Changed();
    });
}

void TMemoEdit::ApplyItem() {
    m_edit->setReadOnly(Item()->ReadOnly());
    m_edit->setPlaceholderText(Item()->NullText());
}

QVariant TMemoEdit::EditValue() const {
    QString text = m_edit->toPlainText();
    if (text.isEmpty())
        return QVariant();
    // Each line feed becomes a pair, so "a", LF, "b" is three characters in the control and four
    // in the value. A value loaded with single line feeds therefore comes back with pairs.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TMemoEdit::SetEditValue(const QVariant& value) {
    QString text = IsNullValue(value) ? QString() : value.toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(text);
    m_edit->document()->setModified(false);
}
