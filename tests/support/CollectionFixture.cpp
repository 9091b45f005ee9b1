/*
 * Builds collection files for tests and records the SQL run on a connection. Create makes a blank
 * database and fills tblCoins through one prepared insert inside one transaction, with blobs from
 * Picture. TakeItemsOwnWay then changes the schema of such a file over a connection of its own, so
 * that later inserts end differently. TStatementLog works apart from these: once attached to a
 * connection it gathers statement texts, which Matching filters.
 */
#include "CollectionFixture.h"

#include "uBlankDatabase.h"
#include "uSQLiteStatement.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace CollectionFixture {

QByteArray Picture(const char* kind, int n, int size) {
    // The width follows n and the height the length of kind: item 100 of "thumb" is 4 by 7 pixels.
    QImage image(1 + n % 97, 2 + int(qstrlen(kind)), QImage::Format_RGB32);
    // Items 3 and 100 share the width 4 but differ in green (111 and 116) and in blue (0 and 1).
    image.fill(QColor::fromRgb(int(qHash(QByteArray(kind)) % 256), (n * 37) % 256, n / 97 % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    // A size no larger than the PNG itself adds nothing, so the default of 0 gives the bare
    // picture.
    while (bytes.size() < size)
        bytes.append(char('a' + (bytes.size() % 26)));
    return bytes;
}

QString Create(const QTemporaryDir& dir, int rows, int photoSize) {
    const QString path = dir.filePath(QStringLiteral("collection.db"));
    CreateBlankDatabase(path);
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    db.Execute(QStringLiteral("BEGIN"));
    TSQLiteStatement insert(
        db,
        QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, MintID, CoinType, MintMark, Description, "
                       "ThumbFront, ThumbBack, PhotoFront, PhotoBack, Qty, Price, PurchaseDate, Custom1) "
                       "VALUES (?, ?, ?, 1, 0, ?, 'about it', ?, ?, ?, ?, ?, ?, ?, 'c')"));
    for (int i = 0; i < rows; ++i) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.Reset();
        insert.BindText(1, QStringLiteral("Coin %1").arg(i));
        insert.BindInt64(2, i % 3);
        insert.BindDouble(3, 31.1035 * (i + 1));
        insert.BindInt64(4, i % 2);
        if (i % 4 != 3) {
            insert.BindBlob(5, Picture("thumb", i));
            insert.BindBlob(6, Picture("back", i));
            insert.BindBlob(7, Picture("photo", i, photoSize));
            insert.BindBlob(8, Picture("rphoto", i));
        } else {
            // Resetting an SQLite statement does not clear its bindings, so without these nulls
            // item 3 could carry the pictures of item 2.
            for (int p = 5; p <= 8; ++p)
                insert.BindNull(p);
        }
        insert.BindInt64(9, i + 1);
        insert.BindDouble(10, 100.0 + i);
        // The day stays within one digit, as the literal 0 before it needs: item 8 gives 09 and
        // item 9 gives 01 again.
        insert.BindText(11, QStringLiteral("2021-03-0%1").arg(1 + i % 9));
        insert.Execute();
    }
    insert = TSQLiteStatement();
    db.Execute(QStringLiteral("COMMIT"));
    return path;
}

void TakeItemsOwnWay(const QString& path, const QString& how) {
    TSQLiteConnection db;
    db.Open(path);
    if (how == QLatin1String("deleted")) {
        db.Execute(QStringLiteral("CREATE TRIGGER tblCoinsTaken AFTER INSERT ON tblCoins BEGIN DELETE FROM "
                                  "tblCoins WHERE ID = NEW.ID; END"));
    } else if (how == QLatin1String("earlier deleted")) {
        // Each new item deletes the items stored after the file was prepared, but for itself: an
        // item is there when it is inserted and gone once the next one is.
        db.Execute(QStringLiteral("CREATE TABLE tblCoinsKept AS SELECT MAX(ID) AS ID FROM tblCoins"));
        // With five items at first the highest kept key is 269; after inserts of 270 and 271 only
        // 271 is left of the two.
        db.Execute(QStringLiteral("CREATE TRIGGER tblCoinsTaken AFTER INSERT ON tblCoins BEGIN DELETE FROM "
                                  "tblCoins WHERE ID > (SELECT MAX(ID) FROM tblCoinsKept) AND ID <> NEW.ID; "
                                  "END"));
    } else if (how == QLatin1String("photo emptied")) {
        db.Execute(QStringLiteral("CREATE TRIGGER tblCoinsTaken AFTER INSERT ON tblCoins BEGIN UPDATE "
                                  "tblCoins SET PhotoFront = NULL WHERE ID = NEW.ID; END"));
    } else if (how == QLatin1String("serial replaces")) {
        TSQLiteStatement schema(
            db, QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'tblCoins'"));
        schema.Step();
        QString create = schema.ColumnText(0);
        // The query was stepped once and not run to its end. SQLite will not drop a table while a
        // read on the same connection is unfinished, so the statement is let go first.
        schema = TSQLiteStatement();
        // The column is found by its exact declaration, comma included.
        create.replace(QStringLiteral("SerialNumbers TEXT,"),
                       QStringLiteral("SerialNumbers TEXT UNIQUE ON CONFLICT REPLACE,"));
        // The view over the items keeps naming tblCoins.
        db.Execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
        // The saved CREATE text names tblCoins, so the old table moves aside before it runs.
        // SELECT * copies by position, which works because both tables have the same columns in
        // the same order.
        db.Execute(QStringLiteral("BEGIN; ALTER TABLE tblCoins RENAME TO tblCoinsOld"));
        db.Execute(create);
        db.Execute(QStringLiteral("INSERT INTO tblCoins SELECT * FROM tblCoinsOld; DROP TABLE tblCoinsOld; "
                                  "UPDATE tblCoins SET SerialNumbers = 'SN-' || ID; COMMIT"));
    } else {
        qFatal("no such way of taking items");
    }
}

// For this event p is the prepared statement and x the text SQLite reports. sqlite3_sql returns
// the text with its ? placeholders, so an insert run for many rows is logged with the same text
// each time.
int TStatementLog::Callback(unsigned type, void* context, void* p, void* x) {
    // Statements of triggers come as "-- TRIGGER name" with the statement that fired them.
    if (type == SQLITE_TRACE_STMT && !QByteArray(static_cast<const char*>(x)).startsWith("--")) {
        auto* log = static_cast<TStatementLog*>(context);
        log->Texts << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
    }
    return 0;
}

// SQLite keeps the pointer to this log, so the log must stay in place for as long as the
// connection runs statements. A connection has one trace callback, and attaching replaces an
// earlier one.
void TStatementLog::Attach(TSQLiteConnection& db) {
    sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, &Callback, this);
}

QStringList TStatementLog::Matching(const QString& start) const {
    // Escaping makes brackets and asterisks in start match literally.
    return Texts.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
}

} // namespace CollectionFixture
