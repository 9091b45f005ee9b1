/*
 * Moves layouts between a view and the settings store. Storing goes from view to JSON text to a
 * named value; restoring runs the same path backwards and stops at the first step that yields
 * nothing. The text functions know nothing of the layout's format, so other grids can use them
 * with their own.
 */
#include "uGridLayoutStore.h"

#include "TGridView.h"
#include "TRegistry.h"

QString GridLayoutKey(const QString& settingsKeyPath) {
    return settingsKeyPath + QStringLiteral("\\Layout");
}

std::optional<QByteArray> ReadGridLayoutText(const QString& settingsKeyPath, const QString& name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(GridLayoutKey(settingsKeyPath)))
        return std::nullopt;
    const std::optional<TRegData> data = reg.ReadData(name);
    // Both string and binary values are accepted and end up as bytes for the parser, though
    // writing here always produces a string.
    if (!data || (data->Type() != REG_SZ && data->Type() != REG_BINARY))
        return std::nullopt;
    return data->Type() == REG_SZ ? data->Text().toUtf8() : data->Bytes();
}

bool WriteGridLayoutText(const QString& settingsKeyPath, const QString& name, const QByteArray& text) {
    TRegistry reg;
    if (!reg.OpenKey(GridLayoutKey(settingsKeyPath), true))
        return false;
    return reg.WriteData(name, TRegData::FromString(QString::fromUtf8(text)));
}

bool StoreGridViewLayout(const TGridView& view, const QString& settingsKeyPath) {
    return WriteGridLayoutText(settingsKeyPath, view.Name(), view.SaveLayout().ToText());
}

bool RestoreGridViewLayout(TGridView& view, const QString& settingsKeyPath) {
    const std::optional<QByteArray> text = ReadGridLayoutText(settingsKeyPath, view.Name());
    if (!text)
        return false;
    // The text is parsed completely before the view is touched, which is what leaves the view
    // unchanged on failure.
    const std::optional<TGridViewLayout> layout = TGridViewLayout::FromText(*text);
    if (!layout)
        return false;
    view.RestoreLayout(*layout);
    return true;
}
