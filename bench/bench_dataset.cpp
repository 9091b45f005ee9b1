// Opening, re-valuing and refreshing an items data set of 20,000 rows with some 60 columns.
// Usage: bench_dataset [rows] [thumbnail bytes] [photo bytes] [file] [mmap MB]; by default 20,000
// rows with two thumbnails of 12 kB, no photos and no memory-mapped reading. Prints one line per
// measured step.
#include "uLWDataSet.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const char* const Schema = R"(
CREATE TABLE tblCoins (
  ID INTEGER PRIMARY KEY AUTOINCREMENT UNIQUE, Name VARCHAR (500) NOT NULL, Metal INTEGER NOT NULL,
  ObverseDesc VARCHAR (1000), ReverseDesc VARCHAR (1000), Series VARCHAR (300), Year INTEGER,
  WeightG DOUBLE NOT NULL, MintID INTEGER, CoinType INTEGER NOT NULL DEFAULT (0), FaceValue DOUBLE,
  FaceValueCurrency VARCHAR (3), Purity VARCHAR (30), Thickness DOUBLE, Diameter DOUBLE, Width DOUBLE,
  Height DOUBLE, Edge VARCHAR (100), MintMark BOOLEAN DEFAULT (0), Country VARCHAR (2), Mintage INTEGER,
  Artist VARCHAR (1000), Description TEXT, ThumbFront BLOB, ThumbBack BLOB, PhotoFront BLOB, PhotoBack BLOB,
  PhotoSide BLOB, PhotoInBox BLOB, ExpectedPremium DOUBLE, Rating DOUBLE, Rare BOOLEAN, Condition VARCHAR (500),
  Status VARCHAR (500), Owner VARCHAR (500), Packaging VARCHAR (500), Location VARCHAR (500), Grade VARCHAR (500),
  GradeService VARCHAR (500), SerialNumbers TEXT, Qty INTEGER, Price DOUBLE, PurchaseDate DATE,
  Store VARCHAR (500), Custom1 NONE NULL, Custom2 NONE NULL, Custom3 NONE NULL, Custom4 NONE NULL,
  Custom5 NONE NULL, Custom6 NONE NULL, Custom7 NONE NULL, Custom8 NONE NULL, Custom9 NONE NULL,
  Custom10 NONE NULL);
)";

const char* const ItemsSql =
    "SELECT C.*, Price / (WeightG / 31.1035) AS \"AvgPricePerOz::REAL\", WeightG * Qty AS "
    "\"WeightGxQty::REAL\", "
    "WeightG * Qty / 31.1035 AS \"WeightOZxQty::REAL\", Price * Qty AS \"TotalPrice::REAL\", "
    "strftime('%Y', PurchaseDate) AS \"PurchaseYear::VARCHAR\", "
    "strftime('%Y-%m', PurchaseDate) AS \"PurchaseYearMonth::VARCHAR\" FROM tblCoins C";

void Fill(const QString& path, int rows, int thumbBytes, int photoBytes) {
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    db.Execute(QString::fromUtf8(Schema));
    db.Execute(QStringLiteral("BEGIN"));
    TSQLiteStatement insert(
        db, QStringLiteral(
                "INSERT INTO tblCoins (Name, Metal, ObverseDesc, ReverseDesc, Series, Year, WeightG, MintID, "
                "CoinType, Purity, Diameter, Edge, Country, Mintage, Description, ThumbFront, ThumbBack, "
                "PhotoFront, PhotoBack, PhotoSide, ExpectedPremium, Rating, Condition, Status, Owner, "
                "Location, Qty, Price, PurchaseDate, Store, Custom1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QByteArray thumb(thumbBytes, 't');
    const QByteArray photo(photoBytes, 'p');
    for (int i = 0; i < rows; ++i) {
        insert.Reset();
        int p = 1;
        insert.BindText(p++, QStringLiteral("Maple Leaf %1").arg(i));
        insert.BindInt64(p++, i % 6);
        insert.BindText(p++, QStringLiteral("Queen Elizabeth II, effigy by Susanna Blunt"));
        insert.BindText(p++, QStringLiteral("Maple leaf with radial lines"));
        insert.BindText(p++, QStringLiteral("Maple Leaf"));
        insert.BindInt64(p++, 1979 + i % 45);
        insert.BindDouble(p++, 31.1035 * (1 + i % 4));
        insert.BindInt64(p++, 1 + i % 67);
        insert.BindInt64(p++, i % 5);
        insert.BindText(p++, QStringLiteral(".9999"));
        insert.BindDouble(p++, 30.0);
        insert.BindText(p++, QStringLiteral("Reeded"));
        insert.BindText(p++, QStringLiteral("CA"));
        insert.BindInt64(p++, 1000000 + i);
        insert.BindText(p++, QStringLiteral("A bullion coin of the Royal Canadian Mint, item %1.").arg(i));
        insert.BindBlob(p++, thumb);
        insert.BindBlob(p++, thumb);
        if (photoBytes > 0) {
            insert.BindBlob(p++, photo);
            insert.BindBlob(p++, photo);
            insert.BindBlob(p++, photo);
        } else {
            insert.BindNull(p++);
            insert.BindNull(p++);
            insert.BindNull(p++);
        }
        insert.BindDouble(p++, 50.0);
        insert.BindDouble(p++, 3.5);
        insert.BindText(p++, QStringLiteral("Brilliant uncirculated"));
        insert.BindText(p++, QStringLiteral("In collection"));
        insert.BindText(p++, QStringLiteral("Me"));
        insert.BindText(p++, QStringLiteral("Safe"));
        insert.BindInt64(p++, 1 + i % 10);
        insert.BindDouble(p++, 1500.0 + i % 300);
        insert.BindText(p++, QStringLiteral("2019-0%1-15").arg(1 + i % 9));
        insert.BindText(p++, QStringLiteral("Local dealer"));
        insert.BindText(p++, QStringLiteral("custom"));
        insert.Execute();
    }
    insert = TSQLiteStatement();
    db.Execute(QStringLiteral("COMMIT"));
}

void Declare(TLWDataSet& items, const double& spot) {
    items.SetSQL(QString::fromUtf8(ItemsSql));
    items.SetUpdateTable(QStringLiteral("tblCoins"));
    items.SetOrderedByKey(true);
    for (const char* name : {"ThumbFront", "ThumbBack"})
        items.SetPictureLoad(QString::fromLatin1(name), TLWPictureLoad::Cached);
    for (const char* name : {"PhotoFront", "PhotoBack", "PhotoSide", "PhotoInBox"})
        items.SetPictureLoad(QString::fromLatin1(name), TLWPictureLoad::OnDemand);
    items.AddField(QStringLiteral("WeightOz"), TLWFieldKind::Float, 0, TLWFieldRole::Internal)
        .SetDefaultExpression(
            [](TLWDataSet& ds) { return ds.FieldByName(QStringLiteral("WeightG"))->AsFloat() / 31.1035; });
    items.AddField(QStringLiteral("WeightGram"), TLWFieldKind::Float, 0, TLWFieldRole::Internal)
        .SetDefaultExpression([](TLWDataSet& ds) { return ds.GetValue(QStringLiteral("WeightG")); });
    const char* calculated[] = {"SpotValue",     "LiquidationValue",     "ROI",
                                "SpotValuexQty", "LiquidationValuexQty", "ROIxQty",
                                "ROIPercent"};
    for (const char* name : calculated)
        items.AddField(QString::fromLatin1(name), TLWFieldKind::Currency, 0, TLWFieldRole::Calculated);
    items.AddField(QStringLiteral("Caption"), TLWFieldKind::Text, 200, TLWFieldRole::Calculated);
    // Fields looked up once, read per row, as the program's own hook does.
    struct TFields {
        TLWField *Name, *WeightG, *Year, *Premium, *Price, *Qty, *Total, *Spot, *Liquidation, *Roi, *SpotQty,
            *LiquidationQty, *RoiQty, *RoiPercent, *Caption;
    };
    auto fields = std::make_shared<TFields>();
    items.SetOnCalcFields([fields, &spot](TLWDataSet& ds) {
        if (!fields->Name) {
            auto f = [&ds](const char* n) { return ds.FieldByName(QString::fromLatin1(n)); };
            *fields = TFields{f("Name"),
                              f("WeightG"),
                              f("Year"),
                              f("ExpectedPremium"),
                              f("Price"),
                              f("Qty"),
                              f("TotalPrice"),
                              f("SpotValue"),
                              f("LiquidationValue"),
                              f("ROI"),
                              f("SpotValuexQty"),
                              f("LiquidationValuexQty"),
                              f("ROIxQty"),
                              f("ROIPercent"),
                              f("Caption")};
        }
        const TFields& x = *fields;
        const double value = spot * x.WeightG->AsFloat() / 31.1035;
        const double liquidation = x.Premium->AsFloat() + value;
        const double total = x.Total->AsFloat();
        const bool valid = spot > 0 && total > 0;
        x.Spot->SetValue(value);
        x.Liquidation->SetValue(liquidation);
        x.SpotQty->SetValue(x.Qty->AsFloat() * value);
        x.LiquidationQty->SetValue(x.Qty->AsFloat() * liquidation);
        if (valid) {
            x.Roi->SetValue(liquidation - x.Price->AsFloat());
            x.RoiQty->SetValue(x.Qty->AsFloat() * liquidation - total);
            x.RoiPercent->SetValue((x.Qty->AsFloat() * liquidation - total) / total * 100);
        }
        x.Caption->SetValue(x.Name->AsString() + QLatin1Char(' ') + QString::number(x.WeightG->AsFloat()) +
                            " g " + x.Year->AsString());
    });
}

void Report(const char* step, qint64 ns, const char* note = "") {
    std::printf("%-34s %9.1f ms  %s\n", step, double(ns) / 1e6, note);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const int thumbBytes = argc > 2 ? QByteArray(argv[2]).toInt() : 12000;
    const int photoBytes = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
    QTemporaryDir dir;
    const QString path =
        argc > 4 ? QString::fromLocal8Bit(argv[4]) : dir.filePath(QStringLiteral("bench.db"));
    if (!QFile::exists(path)) {
        QElapsedTimer fill;
        fill.start();
        Fill(path, rows, thumbBytes, photoBytes);
        Report(
            "fixture written", fill.nsecsElapsed(),
            qPrintable(QStringLiteral("%1 rows, %2 MB").arg(rows).arg(QFile(path).size() / 1e6, 0, 'f', 1)));
    }

    TSQLiteConnection db;
    db.Open(path);
    if (argc > 5)
        db.Execute(QStringLiteral("PRAGMA mmap_size = %1").arg(qint64(QByteArray(argv[5]).toInt()) << 20));
    {
        // What SQLite alone needs to hand out the same columns (pictures by length only).
        QElapsedTimer scan;
        scan.start();
        TSQLiteStatement probe(db, QStringLiteral("SELECT * FROM tblCoins LIMIT 0"));
        QStringList columns;
        for (int c = 0; c < probe.ColumnCount(); ++c) {
            const QString name = probe.ColumnName(c);
            columns << (name.startsWith(QLatin1String("Thumb")) || name.startsWith(QLatin1String("Photo"))
                            ? QStringLiteral("length(%1)").arg(name)
                            : name);
        }
        TSQLiteStatement all(db,
                             QStringLiteral("SELECT %1 FROM tblCoins").arg(columns.join(QLatin1Char(','))));
        qint64 bytes = 0;
        while (all.Step())
            for (int c = 0; c < all.ColumnCount(); ++c)
                bytes += sqlite3_column_bytes(all.Handle(), c);
        Report("SQLite alone: scan the columns", scan.nsecsElapsed(), qPrintable(QString::number(bytes)));
    }

    double spot = 1800.0;
    TLWDataSet items(&db);
    Declare(items, spot);
    QElapsedTimer timer;
    timer.start();
    items.Open();
    Report(
        "open", timer.nsecsElapsed(),
        qPrintable(QStringLiteral("%1 rows x %2 fields").arg(items.RecordCount()).arg(items.FieldCount())));

    const int thumb = items.FieldByName(QStringLiteral("ThumbFront"))->Index();
    timer.restart();
    for (int row = 0; row < 60; ++row)
        items.Value(row, thumb);
    Report("first 60 thumbnails", timer.nsecsElapsed());

    spot = 1900.0;
    timer.restart();
    items.RecalculateAll();
    Report("re-value every row", timer.nsecsElapsed());

    const int price = items.FieldByName(QStringLiteral("Price"))->Index();
    timer.restart();
    double sum = 0;
    for (int row = 0; row < items.RecordCount(); ++row)
        sum += items.Value(row, price).toDouble();
    Report("read one column of every row", timer.nsecsElapsed());

    const TLWField* metal = items.FieldByName(QStringLiteral("Metal"));
    timer.restart();
    items.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() < 3; });
    items.SetFiltered(true);
    Report("filter", timer.nsecsElapsed(),
           qPrintable(QStringLiteral("%1 rows shown").arg(items.RecordCount())));
    items.SetFiltered(false);

    timer.restart();
    items.MoveTo(items.RecordCount() / 2);
    items.Edit();
    items.SetValue(QStringLiteral("Price"), 1234.5);
    items.Post();
    Report("edit and post one row", timer.nsecsElapsed());

    timer.restart();
    items.Refresh();
    Report("refresh", timer.nsecsElapsed());
    return sum > 0 ? 0 : 1;
}
