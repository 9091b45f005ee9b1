#pragma once

#include "TGridRoles.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariant>

class TEditRepositoryItem;

// The one record the add-items window's detail pane shows: a value per field, each shown as the
// editor of its field shows it without editing (a type or country by its name, a number as its
// editor writes it), or as plain text for a field without an editor. A picture field holds the
// picture's bytes and is painted from them. User-interface thread only.
class TDetailPaneModel : public QAbstractTableModel, public TGridPictureSource {
    Q_OBJECT

public:
    explicit TDetailPaneModel(QObject* parent = nullptr);
    ~TDetailPaneModel() override;

    // Adds a field; returns its column.
    int AddField(const QString& name, const TEditRepositoryItem* editor = nullptr);
    // The column of the field with that name; -1 when there is none.
    int ColumnOf(const QString& name) const { return m_columnOf.value(name, -1); }
    // The editor that shows the field's value; nullptr shows it as plain text. Not owned.
    void SetEditor(int column, const TEditRepositoryItem* editor);
    const TEditRepositoryItem* Editor(int column) const;
    QVariant Value(int column) const;
    void SetValue(int column, const QVariant& value);
    // The text the field's value shows.
    QString DisplayText(int column) const;

    // Changes between these calls are reported once, at the end.
    void BeginChange();
    void EndChange();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QImage CellPicture(const QModelIndex& index, const QSize& size) const override;

private:
    struct TField {
        QString Name;
        const TEditRepositoryItem* Editor = nullptr;
        QVariant Value;
        // A picture value decoded once.
        mutable QImage Picture;
        mutable bool Decoded = false;
    };
    void Changed(int column);

    QList<TField> m_fields;
    QHash<QString, int> m_columnOf;
    int m_changeDepth = 0;
    bool m_changed = false;
};
