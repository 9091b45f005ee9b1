#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TSQLiteConnection;

// Collection files and checks for the statistics window's statements.
namespace StatsFixture {

// Creates dir/collection.db (a copy of the blank database) holding the items of kind:
// - "empty": none;
// - "edge": gold, silver, platinum and rhodium items with the cases the window must get right: two
//   gold items with quantities 3 and 1 and premiums 10 and 5 (a premium total of 35), a silver
//   item of weight 0, silver and platinum without premiums, Null series, years and dates, MintID
//   Null and -1, prices whose sums round;
// - "edge" followed by "+" and an odd value: the edge items and one more holding it: "year text"
//   (text in the INTEGER Year), "qty 2.5", "price text" (text in the REAL Price), "bad date"
//   (PurchaseDate "2021-02-30"), "mintmark 2" (a BOOLEAN the statistics do not read);
// - "declared " followed by "series nocase", "metal unique", "qty bigint" or "series spaced": the edge
//   items and a gold item of series "maple", in a file whose tblCoins declares Series as
//   "[VARCHAR COLLATE NOCASE]", Metal as "[INTEGER UNIQUE]", Qty as "BIGINT", or Series as the blank
//   database does but for case and spacing ("varchar( 300 )");
// - "endless view" and "growing view": the edge items under a view vCoinsStats that never ends, in
//   constant space or with ever more distinct metal codes;
// - "endless edge": the edge items under a view vCoinsStats whose Edge column never ends: only the
//   statements that read Edge (the grouping by it) never end;
// - "qty overflow": the edge items and two gold items whose quantities sum beyond 64-bit integers;
// - "odd metals": the edge items and four more whose Metal names no metal: 2^32 (1 oz), 1.5
//   (2 oz), 'gold' (3 oz) and Null (4 oz; the file's Metal takes Null);
// - "other view": the edge items under a view vCoinsStats whose text differs from the blank one;
// - "json view": the edge items and one named '{"hidden": 1' under a view vCoinsStats that reads
//   the JSON member "hidden" of every name that starts with "{" (SQLite raises "malformed JSON").
// Returns the file's path.
QString Create(const QTemporaryDir& dir, const QString& kind);

// Every statement the statistics window composes: the metals, the grouped statement of each
// category, and each metal's panel statements with and without a spot price.
QStringList AllStatements();

// Runs sql on db and on a connection of its own to db's file (which reads the file's view), and
// describes the first difference in column names, declared types, rows, storage classes or
// value bits; empty when there is none.
QString CompareWithFile(TSQLiteConnection& db, const QString& sql);

// One quote of the spot-price feed: a metal's code ("XAU") and its price.
QByteArray Quote(const char* code, double price);

// The names in db's temp schema.
QStringList TempObjects(TSQLiteConnection& db);
// Type, name and text of every object of db's main schema, to show that it did not change.
QString MainSchema(TSQLiteConnection& db);

// The bytes of a file, to show that it did not change.
QByteArray FileBytes(const QString& path);

} // namespace StatsFixture
