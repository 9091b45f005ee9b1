#pragma once

#include <QString>

// The texts that Qt and our own grid and editor classes show by themselves (standard dialogs,
// context menus, the grid's menus and panels), in the loaded language.
//
// Qt's own catalogue (qtbase_*.qm from the system's translations) follows the language's locale
// id: an id with a catalogue loads it, English (1033) takes it away again, any other id leaves
// the texts as they were. The grid's texts carry language ids and come from the loaded
// language, through a translator installed with the first call. Neither changes the reading
// order or the number formats: the language file alone decides those.
void ApplyPackLanguage(int localeId);
// The locale id whose catalogue is in use (1033: none, Qt's own English).
int PackLanguageLocaleId();
// The catalogue's name for a locale id ("de", "zh_CN"); empty for an id that has none.
QString PackCatalogueName(int localeId);
