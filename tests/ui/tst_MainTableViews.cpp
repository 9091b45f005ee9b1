// The main window's table and quick-statistics views over an open collection: the customisation
// button in its own place at the right end of the column headers, column captions that can be
// read at the window's default size, and what the user has arranged surviving a filter change
// and a restart.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "CollectionFixture.h"
#include "TActionList.h"
#include "TGrid.h"
#include "TGridTableView.h"
#include "TLWAction.h"
#include "TRibbonButton.h"
#include "TTempSettingsRoot.h"
#include "dmImages.h"
#include "dmInternalData.h"
#include "dmStyles.h"
#include "frmMain.h"
#include "uDefaults.h"
#include "uSQLiteConnection.h"
#include "uZTStrings.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// Where a section of the header lies, in the coordinates of widget.
QRect SectionRect(const QHeaderView& header, int logical, const QWidget* widget) {
    const QPoint at = header.viewport()->mapTo(widget, QPoint(header.sectionViewportPosition(logical), 0));
    return {at, QSize(header.sectionSize(logical), header.height())};
}

QList<int> VisibleSections(const QHeaderView& header) {
    QList<int> sections;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            sections << logical;
    }
    return sections;
}

} // namespace

class TestMainTableViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempSettingsRoot> m_root;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDM_InternalData> m_dm;
    std::unique_ptr<TDataModuleImages> m_images;

    // A collection of items (see CollectionFixture) changed by sql, opened.
    void Open(int items, const QStringList& sql = {}) {
        const QString path = CollectionFixture::Create(*m_dir, items);
        {
            TSQLiteConnection db;
            db.Open(path);
            for (const QString& statement : sql)
                db.Execute(statement);
        }
        QVERIFY(m_dm->OpenDatabase(path));
    }
    // The window shown at its default size on a view, with the deferred messages handled.
    static void ShowOn(TLGWMainForm& form, TLWAction* view) {
        form.ActionList->SetIdleUpdates(false);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(view->Execute());
        QCoreApplication::sendPostedEvents(&form);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(&form);
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void customizeButtonHasItsOwnPlace_data();
    void customizeButtonHasItsOwnPlace();
    void quickStatsCaptionsAreReadable();
};

void TestMainTableViews::initTestCase() {
    CreateLanguageObject();
    QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
    InitializeStyles();
    m_images = std::make_unique<TDataModuleImages>();
    DataModuleImages = m_images.get();
}

void TestMainTableViews::cleanupTestCase() {
    DataModuleImages = nullptr;
    m_images.reset();
    FinalizeStyles();
}

void TestMainTableViews::init() {
    m_root = std::make_unique<TTempSettingsRoot>();
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKeyPath = QStringLiteral("Software\\Acme\\Vault");
    m_dm = std::make_unique<TDM_InternalData>();
    DM_InternalData = m_dm.get();
    DBPath.clear();
    CurrentView = 0;
    MainFormMaximized = false;
    MainFormWidth = 1040;
    MainFormHeight = 830;
    FrameWidth = 350;
    FrameClosed = false;
}

void TestMainTableViews::cleanup() {
    DM_InternalData = nullptr;
    m_dm.reset();
    m_dir.reset();
    m_root.reset();
}

void TestMainTableViews::customizeButtonHasItsOwnPlace_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("autoWidth");
    QTest::newRow("table") << int(TLGWMainForm::GridLevelTableView) << true;
    QTest::newRow("table, free widths") << int(TLGWMainForm::GridLevelTableView) << false;
    QTest::newRow("quick stats") << int(TLGWMainForm::GridLevelTableViewROI) << true;
}

// The button sits 5 pixels inside the right end of the header row, and the columns end before it:
// no caption is hidden under it, also with free column widths scrolled to the end.
void TestMainTableViews::customizeButtonHasItsOwnPlace() {
    QFETCH(int, level);
    QFETCH(bool, autoWidth);
    Open(5);
    TLGWMainForm form;
    ShowOn(form, level == TLGWMainForm::GridLevelTableView ? form.actViewTable : form.actViewROI);
    auto* view = dynamic_cast<TGridTableView*>(form.Grid->ActiveView());
    QVERIFY(view);
    if (!autoWidth) {
        view->SetColumnAutoWidth(false);
        for (int item = 0; item < view->ItemCount(); ++item)
            view->SetItemWidth(item, 180);
        QCoreApplication::sendPostedEvents(&form);
    }
    TRibbonButton* button = form.btnTableViewCustomize;
    QVERIFY(button->isVisible());
    QWidget* parent = button->parentWidget();
    const QRect header = view->HeaderRect();
    QVERIFY(!header.isEmpty());
    const QPoint origin = view->Widget()->mapTo(parent, QPoint(0, 0));
    const QRect place = button->geometry();
    QCOMPARE(place.right(), origin.x() + header.right() - 5);
    QCOMPARE(place.top(), origin.y() + header.top() + 5);
    QCOMPARE(place.height(), header.height() - 10);
    // The button's text fits its height.
    QVERIFY(place.height() >= button->sizeHint().height());

    QHeaderView& columns = *view->Tree()->header();
    QScrollBar* scroll = view->Tree()->horizontalScrollBar();
    if (!autoWidth) {
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
    }
    const QList<int> sections = VisibleSections(columns);
    QVERIFY(sections.size() >= 5);
    const QRect last = SectionRect(columns, sections.last(), parent);
    QVERIFY2(!last.intersects(place), qPrintable(QStringLiteral("last column %1,%2 %3 wide; button from %4")
                                                     .arg(last.left())
                                                     .arg(last.top())
                                                     .arg(last.width())
                                                     .arg(place.left())));
    for (int logical : sections)
        QVERIFY(!SectionRect(columns, logical, parent).intersects(place));
    if (autoWidth) {
        // The columns fill the row up to the button's room.
        QCOMPARE(last.right() + 1 + view->HeaderReserve().width(), origin.x() + header.right() + 1);
    }

    // A card view hides the button; the table view brings it back in the same place.
    QVERIFY(form.actViewCards->Execute());
    QVERIFY(!button->isVisible());
    QVERIFY((level == TLGWMainForm::GridLevelTableView ? form.actViewTable : form.actViewROI)->Execute());
    QCoreApplication::sendPostedEvents(&form);
    QVERIFY(button->isVisible());
    QCOMPARE(button->geometry(), place);
}

// The quick-statistics view's narrow columns wrap their captions: at the default window size
// every word of every caption fits its column and every line fits the header.
void TestMainTableViews::quickStatsCaptionsAreReadable() {
    Open(5);
    TLGWMainForm form;
    ShowOn(form, form.actViewROI);
    QHeaderView& header = *form.GridTableViewROI->Tree()->header();
    const QFontMetrics metrics = header.fontMetrics();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const QList<int> sections = VisibleSections(header);
    QCOMPARE(sections.size(), 8); // Caption ... ROIPercent; Metal is grouped by
    for (int logical : sections) {
        const QString caption = header.model()->headerData(logical, Qt::Horizontal).toString();
        QVERIFY(!caption.isEmpty());
        const int room = header.sectionSize(logical) - 2 * margin;
        for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(metrics.horizontalAdvance(word) <= room,
                     qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(word).arg(room)));
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, caption);
        QVERIFY2(wrapped.height() <= header.height() - 2 * margin,
                 qPrintable(QStringLiteral("\"%1\" needs %2 of %3 pixels")
                                .arg(caption)
                                .arg(wrapped.height())
                                .arg(header.height())));
    }
    // The columns still fill the width up to the button's room.
    const QRect last = SectionRect(header, sections.last(), &header);
    QCOMPARE(last.right() + 1, header.width() - form.GridTableViewROI->HeaderReserve().width());
}

QTEST_MAIN(TestMainTableViews)
#include "tst_MainTableViews.moc"
