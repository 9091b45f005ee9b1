// Exports of a view: one fixture through every writer, read back; the extension each format forces;
// numbers told from texts; failed and cancelled writes leave nothing behind.

#include "TFileAside.h"
#include "TFileDialog.h"
#include "TGridExportCSV.h"
#include "TGridExporter.h"
#include "TReportFixtureView.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes fixture views through the exporter in each of its formats, reads the files back with
// small parsers and compares them with what the view shows. Most tests go through one helper,
// which writes into a temporary directory shared by the whole run and hands back the path, or an
// empty string when the export did not succeed. Tests that list a directory make one of their own,
// so that files of other tests do not show up in it. The default locale is set before the first
// test, because the expected texts depend on it. The last tests check file dialog helpers and need
// no export.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records of an RFC 4180 text.
QList<QStringList> parseCsv(const QString& text) {
    // A record is stored only when its CR LF is met. Text after the last CR LF is dropped, so a
    // file that did not end its last line would come back one record short and fail the
    // comparison.
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the extra step skips its second
            // half: "a""b" in the file is read as a"b. This must be tested before the single
            // quote, which ends the quoted part.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // Only CR directly followed by LF ends a record. A CR or LF on its own falls through
            // to the last branch and becomes part of the field, quoted or not.
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

// What one exported cell of the sheet holds.
struct TSheetCell {
    QString Type; // the "t" attribute: "inlineStr", "s", "n" (none)
    QString Text; // inline string or value
    bool Formula = false;
};

// What the tests need from a worksheet. A row without an outline level is stored as 0, the same
// value a lookup gives for a row that is not there.
struct TSheet {
    QMap<QString, TSheetCell> Cells; // by reference ("A2")
    QMap<int, int> OutlineLevel;     // by row number
};

// Walks the sheet once, reacting to start elements only. Value, text and formula elements lie
// inside their cell, so they are filed under the reference of the cell opened last.
TSheet readSheet(const QByteArray& xml) {
    TSheet sheet;
    QXmlStreamReader reader(xml);
    QString ref;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == QLatin1String("row")) {
            sheet.OutlineLevel[reader.attributes().value(QLatin1String("r")).toInt()] =
                reader.attributes().value(QLatin1String("outlineLevel")).toInt();
        } else if (name == QLatin1String("c")) {
            ref = reader.attributes().value(QLatin1String("r")).toString();
            TSheetCell cell;
            cell.Type = reader.attributes().hasAttribute(QLatin1String("t"))
                            ? reader.attributes().value(QLatin1String("t")).toString()
                            : QStringLiteral("n");
            sheet.Cells[ref] = cell;
        } else if (name == QLatin1String("t") || name == QLatin1String("v")) {
            // Assigns rather than appends, so a cell with several text elements would keep only
            // the last one.
            sheet.Cells[ref].Text = reader.readElementText();
        } else if (name == QLatin1String("f")) {
            sheet.Cells[ref].Formula = true;
        }
    }
    // A parse error ends the loop and is only logged; the cells read so far are returned, and the
    // caller's comparisons have to notice what is missing.
    if (reader.hasError())
        qWarning() << reader.errorString();
    return sheet;
}

// Takes the text from the fixture itself, so the awkward names (one has a line break, one a
// control character) need not be repeated where they are expected.
QString expectedName(int record) {
    return TReportFixtureView::BaseCell(record, QStringLiteral("Name")).Text;
}

// One record under one group, whose cell in one field and the group's summary in one field show
// what a test asks for.
class TOneCellView : public TTestGridView {
public:
    // With footer set, the text goes to the group's summary and the record shows "x" in every
    // field; without it, the text goes to the record's cell and the summary stays empty. The two
    // cases never mix.
    TOneCellView(const QString& field, const QString& text, const QVariant& value, bool footer)
        : TTestGridView(QStringLiteral("GridTableView"), TGridViewKind::Table,
                        {QStringLiteral("Name"), QStringLiteral("Price"), QStringLiteral("Note")}, 1),
          m_field(field), m_text(text), m_value(value), m_footer(footer) {
        SetGroups({1});
    }
    QString DisplayText(int, int item) const override {
        return !m_footer && ItemFieldName(item) == m_field ? m_text : QStringLiteral("x");
    }
    // Other cells return their shown text as their value, so they count as texts and not as
    // numbers.
    QVariant Value(int record, int item) const override {
        return !m_footer && ItemFieldName(item) == m_field ? m_value : DisplayText(record, item);
    }
    QString GroupFooterText(int, int item) const override {
        return m_footer && ItemFieldName(item) == m_field ? m_text : QString();
    }

private:
    QString m_field;
    QString m_text;
    QVariant m_value;
    bool m_footer;
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot with a matching _data slot runs
// once for each row of that table, with init code run before them all.
class TestGridExport : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and is deleted with it. Data-driven tests write the same
    // file name for each row, so each export there also replaces an existing file.
    QTemporaryDir m_dir;

    // Callers must check for an empty path themselves: QVERIFY leaves a function with a bare
    // return, so it cannot be used in one that returns a string. The title holds characters that
    // HTML has to escape, which the HTML test relies on.
    QString exportTo(TGridExportFormat format, const QString& name, const TGridView& view) {
        const QString path = m_dir.filePath(name);
        const TGridExportResult result =
            TGridExporter::Export(view, format, path, {QStringLiteral("My <coins> & bars")});
        if (result.Status != TGridExportResult::Written)
            qWarning() << result.Error;
        return result.Status == TGridExportResult::Written ? path : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        // The expected texts use a comma between thousands and a decimal point, as in "1,234.50".
        // Fixing the locale keeps the machine's own settings from changing them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
    }

    void csvReadsBackAsTheViewShowsIt() {
        TReportFixtureView view;
        const QString path = exportTo(TGridExportFormat::CSV, QStringLiteral("view.csv"), view);
        QVERIFY(!path.isEmpty());
        const QByteArray bytes = readAll(path);
        // The file must begin with the three bytes of the UTF-8 byte order mark; they are cut off
        // before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> records = parseCsv(QString::fromUtf8(bytes.mid(3)));
        // A group line has a single field and is not padded to five. The sums can be checked by
        // hand: -5.00 + 1,234.50 = 1,229.50 for the first group, 0.10 + 10.00 = 10.10 for the
        // second, 1,239.60 together; the quantities 3 + 1,234 + 0 + 2 give 1,239.
        const QList<QStringList> expected{
            {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price (per item)"),
             QStringLiteral("Note"), QStringLiteral("Purchase date")},
            {QStringLiteral("Group 1")},
            {expectedName(0), QStringLiteral("3"), QStringLiteral("-5.00"), QStringLiteral("'-abc"),
             QStringLiteral("2021-03-01")},
            {expectedName(1), QStringLiteral("1,234"), QStringLiteral("1,234.50"), QStringLiteral("<&>"),
             QStringLiteral("2020-12-31")},
            {QString(), QString(), QStringLiteral("1,229.50"), QString(), QString()},
            {QStringLiteral("Group 2")},
            {expectedName(2), QStringLiteral("0"), QStringLiteral("0.10"), QStringLiteral("Ünïcødé 金貨 €"),
             QString()},
            // Texts that would run as formulas are kept from running; numbers stay numbers.
            {QStringLiteral("'=1+1"), QStringLiteral("2"), QStringLiteral("10.00"),
             QStringLiteral("'@SUM(A1)"), QString()},
            {QString(), QString(), QStringLiteral("10.10"), QString(), QString()},
            {QString(), QStringLiteral("Total\n1,239"), QStringLiteral("1,239.60"), QString(), QString()},
        };
        QCOMPARE(records, expected);
        // Checked on the raw bytes because parseCsv would read a bare LF as part of the field even
        // without quotes, so the comparison above cannot show that the quotes are there.
        QVERIFY(bytes.contains("\"Line one\nLine two\""));
        // CSV keeps the control character, unlike the XML-based formats. The literal is split
        // because a hex escape takes in as many hex digits as follow, and the "c" of "char" is
        // one.
        QVERIFY(bytes.contains("Bell\x07"
                               "char"));
    }

    void csvFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("guard");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Maple Leaf" << true << "Maple Leaf";
        // The apostrophe goes in front first; the field is then quoted because it contains quotes,
        // and those are doubled.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")" << true << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("plus") << "+1" << true << "'+1";
        // A leading tab is guarded as well, but does not cause the field to be quoted.
        QTest::newRow("tab") << "\tx" << true << "'\tx";
        // With the guard off, a leading minus passes through unchanged; the caller decides whether
        // the cell is a number.
        QTest::newRow("negative number kept") << "-12.5" << false << "-12.5";
        QTest::newRow("blank at the end") << "x " << true << "\"x \"";
    }
    void csvFields() {
        QFETCH(QString, text);
        QFETCH(bool, guard);
        QTEST(TGridExportCSV::Field(text, guard), "field");
    }

    // A collection file may hold a text in any column, so whether a cell is guarded follows the
    // cell: it goes out as it stands only when its value is a number and its text shows that number.
    void csvGuardFollowsTheCell_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("written");
        // Wraps the text as a string value, so that even a cell in the Price column holds a text
        // and not a number.
        const auto text = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
        // The same texts with the same expected results in a text column and in a number column:
        // the column must make no difference.
        for (const char* field : {"Note", "Price"}) {
            const QString f = QString::fromLatin1(field);
            QTest::addRow("%s -1+2", field) << f << false << "-1+2" << text("-1+2") << "'-1+2";
            QTest::addRow("%s =1", field) << f << false << "=1" << text("=1") << "'=1";
            QTest::addRow("%s =1+1", field) << f << false << "=1+1" << text("=1+1") << "'=1+1";
            QTest::addRow("%s @x", field) << f << false << "@x" << text("@x") << "'@x";
        }
        QTest::newRow("Price number -12") << "Price" << false << "-12.00" << QVariant(-12.0) << "-12.00";
        QTest::newRow("Price number -1234.5")
            << "Price" << false << "-1,234.50" << QVariant(-1234.5) << "-1,234.50";
        // The value is a number, but "-1+2" does not show -12, so the text is guarded like any
        // other that starts with a minus.
        QTest::newRow("Price number shown otherwise")
            << "Price" << false << "-1+2" << QVariant(-12.0) << "'-1+2";
        QTest::newRow("group line -1+2") << "Price" << true << "-1+2" << QVariant() << "'-1+2";
        QTest::newRow("group line =1") << "Price" << true << "=1" << QVariant() << "'=1";
        QTest::newRow("group line 3.0 oz") << "Price" << true << "3.0 oz" << QVariant() << "3.0 oz";
        // A group line brings no value, so its text alone decides. "-3.0 oz" starts with a minus
        // and is not a plain number, so it is guarded; "-1,229.50" reads as a number and stays;
        // "3.0 oz" has no leading character that calls for a guard.
        QTest::newRow("group line -3.0 oz") << "Price" << true << "-3.0 oz" << QVariant() << "'-3.0 oz";
        QTest::newRow("group line -1,229.50") << "Price" << true << "-1,229.50" << QVariant() << "-1,229.50";
    }
    void csvGuardFollowsTheCell() {
        QFETCH(QString, field);
        QFETCH(bool, footer);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const TOneCellView view(field, text, value, footer);
        const QString path = exportTo(TGridExportFormat::CSV, QStringLiteral("cell.csv"), view);
        QVERIFY(!path.isEmpty());
        const QList<QStringList> records = parseCsv(QString::fromUtf8(readAll(path).mid(3)));
        // Header, group, record, and the group's footer when it shows something.
        QCOMPARE(records.size(), footer ? 4 : 3);
        // Follows the field order given in the TOneCellView constructor: Name 0, Price 1, Note 2.
        const int column = field == QLatin1String("Price") ? 1 : 2;
        // value() gives an empty string when the record is too short, so a missing field fails the
        // comparison instead of stopping the program.
        QTEST(records[footer ? 3 : 2].value(column), "written");
    }

    // Rows of the sheet, for the references below: 1 header, 2 "Group 1", 3 and 4 its records, 5
    // its footer, 6 "Group 2", 7 and 8 its records, 9 its footer, 10 the total.
    void xlsxKeepsNumbersDatesAndTextsApart() {
        TReportFixtureView view;
        const QString path = exportTo(TGridExportFormat::Excel, QStringLiteral("view.xlsx"), view);
        QVERIFY(!path.isEmpty());
        QProcess unzip;
        // An xlsx file is a zip archive; -p prints the one named member to standard output. The
        // unzip program has to be installed, otherwise the wait below fails.
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        QCOMPARE(unzip.exitCode(), 0);
        const TSheet sheet = readSheet(unzip.readAllStandardOutput());
        // A missing reference gives an empty cell whose Formula is false. A check that a cell is
        // no formula therefore means something only next to a check of its text, as for A8.
        const auto cell = [&sheet](const char* ref) { return sheet.Cells.value(QString::fromLatin1(ref)); };

        QCOMPARE(cell("C1").Text, QStringLiteral("Price (per item)"));
        QCOMPARE(cell("A2").Text, QStringLiteral("Group 1"));
        QCOMPARE(cell("A3").Text, expectedName(0));
        QCOMPARE(cell("A3").Type, QStringLiteral("inlineStr"));
        QCOMPARE(cell("B3").Type, QStringLiteral("n"));
        QCOMPARE(cell("B3").Text, QStringLiteral("3"));
        QCOMPARE(cell("C3").Type, QStringLiteral("n"));
        // The stored number, not the shown "-5.00". Likewise B4 holds 1234 where the view shows
        // "1,234".
        QCOMPARE(cell("C3").Text, QStringLiteral("-5"));
        // No apostrophe here, unlike in the CSV file: the cell is typed as a text.
        QCOMPARE(cell("D3").Text, QStringLiteral("-abc"));
        // 2021-03-01 as Excel counts days.
        QCOMPARE(cell("E3").Type, QStringLiteral("n"));
        // 2021-01-01 is day 44197; the 31 days of January and 28 of February bring it to 44256.
        QCOMPARE(cell("E3").Text, QStringLiteral("44256"));
        QCOMPARE(cell("A4").Text, QStringLiteral("Line one\nLine two"));
        QCOMPARE(cell("B4").Text, QStringLiteral("1234"));
        QCOMPARE(cell("D4").Text, QStringLiteral("<&>"));
        // A control character cannot stand in the sheet's XML.
        QCOMPARE(cell("A7").Text, QStringLiteral("Bell\uFFFDchar"));
        QCOMPARE(cell("D7").Text, QStringLiteral("Ünïcødé 金貨 €"));
        QCOMPARE(cell("A8").Text, QStringLiteral("=1+1"));
        QCOMPARE(cell("A8").Type, QStringLiteral("inlineStr"));
        QVERIFY(!cell("A8").Formula);
        // Footers carry the text as shown, with its thousands comma, unlike the number cells of
        // the records.
        QCOMPARE(cell("C5").Text, QStringLiteral("1,229.50"));
        QCOMPARE(cell("C10").Text, QStringLiteral("1,239.60"));
        // Groups as outline levels: their rows one level below the group row.
        QCOMPARE(sheet.OutlineLevel.value(2), 0);
        // The footer in row 5 belongs to the group and sits at level 1 with its records, so it
        // folds away with them.
        QCOMPARE(sheet.OutlineLevel.value(3), 1);
        QCOMPARE(sheet.OutlineLevel.value(4), 1);
        QCOMPARE(sheet.OutlineLevel.value(5), 1);
        QCOMPARE(sheet.OutlineLevel.value(6), 0);
    }

    void htmlEscapesEveryText() {
        TReportFixtureView view;
        const QString path = exportTo(TGridExportFormat::HTML, QStringLiteral("view.html"), view);
        QVERIFY(!path.isEmpty());
        const QString html = QString::fromUtf8(readAll(path));
        QVERIFY(html.contains(QStringLiteral("<title>My &lt;coins&gt; &amp; bars</title>")));
        // The escaped form must be present and the raw one absent; either check alone would let a
        // file pass that escapes the text in one place and not in another.
        QVERIFY(html.contains(QStringLiteral("<td>&lt;&amp;&gt;</td>")));
        QVERIFY(!html.contains(QStringLiteral("<&>")));
        QVERIFY(html.contains(QStringLiteral("<td>Comma, and &quot;quotes&quot;</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>Line one<br>Line two</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>Bell\uFFFDchar</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>Ünïcødé 金貨 €</td>")));
        // The CSV apostrophe must not leak into HTML, where the text is shown as it stands.
        QVERIFY(html.contains(QStringLiteral("<td>=1+1</td>")));
        QVERIFY(html.contains(QStringLiteral("<td class=\"num\">-5.00</td>")));
        QVERIFY(html.contains(QStringLiteral(">Group 2</td></tr>")));
        // One footer for each of the two groups, and one for the total.
        QCOMPARE(html.count(QStringLiteral("<tr class=\"footer\">")), 3);
    }

    void xmlNestsGroupsAndReadsBack() {
        TReportFixtureView view;
        const QString path = exportTo(TGridExportFormat::XML, QStringLiteral("view.xml"), view);
        QVERIFY(!path.isEmpty());
        QXmlStreamReader reader(readAll(path));
        QStringList groups;
        QList<QStringList> rows;
        QStringList footers;
        QString parent;
        QStringList stack;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                // The stack holds the names of the open elements. The current one has just been
                // pushed, so its parent is at size - 2; that tells a cell of a row from a cell of
                // a footer.
                stack << reader.name().toString();
                if (reader.name() == QLatin1String("Group"))
                    groups << reader.attributes().value(QLatin1String("text")).toString();
                else if (reader.name() == QLatin1String("Row"))
                    rows << QStringList();
                else if (reader.name() == QLatin1String("Cell") &&
                         stack.value(stack.size() - 2) == QLatin1String("Row"))
                    rows.last() << reader.readElementText();
                else if (reader.name() == QLatin1String("Cell") &&
                         reader.attributes().value(QLatin1String("field")) == QLatin1String("Price") &&
                         stack.value(stack.size() - 2) == QLatin1String("Footer"))
                    footers << reader.readElementText();
                // readElementText stops on the end tag of the cell, and the next readNext moves
                // past it, so the branch below never sees it. Without this pop "Cell" would stay
                // on the stack and every later parent lookup would be off.
                if (reader.isEndElement())
                    stack.removeLast();
            } else if (reader.isEndElement()) {
                stack.removeLast();
            }
        }
        // An error also ends the loop, so this has to come before the results are compared.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(groups, QStringList({QStringLiteral("Group 1"), QStringLiteral("Group 2")}));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].value(0), expectedName(0));
        QCOMPARE(rows[1].value(0), expectedName(1));
        QCOMPARE(rows[1].value(3), QStringLiteral("<&>"));
        QCOMPARE(rows[2].value(0), QStringLiteral("Bell\uFFFDchar"));
        QCOMPARE(rows[2].value(3), QStringLiteral("Ünïcødé 金貨 €"));
        QCOMPARE(rows[3].value(0), QStringLiteral("=1+1"));
        QCOMPARE(footers, QStringList({QStringLiteral("1,229.50"), QStringLiteral("10.10"),
                                       QStringLiteral("1,239.60")}));
        const QByteArray bytes = readAll(path);
        // The value attribute carries the plain number or ISO date, while the element's text is
        // what the view shows, such as "-5.00".
        QVERIFY(bytes.contains("field=\"Price\" value=\"-5\""));
        QVERIFY(bytes.contains("field=\"PurchaseDate\" value=\"2021-03-01\""));
    }

    // An XML parser turns CR LF and a lone CR into LF on reading. A CR written raw would make
    // "a\r\nb" come back as "a\nb"; it survives only as a character reference.
    void xmlKeepsCarriageReturns_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << "a\r\nb";
        QTest::newRow("lone CR") << "a\rb";
        QTest::newRow("CR at both ends") << "\ra\r";
        QTest::newRow("CR alone") << "\r";
        QTest::newRow("LF") << "a\nb";
    }
    void xmlKeepsCarriageReturns() {
        QFETCH(QString, text);
        const TOneCellView view(QStringLiteral("Note"), text, text, false);
        const QString path = exportTo(TGridExportFormat::XML, QStringLiteral("cr.xml"), view);
        QVERIFY(!path.isEmpty());
        QXmlStreamReader reader(readAll(path));
        QString read;
        bool found = false;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("Cell") &&
                reader.attributes().value(QLatin1String("field")) == QLatin1String("Note")) {
                read = reader.readElementText();
                found = true;
                break;
            }
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // Tells a cell that was never met from one that was read as empty.
        QVERIFY(found);
        QCOMPARE(read, text);
    }

    void textLinesUpTheColumns() {
        TReportFixtureView view;
        const QString path = exportTo(TGridExportFormat::Text, QStringLiteral("view.txt"), view);
        QVERIFY(!path.isEmpty());
        const QStringList lines =
            QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Header, two group lines, four records, two group footers and the total. The total's cell
        // holds a line break in the view, so this count also shows that it does not spread over
        // two lines.
        QCOMPARE(lines.size(), 10);
        QVERIFY(lines[0].startsWith(QStringLiteral("Name ")));
        QCOMPARE(lines[1], QStringLiteral("Group 1"));
        // Every data line starts its second column where the header's does.
        const qsizetype qtyColumn = lines[0].indexOf(QStringLiteral("Qty"));
        QCOMPARE(lines[2].indexOf(QStringLiteral("3 ")), qtyColumn);
        // A line break inside a cell becomes a blank, as it would otherwise tear the record apart
        // and spoil the columns.
        QVERIFY(lines[3].startsWith(QStringLiteral("Line one Line two ")));
        QVERIFY(lines[6].startsWith(QStringLiteral("Bell\x07"
                                                   "char")));
        QVERIFY(lines[6].contains(QStringLiteral("Ünïcødé 金貨 €")));
        QVERIFY(lines[7].startsWith(QStringLiteral("=1+1 ")));
    }

    void theFormatForcesItsExtension_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("csv over txt") << int(TGridExportFormat::CSV) << "/tmp/a/report.txt"
                                      << "/tmp/a/report.csv";
        QTest::newRow("none") << int(TGridExportFormat::Excel) << "/tmp/a/report"
                              << "/tmp/a/report.xlsx";
        QTest::newRow("xls") << int(TGridExportFormat::Excel) << "/tmp/a/report.xls"
                             << "/tmp/a/report.xlsx";
        // Only what follows the last dot of the file name is replaced: "my.report" stays, and so
        // does the dot in the folder name.
        QTest::newRow("dots") << int(TGridExportFormat::HTML) << "/tmp/a.b/my.report.v2"
                              << "/tmp/a.b/my.report.html";
        // A leading dot belongs to the name and starts no extension, so the extension is added and
        // nothing is cut off.
        QTest::newRow("hidden") << int(TGridExportFormat::Text) << "/tmp/a/.report"
                                << "/tmp/a/.report.txt";
        QTest::newRow("same") << int(TGridExportFormat::XML) << "/tmp/a/r.xml"
                              << "/tmp/a/r.xml";
    }
    void theFormatForcesItsExtension() {
        QFETCH(int, format);
        QFETCH(QString, chosen);
        QTEST(TGridExporter::FileNameFor(chosen, TGridExportFormat(format)), "written");
    }

    void numbersAreThoseTheTextShows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("number");
        QTest::newRow("currency") << "$1,234.50" << QVariant(1234.5) << true;
        // The text need only agree with the value to the decimals it shows: one third appears as
        // 0.33.
        QTest::newRow("rounded") << "0.33" << QVariant(1.0 / 3) << true;
        QTest::newRow("negative") << "-5.00" << QVariant(-5.0) << true;
        QTest::newRow("percent") << "12.5 %" << QVariant(12.5) << true;
        // The text has a number, but 1 is not 31.1035, so writing the value would put something
        // else in the file than the view shows.
        QTest::newRow("weight in ounces") << "1 oz" << QVariant(31.1035) << false;
        QTest::newRow("metal name") << "Gold" << QVariant(0) << false;
        QTest::newRow("another number") << "7" << QVariant(8) << false;
        // The value has to be numeric itself; a string that looks like the same number does not
        // count.
        QTest::newRow("text value") << "12" << QVariant(QStringLiteral("12")) << false;
        QTest::newRow("empty") << "" << QVariant(3) << false;
    }
    void numbersAreThoseTheTextShows() {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QTEST(TGridReportData::NumberShown(text, value).has_value(), "number");
    }

    void anEmptyViewWritesItsHeaderOnly() {
        TReportFixtureView view(TGridViewKind::Table, 0);
        const QString path = exportTo(TGridExportFormat::CSV, QStringLiteral("empty.csv"), view);
        QVERIFY(!path.isEmpty());
        // No group line and no total either, although the fixture shows a total when it has
        // records.
        QCOMPARE(parseCsv(QString::fromUtf8(readAll(path).mid(3))).size(), 1);
    }

    void aFailedOrCancelledWriteLeavesTheOldFile() {
        // Enough records for the export to report progress at least three times; with fewer calls
        // the callback below would never cancel.
        TReportFixtureView view(TGridViewKind::Table, 2000);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        int calls = 0;
        // The callback returns true on its first two calls and false on the third, which cancels
        // the export while it is under way.
        const TGridExportResult result = TGridExporter::Export(
            view, TGridExportFormat::CSV, path, {}, [&calls](qint64, qint64) { return ++calls < 3; });
        QCOMPARE(result.Status, TGridExportResult::Cancelled);
        QCOMPARE(readAll(path), QByteArray("old content"));
        // Hidden files are listed too, so that a partial file with a leading dot would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("old.csv")}));

        const QString missing = dir.filePath(QStringLiteral("no/such/folder/view.csv"));
        const TGridExportResult failed = TGridExporter::Export(view, TGridExportFormat::CSV, missing, {});
        QCOMPARE(failed.Status, TGridExportResult::Failed);
        QVERIFY(!failed.Error.isEmpty());
        QVERIFY(!QFile::exists(missing));
    }

    // A killed export (here: the process killed at its first progress report, while its file
    // aside is being written) leaves its file aside under a name of its own; the next export to
    // the same target removes it, and nothing else beside the target.
    void aKilledExportLeavesNothingAfterTheNext_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << int(TGridExportFormat::CSV) << "killed.csv";
        QTest::newRow("xml") << int(TGridExportFormat::XML) << "killed.xml";
        QTest::newRow("xlsx") << int(TGridExportFormat::Excel) << "killed.xlsx";
    }
    void aKilledExportLeavesNothingAfterTheNext() {
        QFETCH(int, format);
        QFETCH(QString, name);
        TReportFixtureView view(TGridViewKind::Table, 50);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            // Looks like the leftover of an export to another target, "other.csv". It must survive
            // every export here, which shows that the cleanup goes by the target's own name.
            QFile other(dir.filePath(QStringLiteral(".other.csv.lwpart-abc123")));
            QVERIFY(other.open(QIODevice::WriteOnly));
        }
        for (int kill = 0; kill < 3; ++kill) {
            // The export runs in a child process so that the kill does not take the test down with
            // it.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // SIGKILL cannot be caught, so no destructor or cleanup code runs in the child and
                // the partial file stays behind. If no progress were ever reported, the child
                // would leave through _exit, without running the parent's cleanup on its copy of
                // the objects.
                TGridExporter::Export(view, TGridExportFormat(format), path, {}, [](qint64, qint64) {
                    ::raise(SIGKILL);
                    return true;
                });
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Confirms that the child died by the signal, and so that the export did reach its
            // progress callback.
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        // Each export removed what the one before it left: the last one's file stays.
        const QStringList afterKills = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // The foreign file and the leftover of the last kill. Three leftovers would make it four.
        QCOMPARE(afterKills.size(), 2);
        for (const QString& entry : afterKills)
            QVERIFY2(entry.startsWith(QStringLiteral(".other")) || TFileAside::IsAsideName(entry, name),
                     qPrintable(entry));

        QCOMPARE(TGridExporter::Export(view, TGridExportFormat(format), path, {}).Status,
                 TGridExportResult::Written);
        // entryList sorts by name, so the entry with the leading dot comes first.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral(".other.csv.lwpart-abc123"), name}));
    }

    void fileDialogFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        QTest::newRow("database") << "Database File (*.db)|*.db|All files (*.*)|*.*"
                                  << QStringList{"Database File (*.db)", "All files (*.*)"};
        // The semicolon at the end must not add an empty pattern.
        QTest::newRow("pdf with a trailing semicolon")
            << "PDF Document (*.pdf)|*.pdf;" << QStringList{"PDF Document (*.pdf)"};
        // Qt takes its patterns from the parentheses in the caption, so they are appended when the
        // caption has none, separated by blanks instead of semicolons.
        QTest::newRow("caption without patterns")
            << "Pictures|*.png;*.jpg" << QStringList{"Pictures (*.png *.jpg)"};
    }
    void fileDialogFilters() {
        QFETCH(QString, filter);
        QTEST(TFileDialog::QtFilters(filter), "qt");
    }

    void fileDialogDefaultExtension() {
        QCOMPARE(TFileDialog::WithDefaultExt(QStringLiteral("/x/coins"), QStringLiteral("db")),
                 QStringLiteral("/x/coins.db"));
        // An extension already typed is kept. This differs from the exporter's FileNameFor, which
        // replaces it.
        QCOMPARE(TFileDialog::WithDefaultExt(QStringLiteral("/x/coins.sqlite"), QStringLiteral("db")),
                 QStringLiteral("/x/coins.sqlite"));
        QCOMPARE(TFileDialog::WithDefaultExt(QStringLiteral("/x.y/coins"), QStringLiteral("db")),
                 QStringLiteral("/x.y/coins.db"));
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestGridExport)
#include "tst_GridExport.moc"
