#pragma once

#include "TEditRepositoryItem.h"

#include <QList>
#include <QVector>

// A list of entries that can each be ticked. The value is a text of one character per entry in
// order, "1" for a ticked entry and "0" for one that is not; the text shown joins the short
// descriptions of the ticked entries with the delimiter, or is EmptySelectionText when none is.
class TCheckComboItem : public TEditRepositoryItem {
public:
    struct TEntry {
        QString Description;
        QString ShortDescription; // shown in the joined text; the description while empty
    };

    // Starts with its drop-down button.
    explicit TCheckComboItem(QString name);

    QList<TEntry>& Items() noexcept { return m_items; }
    const QList<TEntry>& Items() const noexcept { return m_items; }
    const QString& Delimiter() const noexcept { return m_delimiter; }
    void SetDelimiter(const QString& delimiter) { m_delimiter = delimiter; }
    const QString& EmptySelectionText() const noexcept { return m_emptyText; }
    void SetEmptySelectionText(const QString& text) { m_emptyText = text; }

    // The entry states of a value: one per entry; a character other than "1", a missing
    // character and Null leave an entry unticked, characters past the entries are ignored.
    QVector<bool> StatesOfValue(const QVariant& value) const;
    // The value of the states: "0" or "1" per entry (missing states count as unticked).
    QString ValueOfStates(const QVector<bool>& states) const;
    QString DisplayText(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    QList<TEntry> m_items;
    QString m_delimiter = QStringLiteral(";");
    QString m_emptyText;
};
