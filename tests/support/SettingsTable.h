#pragma once

#include "TRegData.h"

#include <QList>
#include <QPair>
#include <QString>

namespace TestSupport {

// Every setting of the program in the order in which it is read at start-up, with the registry
// data type it is stored as. "DefaultDBFolder" is not among them: the program never writes it.
QList<QPair<QString, TRegDataType>> SettingsTable();

// The names alone, in the same order.
QStringList SettingNames();

} // namespace TestSupport
