/*
 * Adapts a data set to Qt's table interface by translating its signals into model notifications
 * and answering views from cached row and column counts. Structural changes arrive as pairs: the
 * first signal raises the change counter and calls a begin method, the second updates the count,
 * calls the matching end method and lowers the counter. The counts therefore describe what views
 * have been told, which can differ from the data set in between. Display texts and images come
 * from two process-wide resolvers, turned into one function per field and kept by field index.
 */
#include "uLWDataSetModel.h"

#include "uLWDataSet.h"
#include "uLWPictureLoader.h"

#include <algorithm>
#include <exception>
#include <set>

namespace {

// Returns a reference to a function-local static, so the resolver exists from the first call on
// and the setter can assign through it.
TLWDisplayTextResolver& displayTextResolver() {
    static TLWDisplayTextResolver resolver;
    return resolver;
}

TLWDisplayImageResolver& displayImageResolver() {
    static TLWDisplayImageResolver resolver;
    return resolver;
}

// Every model alive, so that a new resolver reaches them all (user-interface thread only).
std::set<TLWDataSetModel*>& liveModels() {
    static std::set<TLWDataSetModel*> models;
    return models;
}

} // namespace

// The resolver is stored before ResolveAll, which makes each live model read it again. An empty
// function is accepted too: the text lists then stay empty and the display role gives raw values.
void TLWDataSetModel::SetDisplayTextResolver(TLWDisplayTextResolver resolver) {
    displayTextResolver() = std::move(resolver);
    ResolveAll({Qt::DisplayRole});
}

void TLWDataSetModel::SetDisplayImageResolver(TLWDisplayImageResolver resolver) {
    displayImageResolver() = std::move(resolver);
    ResolveAll({TGridRole::Image});
}

void TLWDataSetModel::ResolveAll(const QList<int>& roles) {
    for (TLWDataSetModel* model : liveModels()) {
        // Rebuilds both lists whichever resolver changed; roles only narrows what views are told.
        model->ResolveDisplayTexts();
        // Without a row and a column there is no valid corner index to report, so an empty model
        // stays silent.
        if (model->m_rowCount > 0 && model->m_columnCount > 0)
            Q_EMIT model->dataChanged(model->index(0, 0),
                                      model->index(model->m_rowCount - 1, model->m_columnCount - 1), roles);
    }
}

TLWDataSetModel::TLWDataSetModel(TLWDataSet* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet) {
    liveModels().insert(this);
    // Takes the counts before any signal is connected, so the first row change adds to a correct
    // base. A null data set gives an empty table, and the constructor then ends without
    // connections.
    TakeLayout();
    if (!dataSet)
        return;
    connect(&TLWPictureLoader::Of(*dataSet), &TLWPictureLoader::PictureReady, this,
            &TLWDataSetModel::OnPictureReady);
    connect(dataSet, &TLWDataSet::AboutToReset, this, &TLWDataSetModel::OnAboutToReset);
    connect(dataSet, &TLWDataSet::ResetDone, this, &TLWDataSetModel::OnResetDone);
    // The counter rises before beginInsertRows, because that call already notifies views and
    // Changing must be true by then. OnRowsInserted closes the pair.
    connect(dataSet, &TLWDataSet::RowsAboutToBeInserted, this, [this](int first, int last) {
        BeginChange();
        beginInsertRows(QModelIndex(), first, last);
    });
    connect(dataSet, &TLWDataSet::RowsInserted, this, &TLWDataSetModel::OnRowsInserted);
    connect(dataSet, &TLWDataSet::RowsAboutToBeRemoved, this, [this](int first, int last) {
        BeginChange();
        beginRemoveRows(QModelIndex(), first, last);
    });
    connect(dataSet, &TLWDataSet::RowsRemoved, this, &TLWDataSetModel::OnRowsRemoved);
    // Qt wants the row before which the moved one lands. Moving row 2 to 5 passes 6, while moving
    // row 5 to 2 passes 2.
    connect(dataSet, &TLWDataSet::RowAboutToBeMoved, this, [this](int from, int to) {
        BeginChange();
        // Qt counts the destination before the move.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    });
    // A move leaves the row count as it is, so there is nothing to update before the end call.
    connect(dataSet, &TLWDataSet::RowMoved, this, [this](int, int) {
        endMoveRows();
        EndChange();
    });
    connect(dataSet, &TLWDataSet::RowChanged, this, &TLWDataSetModel::OnRowChanged);
    connect(dataSet, &TLWDataSet::RowsChanged, this, &TLWDataSetModel::OnRowsChanged);
    connect(dataSet, &TLWDataSet::CellChanged, this, &TLWDataSetModel::OnCellChanged);
    connect(dataSet, &TLWDataSet::CalculatedChanged, this, &TLWDataSetModel::OnCalculatedChanged);
    connect(dataSet, &TLWDataSet::FieldsChanged, this, &TLWDataSetModel::OnFieldsChanged);
    // QObject emits this from its destructor, when m_dataSet has already been cleared and the
    // derived part is gone. The handler therefore works on the model's own members alone and
    // leaves views an empty table.
    connect(dataSet, &QObject::destroyed, this, [this] {
        BeginChange();
        beginResetModel();
        m_columnCount = 0;
        m_displayTexts.clear();
        m_rowCount = 0;
        endResetModel();
        EndChange();
    });
}

void TLWDataSetModel::EndChange() {
    // Changes may nest. With two open, the first end takes the counter from 2 to 1 silently and
    // the second reaches 0 and emits.
    if (--m_changing == 0)
        Q_EMIT ChangeTold();
}

TLWDataSetModel::~TLWDataSetModel() {
    // Without this, the next ResolveAll would call into a destroyed model.
    liveModels().erase(this);
}

// Leaves each list either empty, when its resolver is unset, or with one entry per field. An entry
// may itself be an empty function, so readers must test both the list size and the entry.
void TLWDataSetModel::ResolveDisplayTexts() {
    m_displayTexts.clear();
    m_displayImages.clear();
    if (!m_dataSet)
        return;
    // Once per field, so that a cell asks nothing of the repository by name.
    if (displayTextResolver()) {
        m_displayTexts.reserve(size_t(m_dataSet->FieldCount()));
        for (int i = 0; i < m_dataSet->FieldCount(); ++i)
            m_displayTexts.push_back(displayTextResolver()(*m_dataSet->Field(i)));
    }
    if (displayImageResolver()) {
        m_displayImages.reserve(size_t(m_dataSet->FieldCount()));
        for (int i = 0; i < m_dataSet->FieldCount(); ++i)
            m_displayImages.push_back(displayImageResolver()(*m_dataSet->Field(i)));
    }
}

// The picture is identified by key because its row may have moved since it was requested; the row
// is looked up on arrival. A key that no longer has a row within the told count is dropped.
void TLWDataSetModel::OnPictureReady(qint64 key, int field) {
    const int column = ColumnOfField(field);
    if (!m_dataSet || column < 0 || m_resetting)
        return;
    const int row = m_dataSet->RowOfKey(key);
    if (row < 0 || row >= m_rowCount)
        return;
    const QModelIndex cell = index(row, column);
    // Naming only the picture role tells views to repaint the cell without treating its value as
    // changed.
    Q_EMIT dataChanged(cell, cell, {PictureRole});
}

QImage TLWDataSetModel::CellPicture(const QModelIndex& index, const QSize& size) const {
    const TLWField* field =
        index.isValid() && index.row() < m_rowCount ? FieldOfColumn(index.column()) : nullptr;
    // A non-null field also proves that the data set is alive, since FieldOfColumn checks it.
    // While a reset is pending the rows are in transition, so no picture is requested.
    if (!field || field->Kind() != TLWFieldKind::Blob || m_resetting)
        return QImage();
    return TLWPictureLoader::Of(*m_dataSet).Picture(index.row(), field->Index(), size);
}

int TLWDataSetModel::FieldCount() const {
    return m_dataSet ? m_dataSet->FieldCount() : 0;
}

// Outside the constructor, call this only between beginResetModel and endResetModel, since it
// replaces both counts at once.
void TLWDataSetModel::TakeLayout() {
    m_columnCount = FieldCount();
    m_rowCount = m_dataSet ? m_dataSet->RecordCount() : 0;
    ResolveDisplayTexts();
}

void TLWDataSetModel::OnAboutToReset() {
    // A repeated announcement is ignored, so one begin answers the single end in OnResetDone.
    if (m_resetting)
        return;
    m_resetting = true;
    BeginChange();
    beginResetModel();
}

void TLWDataSetModel::OnResetDone() {
    // The end may come without an announcement; the reset is then opened here to keep begin and
    // end paired.
    if (!m_resetting) {
        BeginChange();
        beginResetModel();
    }
    TakeLayout();
    // Cleared before endResetModel, because views react to that call at once and CellPicture would
    // still refuse them.
    m_resetting = false;
    endResetModel();
    EndChange();
}

void TLWDataSetModel::OnRowsInserted(int first, int last) {
    // The range is inclusive: rows 3 to 5 add 3. The count must grow before endInsertRows, after
    // which views ask for the new rows.
    m_rowCount += last - first + 1;
    endInsertRows();
    EndChange();
}

void TLWDataSetModel::OnRowsRemoved(int first, int last) {
    m_rowCount -= last - first + 1;
    endRemoveRows();
    EndChange();
}

void TLWDataSetModel::OnRowChanged(int row) {
    if (row < 0 || row >= m_rowCount || m_columnCount == 0)
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, m_columnCount - 1));
}

void TLWDataSetModel::OnRowsChanged(int first, int last, const QList<int>& fields) {
    // Clamps the range to the rows views know: with 10 rows, 8 to 12 becomes 8 to 9. A range
    // wholly outside ends up reversed and is dropped below.
    first = std::max(first, 0);
    last = std::min(last, m_rowCount - 1);
    if (first > last || m_columnCount == 0)
        return;
    // An empty list means that any field may have changed, so whole rows are reported.
    if (fields.isEmpty()) {
        Q_EMIT dataChanged(index(first, 0), index(last, m_columnCount - 1));
        return;
    }
    // Told as runs of neighbouring columns, so that views sorting or grouping by a column that
    // kept its values leave their order alone.
    std::vector<int> columns;
    columns.reserve(size_t(fields.size()));
    for (const int field : fields)
        if (const int column = ColumnOfField(field); column >= 0)
            columns.push_back(column);
    std::sort(columns.begin(), columns.end());
    // A duplicate would break a run, as it is not its neighbour plus one. Fields 4, 1, 2, 2 become
    // 1, 2, 4 and are told as columns 1 to 2, then column 4.
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (size_t i = 0; i < columns.size();) {
        size_t end = i + 1;
        while (end < columns.size() && columns[end] == columns[end - 1] + 1)
            ++end;
        Q_EMIT dataChanged(index(first, columns[i]), index(last, columns[end - 1]));
        i = end;
    }
}

void TLWDataSetModel::FieldDisplayChanged(const QString& fieldName) {
    const int column = ColumnOfField(fieldName);
    if (column < 0 || m_rowCount == 0)
        return;
    Q_EMIT dataChanged(index(0, column), index(m_rowCount - 1, column));
}

void TLWDataSetModel::OnCellChanged(int row, int field) {
    const int column = ColumnOfField(field);
    if (row < 0 || row >= m_rowCount || column < 0)
        return;
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell);
}

// Reports one block from the first calculated column to the last, including other columns between
// them. With calculated columns 3 and 6, columns 3 to 6 are reported for all rows.
void TLWDataSetModel::OnCalculatedChanged() {
    int first = -1, last = -1;
    for (int c = 0; c < m_columnCount; ++c) {
        if (m_dataSet->Field(c)->Role() != TLWFieldRole::Calculated)
            continue;
        if (first < 0)
            first = c;
        last = c;
    }
    if (first < 0 || m_rowCount == 0)
        return;
    Q_EMIT dataChanged(index(0, first), index(m_rowCount - 1, last));
}

void TLWDataSetModel::OnFieldsChanged() {
    // Runs before views are notified, so that they find the new display functions when they ask
    // again.
    ResolveDisplayTexts();
    // Labels and the fields' own visibility change no column: only a new set of fields does (the
    // fields made from a statement, which come with opening).
    if (FieldCount() != m_columnCount) {
        BeginChange();
        beginResetModel();
        TakeLayout();
        endResetModel();
        EndChange();
    } else if (m_columnCount > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columnCount - 1);
    }
}

// The guard the other methods lean on: a non-null result means that the data set is alive and the
// column is within the told count.
TLWField* TLWDataSetModel::FieldOfColumn(int column) const {
    if (!m_dataSet || column < 0 || column >= m_columnCount)
        return nullptr;
    return m_dataSet->Field(column);
}

int TLWDataSetModel::ColumnOfField(int fieldIndex) const {
    return fieldIndex >= 0 && fieldIndex < m_columnCount ? fieldIndex : -1;
}

int TLWDataSetModel::ColumnOfField(const QString& fieldName) const {
    const TLWField* field = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    return field ? ColumnOfField(field->Index()) : -1;
}

int TLWDataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int TLWDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columnCount;
}

// Rows are checked against the told count, not the data set's own. Roles not handled here give an
// empty variant, which leaves the choice to the view.
QVariant TLWDataSetModel::data(const QModelIndex& index, int role) const {
    const TLWField* field =
        index.isValid() && index.row() < m_rowCount ? FieldOfColumn(index.column()) : nullptr;
    if (!field)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        if (field->Kind() == TLWFieldKind::Blob)
            return QVariant();
        const QVariant value = m_dataSet->Value(index.row(), field->Index());
        const size_t f = size_t(field->Index());
        if (f < m_displayTexts.size() && m_displayTexts[f])
            return m_displayTexts[f](value);
        return value;
    }
    case TGridRole::Image: {
        const size_t f = size_t(field->Index());
        // The value is read only once an image function is known to exist and the field is not a
        // blob.
        if (f >= m_displayImages.size() || !m_displayImages[f] || field->Kind() == TLWFieldKind::Blob)
            return QVariant();
        const QIcon image = m_displayImages[f](m_dataSet->Value(index.row(), field->Index()));
        // A null icon becomes an empty variant, so a view sees no image at all instead of a blank
        // one.
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case SortRole:
        if (field->Kind() == TLWFieldKind::Blob)
            return QVariant();
        return m_dataSet->Value(index.row(), field->Index());
    case Qt::EditRole:
        try {
            return m_dataSet->Value(index.row(), field->Index());
        } catch (const std::exception&) {
            // A picture that cannot be read while a view paints shows as empty; the view would
            // otherwise fail on every paint.
            return QVariant();
        }
    case KeyRole:
        return QVariant(qlonglong(m_dataSet->KeyOf(index.row())));
    default:
        return QVariant();
    }
}

bool TLWDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TLWField* field = index.isValid() && index.row() < m_rowCount ? FieldOfColumn(index.column()) : nullptr;
    if (!field || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (m_dataSet->CurrentRow() != index.row())
        m_dataSet->MoveTo(index.row());
    // The move may not end on the requested row. Assigning regardless would write the value into
    // whichever row is current.
    if (m_dataSet->CurrentRow() != index.row())
        return false;
    // Edit state must come before the assignment. No dataChanged is emitted here; OnCellChanged
    // passes on what the data set reports.
    m_dataSet->Edit();
    field->SetValue(value);
    return true;
}

Qt::ItemFlags TLWDataSetModel::flags(const QModelIndex& index) const {
    const TLWField* field = index.isValid() ? FieldOfColumn(index.column()) : nullptr;
    if (!field)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Calculated fields, among others, fall outside these two roles and stay read-only whatever
    // the data set permits.
    const bool writable = field->Role() == TLWFieldRole::Stored || field->Role() == TLWFieldRole::Internal;
    if (writable && !field->ReadOnly() && m_dataSet->CanModify())
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant TLWDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        const TLWField* field = FieldOfColumn(section);
        if (!field)
            return QVariant();
        if (role == Qt::DisplayRole)
            return field->DisplayLabel();
        if (role == FieldNameRole)
            return field->FieldName();
        return QVariant();
    }
    // Vertical headers keep Qt's default, which numbers rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
