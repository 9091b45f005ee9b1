// The collections the benchmarks open, made once and reused, and the raw SQLite scan every
// benchmark measures itself against.
#include "BenchFixtures.h"
#include "BenchSupport.h"
#include "uBlankDatabase.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// Photo cuts or pads its result to exactly this length.
constexpr int PhotoBytes = 64 * 1024;
// Thumbnail accepts up to 512 bytes more than this, so 12,800 bytes is the real limit.
constexpr int ThumbnailTarget = 12 * 1024;

// The 48 columns of tblCoins that hold no picture, with how the scan reads them.
enum class TRead { Int, Real, Text };
// Read picks the SQLite call by which Scan fetches the column. Name must match a column of
// tblCoins.
struct TColumn {
    const char* Name;
    TRead Read;
};
// The order matters: ColumnList writes the names in this order, so the index of an entry is also
// the result column that Scan reads with that entry's type. FillFloor defines its table in the
// same order.
constexpr TColumn Columns[] = {
    {"ID", TRead::Int},
    {"Name", TRead::Text},
    {"Metal", TRead::Int},
    {"ObverseDesc", TRead::Text},
    {"ReverseDesc", TRead::Text},
    {"Series", TRead::Text},
    {"Year", TRead::Int},
    {"WeightG", TRead::Real},
    {"MintID", TRead::Int},
    {"CoinType", TRead::Int},
    {"FaceValue", TRead::Real},
    {"FaceValueCurrency", TRead::Text},
    {"Purity", TRead::Text},
    {"Thickness", TRead::Real},
    {"Diameter", TRead::Real},
    {"Width", TRead::Real},
    {"Height", TRead::Real},
    {"Edge", TRead::Text},
    {"MintMark", TRead::Int},
    {"Country", TRead::Text},
    {"Mintage", TRead::Int},
    {"Artist", TRead::Text},
    {"Description", TRead::Text},
    {"ExpectedPremium", TRead::Real},
    {"Rating", TRead::Real},
    {"Rare", TRead::Int},
    {"Condition", TRead::Text},
    {"Status", TRead::Text},
    {"Owner", TRead::Text},
    {"Packaging", TRead::Text},
    {"Location", TRead::Text},
    {"Grade", TRead::Text},
    {"GradeService", TRead::Text},
    {"SerialNumbers", TRead::Text},
    {"Qty", TRead::Int},
    {"Price", TRead::Real},
    {"PurchaseDate", TRead::Text},
    {"Store", TRead::Text},
    {"Custom1", TRead::Text},
    {"Custom2", TRead::Text},
    {"Custom3", TRead::Text},
    {"Custom4", TRead::Text},
    {"Custom5", TRead::Text},
    {"Custom6", TRead::Text},
    {"Custom7", TRead::Text},
    {"Custom8", TRead::Text},
    {"Custom9", TRead::Text},
    {"Custom10", TRead::Text},
};
static_assert(std::size(Columns) == 48);

// Both the scan's SELECT and the copy into the floor use this list, so they agree on the position
// of each column.
QString ColumnList() {
    QStringList names;
    for (const TColumn& c : Columns)
        names << QString::fromLatin1(c.Name);
    return names.join(QStringLiteral(", "));
}

// Takes the benchmark's name from the running program's file, so several benchmarks can share
// these functions. The application object must exist by then.
[[noreturn]] void Fail(const QString& what) {
    bench::Fail(qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()), what);
}

// ---- fixtures ----

QByteArray Jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A photograph-like picture: a shaded disc on a grainy background.
QImage Scene(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed gives the same grain again, so a fixture made anew gets the same pictures.
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The grain is 0 to 47, so red stays within 90 to 137 and green within 80 to 127. Blue
            // climbs from 70 to at most 129 across the width, and no channel can overflow.
            const int grain = int(random.bounded(48));
            line[x] = qRgb(90 + grain, 80 + grain, 70 + (x * 60 / width));
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre lies up and left of the disc's own, which shades the disc like a lit
    // coin.
    QRadialGradient disc(width * 0.4, height * 0.4, width * 0.5);
    disc.setColorAt(0, QColor(255, 235, 160));
    disc.setColorAt(1, QColor(120, 80, 20));
    p.setBrush(disc);
    p.setPen(QPen(QColor(60, 40, 10), 4));
    p.drawEllipse(QRectF(width * 0.1, height * 0.1, width * 0.8, height * 0.8));
    return image;
}

// A JPEG thumbnail of about 12 KB.
QByteArray Thumbnail(quint32 seed) {
    const QImage scene = Scene(200, 200, seed);
    // Tries 95, 90 and so on down to 15 and keeps the first result that fits, which is the best
    // quality tried within the limit. The grain compresses badly, so the quality decides the size.
    for (int quality = 95; quality > 10; quality -= 5) {
        const QByteArray bytes = Jpeg(scene, quality);
        if (bytes.size() <= ThumbnailTarget + 512)
            return bytes;
    }
    // The last resort is returned whatever its size.
    return Jpeg(scene, 10);
}

// A JPEG photo filled up to 64 KiB (decoders stop at its end).
QByteArray Photo(quint32 seed) {
    // The cut keeps the padding length below from going negative. A JPEG of 20,000 bytes, for
    // example, gets 45,536 zero bytes.
    QByteArray bytes = Jpeg(Scene(320, 240, seed), 60).left(PhotoBytes);
    bytes.append(QByteArray(PhotoBytes - bytes.size(), '\0'));
    return bytes;
}

void SyncFile(const QString& path) {
    // A read-only descriptor is enough here: fsync flushes the file's data, whoever wrote it.
    // Failing ends the process, so the descriptor needs no closing on that path.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0)
        Fail(QStringLiteral("cannot sync %1").arg(path));
    ::close(fd);
}

void FillItems(const QString& path, bool photos) {
    CreateBlankDatabase(path);
    TSQLiteConnection db;
    db.Open(path);
    // One transaction around all inserts saves a commit per row. SQLite does not change these two
    // settings inside a transaction, so they come before BEGIN. Without a journal a broken run
    // cannot be rolled back, which is why MakeFixture fills a file under another name.
    db.Execute(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF; BEGIN"));
    // The parameters are numbered in the order of the column list, and the four photos are 23 to
    // 26. ID, Width, Height and Custom3 to Custom10 are not given and keep the table's defaults.
    TSQLiteStatement insert(
        db,
        QStringLiteral(
            "INSERT INTO tblCoins (Name, Metal, ObverseDesc, ReverseDesc, Series, Year, WeightG, MintID, "
            "CoinType, FaceValue, FaceValueCurrency, Purity, Thickness, Diameter, Edge, MintMark, Country, "
            "Mintage, Artist, Description, ThumbFront, ThumbBack, PhotoFront, PhotoBack, PhotoSide, "
            "PhotoInBox, ExpectedPremium, Rating, Rare, Condition, Status, Owner, Packaging, Location, "
            "Grade, GradeService, SerialNumbers, Qty, Price, PurchaseDate, Store, Custom1, Custom2) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
            "?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34, ?35, ?36, ?37, ?38, "
            "?39, ?40, ?41, ?42, ?43)"));
    // The pictures are encoded once and shared among the rows, as encoding them for each item
    // would take far longer. The photo seeds start at 100, clear of the thumbnails' 0 to 31.
    std::vector<QByteArray> thumbs, photoSet;
    for (quint32 i = 0; i < 32; ++i)
        thumbs.push_back(Thumbnail(i));
    if (photos)
        for (quint32 i = 0; i < 8; ++i)
            photoSet.push_back(Photo(100 + i));
    static const char* const series[] = {"Maple Leaf", "Britannia", "Krugerrand", "Philharmonic",
                                         "Eagle",      "Panda",     "Kangaroo",   "Lunar"};
    // Every value comes from i alone, so the rows are the same each time. Item 100, for example,
    // is "Eagle 1989": 100 % 8 is 4 and 100 % 45 is 10.
    for (int i = 0; i < ItemCount; ++i) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.Reset();
        const QString name = QString::fromLatin1(series[i % 8]);
        insert.BindText(1, QStringLiteral("%1 %2").arg(name).arg(1979 + i % 45));
        insert.BindInt64(2, i % 6);
        insert.BindText(3, QStringLiteral("Effigy of the sovereign, design no. %1").arg(i % 40));
        insert.BindText(4, QStringLiteral("%1 with radial lines").arg(name));
        insert.BindText(5, name);
        insert.BindInt64(6, 1979 + i % 45);
        insert.BindDouble(7, 31.1035 * (1 + i % 4));
        insert.BindInt64(8, 1 + i % 67);
        insert.BindInt64(9, i % 5);
        insert.BindDouble(10, 50.0);
        insert.BindText(11, QStringLiteral("CAD"));
        insert.BindText(12, QStringLiteral(".9999"));
        insert.BindDouble(13, 2.8);
        insert.BindDouble(14, 30.0);
        insert.BindText(15, QStringLiteral("Reeded"));
        insert.BindInt64(16, i % 2);
        insert.BindText(17, QStringLiteral("CA"));
        insert.BindInt64(18, 1000000 + i);
        insert.BindText(19, QStringLiteral("Susanna Blunt"));
        insert.BindText(
            20, QStringLiteral("A bullion piece of the %1 series, item %2.\r\nBought in a tube of 25.\r\n")
                    .arg(name)
                    .arg(i));
        insert.BindBlob(21, thumbs[size_t(i % 32)]);
        // The shift by 7 gives the back a different picture from the front in every row.
        insert.BindBlob(22, thumbs[size_t((i + 7) % 32)]);
        // Four neighbouring indices modulo 8 give an item four different photos: item 0 takes 7,
        // 0, 1 and 2.
        for (int p = 23; p <= 26; ++p) {
            if (photos)
                insert.BindBlob(p, photoSet[size_t((i + p) % 8)]);
            else
                insert.BindNull(p);
        }
        insert.BindDouble(27, 50.0 + i % 20);
        insert.BindDouble(28, 3.5);
        insert.BindInt64(29, i % 7 == 0);
        insert.BindText(30, QStringLiteral("Brilliant uncirculated"));
        insert.BindText(31, QStringLiteral("In collection"));
        insert.BindText(32, QStringLiteral("Me"));
        insert.BindText(33, QStringLiteral("Tube"));
        insert.BindText(34, QStringLiteral("Safe %1").arg(i % 3));
        insert.BindText(35, QStringLiteral("MS70"));
        insert.BindText(36, QStringLiteral("PCGS"));
        insert.BindText(37, QStringLiteral("SN-%1").arg(900000 + i));
        insert.BindInt64(38, 1 + i % 10);
        insert.BindDouble(39, 25.0 + i % 1800);
        // Item 15 gives "2011-04-15": 10 + 1 for the year and 1 + 3 for the month, padded to two
        // digits.
        insert.BindText(
            40, QStringLiteral("20%1-%2-15").arg(10 + i % 14).arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        insert.BindText(41, QStringLiteral("Local dealer"));
        insert.BindText(42, QStringLiteral("custom %1").arg(i % 9));
        insert.BindInt64(43, i);
        insert.Execute();
    }
    // Lets go of the insert before the transaction is committed.
    insert = TSQLiteStatement();
    db.Execute(QStringLiteral("COMMIT"));
}

void FillFloor(const QString& floorPath, const QString& itemsPath) {
    // An older floor would already hold the table Items, and CREATE TABLE would fail.
    QFile::remove(floorPath);
    TSQLiteConnection db;
    db.Open(floorPath);
    db.Execute(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF"));
    {
        // The same declared types as in tblCoins, so each column reads as there.
        TSQLiteConnection source;
        source.Open(itemsPath, SQLITE_OPEN_READONLY);
        TSQLiteStatement schema(source,
                                QStringLiteral("SELECT name, type FROM pragma_table_info('tblCoins')"));
        QHash<QString, QString> types;
        while (schema.Step())
            types.insert(schema.ColumnText(0), schema.ColumnText(1));
        QStringList definitions;
        for (const TColumn& c : Columns)
            definitions << QStringLiteral("%1 %2").arg(QLatin1String(c.Name),
                                                       types.value(QLatin1String(c.Name)));
        db.Execute(QStringLiteral("CREATE TABLE Items (%1)").arg(definitions.join(QStringLiteral(", "))));
    }
    // The path stands inside an SQL string literal, so each single quote in it is doubled.
    db.Execute(QStringLiteral("ATTACH DATABASE '%1' AS src")
                   .arg(QString(itemsPath).replace(QLatin1Char('\''), QStringLiteral("''"))));
    // Runs as a transaction of its own, since no BEGIN was issued. DETACH would fail inside an
    // open one.
    db.Execute(QStringLiteral("INSERT INTO Items SELECT %1 FROM src.tblCoins ORDER BY ID").arg(ColumnList()));
    db.Execute(QStringLiteral("DETACH DATABASE src"));
}

} // namespace

TFixture MakeFixture(const QDir& dir, bool photos) {
    TFixture f;
    f.Label = photos ? QStringLiteral("photos") : QStringLiteral("thumbs");
    f.Items = dir.filePath(QStringLiteral("items-%1.db").arg(f.Label));
    f.Floor = dir.filePath(QStringLiteral("floor-%1.db").arg(f.Label));
    const QString done = dir.filePath(QStringLiteral("%1.done").arg(f.Label));
    // The marker is written last, so its presence means that both databases were completed.
    // Without it, files that exist may be half filled.
    if (QFile::exists(done) && QFile::exists(f.Items) && QFile::exists(f.Floor))
        return f;
    QElapsedTimer timer;
    timer.start();
    std::printf("making the %s fixture in %s ...\n", qPrintable(f.Label), qPrintable(dir.path()));
    std::fflush(stdout);
    // The old marker goes first, so a run interrupted from here on is not taken for a finished
    // one.
    QFile::remove(done);
    const QString aside = f.Items + QStringLiteral(".tmp");
    QFile::remove(aside);
    FillItems(aside, photos);
    SyncFile(aside);
    // QFile::rename does not overwrite an existing file.
    QFile::remove(f.Items);
    if (!QFile::rename(aside, f.Items))
        Fail(QStringLiteral("cannot move %1 into place").arg(aside));
    // Reads the items under their final name, so it must follow the rename.
    FillFloor(f.Floor, f.Items);
    SyncFile(f.Floor);
    // Created only after both databases are synced. The file stays empty, as only its existence is
    // tested.
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("cannot write %1").arg(done));
    marker.close();
    SyncFile(done);
    std::printf("  made in %.1f s\n", double(timer.elapsed()) / 1000);
    return f;
}

double Milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The time includes opening the connection and preparing the statement, not just the rows.
double Scan(const QString& path, const QString& table, int rows) {
    QElapsedTimer timer;
    timer.start();
    TSQLiteConnection db;
    db.Open(path, SQLITE_OPEN_READONLY);
    TSQLiteStatement select(db, QStringLiteral("SELECT %1 FROM %2").arg(ColumnList(), table));
    // The columns are read through SQLite's own calls, which keeps string conversions out of the
    // baseline.
    sqlite3_stmt* s = select.Handle();
    qint64 sink = 0;
    int read = 0;
    while (select.Step()) {
        ++read;
        for (int c = 0; c < int(std::size(Columns)); ++c) {
            switch (Columns[c].Read) {
            case TRead::Int:
                sink += sqlite3_column_int64(s, c);
                break;
            case TRead::Real:
                sink += qint64(sqlite3_column_double(s, c));
                break;
            case TRead::Text:
                // A NULL is skipped and an empty text adds 0, its first byte being the terminator.
                // The text is fetched before its length, as fetching it may convert the value and
                // change the byte count.
                if (const unsigned char* text = sqlite3_column_text(s, c))
                    sink += text[0] + sqlite3_column_bytes(s, c);
                break;
            }
        }
    }
    const double ms = Milliseconds(timer);
    // Checked after the clock is read. A sum of 0 counts as a failure too, even when the row count
    // is right.
    if (read != rows || sink == 0)
        Fail(QStringLiteral("%1 holds %2 rows").arg(path).arg(read));
    return ms;
}

qint64 PeakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   51200 kB" loses its six-character label and the blanks, and its
    // first word gives 51200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace bench
