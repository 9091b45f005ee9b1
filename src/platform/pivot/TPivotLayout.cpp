/*
 * Converts the arrangement of an engine's fields to compact JSON and back, and stores or restores
 * that text under a settings key. Storing runs Of, ToText and the write; restoring runs the read,
 * FromText and ApplyTo. FromText refuses a text as a whole when its frame is wrong, but passes
 * over single bad entries, so one damaged field does not cost the rest of the layout.
 */
#include "TPivotLayout.h"

#include "TGridViewLayout.h"
#include "uGridLayoutStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

const QString kFields = QStringLiteral("pivotFields");
const QString kName = QStringLiteral("name");
const QString kArea = QStringLiteral("area");
const QString kIndex = QStringLiteral("index");
const QString kVisible = QStringLiteral("visible");
const QString kWidth = QStringLiteral("width");
const QString kSort = QStringLiteral("sortOrder");

// Indexed by the value of TPivotArea when writing and searched for it when reading, so the order
// must match the enum: "row" is at 2, as TPivotArea::Row is.
const QStringList AreaNames = {QStringLiteral("filter"), QStringLiteral("column"), QStringLiteral("row"),
                               QStringLiteral("data")};

} // namespace

TPivotLayout TPivotLayout::Of(const TPivotEngine& engine) {
    TPivotLayout layout;
    for (int i = 0; i < engine.FieldCount(); ++i) {
        TPivotField field = engine.Field(i);
        // A function has no form in the stored text.
        field.DisplayText = {};
        layout.Fields << field;
    }
    return layout;
}

void TPivotLayout::ApplyTo(TPivotEngine& engine) const {
    engine.ApplyArrangement(Fields);
}

QByteArray TPivotLayout::ToText() const {
    // A row field gives, for example,
    // {"area":"row","index":0,"name":"Region","sortOrder":"ascending","visible":true,"width":100}.
    QJsonArray fields;
    for (const TPivotField& field : Fields) {
        QJsonObject o;
        o.insert(kName, field.Name);
        o.insert(kArea, AreaNames[int(field.Area)]);
        o.insert(kIndex, field.AreaIndex);
        o.insert(kVisible, field.Visible);
        o.insert(kWidth, field.Width);
        o.insert(kSort, field.SortOrder == TPivotSortOrder::Descending ? QStringLiteral("descending")
                                                                       : QStringLiteral("ascending"));
        fields.append(o);
    }
    QJsonObject root;
    root.insert(kFields, fields);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<TPivotLayout> TPivotLayout::FromText(const QByteArray& text) {
    const std::optional<QJsonObject> root = LayoutObject(text, MaxBytes);
    if (!root)
        return std::nullopt;
    const QJsonValue list = root->value(kFields);
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray fields = list.toArray();
    // Counts the raw entries, malformed and repeated ones too: 257 of them refuse the text even if
    // fewer would be kept.
    if (fields.size() > MaxFields)
        return std::nullopt;
    TPivotLayout layout;
    QSet<QString> seen;
    for (const QJsonValue& entry : fields) {
        const QJsonObject o = entry.toObject();
        const QString name = o.value(kName).toString();
        const qsizetype area = AreaNames.indexOf(o.value(kArea).toString());
        // An entry that is no object has an empty name and ends here. The name is noted only after
        // this test, so an entry with an unknown area does not block a later good one of the same
        // name; among good ones the first wins.
        if (name.isEmpty() || seen.contains(name) || area < 0)
            continue;
        seen.insert(name);
        TPivotField field;
        field.Name = name;
        field.Area = TPivotArea(area);
        field.AreaIndex = LayoutInt(o.value(kIndex), 0, MaxFields, 0);
        field.Visible = o.value(kVisible).toBool(true);
        field.Width = LayoutInt(o.value(kWidth), TPivotField::MinWidth, TPivotField::MaxWidth,
                                TPivotField::DefaultWidth);
        field.SortOrder = o.value(kSort).toString() == QLatin1String("descending")
                              ? TPivotSortOrder::Descending
                              : TPivotSortOrder::Ascending;
        layout.Fields << field;
    }
    return layout;
}

bool StorePivotLayout(const TPivotEngine& engine, const QString& settingsKeyPath, const QString& name) {
    return WriteGridLayoutText(settingsKeyPath, name, TPivotLayout::Of(engine).ToText());
}

bool RestorePivotLayout(TPivotEngine& engine, const QString& settingsKeyPath, const QString& name) {
    const std::optional<QByteArray> text = ReadGridLayoutText(settingsKeyPath, name);
    if (!text)
        return false;
    const std::optional<TPivotLayout> layout = TPivotLayout::FromText(*text);
    if (!layout)
        return false;
    // Reached only once the whole text has been parsed, so a failure above leaves the engine
    // untouched.
    layout->ApplyTo(engine);
    return true;
}
