#pragma once

#include "TPivotEngine.h"

#include <QAbstractTableModel>
#include <QPointer>

// The cells of a pivot engine as a table: a row per line of the row axis (the grand-total row
// last), a column per line of the column axis and data field. The display role is the sum's text
// through its field's editor, ValueRole the sum (Null when no record has a value there). The
// headers give the texts of a line's header cells from the outermost level (HeaderPathRole) and
// their last one (the display role). Read only; reset whenever the engine regroups.
class TPivotModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TRole { ValueRole = Qt::UserRole + 1, HeaderPathRole, LineKindRole };

    explicit TPivotModel(TPivotEngine* engine, QObject* parent = nullptr);

    TPivotEngine* Engine() const { return m_engine; }
    // The lines of a row or column of the model.
    const TPivotLine& RowLine(int row) const { return m_rows[row]; }
    const TPivotLine& ColumnLine(int column) const;
    int DataIndexOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Reload();
    QStringList HeaderPath(Qt::Orientation orientation, int section) const;

    QPointer<TPivotEngine> m_engine;
    QList<TPivotLine> m_rows;
    QList<TPivotLine> m_columns;
    int m_dataCount = 1;
};
