// The report of a view on paper: a grouped table view to PDF (pages, their text, read with
// pdftotext), tables of wide numbers and long texts with nothing cut, cards printed as cards, the
// print preview on the same renderer.

#include "PdfTools.h"
#include "TGridCardView.h"
#include "TGridExporter.h"
#include "TGridReportLink.h"
#include "TGridReportRenderer.h"
#include "TGridRoles.h"
#include "TGridTableView.h"
#include "TReportFixtureView.h"
#include "TTestGridView.h"

#include <QAction>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Coins with a name, a metal and a photo (PNG bytes as the value; none for every third coin), with
// the grid roles a card view reads.
class TCoinModel : public QAbstractTableModel {
public:
    explicit TCoinModel(int rows) : m_rows(rows) {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(0xD4, 0xAF, 0x37));
        QBuffer buffer(&m_photo);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        switch (role) {
        case TGridRole::DisplayText:
            switch (index.column()) {
            case 0:
                return QStringLiteral("Coin %1").arg(row);
            case 1:
                return row % 2 ? QStringLiteral("Silver") : QStringLiteral("Gold");
            case 3:
                return QLocale().toString(Price(row), 'f', 2);
            default:
                return {};
            }
        case TGridRole::EditValue:
        case TGridRole::SortValue:
            if (index.column() == 2)
                return role == TGridRole::SortValue || row % 3 == 2 ? QVariant() : QVariant(m_photo);
            if (index.column() == 3)
                return Price(row);
            return data(index, TGridRole::DisplayText);
        case TGridRole::Key:
            return QVariant(qlonglong(row + 1));
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* names[] = {"Name", "Metal", "PhotoFront", "Price"};
        if (orientation != Qt::Horizontal || section < 0 || section > 3)
            return {};
        if (role == TGridRole::FieldName)
            return QString::fromLatin1(names[section]);
        if (role == Qt::DisplayRole)
            return section == 1 ? QStringLiteral("Metal") : QString::fromLatin1(names[section]);
        return {};
    }
    // Coin n costs 1,000.50 times n + 1.
    static double Price(int row) { return 1000.5 * (row + 1); }

private:
    int m_rows;
    QByteArray m_photo;
};

// A table of wide numbers (61,791.94$ and on, one more a record) in columns Amount1, Amount2, ...,
// after a column Note of many words when asked for.
class TWideView : public TTestGridView {
public:
    TWideView(int amounts, int records, int noteWords)
        : TTestGridView(QStringLiteral("GridTableView"), TGridViewKind::Table, Fields(amounts, noteWords > 0),
                        records),
          m_noteWords(noteWords) {}
    QString DisplayText(int record, int item) const override {
        if (ItemFieldName(item) == QLatin1String("Note")) {
            QStringList words;
            for (int w = 0; w < m_noteWords; ++w)
                words << (w % 2 ? QStringLiteral("Philharmonic") : QStringLiteral("note%1").arg(record));
            return words.join(QLatin1Char(' '));
        }
        return QLocale().toString(Amount(record), 'f', 2) + QLatin1Char('$');
    }
    QVariant Value(int record, int item) const override {
        if (ItemFieldName(item) == QLatin1String("Note"))
            return DisplayText(record, item);
        return Amount(record);
    }

private:
    static QStringList Fields(int amounts, bool note) {
        QStringList fields;
        if (note)
            fields << QStringLiteral("Note");
        for (int i = 1; i <= amounts; ++i)
            fields << QStringLiteral("Amount%1").arg(i);
        return fields;
    }
    static double Amount(int record) { return 61791.94 + record; }
    int m_noteWords;
};

} // namespace

class TestGridReport : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
    }

    void aGroupedTableViewToPdf() {
        // 200 records: more than one A4 page holds.
        TReportFixtureView view(TGridViewKind::Table, 200);
        TGridReportLink link;
        link.Settings.Title = QStringLiteral("Ledgerwick - coins.db");
        link.Settings.Date = QStringLiteral("2024-05-01");
        const QString path = m_dir.filePath(QStringLiteral("table.pdf"));
        const TGridExportResult result = link.ExportPDF(view, path, QStringLiteral("Coins"));
        QCOMPARE(result.Status, TGridExportResult::Written);

        // The renderer's own count of the same layout is the file's.
        QPdfWriter probe(m_dir.filePath(QStringLiteral("probe.pdf")));
        probe.setResolution(600);
        link.Settings.ApplyTo(probe);
        const TGridReportData data(view);
        TGridReportRenderer renderer(data, link.Settings);
        QVERIFY(renderer.Render(probe));
        const int pages = PdfTools::Pages(path);
        QCOMPARE(pages, renderer.PageCount());
        QVERIFY2(pages >= 3 && pages <= 12, qPrintable(QString::number(pages)));

        const QString first = PdfTools::PageText(path, 1);
        QVERIFY2(first.contains(QStringLiteral("Ledgerwick - coins.db")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("2024-05-01")));
        QVERIFY(first.contains(QStringLiteral("Price (per item)")));
        QVERIFY(first.contains(QStringLiteral("Group 1")));
        QVERIFY(first.contains(QStringLiteral("Comma, and \"quotes\"")));
        // A control character prints as a blank.
        QVERIFY(first.contains(QStringLiteral("Bell char")));
        // The fonts installed with the program have no Chinese characters: the accented letters and
        // the euro sign stand for the text outside ASCII.
        QVERIFY(first.contains(QStringLiteral("Ünïcødé")));
        QVERIFY(first.contains(QStringLiteral("€")));
        QVERIFY(first.contains(QStringLiteral("Page 1 of %1").arg(pages)));
        // Every page repeats the column headers; the last holds the second group's end and the
        // view's footer.
        const QString last = PdfTools::PageText(path, pages);
        QVERIFY(last.contains(QStringLiteral("Price (per item)")));
        QVERIFY(last.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        QVERIFY(last.contains(QStringLiteral("10.10")));
        QVERIFY(last.contains(QStringLiteral("1,239.60")));
        QString all;
        for (int p = 1; p <= pages; ++p)
            all += PdfTools::PageText(path, p);
        QCOMPARE(all.count(QStringLiteral("Group 2")), 1);
        QVERIFY(all.contains(QStringLiteral("Item 199")));
    }

    void aTableCutsNoText_data() {
        QTest::addColumn<int>("amounts");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("noteWords");
        // The page cannot hold thirty such numbers side by side at the report's font.
        QTest::newRow("numbers wider than the page") << 30 << 40 << 0;
        // Rows many lines tall, several to a page.
        QTest::newRow("tall rows") << 3 << 24 << 40;
        // A note longer than a page: its row fills one page, the note cut short there.
        QTest::newRow("a row longer than a page") << 3 << 3 << 4000;
    }

    // Every number whole on one line in its column, every text and caption whole in its column,
    // no word over its neighbour or past a page's content.
    void aTableCutsNoText() {
        QFETCH(int, amounts);
        QFETCH(int, records);
        QFETCH(int, noteWords);
        TWideView view(amounts, records, noteWords);
        TGridReportLink link;
        const QString path = m_dir.filePath(QStringLiteral("wide.pdf"));
        QCOMPARE(link.ExportPDF(view, path, QStringLiteral("Wide")).Status, TGridExportResult::Written);
        const TGridReportData data(view);
        if (noteWords > 1000) {
            // The note cannot be whole; the rest of the table is.
            QStringList captions;
            for (const TGridReportColumn& column : data.Columns())
                captions << column.Caption;
            const PdfTools::TPrintedTable printed = PdfTools::ReadTable(path, captions);
            QVERIFY2(printed.Faults.isEmpty(), qPrintable(printed.Faults.join(QLatin1Char('\n'))));
            QCOMPARE(PdfTools::Pages(path), records);
            QVERIFY(printed.Text[0].endsWith(QChar(0x2026)));
            QVERIFY(printed.Words[1].contains(QStringLiteral("61,793.94$")));
            return;
        }
        const QStringList faults = PdfTools::TableFaults(path, data);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void cardsPrintAsCards() {
        TReportFixtureView view(TGridViewKind::Cards, 12);
        view.SetCardWidth(313);
        TGridReportLink link;
        const QString path = m_dir.filePath(QStringLiteral("cards.pdf"));
        QCOMPARE(link.ExportPDF(view, path, QStringLiteral("Cards")).Status, TGridExportResult::Written);
        const QString text = PdfTools::PageText(path, 1);
        // Two cards side by side: each row's caption twice on one line.
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto both = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.count(QStringLiteral("Price (per item)")) == 2;
        });
        QVERIFY2(both != lines.cend(), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Item 5")));
        QVERIFY(!text.contains(QStringLiteral("Group 1")));
    }

    // The card view itself: its picture rows print as pictures decoded from the cells' bytes, its
    // label rows without their caption, its text rows with theirs.
    void theCardViewPrintsItsCards() {
        TCoinModel model(9);
        TGridCardView view(QStringLiteral("GridCardsView"));
        view.SetSourceModel(&model);
        const int photo = view.AddItem(QStringLiteral("PhotoFront"), TGridCardItemKind::Picture);
        view.AddItem(QStringLiteral("Name"), TGridCardItemKind::Label);
        view.AddItem(QStringLiteral("Metal"));
        view.SetCardWidth(220);
        QVERIFY(view.ItemIsPicture(photo));

        const QImage picture = view.CellPicture(0, photo, QSize(60, 60));
        QCOMPARE(picture.size(), QSize(60, 40));
        QVERIFY(view.CellPicture(2, photo, QSize(60, 60)).isNull());

        TGridReportLink link;
        const QString path = m_dir.filePath(QStringLiteral("realcards.pdf"));
        QCOMPARE(link.ExportPDF(view, path, QStringLiteral("Cards")).Status, TGridExportResult::Written);
        const QString text = PdfTools::PageText(path, 1);
        QVERIFY2(text.contains(QStringLiteral("Coin 8")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Name")));
        QCOMPARE(text.count(QStringLiteral("Metal")), 9);
        QVERIFY(text.contains(QStringLiteral("Silver")));
        // Six of the nine coins have a photo.
        const QStringList images = PdfTools::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path})
                                       .split(QLatin1Char('\n'));
        const qsizetype listed = std::count_if(images.cbegin(), images.cend(), [](const QString& line) {
            return line.contains(QStringLiteral(" image "));
        });
        QCOMPARE(listed, 6);
    }

    // The table view itself, grouped by metal with group footers and a footer: its rows in view
    // order (group row, records, group footer; the footer last) on paper and in a file.
    void theTableViewPrintsItsGroups() {
        TCoinModel model(60);
        TGridTableView view(QStringLiteral("GridTableView"));
        view.resize(800, 400);
        view.SetSourceModel(&model);
        view.AddItem(QStringLiteral("Name"));
        const int metal = view.AddItem(QStringLiteral("Metal"));
        view.AddItem(QStringLiteral("Price"));
        view.SetItemGroupIndex(metal, 0);
        TGridSummaryItem sum;
        sum.Column = 3;
        sum.Text = [](double value) { return QLocale().toString(value, 'f', 2); };
        TGridSummaryItem inRow = sum;
        inRow.Kind = TGridSummaryItem::Count;
        inRow.Column = 0;
        inRow.Position = TGridSummaryItem::InGroupRow;
        inRow.Text = [](double value) { return QStringLiteral("%1 coins").arg(value); };
        view.SetGroupFooters(true);
        view.SetFooterVisible(true);
        view.SetSummaries({sum, inRow}, {sum});
        // Collapsed on screen; printed and exported expanded.
        view.CollapseAll();

        const QString csvPath = m_dir.filePath(QStringLiteral("table.csv"));
        QCOMPARE(TGridExporter::Export(view, TGridExportFormat::CSV, csvPath, {}).Status,
                 TGridExportResult::Written);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
        // Gold: coins 0, 2, ... 58 cost 1,000.50 times 1, 3, ... 59: 900,450.00 in all.
        QCOMPARE(lines.value(0), QStringLiteral("Name,Metal,Price"));
        QCOMPARE(lines.value(1), QStringLiteral("Metal: Gold  30 coins"));
        QCOMPARE(lines.value(2), QStringLiteral("Coin 0,Gold,\"1,000.50\""));
        QCOMPARE(lines.value(32), QStringLiteral(",,\"900,450.00\""));
        QCOMPARE(lines.value(33), QStringLiteral("Metal: Silver  30 coins"));
        QCOMPARE(lines.value(64), QStringLiteral(",,\"930,465.00\""));
        QCOMPARE(lines.value(65), QStringLiteral(",,\"1,830,915.00\""));

        TGridReportLink link;
        const QString pdfPath = m_dir.filePath(QStringLiteral("realtable.pdf"));
        QCOMPARE(link.ExportPDF(view, pdfPath, QStringLiteral("Coins")).Status, TGridExportResult::Written);
        const int pages = PdfTools::Pages(pdfPath);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QString all;
        for (int p = 1; p <= pages; ++p)
            all += PdfTools::PageText(pdfPath, p);
        const qsizetype gold = all.indexOf(QStringLiteral("Metal: Gold"));
        const qsizetype goldSum = all.indexOf(QStringLiteral("900,450.00"));
        const qsizetype silver = all.indexOf(QStringLiteral("Metal: Silver"));
        const qsizetype total = all.indexOf(QStringLiteral("1,830,915.00"));
        QVERIFY2(gold >= 0 && gold < goldSum && goldSum < silver && silver < total, qPrintable(all));
        QVERIFY(all.contains(QStringLiteral("Coin 59")));
    }

    void aStoppedExportLeavesNoFile() {
        TReportFixtureView view(TGridViewKind::Table, 400);
        TGridReportLink link;
        const QString path = m_dir.filePath(QStringLiteral("stopped.pdf"));
        const TGridExportResult result =
            link.ExportPDF(view, path, QString(), [](qint64 done, qint64) { return done < 100; });
        QCOMPARE(result.Status, TGridExportResult::Cancelled);
        QVERIFY(!QFile::exists(path));
    }

    void thePreviewShowsThePages() {
        TReportFixtureView view(TGridViewKind::Table, 200);
        TGridReportLink link;
        int pages = 0;
        QPrintPreviewWidget::ZoomMode mode = QPrintPreviewWidget::CustomZoom;
        bool fitWidthChecked = false;
        TGridReportLink::SetPreviewHook([&](QPrintPreviewDialog& dialog) {
            dialog.resize(900, 700);
            dialog.show();
            QCoreApplication::processEvents();
            if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
                pages = preview->pageCount();
                mode = preview->zoomMode();
            }
            for (QAction* action : dialog.findChildren<QAction*>())
                if (action->objectName() == QLatin1String("fitWidthAction"))
                    fitWidthChecked = action->isChecked();
            dialog.close();
        });
        link.Preview(view, nullptr);
        TGridReportLink::SetPreviewHook({});
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // It opens with the page's width fitted to the window, and its tool bar says so.
        QCOMPARE(mode, QPrintPreviewWidget::FitToWidth);
        QVERIFY(fitWidthChecked);
    }
};

QTEST_MAIN(TestGridReport)
#include "tst_GridReport.moc"
