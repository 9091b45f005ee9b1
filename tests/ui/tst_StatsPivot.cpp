// The statistics window's pivot grid: every item held, those the main window's filter hides too;
// the fields in their first areas with the editors' texts; dragging fields between the areas and
// the field list; expanding and collapsing; the stored layout; and the print on Letter with every
// row and column, the columns that do not fit on further pages with the row headers again.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "StatsFixture.h"
#include "TGrid.h"
#include "TGridExporter.h"
#include "TGridTableView.h"
#include "TPivotAreaBar.h"
#include "TPivotBody.h"
#include "TPivotGrid.h"
#include "TPivotLayout.h"
#include "TRegistry.h"
#include "TRibbonButton.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "frmStats.h"
#include "uDefaults.h"
#include "uGridLayoutStore.h"
#include "uItemsFilter.h"
#include "uMetalTypes.h"
#include "uSpot.h"

#include <QAbstractItemModelTester>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStackedWidget>
#include <QtTest>

namespace {

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString EditorText(const char* editor, const QVariant& value) {
    return DataModuleImages->EditRepository.Find(QString::fromLatin1(editor))->DisplayText(value);
}

// The model's column whose header path is path; -1 when there is none.
int ColumnOf(const TPivotModel& model, const QStringList& path) {
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal, TPivotModel::HeaderPathRole).toStringList() == path)
            return c;
    return -1;
}

QStringList RowHeaders(const TPivotModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.headerData(r, Qt::Vertical, TPivotModel::HeaderPathRole).toStringList().join('/');
    return rows;
}

// Drops a field of the grid on an area bar at a point, as a drag from one of its bars would.
void DropOn(TPivotGrid& grid, TPivotAreaBar& bar, int field, const QPoint& pos) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(TPivotAreaBar::MimeType), grid.DragData(field));
    QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &drop);
    QVERIFY(drop.isAccepted());
    QCoreApplication::processEvents();
}

QString FieldNames(const TPivotEngine& engine, TPivotArea area) {
    QStringList names;
    for (const int field : engine.AreaFields(area))
        names << engine.Field(field).Caption;
    return names.join(',');
}

} // namespace

class TestStatsPivot : public QObject, private TMainWindowTest {
    Q_OBJECT

private:
    QString m_path;

    bool Open(const QString& kind) {
        m_path = StatsFixture::Create(*m_dir, kind);
        return m_dm->OpenDatabase(m_path);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(SetUpTestCase());
        QLocale::setDefault(QLocale::c());
    }
    void cleanupTestCase() { TearDownTestCase(); }
    void init() {
        SetUpTest();
        Currency = QStringLiteral("USD");
        StatsGroupByFieldIndex = 0;
        StatsCurrentView = 0;
    }
    void cleanup() {
        TPivotReportLink::SetPrintDialogHook({});
        TearDownTest();
    }

    // The fields start where they belong, and the grid is read only when first shown.
    void firstArrangement() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        const TPivotEngine& engine = form.PivotGrid->Engine();
        QVERIFY(!form.PivotGridShown());
        QVERIFY(!engine.Loaded());
        QCOMPARE(FieldNames(engine, TPivotArea::Column), QStringLiteral("Metal,Purchase year-month"));
        QCOMPARE(FieldNames(engine, TPivotArea::Row), QStringLiteral("Mint"));
        QCOMPARE(FieldNames(engine, TPivotArea::Data), QStringLiteral("Total weight (oz)"));
        QCOMPARE(
            FieldNames(engine, TPivotArea::Filter),
            QStringLiteral("Series,Total weight (g),Year,Type,Country,Total price,Total liquidation value,"
                           "Total ROI,Total price"));
        form.show();
        // The pivot button puts the pivot grid in the place of the chart and the table, beside
        // the panel; another view's button brings the grid back.
        form.btnPivotGridView->click();
        QVERIFY(form.PivotGridShown());
        QVERIFY(form.actPivotGridView->isChecked());
        QCOMPARE(form.pnlViews->currentWidget(), form.PivotGrid);
        QVERIFY(form.PivotGrid->isVisible() && form.pnlRight->isVisible());
        QVERIFY(engine.Loaded());
        QVERIFY(form.PivotGrid->width() > form.width() / 2);
        QCOMPARE(form.GetPrintLink(), TStatsForm::plPivotGrid);
        form.btnTableView->click();
        QVERIFY(!form.PivotGridShown());
        QVERIFY(!form.PivotGrid->isVisible());
        QCOMPARE(form.pnlViews->currentWidget(), form.Grid);
        QCOMPARE(form.GetPrintLink(), TStatsForm::plChart);
    }

    // Every item held counts, whatever the main window's filter hides; texts are the editors'.
    void everyItemHeld_data() {
        QTest::addColumn<QList<int>>("hiddenMetals");
        QTest::addColumn<int>("shownItems");
        QTest::newRow("no filter") << QList<int>{} << 6;
        QTest::newRow("gold hidden") << QList<int>{0} << 4;
        QTest::newRow("all but rhodium hidden") << QList<int>{0, 1, 2, 3, 5} << 1;
    }
    void everyItemHeld() {
        QFETCH(QList<int>, hiddenMetals);
        QFETCH(int, shownItems);
        QVERIFY(Open(QStringLiteral("edge")));
        TItemsFilter filter;
        for (const int metal : hiddenMetals)
            filter.Metals[size_t(metal)] = false;
        ApplyItemsFilter(DM_InternalData->qDS_Items, filter);
        QCOMPARE(DM_InternalData->qDS_Items.RecordCount(), shownItems);

        TStatsForm form;
        form.show();
        form.ShowPivotGrid(true);
        const TPivotEngine& engine = form.PivotGrid->Engine();
        const TPivotModel& model = form.PivotGrid->Model();
        QAbstractItemModelTester tester(&form.PivotGrid->Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(engine.RecordCount(), 6);
        // Gold: 3 oz of g1 (May 2021) and 2 oz of g2 (no date); silver 50 oz of s2 and 0 of s1.
        const QString gold = MetalName(0);
        const int goldTotal = ColumnOf(model, {TPivotEngine::TotalText(gold)});
        QVERIFY(goldTotal >= 0);
        QVERIFY(ColumnOf(model, {gold, QString()}) >= 0);
        QVERIFY(ColumnOf(model, {gold, QStringLiteral("2021-05")}) >= 0);
        QVERIFY(ColumnOf(model, {MetalName(4), QStringLiteral("2022-07")}) >= 0);
        const int grand = model.rowCount() - 1;
        QCOMPARE(model.headerData(grand, Qt::Vertical).toString(), TPivotEngine::GrandTotalText());
        QCOMPARE(model.data(model.index(grand, goldTotal)).toString(), EditorText("seWeightOz", 5.0));
        const int silverDecember = ColumnOf(model, {MetalName(1), QStringLiteral("2020-12")});
        QCOMPARE(model.data(model.index(grand, silverDecember), TPivotModel::ValueRole).toDouble(), 50.0);
        // Mints by key: Null, -1, 1, 2, 3; their texts the mint editor's.
        QCOMPARE(RowHeaders(model),
                 (QStringList{EditorText("lcbMints", QVariant()), EditorText("lcbMints", -1),
                              EditorText("lcbMints", 1), EditorText("lcbMints", 2), EditorText("lcbMints", 3),
                              TPivotEngine::GrandTotalText()}));
        // No grand-total column.
        for (int c = 0; c < model.columnCount(); ++c)
            QVERIFY(model.headerData(c, Qt::Horizontal).toString() != TPivotEngine::GrandTotalText());
    }

    // Every Metal value that names no metal (2^32, 1.5, 'gold', Null) is in one N/A with the
    // weights of them all, as in the panel and the grouped rows.
    void oddMetalsInOneColumn() {
        QVERIFY(Open(QStringLiteral("odd metals")));
        TStatsForm form;
        form.show();
        form.ShowPivotGrid(true);
        const TPivotModel& model = form.PivotGrid->Model();
        QCOMPARE(form.PivotGrid->Engine().RecordCount(), 10);
        QStringList totals;
        for (int c = 0; c < model.columnCount(); ++c) {
            const QStringList path =
                model.headerData(c, Qt::Horizontal, TPivotModel::HeaderPathRole).toStringList();
            if (path.size() == 1)
                totals << path[0];
        }
        const QString na = EditorText("cbMetalTypes", QVariant());
        QCOMPARE(na, QStringLiteral("N/A"));
        QCOMPARE(totals.count(TPivotEngine::TotalText(na)), 1);
        QCOMPARE(totals.count(TPivotEngine::TotalText(MetalName(0))), 1);
        const int grand = model.rowCount() - 1;
        const int odd = ColumnOf(model, {TPivotEngine::TotalText(na)});
        QCOMPARE(model.data(model.index(grand, odd), TPivotModel::ValueRole).toDouble(), 10.0);
    }

    // Fields dragged between the areas and to and from the field list; a click turns a field's
    // order; a group's button collapses it.
    void dragging() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        form.resize(1200, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ShowPivotGrid(true);
        TPivotGrid& grid = *form.PivotGrid;
        TPivotEngine& engine = grid.Engine();
        const int year = engine.FieldIndex(QStringLiteral("cxDBPivotGrid1Year"));
        const int mint = engine.FieldIndex(QStringLiteral("cxDBPivotGrid1MintID"));
        const int month = engine.FieldIndex(QStringLiteral("cxDBPivotGrid1PurchaseYearMonth"));

        // Year before the mint on the rows: dropped on the left half of the mint's button.
        TPivotAreaBar& rows = *grid.AreaBar(TPivotArea::Row);
        DropOn(grid, rows, year, rows.ButtonRect(0).topLeft() + QPoint(2, 2));
        QCOMPARE(FieldNames(engine, TPivotArea::Row), QStringLiteral("Year,Mint"));
        QCOMPARE(FieldNames(engine, TPivotArea::Filter).count(','), 7);
        // The month to the end of the filter area.
        TPivotAreaBar& filters = *grid.AreaBar(TPivotArea::Filter);
        DropOn(grid, filters, month, QPoint(filters.width() - 5, filters.height() / 2));
        QCOMPARE(FieldNames(engine, TPivotArea::Column), QStringLiteral("Metal"));
        QVERIFY(FieldNames(engine, TPivotArea::Filter).endsWith(QLatin1String(",Purchase year-month")));
        // Within the row area: the mint before the year.
        DropOn(grid, rows, mint, rows.ButtonRect(0).topLeft() + QPoint(2, 2));
        QCOMPARE(FieldNames(engine, TPivotArea::Row), QStringLiteral("Mint,Year"));

        // Into the field list, sorted by caption, and back to the columns.
        grid.ShowFieldList();
        TPivotAreaBar& list = *grid.FieldListBar();
        DropOn(grid, list, year, QPoint(10, 10));
        DropOn(grid, list, engine.FieldIndex(QStringLiteral("cxDBPivotGrid1Country")), QPoint(10, 10));
        QVERIFY(!engine.Field(year).Visible);
        QCOMPARE(list.Fields(),
                 (QList<int>{engine.FieldIndex(QStringLiteral("cxDBPivotGrid1Country")), year}));
        TPivotAreaBar& columns = *grid.AreaBar(TPivotArea::Column);
        DropOn(grid, columns, year, QPoint(columns.width() - 5, columns.height() / 2));
        QCOMPARE(FieldNames(engine, TPivotArea::Column), QStringLiteral("Metal,Year"));
        QCOMPARE(list.Fields().size(), 1);
        // The field list goes with the grid and comes back with it.
        form.ShowPivotGrid(false);
        QVERIFY(!grid.FieldList()->isVisible());
        form.ShowPivotGrid(true);
        grid.ShowFieldList();
        QVERIFY(grid.FieldList()->isVisible());
        // Another grid's drag is not taken.
        TPivotGrid other;
        QMimeData foreign;
        foreign.setData(QString::fromLatin1(TPivotAreaBar::MimeType), other.DragData(0));
        QCOMPARE(grid.DraggedField(&foreign), -1);

        // A click on the mint's button turns its order.
        const QStringList before = RowHeaders(grid.Model());
        QTest::mouseClick(&rows, Qt::LeftButton, {}, rows.ButtonRect(0).center() - QPoint(10, 0));
        QCOMPARE(engine.Field(mint).SortOrder, TPivotSortOrder::Descending);
        QStringList reversed = before.mid(0, before.size() - 1);
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(RowHeaders(grid.Model()).mid(0, before.size() - 1), reversed);

        // The border of a column of cells, dragged, widens its data field's columns; the border of a
        // row header column its row field.
        TPivotBody& body = *grid.Body();
        const int ounces = engine.FieldIndex(QStringLiteral("cxDBPivotGrid1WeightOZxQty"));
        const int cellWidth = engine.Field(ounces).Width;
        const QPoint border(body.RowHeaderWidth() + body.CellColumnWidth(0), body.HeaderHeight() - 5);
        QTest::mousePress(body.viewport(), Qt::LeftButton, {}, border);
        QTest::mouseMove(body.viewport(), border + QPoint(40, 0));
        QTest::mouseRelease(body.viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
        QCOMPARE(engine.Field(ounces).Width, cellWidth + 40);
        QCOMPARE(body.CellColumnWidth(1), cellWidth + 40);
        const int mintWidth = engine.Field(mint).Width;
        const QPoint rowBorder(mintWidth, body.HeaderHeight() + 5);
        QTest::mousePress(body.viewport(), Qt::LeftButton, {}, rowBorder);
        QTest::mouseMove(body.viewport(), rowBorder - QPoint(30, 0));
        QTest::mouseRelease(body.viewport(), Qt::LeftButton, {}, rowBorder - QPoint(30, 0));
        QCOMPARE(engine.Field(mint).Width, mintWidth - 30);
        QCOMPARE(body.RowHeaderWidths().value(0), mintWidth - 30);

        // A cell's tool tip names its row and column.
        QCOMPARE(body.TextAt(QPoint(body.RowHeaderWidth() + 5, body.HeaderHeight() + 5)).isEmpty(),
                 grid.Model().data(grid.Model().index(0, 0)).toString().isEmpty());
        QCOMPARE(
            body.TextAt(QPoint(5, body.HeaderHeight() + 5)),
            grid.Model().headerData(0, Qt::Vertical, TPivotModel::HeaderPathRole).toStringList().value(0));

        // Gold's button collapses its years into one column.
        const int columnsBefore = grid.Model().columnCount();
        const QRect button = grid.Body()->ExpandButtonRect(TPivotAxis::Columns, 0, 0);
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(grid.Body()->viewport(), Qt::LeftButton, {}, button.center());
        QVERIFY(grid.Model().columnCount() < columnsBefore);
        QCOMPARE(grid.Model().headerData(0, Qt::Horizontal, TPivotModel::HeaderPathRole).toStringList(),
                 QStringList{MetalName(0)});
    }

    // The value filter from a field button's glyph: unchecked values leave the sums.
    void valueFilter() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ShowPivotGrid(true);
        TPivotGrid& grid = *form.PivotGrid;
        TPivotAreaBar& columns = *grid.AreaBar(TPivotArea::Column);
        QTest::mouseClick(&columns, Qt::LeftButton, {}, columns.FilterGlyphRect(0).center());
        TPivotFilterPopup* popup = grid.FilterPopup();
        QVERIFY(popup);
        QListWidget* values = popup->List();
        // "(Show All)" and the four metals held.
        QCOMPARE(values->count(), 5);
        QCOMPARE(values->item(1)->text(), MetalName(0));
        values->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(values->item(0)->checkState(), Qt::PartiallyChecked);
        popup->Apply();
        const TPivotModel& model = grid.Model();
        QCOMPARE(ColumnOf(model, {TPivotEngine::TotalText(MetalName(0))}), -1);
        const int silver = ColumnOf(model, {MetalName(1), QStringLiteral("2020-12")});
        QCOMPARE(model.data(model.index(model.rowCount() - 1, silver), TPivotModel::ValueRole).toDouble(),
                 50.0);
    }

    // Areas, order, widths and sorting come back at the next opening, under a name of the
    // statistics window's own; the main window's table layout is left alone.
    void layoutRoundTrip() {
        QVERIFY(Open(QStringLiteral("edge")));
        QByteArray stored;
        {
            TStatsForm form;
            TPivotEngine& engine = form.PivotGrid->Engine();
            engine.MoveField(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1Series")), TPivotArea::Row, 0);
            engine.MoveField(engine.FieldIndex(QStringLiteral("PivotGridTotalPrice")), TPivotArea::Data, 1);
            engine.SetFieldVisible(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1Country")), false);
            engine.SetFieldWidth(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1MintID")), 222);
            engine.SetSortOrder(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1Metal")),
                                TPivotSortOrder::Descending);
            stored = TPivotLayout::Of(engine).ToText();
        }
        TRegistry reg;
        QVERIFY(reg.OpenKeyReadOnly(GridLayoutKey(SettingsKeyPath)));
        QVERIFY(reg.ValueExists(TStatsForm::LayoutName(QStringLiteral("PivotGrid"))));
        QVERIFY(!reg.ValueExists(QStringLiteral("PivotGrid")));
        {
            TStatsForm form;
            const TPivotEngine& engine = form.PivotGrid->Engine();
            QCOMPARE(QString::fromUtf8(TPivotLayout::Of(engine).ToText()).split(QLatin1String("},")),
                     QString::fromUtf8(stored).split(QLatin1String("},")));
            QCOMPARE(FieldNames(engine, TPivotArea::Row), QStringLiteral("Series,Mint"));
            QCOMPARE(FieldNames(engine, TPivotArea::Data), QStringLiteral("Total weight (oz),Total price"));
            QCOMPARE(engine.Field(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1MintID"))).Width, 222);
            // The two fields captioned "Total price" stay apart.
            QVERIFY(engine.Field(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1TotalPrice"))).Area ==
                    TPivotArea::Filter);
        }
    }

    // While the pivot grid is shown, an export still takes the grid of grouped rows, hidden behind
    // it, through the landed writer: the workbook holds the grouped rows and nothing of the pivot.
    void exportWhilePivotShown() {
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        form.show();
        form.ShowPivotGrid(true);
        QVERIFY(!form.GridTableView->isVisible());
        const QString path = m_dir->filePath(QStringLiteral("stats.xlsx"));
        const TGridExportResult result =
            TGridExporter::Export(*form.GridTableView, TGridExportFormat::Excel, path, {form.windowTitle()});
        QCOMPARE(result.Status, TGridExportResult::Written);
        const QString sheet = Run(QStringLiteral("unzip"),
                                  {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        for (const int metal : {0, 1, 2, 4})
            QVERIFY2(sheet.contains(MetalName(metal)), qPrintable(sheet));
        QVERIFY(sheet.contains(EditorText("lcbMints", 1)));
        QVERIFY(!sheet.contains(TPivotEngine::GrandTotalText()));
        QVERIFY(!sheet.contains(TPivotEngine::TotalText(MetalName(0))));
    }

    // The print: Letter, every row and column with every group expanded; columns past the page's
    // width on further pages, each beginning with the row headers.
    void printEveryRowAndColumn_data() {
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<int>("minPages");
        QTest::addColumn<int>("maxPages");
        // Narrow cells: the columns' texts decide, two bands at most. Wide ones: a column a band
        // (-1: as many pages as columns).
        QTest::newRow("narrow cells") << 40 << false << 1 << 2;
        QTest::newRow("wide cells") << 400 << false << -1 << -1;
        QTest::newRow("wide cells, gold collapsed on screen") << 400 << true << -1 << -1;
    }
    void printEveryRowAndColumn() {
        QFETCH(int, cellWidth);
        QFETCH(bool, collapsed);
        QFETCH(int, minPages);
        QFETCH(int, maxPages);
        QVERIFY(Open(QStringLiteral("edge")));
        TStatsForm form;
        form.show();
        form.ShowPivotGrid(true);
        TPivotEngine& engine = form.PivotGrid->Engine();
        engine.SetFieldWidth(engine.FieldIndex(QStringLiteral("cxDBPivotGrid1WeightOZxQty")), cellWidth);
        if (collapsed)
            engine.SetExpanded(
                TPivotAxis::Columns,
                engine.HeaderCell(TPivotAxis::Columns, engine.Lines(TPivotAxis::Columns)[0], 0).Node, false);
        const QList<TPivotLine> rows = engine.ExpandedLines(TPivotAxis::Rows);
        const QList<TPivotLine> columns = engine.ExpandedLines(TPivotAxis::Columns);
        if (minPages < 0)
            minPages = maxPages = engine.CellColumns(columns);

        const QString pdf = m_dir->filePath(QStringLiteral("pivot.pdf"));
        TPivotReportLink::SetPrintDialogHook([&pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QVERIFY(form.dxComponentPrinterLinkPivotGrid.Print(engine, &form));
        const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QLatin1String("612 x 792 pts")), qPrintable(info));
        const int pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY2(pages >= minPages && pages <= maxPages, qPrintable(QString::number(pages)));

        QString all;
        for (int page = 1; page <= pages; ++page) {
            const QString text = Run(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), pdf, QStringLiteral("-")});
            // Every page holds every row's header.
            for (const TPivotLine& row : rows) {
                const QString header = engine.HeaderCell(TPivotAxis::Rows, row, 0).Text;
                QVERIFY2(header.isEmpty() || text.contains(header),
                         qPrintable(QStringLiteral("page %1: %2").arg(page).arg(header)));
            }
            QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
            all += text;
        }
        // Every column's headers and every cell somewhere.
        for (const TPivotLine& column : columns) {
            for (int level = 0; level < 2; ++level) {
                const QString header = engine.HeaderCell(TPivotAxis::Columns, column, level).Text;
                QVERIFY2(all.contains(header), qPrintable(header));
            }
            for (const TPivotLine& row : rows) {
                const QString cell = engine.CellText(row, column, 0);
                QVERIFY2(all.contains(cell), qPrintable(cell));
            }
        }
    }
};

QTEST_MAIN(TestStatsPivot)
#include "tst_StatsPivot.moc"
