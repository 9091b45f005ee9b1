#pragma once

#include <QImage>
#include <QModelIndex>
#include <QSize>

class QAbstractItemModel;

// The roles every grid view, export and statistic reads from an item model. A column of the items
// model is one field; its display text is the text the field's editor shows, the same everywhere.
namespace TGridRole {
enum : int {
    // The text of the value as every view, export and statistic shows it.
    DisplayText = Qt::DisplayRole,
    // The picture the field's editor shows before that text (a country's flag), as a QIcon;
    // nothing for a value without one.
    Image = Qt::DecorationRole,
    // The value itself, for editing (pictures included).
    EditValue = Qt::EditRole,
    // The row's key (64-bit integer).
    Key = Qt::UserRole + 1,
    // Header only: the field name of the column.
    FieldName = Qt::UserRole + 2,
    // The value itself for sorting and grouping: numbers as numbers, dates as dates, Null as an
    // invalid variant; pictures give nothing.
    SortValue = Qt::UserRole + 3,
    // Sent in dataChanged when a cell's picture has been decoded and can be painted; reading it
    // gives nothing, pictures are asked for through TGridPictureSource.
    Picture = Qt::UserRole + 4,
};
} // namespace TGridRole

// Pictures of a model's cells, decoded and scaled for painting. A view asks only for the cells
// it paints.
class TGridPictureSource {
public:
    virtual ~TGridPictureSource() = default;

    // The cell's picture scaled to fit within size (aspect kept), when it is at hand. Otherwise a
    // null image: the picture is then decoded in the background and the model reports the cell
    // changed with the role TGridRole::Picture once it can be painted. A cell without a picture
    // (Null, or bytes that are no picture) stays a null image and is not reported again.
    virtual QImage CellPicture(const QModelIndex& index, const QSize& size) const = 0;
};

// The picture source behind model, looking through proxy models; index is mapped to the source's
// model on the way. Null when no model in the chain is a picture source.
TGridPictureSource* FindGridPictureSource(const QAbstractItemModel* model, QModelIndex& index);
