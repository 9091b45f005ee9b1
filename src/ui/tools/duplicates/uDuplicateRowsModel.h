#pragma once

#include "uDuplicates.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

class TSQLiteConnection;

// The rows the duplicate finder found, for its grid: one column per shown field, then the mark
// column, whose cells are the rows' buttons ("Delete", or "Undo" on a marked row). A marked row's
// cells, and every cell of the mark column, have a red background.
//
// The search reads the key and the shown columns that stand before the pictures; those after them
// (reading one walks the row's pictures) are read by key for the rows a view asks for, a block
// at a time. No picture is read. User-interface thread only.
class TDuplicateRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The field name the mark column gives the grid.
    static const QString MarkFieldName;
    // The colour of the mark column and of marked rows, and of the texts on it.
    static const QColor MarkColor;
    static const QColor MarkTextColor;
    // Rows whose columns after the pictures are read at once.
    static constexpr int LateBlockRows = 64;

    explicit TDuplicateRowsModel(QObject* parent = nullptr);

    // The shown columns, in order (their display editors give the cells' texts), and the marks
    // the rows are painted by (not owned). Set before a search.
    void SetColumns(const std::vector<TDuplicateField>& columns);
    void SetMarks(const TDuplicateMarks* marks) { m_marks = marks; }
    // The captions of the mark column's buttons.
    void SetButtonTexts(const QString& markText, const QString& unmarkText);

    // Reads the rows of tableName (key keyField) that share the values of the set's fields, in the
    // order of those fields, through db (kept, not owned, for the columns read later). Raises what
    // the database raises; the model is then empty.
    void Search(const TSQLiteConnection& db, const QString& tableName, const QString& keyField,
                const TDuplicateFieldSet& fieldSet);
    // No rows.
    void Clear();

    // The column of the marks.
    int MarkColumn() const { return int(m_columns.size()); }
    // The key of a row.
    qint64 KeyOf(int row) const;
    // The row with that key; -1 when none.
    int RowOfKey(qint64 key) const;
    // A key was marked or unmarked: its row's colour and button change.
    void MarkChanged(qint64 key);
    // Rows whose late columns have been read so far.
    int LateRowsRead() const { return m_lateRowsRead; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const QVariant& Value(int row, int column) const;
    void ReadLate(int row) const;
    bool Marked(int row) const;
    // The index of a value in m_values, added when new.
    quint32 Intern(const QVariant& value) const;
    quint32& Cell(int row, int column) const {
        return m_cells[size_t(row) * m_columns.size() + size_t(column)];
    }
    void DropRows();

    std::vector<TDuplicateField> m_columns;
    const TDuplicateMarks* m_marks = nullptr;
    QString m_markText = QStringLiteral("Delete");
    QString m_unmarkText = QStringLiteral("Undo");
    const TSQLiteConnection* m_db = nullptr;
    QString m_tableName;
    QString m_keyField;
    // Shown columns after the pictures, by their index in m_columns.
    std::vector<int> m_late;
    // The rows: their keys, whether their late columns have been read, and per shown column the
    // index of the cell's value. A duplicate's values repeat by definition, so each distinct value
    // is held once (m_values, Null first), however many rows show it.
    std::vector<qint64> m_keys;
    mutable std::vector<char> m_lateRead;
    mutable std::vector<quint32> m_cells;
    mutable std::vector<QVariant> m_values = std::vector<QVariant>(1);
    mutable QHash<qint64, quint32> m_integers;
    mutable QHash<quint64, quint32> m_reals; // by their bits
    mutable QHash<QString, quint32> m_texts;
    mutable int m_lateRowsRead = 0;
};
