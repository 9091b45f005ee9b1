/*
 * Presents the engine's lines and sums as a flat, read-only table. Reload copies the lines of both
 * axes and the number of data fields; row and column counts come from these copies, while texts
 * and sums are asked of the engine on demand. When the engine signals Changed, the copies are
 * renewed inside a model reset, so that views drop their old indexes. Each column line spans one
 * table column per data field, which ColumnLine and DataIndexOfColumn take apart again.
 */
#include "TPivotModel.h"

#include <algorithm>

TPivotModel::TPivotModel(TPivotEngine* engine, QObject* parent)
    : QAbstractTableModel(parent), m_engine(engine) {
    Reload();
    connect(engine, &TPivotEngine::Changed, this, [this] {
        beginResetModel();
        Reload();
        endResetModel();
    });
}

void TPivotModel::Reload() {
    m_rows = m_engine ? m_engine->Lines(TPivotAxis::Rows) : QList<TPivotLine>();
    m_columns = m_engine ? m_engine->Lines(TPivotAxis::Columns) : QList<TPivotLine>();
    // At least 1, even without data fields: the count is a divisor below, and each column line
    // still gets one column.
    m_dataCount = m_engine ? int(std::max<qsizetype>(1, m_engine->AreaFields(TPivotArea::Data).size())) : 1;
}

const TPivotLine& TPivotModel::ColumnLine(int column) const {
    return m_columns[column / m_dataCount];
}

int TPivotModel::DataIndexOfColumn(int column) const {
    return column % m_dataCount;
}

int TPivotModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TPivotModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size()) * m_dataCount;
}

QVariant TPivotModel::data(const QModelIndex& index, int role) const {
    if (!m_engine || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TPivotLine& row = m_rows[index.row()];
    const TPivotLine& column = ColumnLine(index.column());
    const int dataIndex = DataIndexOfColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return m_engine->CellText(row, column, dataIndex);
    case ValueRole:
        return m_engine->CellValue(row, column, dataIndex);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case LineKindRole:
        // The row decides first: a grand-total row gives GrandTotal in whatever column. Otherwise
        // a total on either axis gives Total, and only a value row crossing a value column gives
        // Value.
        return int(row.Kind == TPivotLine::Value && column.Kind == TPivotLine::Value ? TPivotLine::Value
                   : row.Kind == TPivotLine::GrandTotal                              ? TPivotLine::GrandTotal
                                                                                     : TPivotLine::Total);
    default:
        return {};
    }
}

QStringList TPivotModel::HeaderPath(Qt::Orientation orientation, int section) const {
    QStringList path;
    if (orientation == Qt::Vertical) {
        const TPivotLine& line = m_rows[section];
        const int levels = m_engine->HeaderLevels(TPivotAxis::Rows);
        qint64 last = 0;
        for (int level = 0; level < levels; ++level) {
            const TPivotHeaderCell cell = m_engine->HeaderCell(TPivotAxis::Rows, line, level);
            // An equal Key at the next level means one merged cell, whose text must enter the path
            // once. Level 0 is exempt because last has no real key yet.
            if (level > 0 && cell.Key == last)
                break;
            path << cell.Text;
            last = cell.Key;
        }
        return path;
    }
    const TPivotLine& line = ColumnLine(section);
    const QList<int> columnFields = m_engine->AreaFields(TPivotArea::Column);
    qint64 last = 0;
    // Runs over the column fields, not HeaderLevels, which may count a further row for the data
    // captions; those are added below.
    for (int level = 0; level < columnFields.size(); ++level) {
        const TPivotHeaderCell cell = m_engine->HeaderCell(TPivotAxis::Columns, line, level);
        if (level > 0 && cell.Key == last)
            break;
        path << cell.Text;
        last = cell.Key;
    }
    const QList<int> dataFields = m_engine->AreaFields(TPivotArea::Data);
    // A single data field under column fields adds no caption. Without column fields the path
    // would be empty, so it gets the caption, or the grand-total text when there is no data field
    // either.
    if (dataFields.size() > 1 || columnFields.isEmpty()) {
        const int field = m_engine->DataFieldOfColumn(section);
        path << (field >= 0 ? m_engine->Field(field).Caption : TPivotEngine::GrandTotalText());
    }
    return path;
}

QVariant TPivotModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const int count = orientation == Qt::Vertical ? rowCount() : columnCount();
    if (!m_engine || section < 0 || section >= count)
        return {};
    if (role == HeaderPathRole)
        return HeaderPath(orientation, section);
    if (role == Qt::DisplayRole) {
        const QStringList path = HeaderPath(orientation, section);
        // The innermost text alone: a path of "2023", "May", "Sales" shows "Sales".
        return path.isEmpty() ? QString() : path.last();
    }
    if (role == LineKindRole)
        return int(orientation == Qt::Vertical ? m_rows[section].Kind : ColumnLine(section).Kind);
    return {};
}

Qt::ItemFlags TPivotModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
