#include "uGridLayoutStore.h"

#include "TGridView.h"
#include "TRegistry.h"

QString GridLayoutKey(const QString& settingsKeyPath) {
    return settingsKeyPath + QStringLiteral("\\Layout");
}

bool StoreGridViewLayout(const TGridView& view, const QString& settingsKeyPath) {
    TRegistry reg;
    if (!reg.OpenKey(GridLayoutKey(settingsKeyPath), true))
        return false;
    return reg.WriteData(view.Name(), TRegData::FromString(QString::fromUtf8(view.SaveLayout().ToText())));
}

bool RestoreGridViewLayout(TGridView& view, const QString& settingsKeyPath) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(GridLayoutKey(settingsKeyPath)))
        return false;
    const std::optional<TRegData> data = reg.ReadData(view.Name());
    if (!data || (data->Type() != REG_SZ && data->Type() != REG_BINARY))
        return false;
    const QByteArray text = data->Type() == REG_SZ ? data->Text().toUtf8() : data->Bytes();
    const std::optional<TGridViewLayout> layout = TGridViewLayout::FromText(text);
    if (!layout)
        return false;
    view.RestoreLayout(*layout);
    return true;
}
