#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TEditRepositoryItem;

// The statements of the statistics window, composed here so that the window runs exactly these
// texts and tests can read them without a window. Every name in them is unqualified: they read
// vCoinsStats, which is the shadow of the temp schema while one exists (uStatsShadow.h) and the
// file's view otherwise.

// One grouping category of the statistics window.
struct TCategoryField {
    // Column of vCoinsStats in GROUP BY and ORDER BY.
    QString FieldName;
    // Selected as the grouped value; always the column itself.
    QString Expression;
    // The category's caption from the loaded language.
    QString Caption;
    // The editor that turns a grouped value into its text; none for plain text.
    const TEditRepositoryItem* RepositoryItem = nullptr;
};

// The 18 categories in the order of the setting "Stats.GroupByFieldIndex". Editors come from the
// image and editor module when it exists.
QList<TCategoryField> StatsCategories();

// The grouped statement of a category, one line per element, in the order they are joined.
QStringList StatsGroupedSQL(const TCategoryField& category);

// The metal values present, ascending, as the file holds them (a value that names no metal among
// them: the caller folds those into N/A).
QString StatsMetalsSQL();

// The metal a row counts for, as an expression over vCoinsStats: the code, an integer, for a value
// that names one (compared as SQLite compares, 1.0 is 1); Null for any other value (Null, a
// fraction, a text, a code past the list), so that every such row falls into one group, N/A.
QString StatsMetalKeySQL();

// One statement of the per-metal panel.
struct TStatsPanelStatement {
    enum TKind {
        Summary,  // one value: a row when it gives exactly one record whose first column is not Null
        Breakdown // a header row, then a row per record (first column, "Val")
    };
    TKind Kind = Summary;
    // Language id of the row's caption (a summary) or of the section's header (a breakdown).
    QString CaptionId;
    QString SQL;
    // Repository item (dmImages) that shows the value, and for a breakdown the one that turns the
    // first column into the row's caption (empty: the value as text).
    QString Editor;
    QString CaptionEditor;
};

// The panel's statements for one metal value as the file holds it, in the order they run: the
// summaries (the three that need the spot price only when it is a finite number above 0), then
// the ten breakdowns. A value that names a metal reads that metal's rows ("WHERE Metal = 0");
// any other value (Null, a fraction, a text, a code past the list) reads every row whose value
// names no metal, the one N/A section, never a metal's rows.
QList<TStatsPanelStatement> StatsMetalStatements(const QVariant& metal, double spot);

// A price as SQL reads it: the shortest decimal text with up to 15 significant digits, "." as
// the decimal separator and no grouping, whatever the user's locale. Empty for NaN and infinity,
// which no statement may hold.
QString StatsNumberText(double price);

// The spot price the statistics use: a price that is not a finite number counts as none (0).
double StatsSpotPrice(double price);

// The text the blank database gives vCoinsStats in sqlite_master: a file whose view reads
// otherwise has its statements run over its own view.
QString StatsBlankViewSQL();

// The type that the blank database's tblCoins declares for a column (any case); empty for a
// column it lacks.
QString StatsBlankColumnType(const QString& column);

// One sum of a statement of the window, with a statement that computes only that sum over the same
// rows and groups: an error of the statement can so be traced to the sum that caused it.
struct TStatsSumProbe {
    QString Sum; // as the statement writes it: "SUM(Qty)"
    QString SQL;
};

// The sums of sql, a statement of the window with its values written in, each once, in order.
QList<TStatsSumProbe> StatsSumProbes(const QString& sql);
