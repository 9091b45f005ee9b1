#pragma once

#include "uSQLiteConnection.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small collection file shaped like the real one: an autoincrement key, texts with sizes, a
// real, a date as text, a boolean, a memo, an untyped custom column and two pictures.
namespace CollectionFixture {

inline const char* const Schema = R"(
CREATE TABLE tblMints (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name VARCHAR (300) NOT NULL,
  Logo BLOB,
  Country VARCHAR (2),
  IsPrivate BOOLEAN);
CREATE TABLE tblCoins (
  ID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE,
  Name VARCHAR (500) NOT NULL,
  Metal INTEGER NOT NULL,
  WeightG DOUBLE NOT NULL,
  MintID INTEGER,
  CoinType INTEGER NOT NULL DEFAULT (0),
  MintMark BOOLEAN DEFAULT (0),
  Description TEXT,
  ThumbFront BLOB,
  PhotoFront BLOB,
  Qty INTEGER,
  Price DOUBLE,
  PurchaseDate DATE,
  Custom1 NONE NULL);
INSERT INTO sqlite_sequence (name, seq) VALUES ('tblCoins', 264);
INSERT INTO sqlite_sequence (name, seq) VALUES ('tblMints', 67);
)";

// The statement of the items: every stored column and computed ones with type hints.
inline QString ItemsSql() {
    return QStringLiteral("SELECT C.*, Price * Qty AS \"TotalPrice::REAL\", "
                          "WeightG * Qty / 31.1035 AS \"WeightOZxQty::REAL\", "
                          "strftime('%Y', PurchaseDate) AS \"PurchaseYear::VARCHAR\" "
                          "FROM tblCoins C");
}

// The picture bytes of row n (distinct per row and per column).
inline QByteArray Picture(const char* kind, int n, int size = 64) {
    QByteArray bytes = QByteArray(kind) + QByteArray::number(n) + ':';
    while (bytes.size() < size)
        bytes.append(char('a' + (bytes.size() % 26)));
    return bytes;
}

// Creates the file with rows items (keys 265 ...) and three mints; returns its path.
inline QString Create(const QTemporaryDir& dir, int rows = 5, int photoSize = 64) {
    const QString path = dir.filePath(QStringLiteral("collection.db"));
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    db.Execute(QString::fromUtf8(Schema));
    db.Execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < rows; ++i) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db.Handle(),
            "INSERT INTO tblCoins (Name, Metal, WeightG, MintID, CoinType, MintMark, Description, "
            "ThumbFront, PhotoFront, Qty, Price, PurchaseDate, Custom1) "
            "VALUES (?, ?, ?, 1, 0, ?, ?, ?, ?, ?, ?, ?, ?)",
            -1, &s, nullptr);
        const QByteArray name = "Coin " + QByteArray::number(i);
        sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 2, i % 3);
        sqlite3_bind_double(s, 3, 31.1035 * (i + 1));
        sqlite3_bind_int(s, 4, i % 2);
        sqlite3_bind_text(s, 5, "about it", -1, SQLITE_TRANSIENT);
        const QByteArray thumb = Picture("thumb", i);
        const QByteArray photo = Picture("photo", i, photoSize);
        if (i % 4 != 3) { // every fourth item has no pictures
            sqlite3_bind_blob(s, 6, thumb.constData(), int(thumb.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(s, 7, photo.constData(), int(photo.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(s, 8, i + 1);
        sqlite3_bind_double(s, 9, 100.0 + i);
        sqlite3_bind_text(s, 10, "2021-03-0" + QByteArray::number(1 + i % 9), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 11, "c", -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    db.Execute(
        QStringLiteral("INSERT INTO tblMints (Name, Country, IsPrivate) VALUES "
                       "('Perth Mint', 'AU', NULL), ('PAMP Suisse', 'CH', 1), ('Paris Mint', 'FR', NULL)"));
    db.Execute(QStringLiteral("COMMIT"));
    return path;
}

// Counts the statements a connection runs and keeps their texts.
struct TStatementLog {
    QStringList Texts;
    static int Callback(unsigned type, void* context, void* p, void* x) {
        // Statements of triggers come as "-- TRIGGER name" with the statement that fired them.
        if (type == SQLITE_TRACE_STMT && !QByteArray(static_cast<const char*>(x)).startsWith("--")) {
            auto* log = static_cast<TStatementLog*>(context);
            log->Texts << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
        }
        return 0;
    }
    void Attach(TSQLiteConnection& db) { sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, &Callback, this); }
    QStringList Matching(const QString& start) const {
        return Texts.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
    }
};

} // namespace CollectionFixture
