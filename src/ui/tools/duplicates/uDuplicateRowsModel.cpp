/*
 * Serves the found rows to a grid from flat arrays: one key per row, and per shown column an index
 * into a pool of distinct values. Search fills the keys and the early columns inside a model
 * reset. The late columns stay Null until data() asks for one through Value, which makes ReadLate
 * fetch the whole block around that row. The columns must be set before a search, because the
 * width of a row in m_cells and the place of the mark column follow from them. Marks are looked up
 * at each call and not stored here, so a change only has to be announced through MarkChanged.
 */
#include "uDuplicateRowsModel.h"

#include "TEditRepositoryItem.h"
#include "TGridRoles.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QBrush>
#include <QHash>

#include <algorithm>
#include <cstring>

// This name stays between the model and the grid: Search takes the names for its SQL from
// m_columns, where the mark column is not listed.
const QString TDuplicateRowsModel::MarkFieldName = QStringLiteral("#Mark");
const QColor TDuplicateRowsModel::MarkColor = QColor(255, 0, 0);
// Black reads 5.3:1 on the pure red; white, or a theme's dark grey, under 4.5:1.
const QColor TDuplicateRowsModel::MarkTextColor = QColor(0, 0, 0);

TDuplicateRowsModel::TDuplicateRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The rows have to go as well, since m_cells is laid out by the number of columns and old cells
// would be read at wrong places.
void TDuplicateRowsModel::SetColumns(const std::vector<TDuplicateField>& columns) {
    beginResetModel();
    DropRows();
    m_columns = columns;
    m_late.clear();
    m_db = nullptr;
    endResetModel();
}

// Call it only between beginResetModel and endResetModel. The value pool and the three hashes must
// be emptied together: the hashes hold positions in m_values, and one left over would point to a
// wrong value or past the end.
void TDuplicateRowsModel::DropRows() {
    // Swapped out, not cleared: the memory goes with them.
    std::vector<qint64>().swap(m_keys);
    std::vector<char>().swap(m_lateRead);
    std::vector<quint32>().swap(m_cells);
    std::vector<QVariant>(1).swap(m_values); // Null, the value of every cell not read
    m_integers = {};
    m_reals = {};
    m_texts = {};
}

// In a fresh pool the texts A, B, A give 1, 2, 1, and a Null gives 0 each time. Each type has its
// own hash, so the integer 5 and the real 5.0 remain separate values and keep their types.
quint32 TDuplicateRowsModel::Intern(const QVariant& value) const {
    const auto add = [this, &value](auto& index, const auto& key) {
        const auto found = index.constFind(key);
        if (found != index.constEnd())
            return *found;
        // The size before the push is the position the new value gets.
        const auto at = quint32(m_values.size());
        m_values.push_back(value);
        index.insert(key, at);
        return at;
    };
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
        return add(m_integers, value.toLongLong());
    case QMetaType::Double: {
        const double real = value.toDouble();
        quint64 bits = 0;
        // Reals are compared by their bits: 0.0 and -0.0 stay apart, and a NaN, which is not equal
        // to itself, is still found again.
        std::memcpy(&bits, &real, sizeof bits);
        return add(m_reals, bits);
    }
    case QMetaType::QString:
        return add(m_texts, value.toString());
    default:
        // Bytes in a shown column: held as they are, once per cell.
        m_values.push_back(value);
        return quint32(m_values.size() - 1);
    }
}

void TDuplicateRowsModel::SetButtonTexts(const QString& markText, const QString& unmarkText) {
    m_markText = markText;
    m_unmarkText = unmarkText;
    // Without rows the last row would be -1 and the signal would carry invalid indexes.
    if (!m_keys.empty())
        Q_EMIT dataChanged(index(0, MarkColumn()), index(rowCount() - 1, MarkColumn()));
}

void TDuplicateRowsModel::Search(const TSQLiteConnection& db, const QString& tableName,
                                 const QString& keyField, const TDuplicateFieldSet& fieldSet) {
    beginResetModel();
    DropRows();
    m_late.clear();
    m_lateRowsRead = 0;
    // ReadLate uses this pointer long after Search has returned, so the connection object must
    // live until Clear, SetColumns or another search replaces it.
    m_db = &db;
    m_tableName = tableName;
    m_keyField = keyField;
    try {
        QStringList names;
        for (const TDuplicateField& column : m_columns)
            names << column.FieldName;
        const QStringList late = ColumnsAfterPictures(db, tableName, names);
        QStringList early;
        std::vector<int> earlyColumns;
        // Splits the columns but remembers their places: of three columns with the second one
        // late, m_late becomes {1} and earlyColumns {0, 2}.
        for (int c = 0; c < int(m_columns.size()); ++c) {
            if (late.contains(names[c])) {
                m_late.push_back(c);
            } else {
                early << names[c];
                earlyColumns.push_back(c);
            }
        }
        TSQLiteStatement rows(db, BuildDuplicateRowsSQL(tableName, keyField, early, fieldSet));
        // The statement leaves out a shown column that is the key; it then reads the key.
        std::vector<int> statementColumn;
        // Maps each early column to its column in the statement, where the key is column 0 and the
        // others follow from 1. With the key ID and the early columns Name, ID, Year, this loop
        // gives -1, 0, -1 and the next one turns it into 1, 0, 2.
        for (const QString& name : std::as_const(early))
            statementColumn.push_back(name.compare(keyField, Qt::CaseInsensitive) == 0 ? 0 : -1);
        int next = 1;
        for (int& c : statementColumn)
            if (c < 0)
                c = next++;
        const size_t width = m_columns.size();
        while (rows.Step()) {
            m_keys.push_back(rows.ColumnInt64(0));
            // Without late columns a row counts as read from the start, so Value has no reason to
            // call ReadLate.
            m_lateRead.push_back(m_late.empty() ? 1 : 0);
            // New cells start at 0, the Null value, and late cells keep it until they are read.
            // The pointer below is taken after the resize, which may move the array; Intern
            // changes only the pool and leaves it valid.
            m_cells.resize(m_cells.size() + width, 0);
            quint32* cells = m_cells.data() + m_cells.size() - width;
            for (size_t e = 0; e < earlyColumns.size(); ++e)
                cells[earlyColumns[e]] = Intern(rows.ColumnValue(statementColumn[e]));
        }
        // The rows are all in: room kept for more would only be held.
        m_keys.shrink_to_fit();
        m_lateRead.shrink_to_fit();
        m_cells.shrink_to_fit();
    } catch (...) {
        // Rows read before the failure are dropped, and the reset is closed before the exception
        // goes on, since the attached views wait for its end.
        DropRows();
        m_db = nullptr;
        endResetModel();
        throw;
    }
    endResetModel();
}

// The connection is forgotten too, so it may be closed or destroyed afterwards. Columns and marks
// stay.
void TDuplicateRowsModel::Clear() {
    beginResetModel();
    DropRows();
    m_db = nullptr;
    endResetModel();
}

qint64 TDuplicateRowsModel::KeyOf(int row) const {
    // A row out of range gives 0 instead of reading past the keys.
    return row >= 0 && row < rowCount() ? m_keys[size_t(row)] : 0;
}

int TDuplicateRowsModel::RowOfKey(qint64 key) const {
    // The rows are ordered by the searched fields and not by key, so the search has to be linear.
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    return found == m_keys.end() ? -1 : int(found - m_keys.begin());
}

void TDuplicateRowsModel::MarkChanged(qint64 key) {
    const int row = RowOfKey(key);
    // The whole row is announced, as its colour changes in each cell and not just the button. A
    // key can be marked without having a row in this result; then there is nothing to announce.
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, MarkColumn()));
}

bool TDuplicateRowsModel::Marked(int row) const {
    return m_marks && m_marks->IsMarked(m_keys[size_t(row)]);
}

// The late columns of the block of rows around row, by key in one statement. A failure (the file
// went away) leaves them Null: a view paints on.
void TDuplicateRowsModel::ReadLate(int row) const {
    // Blocks start at multiples of 64. Row 130 gives 130 - 2 = 128 as the first row and 192 as the
    // end, or 150 when there are only 150 rows.
    const int first = row - row % LateBlockRows;
    const int last = std::min(rowCount(), first + LateBlockRows);
    std::vector<qint64> keys;
    QHash<qint64, int> rowOf;
    for (int r = first; r < last; ++r) {
        if (m_lateRead[size_t(r)])
            continue;
        // Set before the read, so that a row whose read fails or finds nothing is not queried
        // again at each paint.
        m_lateRead[size_t(r)] = 1;
        ++m_lateRowsRead;
        keys.push_back(m_keys[size_t(r)]);
        rowOf.insert(m_keys[size_t(r)], r);
    }
    if (keys.empty() || !m_db || !m_db->IsOpen())
        return;
    QStringList names;
    for (int c : m_late)
        names << m_columns[size_t(c)].FieldName;
    try {
        TSQLiteStatement byKey(*m_db, BuildRowsByKeySQL(m_tableName, m_keyField, names, keys));
        while (byKey.Step()) {
            // Results are matched by key, so the order in which the statement returns them does
            // not matter.
            const auto found = rowOf.constFind(byKey.ColumnInt64(0));
            if (found == rowOf.constEnd())
                continue;
            // Column 0 of the statement is the key, so the late column number l is read from l +
            // 1.
            for (size_t l = 0; l < m_late.size(); ++l)
                Cell(*found, m_late[l]) = Intern(byKey.ColumnValue(int(l) + 1));
        }
    } catch (const std::exception&) {
    }
}

// The reference points into m_values and may become invalid when Intern adds a value. Use it
// before anything that can read another cell.
const QVariant& TDuplicateRowsModel::Value(int row, int column) const {
    if (!m_lateRead[size_t(row)] && std::find(m_late.begin(), m_late.end(), column) != m_late.end())
        ReadLate(row);
    return m_values[Cell(row, column)];
}

int TDuplicateRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_keys.size());
}

int TDuplicateRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant TDuplicateRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() > MarkColumn())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    // Answered for every column, the mark column included, because a click on a button asks its
    // own cell for the key.
    if (role == TGridRole::Key)
        return QVariant(qlonglong(m_keys[size_t(row)]));
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        if (column != MarkColumn() && !Marked(row))
            return QVariant();
        return QBrush(role == Qt::BackgroundRole ? MarkColor : MarkTextColor);
    }
    // This has to return before the code below, which indexes m_columns; the mark column lies one
    // past its end.
    if (column == MarkColumn())
        return role == TGridRole::DisplayText ? QVariant(Marked(row) ? m_unmarkText : m_markText)
                                              : QVariant();
    switch (role) {
    case TGridRole::DisplayText: {
        const QVariant& value = Value(row, column);
        if (const TEditRepositoryItem* editor = m_columns[size_t(column)].RepositoryItem)
            return editor->DisplayText(value);
        return value.isValid() ? value.toString() : QString();
    }
    case TGridRole::EditValue:
    // Sorting gets the stored value, not the shown text: as numbers 9 comes before 10, as texts it
    // would come after.
    case TGridRole::SortValue:
        return Value(row, column);
    default:
        return QVariant();
    }
}

QVariant TDuplicateRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section > MarkColumn())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Lets the grid tie a column to its item by field name instead of by position.
    if (role == TGridRole::FieldName)
        return section == MarkColumn() ? MarkFieldName : m_columns[size_t(section)].FieldName;
    if (role == Qt::DisplayRole)
        return section == MarkColumn() ? m_markText : m_columns[size_t(section)].Caption;
    return QVariant();
}

Qt::ItemFlags TDuplicateRowsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}
