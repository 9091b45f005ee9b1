/*
 * Checks that TStatsShadow can put a temp table in place of the view vCoinsStats, with the same
 * answers to queries, and take it away again leaving the collection file byte for byte as it was.
 * A test creates a file of a named kind through StatsFixture, opens it with TItemsFixture, calls
 * Build on that connection and then looks at rows, temp objects and file bytes. The hook set in
 * initTestCase hands the outcome of Build to m_fill and m_hookCalls, which init resets. The thread
 * tests need a built shadow first; they give the list from PanelStatements to TStatsPanelRun, with
 * the rows from OneByOne as the reference.
 */
#include "ItemsFixture.h"
#include "StatsFixture.h"
#include "uDatabaseError.h"
#include "uSQLiteStatement.h"
#include "uStatsPanelRun.h"
#include "uStatsShadow.h"
#include "uZTStrings.h"

#include <QFile>
#include <QScopeGuard>
#include <QtTest>
#include <cstring>
#include <stdexcept>

// Lets the fill kind be a column of a test table, as addColumn and QFETCH work through Qt's meta
// types.
Q_DECLARE_METATYPE(TStatsShadow::TFill)

namespace {

// SQLite answers 0 for the default, 1 for files and 2 for memory. The -1 for a missing row matches
// none of them, so a comparison with it fails.
qint64 TempStore(TSQLiteConnection& db) {
    TSQLiteStatement s(db, QStringLiteral("PRAGMA temp_store"));
    return s.Step() ? s.ColumnInt64(0) : -1;
}

// The table an unqualified vCoinsStats column comes from: "tblCoins" through the file's view,
// "vCoinsStats" from the shadow.
QString Source(TSQLiteConnection& db) {
    // No Step is needed: the origin of a result column is settled when the statement is compiled,
    // so this works for a file without coins too.
    TSQLiteStatement s(db, QStringLiteral("SELECT Metal FROM vCoinsStats"));
    return s.ColumnTableName(0);
}

// Each value of each row with its type and, for a number, its bits.
QStringList Describe(const std::vector<TStatsRows>& results) {
    QStringList lines;
    for (const TStatsRows& rows : results) {
        // Opens the rows of each statement, so an empty result, or a row that moved from one
        // result to the next, still changes the list.
        lines << QStringLiteral("--");
        for (const QVariantList& row : rows) {
            QStringList values;
            for (const QVariant& value : row) {
                QString text = QString::fromLatin1(value.typeName()) + QLatin1Char(':');
                // Bits show a difference in the last place that decimal text could round away: 1.0
                // becomes "double:3ff0000000000000", and the next larger double ends in 1.
                if (value.typeId() == QMetaType::Double) {
                    const double d = value.toDouble();
                    quint64 bits = 0;
                    std::memcpy(&bits, &d, sizeof bits);
                    text += QString::number(bits, 16);
                } else {
                    text += value.toString();
                }
                values << text;
            }
            lines << values.join(QLatin1Char('|'));
        }
    }
    return lines;
}

// The panel's statements for every metal of the file, as the window makes them.
QList<TStatsPanelStatement> PanelStatements(TSQLiteConnection& db) {
    QList<TStatsPanelStatement> all;
    TSQLiteStatement metals(db, StatsMetalsSQL());
    // Each metal is taken with the spot values 1850.25 and 0.0, so the statements made for a zero
    // are run as well.
    while (metals.Step())
        for (const double spot : {1850.25, 0.0})
            all << StatsMetalStatements(metals.ColumnValue(0), spot);
    return all;
}

// The result at index i belongs to the statement at index i; Describe keeps that order, so the
// threaded run has to return its results in it too.
std::vector<TStatsRows> OneByOne(TSQLiteConnection& db, const QList<TStatsPanelStatement>& statements) {
    std::vector<TStatsRows> results;
    for (const TStatsPanelStatement& s : statements) {
        TSQLiteStatement query(db, s.SQL);
        results.push_back(StatsPanelRows(query));
    }
    return results;
}

} // namespace

// Qt Test calls init and cleanup around each row of a data table, not once per function, so every
// row of sameAsView gets its own folder and a hook count of 0.
class TestStatsShadow : public QObject {
    Q_OBJECT

private:
    // Owned from init to cleanup. The locals of a test, its connection among them, are gone by the
    // time cleanup deletes the folder.
    QTemporaryDir* m_dir = nullptr;
    // The value last given to the hook. None is also an outcome Build reports, so m_hookCalls is
    // needed to tell a reported None from no report.
    TStatsShadow::TFill m_fill = TStatsShadow::TFill::None;
    int m_hookCalls = 0;

private Q_SLOTS:
    void initTestCase() {
        CreateLanguageObject();
        QVERIFY(LoadLanguageFromResource(QStringLiteral("ENGLISHLANG"), QStringLiteral("English")));
        // The hook is static and holds this, so cleanupTestCase clears it before the test object
        // goes.
        TStatsShadow::TestHookFill = [this](TStatsShadow::TFill fill) {
            m_fill = fill;
            ++m_hookCalls;
        };
    }
    void cleanupTestCase() {
        TStatsShadow::TestHookFill = nullptr;
        FreeLanguageObject();
    }
    void init() {
        m_dir = new QTemporaryDir();
        m_hookCalls = 0;
        m_fill = TStatsShadow::TFill::None;
    }
    void cleanup() {
        // A failed check returns from the test at once. Clearing the hook here keeps the throwing
        // one of errorMidFill from reaching the next test.
        TStatsShadow::TestHookRow = nullptr;
        delete m_dir;
        m_dir = nullptr;
    }

    // With FromMemory and FromView a shadow stands. With None, expected when the view or a
    // declared type differs, no shadow is made and queries go on reading the file's view.
    void sameAsView_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<TStatsShadow::TFill>("fill");
        using F = TStatsShadow::TFill;
        QTest::newRow("empty") << "empty" << false << F::FromMemory;
        QTest::newRow("edge cases") << "edge" << false << F::FromMemory;
        QTest::newRow("read-only file") << "edge" << true << F::FromMemory;
        QTest::newRow("text in INTEGER") << "edge+year text" << false << F::FromView;
        QTest::newRow("2.5 in INTEGER") << "edge+qty 2.5" << false << F::FromView;
        QTest::newRow("text in REAL") << "edge+price text" << false << F::FromView;
        QTest::newRow("no such date") << "edge+bad date" << false << F::FromView;
        // An odd value alone does not force FromView: with 2 in this column the fill from memory
        // is still expected.
        QTest::newRow("odd column not read") << "edge+mintmark 2" << false << F::FromMemory;
        QTest::newRow("odd and read-only") << "edge+qty 2.5" << true << F::FromView;
        QTest::newRow("other view") << "other view" << false << F::None;
        QTest::newRow("collation in a type") << "declared series nocase" << false << F::None;
        QTest::newRow("constraint in a type") << "declared metal unique" << false << F::None;
        QTest::newRow("other type") << "declared qty bigint" << false << F::None;
        QTest::newRow("same type spaced otherwise") << "declared series spaced" << false << F::None;
    }
    // Every statement gives over the shadow what it gives over the file's view: names, declared
    // types, rows, storage classes and bits.
    void sameAsView() {
        QFETCH(QString, kind);
        QFETCH(bool, readOnly);
        QFETCH(TStatsShadow::TFill, fill);
        const QString path = StatsFixture::Create(*m_dir, kind);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // Read before the connection opens, so a write by opening, building or dropping would show
        // in the comparison at the end.
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        TStatsShadow shadow;
        shadow.Build(f.Db, f.Items);
        // One report for each Build, also when the outcome is None.
        QCOMPARE(m_hookCalls, 1);
        QCOMPARE(m_fill, fill);
        QCOMPARE(shadow.Fill(), fill);
        // SQLite looks for an unqualified name in temp before main, so a temp vCoinsStats hides
        // the view of the same name.
        QCOMPARE(Source(f.Db), fill == TStatsShadow::TFill::None ? QStringLiteral("tblCoins")
                                                                 : QStringLiteral("vCoinsStats"));
        // 2 keeps temp tables in memory; after Drop the setting has to be back at 0.
        if (fill != TStatsShadow::TFill::None)
            QCOMPARE(TempStore(f.Db), 2);
        for (const QString& sql : StatsFixture::AllStatements()) {
            const QString difference = StatsFixture::CompareWithFile(f.Db, sql);
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
        // Rows that expect None come here too, so Drop must also work when Build made nothing.
        shadow.Drop();
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(TempStore(f.Db), 0);
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }

    // Made and dropped twice, and by two at once: the second finds a temp object that is not its own.
    void openTwice() {
        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        QString schema = StatsFixture::MainSchema(f.Db);
        // The first shadow gets no Drop call. Its destructor has to clear the temp objects at the
        // end of a pass, or the next pass would get None instead of FromMemory.
        for (int i = 0; i < 2; ++i) {
            TStatsShadow shadow;
            shadow.Build(f.Db, f.Items);
            QCOMPARE(shadow.Fill(), TStatsShadow::TFill::FromMemory);
            TStatsShadow second;
            second.Build(f.Db, f.Items);
            QCOMPARE(second.Fill(), TStatsShadow::TFill::None);
            // Dropping the shadow that made nothing must leave both temp objects of the first one
            // standing.
            second.Drop();
            QCOMPARE(StatsFixture::TempObjects(f.Db),
                     (QStringList{QStringLiteral("vCoinsStats"), QStringLiteral("vCoinsStats_Metal")}));
        }
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(StatsFixture::MainSchema(f.Db), schema);
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }

    // Build has to let the exception through and also undo what it began: temp objects, the
    // temp_store setting and any open transaction.
    void errorMidFill() {
        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        // The "edge" file has 6 coins, as closedConnection counts, so a throw at row 2 falls
        // between the first row and the last.
        TStatsShadow::TestHookRow = [](int row) {
            if (row == 2)
                throw std::runtime_error("disk full");
        };
        TStatsShadow shadow;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, shadow.Build(f.Db, f.Items));
        QCOMPARE(shadow.Fill(), TStatsShadow::TFill::None);
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(TempStore(f.Db), 0);
        QVERIFY(!f.Db.InTransaction());
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }

    // The panel's statements give on other threads, over copies of the shadow, exactly the rows
    // they give one by one on the connection.
    void panelOnThreads_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("edge cases") << "edge";
        QTest::newRow("filled from the view") << "edge+qty 2.5";
        QTest::newRow("odd metals") << "odd metals";
    }
    void panelOnThreads() {
        QFETCH(QString, kind);
        TItemsFixture f(StatsFixture::Create(*m_dir, kind));
        TStatsShadow shadow;
        shadow.Build(f.Db, f.Items);
        QVERIFY(shadow.Fill() != TStatsShadow::TFill::None);
        const QList<TStatsPanelStatement> statements = PanelStatements(f.Db);
        // Two empty lists would compare equal, so the test insists on a real number of statements.
        QVERIFY(statements.size() > 30);
        // Must come before the DELETE below, which empties the shadow on this connection.
        const std::vector<TStatsRows> expected = OneByOne(f.Db, statements);
        QStringList onCopies;
        TStatsPanelRun::TestHookStatement = [&onCopies](const QString& sql) { onCopies << sql; };
        // The hook refers to the local onCopies, so it has to go on every way out, a failed check
        // included. The guard is declared before run and so acts after run is destroyed.
        const auto unhook = qScopeGuard([] { TStatsPanelRun::TestHookStatement = nullptr; });
        TStatsPanelRun run(f.Db, statements, 4);
        QVERIFY(run.Started());
        // The connection is the caller's meanwhile: the copies are the shadow as it was at the start.
        f.Db.Execute(QStringLiteral("DELETE FROM temp.vCoinsStats"));
        const auto results = run.Results([] { return true; });
        QVERIFY(results.has_value());
        QCOMPARE(Describe(*results), Describe(expected));
        QCOMPARE(onCopies.size(), statements.size());
        // With one thread nothing starts: the caller runs the statements itself.
        TStatsPanelRun alone(f.Db, statements, 1);
        QVERIFY(!alone.Started());
        QVERIFY(!alone.Results({}).has_value());
    }

    // A statement that fails on a thread gives no results (the caller runs them again to report
    // the error); a stop asked for while statements run ends every one of them with "interrupted";
    // a run that goes stops its statements.
    void panelOnThreadsStops() {
        TItemsFixture f(StatsFixture::Create(*m_dir, QStringLiteral("edge")));
        TStatsShadow shadow;
        shadow.Build(f.Db, f.Items);
        QList<TStatsPanelStatement> statements = PanelStatements(f.Db);
        TStatsPanelStatement failing = statements.front();
        // -9223372036854775807 - 1 is the smallest 64-bit integer, and its absolute value does not
        // fit. The statement therefore compiles and fails with an overflow when it runs.
        failing.SQL = QStringLiteral("SELECT abs(-9223372036854775807 - 1) FROM vCoinsStats");
        // Put in the middle, with good statements on both sides: one failure has to withhold the
        // results of all.
        statements.insert(statements.size() / 2, failing);
        {
            TStatsPanelRun run(f.Db, statements, 4);
            QVERIFY(run.Started());
            QVERIFY(!run.Results([] { return true; }).has_value());
        }

        TStatsPanelStatement endless = statements.back();
        // The recursion has no end condition and COUNT gives no row before its input ends, so an
        // interrupt is what stops this statement.
        endless.SQL = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N) "
                                     "SELECT COUNT(*) FROM N, vCoinsStats");
        // Twice as many as the 4 threads asked for, so some are still waiting when the stop comes.
        const QList<TStatsPanelStatement> endlessOnes(8, endless);
        {
            TStatsPanelRun run(f.Db, endlessOnes, 4);
            int polls = 0;
            try {
                // Polls 1 to 4 return true and the fifth returns false, the request to stop. The
                // count of exactly 5 below shows that the callback is not asked again after that.
                run.Results([&polls] { return ++polls < 5; });
                QFAIL("endless statements ended");
            } catch (const EDatabaseError& e) {
                QCOMPARE(e.ResultCode(), SQLITE_INTERRUPT);
            }
            QCOMPARE(polls, 5);
        }
        {
            // Results is not called. Leaving the block while the statements run is the check: a
            // destructor that just waited for them would hang here.
            const TStatsPanelRun run(f.Db, endlessOnes, 4);
            QVERIFY(run.Started());
        }
    }

    // The connection closed under the shadow: dropping is no error, and the file opens as it was.
    void closedConnection() {
        const QString path = StatsFixture::Create(*m_dir, QStringLiteral("edge"));
        const QByteArray bytes = StatsFixture::FileBytes(path);
        TItemsFixture f(path);
        {
            TStatsShadow shadow;
            shadow.Build(f.Db, f.Items);
            QCOMPARE(shadow.Fill(), TStatsShadow::TFill::FromMemory);
            f.Db.Close();
            // Temp objects belong to the connection and vanish with it, so Fill has to report None
            // before any Drop.
            QCOMPARE(shadow.Fill(), TStatsShadow::TFill::None);
            shadow.Drop();
        }
        f.Db.Open(path);
        QVERIFY(StatsFixture::TempObjects(f.Db).isEmpty());
        QCOMPARE(Source(f.Db), QStringLiteral("tblCoins"));
        QCOMPARE(f.CountOf(QStringLiteral("SELECT COUNT(*) FROM vCoinsStats")), 6);
        QCOMPARE(StatsFixture::FileBytes(path), bytes);
    }
};

QTEST_GUILESS_MAIN(TestStatsShadow)
#include "tst_StatsShadow.moc"
