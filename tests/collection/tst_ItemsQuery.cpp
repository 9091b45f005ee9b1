/*
 * Tests the values a collection's items show beyond what is typed in: spot value and return,
 * captions, thumbnails, the defaults of a new row and the totals by metal. A typical test writes
 * rows into a fresh collection file through a plain SQLite connection, opens the items data set
 * over that file, and compares fields with figures worked out by hand or with the file read back.
 * The later tests change prices, filters or pending edits first, to show that results kept in
 * memory agree with the database. Language, shared objects and locale are set up once for the
 * whole run, as the caption texts depend on them.
 */
#include "CollectionFixture.h"
#include "ItemsFixture.h"
#include "PictureSamples.h"
#include "dmInternalData.h"
#include "uDefaults.h"
#include "uObjs.h"
#include "uPictureRules.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using CollectionFixture::TStatementLog;

namespace {

// A number, or Null for an invalid variant: the values are compared within rounding.
bool Same(const QVariant& actual, const QVariant& expected) {
    // Null is matched by Null alone: an actual 0 fails here, which lets the tests tell "not known"
    // from "nothing".
    if (!expected.isValid())
        return !actual.isValid();
    // The tolerance is relative for large figures and absolute below 1: an expected 3600 allows
    // 3.6e-6 either way, an expected 0 allows 1e-9.
    return actual.isValid() &&
           qAbs(actual.toDouble() - expected.toDouble()) <= 1e-9 * qMax(1.0, qAbs(expected.toDouble()));
}

// An invalid variant stands for a database Null, both in the values bound to an insert and in the
// expected results.
QVariant Null() {
    return QVariant();
}

} // namespace

// Qt Test runs a slot once for each row of its _data function, with init() and cleanup() around
// every row, so no test finds the file another row has changed.
class TestItemsQuery : public QObject {
    Q_OBJECT

private:
    // Made in init() and deleted in cleanup(), which removes the files in it. The fixtures and
    // connections are locals of the tests, so they are gone before the directory is.
    QTemporaryDir* m_dir = nullptr;

    // A collection file with no items but those the statement inserts.
    QString File(const QString& inserts = QString()) {
        // Though the file has no items, the numbering is set: the first one inserted gets ID 265,
        // which addAsset() checks.
        const QString path = CollectionFixture::Create(*m_dir, 0);
        if (!inserts.isEmpty()) {
            // The connection lives in this block, so it is gone before the caller opens the file.
            TSQLiteConnection db;
            db.Open(path);
            db.Execute(inserts);
        }
        return path;
    }

    // The expected blank goes through the same MakeThumbnail as a photo does, and the tests
    // compare the results byte for byte, so a difference in size or format shows up as well.
    static QVariant Thumbnail(TMetal metal, TCoinType type, bool obverse) {
        return MakeThumbnail(QVariant(BlankPicture(metal, type, obverse).Data()));
    }

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        // The captions are compared with English words such as "Gold Coin" and "Divisible bar", so
        // the run stops here if the language cannot be loaded.
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        InitializeObjs();
        // Numbers in captions with "." whatever the machine's locale.
        QLocale::setDefault(QLocale::c());
    }
    void cleanupTestCase() {
        // Taken down in the reverse order of initTestCase(): the shared objects go before the
        // language object they were set up after.
        FinalizeObjs();
        FreeLanguageObject();
    }
    void init() { m_dir = new QTemporaryDir(); }
    void cleanup() {
        delete m_dir;
        m_dir = nullptr;
    }

    // The values of an item at the spot price of its metal (gold 1800, rhodium none).
    void values_data() {
        QTest::addColumn<int>("metal");
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QVariant>("premium");
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("qty");
        // SpotValue, LiquidationValue, ROI, SpotValuexQty, LiquidationValuexQty, ROIxQty,
        // ROIPercent, AvgPricePerOz, TotalPrice
        QTest::addColumn<QVariantList>("expected");
        // 31.1035 g is one troy ounce, so spot is 1800 and liquidation 1800 + 50 = 1850. The
        // return is 1850 - 1500 = 350, for two pieces 700, and in percent 700 of the 3000 paid,
        // about 23.3.
        QTest::newRow("worked example")
            << 0 << QVariant(31.1035) << QVariant(50) << QVariant(1500) << QVariant(2)
            << QVariantList{1800.0, 1850.0, 350.0, 3600.0, 3700.0, 700.0, 700.0 / 3000 * 100, 1500.0, 3000.0};
        // Without a price the spot value is 0 and liquidation is the premium alone, but the return
        // is Null: 50 - 1500 would show a loss that nobody knows of.
        QTest::newRow("no price for the metal")
            << 4 << QVariant(31.1035) << QVariant(50) << QVariant(1500) << QVariant(2)
            << QVariantList{0.0, 50.0, Null(), 0.0, 100.0, Null(), Null(), 1500.0, 3000.0};
        // A quantity of 0 makes the return Null even for the single piece, and spares the
        // percentage a division by a total of 0. The total price is a known 0, not Null.
        QTest::newRow("quantity 0") << 0 << QVariant(31.1035) << QVariant(0) << QVariant(10) << QVariant(0)
                                    << QVariantList{1800.0, 1800.0, Null(), 0.0, 0.0,
                                                    Null(), Null(), 10.0,   0.0};
        // A Null premium counts as 0, so two ounces give 3600 for both values. A Null price leaves
        // everything that depends on it Null, while the values times quantity are still worked
        // out.
        QTest::newRow("nothing paid")
            << 0 << QVariant(62.207) << Null() << Null() << QVariant(3)
            << QVariantList{3600.0, 3600.0, Null(), 10800.0, 10800.0, Null(), Null(), Null(), Null()};
        // A Null quantity counts as 0 in the values times quantity but makes the total price Null,
        // unlike the row with quantity 0, where the total is 0.
        QTest::newRow("no quantity") << 0 << QVariant(31.1035) << QVariant(5) << QVariant(100) << Null()
                                     << QVariantList{1800.0, 1805.0, Null(), 0.0,   0.0,
                                                     Null(), Null(), 100.0,  Null()};
        // The spot value is 0 here too, yet the return is 20 - 100 = -80, because the metal has a
        // price: the missing price makes a return Null, not the zero value. The price per ounce
        // would divide by 0 ounces, so it is Null.
        QTest::newRow("weight 0") << 0 << QVariant(0.0) << QVariant(20) << QVariant(100) << QVariant(1)
                                  << QVariantList{0.0, 20.0, -80.0, 0.0, 20.0, -80.0, -80.0, Null(), 100.0};
        // Half an ounce: 900 of value for 1000 paid is -100, or -10 percent, and 1000 / 0.5 gives
        // 2000 paid per ounce.
        QTest::newRow("a loss") << 0 << QVariant(15.55175) << QVariant(0) << QVariant(1000) << QVariant(1)
                                << QVariantList{900.0,  900.0, -100.0, 900.0, 900.0,
                                                -100.0, -10.0, 2000.0, 1000.0};
    }
    void values() {
        QFETCH(int, metal);
        QFETCH(QVariant, weight);
        QFETCH(QVariant, premium);
        QFETCH(QVariant, price);
        QFETCH(QVariant, qty);
        QFETCH(QVariantList, expected);
        const QString path = File();
        {
            // The row is written through a connection of its own, closed with the block before the
            // fixture opens the file.
            TSQLiteConnection db;
            db.Open(path);
            TSQLiteStatement insert(
                db, QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, "
                                   "ExpectedPremium, Price, Qty) VALUES ('x', ?, ?, ?, ?, ?)"));
            insert.BindInt64(1, metal);
            insert.BindValue(2, weight);
            insert.BindValue(3, premium);
            insert.BindValue(4, price);
            insert.BindValue(5, qty);
            insert.Execute();
        }
        // With false the fixture leaves the data set closed, so that rhodium's price can be taken
        // away before Open() works out the values.
        TItemsFixture f(path, false);
        f.Prices[size_t(TMetal::Rhodium)] = 0;
        f.Items.Open();
        // In the order of the "expected" lists in values_data(): the loop below pairs the two by
        // index, so a name added here needs a figure at the same place in every row.
        const char* names[] = {"SpotValue",     "LiquidationValue",     "ROI",
                               "SpotValuexQty", "LiquidationValuexQty", "ROIxQty",
                               "ROIPercent",    "AvgPricePerOz",        "TotalPrice"};
        // A failed QVERIFY2 returns from the lambda, not from the test, so the values are still
        // revalued and checked after a failure in the first pass. The text passed in tells which
        // pass failed.
        const auto check = [&](const char* when) {
            for (int i = 0; i < int(std::size(names)); ++i) {
                const QVariant actual = f.Items.GetValue(QString::fromLatin1(names[i]));
                QVERIFY2(Same(actual, expected[i]),
                         qPrintable(QStringLiteral("%1 %2: %3, expected %4")
                                        .arg(QLatin1String(when), QLatin1String(names[i]), actual.toString(),
                                             expected[i].toString())));
            }
        };
        // These values were worked out while the rows were read from the file.
        check("read");
        // Re-valued from memory at the same prices: the same values.
        f.Query.Revalue();
        check("revalued");
    }

    void captions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("grams");
        QTest::addColumn<QVariant>("year");
        QTest::addColumn<int>("metal");
        QTest::addColumn<int>("coinType");
        QTest::addColumn<QString>("caption");
        // The parts follow in a fixed order: name, weight, year, metal, type. 31.1035 g is written
        // as 1 oz.
        QTest::newRow("with year") << "Maple Leaf" << 31.1035 << QVariant(2019) << 0 << 0
                                   << "Maple Leaf 1 oz 2019 Gold Coin";
        // A missing year goes together with its space, so there is no gap between "oz" and
        // "Silver".
        QTest::newRow("year Null") << "Britannia" << 31.1035 << QVariant() << 1 << 0
                                   << "Britannia 1 oz Silver Coin";
        // Year 0 counts as no year, like Null.
        QTest::newRow("year 0") << "Britannia" << 311.035 << QVariant(0) << 1 << 2
                                << "Britannia 10 oz Silver Round";
        // 3.11035 g is a tenth of an ounce and is written as a fraction, not as 0.1.
        QTest::newRow("tenth ounce") << "Eagle" << 3.11035 << QVariant(2001) << 2 << 1
                                     << "Eagle 1/10 oz 2001 Platinum Rectangular coin";
        // 50 g is about 1.61 ounces, no size an ounce piece has, so the weight stays in grams.
        QTest::newRow("grams") << "Combibar" << 50.0 << QVariant(2023) << 3 << 4
                               << "Combibar 50 g 2023 Palladium Divisible bar";
        // A round 1000 g turns into 1 kg instead of 1000 g or 32.15 oz.
        QTest::newRow("kilogram bar") << "Cast" << 1000.0 << QVariant() << 5 << 3 << "Cast 1 kg Copper Bar";
        // Codes without a name give empty texts but keep their separators, hence the two spaces at
        // the end of the expected caption.
        QTest::newRow("unknown metal and type")
            << "Token" << 15.55175 << QVariant() << 9 << 7 << "Token \u00BD oz  ";
    }
    void captions() {
        QFETCH(QString, name);
        QFETCH(double, grams);
        QFETCH(QVariant, year);
        QFETCH(int, metal);
        QFETCH(int, coinType);
        // This connection stays open while the fixture reads the file. No transaction is begun, so
        // SQLite commits the insert by itself and the second connection sees the row.
        TSQLiteConnection db;
        const QString path = File();
        db.Open(path);
        TSQLiteStatement insert(
            db, QStringLiteral(
                    "INSERT INTO tblCoins (Name, Metal, WeightG, Year, CoinType) VALUES (?, ?, ?, ?, ?)"));
        insert.BindText(1, name);
        insert.BindInt64(2, metal);
        insert.BindDouble(3, grams);
        insert.BindValue(4, year);
        insert.BindInt64(5, coinType);
        insert.Execute();
        TItemsFixture f(path);
        // QTEST compares with the "caption" column of the current data row, which is why that
        // column is not fetched above.
        QTEST(f.Items.GetValue(QStringLiteral("Caption")).toString(), "caption");
    }

    // A Metal the file holds as no code is held as the file holds it, in every way it is read:
    // never a metal's name, spot price or blank picture, and after a refresh of the row the same.
    void metalThatIsNoCode_data() {
        QTest::addColumn<QVariant>("stored");
        // A plain conversion of this text to a number gives 0, which is the code of gold.
        QTest::newRow("text") << QVariant(QStringLiteral("gold"));
        // Cut to a whole number this would be 1, silver.
        QTest::newRow("fraction") << QVariant(1.5);
        // 4294967296 has 32 zero bits at its low end, so narrowing it to an int would give 0 and
        // make the item gold.
        QTest::newRow("past the codes") << QVariant(qlonglong(1) << 32);
    }
    void metalThatIsNoCode() {
        QFETCH(QVariant, stored);
        const QString path = File();
        {
            TSQLiteConnection db;
            db.Open(path);
            TSQLiteStatement insert(
                db, QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG, Qty, CoinType, "
                                   "Price) VALUES ('Token', ?, 31.1035, 1, 0, 10)"));
            insert.BindValue(1, stored);
            insert.Execute();
        }
        TItemsFixture f(path);
        // Compared as variants, so a value converted on the way from the file fails even if it
        // looks alike.
        QCOMPARE(f.Items.GetValue(QStringLiteral("Metal")), stored);
        // The metal's name is empty while its separators stay, which leaves two spaces between
        // "oz" and "Coin".
        QCOMPARE(f.Items.GetValue(QStringLiteral("Caption")).toString(), QStringLiteral("Token 1 oz  Coin"));
        QCOMPARE(f.Items.GetValue(QStringLiteral("SpotValue")).toDouble(), 0.0);
        f.Query.Revalue();
        QCOMPARE(f.Items.GetValue(QStringLiteral("SpotValue")).toDouble(), 0.0);
        // TMetal(-1) names no metal, so the expected picture is the blank for a coin of unknown
        // metal.
        QCOMPARE(ItemBlankThumbnail(stored, 0, true), Thumbnail(TMetal(-1), TCoinType::Coin, true));
        // The view groups by the value: an integer is a metal of its own, Null, fractions and
        // texts name no whole-number metal.
        const std::vector<TMetalTotals> totals = f.Query.BasicStats();
        if (stored.typeId() == QMetaType::LongLong) {
            // QCOMPARE leaves the test on a mismatch, so totals[0] below is not reached with an
            // empty list.
            QCOMPARE(int(totals.size()), 1);
            QCOMPARE(totals[0].Metal, stored.toLongLong());
        } else {
            QVERIFY(totals.empty());
        }
        // Edited and posted without touching the metal: the file keeps its value.
        f.Items.Edit();
        // Changing another field makes the row modified, so Post() has something to write and the
        // metal goes through the whole round trip.
        f.Items.SetValue(QStringLiteral("Name"), QStringLiteral("Token 2"));
        f.Items.Post();
        QCOMPARE(f.Items.GetValue(QStringLiteral("Metal")), stored);
        // Read from the file itself, as the data set could still hold the right value after
        // writing a wrong one.
        QCOMPARE(f.FileValue(QStringLiteral("SELECT Metal FROM tblCoins")), stored);
    }

    void captionKeepsTwoHundredCharacters() {
        // The name alone is longer than the limit, so the cut falls inside it and neither weight
        // nor metal shows in the caption.
        TItemsFixture f(File(QStringLiteral("INSERT INTO tblCoins (Name, Metal, WeightG) VALUES ('%1', 0, 1)")
                                 .arg(QString(300, QLatin1Char('n')))));
        QCOMPARE(f.Items.GetValue(QStringLiteral("Caption")).toString(), QString(200, QLatin1Char('n')));
    }

    // A new row takes the defaults; posted without pictures it stores the blank thumbnails of
    // its metal and type.
    void newItemDefaults() {
        // The defaults are global to the program, so they are copied here and put back straight
        // after Append(), which has read them by then. Restored before the first check, they do
        // not leak into later tests when a check fails and returns early.
        const TLGWDefaultValues saved = DefaultValues;
        DefaultValues.Qty = 3;
        DefaultValues.Condition = QStringLiteral("Proof");
        DefaultValues.Status = QStringLiteral("Kept");
        DefaultValues.Packaging = QStringLiteral("Capsule");
        DefaultValues.Location = QStringLiteral("Safe");
        DefaultValues.Owner = QStringLiteral("Ann");
        DefaultValues.Store = QStringLiteral("Dealer");
        DefaultValues.Rating = 4.5;
        DefaultValues.Grade = QStringLiteral("MS70");
        DefaultValues.GradeService = QStringLiteral("NGC");
        TItemsFixture f(File());
        TLWDataSet& ds = f.Items;
        // Connected before Append(), so that a change signalled while the defaults are filled in
        // would be counted.
        QSignalSpy cells(&ds, &TLWDataSet::CellChanged);
        ds.Append();
        DefaultValues = saved;
        // Set with the controls held back: no cell by cell changes.
        QCOMPARE(cells.count(), 0);
        // Metal, weight, type, premium and date do not come from DefaultValues. WeightOz and
        // WeightGram follow from WeightG: 31.1035 g is 1 ounce.
        const QList<std::pair<const char*, QVariant>> expected = {
            {"Metal", qlonglong(0)},
            {"WeightG", 31.1035},
            {"WeightOz", 1.0},
            {"WeightGram", 31.1035},
            {"CoinType", qlonglong(0)},
            {"ExpectedPremium", 0.0},
            {"PurchaseDate", QDate::currentDate()},
            {"Qty", qlonglong(3)},
            {"Condition", QStringLiteral("Proof")},
            {"Status", QStringLiteral("Kept")},
            {"Packaging", QStringLiteral("Capsule")},
            {"Location", QStringLiteral("Safe")},
            {"Owner", QStringLiteral("Ann")},
            {"Store", QStringLiteral("Dealer")},
            {"Rating", 4.5},
            {"Grade", QStringLiteral("MS70")},
            {"GradeService", QStringLiteral("NGC")},
        };
        for (const auto& [name, value] : expected)
            QVERIFY2(ds.GetValue(QString::fromLatin1(name)) == value, name);
        // The thumbnails are still Null at this point: the blanks come with Post(), when the metal
        // and type are settled.
        for (const char* name : {"Purity", "MintID", "SerialNumbers", "Mintage", "ObverseDesc", "ReverseDesc",
                                 "Country", "PhotoFront", "PhotoBack", "ThumbFront", "ThumbBack", "Price"})
            QVERIFY2(ds.FieldByName(QString::fromLatin1(name))->IsNull(), name);
        ds.SetValue(QStringLiteral("Name"), QStringLiteral("Gold coin"));
        ds.Post();
        // Checked in the data set and then in the file: the blank must be stored, not just shown.
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), Thumbnail(TMetal::Gold, TCoinType::Coin, true));
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbBack")), Thumbnail(TMetal::Gold, TCoinType::Coin, false));
        QCOMPARE(f.FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins")),
                 Thumbnail(TMetal::Gold, TCoinType::Coin, true));
        QCOMPARE(f.FileValue(QStringLiteral("SELECT Qty FROM tblCoins")), QVariant(qlonglong(3)));

        // Another metal and type before posting: their blanks.
        ds.Edit();
        // The row now holds the blank of a gold coin. With no photo behind it, that blank has to
        // give way to the silver one instead of being kept like a real picture.
        ds.SetValue(QStringLiteral("Metal"), 1);
        ds.Post();
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbBack")), Thumbnail(TMetal::Silver, TCoinType::Coin, false));
        ds.Edit();
        // The metal stays silver from the step before, so the expected blanks are those of a
        // silver bar, front and back.
        ds.SetValue(QStringLiteral("CoinType"), 3);
        ds.Post();
        QCOMPARE(f.FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins")),
                 Thumbnail(TMetal::Silver, TCoinType::Bar, true));
        QCOMPARE(f.FileValue(QStringLiteral("SELECT ThumbBack FROM tblCoins")),
                 Thumbnail(TMetal::Silver, TCoinType::Bar, false));
    }

    // A photo set makes its thumbnail, in the photo's format; side and box photos have none.
    void photosMakeThumbnails_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("thumbnail");
        // Thumbnails are 200 high with the proportions kept: 1000 * 200 / 600 gives a width of
        // 333.
        QTest::newRow("jpeg") << QByteArray("jpeg") << QSize(1000, 600) << QSize(333, 200);
        // A small picture is enlarged to the same height: 50 by 100 becomes 100 by 200.
        QTest::newRow("png") << QByteArray("png") << QSize(50, 100) << QSize(100, 200);
    }
    void photosMakeThumbnails() {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        TItemsFixture f(CollectionFixture::Create(*m_dir, 4));
        TLWDataSet& ds = f.Items;
        // Rows count from 0 and keys from 265, so this is item 268, the one the statements below
        // ask for.
        ds.MoveTo(3); // no pictures
        ds.Edit();
        const QByteArray front = PictureSamples::Encoded(size.width(), size.height(), format.constData());
        // The back has the sides swapped, so each data row covers an upright and a lying picture.
        // The 600 by 1000 back also ends up 200 high.
        const QByteArray back = PictureSamples::Encoded(size.height(), size.width(), format.constData());
        ds.SetValue(QStringLiteral("PhotoFront"), front);
        ds.SetValue(QStringLiteral("PhotoBack"), back);
        ds.SetValue(QStringLiteral("PhotoSide"), front);
        ds.Post();
        const QByteArray thumbFront =
            f.FileValue(QStringLiteral("SELECT ThumbFront FROM tblCoins WHERE ID = 268")).toByteArray();
        const QByteArray thumbBack =
            f.FileValue(QStringLiteral("SELECT ThumbBack FROM tblCoins WHERE ID = 268")).toByteArray();
        QCOMPARE(PictureSamples::FormatOf(thumbFront), format);
        QTEST(PictureSamples::SizeOf(thumbFront), "thumbnail");
        QCOMPARE(PictureSamples::FormatOf(thumbBack), format);
        QCOMPARE(PictureSamples::SizeOf(thumbBack).height(), 200);
        // The photo itself is stored byte for byte; scaling applies to its thumbnail alone.
        QCOMPARE(f.FileValue(QStringLiteral("SELECT PhotoFront FROM tblCoins WHERE ID = 268")),
                 QVariant(front));
        // Clearing a photo clears its thumbnail, which the blank then fills.
        ds.Edit();
        ds.SetValue(QStringLiteral("PhotoBack"), QVariant());
        // The thumbnail goes as soon as the photo is cleared, before posting. Were it left until
        // Post(), the old picture would stand in the way of the blank.
        QVERIFY(ds.FieldByName(QStringLiteral("ThumbBack"))->IsNull());
        ds.Post();
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbBack")), Thumbnail(TMetal::Gold, TCoinType::Coin, false));
    }

    // A picture that cannot be decoded is refused once: photo and thumbnail stay as they were and
    // the row can still be posted or cancelled.
    void undecodablePhotoIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inserting");
        QTest::newRow("text, editing") << QByteArray("<html>not found</html>") << false;
        // The size claimed is 2.5 billion pixels; the picture must be refused with the same
        // exception as bytes that are no picture.
        QTest::newRow("too large, editing") << PictureSamples::ClaimedPng(50000, 50000) << false;
        // The first 300 bytes of a real JPEG: it starts like a picture but breaks off, and it is
        // refused while a new row is being inserted.
        QTest::newRow("damaged, inserting") << PictureSamples::Encoded(300, 200, "jpeg").left(300) << true;
    }
    void undecodablePhotoIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inserting);
        TItemsFixture f(CollectionFixture::Create(*m_dir, 2));
        TLWDataSet& ds = f.Items;
        if (inserting) {
            ds.Append();
            ds.SetValue(QStringLiteral("Name"), QStringLiteral("New"));
        } else {
            ds.Edit();
        }
        // Taken before the refused pictures, to compare with afterwards. In the inserting case the
        // name has already been set, so the modified flag is compared with its earlier value and
        // not with a fixed one.
        const QVariant photo = ds.GetValue(QStringLiteral("PhotoFront"));
        const QVariant thumbnail = ds.GetValue(QStringLiteral("ThumbFront"));
        const bool modified = ds.Modified();
        int errors = 0;
        for (const char* field : {"PhotoFront", "PhotoBack"}) {
            // Each field gets its own try, so a refusal of the front does not keep the back from
            // being tried. Another kind of exception is not caught and fails the test.
            try {
                ds.SetValue(QString::fromLatin1(field), bytes);
            } catch (const EPictureError&) {
                ++errors;
            }
        }
        QCOMPARE(errors, 2);
        QCOMPARE(ds.GetValue(QStringLiteral("PhotoFront")), photo);
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), thumbnail);
        QCOMPARE(ds.Modified(), modified);
        QCOMPARE(ds.State(), inserting ? TLWDataSetState::Insert : TLWDataSetState::Edit);
        // Still editable: a good photo is taken, and the row posts.
        ds.SetValue(QStringLiteral("PhotoFront"), PictureSamples::Encoded(20, 20, "png"));
        ds.Post();
        QCOMPARE(ds.State(), TLWDataSetState::Browse);
        QCOMPARE(PictureSamples::SizeOf(ds.GetValue(QStringLiteral("ThumbFront")).toByteArray()),
                 QSize(200, 200));
        // A refused photo alone leaves nothing to post: leaving the row cancels it.
        ds.Edit();
        QVERIFY_THROWS_EXCEPTION(EPictureError, ds.SetValue(QStringLiteral("PhotoFront"), bytes));
        QVERIFY(!ds.Modified());
        // Moving away posts a modified row and drops an unmodified one. Had the refused photo
        // marked the row as modified, this would write a row in which nothing changed.
        ds.First();
        QCOMPARE(ds.State(), TLWDataSetState::Browse);
    }

    void addAsset() {
        const QString path = File();
        TDM_InternalData dm;
        // Set before the database is opened, so the items are valued with these prices: one ounce
        // of silver gives the SpotValue of 30 expected below, and every other metal has none.
        dm.SetPriceSource([](TMetal metal) { return metal == TMetal::Silver ? 30.0 : 0.0; });
        QVERIFY(dm.OpenDatabase(path));
        TMetalAsset asset;
        asset.Name = QStringLiteral("Britannia");
        asset.Metal = 1;
        asset.ObverseDesc = QStringLiteral("The King");
        asset.ReverseDesc = QStringLiteral("Britannia standing");
        asset.Series = QStringLiteral("Britannia");
        // 0 stands for "not known" in an asset: the year, face value, thickness, width, height and
        // mintage given as 0 are expected as Null in the row.
        asset.Year = 0;
        asset.WeightG = 31.1035;
        // The row holds the mint's ID, not its name: this one is found as 4 in the collection's
        // list of mints.
        asset.MintName = QStringLiteral("The Royal Mint");
        asset.CoinType = 3;
        asset.FaceValue = 0;
        asset.FaceValueCurrency = QStringLiteral("GBP");
        asset.Purity = QStringLiteral(".999");
        asset.Thickness = 0;
        asset.Diameter = 38.61;
        asset.Width = 0;
        asset.Height = 0;
        asset.Edge = QStringLiteral("Reeded");
        asset.MintMark = true;
        asset.Country = QStringLiteral("GB");
        asset.Artist = QStringLiteral("P. Nathan");
        // The lines become one text, each ended by a carriage return and line feed, the last one
        // too.
        asset.Description = {QStringLiteral("First line"), QStringLiteral("Second line")};
        asset.Mintage = 0;
        const QByteArray thumb = PictureSamples::Encoded(20, 20, "jpeg");
        const QByteArray obverse = PictureSamples::Encoded(300, 300, "jpeg");
        const QByteArray side = PictureSamples::Encoded(40, 300, "png");
        // The list holds a ready-made thumbnail, which ThumbFront must not use, and two obverse
        // pictures, of which the first counts. The box picture has no bytes, as after a failed
        // download.
        for (const auto& [kind, bytes] : {std::pair{pkThumbnail, thumb},
                                          {pkObverse, obverse},
                                          {pkSide, side},
                                          {pkInABox, QByteArray()},
                                          {pkObverse, side}}) {
            asset.Pictures.push_back(std::make_unique<TCoverPicture>(kind, QString()));
            // An empty picture stays in the list without data; AddAsset() has to pass over it and
            // leave PhotoInBox Null.
            if (!bytes.isEmpty())
                QVERIFY(asset.Pictures.back()->LoadFromData(bytes));
        }
        dm.AddAsset(asset);
        TLWDataSet& ds = dm.qDS_Items;
        // AddAsset() has appended and posted the row by itself and left it current, so the values
        // below are read without moving.
        QCOMPARE(ds.State(), TLWDataSetState::Browse);
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.GetValue(QStringLiteral("ID")), QVariant(qlonglong(265)));
        const QList<std::pair<const char*, QVariant>> expected = {
            {"Name", QStringLiteral("Britannia")},
            {"Metal", qlonglong(1)},
            {"ObverseDesc", QStringLiteral("The King")},
            {"ReverseDesc", QStringLiteral("Britannia standing")},
            {"Series", QStringLiteral("Britannia")},
            {"Year", Null()},
            {"WeightG", 31.1035},
            {"WeightOz", 1.0},
            {"MintID", qlonglong(4)},
            {"CoinType", qlonglong(3)},
            {"FaceValue", Null()},
            {"FaceValueCurrency", QStringLiteral("GBP")},
            {"Purity", QStringLiteral(".999")},
            {"Thickness", Null()},
            {"Diameter", 38.61},
            {"Width", Null()},
            {"Height", Null()},
            {"Edge", QStringLiteral("Reeded")},
            {"MintMark", true},
            {"Country", QStringLiteral("GB")},
            {"Artist", QStringLiteral("P. Nathan")},
            {"Description", QStringLiteral("First line\r\nSecond line\r\n")},
            {"Mintage", Null()},
            {"Price", Null()},
            {"PurchaseDate", QDate::currentDate()},
            {"Qty", qlonglong(DefaultValues.Qty)},
            // The first obverse picture; the side one; none in a box (its picture never arrived).
            {"PhotoFront", obverse},
            {"PhotoBack", Null()},
            {"PhotoSide", side},
            {"PhotoInBox", Null()},
            {"ThumbFront", MakeThumbnail(QVariant(obverse))},
            {"ThumbBack", Thumbnail(TMetal::Silver, TCoinType::Bar, false)},
            {"SpotValue", 30.0},
            {"Caption", QStringLiteral("Britannia 1 oz Silver Bar")},
        };
        for (const auto& [name, value] : expected)
            QVERIFY2(ds.GetValue(QString::fromLatin1(name)) == value,
                     qPrintable(QStringLiteral("%1: %2").arg(
                         QLatin1String(name), ds.GetValue(QString::fromLatin1(name)).toString())));

        // A mint of no such name (the letter case counts) is stored as -1.
        asset.MintName = QStringLiteral("the royal mint");
        // The same asset is added again with the year known this time, so it is stored as it is
        // instead of as Null.
        asset.Year = 2024;
        // With no pictures at all both sides get blanks, where the first asset had one made from
        // its obverse.
        asset.Pictures.clear();
        dm.AddAsset(asset);
        QCOMPARE(ds.GetValue(QStringLiteral("MintID")), QVariant(qlonglong(-1)));
        QCOMPARE(ds.GetValue(QStringLiteral("Year")), QVariant(qlonglong(2024)));
        QVERIFY(ds.FieldByName(QStringLiteral("PhotoFront"))->IsNull());
        QCOMPARE(ds.GetValue(QStringLiteral("ThumbFront")), Thumbnail(TMetal::Silver, TCoinType::Bar, true));
    }

    // New prices: the values of every row, hidden ones too, from memory; nothing read, the
    // captions untouched. A row being edited returns to revalued values on Cancel.
    void revalueIsAPassOverMemory() {
        TItemsFixture f(CollectionFixture::Create(*m_dir, 12));
        TLWDataSet& ds = f.Items;
        // The columns are looked up once, so that Value() can read any row without moving the
        // current one.
        const int caption = ds.FieldByName(QStringLiteral("Caption"))->Index();
        const int spot = ds.FieldByName(QStringLiteral("SpotValue"))->Index();
        const int roi = ds.FieldByName(QStringLiteral("ROIxQty"))->Index();
        const QString captionBefore = ds.Value(5, caption).toString();
        const TLWField* metal = ds.FieldByName(QStringLiteral("Metal"));
        // The field is the data set's own and gives the value of the row being tested, so one
        // pointer serves for the whole pass.
        ds.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() == 1; });
        ds.SetFiltered(true);
        // The metals repeat gold, silver, platinum, so the filter leaves rows 1, 4, 7 and 10. The
        // second of them is row 4, key 265 + 4, and weighs 4 + 1 ounces.
        ds.MoveTo(1); // key 269, 5 troy ounces of silver
        ds.Edit();
        ds.SetValue(QStringLiteral("Qty"), 100);
        TStatementLog log;
        // Attached after the file was read and the edit begun, so the log holds nothing but what
        // follows from here on.
        log.Attach(f.Db);
        QSignalSpy recalculated(&ds, &TLWDataSet::CalculatedChanged);
        // In the order of the metal codes: gold, silver, platinum, palladium, rhodium, copper.
        f.Prices = {2000, 30, 1000, 1100, 0, 0.3};
        f.Query.Revalue();
        QVERIFY(log.Texts.isEmpty());
        // One signal for the whole pass, not one for each row, so the views refresh once.
        QCOMPARE(recalculated.count(), 1);
        // Five ounces at 30, in the row whose edit is still pending.
        QCOMPARE(ds.GetValue(QStringLiteral("SpotValue")).toDouble(), 150.0);
        ds.Cancel();
        // Cancel() brings back the copy taken at Edit(). That copy must have been revalued too, or
        // the row would return to the old price.
        QCOMPARE(ds.GetValue(QStringLiteral("SpotValue")).toDouble(), 150.0);
        ds.SetFiltered(false);
        // Each row weighs one ounce more than the one before: row 5 is platinum of 6 ounces, so
        // 1000 * 6 = 6000. The rows hidden during the pass are checked here as well.
        for (int row = 0; row < ds.RecordCount(); ++row)
            QCOMPARE(ds.Value(row, spot).toDouble(), f.Prices[size_t(row % 3)] * (row + 1));
        // Gold item 0: 1 oz, one piece, 100 paid: 2000 - 100.
        QCOMPARE(ds.Value(0, roi).toDouble(), 1900.0);
        // The caption is the string it was, not one made again.
        QVERIFY(ds.Value(5, caption).toString().isSharedWith(captionBefore));
        // Cancelling, lifting the filter and reading the rows ran no statement either.
        QVERIFY(log.Texts.isEmpty());
    }

    // The totals from memory are those of the view, whatever the filter, with an edit or an
    // insert pending.
    void basicStatsAsTheView_data() {
        QTest::addColumn<QString>("pending");
        QTest::newRow("as read") << QString();
        QTest::newRow("filtered") << QStringLiteral("filter");
        QTest::newRow("an edit pending") << QStringLiteral("edit");
        QTest::newRow("an insert pending") << QStringLiteral("insert");
        QTest::newRow("after posting") << QStringLiteral("post");
    }
    void basicStatsAsTheView() {
        QFETCH(QString, pending);
        const QString path = CollectionFixture::Create(*m_dir, 30);
        {
            TSQLiteConnection db;
            db.Open(path);
            // The IDs run from 265 to 294. Null quantities and prices test how the sums treat
            // gaps, and weights such as 26.7 g for ID 267 bring in rounding. Item 280 becomes the
            // one rhodium item.
            db.Execute(QStringLiteral("UPDATE tblCoins SET Qty = NULL WHERE ID % 7 = 0;"
                                      "UPDATE tblCoins SET Price = NULL WHERE ID % 5 = 0;"
                                      "UPDATE tblCoins SET Metal = 4, Price = NULL WHERE ID = 280;"
                                      "UPDATE tblCoins SET WeightG = 0.1 * ID WHERE ID % 3 = 0;"));
        }
        TDM_InternalData dm;
        QVERIFY(dm.OpenDatabase(path));
        TLWDataSet& ds = dm.qDS_Items;
        if (pending == QLatin1String("filter")) {
            const TLWField* metal = ds.FieldByName(QStringLiteral("Metal"));
            // The filter shows silver alone; the totals must still cover every metal, as the view
            // knows nothing of it.
            ds.SetFilter([metal](TLWDataSet&) { return metal->AsInteger() == 1; });
            ds.SetFiltered(true);
        } else if (pending == QLatin1String("edit") || pending == QLatin1String("post")) {
            // Item 269, silver, is given a new quantity and moved to palladium. Until it is posted
            // both changes must stay out of the totals, since the view reads the file; after
            // posting both sides must have them.
            ds.MoveTo(4);
            ds.Edit();
            ds.SetValue(QStringLiteral("Qty"), 1000);
            ds.SetValue(QStringLiteral("Metal"), 3);
            if (pending == QLatin1String("post"))
                ds.Post();
        } else if (pending == QLatin1String("insert")) {
            // A row not yet posted is missing from the file, so its 50 pieces at 5000 must not
            // show in the totals from memory.
            ds.Append();
            ds.SetValue(QStringLiteral("Name"), QStringLiteral("not yet"));
            ds.SetValue(QStringLiteral("Qty"), 50);
            ds.SetValue(QStringLiteral("Price"), 5000);
        }
        const std::vector<TMetalTotals> memory = dm.BasicStats();
        dm.qBasicStats.Open();
        // Compared first, since the loop below steps through the view once for each total in
        // memory and would run past its end if the view had fewer rows.
        QCOMPARE(int(memory.size()), dm.qBasicStats.RecordCount());
        for (const TMetalTotals& t : memory) {
            // Both sides are walked in step, so they must also agree on the order of the metals.
            QCOMPARE(dm.qBasicStats.GetValue(QStringLiteral("Metal")).toLongLong(), t.Metal);
            // An empty optional stands for Null and must meet a Null in the view; a 0 on either
            // side would fail.
            const std::pair<const char*, std::optional<double>> figures[] = {
                {"TotalWeightG", t.TotalWeightG},
                {"TotalWeightOZ", t.TotalWeightOZ},
                {"TotalPaid", t.TotalPaid},
                {"AvgPricePerOz", t.AvgPricePerOz},
                {"AvgPricePerGram", t.AvgPricePerGram}};
            for (const auto& [name, value] : figures) {
                const QVariant view = dm.qBasicStats.GetValue(QString::fromLatin1(name));
                QVERIFY2(Same(value ? QVariant(*value) : QVariant(), view),
                         qPrintable(QStringLiteral("metal %1 %2: %3 in memory, %4 in the view")
                                        .arg(t.Metal)
                                        .arg(QLatin1String(name))
                                        .arg(value ? QString::number(*value) : QStringLiteral("Null"),
                                             view.toString())));
            }
            dm.qBasicStats.Next();
        }
        // Rhodium's only item has no price: nothing paid, no average.
        QCOMPARE(memory.back().Metal, 4);
        QVERIFY(!memory.back().TotalPaid);
        QVERIFY(!memory.back().AvgPricePerOz);
        dm.qBasicStats.Close();
    }
};

// The class is declared in this source file and uses Q_OBJECT, so its generated meta-object code
// has to be included after it; without it the program does not link.
QTEST_MAIN(TestItemsQuery)
#include "tst_ItemsQuery.moc"
