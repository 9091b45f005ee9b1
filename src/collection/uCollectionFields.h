#pragma once

class TLWDataSet;

// The fields of the collection database module's data sets, declared in the order the views
// list them, and the language ids of their display labels.

// tblMints: ID (key, assigned by the file), Name, Logo (read by key when shown), Country, URL,
// IsPrivate, Description.
void DeclareMintFields(TLWDataSet& mints);
// The items: every stored column of tblCoins with its kind, size and required flag; the
// pictures are read by key when something shows or needs them, thumbnails kept in the data
// set's cache.
void DeclareItemFields(TLWDataSet& items);

// Display labels from the loaded language, for the fields of the lists below that the data set
// has; a field whose id the language lacks shows its name.
void LocalizeMintFieldLabels(TLWDataSet& mints);
void LocalizeItemFieldLabels(TLWDataSet& items);
