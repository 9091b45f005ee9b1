// The main window's commands that open the statistics window: "Statistics" and the three
// total-weight buttons.

// The image module's header needs the data set complete.
#include "uLWDataSet.h"

#include "EndSessionLoop.h"
#include "MainWindowTest.h"
#include "MessageDlgAnswer.h"
#include "StatsFixture.h"
#include "TActionList.h"
#include "TCommandProgress.h"
#include "TLWAction.h"
#include "dmInternalData.h"
#include "frmMain.h"
#include "frmStats.h"
#include "uApplication.h"
#include "uDefaults.h"
#include "uEndSession.h"
#include "uSQLiteStatement.h"
#include "uStatsGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QtEndian>
#include <QtTest>

class TestStatsOpeners : public QObject, private TMainWindowTest {
    Q_OBJECT

    // Overwrites the page that holds the items' rows and counts a change in the file's header, as a
    // write of another program that went wrong would: the program's connection reads the file anew.
    static void DamageItemsPage(const QString& path) {
        qint64 page = 0, pageSize = 0;
        {
            TSQLiteConnection reader;
            reader.Open(path, SQLITE_OPEN_READONLY);
            TSQLiteStatement root(reader,
                                  QStringLiteral("SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                                 "FROM sqlite_master WHERE name = 'tblCoins'"));
            QVERIFY(root.Step());
            page = root.ColumnInt64(0);
            pageSize = root.ColumnInt64(1);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(page > 1 && page * pageSize <= file.size());
        QVERIFY(file.seek((page - 1) * pageSize));
        QCOMPARE(file.write(QByteArray(int(pageSize), '\xff')), pageSize);
        QVERIFY(file.seek(24));
        const QByteArray counter = file.read(4);
        QByteArray bumped(4, '\0');
        qToBigEndian(qFromBigEndian<quint32>(counter.constData()) + 1, bumped.data());
        for (const qint64 at : {24, 92}) {
            QVERIFY(file.seek(at));
            QCOMPARE(file.write(bumped), 4);
        }
    }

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

    // A file whose statistics cannot be read: the window does not open, a message names the file
    // and says why, and the file stays open and usable. The progress window is answered by its
    // test hook: Cancel once it shows, or never. Cancel is no error: no message shows. Another
    // program may lock or damage the file once it is open.
    void refused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hostile");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<qint64>("tempSpace");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("progressShown");
        QTest::newRow("endless view, cancelled")
            << "endless view"
            << "" << true << TStatsGuard::DefaultTempSpaceBytes << "" << true;
        QTest::newRow("temporary space used up")
            << "growing view"
            << "" << false << (qint64(1) << 20)
            << "The statistics of \"%1\" were not shown: they needed more than 1.0 Mb of temporary space."
            << false;
        QTest::newRow("sum beyond integers")
            << "qty overflow"
            << "" << false << TStatsGuard::DefaultTempSpaceBytes
            << "The statistics of \"%1\" cannot be shown: SUM(Qty) is larger than the largest whole number "
               "SQLite can hold (integer overflow)."
            << false;
        QTest::newRow("locked by another program")
            << "edge"
            << "locked" << false << TStatsGuard::DefaultTempSpaceBytes
            << "The collection file \"%1\" is in use by another program, which kept it locked for too long "
               "(database is locked). Try again once that program is done with the file."
            << false;
        QTest::newRow("items page damaged")
            << "other view"
            << "damaged" << false << TStatsGuard::DefaultTempSpaceBytes
            << "The collection file \"%1\" is damaged and cannot be read (database disk image is "
               "malformed). Restore it from a backup copy."
            << false;
        QTest::newRow("view reads malformed JSON")
            << "json view"
            << "" << false << TStatsGuard::DefaultTempSpaceBytes
            << "The collection file \"%1\" holds a value that is not valid JSON where the file's own views "
               "or triggers read JSON (malformed JSON)."
            << false;
    }
    void refused() {
        QFETCH(QString, kind);
        QFETCH(QString, hostile);
        QFETCH(bool, cancel);
        QFETCH(qint64, tempSpace);
        QFETCH(QString, message);
        QFETCH(bool, progressShown);
        int opened = 0;
        TStatsForm::SetShowModalHook([&](TStatsForm&) {
            ++opened;
            return 2;
        });
        QStringList errors;
        SetErrorMessageHandler([&](const QString& text) { errors << text; });
        QString progressLabel;
        TCommandProgress::SetHook([&](qint64, qint64) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QProgressDialog*>(window); dialog && dialog->isVisible())
                    progressLabel = dialog->labelText();
            return !cancel || progressLabel.isEmpty();
        });
        TStatsGuard::TempSpaceBytes = tempSpace;
        StatsGroupByFieldIndex = 0;
        struct TRestore {
            ~TRestore() {
                TStatsGuard::TempSpaceBytes = TStatsGuard::DefaultTempSpaceBytes;
                TCommandProgress::SetHook({});
                SetErrorMessageHandler({});
            }
        } restore;

        TLGWMainForm main;
        const QString path = StatsFixture::Create(*m_dir, kind);
        QVERIFY(m_dm->OpenDatabase(path));
        TMessageDlgAnswerer answerer;
        TSQLiteConnection other;
        if (hostile == QLatin1String("locked")) {
            // Another program writes the file and holds its lock; the wait for it is cut short.
            m_dm->ADConnection.SetBusyTimeout(1);
            other.Open(path);
            other.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (hostile == QLatin1String("damaged")) {
            DamageItemsPage(path);
        }
        QVERIFY(main.actStats->Execute());
        if (other.IsOpen())
            other.Execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(opened, 0);
        QCOMPARE(errors, message.isEmpty() ? QStringList()
                                           : QStringList{message.arg(QDir::toNativeSeparators(path))});
        QCOMPARE(answerer.Seen().size(), 0);
        if (progressShown)
            QVERIFY2(progressLabel.contains(QDir::toNativeSeparators(path)), qPrintable(progressLabel));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(StatsFixture::TempObjects(m_dm->ADConnection).isEmpty());
        if (hostile == QLatin1String("damaged"))
            return;
        TSQLiteStatement count(m_dm->ADConnection, QStringLiteral("SELECT COUNT(*) FROM tblCoins"));
        QVERIFY(count.Step());
        QVERIFY(count.ColumnInt64(0) >= 6);
    }

    // The session's end (SIGTERM, or the session manager at log-off) while the statistics read,
    // over a view that never ends: it stops the reading as Cancel does, nothing is shown, and the
    // program's loop ends at once. The window opening, or open and grouping by another category.
    void sessionEndStopsTheReading_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("logOff");
        QTest::addColumn<bool>("regroup");
        QTest::newRow("opening, SIGTERM") << "endless view" << false << false;
        QTest::newRow("opening, log-off") << "endless view" << true << false;
        QTest::newRow("grouping, SIGTERM") << "endless edge" << false << true;
        QTest::newRow("grouping, log-off") << "endless edge" << true << true;
    }
    void sessionEndStopsTheReading() {
        QFETCH(QString, kind);
        QFETCH(bool, logOff);
        QFETCH(bool, regroup);
        // The grouping by Edge reads the column that never ends.
        constexpr int EdgeCategory = 6;
        StatsGroupByFieldIndex = 0;
        int opened = 0;
        TStatsForm::SetShowModalHook([&](TStatsForm& form) {
            ++opened;
            if (regroup) {
                form.SetChosenCategory(EdgeCategory);
                form.btnCategoryClick();
            }
            return 2;
        });
        QStringList errors;
        SetErrorMessageHandler([&](const QString& text) { errors << text; });
        // Once the progress window shows, the session ends; Cancel only if the reading goes on
        // long after, so that a failure ends too.
        QElapsedTimer sinceEnd;
        bool requested = false;
        bool cancelPressed = false;
        TCommandProgress::SetHook([&](qint64, qint64) {
            if (!sinceEnd.isValid()) {
                sinceEnd.start();
                if (logOff) {
                    requested = RequestLogOff();
                } else {
                    RequestSigterm();
                    requested = true;
                }
            }
            if (sinceEnd.elapsed() > 10000)
                cancelPressed = true;
            return !cancelPressed;
        });
        InstallEndSessionHandlers();
        ConnectEndSession();
        struct TRestore {
            ~TRestore() {
                UninstallEndSessionHandlers();
                TCommandProgress::SetHook({});
                SetErrorMessageHandler({});
            }
        } restore;

        TLGWMainForm main;
        const QString path = StatsFixture::Create(*m_dir, kind);
        QVERIFY(m_dm->OpenDatabase(path));
        TMessageDlgAnswerer answerer;
        QCOMPARE(RunLoopWith([&] { main.actStats->Execute(); }), 0);
        QVERIFY(requested);
        QVERIFY(EndOfSessionRequested());
        QVERIFY(!cancelPressed);
        QVERIFY2(sinceEnd.elapsed() < 5000, qPrintable(QString::number(sinceEnd.elapsed())));
        QCOMPARE(opened, regroup ? 1 : 0);
        QCOMPARE(errors, QStringList());
        QCOMPARE(answerer.Seen().size(), 0);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(StatsFixture::TempObjects(m_dm->ADConnection).isEmpty());
    }
};

QTEST_MAIN(TestStatsOpeners)
#include "tst_StatsOpeners.moc"
