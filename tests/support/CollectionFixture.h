#pragma once

#include "uSQLiteConnection.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Collection files for tests: a copy of the program's blank database (67 mints, the item key
// counter at 264) with items added.
namespace CollectionFixture {

// The bytes of picture kind ("thumb", "photo", ...) of item n: a small PNG, different for every
// kind and item, followed by filler up to size bytes (decoders stop at the picture's end).
QByteArray Picture(const char* kind, int n, int size = 0);

// Creates dir/collection.db with rows items, keys 265 on. Item i: Name "Coin i", Metal i % 3,
// WeightG 31.1035 × (i + 1), MintID 1, CoinType 0, MintMark i % 2, Description "about it",
// Qty i + 1, Price 100 + i, PurchaseDate 2021-03-0(1 + i % 9), Custom1 "c"; every item but each
// fourth (i % 4 == 3) has the pictures ThumbFront "thumb", ThumbBack "back", PhotoFront "photo"
// (photoSize bytes) and PhotoBack "rphoto". Returns the file's path.
QString Create(const QTemporaryDir& dir, int rows = 5, int photoSize = 0);

// Makes the file take each new item in its own way: an insert into tblCoins succeeds, and the row
// kept is not what was written. how: "deleted" (an AFTER INSERT trigger deletes each new row),
// "earlier deleted" (each new row's trigger deletes the rows added before it, but keeps itself),
// "photo emptied" (a trigger empties PhotoFront of each new row) or "serial replaces" (SerialNumbers
// declared UNIQUE ON CONFLICT REPLACE, every item's serial "SN-<its key>", so that an item of the
// same serial written in the usual way deletes the file's own). Items and keys stay.
void TakeItemsOwnWay(const QString& path, const QString& how);

// Counts the statements a connection runs and keeps their texts.
struct TStatementLog {
    QStringList Texts;
    static int Callback(unsigned type, void* context, void* p, void* x);
    void Attach(TSQLiteConnection& db);
    QStringList Matching(const QString& start) const;
};

} // namespace CollectionFixture
