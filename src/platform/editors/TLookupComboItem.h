#pragma once

#include "TEditRepositoryItem.h"

#include <QHash>
#include <QPointer>
#include <memory>

class QAbstractItemModel;
class QObject;

// Chooses a key from the rows of another model (a list source) by the text of one of its
// columns. The source is asked for when needed, so that it may come into being after the item;
// the text of a key is looked up in a table that follows the source's changes. A key that no
// row has shows an empty text (also Null).
class TLookupComboItem : public TEditRepositoryItem {
public:
    using TListSource = std::function<QAbstractItemModel*()>;

    explicit TLookupComboItem(QString name);
    ~TLookupComboItem() override;

    void SetListSource(TListSource source) { m_source = std::move(source); }
    // The list source now; null when there is none.
    QAbstractItemModel* ListSource() const;
    // The columns by their field names (the header's TGridRole::FieldName). Without a key column
    // the rows' TGridRole::Key is the key.
    const QString& KeyFieldName() const noexcept { return m_keyField; }
    void SetKeyFieldName(const QString& name) { m_keyField = name; }
    const QString& ListFieldName() const noexcept { return m_listField; }
    void SetListFieldName(const QString& name) { m_listField = name; }
    int ListColumnWidth() const noexcept { return m_listWidth; }
    void SetListColumnWidth(int width) { m_listWidth = width; }

    // The text of the row with the key; empty when none has it.
    QString TextOfKey(const QVariant& key) const;
    // The key of a source row (of the source model), Null when there is none.
    QVariant KeyOfRow(int row) const;
    // The column of the list text in the source; -1 when the source has none.
    int ListColumn() const;
    QString DisplayText(const QVariant& value) const override;
    TCustomEdit* CreateEditor(QWidget* parent) const override;

private:
    void Watch(QAbstractItemModel* model) const;
    int ColumnOf(const QString& fieldName) const;

    TListSource m_source;
    QString m_keyField = QStringLiteral("ID");
    QString m_listField = QStringLiteral("Name");
    int m_listWidth = 150;
    // The texts by key, built when first asked for and dropped whenever the source changes.
    mutable QHash<qint64, QString> m_texts;
    mutable bool m_textsValid = false;
    mutable QPointer<QAbstractItemModel> m_watched;
    std::unique_ptr<QObject> m_watcher;
};
