#pragma once

class TLWDataSet;

// The fields of the mints, declared in the order the views list them, and the language ids of
// the display labels of the mints' and the items' fields (the items' fields are declared by the
// items query).

// tblMints: ID (key, assigned by the file), Name, Logo (read by key when shown), Country, URL,
// IsPrivate, Description.
void DeclareMintFields(TLWDataSet& mints);

// Display labels from the loaded language, for the fields of the lists below that the data set
// has; a field whose id the language lacks shows its name.
void LocalizeMintFieldLabels(TLWDataSet& mints);
void LocalizeItemFieldLabels(TLWDataSet& items);
