/*
 * Builds the list of settings with their registry types anew on each call: a fixed part first,
 * then three entries for each of ten custom fields. SettingNames takes its names from that same
 * list, so names and types cannot drift apart in order or number.
 */
#include "SettingsTable.h"

namespace TestSupport {

QList<QPair<QString, TRegDataType>> SettingsTable() {
    // The order matters to callers as much as the content, so a new setting belongs at the place
    // where the program reads it, not simply at the end.
    QList<QPair<QString, TRegDataType>> t = {
        {"DBPath", REG_SZ},
        {"Language", REG_SZ},
        {"Theme.NonClientDrawing", REG_DWORD},
        {"Theme.ThemeIndex", REG_DWORD},
        {"Theme.ColorSchemeAccentIndex", REG_DWORD},
        {"Inet.ProxyHost", REG_SZ},
        {"Inet.ProxyPort", REG_DWORD},
        {"Inet.ProxyUsername", REG_SZ},
        {"Inet.ProxyPassword", REG_SZ},
        {"Inet.InetAccess", REG_DWORD},
        {"Currency", REG_SZ},
        {"CurrentView", REG_DWORD},
        {"MainForm.Left", REG_DWORD},
        {"MainForm.Top", REG_DWORD},
        {"MainForm.Width", REG_DWORD},
        {"MainForm.Height", REG_DWORD},
        {"MainForm.Maximized", REG_DWORD},
        {"ThumbSize", REG_DWORD},
        {"Frame.Width", REG_DWORD},
        {"Frame.Closed", REG_DWORD},
        {"Frame.Thumbs.Height", REG_DWORD},
        {"Frame.Thumbs.Closed", REG_DWORD},
        {"Stats.CurrentView", REG_DWORD},
        {"Stats.GroupByFieldIndex", REG_DWORD},
        {"DefaultValues.Qty", REG_DWORD},
        {"DefaultValues.Rating", REG_BINARY},
        {"DefaultValues.Condition", REG_SZ},
        {"DefaultValues.Status", REG_SZ},
        {"DefaultValues.Packaging", REG_SZ},
        {"DefaultValues.Location", REG_SZ},
        {"DefaultValues.Owner", REG_SZ},
        {"DefaultValues.Store", REG_SZ},
        {"DefaultValues.Grade", REG_SZ},
        {"DefaultValues.GradeService", REG_SZ},
        {"Dict.Conditions", REG_SZ},
        {"Dict.Purities", REG_SZ},
        {"Dict.Edges", REG_SZ},
        {"Dict.Statuses", REG_SZ},
        {"Dict.Packagings", REG_SZ},
        {"Dict.Locations", REG_SZ},
        {"Dict.Owners", REG_SZ},
        {"Dict.Stores", REG_SZ},
        {"Dict.Grades", REG_SZ},
        {"Dict.GradeServices", REG_SZ},
        {"CustomFieldsEnabled", REG_DWORD},
    };
    // Numbers run from 0 to 9, from "CustomField0.DisplayName" to "CustomField9.Enabled". These 30
    // entries follow the 45 fixed ones, 75 in all.
    for (int i = 0; i < 10; ++i) {
        const QString p = QStringLiteral("CustomField%1").arg(i);
        t << qMakePair(p + ".DisplayName", REG_SZ) << qMakePair(p + ".DataType", REG_DWORD)
          << qMakePair(p + ".Enabled", REG_DWORD);
    }
    return t;
}

QStringList SettingNames() {
    QStringList list;
    for (const auto& entry : SettingsTable())
        list << entry.first;
    return list;
}

} // namespace TestSupport
