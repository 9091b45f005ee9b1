// The main window's commands that open the statistics window: "Statistics" and the three
// total-weight buttons.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "MainWindowTest.h"
#include "StatsFixture.h"
#include "TActionList.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmStats.h"
#include "uSQLiteStatement.h"

#include <QtTest>

class TestStatsOpeners : public QObject, private TMainWindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(SetUpTestCase()); }
    void cleanupTestCase() { TearDownTestCase(); }
    void init() { SetUpTest(); }
    void cleanup() {
        TStatsForm::SetShowModalHook({});
        TearDownTest();
    }

    // "Statistics" and the total buttons: nothing with no file; every item in first; the metal.
    void openers() {
        QList<TStatsForm::TDrill> opened;
        QList<bool> loading;
        TStatsForm::SetShowModalHook([&](TStatsForm& form) {
            opened << form.Drill();
            loading << m_dm->qDS_Items.Loading();
            return 2;
        });
        TLGWMainForm main;
        main.ActionList->UpdateActions();
        QVERIFY(!main.actStats->isEnabled());
        QVERIFY(!main.actStats->Execute());
        main.btnTotalOzGold->trigger();
        QVERIFY(opened.isEmpty());

        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        HoldItemsLoad();
        QVERIFY(m_dm->OpenDatabase(path));
        const bool held = m_dm->qDS_Items.Loading();
        main.ActionList->UpdateActions();
        QVERIFY(main.actStats->isEnabled());
        QVERIFY(main.actStats->Execute());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].ActiveLevel, 0);
        QCOMPARE(loading[0], false);
        QVERIFY(held || m_dm->qDS_Items.RecordCount() == 6);
        QCOMPARE(m_dm->qDS_Items.RecordCount(), 6);
        for (QAction* button : {main.btnTotalOzGold, main.btnTotalOzSilver, main.btnTotalOzPlatinum})
            button->trigger();
        QCOMPARE(opened.size(), 4);
        QCOMPARE(opened[1].ActiveValue, QStringLiteral("Gold"));
        QCOMPARE(opened[2].ActiveValue, QStringLiteral("Silver"));
        QCOMPARE(opened[3].ActiveValue, QStringLiteral("Platinum"));
        QVERIFY(StatsFixture::TempObjects(m_dm->ADConnection).isEmpty());
    }
};

QTEST_MAIN(TestStatsOpeners)
#include "tst_StatsOpeners.moc"
