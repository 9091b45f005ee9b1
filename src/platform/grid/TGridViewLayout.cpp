/*
 * Turns a view layout into compact JSON and back. Writing copies the fields out as they stand;
 * reading treats the text as untrusted in shape, so missing or mistyped values fall back to
 * defaults and numbers are forced into range. A text that is refused as a whole gives nothing,
 * while one bad entry costs just that entry. The two helpers at the end hold the checks that do
 * not depend on this layout's own keys.
 */
#include "TGridViewLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

// Writer and reader share these keys. Changing one makes layouts already stored lose that value,
// because the reader then takes its default.
const QString kItems = QStringLiteral("items");
const QString kCardWidth = QStringLiteral("cardWidth");
const QString kField = QStringLiteral("field");
const QString kVisible = QStringLiteral("visible");
const QString kPosition = QStringLiteral("position");
const QString kWidth = QStringLiteral("width");
const QString kSortIndex = QStringLiteral("sortIndex");
const QString kSortOrder = QStringLiteral("sortOrder");
const QString kGroupIndex = QStringLiteral("groupIndex");

// The order is stored as a word, not as the enum's number, so reordering the enum does not change
// the meaning of stored layouts.
QString sortOrderName(TGridSortOrder order) {
    switch (order) {
    case TGridSortOrder::Ascending:
        return QStringLiteral("ascending");
    case TGridSortOrder::Descending:
        return QStringLiteral("descending");
    case TGridSortOrder::None:
        break;
    }
    return QStringLiteral("none");
}

TGridSortOrder sortOrderOf(const QString& name) {
    if (name == QLatin1String("ascending"))
        return TGridSortOrder::Ascending;
    if (name == QLatin1String("descending"))
        return TGridSortOrder::Descending;
    return TGridSortOrder::None;
}

} // namespace

QByteArray TGridViewLayout::ToText() const {
    QJsonArray items;
    for (const TGridViewLayoutItem& item : Items) {
        QJsonObject o;
        o.insert(kField, item.FieldName);
        o.insert(kVisible, item.Visible);
        o.insert(kPosition, item.Position);
        o.insert(kWidth, item.Width);
        o.insert(kSortIndex, item.SortIndex);
        o.insert(kSortOrder, sortOrderName(item.SortOrder));
        o.insert(kGroupIndex, item.GroupIndex);
        items.append(o);
    }
    QJsonObject root;
    root.insert(kItems, items);
    root.insert(kCardWidth, CardWidth);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<TGridViewLayout> TGridViewLayout::FromText(const QByteArray& text) {
    const std::optional<QJsonObject> object = LayoutObject(text, MaxBytes);
    if (!object)
        return std::nullopt;
    const QJsonObject& root = *object;
    // A missing or mistyped list reads as an empty array, so "{}" is a valid layout with no items
    // and card width -1.
    const QJsonArray items = root.value(kItems).toArray();
    if (items.size() > MaxItems)
        return std::nullopt;
    TGridViewLayout layout;
    layout.CardWidth = LayoutInt(root.value(kCardWidth), -1, MaxWidth, -1);
    QSet<QString> seen;
    for (const QJsonValue& value : items) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        TGridViewLayoutItem item;
        item.FieldName = o.value(kField).toString();
        // The first entry for a field wins; a later one with the same name is dropped.
        if (item.FieldName.isEmpty() || seen.contains(item.FieldName))
            continue;
        seen.insert(item.FieldName);
        item.Visible = o.value(kVisible).toBool(true);
        item.Position = LayoutInt(o.value(kPosition), 0, MaxItems, 0);
        item.Width = LayoutInt(o.value(kWidth), 0, MaxWidth, 0);
        item.SortIndex = LayoutInt(o.value(kSortIndex), -1, MaxItems, -1);
        // Sort index and order are kept consistent: index -1 with "ascending" becomes None, and
        // index 2 with "none" or an unknown word becomes -1.
        item.SortOrder =
            item.SortIndex >= 0 ? sortOrderOf(o.value(kSortOrder).toString()) : TGridSortOrder::None;
        if (item.SortOrder == TGridSortOrder::None)
            item.SortIndex = -1;
        item.GroupIndex = LayoutInt(o.value(kGroupIndex), -1, MaxItems, -1);
        layout.Items.append(item);
    }
    return layout;
}

std::optional<QJsonObject> LayoutObject(const QByteArray& text, qsizetype maxBytes) {
    // The size is checked before parsing, so an oversized text costs no parse.
    if (text.isEmpty() || text.size() > maxBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

int LayoutInt(const QJsonValue& value, int low, int high, int fallback) {
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    if (d != d) // NaN
        return fallback;
    // Clamping happens while the value is still a double, since converting one outside int's range
    // is undefined. With 0..1024, 1e12 gives 1024, -3 gives 0 and 2.7 is cut to 2.
    return int(std::clamp(d, double(low), double(high)));
}
