// The pivot engine and its table model: sums per row and column group with the totals of expanded
// groups and the grand-total row, fields moved between areas, value filters, Null values, expanding
// and collapsing, the order of values and the stored layout, all under Qt's model checker.

#include "TPivotEngine.h"
#include "TPivotLayout.h"
#include "TPivotModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// These numbers serve twice, as each field's Column and as the index into a record's values, so
// their order must be the order of the values in a record.
enum { MetalColumn, MonthColumn, MintColumn, OuncesColumn, ColumnCount };

// Records of (metal, month, mint, ounces); a mint or ounces may be Null.
const QList<QVariantList> Records = {
    {0, "2020-01", 1, 1.0},  {0, "2020-01", 2, 2.0},          {0, "2020-02", 1, 0.5},
    {1, "2020-01", 1, 10.0}, {1, "2020-02", QVariant(), 5.0}, {1, "2020-02", 2, QVariant()},
};

// The starting arrangement of the tests: Metal above month in the columns, Mint in the rows,
// ounces as data. The order of the AddField calls gives the fields their indexes, which
// layoutRoundTrip relies on when it compares two engines index by index.
void AddFields(TPivotEngine& engine) {
    TPivotField metal;
    metal.Name = QStringLiteral("Metal");
    metal.Caption = QStringLiteral("Metal");
    metal.Column = MetalColumn;
    metal.Area = TPivotArea::Column;
    metal.AreaIndex = 0;
    // value() gives an empty text for an index past the list, so metal 2, which sumsAgainstRecords
    // generates, has no name but does no harm.
    metal.DisplayText = [](const QVariant& v) { return QStringList{"Gold", "Silver"}.value(v.toInt()); };
    engine.AddField(metal);
    TPivotField month;
    month.Name = QStringLiteral("Purchase year-month");
    month.Caption = month.Name;
    month.Column = MonthColumn;
    month.Area = TPivotArea::Column;
    month.AreaIndex = 1;
    engine.AddField(month);
    TPivotField mint;
    mint.Name = QStringLiteral("Mint");
    mint.Caption = mint.Name;
    mint.Column = MintColumn;
    mint.Area = TPivotArea::Row;
    mint.DisplayText = [](const QVariant& v) {
        // A Null has to be caught first: toInt() would turn it into 0 and show the empty text at
        // the head of the list.
        return v.isValid() ? QStringList{"", "Perth", "Royal"}.value(v.toInt()) : QStringLiteral("(none)");
    };
    engine.AddField(mint);
    TPivotField ounces;
    ounces.Name = QStringLiteral("Total weight (oz)");
    ounces.Caption = ounces.Name;
    ounces.Column = OuncesColumn;
    ounces.Area = TPivotArea::Data;
    // An empty cell in the expected tables cannot have come through here, since a Null would read
    // "0 oz".
    ounces.DisplayText = [](const QVariant& v) {
        return QString::number(v.toDouble()) + QStringLiteral(" oz");
    };
    engine.AddField(ounces);
}

// The engine gets a bare pointer to a record's values, without their number, so each record needs
// a value for every Column that AddFields sets, even if that value is Null.
void Load(TPivotEngine& engine, const QList<QVariantList>& records) {
    engine.BeginLoad();
    for (const QVariantList& record : records)
        engine.AddRecord(record.constData());
    engine.EndLoad();
}

// The model as text: the column headers' paths, then per row its header path and its cells.
QStringList Table(const TPivotModel& model) {
    QStringList lines;
    // The empty first entry stands above the row headers, so the header line begins with a bar and
    // its columns line up with those of the rows.
    QStringList header{QString()};
    for (int c = 0; c < model.columnCount(); ++c)
        header << model.headerData(c, Qt::Horizontal, TPivotModel::HeaderPathRole).toStringList().join('/');
    lines << header.join('|');
    for (int r = 0; r < model.rowCount(); ++r) {
        // An empty cell leaves nothing between its bars: "Perth|1 oz|0.5 oz|1.5 oz|10 oz||10 oz"
        // has no sum in its fifth cell, Silver/2020-02.
        QStringList line{
            model.headerData(r, Qt::Vertical, TPivotModel::HeaderPathRole).toStringList().join('/')};
        for (int c = 0; c < model.columnCount(); ++c)
            line << model.data(model.index(r, c)).toString();
        lines << line.join('|');
    }
    return lines;
}

// Runs steps on the engine, one a line: "move FIELD AREA PLACE", "hide FIELD", "exclude FIELD
// VALUE" (a number, or "null"), "collapse rows|columns PATH" (header path), "sort FIELD desc".
void Run(TPivotEngine& engine, TPivotModel& model, const QStringList& steps) {
    // Each step works on what the steps before it left, so a group must already be on show when a
    // collapse step names it.
    for (const QString& step : steps) {
        const QStringList words = step.split(' ');
        // Steps are split at spaces, so field names write theirs as underscores:
        // "Purchase_year-month" finds "Purchase year-month". A collapse step has "rows" or
        // "columns" in this place and does not use the index.
        const int field = engine.FieldIndex(QString(words.value(1)).replace('_', ' '));
        if (words[0] == QLatin1String("move")) {
            // The position in this list is cast to TPivotArea, so the words must stand in the
            // order of its enumerators; "row" becomes the value 2.
            const QStringList areas{"filter", "column", "row", "data"};
            engine.MoveField(field, TPivotArea(areas.indexOf(words[2])), words[3].toInt());
        } else if (words[0] == QLatin1String("hide")) {
            engine.SetFieldVisible(field, false);
        } else if (words[0] == QLatin1String("exclude")) {
            // SetExcludedValues takes the complete list, so a step adds to what is already
            // excluded. "exclude Mint null" followed by "exclude Mint 2" ends with both out.
            QList<QVariant> out = engine.ExcludedValues(field);
            out << (words[2] == QLatin1String("null") ? QVariant() : QVariant(words[2].toInt()));
            engine.SetExcludedValues(field, out);
        } else if (words[0] == QLatin1String("collapse")) {
            const bool rows = words[1] == QLatin1String("rows");
            const int count = rows ? model.rowCount() : model.columnCount();
            bool found = false;
            // The count is taken before the collapse, which changes the lines on show. Stopping at
            // the first match keeps the loop from going on with an outdated count.
            for (int i = 0; i < count && !found; ++i) {
                const Qt::Orientation o = rows ? Qt::Vertical : Qt::Horizontal;
                const QStringList path = model.headerData(i, o, TPivotModel::HeaderPathRole).toStringList();
                // Only the first part of the path is compared, so "Gold" matches Gold/2020-01 but
                // not the line "Gold Total".
                if (path.value(0) != words[2])
                    continue;
                const TPivotLine line = rows ? model.RowLine(i) : model.ColumnLine(i);
                const TPivotAxis axis = rows ? TPivotAxis::Rows : TPivotAxis::Columns;
                // The line found may belong to a month, such as Gold/2020-01. Its header cell at
                // level 0 is the outer group, Gold, and that cell's node is the one to collapse.
                const TPivotHeaderCell cell = engine.HeaderCell(axis, line, 0);
                // A failed check in this helper returns from Run alone; Qt Test has by then
                // recorded the failure for the running test.
                QVERIFY(cell.Expandable);
                engine.SetExpanded(axis, cell.Node, false);
                found = true;
            }
            QVERIFY2(found, qPrintable(step));
        } else if (words[0] == QLatin1String("sort")) {
            engine.SetSortOrder(field, TPivotSortOrder::Descending);
        } else {
            QFAIL(qPrintable(step));
        }
    }
}

} // namespace

// Each test builds its own engine, loads records through Load and reads the outcome back through a
// TPivotModel or the engine's fields, so no state passes from one test to the next.
class TestPivotEngine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arrangements_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("table");
        // Ounces per mint (rows) and per metal and month (columns), each metal's total after its
        // months, a grand-total row and no grand-total column. The mint that is Null comes first;
        // a cell whose records have no ounces, or that has no records, is empty.
        QTest::newRow("default sums")
            << QStringList{}
            << QStringList{"|Gold/2020-01|Gold/2020-02|Gold Total|Silver/2020-01|"
                           "Silver/2020-02|Silver Total",
                           "(none)|||||5 oz|5 oz", "Perth|1 oz|0.5 oz|1.5 oz|10 oz||10 oz",
                           "Royal|2 oz||2 oz|||", "Grand Total|3 oz|0.5 oz|3.5 oz|10 oz|5 oz|15 oz"};
        // Royal/2020-02 has a row though both its cells are empty: its one record, silver with
        // Null ounces, makes the group but adds nothing to a sum.
        QTest::newRow("month moved to the rows")
            << QStringList{"move Purchase_year-month row 1"}
            << QStringList{"|Gold|Silver",          "(none)/2020-02||5 oz",
                           "(none) Total||5 oz",    "Perth/2020-01|1 oz|10 oz",
                           "Perth/2020-02|0.5 oz|", "Perth Total|1.5 oz|10 oz",
                           "Royal/2020-01|2 oz|",   "Royal/2020-02||",
                           "Royal Total|2 oz|",     "Grand Total|3.5 oz|15 oz"};
        // With the month outermost, the totals are per month: gold in 2020-01 is 1 + 2 = 3 oz over
        // both mints.
        QTest::newRow("month moved before the mint") << QStringList{"move Purchase_year-month row 0"}
                                                     << QStringList{"|Gold|Silver",
                                                                    "2020-01/Perth|1 oz|10 oz",
                                                                    "2020-01/Royal|2 oz|",
                                                                    "2020-01 Total|3 oz|10 oz",
                                                                    "2020-02/(none)||5 oz",
                                                                    "2020-02/Perth|0.5 oz|",
                                                                    "2020-02/Royal||",
                                                                    "2020-02 Total|0.5 oz|5 oz",
                                                                    "Grand Total|3.5 oz|15 oz"};
        // A field in the filter area no longer splits the sums: Perth in 2020-01 is 1 oz of gold
        // and 10 oz of silver, 11 oz. With the month as the only column field, there are no group
        // totals.
        QTest::newRow("metal to the filter area")
            << QStringList{"move Metal filter 0"}
            << QStringList{"|2020-01|2020-02", "(none)||5 oz", "Perth|11 oz|0.5 oz", "Royal|2 oz|",
                           "Grand Total|13 oz|5.5 oz"};
        // Without column fields one column remains, headed by the data field. Perth is 1 + 0.5 +
        // 10 = 11.5 oz.
        QTest::newRow("no column fields") << QStringList{"hide Metal", "hide Purchase_year-month"}
                                          << QStringList{"|Total weight (oz)", "(none)|5 oz", "Perth|11.5 oz",
                                                         "Royal|2 oz", "Grand Total|18.5 oz"};
        // Without row fields only the grand-total row is left: gold 1 + 2 + 0.5 = 3.5 oz, silver
        // 10 + 5 = 15 oz.
        QTest::newRow("no row field")
            << QStringList{"move Mint filter 0", "move Purchase_year-month filter 0"}
            << QStringList{"|Gold|Silver", "Grand Total|3.5 oz|15 oz"};
        // A second data field gives every metal one column per data field, named at the end of the
        // path. The Mint cells read empty because the sums of the mint numbers, 4 for gold and 3
        // for silver, lie past the texts its DisplayText lists.
        QTest::newRow("two data fields")
            << QStringList{"move Purchase_year-month filter 0", "move Mint data 1"}
            << QStringList{"|Gold/Total weight (oz)|Gold/Mint|Silver/Total weight (oz)|Silver/Mint",
                           "Grand Total|3.5 oz||15 oz|"};
        // Filters hold in every area: a value of a filter field, of a column field, a Null mint.
        QTest::newRow("value filter on a column field")
            << QStringList{"exclude Metal 1"}
            << QStringList{"|Gold/2020-01|Gold/2020-02|Gold Total", "Perth|1 oz|0.5 oz|1.5 oz",
                           "Royal|2 oz||2 oz", "Grand Total|3 oz|0.5 oz|3.5 oz"};
        // Only silver is left. Royal keeps its row through the silver record without ounces, while
        // gold's 0.5 oz is gone from Perth.
        QTest::newRow("value filter on a hidden-area field")
            << QStringList{"move Metal filter 0", "exclude Metal 0"}
            << QStringList{"|2020-01|2020-02", "(none)||5 oz", "Perth|10 oz|", "Royal||",
                           "Grand Total|10 oz|5 oz"};
        // Silver/2020-02 loses its column as well, since its two records have the Null mint and
        // mint 2, both excluded.
        QTest::newRow("value filter on Null")
            << QStringList{"exclude Mint null", "exclude Mint 2"}
            << QStringList{"|Gold/2020-01|Gold/2020-02|Gold Total|Silver/2020-01|Silver Total",
                           "Perth|1 oz|0.5 oz|1.5 oz|10 oz|10 oz",
                           "Grand Total|1 oz|0.5 oz|1.5 oz|10 oz|10 oz"};
        // The collapsed group is one column headed "Gold", without "Total", and holds the group's
        // sum: for Perth 1 + 0.5 = 1.5 oz.
        QTest::newRow("column group collapsed")
            << QStringList{"collapse columns Gold"}
            << QStringList{"|Gold|Silver/2020-01|Silver/2020-02|Silver Total", "(none)|||5 oz|5 oz",
                           "Perth|1.5 oz|10 oz||10 oz", "Royal|2 oz|||",
                           "Grand Total|3.5 oz|10 oz|5 oz|15 oz"};
        // The month has to move first, because Perth is a group that can collapse only while
        // another row field lies below it.
        QTest::newRow("row group collapsed")
            << QStringList{"move Purchase_year-month row 1", "collapse rows Perth"}
            << QStringList{"|Gold|Silver",       "(none)/2020-02||5 oz",    "(none) Total||5 oz",
                           "Perth|1.5 oz|10 oz", "Royal/2020-01|2 oz|",     "Royal/2020-02||",
                           "Royal Total|2 oz|",  "Grand Total|3.5 oz|15 oz"};
        // Descending order reverses the place of Null too: the mint without a value comes last
        // instead of first.
        QTest::newRow("descending") << QStringList{"sort Mint desc", "sort Metal desc",
                                                   "hide Purchase_year-month"}
                                    << QStringList{"|Silver|Gold", "Royal||2 oz", "Perth|10 oz|1.5 oz",
                                                   "(none)|5 oz|", "Grand Total|15 oz|3.5 oz"};
    }

    void arrangements() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, table);
        TPivotEngine engine;
        AddFields(engine);
        TPivotModel model(&engine);
        // The checker is attached before anything is loaded, so it sees the load and each step,
        // and reports a broken model rule as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Load(engine, Records);
        Run(engine, model, steps);
        QCOMPARE(Table(model), table);
    }

    // Every cell of the default arrangement against sums worked out from the records alone.
    void sumsAgainstRecords() {
        TPivotEngine engine;
        AddFields(engine);
        TPivotModel model(&engine);
        QList<QVariantList> records;
        // The remainders mix the groups and scatter Nulls. Record 10 is metal 1, month 2021-04, a
        // Null mint and 2.5 oz; record 11 is metal 2, month 2021-05, mint 3 and Null ounces.
        // Multiples of 0.25 are exact as doubles, so the order of adding cannot change a sum.
        for (int i = 0; i < 300; ++i)
            records << QVariantList{i % 3, QStringLiteral("2021-%1").arg(1 + i % 7, 2, 10, QLatin1Char('0')),
                                    i % 5 == 0 ? QVariant() : QVariant(i % 4),
                                    i % 11 == 0 ? QVariant() : QVariant(i * 0.25)};
        Load(engine, records);
        QCOMPARE(engine.RecordCount(), 300);
        for (int r = 0; r < model.rowCount(); ++r) {
            const TPivotLine row = model.RowLine(r);
            for (int c = 0; c < model.columnCount(); ++c) {
                const TPivotLine column = model.ColumnLine(c);
                double sum = 0;
                int count = 0;
                for (const QVariantList& record : records) {
                    // The grand-total row takes in every record. In other rows a Null mint finds
                    // its records too, as two invalid variants compare equal.
                    const bool inRow = row.Kind == TPivotLine::GrandTotal ||
                                       engine.NodeValue(TPivotAxis::Rows, row.Node) == record[MintColumn];
                    // A column at level 0 stands for a whole metal, one at level 1 for a month, so
                    // the level decides which value of the record its node is compared with.
                    bool inColumn = engine.NodeValue(TPivotAxis::Columns, column.Node) ==
                                    record[column.Level == 0 ? MetalColumn : MonthColumn];
                    // The month's node tells nothing about the metal above it. Without this second
                    // check the same month of all three metals would be added into one expected
                    // sum.
                    if (column.Level == 1) {
                        const TPivotHeaderCell metal = engine.HeaderCell(TPivotAxis::Columns, column, 0);
                        inColumn = inColumn &&
                                   engine.NodeValue(TPivotAxis::Columns, metal.Node) == record[MetalColumn];
                    }
                    // The count, not a sum of zero, tells whether a cell should be empty: records
                    // with Null ounces leave it so.
                    if (inRow && inColumn && record[OuncesColumn].isValid()) {
                        sum += record[OuncesColumn].toDouble();
                        ++count;
                    }
                }
                // ValueRole gives the number itself; the default role gives the text with "oz",
                // which Table reads.
                const QVariant value = model.data(model.index(r, c), TPivotModel::ValueRole);
                QCOMPARE(value.isValid(), count > 0);
                // qFuzzyCompare is relative and unsuited to zero, but a cell with a count has a
                // sum of at least 0.25.
                if (count > 0)
                    QVERIFY(qFuzzyCompare(value.toDouble(), sum));
            }
        }
    }

    // The model resets once per regrouping, and the checker follows it through every change.
    void modelFollowsChanges() {
        TPivotEngine engine;
        AddFields(engine);
        TPivotModel model(&engine);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QCOMPARE(model.rowCount(), 0); // nothing read yet
        Load(engine, Records);
        // Six records were added, yet the model reset once, for the load as a whole.
        QCOMPARE(resets.size(), 1);
        engine.MoveField(engine.FieldIndex(QStringLiteral("Mint")), TPivotArea::Column, 0);
        // With both metals excluded no record passes the filter, so no column group is left, not
        // even for the mints just moved there.
        engine.SetExcludedValues(engine.FieldIndex(QStringLiteral("Metal")), {0, 1});
        QCOMPARE(model.columnCount(), 0);
        engine.SetExcludedValues(engine.FieldIndex(QStringLiteral("Metal")), {});
        // This hides the only data field, so the cells have nothing to sum and show an empty text.
        engine.SetFieldVisible(engine.FieldIndex(QStringLiteral("Total weight (oz)")), false);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString());
        Load(engine, {});
        // One reset each for the first load, the move, the two filter changes, the hidden field
        // and the empty load. A change added above raises this number.
        QCOMPARE(resets.size(), 6);
        // After a load without records the grand-total row still stands, unlike before the first
        // load, when the model had no rows.
        QCOMPARE(model.rowCount(), 1);
    }

    // What a stored layout keeps: areas, order, visibility, widths and sorting; and what it does
    // with a hostile or partial text.
    void layoutRoundTrip() {
        TPivotEngine engine;
        AddFields(engine);
        Load(engine, Records);
        // The month goes ahead of Mint in the rows, so the layout also has to carry the changed
        // order within an area.
        engine.MoveField(engine.FieldIndex(QStringLiteral("Purchase year-month")), TPivotArea::Row, 0);
        engine.SetFieldVisible(engine.FieldIndex(QStringLiteral("Metal")), false);
        engine.SetFieldWidth(engine.FieldIndex(QStringLiteral("Mint")), 230);
        engine.SetSortOrder(engine.FieldIndex(QStringLiteral("Mint")), TPivotSortOrder::Descending);
        const QByteArray text = TPivotLayout::Of(engine).ToText();

        // The second engine has the same fields and records but none of the changes, so any
        // likeness found below must come from the stored text.
        TPivotEngine other;
        AddFields(other);
        Load(other, Records);
        const std::optional<TPivotLayout> layout = TPivotLayout::FromText(text);
        QVERIFY(layout);
        layout->ApplyTo(other);
        for (int i = 0; i < engine.FieldCount(); ++i) {
            const TPivotField& a = engine.Field(i);
            const TPivotField& b = other.Field(i);
            QCOMPARE(b.Area, a.Area);
            QCOMPARE(b.AreaIndex, a.AreaIndex);
            QCOMPARE(b.Visible, a.Visible);
            QCOMPARE(b.Width, a.Width);
            QCOMPARE(b.SortOrder, a.SortOrder);
        }
        // Both models are made after the loads and changes and take up the state the engines are
        // already in. Comparing the tables shows that the layout also regrouped the second engine,
        // beyond setting its fields.
        TPivotModel ma(&engine), mb(&other);
        QCOMPARE(Table(mb), Table(ma));

        QVERIFY(!TPivotLayout::FromText("not a layout"));
        QVERIFY(!TPivotLayout::FromText(QByteArray(TPivotLayout::MaxBytes + 1, ' ')));
        // Unknown fields and areas are passed over; widths clamped.
        const std::optional<TPivotLayout> partial = TPivotLayout::FromText(
            R"({"pivotFields":[{"name":"Nope","area":"row"},{"name":"Mint","area":"sideways"},)"
            R"({"name":"Metal","area":"row","index":0,"width":1e9}]})");
        QVERIFY(partial);
        // FromText sees no engine and cannot know that "Nope" is no field of it, so that entry is
        // kept along with Metal's. The one with the unknown area is dropped.
        QCOMPARE(partial->Fields.size(), 2);
        TPivotEngine third;
        AddFields(third);
        Load(third, Records);
        partial->ApplyTo(third);
        // Metal takes place 0 in the rows, and Mint, for which no usable entry was stored, stays
        // in its area and moves behind it.
        QCOMPARE(third.AreaFields(TPivotArea::Row), (QList<int>{third.FieldIndex(QStringLiteral("Metal")),
                                                                third.FieldIndex(QStringLiteral("Mint"))}));
        QCOMPARE(third.Field(third.FieldIndex(QStringLiteral("Metal"))).Width, TPivotField::MaxWidth);
    }
};

QTEST_GUILESS_MAIN(TestPivotEngine)
#include "tst_PivotEngine.moc"
