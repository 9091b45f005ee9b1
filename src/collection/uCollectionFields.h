#pragma once

#include "uLWFieldTypes.h"

#include <span>

class TLWDataSet;
class TLWField;

// The fields of the mints, declared in the order the views list them, and the language ids of
// the display labels of the mints' and the items' fields (the items' fields are declared by the
// items query).

// A stored column: its kind, size (texts), whether it must have a value and, for a picture, how
// it is read.
struct TStoredField {
    const char* Name;
    TLWFieldKind Kind;
    int Size;
    bool Required;
    TLWPictureLoad Load;
};

// The key "ID", assigned by the file.
TLWField& DeclareKeyField(TLWDataSet& dataSet);
// The stored fields, in the order given.
void DeclareStoredFields(TLWDataSet& dataSet, std::span<const TStoredField> fields);

// tblMints: ID (key, assigned by the file), Name, Logo (read by key when shown), Country, URL,
// IsPrivate, Description.
void DeclareMintFields(TLWDataSet& mints);

// Display labels from the loaded language, for the fields of the lists below that the data set
// has; a field whose id the language lacks shows its name.
void LocalizeMintFieldLabels(TLWDataSet& mints);
void LocalizeItemFieldLabels(TLWDataSet& items);
