#pragma once

#include "TGridTypes.h"
#include "TRegValues.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The state of one item of a view as a layout keeps it.
struct TGridViewLayoutItem {
    QString FieldName;
    bool Visible = true;
    // Place among all items of the view, from 0.
    int Position = 0;
    // Pixels; 0 when the view decides.
    int Width = 0;
    // Place among the sort items, -1 when not sorted by it.
    int SortIndex = -1;
    TGridSortOrder SortOrder = TGridSortOrder::None;
    // Place among the grouping items, -1 when not grouped by it.
    int GroupIndex = -1;

    bool operator==(const TGridViewLayoutItem&) const = default;
};

// What a view's stored layout holds: its items by field name (never by column number, which the
// program may change between versions) and, for card views, the card width. Filters and summaries
// are never part of it.
struct TGridViewLayout {
    QList<TGridViewLayoutItem> Items;
    // Card views only; -1 when the layout has none.
    int CardWidth = -1;

    bool operator==(const TGridViewLayout&) const = default;

    // Limits of what a stored layout may hold; past them it is not read at all. A layout is stored as
    // one value of the settings store, whose files are read up to the same size.
    static constexpr int MaxItems = 1024;
    static constexpr qsizetype MaxBytes = TRegValues::MaxFileBytes;
    static constexpr int MaxWidth = 100000;

    // The layout as text (JSON) for the settings store.
    QByteArray ToText() const;
    // Reads a stored layout. Nothing when the text is no layout or exceeds the limits; entries
    // that are malformed (no field name, a field named twice) are passed over, numbers out of
    // range are clamped.
    static std::optional<TGridViewLayout> FromText(const QByteArray& text);
};

// What the stored layouts of every kind read alike: the text as a JSON object (nothing when it is
// empty, longer than maxBytes or no object), and a whole number from it, clamped to low..high
// (fallback when it is no number).
std::optional<QJsonObject> LayoutObject(const QByteArray& text, qsizetype maxBytes);
int LayoutInt(const QJsonValue& value, int low, int high, int fallback);
