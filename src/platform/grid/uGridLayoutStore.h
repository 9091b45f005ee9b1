#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class TGridView;

// Stored layouts of grid views: one value per view, named after the view, in the subkey "Layout"
// of a settings key of the current user's store.

// The key under which the layouts of a settings key lie.
QString GridLayoutKey(const QString& settingsKeyPath);

// Writes the view's layout (visible items, order, widths, sorting, grouping, card width; never a
// filter or a summary). False when it could not be written.
bool StoreGridViewLayout(const TGridView& view, const QString& settingsKeyPath);
// Applies the view's stored layout. False, with the view unchanged, when there is none or it cannot
// be read.
bool RestoreGridViewLayout(TGridView& view, const QString& settingsKeyPath);

// The stored text of the layout named name (of a view or of another grid); nothing when there is
// none or it cannot be read.
std::optional<QByteArray> ReadGridLayoutText(const QString& settingsKeyPath, const QString& name);
// Stores a layout's text as name; false when it could not be written.
bool WriteGridLayoutText(const QString& settingsKeyPath, const QString& name, const QByteArray& text);
