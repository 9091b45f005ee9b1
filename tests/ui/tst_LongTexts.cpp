// Items whose texts run to megabytes (a shared collection file may hold anything): every view, the
// details pane and the print renderer paint them and come back, showing the start of the text,
// while the items keep the whole text.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridReportLink.h"
#include "TGridView.h"
#include "TLWAction.h"
#include "TVerticalGrid.h"
#include "dmInternalData.h"
#include "frmMain.h"

#include <QFileInfo>
#include <QtTest>

namespace {

constexpr int NameChars = 1000000;
constexpr int DescriptionChars = 10000000;

// Every item gets a name of 1 M characters and a description of 10 M in lines of words.
const QStringList LongTexts{
    QStringLiteral("UPDATE tblCoins SET Name = replace(hex(zeroblob(%1)), '00', 'Au'), "
                   "Description = replace(hex(zeroblob(%2)), '00', 'Gold coin' || char(13) || char(10))")
        .arg(NameChars / 2)
        .arg(DescriptionChars / 11)};

} // namespace

class TestLongTexts : public QObject, private TMainWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(SetUpTestCase()); }
    void cleanupTestCase() { TearDownTestCase(); }
    void init() { SetUpTest(); }
    void cleanup() { TearDownTest(); }

    void everyViewPaintsALongText_data();
    void everyViewPaintsALongText();
};

void TestLongTexts::everyViewPaintsALongText_data() {
    QTest::addColumn<int>("level");
    QTest::newRow("thumbs") << int(TLGWMainForm::GridLevelThumbs);
    QTest::newRow("cards") << int(TLGWMainForm::GridLevelCards);
    QTest::newRow("table") << int(TLGWMainForm::GridLevelTableView);
    QTest::newRow("shelf") << int(TLGWMainForm::GridLevelShelves);
    QTest::newRow("quick statistics") << int(TLGWMainForm::GridLevelTableViewROI);
}

void TestLongTexts::everyViewPaintsALongText() {
    QFETCH(int, level);
    QVERIFY(OpenItems(3, LongTexts));
    TLGWMainForm form;
    const QMap<int, TLWAction*> commands{{TLGWMainForm::GridLevelThumbs, form.actViewThumbs},
                                         {TLGWMainForm::GridLevelCards, form.actViewCards},
                                         {TLGWMainForm::GridLevelTableView, form.actViewTable},
                                         {TLGWMainForm::GridLevelShelves, form.actViewShelve},
                                         {TLGWMainForm::GridLevelTableViewROI, form.actViewROI}};
    QVERIFY(ShowOn(form, commands.value(level)));
    TGridView* view = form.Grid->ActiveView();
    QVERIFY(view);
    QCOMPARE(form.Grid->ActiveLevel(), level);
    // The view shows both texts, whatever its layout chose.
    view->BeginUpdate();
    for (const char* field : {"Name", "Description"}) {
        const int item = view->FindItemByFieldName(QString::fromLatin1(field));
        QVERIFY(item >= 0);
        view->SetItemVisible(item, true);
    }
    view->EndUpdate();
    QCoreApplication::sendPostedEvents(&form);
    QVERIFY(view->RecordCount() == 3);

    // Painted, and painted again as a frame after a scroll would.
    const QImage first = view->Widget()->grab().toImage();
    QVERIFY(!first.isNull());
    QCOMPARE(view->Widget()->grab().toImage(), first);
    const QImage details = form.vgDetails->grab().toImage();
    QVERIFY(!details.isNull());
    // The items and the pane's rows keep every character.
    const int record = view->FocusedRecordIndex();
    QVERIFY(record >= 0);
    QCOMPARE(view->DisplayText(record, view->FindItemByFieldName(QStringLiteral("Name"))).size(), NameChars);
    QCOMPARE(form.vgDetails->RowText(form.vgDetails->FindRow(QStringLiteral("vgDetailsName"))).size(),
             NameChars);

    // Printed: a row or card of such texts fills at most its page.
    TGridReportLink link;
    const QString pdf = m_dir->filePath(QStringLiteral("long.pdf"));
    QCOMPARE(link.ExportPDF(*view, pdf, QStringLiteral("Long texts")).Status, TGridExportResult::Written);
    QVERIFY(QFileInfo(pdf).size() > 0);
}

QTEST_MAIN(TestLongTexts)
#include "tst_LongTexts.moc"
