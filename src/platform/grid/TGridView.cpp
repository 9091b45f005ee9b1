/*
 * Builds on the per-item getters and setters to decode a cell's picture and to save and restore a
 * layout. Layout entries are tied to items by field name, so a layout still applies after item
 * numbers change. Restoring runs inside one update in a fixed order: positions, visibility and
 * widths, sorting, then grouping for a table or the card width for other views.
 */
#include "TGridView.h"

#include "TImagePicture.h"

#include <algorithm>

TGridView::~TGridView() = default;

// Returns a null image for an item without pictures, an empty size or an empty value. The size
// asked of the decoder keeps the proportions but is at least one pixel each way: 4000x10 fitted
// into 100x100 gives 100x0, raised to 100x1.
QImage TGridView::CellPicture(int record, int item, const QSize& size) const {
    if (!ItemIsPicture(item) || size.isEmpty())
        return {};
    const QByteArray bytes = Value(record, item).toByteArray();
    if (bytes.isEmpty())
        return {};
    // Read at the size asked for where the format allows it, within the bounds of every picture.
    return TImagePicture::DecodeFitted(
        bytes, [size](QSize own) { return own.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)); });
}

// Names must match exactly, case included; the first of equal names wins.
int TGridView::FindItemByFieldName(const QString& fieldName) const {
    const int count = ItemCount();
    for (int item = 0; item < count; ++item) {
        if (ItemFieldName(item) == fieldName)
            return item;
    }
    return -1;
}

TGridViewLayout TGridView::SaveLayout() const {
    TGridViewLayout layout;
    const int count = ItemCount();
    layout.Items.reserve(count);
    for (int item = 0; item < count; ++item) {
        TGridViewLayoutItem entry;
        entry.FieldName = ItemFieldName(item);
        entry.Visible = ItemVisible(item);
        entry.Position = ItemPosition(item);
        entry.Width = ItemWidth(item);
        entry.SortIndex = ItemSortIndex(item);
        entry.SortOrder = entry.SortIndex >= 0 ? ItemSortOrder(item) : TGridSortOrder::None;
        entry.GroupIndex = IsTableView() ? ItemGroupIndex(item) : -1;
        layout.Items.append(entry);
    }
    layout.CardWidth = CardWidth();
    return layout;
}

void TGridView::RestoreLayout(const TGridViewLayout& layout) {
    struct TFound {
        int Item;
        const TGridViewLayoutItem* Entry;
    };
    QList<TFound> found;
    // Entries for fields the view lacks are skipped. The pointers kept here refer into
    // layout.Items.
    for (const TGridViewLayoutItem& entry : layout.Items) {
        const int item = FindItemByFieldName(entry.FieldName);
        if (item >= 0)
            found.append({item, &entry});
    }
    BeginUpdate();
    // The destructor ends the update on every way out, after the last setter has run.
    struct TEnd {
        TGridView* view;
        ~TEnd() { view->EndUpdate(); }
    } end{this};
    // Positions first, lowest first, so that each move lands where the layout put it even when
    // the view has items the layout does not know.
    QList<TFound> byPosition = found;
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [](const TFound& a, const TFound& b) { return a.Entry->Position < b.Entry->Position; });
    // Bounds the saved positions: with 5 items, 7 becomes 4.
    const int count = ItemCount();
    for (const TFound& f : byPosition)
        SetItemPosition(f.Item, std::clamp(f.Entry->Position, 0, std::max(0, count - 1)));
    for (const TFound& f : found) {
        SetItemVisible(f.Item, f.Entry->Visible);
        if (f.Entry->Width > 0)
            SetItemWidth(f.Item, f.Entry->Width);
    }
    // Sort and group places likewise lowest first: each is inserted among those set before it.
    QList<TFound> bySort = found;
    // Unsorted items come first: places 1, -1, 0 are applied as -1, 0, 1.
    std::stable_sort(bySort.begin(), bySort.end(), [](const TFound& a, const TFound& b) {
        return a.Entry->SortIndex < b.Entry->SortIndex;
    });
    for (const TFound& f : bySort)
        SetItemSorting(f.Item, f.Entry->SortIndex,
                       f.Entry->SortIndex >= 0 ? f.Entry->SortOrder : TGridSortOrder::None);
    if (IsTableView()) {
        QList<TFound> byGroup = found;
        std::stable_sort(byGroup.begin(), byGroup.end(), [](const TFound& a, const TFound& b) {
            return a.Entry->GroupIndex < b.Entry->GroupIndex;
        });
        for (const TFound& f : byGroup)
            SetItemGroupIndex(f.Item, f.Entry->GroupIndex);
    }
    if (layout.CardWidth > 0 && !IsTableView())
        SetCardWidth(layout.CardWidth);
}
