#pragma once

#include <QString>

// One pick-list of the item editors: one value a line.
struct TDict {
    QString Current; // as the user keeps it
    QString Default; // the built-in list; every line ends with CR LF
};

constexpr int DictCount = 10;

// The ten pick-lists, in the order of their index 0 to 9.
struct TLGWDicts {
    TDict Purities;
    TDict Edges;
    TDict Conditions;
    TDict Statuses;
    TDict Packagings;
    TDict Locations;
    TDict Owners;
    TDict Stores;
    TDict Grades;
    TDict GradeServices;

    TDict& operator[](int index);
    const TDict& operator[](int index) const;
};

// Setting name ("Dict.Purities", ...) of the pick-list with the index 0 to 9.
QString DictSettingName(int index);
// The built-in list of the pick-list with the index 0 to 9, each line ending with CR LF.
QString BuiltInDict(int index);
