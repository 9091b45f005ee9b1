/*
 * Checks the SQL that the statistics functions build, partly letter by letter and partly by
 * running it on small databases. The statements read vCoinsStats, which is a hand-made table in
 * some tests and the view of a blank collection in another. Captions are compared in English, so
 * the language is loaded once before the first test and freed after the last. The default locale
 * is C, and the tests about numbers switch it for their own duration, because a price put into SQL
 * must not follow the user's number format.
 */
#include "CollectionFixture.h"
#include "uDefaults.h"
#include "uMetalTypes.h"
#include "uSQLiteStatement.h"
#include "uStatsQueries.h"
#include "uZTStrings.h"

#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <limits>

namespace {

// Switches the user's locale (Qt's default and the C library's numbers) for one test.
class TLocaleScope {
public:
    // setlocale with a null name only asks for the current setting. The string it returns may be
    // overwritten by the next call, so it is copied into m_numeric before anything is switched.
    explicit TLocaleScope(const QString& name) : m_numeric(std::setlocale(LC_NUMERIC, nullptr)) {
        QLocale::setDefault(QLocale(name));
        // "de_DE" becomes "de_DE.UTF-8". If the system lacks that locale, setlocale returns null
        // and leaves the C library's setting alone, so only Qt's half is switched.
        const QByteArray c = (name + QStringLiteral(".UTF-8")).toLatin1();
        m_applied = std::setlocale(LC_NUMERIC, c.constData()) != nullptr || name == QLatin1String("C");
    }
    // Qt's default goes back to C, the one set in initTestCase, and not to whatever was there
    // before; the C library gets back the setting that was saved.
    ~TLocaleScope() {
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, m_numeric.constData());
    }

private:
    QByteArray m_numeric;
    bool m_applied = false;
};

// Takes the ids in list order, so one comparison checks the order, the number and the names
// together.
QStringList CaptionIds(const QList<TStatsPanelStatement>& list) {
    QStringList ids;
    for (const TStatsPanelStatement& s : list)
        ids << s.CaptionId;
    return ids;
}

} // namespace

class TestStatsQueries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        QLocale::setDefault(QLocale::c());
    }
    void cleanupTestCase() { FreeLanguageObject(); }

    void categories_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        // The rows stand in the order in which StatsCategories returns its entries, as the index
        // is the position in both. The caption may differ from the field, as with MintID and
        // "Mint".
        const char* rows[][2] = {{"MintID", "Mint"},
                                 {"Series", "Series"},
                                 {"Year", "Year"},
                                 {"Country", "Country"},
                                 {"CoinType", "Type"},
                                 {"Purity", "Purity"},
                                 {"Edge", "Edge"},
                                 {"Condition", "Condition"},
                                 {"Status", "Status"},
                                 {"Location", "Location"},
                                 {"Packaging", "Packaging"},
                                 {"Owner", "Owner"},
                                 {"Store", "Store"},
                                 {"Grade", "Grade"},
                                 {"GradeService", "Grade service"},
                                 {"Rating", "Rating"},
                                 {"PurchaseYear", "Purchase year"},
                                 {"PurchaseYearMonth", "Purchase year-month"}};
        // The 18 has to match the rows above and the size checked in categories(); a new category
        // changes all three.
        for (int i = 0; i < 18; ++i)
            QTest::addRow("%d %s", i, rows[i][0])
                << i << QString::fromLatin1(rows[i][0]) << QString::fromLatin1(rows[i][1]);
    }
    // Each category groups and orders by its own column, after the metal.
    void categories() {
        QFETCH(int, index);
        QFETCH(QString, field);
        QFETCH(QString, caption);
        const QList<TCategoryField> categories = StatsCategories();
        // Checked before categories[index] is read, so a shorter list fails here and not by
        // reading past its end.
        QCOMPARE(categories.size(), 18);
        const TCategoryField& c = categories[index];
        QCOMPARE(c.FieldName, field);
        QCOMPARE(c.Expression, field);
        QCOMPARE(c.Caption, caption);
        const QStringList lines = StatsGroupedSQL(c);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[2], QStringLiteral("  %1 as \"GroupedField::VARCHAR\",").arg(field));
        QCOMPARE(lines[10], QStringLiteral("FROM vCoinsStats"));
        QCOMPARE(lines[11], QStringLiteral("GROUP BY %1, %2").arg(StatsMetalKeySQL(), field));
        QCOMPARE(lines[12], QStringLiteral("ORDER BY %1, %2").arg(StatsMetalKeySQL(), field));
    }

    void groupedStatement() {
        const TCategoryField year = StatsCategories()[2];
        // typeof comes first so that a text such as '1' is not counted as a metal. A real equal to
        // a listed code passes and the cast makes it whole: 1.0 gives 1. For 1.5 or 6 no branch
        // applies, and a CASE without ELSE gives NULL.
        const QString metal =
            QStringLiteral("CASE WHEN typeof(Metal) IN ('integer', 'real') AND Metal IN (0, "
                           "1, 2, 3, 4, 5) THEN CAST(Metal AS INTEGER) END");
        QCOMPARE(StatsMetalKeySQL(), metal);
        // The averages divide sums, so they are weighted by quantity: two coins at 10 with 1 oz
        // each and one at 40 with 2 oz give 60 / 4 = 15 per ounce. The quoted aliases are plain
        // column names to SQLite, with the "::" and the type as part of the name.
        const QStringList expected{
            "SELECT",
            "  " + metal + " as \"Metal\",",
            "  Year as \"GroupedField::VARCHAR\",",
            "  SUM(WeightG * Qty) as \"TotalWeightG::REAL\",",
            "  SUM(WeightOZ * Qty) as \"TotalWeightOZ::REAL\",",
            "  SUM(Price * Qty) as \"TotalPaid::REAL\",",
            "  SUM(Qty) as \"TotalQty::BIGINT\",",
            "  SUM(ExpectedPremium * Qty) as \"TotalExpectedPremium::REAL\",",
            "  SUM(Price * Qty) / SUM(WeightOZ * Qty) as \"AvgPricePerOz::REAL\",",
            "  SUM(Price * Qty) / SUM(WeightG * Qty) as \"AvgPricePerGram::REAL\"",
            "FROM vCoinsStats",
            "GROUP BY " + metal + ", Year",
            "ORDER BY " + metal + ", Year",
        };
        QCOMPARE(StatsGroupedSQL(year), expected);
        // This statement lists the column itself and not the key above, so values that name no
        // metal appear as entries of their own.
        QCOMPARE(StatsMetalsSQL(), QStringLiteral("SELECT DISTINCT Metal FROM vCoinsStats ORDER BY Metal"));
    }

    void panelOrder_data() {
        // A price counts only when it is finite and above zero; with zero, a negative number, NaN
        // or an infinity the priced summaries are left out.
        QTest::addColumn<double>("spot");
        QTest::addColumn<bool>("withPrice");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("1850.25") << 1850.25 << true;
        QTest::newRow("none") << 0.0 << false;
        QTest::newRow("negative") << -3.0 << false;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("inf") << inf << false;
        QTest::newRow("-inf") << -inf << false;
    }
    // The summaries in their order (the three priced ones only with a price), then the breakdowns.
    void panelOrder() {
        QFETCH(double, spot);
        QFETCH(bool, withPrice);
        const QList<TStatsPanelStatement> list = StatsMetalStatements(2, spot);
        QStringList expected{"cSF_WeightOZxQty", "cSF_TotalPrice", "cSF_AvgPricePerOz", "cSF_MinPricePerOz",
                             "cSF_MaxPricePerOz"};
        if (withPrice)
            expected << "cSF_SpotValuexQty"
                     << "cSF_LiquidationValuexQty"
                     << "cSF_ROIxQty";
        // Either 5 or 8, and thus the index of the first breakdown. Type stands at this index and
        // Mint right after it.
        const int summaries = int(expected.size());
        expected << "cSF_Type"
                 << "cSF_Mint"
                 << "cSF_Purity"
                 << "cSF_Series"
                 << "cSF_Country"
                 << "cSF_Store"
                 << "cSF_Grade"
                 << "cSF_Year"
                 << "cSF_Condition"
                 << "cSF_Location";
        QCOMPARE(CaptionIds(list), expected);
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(list[i].Kind,
                     i < summaries ? TStatsPanelStatement::Summary : TStatsPanelStatement::Breakdown);
            // A NaN or an infinity written into the SQL would be read as the name of a column, and
            // the statement would fail when it runs.
            QVERIFY2(!list[i].SQL.contains(QStringLiteral("nan"), Qt::CaseInsensitive),
                     qPrintable(list[i].SQL));
            QVERIFY2(!list[i].SQL.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
                     qPrintable(list[i].SQL));
        }
        QCOMPARE(list[0].SQL, QStringLiteral("SELECT SUM(WeightOZ * Qty) FROM vCoinsStats WHERE Metal = 2"));
        // The lowest price per ounce is taken from single coins, so Qty plays no part, unlike in
        // the sums.
        QCOMPARE(list[3].SQL,
                 QStringLiteral("SELECT MIN(Price / WeightOZ) FROM vCoinsStats WHERE Metal = 2"));
        QCOMPARE(
            list[summaries + 1].SQL,
            QStringLiteral("SELECT * FROM (SELECT MintID, SUM(WeightOZ * Qty) as Val FROM vCoinsStats WHERE "
                           "Metal = 2 GROUP BY MintID) T ORDER BY Val DESC"));
        QCOMPARE(list[summaries + 1].CaptionEditor, QStringLiteral("lcbMints"));
        if (withPrice) {
            // The five summaries that need no price take 0 to 4, so the first priced one is at
            // index 5. It exists only with a price, hence the condition around these checks.
            QCOMPARE(list[5].SQL,
                     QStringLiteral("SELECT SUM(WeightOZ * Qty) * 1850.25 FROM vCoinsStats WHERE Metal = 2"));
            // Metal value plus expected premium less the price paid. With 2 oz, a premium of 100
            // and 3600 paid this is 3700.5 + 100 - 3600 = 200.5.
            QCOMPARE(list[7].SQL,
                     QStringLiteral("SELECT SUM(WeightOZ * Qty) * 1850.25 + SUM(ExpectedPremium * Qty) - "
                                    "SUM(Price * Qty) FROM vCoinsStats WHERE Metal = 2"));
        }
    }

    void numberText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("text");
        // Both locales must give the same text. German writes 1.850,25, but SQL needs a point for
        // the decimals and no mark for the thousands.
        for (const char* locale : {"C", "de_DE"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("%s 1850.25", locale) << l << 1850.25 << QStringLiteral("1850.25");
            QTest::addRow("%s thousands", locale) << l << 27512.5 << QStringLiteral("27512.5");
            QTest::addRow("%s millions", locale) << l << 1234567.125 << QStringLiteral("1234567.125");
            // Fifteen significant digits are kept and zeros at the end dropped: 1850.2500000000002
            // becomes 1850.25, and 0.1 + 0.2, in binary slightly more than 0.3, becomes 0.3.
            QTest::addRow("%s cut at 15", locale) << l << 1850.2500000000002 << QStringLiteral("1850.25");
            QTest::addRow("%s 15 digits", locale) << l << 0.1 + 0.2 << QStringLiteral("0.3");
            QTest::addRow("%s whole", locale) << l << 2000.0 << QStringLiteral("2000");
            // A value that is not finite has no number text in SQL, so the result is empty.
            QTest::addRow("%s NaN", locale) << l << std::numeric_limits<double>::quiet_NaN() << QString();
            QTest::addRow("%s inf", locale) << l << std::numeric_limits<double>::infinity() << QString();
        }
    }
    void numberText() {
        QFETCH(QString, locale);
        QFETCH(double, price);
        QFETCH(QString, text);
        TLocaleScope scope(locale);
        QCOMPARE(StatsNumberText(price), text);
    }

    // The text runs as a price; the user's own format would run too, with a wrong first column.
    void numberTextRuns() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("t.db")));
        db.Execute(QStringLiteral("CREATE TABLE vCoinsStats (Metal INTEGER, WeightOZ DOUBLE, Qty INTEGER);"
                                  "INSERT INTO vCoinsStats VALUES (0, 2.0, 1)"));
        // Switched before the statement is built, so the price is turned into text under the
        // German locale. The one row holds 2 oz, and 2 * 1850.25 is 3700.5.
        TLocaleScope scope(QStringLiteral("de_DE"));
        TSQLiteStatement right(db, StatsMetalStatements(0, 1850.25)[5].SQL);
        QVERIFY(right.Step());
        QCOMPARE(right.ColumnDouble(0), 3700.5);
        // The comma ends the first expression: SQLite reads SUM(...) * 1850 and a second column
        // 25. No error appears, only 3700 in place of 3700.5.
        TSQLiteStatement wrong(db, QStringLiteral("SELECT SUM(WeightOZ * Qty) * 1850,25 FROM vCoinsStats"));
        QVERIFY(wrong.Step());
        QCOMPARE(wrong.ColumnCount(), 2);
        QCOMPARE(wrong.ColumnDouble(0), 3700.0);
    }

    // The metal a row counts for in the statements is the one MetalCodeOf reads from its value:
    // every value that names no metal falls into N/A, whose panel statements read them all, and
    // no metal's.
    void metalKey() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(dir.filePath(QStringLiteral("t.db")));
        // Without a declared type the values stay as written: 1.0 a real, '1' a text.
        db.Execute(
            QStringLiteral("CREATE TABLE vCoinsStats (Metal, WeightOZ DOUBLE, Qty INTEGER);"
                           "INSERT INTO vCoinsStats VALUES (0, 1, 1), (1.0, 2, 1), (5, 4, 1), (1, 8, 1),"
                           "(6, 16, 1), (-1, 32, 1), (4294967296, 64, 1), (1.5, 128, 1), ('gold', 256, 1),"
                           "('1', 512, 1), (x'01', 1024, 1), (NULL, 2048, 1)"));
        // 4294967296 is 2^32: cut to 32 bits it would turn into 0 and pass for a metal. The text
        // '1' and the blob x'01' look like codes but have the wrong storage class.
        TSQLiteStatement rows(db,
                              QStringLiteral("SELECT Metal, %1 FROM vCoinsStats").arg(StatsMetalKeySQL()));
        int count = 0;
        while (rows.Step()) {
            ++count;
            const int code = MetalCodeOf(rows.ColumnValue(0));
            const QVariant key = rows.ColumnValue(1);
            // A negative code means that the value names no metal, and the key must then be NULL,
            // read here as an invalid QVariant. Otherwise both have to give the same number.
            QVERIFY2(code < 0 ? !key.isValid() : key == QVariant(qlonglong(code)),
                     qPrintable(rows.ColumnValue(0).toString()));
        }
        // Without this count the loop would also pass on an empty result.
        QCOMPARE(count, 12);
        // Runs the first panel statement, the total weight, for one metal. The spot price of 0
        // leaves the priced summaries out and does not matter for this one.
        const auto ounces = [&db](const QVariant& metal) {
            TSQLiteStatement sum(db, StatsMetalStatements(metal, 0)[0].SQL);
            return sum.Step() ? sum.ColumnDouble(0) : -1.0;
        };
        // Each row weighs a different power of two, so a sum shows exactly which rows went into
        // it. 10 is 2 + 8: the real 1.0 and the integer 1, without the text (512) and the blob
        // (1024).
        QCOMPARE(ounces(1), 10.0);
        // Whichever odd value is asked for, the statement reads the whole group of odd rows, 4080
        // oz in all. Even 99, which is in no row, leads there.
        for (const QVariant& odd :
             {QVariant(), QVariant(1.5), QVariant(QStringLiteral("gold")), QVariant(99)})
            QCOMPARE(ounces(odd), 16.0 + 32 + 64 + 128 + 256 + 512 + 1024 + 2048);
    }

    void blankView() {
        QTemporaryDir dir;
        TSQLiteConnection db;
        db.Open(CollectionFixture::Create(dir, 0));
        // sqlite_master keeps the text of CREATE VIEW as it was written, so the function has to
        // match it down to spaces and line breaks.
        TSQLiteStatement view(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'vCoinsStats'"));
        QVERIFY(view.Step());
        QCOMPARE(StatsBlankViewSQL(), view.ColumnText(0));
        QVERIFY(StatsBlankViewSQL().contains(QStringLiteral("C.WeightG / 31.1035 AS WeightOZ")));
        // The shadow's declared types are the blank database's, whatever a file declares.
        TSQLiteStatement info(db, QStringLiteral("PRAGMA table_info(tblCoins)"));
        // table_info gives the name in column 1 and the declared type in column 2. The names are
        // asked for in lower case here and as "Series" below, so the lookup must not depend on
        // case.
        while (info.Step())
            QCOMPARE(StatsBlankColumnType(info.ColumnText(1).toLower()), info.ColumnText(2));
        QCOMPARE(StatsBlankColumnType(QStringLiteral("Series")), QStringLiteral("VARCHAR (300)"));
        // An unknown column gives an empty type and no error.
        QVERIFY(StatsBlankColumnType(QStringLiteral("NoSuchColumn")).isEmpty());
    }

    // Every sum of a statement of the window, alone over the same rows and groups.
    void sumProbes() {
        const QString groups =
            QStringLiteral(" FROM vCoinsStats\r\nGROUP BY %1, Year").arg(StatsMetalKeySQL());
        // The grouped statement contains nine SUM calls, but the two averages repeat sums that
        // stand before them. Each different sum is expected once, in the order of its first
        // appearance, and ORDER BY is dropped.
        const QStringList grouped = {QStringLiteral("SELECT SUM(WeightG * Qty)") + groups,
                                     QStringLiteral("SELECT SUM(WeightOZ * Qty)") + groups,
                                     QStringLiteral("SELECT SUM(Price * Qty)") + groups,
                                     QStringLiteral("SELECT SUM(Qty)") + groups,
                                     QStringLiteral("SELECT SUM(ExpectedPremium * Qty)") + groups};
        // An invalid QVariant stands for the rows without a metal, which are picked by "key IS
        // NULL" instead of "Metal = 2".
        const QList<TStatsPanelStatement> odd = StatsMetalStatements(QVariant(), 1850.25);
        const QString oddRows = QStringLiteral(" FROM vCoinsStats WHERE %1 IS NULL").arg(StatsMetalKeySQL());
        const QList<TStatsPanelStatement> panel = StatsMetalStatements(2, 1850.25);
        // In panel[7] the price factor falls away and the three sums are probed one by one.
        // panel[8] is the first breakdown, after 5 + 3 summaries: its outer SELECT and sorting go,
        // its GROUP BY stays. A statement without a sum gives no probes.
        const struct {
            QString SQL;
            QStringList Probes;
        } cases[] = {
            {StatsGroupedSQL(StatsCategories()[2]).join(QStringLiteral("\r\n")), grouped},
            {panel[0].SQL, {QStringLiteral("SELECT SUM(WeightOZ * Qty) FROM vCoinsStats WHERE Metal = 2")}},
            {panel[7].SQL,
             {QStringLiteral("SELECT SUM(WeightOZ * Qty) FROM vCoinsStats WHERE Metal = 2"),
              QStringLiteral("SELECT SUM(ExpectedPremium * Qty) FROM vCoinsStats WHERE Metal = 2"),
              QStringLiteral("SELECT SUM(Price * Qty) FROM vCoinsStats WHERE Metal = 2")}},
            {panel[8].SQL,
             {QStringLiteral(
                 "SELECT SUM(WeightOZ * Qty) FROM vCoinsStats WHERE Metal = 2 GROUP BY CoinType")}},
            {odd[0].SQL, {QStringLiteral("SELECT SUM(WeightOZ * Qty)") + oddRows}},
            {odd.last().SQL, {QStringLiteral("SELECT SUM(WeightOZ * Qty)") + oddRows + " GROUP BY Location"}},
            {StatsMetalsSQL(), {}},
        };
        for (const auto& c : cases) {
            QStringList probes;
            for (const TStatsSumProbe& probe : StatsSumProbes(c.SQL))
                probes << probe.SQL;
            QCOMPARE(probes, c.Probes);
        }
    }
};

QTEST_GUILESS_MAIN(TestStatsQueries)
#include "tst_StatsQueries.moc"
