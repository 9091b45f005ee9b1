// Exporting a view of 20,000 items to CSV and to .xlsx, against writing the same cell texts with a
// plain loop to a file, measured in the same run.
//
//   bench_export [--rounds N]
//
// The fixture (made once and reused): 20,000 items without pictures, in $LW_BENCH_DIR or in the
// folder "fixtures" beside the program. It is opened through the data module and shown by a view
// over the items model with 16 visible items, the columns a table view shows by default.
//
// Measured in interleaved rounds, medians of at least 5:
//   plain  every visible cell's display text read from the view, joined with commas, one line a
//          record, written to a file as UTF-8
//   csv    the CSV export of the view (the file written aside and renamed)
//   xlsx   the .xlsx export of the view
// The last lines are "ratio export_csv/plain R" and "ratio export_xlsx/plain R".
#include "BenchSupport.h"
#include "TGridCardView.h"
#include "TGridExporter.h"
#include "dmInternalData.h"
#include "uBlankDatabase.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ItemCount = 20000;

const char* const VisibleFields[] = {
    "Name",      "Metal",  "Series",   "Year",  "WeightG", "FaceValue", "Purity",       "Country",
    "Condition", "Status", "Location", "Grade", "Qty",     "Price",     "PurchaseDate", "Description"};

[[noreturn]] void Fail(const QString& what) {
    bench::Fail("bench_export", what);
}

void FillItems(const QString& path) {
    CreateBlankDatabase(path);
    TSQLiteConnection db;
    db.Open(path);
    db.Execute(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; BEGIN"));
    TSQLiteStatement insert(
        db, QStringLiteral(
                "INSERT INTO tblCoins (Name, Metal, Series, Year, WeightG, FaceValue, Purity, Country, "
                "Condition, Status, Location, Grade, Qty, Price, PurchaseDate, Description) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)"));
    static const char* const series[] = {"Maple Leaf", "Britannia", "Krugerrand", "Philharmonic",
                                         "Eagle",      "Panda",     "Kangaroo",   "Lunar"};
    for (int i = 0; i < ItemCount; ++i) {
        insert.Reset();
        const QString name = QString::fromLatin1(series[i % 8]);
        insert.BindText(1, QStringLiteral("%1 %2, \"tube\" %3").arg(name).arg(1979 + i % 45).arg(i));
        insert.BindInt64(2, i % 6);
        insert.BindText(3, name);
        insert.BindInt64(4, 1979 + i % 45);
        insert.BindDouble(5, 31.1035 * (1 + i % 4));
        insert.BindDouble(6, 50.0);
        insert.BindText(7, QStringLiteral(".9999"));
        insert.BindText(8, QStringLiteral("CA"));
        insert.BindText(9, QStringLiteral("Brilliant uncirculated"));
        insert.BindText(10, QStringLiteral("In collection"));
        insert.BindText(11, QStringLiteral("Safe %1").arg(i % 3));
        insert.BindText(12, QStringLiteral("MS70"));
        insert.BindInt64(13, 1 + i % 10);
        insert.BindDouble(14, 25.0 + i % 1800);
        insert.BindText(
            15, QStringLiteral("20%1-%2-15").arg(10 + i % 14).arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        insert.BindText(
            16, QStringLiteral("A bullion piece of the %1 series, item %2.\r\nBought in a tube of 25.")
                    .arg(name)
                    .arg(i));
        insert.Execute();
    }
    insert = TSQLiteStatement();
    db.Execute(QStringLiteral("COMMIT"));
}

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double Plain(const TGridView& view, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QStringLiteral("cannot write %1").arg(path));
    const int items = view.ItemCount();
    const int records = view.RecordCount();
    QString line;
    for (int record = 0; record < records; ++record) {
        line.clear();
        for (int item = 0; item < items; ++item) {
            if (item > 0)
                line += QLatin1Char(',');
            line += view.DisplayText(record, item);
        }
        line += QLatin1String("\r\n");
        file.write(line.toUtf8());
    }
    file.close();
    return Milliseconds(timer);
}

double Export(const TGridView& view, TGridExportFormat format, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    const TGridExportResult result =
        TGridExporter::Export(view, format, path, {QStringLiteral("Collection")});
    if (result.Status != TGridExportResult::Written)
        Fail(QStringLiteral("the export to %1 failed: %2").arg(path, result.Error));
    return Milliseconds(timer);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::Rounds(app.arguments());
    const QDir dir = bench::FixtureFolder("bench_export");
    const QString items = dir.filePath(QStringLiteral("export-items.db"));
    if (!QFileInfo::exists(items))
        FillItems(items);

    TDM_InternalData dm;
    if (!dm.OpenDatabase(items) || dm.qDS_Items.RecordCount() != ItemCount)
        Fail(QStringLiteral("cannot open %1").arg(items));
    TGridCardView view(QStringLiteral("BenchView"));
    view.SetSourceModel(&dm.dsMain);
    for (const char* field : VisibleFields) {
        if (view.ColumnOfItem(view.AddItem(QString::fromLatin1(field))) < 0)
            Fail(QStringLiteral("the items model has no field %1").arg(QString::fromLatin1(field)));
    }

    const QString plainPath = dir.filePath(QStringLiteral("export-plain.csv"));
    const QString csvPath = dir.filePath(QStringLiteral("export.csv"));
    const QString xlsxPath = dir.filePath(QStringLiteral("export.xlsx"));
    std::vector<double> plain, csv, xlsx;
    // A first round warms the caches and is not counted.
    for (int round = -1; round < rounds; ++round) {
        const double p = Plain(view, plainPath);
        const double c = Export(view, TGridExportFormat::CSV, csvPath);
        const double x = Export(view, TGridExportFormat::Excel, xlsxPath);
        if (round < 0)
            continue;
        plain.push_back(p);
        csv.push_back(c);
        xlsx.push_back(x);
    }
    std::printf("%d items, %d visible items, %d rounds\n", ItemCount, int(std::size(VisibleFields)), rounds);
    std::printf("  plain  %9.1f ms, %lld bytes\n", bench::Median(plain), QFileInfo(plainPath).size());
    std::printf("  csv    %9.1f ms, %lld bytes\n", bench::Median(csv), QFileInfo(csvPath).size());
    std::printf("  xlsx   %9.1f ms, %lld bytes\n", bench::Median(xlsx), QFileInfo(xlsxPath).size());
    std::printf("ratio export_csv/plain %.3g\n", bench::Median(csv) / bench::Median(plain));
    std::printf("ratio export_xlsx/plain %.3g\n", bench::Median(xlsx) / bench::Median(plain));
    for (const QString& path : {plainPath, csvPath, xlsxPath})
        QFile::remove(path);
    return 0;
}
