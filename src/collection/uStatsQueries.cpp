/*
 * Builds the SQL texts behind the statistics over vCoinsStats from constant tables of categories,
 * summaries and breakdowns. Captions and editors are looked up when a list is built, while the SQL
 * comes from the tables, the metal and the spot price. StatsMetalKeySQL is the shared rule for
 * which stored values name a metal. StatsSumProbes works the other way round and takes finished
 * texts apart, so it depends on the shape the builders give them. The blank database supplies
 * reference texts that are read once and kept.
 */
#include "uStatsQueries.h"

#include "dmImages.h"
#include "uDefaults.h"
#include "uFormat.h"
#include "uMetalTypes.h"
#include "uResources.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uZTStrings.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {

// A null Editor means that the category has no editor of its own.
struct TCategoryDef {
    const char* FieldName;
    const char* CaptionId;
    const char* Editor;
};

// The order is the index stored in "Stats.GroupByFieldIndex".
constexpr TCategoryDef Categories[] = {
    {"MintID", "cSF_Mint", "lcbMints"},
    {"Series", "cSF_Series", nullptr},
    {"Year", "cSF_Year", "seYear"},
    {"Country", "cSF_Country", "ImageComboBoxItemCountries"},
    {"CoinType", "cSF_Type", "cbCoinTypes"},
    {"Purity", "cSF_Purity", nullptr},
    {"Edge", "cSF_Edge", nullptr},
    {"Condition", "cSF_Condition", nullptr},
    {"Status", "cSF_Status", nullptr},
    {"Location", "cSF_Location", nullptr},
    {"Packaging", "cSF_Packaging", nullptr},
    {"Owner", "cSF_Owner", nullptr},
    {"Store", "cSF_Store", nullptr},
    {"Grade", "cSF_Grade", nullptr},
    {"GradeService", "cSF_GradeService", nullptr},
    {"Rating", "cSF_Rating", nullptr},
    {"PurchaseYear", "cSF_PurchaseYear", "seYear"},
    {"PurchaseYearMonth", "cSF_PurchaseYearMonth", nullptr},
};

// A null PriceTail marks a summary that needs no spot price. Otherwise the price text and then
// PriceTail are appended: with a price of 30 the last entry becomes SUM(WeightOZ * Qty) * 30 +
// SUM(ExpectedPremium * Qty) - SUM(Price * Qty).
struct TSummaryDef {
    const char* CaptionId;
    const char* Expression; // with the spot price appended where PriceTail is set
    const char* PriceTail;
    const char* Editor;
};

constexpr TSummaryDef Summaries[] = {
    {"cSF_WeightOZxQty", "SUM(WeightOZ * Qty)", nullptr, "seWeightOz"},
    {"cSF_TotalPrice", "SUM(Price * Qty)", nullptr, "edUsersCurrency"},
    {"cSF_AvgPricePerOz", "SUM(Price * Qty) / SUM(WeightOZ * Qty)", nullptr, "edUsersCurrency"},
    {"cSF_MinPricePerOz", "MIN(Price / WeightOZ)", nullptr, "edUsersCurrency"},
    {"cSF_MaxPricePerOz", "MAX(Price / WeightOZ)", nullptr, "edUsersCurrency"},
    {"cSF_SpotValuexQty", "SUM(WeightOZ * Qty) * ", "", "edUsersCurrency"},
    {"cSF_LiquidationValuexQty", "SUM(WeightOZ * Qty) * ", " + SUM(ExpectedPremium * Qty)",
     "edUsersCurrency"},
    {"cSF_ROIxQty", "SUM(WeightOZ * Qty) * ", " + SUM(ExpectedPremium * Qty) - SUM(Price * Qty)",
     "edUsersCurrency"},
};

// CaptionEditor goes with the grouped column; the summed weight beside it gets seWeightOz in each
// breakdown.
struct TBreakdownDef {
    const char* CaptionId;
    const char* Column;
    const char* CaptionEditor;
};

constexpr TBreakdownDef Breakdowns[] = {
    {"cSF_Type", "CoinType", "cbCoinTypes"},
    {"cSF_Mint", "MintID", "lcbMints"},
    {"cSF_Purity", "Purity", nullptr},
    {"cSF_Series", "Series", nullptr},
    {"cSF_Country", "Country", "ImageComboBoxItemCountries"},
    {"cSF_Store", "Store", nullptr},
    {"cSF_Grade", "Grade", nullptr},
    {"cSF_Year", "Year", "seYear"},
    {"cSF_Condition", "Condition", nullptr},
    {"cSF_Location", "Location", nullptr},
};

// The grouped statement's columns after "Metal": expression and alias with its type hint.
struct TGroupedColumn {
    // A nullptr entry is filled in by StatsGroupedSQL, so one table serves all the categories.
    const char* Expression; // nullptr: the category's expression
    const char* Alias;
};

constexpr TGroupedColumn GroupedColumns[] = {
    {nullptr, "GroupedField::VARCHAR"},
    {"SUM(WeightG * Qty)", "TotalWeightG::REAL"},
    {"SUM(WeightOZ * Qty)", "TotalWeightOZ::REAL"},
    {"SUM(Price * Qty)", "TotalPaid::REAL"},
    {"SUM(Qty)", "TotalQty::BIGINT"},
    {"SUM(ExpectedPremium * Qty)", "TotalExpectedPremium::REAL"},
    {"SUM(Price * Qty) / SUM(WeightOZ * Qty)", "AvgPricePerOz::REAL"},
    {"SUM(Price * Qty) / SUM(WeightG * Qty)", "AvgPricePerGram::REAL"},
};

QString Latin(const char* text) {
    return text ? QString::fromLatin1(text) : QString();
}

const TEditRepositoryItem* EditorNamed(const char* name) {
    // Without the data module the lists can still be built, just without editors.
    if (!name || !DataModuleImages)
        return nullptr;
    return DataModuleImages->EditRepository.Find(QString::fromLatin1(name));
}

} // namespace

QList<TCategoryField> StatsCategories() {
    QList<TCategoryField> list;
    for (const TCategoryDef& def : Categories) {
        // The field name doubles as the SQL expression, so it must be a column of vCoinsStats.
        const QString field = Latin(def.FieldName);
        list.append({field, field, LangText(Latin(def.CaptionId)), EditorNamed(def.Editor)});
    }
    return list;
}

// Returns the statement as separate lines. For the category Year the second column reads Year as
// "GroupedField::VARCHAR", and the grouping is by metal key and then Year.
QStringList StatsGroupedSQL(const TCategoryField& category) {
    // Every value that names no metal in one group, N/A.
    const QString metal = StatsMetalKeySQL();
    QStringList lines{QStringLiteral("SELECT"), QStringLiteral("  %1 as \"Metal\",").arg(metal)};
    const int count = int(std::size(GroupedColumns));
    for (int i = 0; i < count; ++i) {
        const TGroupedColumn& column = GroupedColumns[i];
        const QString expression = column.Expression ? Latin(column.Expression) : category.Expression;
        // The arguments are given in one call, so a percent sign inside an expression is not taken
        // for a placeholder. The last column gets no comma.
        lines << QStringLiteral("  %1 as \"%2\"%3")
                     .arg(expression, Latin(column.Alias), i + 1 < count ? QStringLiteral(",") : QString());
    }
    // The whole key is repeated in GROUP BY and ORDER BY. Grouping by the raw column would split
    // the values that name no metal into a group for each value.
    lines << QStringLiteral("FROM vCoinsStats")
          << QStringLiteral("GROUP BY %1, %2").arg(metal, category.FieldName)
          << QStringLiteral("ORDER BY %1, %2").arg(metal, category.FieldName);
    return lines;
}

// Gives the stored values as they are, not the key, so different values that name no metal come
// back as separate rows.
QString StatsMetalsSQL() {
    return QStringLiteral("SELECT DISTINCT Metal FROM vCoinsStats ORDER BY Metal");
}

// The CASE has no ELSE, so anything that names no metal becomes Null. If the codes were 0 to 2, a
// stored 1.0 would give 1, while 1.5 and the text '1' would give Null.
QString StatsMetalKeySQL() {
    QStringList codes;
    for (int code = 0; code < MetalCount; ++code)
        codes << QString::number(code);
    // The storage class first: under any column affinity only a number can name a metal, as
    // MetalCodeOf reads the values.
    return QStringLiteral("CASE WHEN typeof(Metal) IN ('integer', 'real') AND Metal IN (%1) THEN "
                          "CAST(Metal AS INTEGER) END")
        .arg(codes.join(QStringLiteral(", ")));
}

// Lists the summaries first and then the breakdowns: 18 statements with a positive spot price, 15
// without one.
QList<TStatsPanelStatement> StatsMetalStatements(const QVariant& metal, double spot) {
    QList<TStatsPanelStatement> list;
    const double price = StatsSpotPrice(spot);
    const QString priceText = StatsNumberText(price);
    const int code = MetalCodeOf(metal);
    // A known metal is compared directly by its code. Any other value selects all the rows whose
    // key is Null, the same rows that StatsGroupedSQL puts in its Null group.
    const QString where = code >= 0 ? QStringLiteral("Metal = %1").arg(code)
                                    : QStringLiteral("%1 IS NULL").arg(StatsMetalKeySQL());
    for (const TSummaryDef& def : Summaries) {
        QString expression = Latin(def.Expression);
        if (def.PriceTail) {
            // Without a usable price the three summaries that multiply by it are left out instead
            // of being shown as if the metal were worth nothing. Callers therefore cannot rely on
            // fixed positions in the list.
            if (!(price > 0))
                continue;
            expression += priceText + Latin(def.PriceTail);
        }
        list.append({TStatsPanelStatement::Summary, Latin(def.CaptionId),
                     QStringLiteral("SELECT %1 FROM vCoinsStats WHERE %2").arg(expression, where),
                     Latin(def.Editor), QString()});
    }
    for (const TBreakdownDef& def : Breakdowns) {
        const QString column = Latin(def.Column);
        list.append({TStatsPanelStatement::Breakdown, Latin(def.CaptionId),
                     QStringLiteral("SELECT * FROM (SELECT %1, %2 as Val FROM vCoinsStats WHERE %3 GROUP "
                                    "BY %4) T ORDER BY Val DESC")
                         .arg(column, QStringLiteral("SUM(WeightOZ * Qty)"), where, column),
                     QStringLiteral("seWeightOz"), Latin(def.CaptionEditor)});
    }
    return list;
}

// The text goes straight into SQL, so it is formatted with English settings whatever the user's
// locale; a decimal comma would break the statement. Infinity and NaN have no such form and give
// an empty text.
QString StatsNumberText(double price) {
    if (!std::isfinite(price))
        return QString();
    // The empty picture is the general format of 15 significant digits.
    return FormatFloat(QString(), price, EnglishFormatSettings);
}

// Turns NaN and infinity into 0, which StatsMetalStatements treats as no price.
double StatsSpotPrice(double price) {
    return std::isfinite(price) ? price : 0.0;
}

namespace {

// What the statistics take from the built-in blank database, read once from it so that the two can
// never drift apart.
struct TBlankStats {
    QString ViewSQL;
    QHash<QString, QString> ColumnTypes; // tblCoins' columns by upper-case name
};

// The static is filled on the first call, one thread at a time, and kept until the program ends.
// After a failure it keeps whatever was read up to then, and there is no second try.
const TBlankStats& BlankStats() {
    static const TBlankStats blank = [] {
        TBlankStats read;
        // Declared outside the try block so that it outlives db, which reads these bytes in place
        // without copying them.
        const QByteArray bytes = LoadResourceBytes(QStringLiteral("NEW_BLANK_DB"));
        try {
            TSQLiteConnection db;
            db.OpenImage(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
            TSQLiteStatement view(
                db,
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'vCoinsStats'"));
            if (view.Step())
                read.ViewSQL = view.ColumnText(0);
            // In table_info's rows column 1 is the name and column 2 the declared type.
            TSQLiteStatement columns(db, QStringLiteral("PRAGMA main.table_info(tblCoins)"));
            while (columns.Step())
                read.ColumnTypes.insert(columns.ColumnText(1).toUpper(), columns.ColumnText(2));
        } catch (const EDatabaseError&) {
            // Without the blank database's texts no file matches them: no shadow is made.
        }
        return read;
    }();
    return blank;
}

} // namespace

QString StatsBlankViewSQL() {
    return BlankStats().ViewSQL;
}

QString StatsBlankColumnType(const QString& column) {
    // The name is upper-cased like the stored keys, so case does not matter; an unknown column
    // gives an empty text.
    return BlankStats().ColumnTypes.value(column.toUpper());
}

// Gives, for each different SUM in the select list, a statement that computes that sum alone over
// the same rows and groups. The average price for metal 1 yields SELECT SUM(Price * Qty) FROM
// vCoinsStats WHERE Metal = 1 and the same for SUM(WeightOZ * Qty). A text with MIN or MAX alone
// yields nothing.
QList<TStatsSumProbe> StatsSumProbes(const QString& sql) {
    // The rows and groups: from the view up to the ordering of the outer statement.
    static const QRegularExpression rows(
        QStringLiteral(R"(FROM vCoinsStats.*?(?=\)\s*T\s+ORDER BY|\s+ORDER BY|$))"),
        QRegularExpression::DotMatchesEverythingOption);
    // Matches sums without inner parentheses, so a table entry such as SUM(ABS(Qty)) would get no
    // probe.
    static const QRegularExpression sum(QStringLiteral(R"(SUM\([^()]*\))"));
    QList<TStatsSumProbe> probes;
    const QRegularExpressionMatch from = rows.match(sql);
    if (!from.hasMatch())
        return probes;
    QStringList seen;
    // Searches just the part before the view's FROM, where the result columns stand.
    for (const QRegularExpressionMatch& match : sum.globalMatch(sql.left(from.capturedStart()))) {
        const QString term = match.captured();
        // The grouped statement names nine sums, but its two averages reuse earlier ones, so five
        // probes remain.
        if (seen.contains(term))
            continue;
        seen << term;
        probes.append({term, QStringLiteral("SELECT %1 %2").arg(term, from.captured())});
    }
    return probes;
}
