#include "uDuplicateRowsModel.h"

#include "TEditRepositoryItem.h"
#include "TGridRoles.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QBrush>
#include <QHash>

#include <algorithm>

const QString TDuplicateRowsModel::MarkFieldName = QStringLiteral("#Mark");
const QColor TDuplicateRowsModel::MarkColor = QColor(255, 0, 0);

TDuplicateRowsModel::TDuplicateRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDuplicateRowsModel::SetColumns(const std::vector<TDuplicateField>& columns) {
    beginResetModel();
    m_columns = columns;
    m_rows.clear();
    m_late.clear();
    m_db = nullptr;
    endResetModel();
}

void TDuplicateRowsModel::SetButtonTexts(const QString& markText, const QString& unmarkText) {
    m_markText = markText;
    m_unmarkText = unmarkText;
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, MarkColumn()), index(rowCount() - 1, MarkColumn()));
}

void TDuplicateRowsModel::Search(const TSQLiteConnection& db, const QString& tableName,
                                 const QString& keyField, const TDuplicateFieldSet& fieldSet) {
    beginResetModel();
    m_rows.clear();
    m_late.clear();
    m_lateRowsRead = 0;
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
        for (const QString& name : std::as_const(early))
            statementColumn.push_back(name.compare(keyField, Qt::CaseInsensitive) == 0 ? 0 : -1);
        int next = 1;
        for (int& c : statementColumn)
            if (c < 0)
                c = next++;
        while (rows.Step()) {
            TRow row;
            row.Key = rows.ColumnInt64(0);
            row.Values.resize(m_columns.size());
            for (size_t e = 0; e < earlyColumns.size(); ++e)
                row.Values[size_t(earlyColumns[e])] = rows.ColumnValue(statementColumn[e]);
            row.LateRead = m_late.empty();
            m_rows.push_back(std::move(row));
        }
    } catch (...) {
        m_rows.clear();
        m_db = nullptr;
        endResetModel();
        throw;
    }
    endResetModel();
}

void TDuplicateRowsModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_db = nullptr;
    endResetModel();
}

qint64 TDuplicateRowsModel::KeyOf(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].Key : 0;
}

int TDuplicateRowsModel::RowOfKey(qint64 key) const {
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [key](const TRow& row) { return row.Key == key; });
    return found == m_rows.end() ? -1 : int(found - m_rows.begin());
}

void TDuplicateRowsModel::MarkChanged(qint64 key) {
    const int row = RowOfKey(key);
    if (row >= 0)
        Q_EMIT dataChanged(index(row, 0), index(row, MarkColumn()));
}

bool TDuplicateRowsModel::Marked(int row) const {
    return m_marks && m_marks->IsMarked(m_rows[size_t(row)].Key);
}

// The late columns of the block of rows around row, by key in one statement. A failure (the file
// went away) leaves them Null: a view paints on.
void TDuplicateRowsModel::ReadLate(int row) const {
    const int first = row - row % LateBlockRows;
    const int last = std::min(rowCount(), first + LateBlockRows);
    std::vector<qint64> keys;
    QHash<qint64, int> rowOf;
    for (int r = first; r < last; ++r) {
        TRow& block = m_rows[size_t(r)];
        if (block.LateRead)
            continue;
        block.LateRead = true;
        ++m_lateRowsRead;
        keys.push_back(block.Key);
        rowOf.insert(block.Key, r);
    }
    if (keys.empty() || !m_db || !m_db->IsOpen())
        return;
    QStringList names;
    for (int c : m_late)
        names << m_columns[size_t(c)].FieldName;
    try {
        TSQLiteStatement byKey(*m_db, BuildRowsByKeySQL(m_tableName, m_keyField, names, keys));
        while (byKey.Step()) {
            const auto found = rowOf.constFind(byKey.ColumnInt64(0));
            if (found == rowOf.constEnd())
                continue;
            TRow& target = m_rows[size_t(*found)];
            for (size_t l = 0; l < m_late.size(); ++l)
                target.Values[size_t(m_late[l])] = byKey.ColumnValue(int(l) + 1);
        }
    } catch (const std::exception&) {
    }
}

const QVariant& TDuplicateRowsModel::Value(int row, int column) const {
    if (!m_rows[size_t(row)].LateRead && std::find(m_late.begin(), m_late.end(), column) != m_late.end())
        ReadLate(row);
    return m_rows[size_t(row)].Values[size_t(column)];
}

int TDuplicateRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TDuplicateRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant TDuplicateRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() > MarkColumn())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (role == TGridRole::Key)
        return QVariant(qlonglong(m_rows[size_t(row)].Key));
    if (role == Qt::BackgroundRole)
        return column == MarkColumn() || Marked(row) ? QVariant(QBrush(MarkColor)) : QVariant();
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
    case TGridRole::SortValue:
        return Value(row, column);
    default:
        return QVariant();
    }
}

QVariant TDuplicateRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section > MarkColumn())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == TGridRole::FieldName)
        return section == MarkColumn() ? MarkFieldName : m_columns[size_t(section)].FieldName;
    if (role == Qt::DisplayRole)
        return section == MarkColumn() ? m_markText : m_columns[size_t(section)].Caption;
    return QVariant();
}

Qt::ItemFlags TDuplicateRowsModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
