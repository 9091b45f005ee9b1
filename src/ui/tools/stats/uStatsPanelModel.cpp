/*
 * Presents a flat list of values as a table with a single row, where a value's position in the
 * list is its column number. SetValues swaps the list inside a model reset, so attached views drop
 * their old indexes and ask for counts, cells and headers again.
 */
#include "uStatsPanelModel.h"

#include "TGridRoles.h"

QString TStatsPanelModel::FieldNameOf(int column) {
    return QStringLiteral("Value%1").arg(column);
}

void TStatsPanelModel::SetValues(QList<QVariant> values) {
    beginResetModel();
    m_values = std::move(values);
    endResetModel();
}

int TStatsPanelModel::rowCount(const QModelIndex& parent) const {
    // A cell has no children, hence 0 under a valid parent. An empty list gives no row at all.
    return parent.isValid() || m_values.isEmpty() ? 0 : 1;
}

int TStatsPanelModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_values.size());
}

QVariant TStatsPanelModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() != 0 || index.column() >= m_values.size())
        return QVariant();
    const QVariant& value = m_values[index.column()];
    switch (role) {
    case TGridRole::DisplayText:
        return value.toString();
    // Editing and sorting get the value with its type, so numbers compare as numbers, not as text.
    case TGridRole::EditValue:
    case TGridRole::SortValue:
        return value;
    default:
        return QVariant();
    }
}

QVariant TStatsPanelModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < m_values.size()) {
        if (role == TGridRole::FieldName)
            return FieldNameOf(section);
        // Every row has a caption of its own; an empty one (a mint the file does not know) stays empty.
        if (role == Qt::DisplayRole)
            return QString();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
