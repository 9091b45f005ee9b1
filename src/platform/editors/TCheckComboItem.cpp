/*
 * Translates between the stored text, one state per entry and the text shown. Entries are matched
 * by position, so reordering them changes what a stored value means.
 */
#include "TCheckComboItem.h"

#include "TCheckComboEdit.h"

TCheckComboItem::TCheckComboItem(QString name) : TEditRepositoryItem(std::move(name)) {
    Buttons().append(TEditButton{TEditButtonKind::DropDown});
}

QVector<bool> TCheckComboItem::StatesOfValue(const QVariant& value) const {
    QVector<bool> states(m_items.size(), false);
    if (IsNullValue(value))
        return states;
    const QString text = value.toString();
    // With three entries "1x" gives ticked, unticked, unticked.
    for (int i = 0; i < states.size() && i < text.size(); ++i)
        states[i] = text.at(i) == QLatin1Char('1');
    return states;
}

QString TCheckComboItem::ValueOfStates(const QVector<bool>& states) const {
    QString value;
    value.reserve(m_items.size());
    // The length follows the entries, not the states: a single true state for three entries gives
    // "100".
    for (int i = 0; i < m_items.size(); ++i)
        value += i < states.size() && states[i] ? QLatin1Char('1') : QLatin1Char('0');
    return value;
}

QString TCheckComboItem::DisplayText(const QVariant& value) const {
    const QVector<bool> states = StatesOfValue(value);
    QStringList shown;
    // For the entries Red (short R), Green and Blue, "101" shows "R;Blue" with the default
    // delimiter.
    for (int i = 0; i < states.size(); ++i)
        if (states[i])
            shown << (m_items[i].ShortDescription.isEmpty() ? m_items[i].Description
                                                            : m_items[i].ShortDescription);
    return shown.isEmpty() ? m_emptyText : shown.join(m_delimiter);
}

TCustomEdit* TCheckComboItem::CreateEditor(QWidget* parent) const {
    return new TCheckComboEdit(*this, parent);
}
