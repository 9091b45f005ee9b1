#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QVariant>

// The values of the statistics window's per-metal panel: one record whose columns are the
// panel's rows, each its own value, so that every row of the vertical grid shows a value of its own
// through an editor of its own. A column's field name is "Value" followed by its number.
class TStatsPanelModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every value at once.
    void SetValues(QList<QVariant> values);
    // The field name of a value's column.
    static QString FieldNameOf(int column);
    QVariant Value(int column) const { return m_values.value(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QVariant> m_values;
};
