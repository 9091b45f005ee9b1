/*
 * Serves one record to a grid as a single row whose columns are the fields. Fields are added
 * first, then values are set by column; the field's editor turns a value into text or an icon when
 * a view asks through data(), so no formatted text is stored. Changes go out through Changed(), at
 * once or, inside a BeginChange/EndChange pair, at the outermost end. Picture bytes are decoded at
 * the first CellPicture call and the result stays with the field until its value is set again.
 */
#include "uDetailPaneModel.h"

#include "TEditRepositoryItem.h"

#include <QIcon>
#include <QImage>

namespace {

// Logos are small; bigger data is not decoded for the pane.
constexpr qsizetype kMaxPictureBytes = 16 * 1024 * 1024;

} // namespace

TDetailPaneModel::TDetailPaneModel(QObject* parent) : QAbstractTableModel(parent) {}

TDetailPaneModel::~TDetailPaneModel() = default;

// The new column is the current field count, so columns run from 0 in the order of adding and keep
// their numbers, as nothing here removes a field. A name added twice gets two columns, and
// ColumnOf then finds the later one.
int TDetailPaneModel::AddField(const QString& name, const TEditRepositoryItem* editor) {
    const int column = int(m_fields.size());
    beginInsertColumns(QModelIndex(), column, column);
    TField field;
    field.Name = name;
    field.Editor = editor;
    m_fields.append(field);
    m_columnOf.insert(name, column);
    endInsertColumns();
    return column;
}

void TDetailPaneModel::SetEditor(int column, const TEditRepositoryItem* editor) {
    if (column < 0 || column >= m_fields.size() || m_fields[column].Editor == editor)
        return;
    // The decoded picture is kept, because it depends on the value's bytes and not on the editor.
    m_fields[column].Editor = editor;
    Changed(column);
}

const TEditRepositoryItem* TDetailPaneModel::Editor(int column) const {
    return column >= 0 && column < m_fields.size() ? m_fields[column].Editor : nullptr;
}

QVariant TDetailPaneModel::Value(int column) const {
    return column >= 0 && column < m_fields.size() ? m_fields[column].Value : QVariant();
}

void TDetailPaneModel::SetValue(int column, const QVariant& value) {
    if (column < 0 || column >= m_fields.size())
        return;
    TField& field = m_fields[column];
    field.Value = value;
    // The cached picture belongs to the old bytes; without this reset CellPicture would go on
    // returning it.
    field.Picture = QImage();
    field.Decoded = false;
    Changed(column);
}

QString TDetailPaneModel::DisplayText(int column) const {
    if (column < 0 || column >= m_fields.size())
        return QString();
    const TField& field = m_fields[column];
    if (field.Editor)
        return field.Editor->DisplayText(field.Value);
    return field.Value.isValid() && !field.Value.isNull() ? field.Value.toString() : QString();
}

void TDetailPaneModel::BeginChange() {
    ++m_changeDepth;
}

// Pairs may nest: after two BeginChange calls and three SetValue calls, the first EndChange lowers
// the depth from 2 to 1 and stays silent, the second reaches 0 and emits one signal over the whole
// row. An EndChange without a begin does nothing.
void TDetailPaneModel::EndChange() {
    if (m_changeDepth > 0 && --m_changeDepth == 0 && m_changed) {
        m_changed = false;
        if (!m_fields.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(0, int(m_fields.size()) - 1));
    }
}

void TDetailPaneModel::Changed(int column) {
    if (m_changeDepth > 0) {
        m_changed = true;
        return;
    }
    Q_EMIT dataChanged(index(0, column), index(0, column));
}

int TDetailPaneModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

int TDetailPaneModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant TDetailPaneModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() != 0 || index.column() >= m_fields.size())
        return {};
    switch (role) {
    case TGridRole::DisplayText:
        return DisplayText(index.column());
    case TGridRole::Image: {
        // The picture the row's editor shows before the text (the country's flag).
        const TField& field = m_fields[index.column()];
        const QIcon image = field.Editor ? field.Editor->DisplayImage(field.Value) : QIcon();
        return image.isNull() ? QVariant() : QVariant(image);
    }
    case TGridRole::EditValue:
    case TGridRole::SortValue:
        return m_fields[index.column()].Value;
    case TGridRole::Key:
        // With a single record, a constant key is enough to identify it.
        return qint64(0);
    default:
        return {};
    }
}

QVariant TDetailPaneModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return {};
    // The name identifies the field; it is no caption. The pane's rows take theirs from the
    // language, and a row without one (the mint's logo) shows none.
    if (role == TGridRole::FieldName)
        return m_fields[section].Name;
    return {};
}

Qt::ItemFlags TDetailPaneModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QImage TDetailPaneModel::CellPicture(const QModelIndex& index, const QSize& size) const {
    if (!index.isValid() || index.row() != 0 || index.column() >= m_fields.size() || size.isEmpty())
        return {};
    const TField& field = m_fields[index.column()];
    if (!field.Decoded) {
        // Set before the attempt, so empty, oversized or undecodable data is tried once and not at
        // every paint. The cache members are mutable because this method is const.
        field.Decoded = true;
        const QByteArray bytes = field.Value.toByteArray();
        if (!bytes.isEmpty() && bytes.size() <= kMaxPictureBytes)
            field.Picture = QImage::fromData(bytes);
    }
    if (field.Picture.isNull())
        return {};
    // Pictures are shrunk but not enlarged: 400 x 200 in a 100 x 100 cell becomes 100 x 50, while
    // 40 x 20 is returned as it is.
    if (field.Picture.width() <= size.width() && field.Picture.height() <= size.height())
        return field.Picture;
    return field.Picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
