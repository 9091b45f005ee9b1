#pragma once

// The collections the benchmarks open and the raw SQLite scan they are measured against.
//
// Fixtures (made once, synced to disk, reused): 20,000 items with two JPEG thumbnails of about
// 12 KB each, and either four photos of 64 KiB in the four photo columns ("photos") or none
// ("thumbs"). They live in the benchmarks' fixture folder (BenchSupport.h). Beside each lies its
// "floor": the 48 columns that are no pictures, copied into a table of their own.

#include <QDir>
#include <QElapsedTimer>
#include <QString>

namespace bench {

constexpr int ItemCount = 20000;

struct TFixture {
    QString Label; // "photos" or "thumbs"
    QString Items;
    QString Floor;
};

// The fixture in dir, made first when it is missing or was left unfinished.
TFixture MakeFixture(const QDir& dir, bool photos);

double Milliseconds(const QElapsedTimer& timer);

// One connection reads the 48 non-picture columns of every row of table, each with its type:
// "tblCoins" of a fixture's items, "Items" of its floor. Fails unless it read rows rows (every item
// unless told).
double Scan(const QString& path, const QString& table, int rows = ItemCount);

// The process's peak resident memory in KiB (-1 when unknown).
qint64 PeakKilobytes();

} // namespace bench
