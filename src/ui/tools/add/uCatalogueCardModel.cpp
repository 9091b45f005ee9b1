/*
 * Keeps the result cards of a tab as table rows whose cell values are worked out once, in AddCard,
 * and afterwards read by data. Two structures have to agree: m_cards in row order, and m_rowOfId,
 * which maps a card's id to its current row; adding, removing and clearing update both between the
 * begin and end calls that tell the views. A late picture travels from id to row through RowOfCard
 * and then into SetThumbnail, which drops the scaled copy that CellPicture keeps. Handing over an
 * item empties the card's reference but leaves its row in place.
 */
#include "uCatalogueCardModel.h"

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "TImageComboItem.h"
#include "dmImages.h"
#include "uDefaults.h"
#include "uObjs.h"

#include <QIcon>
#include <algorithm>

namespace {

// A text cell is empty when the text is blank once trimmed.
QVariant textCell(const QString& text) {
    // Only the test trims; a text that is not blank is stored with its outer spaces.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

// Indexed by TColumn, as are the captions below, so both lists must follow the order of the enum.
// A missing entry would leave a null pointer at the end.
const char* const kFieldNames[TCatalogueCardModel::ColumnCount] = {
    "Thumb", "Caption", "Name",    "Weight",    "Year",       "Purity",
    "Mint",  "Series",  "Country", "Relevance", "DataPointer"};

// The captions the rows have until the window gives them its own.
const char* const kCaptions[TCatalogueCardModel::ColumnCount] = {
    "Thumbnail", "",     "Name",   "Weight",  "Year",
    "Purity",    "Mint", "Series", "Country", "Search relevance score",
    ""};

} // namespace

QString TCatalogueCardModel::FieldName(int column) {
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(kFieldNames[column]) : QString();
}

TCatalogueCardModel::TCatalogueCardModel(QObject* parent) : QAbstractTableModel(parent) {}

TCatalogueCardModel::~TCatalogueCardModel() = default;

// The item must not be null, since its fields are read at once. Later changes to the item do not
// reach the cells, which hold copies.
quint64 TCatalogueCardModel::AddCard(std::shared_ptr<TMetalAsset> item, const TImagePicture& thumbnail) {
    TCard card;
    // Ids start at 1, which leaves 0 free as CardId's answer for a row that does not exist.
    card.Id = m_nextId++;
    card.Thumbnail = thumbnail;
    auto& v = card.Values;
    v[colThumb] = thumbnail.Empty() ? QVariant() : QVariant(thumbnail.SaveToData());
    v[colCaption] = textCell(item->GetCaption());
    v[colName] = textCell(item->Name);
    v[colWeight] = item->WeightG == 0 ? QVariant() : QVariant(item->WeightG);
    v[colYear] = item->Year == 0 ? QVariant() : QVariant(item->Year);
    v[colPurity] = textCell(item->Purity);
    v[colMint] = textCell(item->MintName);
    v[colSeries] = textCell(item->Series);
    v[colCountry] = textCell(item->Country);
    // Stored even when it is 0, unlike weight and year, where 0 makes an empty cell.
    v[colRelevance] = item->Relevance;
    // Holds the card's id, not an address; the cell is filled exactly as long as the card still
    // has its item.
    v[colDataPointer] = qint64(card.Id);
    // Moved last, because the lines above still read the item through the parameter.
    card.Item = std::move(item);

    const int row = int(m_cards.size());
    beginInsertRows(QModelIndex(), row, row);
    m_cards.push_back(std::move(card));
    // Entered before endInsertRows, so a slot that reacts to the new row can already look it up by
    // id.
    m_rowOfId.insert(m_cards.back().Id, row);
    endInsertRows();
    return m_cards.back().Id;
}

quint64 TCatalogueCardModel::CardId(int row) const {
    return row >= 0 && row < CardCount() ? m_cards[size_t(row)].Id : 0;
}

int TCatalogueCardModel::RowOfCard(quint64 id) const {
    return m_rowOfId.value(id, -1);
}

std::shared_ptr<TMetalAsset> TCatalogueCardModel::Item(int row) const {
    return row >= 0 && row < CardCount() ? m_cards[size_t(row)].Item : nullptr;
}

// The row and its other cells stay. A second call for the same row returns null, and RowOfItem no
// longer finds the card.
std::shared_ptr<TMetalAsset> TCatalogueCardModel::TakeItem(int row) {
    if (row < 0 || row >= CardCount())
        return nullptr;
    TCard& card = m_cards[size_t(row)];
    card.Values[colDataPointer] = QVariant();
    std::shared_ptr<TMetalAsset> item = std::move(card.Item);
    card.Item.reset();
    Q_EMIT dataChanged(index(row, colDataPointer), index(row, colDataPointer));
    return item;
}

int TCatalogueCardModel::RowOfItem(const TMetalAsset* item) const {
    // Cards whose item was handed over hold null, so without this test a null argument would match
    // the first of them.
    if (!item)
        return -1;
    for (int row = 0; row < CardCount(); ++row)
        if (m_cards[size_t(row)].Item.get() == item)
            return row;
    return -1;
}

const TImagePicture& TCatalogueCardModel::Thumbnail(int row) const {
    // Gives a row out of range something to refer to that outlives the call. For a valid row the
    // reference points into m_cards and lasts only until cards are added or removed.
    static const TImagePicture empty;
    return row >= 0 && row < CardCount() ? m_cards[size_t(row)].Thumbnail : empty;
}

void TCatalogueCardModel::SetThumbnail(int row, const TImagePicture& picture) {
    if (row < 0 || row >= CardCount())
        return;
    TCard& card = m_cards[size_t(row)];
    card.Thumbnail = picture;
    card.Values[colThumb] = picture.Empty() ? QVariant() : QVariant(picture.SaveToData());
    // The scaled copy must go with the old picture: CellPicture compares only the size, and would
    // otherwise keep returning the former image for an unchanged size.
    card.Scaled = QImage();
    card.ScaledFor = QSize();
    const QModelIndex cell = index(row, colThumb);
    Q_EMIT dataChanged(cell, cell, {TGridRole::EditValue, TGridRole::Picture});
}

// With 8 cards, the rows 7, 2, 3, 3, 9 become 2, 3, 7; row 7 is removed first, then 2 to 3 as one
// run. Duplicates have to go, as a second 3 would remove the card that had moved into that row.
void TCatalogueCardModel::RemoveCards(QList<int> rows) {
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [this](int row) { return row < 0 || row >= CardCount(); }),
        rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the last, one run of neighbouring rows at a time, so the rows before stay where they are.
    while (!rows.isEmpty()) {
        const int last = rows.takeLast();
        int first = last;
        while (!rows.isEmpty() && rows.last() == first - 1)
            first = rows.takeLast();
        beginRemoveRows(QModelIndex(), first, last);
        m_cards.erase(m_cards.begin() + first, m_cards.begin() + last + 1);
        // The rows behind the gap have shifted, so the map is rebuilt before endRemoveRows lets
        // the views and slots look at the model again.
        RebuildRows();
        endRemoveRows();
    }
}

void TCatalogueCardModel::Clear() {
    // An empty model has no valid row range to announce, as the last row would be -1. The id
    // counter is not reset, so a picture meant for a cleared card cannot land on a new one.
    if (m_cards.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, CardCount() - 1);
    m_cards.clear();
    m_rowOfId.clear();
    endRemoveRows();
}

void TCatalogueCardModel::RebuildRows() {
    m_rowOfId.clear();
    for (int row = 0; row < CardCount(); ++row)
        m_rowOfId.insert(m_cards[size_t(row)].Id, row);
}

int TCatalogueCardModel::rowCount(const QModelIndex& parent) const {
    // The cards form a flat table: only the invalid root index has rows, and a card has no
    // children.
    return parent.isValid() ? 0 : CardCount();
}

int TCatalogueCardModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString TCatalogueCardModel::DisplayText(const TCard& card, int column) const {
    const QVariant& value = card.Values[size_t(column)];
    if (!value.isValid())
        return QString();
    // The thumbnail's bytes and the card's id are not meant for reading, so they give no text. A
    // country shows its raw value while there is no image module to translate it.
    switch (column) {
    case colThumb:
    case colDataPointer:
        return QString();
    case colWeight:
        return WeightToText(value.toDouble());
    case colCountry:
        if (DataModuleImages)
            return DataModuleImages->ImageComboBoxItemCountries->DisplayText(value);
        return value.toString();
    default:
        return value.toString();
    }
}

QVariant TCatalogueCardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= CardCount() || index.column() >= ColumnCount)
        return {};
    const TCard& card = m_cards[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case TGridRole::DisplayText:
        return DisplayText(card, column);
    case Qt::ToolTipRole: {
        // The full text of a cut-off cell; the server's texts are never read as markup.
        const QString text = DisplayText(card, column);
        if (text.isEmpty())
            return {};
        // The tooltip is rich text, hence the escaping; pre-wrap keeps the text's own line breaks
        // and still wraps long lines.
        return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
               QStringLiteral("</p>");
    }
    case TGridRole::EditValue:
    case TGridRole::SortValue:
        // Sorting gets the raw values, so weights can be compared as numbers, 9 before 10, and not
        // as formatted text. Picture data has no useful order and is withheld.
        if (role == TGridRole::SortValue && column == colThumb)
            return {};
        return card.Values[size_t(column)];
    case TGridRole::Key:
        // The id stays with the card while its row changes, so a view can recognise it after
        // removals.
        return qint64(card.Id);
    case TGridRole::Image:
        // The country's flag, as the country editor shows it.
        if (column == colCountry && DataModuleImages) {
            const QIcon flag =
                DataModuleImages->ImageComboBoxItemCountries->DisplayImage(card.Values[colCountry]);
            if (!flag.isNull())
                return flag;
        }
        return {};
    default:
        return {};
    }
}

QVariant TCatalogueCardModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == TGridRole::FieldName)
        return FieldName(section);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kCaptions[section]);
    return {};
}

Qt::ItemFlags TCatalogueCardModel::flags(const QModelIndex& index) const {
    // Read-only cards.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

QImage TCatalogueCardModel::CellPicture(const QModelIndex& index, const QSize& size) const {
    if (!index.isValid() || index.column() != colThumb || index.row() >= CardCount() || size.isEmpty())
        return {};
    const TCard& card = m_cards[size_t(index.row())];
    if (card.Thumbnail.Empty())
        return {};
    // One scaled copy is kept per card, under the size asked for and not the size reached, since
    // the proportions usually make them differ: a 400 x 200 picture asked for at 100 x 100 becomes
    // 100 x 50. Views that ask for different sizes in turn cause a new scaling each time.
    if (card.ScaledFor != size || card.Scaled.isNull()) {
        const QImage& image = card.Thumbnail.Image();
        const QSize shown = image.size().scaled(size, Qt::KeepAspectRatio);
        card.Scaled = image.size() == shown
                          ? image
                          : image.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        card.ScaledFor = size;
    }
    return card.Scaled;
}
