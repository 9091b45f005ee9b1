/*
 * Builds collection databases for testing the statistics statements and compares what those
 * statements return. Create starts from a blank file, adds a fixed set of items and then alters
 * rows, declared types or the vCoinsStats view as its kind asks. AllStatements gathers the
 * statements, and CompareWithFile runs one of them on a given connection and on a fresh one to the
 * same file. Results are compared as text lines that keep each cell's storage class and exact
 * value. The other helpers show a connection's temporary objects, the main schema and the raw
 * file, and make up a price quote.
 */
#include "StatsFixture.h"

#include "uBlankDatabase.h"
#include "uMetalTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uStatsQueries.h"

#include <QFile>
#include <QRegularExpression>
#include <cstring>

namespace StatsFixture {

namespace {

// Weights are in grams, and the views below divide them by 31.1035: g2 is 2 ounces, s2 is 10, r1
// just under 0.1, and s1 weighs nothing. No item has metal 3. The Nulls leave items without a
// category value; g2, for one, has no mint, series, year, country or store.
const char* EdgeItems =
    "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, ExpectedPremium, Price, MintID, Series, Year, Country,"
    " CoinType, Purity, Rating, Store, Grade, PurchaseDate) VALUES"
    " ('g1', 0, 31.1035, 3, 10, 1900.1, 1, 'Maple', 2020, 'CA', 0, '999.9', 4.5, 'Shop', 'MS70', "
    "'2021-05-03'),"
    " ('g2', 0, 62.207, 1, 5, 3700.3, NULL, NULL, NULL, NULL, 3, NULL, NULL, NULL, NULL, NULL),"
    " ('s1', 1, 0, 2, NULL, 30.7, -1, 'Eagle', 2019, 'US', 0, '999', NULL, 'Shop', NULL, '2020-12-31'),"
    " ('s2', 1, 311.035, 5, NULL, 0.1, 2, 'Eagle', 2021, 'US', 3, '999', 3.0, 'Fair', 'MS69', '2020-12-01'),"
    " ('p1', 2, 31.1035, 1, NULL, 1000.1, 3, 'Koala', 2018, 'AU', 1, '999.5', NULL, NULL, NULL, "
    "'2021-01-15'),"
    " ('r1', 4, 3.11, 1, 2.5, 500, 1, NULL, 2022, NULL, 4, NULL, NULL, NULL, NULL, '2022-07-07')";

// Each entry pairs the text after "edge+" in a kind with one more item. SQLite's column types only
// prefer a type, so 'abc' as a year stays text and 2.5 in the integer column Qty stays a fraction.
// The date 2021-02-30 is well formed but no day of the calendar.
const char* OddItems[][2] = {
    {"year text",
     "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price, Year) VALUES ('o', 0, 1, 1, 1, 'abc')"},
    {"qty 2.5", "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price) VALUES ('o', 1, 10, 2.5, 7)"},
    {"price text", "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price) VALUES ('o', 0, 10, 1, '12x')"},
    {"bad date",
     "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price, PurchaseDate) VALUES ('o', 2, 10, 1, 9, "
     "'2021-02-30')"},
    {"mintmark 2",
     "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price, MintMark) VALUES ('o', 0, 1, 1, 1, 2)"},
};

// Declared types of tblCoins rewritten in the file's schema: kind, the blank text, the file's text.
const char* Declared[][3] = {
    {"series nocase", "Series VARCHAR (300)", "Series [VARCHAR COLLATE NOCASE]"},
    {"metal unique", "Metal INTEGER NOT NULL", "Metal [INTEGER UNIQUE] NOT NULL"},
    {"qty bigint", "Qty INTEGER", "Qty BIGINT"},
    {"series spaced", "Series VARCHAR (300)", "Series varchar( 300 )"},
};
// Metal values that name no metal, one item of each with its own weight (1 to 4 oz): a number past
// the codes, a fraction, a text and Null.
const char* OddMetalItems = "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price, CoinType) VALUES"
                            " ('big', 4294967296, 31.1035, 1, 100, 0), ('half', 1.5, 62.207, 1, 200, 0),"
                            " ('word', 'gold', 93.3105, 1, 300, 0), ('none', NULL, 124.414, 1, 400, 0)";

// The value of one cell by its storage class, as bytes.
QByteArray CellBytes(const TSQLiteStatement& s, int column) {
    QByteArray bytes;
    // The storage class comes first, so equal-looking values of different classes differ: integer
    // 1 becomes "11", while 1.0 is "2" and eight raw bytes.
    bytes.append(char('0' + s.ColumnType(column)));
    switch (s.ColumnType(column)) {
    case SQLITE_INTEGER:
        bytes.append(QByteArray::number(s.ColumnInt64(column)));
        break;
    case SQLITE_FLOAT: {
        const double d = s.ColumnDouble(column);
        char raw[sizeof d];
        // The raw bytes keep every bit, so two sums that differ only in the last place are not
        // taken for equal.
        std::memcpy(raw, &d, sizeof d);
        bytes.append(raw, sizeof d);
        break;
    }
    case SQLITE_TEXT:
        bytes.append(s.ColumnText(column).toUtf8());
        break;
    case SQLITE_BLOB:
        bytes.append(s.ColumnBlob(column));
        break;
    // Null consists of its class digit alone, which still sets it apart from an empty text.
    default:
        break;
    }
    return bytes;
}

QStringList Describe(TSQLiteConnection& db, const QString& sql) {
    TSQLiteStatement s(db, sql);
    QStringList lines;
    QStringList header;
    for (int c = 0; c < s.ColumnCount(); ++c)
        header << s.ColumnName(c) + QLatin1Char(':') + s.ColumnDeclType(c);
    // The first line holds names and declared types, so a result without rows still has one line,
    // and a column that changes its type shows up as a difference.
    lines << header.join(QLatin1Char('|'));
    while (s.Step()) {
        QStringList row;
        // Hex digits keep a '|' or a line break inside a text from looking like a separator.
        // Integer 1 reads "3131".
        for (int c = 0; c < s.ColumnCount(); ++c)
            row << QString::fromLatin1(CellBytes(s, c).toHex());
        lines << row.join(QLatin1Char('|'));
    }
    return lines;
}

} // namespace

// A kind that fits no branch gets the edge items alone. The file name is fixed, so databases
// needed side by side must have separate directories.
QString Create(const QTemporaryDir& dir, const QString& kind) {
    const QString path = dir.filePath(QStringLiteral("collection.db"));
    CreateBlankDatabase(path);
    TSQLiteConnection db;
    db.Open(path);
    if (kind == QLatin1String("empty"))
        return path;
    db.Execute(QString::fromLatin1(EdgeItems));
    if (kind.startsWith(QLatin1String("edge+"))) {
        // Drops the five characters of "edge+": "edge+qty 2.5" picks the entry "qty 2.5".
        const QString odd = kind.mid(5);
        for (const auto& item : OddItems)
            if (odd == QLatin1String(item[0]))
                db.Execute(QString::fromLatin1(item[1]));
    } else if (kind.startsWith(QLatin1String("declared "))) {
        // A series that differs from an edge item's only in case.
        db.Execute(QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price, Series) VALUES "
                                  "('o', 0, 31.1035, 1, 100, 'maple')"));
        // Rewrites the stored CREATE TABLE text and leaves the rows as they are. The replaced text
        // must match the blank schema character for character, or nothing changes. Square brackets
        // quote a name in SQLite, so UNIQUE and COLLATE NOCASE become part of the type's name, not
        // constraints. This connection has already parsed the old schema; the new types show to
        // connections that open the file later.
        for (const auto& declared : Declared)
            if (kind.mid(9) == QLatin1String(declared[0]))
                db.Execute(QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                          "replace(sql, '%1', '%2') WHERE name = 'tblCoins'; "
                                          "PRAGMA writable_schema = OFF")
                               .arg(QLatin1String(declared[1]), QLatin1String(declared[2])));
    } else if (kind == QLatin1String("endless view") || kind == QLatin1String("growing view")) {
        // A recursive view without end: "endless" counts without end before it gives a row;
        // "growing" gives a new metal code in every row, so its sorts outgrow any memory.
        const QString counting =
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N)");
        QString source = QStringLiteral("tblCoins C WHERE (%1 SELECT COUNT(*) FROM N) > 0").arg(counting);
        QStringList columns;
        {
            // The view must list its columns one by one, because C.* would leave no place to swap
            // the Metal column. Field 1 of table_info is the column's name.
            TSQLiteStatement info(db, QStringLiteral("PRAGMA table_info(tblCoins)"));
            while (info.Step())
                columns << QStringLiteral("C.") + info.ColumnText(1);
        }
        if (kind == QLatin1String("growing view")) {
            // N takes the place of the Metal column and is crossed with the items, so every number
            // appears once per item.
            columns.replaceInStrings(QStringLiteral("C.Metal"), QStringLiteral("N.I AS Metal"));
            source = QStringLiteral("N, tblCoins C");
        }
        // For "growing" the WITH clause stands before the SELECT, as N is in its FROM. For
        // "endless" that place stays empty, because the clause already sits in the subquery inside
        // source.
        db.Execute(
            QStringLiteral("DROP VIEW vCoinsStats; CREATE VIEW vCoinsStats AS %1 SELECT %2, C.WeightG / "
                           "31.1035 AS WeightOZ, NULL AS PurchaseYear, NULL AS PurchaseYearMonth FROM %3")
                .arg(kind == QLatin1String("growing view") ? counting : QString(),
                     columns.join(QStringLiteral(", ")), source));
    } else if (kind == QLatin1String("endless edge")) {
        // Only the Edge column never ends: a statement that does not read it ends.
        QStringList columns;
        {
            TSQLiteStatement info(db, QStringLiteral("PRAGMA table_info(tblCoins)"));
            while (info.Step())
                columns << QStringLiteral("C.") + info.ColumnText(1);
        }
        // The anchors make the pattern fit the whole entry, so a longer column name that merely
        // starts with Edge is left alone.
        columns.replaceInStrings(
            QRegularExpression(QStringLiteral("^C\\.Edge$")),
            QStringLiteral("CASE WHEN (WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N) "
                           "SELECT COUNT(*) FROM N) > 0 THEN C.Edge END AS Edge"));
        // The %Y and %m of strftime survive arg, which replaces only markers with a number, such
        // as %1.
        db.Execute(QStringLiteral("DROP VIEW vCoinsStats; CREATE VIEW vCoinsStats AS SELECT %1, C.WeightG / "
                                  "31.1035 AS WeightOZ, strftime('%Y', PurchaseDate) AS PurchaseYear, "
                                  "strftime('%Y-%m', PurchaseDate) AS PurchaseYearMonth FROM tblCoins C")
                       .arg(columns.join(QStringLiteral(", "))));
    } else if (kind == QLatin1String("qty overflow")) {
        // Two quantities whose sum lies beyond 64-bit integers.
        db.Execute(
            QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price) VALUES "
                           "('o1', 0, 1, 5000000000000000000, 1), ('o2', 0, 1, 5000000000000000000, 1)"));
    } else if (kind == QLatin1String("odd metals")) {
        // A file of another program: its Metal takes Null too.
        db.Execute(QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, "
                                  "'Metal INTEGER NOT NULL', "
                                  "'Metal INTEGER') WHERE name = 'tblCoins'; PRAGMA writable_schema = OFF"));
        // The open connection still enforces the NOT NULL it parsed earlier. Opening the file
        // again loads the changed schema; without that the item with a Null metal would be
        // refused.
        db.Close();
        db.Open(path);
        // 4294967296 is 2 to the power of 32, so a reader that keeps only the low 32 bits would
        // take it for metal 0.
        db.Execute(QString::fromLatin1(OddMetalItems));
    } else if (kind == QLatin1String("json view")) {
        // Another program's view that reads a JSON member from the names that start as JSON, and
        // an item whose name starts so but ends early.
        db.Execute(QStringLiteral(
            "INSERT INTO tblCoins (Name, Metal, WeightG, Qty, Price) VALUES ('{\"hidden\": 1', 0, 1, 1, 1); "
            "DROP VIEW vCoinsStats; CREATE VIEW vCoinsStats AS SELECT C.*, C.WeightG / 31.1035 AS WeightOZ, "
            "strftime('%Y', PurchaseDate) AS PurchaseYear, strftime('%Y-%m', PurchaseDate) AS "
            "PurchaseYearMonth FROM tblCoins C WHERE json_extract(CASE WHEN C.Name LIKE '{%' THEN C.Name "
            "ELSE '{}' END, '$.hidden') IS NULL"));
    } else if (kind == QLatin1String("other view")) {
        // The filter removes none of the edge items, whose quantities are all 1 or more.
        db.Execute(
            QStringLiteral("DROP VIEW vCoinsStats; CREATE VIEW vCoinsStats AS SELECT C.*, C.WeightG / "
                           "31.1035 AS WeightOZ, strftime('%Y', PurchaseDate) AS PurchaseYear, "
                           "strftime('%Y-%m', PurchaseDate) AS PurchaseYearMonth FROM tblCoins C WHERE "
                           "C.Qty > 0"));
    }
    return path;
}

QStringList AllStatements() {
    QStringList all{StatsMetalsSQL()};
    for (const TCategoryField& category : StatsCategories())
        all << StatsGroupedSQL(category).join(QLatin1Char('\n'));
    // Each metal's statements are taken twice, with a spot price and with zero. Zero is written
    // 0.0 because the braced list needs elements of one type.
    for (int metal = 0; metal < MetalCount; ++metal)
        for (const double spot : {1850.25, 0.0})
            for (const TStatsPanelStatement& s : StatsMetalStatements(metal, spot))
                all << s.SQL;
    return all;
}

QString CompareWithFile(TSQLiteConnection& db, const QString& sql) {
    TSQLiteConnection file;
    // The second connection has none of db's temporary objects or uncommitted changes, so it shows
    // what the file itself gives. Being read-only, it cannot alter the file.
    file.Open(db.FileName(), SQLITE_OPEN_READONLY);
    const QStringList mine = Describe(db, sql);
    const QStringList theirs = Describe(file, sql);
    // One is subtracted because the first line of each description is the header, not a row.
    if (mine.size() != theirs.size())
        return QStringLiteral("%1: %2 rows against %3").arg(sql).arg(mine.size() - 1).arg(theirs.size() - 1);
    for (int i = 0; i < mine.size(); ++i)
        if (mine[i] != theirs[i])
            return QStringLiteral("%1: line %2: %3 against %4").arg(sql).arg(i).arg(mine[i], theirs[i]);
    return QString();
}

// Seventeen significant digits let a double be read back exactly; 0.1 is written as
// 0.10000000000000001. The code goes in unescaped, so it must not contain a quote or a backslash.
QByteArray Quote(const char* code, double price) {
    return R"({"BaseCurrency":")" + QByteArray(code) + R"(","Price":)" + QByteArray::number(price, 'g', 17) +
           R"(,"DateC":"2024-05-17 21:59:00","ChangeAbs":-1.5,"ChangePerc":"-0.10%"})";
}

QStringList TempObjects(TSQLiteConnection& db) {
    QStringList names;
    // Temporary objects belong to one connection, so this has to run on the very connection that
    // made them.
    TSQLiteStatement s(db, QStringLiteral("SELECT name FROM temp.sqlite_master ORDER BY name"));
    while (s.Step())
        names << s.ColumnText(0);
    return names;
}

QString MainSchema(TSQLiteConnection& db) {
    QStringList rows;
    // Sorting by name makes the text independent of the order of creation, so two schemas can be
    // compared as strings.
    TSQLiteStatement s(db,
                       QStringLiteral("SELECT type || name || sql FROM main.sqlite_master ORDER BY name"));
    while (s.Step())
        rows << s.ColumnText(0);
    return rows.join(QLatin1Char('\n'));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace StatsFixture
