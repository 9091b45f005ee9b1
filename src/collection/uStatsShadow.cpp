#include "uStatsShadow.h"

#include "uLWDataSet.h"
#include "uLWFieldTypes.h"
#include "uSQLiteConnection.h"
#include "uSQLiteStatement.h"
#include "uSQLiteTransaction.h"
#include "uStatsQueries.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <vector>

std::function<void(TStatsShadow::TFill fill)> TStatsShadow::TestHookFill;
std::function<void(int row)> TStatsShadow::TestHookRow;

namespace {

// The view's computed columns, by its own expressions over the columns they read.
const QString WeightOZExpression = QStringLiteral("%1 / 31.1035");
const QString PurchaseYearExpression = QStringLiteral("strftime('%Y', %1)");
const QString PurchaseYearMonthExpression = QStringLiteral("strftime('%Y-%m', %1)");
const QString ComputedColumns = QStringLiteral("WeightOZ, PurchaseYear, PurchaseYearMonth");

bool TempObjectExists(TSQLiteConnection& db) {
    TSQLiteStatement exists(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = 'vCoinsStats' "
                                               "COLLATE NOCASE"));
    return exists.Step();
}

} // namespace

const QStringList& TStatsShadow::Columns() {
    static const QStringList columns{QStringLiteral("Metal"),
                                     QStringLiteral("WeightG"),
                                     QStringLiteral("Qty"),
                                     QStringLiteral("Price"),
                                     QStringLiteral("ExpectedPremium"),
                                     QStringLiteral("MintID"),
                                     QStringLiteral("Series"),
                                     QStringLiteral("Year"),
                                     QStringLiteral("Country"),
                                     QStringLiteral("CoinType"),
                                     QStringLiteral("Purity"),
                                     QStringLiteral("Edge"),
                                     QStringLiteral("Condition"),
                                     QStringLiteral("Status"),
                                     QStringLiteral("Location"),
                                     QStringLiteral("Packaging"),
                                     QStringLiteral("Owner"),
                                     QStringLiteral("Store"),
                                     QStringLiteral("Grade"),
                                     QStringLiteral("GradeService"),
                                     QStringLiteral("Rating"),
                                     QStringLiteral("PurchaseDate")};
    return columns;
}

TStatsShadow::~TStatsShadow() {
    Drop();
}

void TStatsShadow::Build(TSQLiteConnection& db, const TLWDataSet& items) {
    if (m_db || !db.IsOpen())
        return;
    const auto decide = [](TFill fill) {
        if (TestHookFill)
            TestHookFill(fill);
    };

    // Without every item in memory the shadow would lack rows.
    if (!items.Active() || items.Loading() || items.Connection() != &db)
        return decide(TFill::None);
    // Only a view that reads as the blank database's is known to give what the shadow gives.
    {
        TSQLiteStatement view(
            db, QStringLiteral(
                    "SELECT sql FROM main.sqlite_master WHERE type = 'view' AND name = 'vCoinsStats'"));
        if (!view.Step() || view.ColumnText(0) != StatsBlankViewSQL())
            return decide(TFill::None);
    }
    // A temp object of that name is not ours to replace or drop.
    if (TempObjectExists(db))
        return decide(TFill::None);

    QHash<QString, QString> declared; // upper-case column name to declared type
    {
        TSQLiteStatement info(db, QStringLiteral("PRAGMA main.table_info(tblCoins)"));
        while (info.Step())
            declared.insert(info.ColumnText(1).toUpper(), info.ColumnText(2));
    }
    const QStringList& columns = Columns();
    QStringList definitions;
    std::vector<const TLWField*> fields;
    bool odd = false;
    for (const QString& column : columns) {
        const auto type = declared.constFind(column.toUpper());
        const TLWField* field = items.FindField(column);
        // The shadow declares its own types, the blank database's: a type of the file's written into
        // our statement could carry a collation or a constraint. A file that declares a column
        // otherwise, in any way, has its statements run over its own view.
        const QString blankType = StatsBlankColumnType(column);
        if (type == declared.constEnd() || !field || blankType.isEmpty() || *type != blankType)
            return decide(TFill::None);
        definitions << column + QLatin1Char(' ') + blankType;
        fields.push_back(field);
        odd = odd || items.ReadOddValue(field->Index());
    }
    const TFill fill = odd ? TFill::FromView : TFill::FromMemory;
    decide(fill);

    m_db = &db;
    m_closeListener = db.AddCloseListener([this] {
        // The temp schema goes with the connection.
        m_closeListener = 0;
        m_db = nullptr;
        m_fill = TFill::None;
    });
    try {
        TSQLiteStatement(db, QStringLiteral("PRAGMA temp_store = MEMORY")).Execute();
        TSQLiteTransaction transaction(db);
        TSQLiteStatement(db, QStringLiteral("CREATE TABLE temp.vCoinsStats (%1, %2)")
                                 .arg(definitions.join(QStringLiteral(", ")), ComputedColumns))
            .Execute();
        const QString target = QStringLiteral("INSERT INTO temp.vCoinsStats (%1, %2) ")
                                   .arg(columns.join(QStringLiteral(", ")), ComputedColumns);
        const int weight = int(columns.indexOf(QStringLiteral("WeightG")));
        const int date = int(columns.indexOf(QStringLiteral("PurchaseDate")));
        if (fill == TFill::FromView) {
            TSQLiteStatement(db,
                             target + QStringLiteral("SELECT %1, %2 FROM main.vCoinsStats ORDER BY Metal, ID")
                                          .arg(columns.join(QStringLiteral(", ")), ComputedColumns))
                .Execute();
        } else {
            QStringList parameters;
            for (int i = 0; i < columns.size(); ++i)
                parameters << QStringLiteral("?%1").arg(i + 1);
            const QString weightParameter = QStringLiteral("?%1").arg(weight + 1);
            const QString dateParameter = QStringLiteral("?%1").arg(date + 1);
            TSQLiteStatement insert(db, target + QStringLiteral("VALUES (%1, %2, %3, %4)")
                                                     .arg(parameters.join(QStringLiteral(", ")),
                                                          WeightOZExpression.arg(weightParameter),
                                                          PurchaseYearExpression.arg(dateParameter),
                                                          PurchaseYearMonthExpression.arg(dateParameter)));
            // Metal by metal, each in key order (the file's order): a metal's rows lie together, and
            // every sum, which never spans two metals, adds up in the same order as over the view.
            const int metalField = fields[size_t(columns.indexOf(QStringLiteral("Metal")))]->Index();
            std::vector<const QVariant*> rows;
            items.ForEachStoredRow([&rows](const QVariant* values) { rows.push_back(values); });
            std::stable_sort(rows.begin(), rows.end(), [metalField](const QVariant* a, const QVariant* b) {
                const QVariant& x = a[metalField];
                const QVariant& y = b[metalField];
                if (x.isValid() != y.isValid())
                    return !x.isValid();
                return x.isValid() && x.toLongLong() < y.toLongLong();
            });
            // In metal order the rows lie far apart in memory, and reading their values waits on
            // memory more than binding them takes: the values of a row a few ahead are asked for
            // before they are read.
            constexpr size_t Ahead = 4;
            int row = 0;
            for (size_t at = 0; at < rows.size(); ++at) {
                if (at + Ahead < rows.size())
                    for (const TLWField* field : fields)
                        __builtin_prefetch(rows[at + Ahead] + field->Index());
                const QVariant* values = rows[at];
                for (size_t i = 0; i < fields.size(); ++i)
                    BindAsKind(insert, int(i) + 1, fields[i]->Kind(), values[fields[i]->Index()]);
                insert.Execute();
                insert.Reset();
                if (TestHookRow)
                    TestHookRow(row);
                ++row;
            }
        }
        // Each panel statement reads one metal's rows: through the index, in key order, from pages that
        // lie together.
        TSQLiteStatement(db, QStringLiteral("CREATE INDEX temp.vCoinsStats_Metal ON vCoinsStats (Metal)"))
            .Execute();
        transaction.Commit();
        m_fill = fill;
    } catch (...) {
        Drop();
        throw;
    }
}

void TStatsShadow::Drop() noexcept {
    if (!m_db)
        return;
    TSQLiteConnection* db = m_db;
    m_db = nullptr;
    m_fill = TFill::None;
    if (m_closeListener)
        db->RemoveCloseListener(m_closeListener);
    m_closeListener = 0;
    if (!db->IsOpen())
        return;
    try {
        TSQLiteStatement(*db, QStringLiteral("DROP TABLE IF EXISTS temp.vCoinsStats")).Execute();
    } catch (...) {
        // The pragma below drops every temp table as well.
    }
    try {
        TSQLiteStatement(*db, QStringLiteral("PRAGMA temp_store = DEFAULT")).Execute();
    } catch (...) {
    }
}
