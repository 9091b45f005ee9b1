#pragma once

#include "TPivotEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What a pivot grid's stored layout holds: per field, by unique name, its area, place, whether it
// is shown, its width and the order of its values. Value filters and expanded groups are not kept.
struct TPivotLayout {
    QList<TPivotField> Fields;

    // Limits of what a stored layout may hold; past them it is not read at all.
    static constexpr int MaxFields = 256;
    static constexpr qsizetype MaxBytes = 64 * 1024;

    static TPivotLayout Of(const TPivotEngine& engine);
    // Applies it to the engine's fields by name; fields it does not name keep their places after
    // the named ones of their area.
    void ApplyTo(TPivotEngine& engine) const;

    QByteArray ToText() const;
    // Nothing when the text is no layout or exceeds the limits; malformed entries (no name, a name
    // twice, an unknown area) are passed over, numbers out of range clamped.
    static std::optional<TPivotLayout> FromText(const QByteArray& text);
};

// Stores the layout as the value name in the subkey "Layout" of the settings key, beside the grid
// views' layouts. False when it could not be written.
bool StorePivotLayout(const TPivotEngine& engine, const QString& settingsKeyPath, const QString& name);
// Applies the stored layout; false, with the engine unchanged, when there is none or it cannot be
// read.
bool RestorePivotLayout(TPivotEngine& engine, const QString& settingsKeyPath, const QString& name);
