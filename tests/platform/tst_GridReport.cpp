// The report of a view on paper: a grouped table view to PDF (pages, their text, read with
// pdftotext), cards printed as cards, the print preview on the same renderer.

#include "TGridReportLink.h"
#include "TGridReportRenderer.h"
#include "TReportFixtureView.h"

#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfText(const QString& path, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), path, QStringLiteral("-")});
}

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
        const int pages = pdfPages(path);
        QCOMPARE(pages, renderer.PageCount());
        QVERIFY2(pages >= 3 && pages <= 12, qPrintable(QString::number(pages)));

        const QString first = pdfText(path, 1);
        QVERIFY2(first.contains(QStringLiteral("Ledgerwick - coins.db")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("2024-05-01")));
        QVERIFY(first.contains(QStringLiteral("Price (per item)")));
        QVERIFY(first.contains(QStringLiteral("Group 1")));
        QVERIFY(first.contains(QStringLiteral("Comma, and \"quotes\"")));
        // The fonts installed with the program have no Chinese characters: the accented letters and
        // the euro sign stand for the text outside ASCII.
        QVERIFY(first.contains(QStringLiteral("Ünïcødé")));
        QVERIFY(first.contains(QStringLiteral("€")));
        QVERIFY(first.contains(QStringLiteral("Page 1 of %1").arg(pages)));
        // Every page repeats the column headers; the last holds the second group's end and the
        // view's footer.
        const QString last = pdfText(path, pages);
        QVERIFY(last.contains(QStringLiteral("Price (per item)")));
        QVERIFY(last.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        QVERIFY(last.contains(QStringLiteral("10.10")));
        QVERIFY(last.contains(QStringLiteral("1,239.60")));
        QString all;
        for (int p = 1; p <= pages; ++p)
            all += pdfText(path, p);
        QCOMPARE(all.count(QStringLiteral("Group 2")), 1);
        QVERIFY(all.contains(QStringLiteral("Item 199")));
    }

    void cardsPrintAsCards() {
        TReportFixtureView view(TGridViewKind::Cards, 12);
        view.SetCardWidth(313);
        TGridReportLink link;
        const QString path = m_dir.filePath(QStringLiteral("cards.pdf"));
        QCOMPARE(link.ExportPDF(view, path, QStringLiteral("Cards")).Status, TGridExportResult::Written);
        const QString text = pdfText(path, 1);
        // Two cards side by side: each row's caption twice on one line.
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto both = std::find_if(lines.cbegin(), lines.cend(), [](const QString& line) {
            return line.count(QStringLiteral("Price (per item)")) == 2;
        });
        QVERIFY2(both != lines.cend(), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Item 5")));
        QVERIFY(!text.contains(QStringLiteral("Group 1")));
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
        TGridReportLink::SetPreviewHook([&pages](QPrintPreviewDialog& dialog) {
            dialog.show();
            QCoreApplication::processEvents();
            if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
                pages = preview->pageCount();
            dialog.close();
        });
        link.Preview(view, nullptr);
        TGridReportLink::SetPreviewHook({});
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    }
};

QTEST_MAIN(TestGridReport)
#include "tst_GridReport.moc"
